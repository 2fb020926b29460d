#pragma once
// A vertex-animated triangle mesh read from an ASCII scene export (.ase):
// every frame is a whole copy of the mesh, and drawing at 0..1 blends two
// neighbouring frames. Face corners are lit once, at load, by a fixed light.
// Parsing the text is slow, so the first load writes a binary cache beside
// the text file (page.ase -> page.bin) and later loads read that instead.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/Mesh.h"

struct AseMeshFace {
    // Into the frame's positions.
    uint32_t a = 0, b = 0, c = 0;
    // Into the frame's texture vertices.
    uint32_t ta = 0, tb = 0, tc = 0;
    // Colour words (as the render vertex's) of corners a, b and c.
    uint32_t colors[3] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
};

struct AseFrame {
    std::vector<MeshPosition> positions;
    std::vector<MeshTextureVertex> textureVertices;
    std::vector<AseMeshFace> faces;
};

struct AseRotationSample {
    uint32_t flag = 1;
    float axisX = 0, axisY = 0, axisZ = 0;
    float angle = 0;  // radians
};

// The largest mesh text read. The sample book's page is 267 KB: 12 x 4 cells
// (96 faces) over 9 frames, about 320 bytes per face and frame. A finer page
// (32 x 24 cells) curling over 50 frames is about 24 MB; this leaves room
// beyond that. The text is parsed where it lies, with no copy of each line.
constexpr uint64_t kMaxMeshTextBytes = uint64_t(64) << 20;

class AseMesh {
public:
    AseMesh() = default;
    ~AseMesh();
    AseMesh(const AseMesh&) = delete;
    AseMesh& operator=(const AseMesh&) = delete;

    // Reads the cache beside `path` (a game path) when it holds a mesh,
    // else parses the text (at most kMaxMeshTextBytes) and writes the cache.
    // A missing, refused or malformed file is logged by name with its cause
    // and leaves the mesh empty; nothing is cached
    // for it, so the real file is read once it appears. A mesh that would
    // take more than the meshes' account has left is left out the same way.
    bool Load(const std::string& path);
    // Draws at animation position t (0..1; outside, the nearest end) with
    // the current world transform and render states.
    void Draw(float t);

    // The cache's name for a text file: the last three characters become "bin".
    static std::string CachePath(const std::string& path);

    std::vector<AseFrame> frames;
    std::vector<AseRotationSample> rotationSamples;
    // Three render vertices per face.
    Mesh renderMesh;
    // The fixed light; never changed.
    float lightDirection[3] = {0.0f, 0.0f, 1.0f};

private:
    // Empties the mesh and gives its bytes back to the meshes' account.
    void Reset();
    // What the frames, rotation samples and render vertices take.
    uint64_t DecodedBytes() const;
    // Takes DecodedBytes from the meshes' account; false, and the mesh
    // emptied, when they do not fit.
    bool TakeBytes(const std::string& path);
    bool ReadCache(const std::vector<uint8_t>& bytes, std::string& error);
    // Parses the text, ending each of its lines in place.
    bool ParseText(std::string& text, std::string& error);
    bool WriteCache(const std::string& cachePath) const;
    // Every index inside its frame's lists and every frame as many faces
    // as the first, so that drawing never reads out of range.
    bool Consistent(std::string& error) const;
    uint32_t LightCorner(float nx, float ny, float nz) const;

    uint64_t chargedBytes_ = 0;
};
