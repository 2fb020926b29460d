#pragma once
// The engine's triangle container: the geometry of a model as it was read
// (binary mesh files) and the render vertices made from it, drawn either
// from a vertex buffer as a triangle list (RenderDevice::DrawMesh) or
// straight from memory as a triangle strip (RenderDevice::DrawMeshStrip).
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/RenderDevice.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/graphics/RenderVertex.h"

struct MeshPosition {
    float x = 0, y = 0, z = 0;
};
struct MeshTextureVertex {
    float u = 0, v = 0, w = 0;
};
// Three indices of one face: into the positions, or into the texture vertices.
struct MeshTriple {
    uint32_t i[3] = {0, 0, 0};
};
// The normals of a face's three corners.
struct MeshFaceNormals {
    float n[9] = {};
};

class Mesh {
public:
    Mesh() = default;
    ~Mesh()
    {
        if (vertexBuffer && RenderDevice::Alive())
            renderDevice.DestroyVertexBuffer(vertexBuffer);
        GiveBackBytes();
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
    // Reads a binary mesh file (a game path) and makes three white render
    // vertices per face in a fresh vertex buffer. A file that is missing or
    // does not hold together is logged by name and leaves the mesh empty, and
    // so does one that would take more than the meshes' account has left.
    bool LoadBinary(const std::string& path);
    // Empties every list, frees the vertex buffer and gives its bytes back
    // to the meshes' account.
    void Clear();
    void SetColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
    {
        uint32_t word = (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
        for (RenderVertex& v : renderVertices)
            v.color = word;
    }

    platform::VertexBufferHandle vertexBuffer = 0;
    std::vector<MeshTriple> faces;
    // Number of render vertices (of positions while a file is read).
    int32_t vertexCount = 0;
    // Number of faces; also the number of triangles a strip draw draws.
    int32_t faceCount = 0;
    std::vector<MeshPosition> positions;
    std::vector<MeshFaceNormals> faceNormals;
    std::vector<MeshTextureVertex> textureVertices;
    std::vector<MeshTriple> textureFaces;
    std::vector<RenderVertex> renderVertices;
    bool hasFaceNormals = false;
    // Read from the file and kept; nothing uses it.
    bool secondFlag = false;
    int32_t textureVertexCount = 0;

private:
    void GiveBackBytes();
    // What LoadBinary took of the meshes' account.
    uint64_t chargedBytes_ = 0;
};

// Takes what a model at `path` needs from the meshes' account; when it does
// not fit, nothing is taken and the model is named in the log.
bool TakeMeshBytes(const std::string& path, uint64_t bytes);

// Logs why a mesh file could not be read: missing, or there but refused (the
// file reader has logged the reason, too large or not a regular file, just
// before).
void LogMeshFileNotRead(const std::string& path);
