#pragma once
// The one queue through which widgets, controllers and game code tell the
// top layer's handler what happened. Messages wait for the next dispatch;
// a name beginning with "post:" waits one frame more and survives a change
// of the top layer.
#include <list>

#include "foundation/Message.h"

namespace Core {

class MessageManagerImpl {
public:
    void putMessage(const Message& message);
    // The newest message of the main queue, removed from it. Only called
    // while the main queue is not empty.
    Message getMessage();
    // End of frame: posted messages move to the main queue without their prefix.
    void FlushPosted();
    void ClearQueue();
    void ClearAll();

    bool IsEmpty() const { return main_.empty(); }

    const std::list<Message>& MainQueue() const { return main_; }
    const std::list<Message>& PostQueue() const { return posted_; }

private:
    std::list<Message> main_;
    std::list<Message> posted_;
};

}  // namespace Core

extern Core::MessageManagerImpl messageManager;
