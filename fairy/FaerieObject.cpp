#include "fairy/FaerieObject.h"

#include <memory>

#include <tinyxml.h>

#include "fairy/Faerie.h"
#include "foundation/Log.h"
#include "foundation/RenderDevice.h"

namespace {

const char* const kSitting = "001 Siting  02";
const char* const kHandUp = "001 Siting   add   01  1";
// Her sitting animations run faster in the cut-scenes than on the screens.
const float kSceneTimeScale = 2.5f;

// `looped` is the job's pose flag: whether the animation's tracks close
// into a loop.
void QueueScenePlay(const char* animation, int loops, bool looped = true)
{
    faerie.QueuePlayJob(animation, loops);
    faerie.jobs.back().timeScale = kSceneTimeScale;
    faerie.jobs.back().looped = looped;
}

std::unique_ptr<LayerObject> CreateFaerieObject(const std::string& name, const TiXmlElement& element)
{
    return std::make_unique<FaerieObject>(name, element);
}

}  // namespace

void RegisterFaerieSceneObject()
{
    RegisterLayerObjectType("Faerie", &CreateFaerieObject);
}

FaerieObject::FaerieObject(const std::string& name_, const TiXmlElement& element) : LayerObject(name_)
{
    int px = 0, py = 0;
    if (element.QueryIntAttribute("x", &px) != TIXML_SUCCESS || element.QueryIntAttribute("y", &py) != TIXML_SUCCESS)
        LogError("Мультфильм: у феи " + name + " нет места (x, y), она сидит в углу");
    x = float(px);
    y = float(py);
}

void FaerieObject::Draw()
{
    renderDevice.SetColor(color);
    BeginPlacement();
    faerie.Draw();
    EndPlacement();
}

void FaerieObject::Upload()
{
    // The scene's placement alone puts her in place.
    faerie.position = FaeriePlace{0.0f, 0.0f};
    QueueScenePlay(kSitting, 1);
}

void FaerieObject::Do(const std::string& command)
{
    if (command != "HandUp")
        return;
    faerie.ClearJobs();
    // The hand goes up once and stays up: its tracks do not close into a
    // loop back to the first pose. Then she sits on, looped.
    QueueScenePlay(kHandUp, 1, false);
    QueueScenePlay(kSitting, -1, true);
}
