/*
 * Forwards calls to widgets, layers, the fairy and resource groups, so callers need only names.
 * Layers and widgets are looked up afresh on each call and no pointer is kept, so one that is gone
 * gives false instead of a stale access. SendToWidget finds its target by name and then shares
 * DeliverToWidget with callers that already hold a widget.
 */
#include "engine/ScreenLinks.h"

#include "engine/GUIManager.h"
#include "engine/Layer.h"
#include "engine/SceneFairy.h"
#include "engine/Widget.h"
#include "foundation/Log.h"
#include "foundation/ResourceManager.h"

namespace links {

namespace {

Widget* FindWidget(const std::string& layerName, const std::string& widgetName)
{
    Layer* layer = GUI.getLayer(layerName);
    return layer ? layer->getWidget(widgetName) : nullptr;
}

}  // namespace

bool SendToWidget(const std::string& layer, const std::string& widget, const Message& message)
{
    Widget* target = FindWidget(layer, widget);
    if (!target)
        return false;
    DeliverToWidget(target, message);
    return true;
}

bool QueryWidget(const std::string& layer, const std::string& widget, const Message& query, Message& answer)
{
    Widget* target = FindWidget(layer, widget);
    // On false `answer` keeps what the caller put there; true means only that the widget was
    // found, whatever its reply holds.
    if (!target)
        return false;
    answer = target->QueryState(query);
    return true;
}

void DeliverToWidget(Widget* widget, const Message& message)
{
    if (widget)
        widget->AcceptMessage(message);
}

bool IsLayerLoaded(const std::string& layer)
{
    return GUI.getLayer(layer) != nullptr;
}

bool WasLayerDrawn(const std::string& layer)
{
    Layer* found = GUI.getLayer(layer);
    return found && found->drawn;
}

void FairyHide(bool atOnce, bool quiet)
{
    sceneFairy.Hide(atOnce, quiet);
}

void FairyClearJobs()
{
    sceneFairy.ClearJobs();
}

void UploadResourceGroup(const std::string& group)
{
    resourceManager.UploadGroup(group);
}

void ReleaseResourceGroup(const std::string& group)
{
    resourceManager.ReleaseGroup(group);
}

}  // namespace links
