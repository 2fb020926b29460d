/*
 * Sorts messages by name into two lists and hands them out again. putMessage sends a "post:" name
 * to posted_ and any other to main_; getMessage takes from the back of main_, so the last message
 * in is the first out. FlushPosted feeds posted_ through putMessage again with one prefix cut off.
 */
#include "engine/MessageManager.h"

namespace Core {

namespace {
const char kPostPrefix[] = "post:";
const size_t kPostPrefixLength = sizeof(kPostPrefix) - 1;

bool IsPosted(const std::string& name)
{
    return name.compare(0, kPostPrefixLength, kPostPrefix) == 0;
}
}  // namespace

void MessageManagerImpl::putMessage(const Message& message)
{
    if (IsPosted(message.name))
        posted_.push_back(message);
    else
        main_.push_back(message);
}

Message MessageManagerImpl::getMessage()
{
    if (main_.empty())
        return Message();
    Message newest = main_.back();
    main_.pop_back();
    return newest;
}

void MessageManagerImpl::FlushPosted()
{
    for (auto it = posted_.begin(); it != posted_.end();) {
        Message shortened = *it;
        shortened.name.erase(0, kPostPrefixLength);
        // A doubled prefix keeps the message waiting, unchanged, for ever.
        if (IsPosted(shortened.name)) {
            ++it;
            continue;
        }
        putMessage(shortened);
        it = posted_.erase(it);
    }
}

void MessageManagerImpl::ClearQueue()
{
    // posted_ stays, so its messages can still reach the main queue at a later flush.
    main_.clear();
}

void MessageManagerImpl::ClearAll()
{
    main_.clear();
    posted_.clear();
}

}  // namespace Core
