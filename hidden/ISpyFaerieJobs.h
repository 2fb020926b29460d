#pragma once
// What the hidden-object screens hand the fairy beyond her own operations:
// the job that carries a step's hint or message, which exists even when a
// job preset is missing, and a hint that, when its text is missing, still
// lets whoever waits for its end go on.
#include <string>

#include "foundation/Message.h"

class FaerieJob;
class Widget;

// The last job of the fairy's queue. An empty queue (a missing preset) gets
// a second's hover where she is, so that a hint or message is never set on
// a job that does not exist.
FaerieJob& ISpyLastJob();

// A flight of `seconds` through the given keys, appended to her queue.
void ISpyQueueFlight(float seconds, const float (*keys)[2], int count);

// SetHint on the job. A hint id without a text is logged once; its end
// message then becomes the job's own message, delivered when the job gets
// there, unless the job carries a message already: then the answer is false
// and the caller goes on by itself.
bool ISpySetHint(FaerieJob& job, const std::string& hintId, bool leftToRight, float time, Widget* endReceiver,
                 const Message& endMessage);
