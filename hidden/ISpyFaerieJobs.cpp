/*
 * Adds to the fairy's shared job queue and attaches hints to its jobs, keeping a step's end
 * message alive even when the hint has no text.
 */
#include "hidden/ISpyFaerieJobs.h"

#include <set>

#include "fairy/Faerie.h"
#include "foundation/Log.h"
#include "progress/GameInfo.h"

FaerieJob& ISpyLastJob()
{
    if (faerie.jobs.empty())
        faerie.QueueMoveJob(int(faerie.position.x), int(faerie.position.y), 1.0f, int(faerie.position.x),
                            int(faerie.position.y));
    return faerie.jobs.back();
}

void ISpyQueueFlight(float seconds, const float (*keys)[2], int count)
{
    FaerieJob job;
    job.type = FaerieJob::kMove;
    job.time = seconds;
    for (int i = 0; i < count; ++i)
        job.AddMovePoint(keys[i][0], keys[i][1]);
    faerie.jobs.push_back(job);
}

bool ISpySetHint(FaerieJob& job, const std::string& hintId, bool leftToRight, float time, Widget* endReceiver,
                 const Message& endMessage)
{
    if (gameInfo.FindHintMessage(hintId)) {
        job.SetHint(hintId, leftToRight, time, endReceiver, endMessage);
        return true;
    }
    static std::set<std::string> reported;
    if (reported.insert(hintId).second)
        LogError("Нет подсказки " + hintId + ": фейка её не покажет");
    // Nobody waits for an end message here, so the missing hint needs nothing more from the
    // caller.
    if (!endReceiver || endMessage.name.empty())
        return true;
    // A message not yet delivered still sits in the job, and SetMessage would replace it; false
    // leaves the caller to act on the end message.
    if (!job.messageDelivered)
        return false;
    job.SetMessage(endMessage, time, endReceiver);
    return true;
}
