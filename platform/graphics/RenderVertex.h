#pragma once
// The engine's one vertex layout: position, a packed colour and one pair of
// texture coordinates, 24 bytes, drawn as is by every graphics backend.
#include <cstdint>

struct RenderVertex {
    float x = 0, y = 0, z = 0;
    // ARGB word (alpha in the top byte); in memory the bytes are B, G, R, A.
    uint32_t color = 0xFFFFFFFF;
    float u = 0, v = 0;
};

static_assert(sizeof(RenderVertex) == 24, "the render vertex is 24 bytes");
