/*
 * Hands presses, pointer moves, time and drawing to the scene's collections, and leaves them alone
 * while no level is loaded. The drawing order holds plain pointers to elements owned elsewhere, so
 * nothing may walk it once those are gone.
 */
#include "hidden/ISpyScene.h"

#include "foundation/SoundSystem.h"
#include "foundation/Texture.h"
#include "hidden/ISpyActions.h"

ISpyScene::ISpyScene(const std::string& name_) : Widget(name_) {}

ISpyScene::~ISpyScene()
{
    DestroyCollections();
}

void ISpyScene::DestroyCollections()
{
    // Regions go before the drawing order, which their effect items leave
    // as they go, and before the items they point at.
    textures.reset();
    pictures.reset();
    objects.reset();
    regions.reset();
    drawList.reset();
    splitItems.reset();
}

bool ISpyScene::MouseDown(const Point& p)
{
    if (!HasScene())
        return false;
    // Both picks run before the test, so one press can find an object and a region at the same
    // point.
    const bool object = objects->Pick(p);
    const bool region = regions->Pick(p, nullptr);
    if (!object && !region)
        soundSystem.PlaySample("ISpyFail");
    // The walk goes back to front and stops at the first entry that takes the press.
    for (ISpyElement* element : drawList->entries)
        if (element->MouseDown(p))
            break;
    return false;
}

void ISpyScene::MouseMove(const Point& p)
{
    Widget::MouseMove(p);
    if (!HasScene())
        return;
    objects->Hover(p);
    regions->Hover(p);
    for (ISpyElement* element : drawList->entries)
        element->MouseMove(p);
}

void ISpyScene::Draw()
{
    if (!HasScene())
        return;
    for (ISpyElement* element : drawList->entries)
        element->Draw();
}

void ISpyScene::Update(float dt)
{
    if (!HasScene())
        return;
    objects->Update(dt);
    regions->Update(dt);
    for (const auto& entry : splitItems->items)
        entry.second->Update(dt);
}
