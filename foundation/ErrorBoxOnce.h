#pragma once

#include <string>

#include "foundation/Log.h"

// The errors of one file's reading: the first is shown in its box, the rest
// only logged. A damaged file that names one thing thousands of times would
// otherwise stack up a modal box for each.
class ErrorBoxOnce {
public:
    void Show(const std::string& text)
    {
        if (shown_)
            LogError(text);
        else
            ShowError(text);
        shown_ = true;
    }

private:
    bool shown_ = false;
};
