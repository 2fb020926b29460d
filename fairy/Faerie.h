#pragma once
// The fairy guide as the widgets see her: her place on the screen, the
// point of her head and the two flags of her current job. Her figure,
// animations and jobs come later; until then she stands still, draws
// nothing and answers as a hidden fairy does.
#include "foundation/Values.h"

class Faerie {
public:
    Faerie() = default;
    Faerie(const Faerie&) = delete;
    Faerie& operator=(const Faerie&) = delete;

    // The origin of her head relative to her position.
    Point GetHeadPoint() const;
    // Whether the current job has delivered its timed message and shown its
    // hint; both hold while she is hidden.
    bool IsJobMessageDelivered() const;
    bool IsJobHintShown() const;

    float x = 0;  // her position on the screen
    float y = 0;
};

extern Faerie faerie;
