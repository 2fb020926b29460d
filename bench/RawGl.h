#pragma once
// The floor of the drawing benchmarks: raw OpenGL in the render device's 2D
// state (a pixel ortho of the 800 x 600 screen, no depth test, no culling,
// the alpha test ">= 1/255", textures modulated by the vertex colour) with
// vertex arrays of the device's vertex. The device's own state is kept
// aside while it is measured and put back afterwards.
#include <GL/gl.h>

#include <cstddef>

#include "platform/graphics/RenderVertex.h"

namespace bench {

inline void BeginRawGl()
{
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, 800, 0, 600, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glViewport(0, 0, 800, 600);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GEQUAL, 1.0f / 255.0f);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
}

// The arrays read from these vertices.
inline void PointArrays(const RenderVertex* vertices)
{
    const char* base = reinterpret_cast<const char*>(vertices);
    glVertexPointer(3, GL_FLOAT, sizeof(RenderVertex), base + offsetof(RenderVertex, x));
    glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, sizeof(RenderVertex), base + offsetof(RenderVertex, color));
    glTexCoordPointer(2, GL_FLOAT, sizeof(RenderVertex), base + offsetof(RenderVertex, u));
}

inline void EndRawGl()
{
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glPopClientAttrib();
    glPopAttrib();
}

}  // namespace bench
