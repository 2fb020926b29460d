/*
 * Loads one sprite at construction, lets messages shift its float position and prints that
 * position as text. AcceptMessage changes spriteX, spriteY and step, and Draw reads them afresh on
 * each call, so Update has nothing to advance. The background is looked up by the first Draw
 * rather than by the constructor.
 */
#include "widgets/Locator.h"

#include <tinyxml.h>

#include "foundation/RenderDevice.h"
#include "foundation/ResourceManager.h"
#include "foundation/Texture.h"
#include "foundation/Values.h"
#include "widgets/Button.h"
#include "widgets/InputTypes.h"

Locator::Locator(const std::string& name, const TiXmlElement* element) : Widget(name)
{
    std::string texture;
    if (!element || !XmlReadString(element, "spriteTex", texture)) {
        inputs::ReportBadElement(*this, "нет атрибута spriteTex");
        return;
    }
    sprite = LoadWidgetTexture(*this, "spriteTex", texture, owned_);
    if (sprite)
        sprite->linearFilter = true;
}

Locator::~Locator() = default;

void Locator::MouseDoubleClick(const Point&) {}

std::string Locator::PositionText() const
{
    // The casts cut towards zero, so 12.9 prints as 12, the same pixel at which Draw puts the
    // sprite.
    return IntToString(int(spriteX)) + " " + IntToString(int(spriteY));
}

void Locator::Draw()
{
    if (sprite) {
        renderDevice.Bind(*sprite);
        sprite->Draw(Point(int(spriteX), int(spriteY)));
    }
    if (!backgroundLooked_) {
        // Set before the lookup, so that a null result is remembered too and the search is not
        // repeated on each Draw.
        backgroundLooked_ = true;
        background_ = resourceManager.GetTexture("#cardsBG");
    }
    if (background_) {
        // The 800 x 600 screen picture in the corner of a 1024 x 1024 texture.
        renderDevice.Bind(*background_);
        renderDevice.DrawQuad(Rect(0, 0, kScreenWidth, kScreenHeight), 0.0f, 0.78125f, 0.0f, 0.5859375f);
    }
    if (renderDevice.BindFont("arial"))
        renderDevice.DrawText(0, 0, PositionText());
}

void Locator::Update(float) {}

void Locator::AcceptMessage(const Message& message)
{
    // Up adds to spriteY and down subtracts. The step changes by factors: IncScale followed by
    // DecScale turns 1.0 into 0.75, not back into 1.0.
    if (message.is("MoveLeft"))
        spriteX -= step;
    else if (message.is("MoveRight"))
        spriteX += step;
    else if (message.is("MoveUp"))
        spriteY += step;
    else if (message.is("MoveDown"))
        spriteY -= step;
    else if (message.is("IncScale"))
        step *= 1.5f;
    else if (message.is("DecScale"))
        step *= 0.5f;
}
