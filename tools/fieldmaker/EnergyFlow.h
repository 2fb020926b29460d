#pragma once
// The energy's way through a level, flowing as the field lets it flow, once
// the chains have broken every square of a route.
#include "tools/fieldmaker/Levels.h"

namespace fieldmaker {

struct FlowResult {
    bool reached = false;  // energy counted in a square of the receiver
    float seconds = 0;     // after the source opened
    int peakLive = 0;      // most energy cells live at once
};

FlowResult FlowAlongRoute(const Layout& layout, const Route& route, float limitSeconds);

}  // namespace fieldmaker
