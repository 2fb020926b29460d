#pragma once
// How the game information and the levels reach the screens, the fairy and
// the resource groups: by layer and widget name, each call quiet when its
// target is not on hand.
#include <string>

#include "foundation/Message.h"

class Widget;

namespace links {

// AcceptMessage on the widget of that layer; answers whether it was sent.
bool SendToWidget(const std::string& layer, const std::string& widget, const Message& message);
// QueryState on the widget of that layer; answers whether an answer came.
bool QueryWidget(const std::string& layer, const std::string& widget, const Message& query, Message& answer);
// AcceptMessage on a widget someone handed over.
void DeliverToWidget(Widget* widget, const Message& message);

// The layer is loaded (whether or not it is on screen) / it was drawn in the last frame.
bool IsLayerLoaded(const std::string& layer);
bool WasLayerDrawn(const std::string& layer);

void FairyHide(bool atOnce, bool quiet);
void FairyClearJobs();

void UploadResourceGroup(const std::string& group);
void ReleaseResourceGroup(const std::string& group);

}  // namespace links
