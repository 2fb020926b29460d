#pragma once
// The engine's triangle container: render vertices drawn either from a
// vertex buffer as a triangle list (RenderDevice::DrawMesh) or straight from
// memory as a triangle strip (RenderDevice::DrawMeshStrip).
#include <cstdint>
#include <vector>

#include "foundation/RenderDevice.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/graphics/RenderVertex.h"

class Mesh {
public:
    Mesh() = default;
    ~Mesh()
    {
        if (vertexBuffer && RenderDevice::Alive())
            renderDevice.DestroyVertexBuffer(vertexBuffer);
    }
    // The buffer belongs to one mesh.
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    // Vertex count := n, room for n render vertices and a buffer of n.
    void SetVertexCount(int n)
    {
        vertexCount = n < 0 ? 0 : n;
        renderVertices.resize(size_t(vertexCount));
        renderDevice.CreateVertexBuffer(vertexBuffer, vertexCount);
    }
    // Copies the render vertices into the vertex buffer.
    void UploadVertices();
    void SetColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
    {
        uint32_t word = (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
        for (RenderVertex& v : renderVertices)
            v.color = word;
    }

    platform::VertexBufferHandle vertexBuffer = 0;
    // Number of render vertices (of positions while a file is read).
    int32_t vertexCount = 0;
    // Number of faces; also the number of triangles a strip draw draws.
    int32_t faceCount = 0;
    std::vector<RenderVertex> renderVertices;
};
