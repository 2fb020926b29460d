/*
 * Reads binary mesh data from memory in two separate passes: BinaryMeshBytes looks only at the
 * header to estimate the memory, and ParseBinaryMesh reads and checks the lists. The parser
 * follows the file's order (header, positions, faces, optional texture block, optional normals)
 * and checks a list's count against the data before sizing it. It builds local lists and swaps
 * them into the mesh at the end, so a refused file changes nothing there.
 */
#include "foundation/MeshFile.h"

#include <limits>

#include "foundation/BinaryFields.h"
#include "foundation/Mesh.h"

namespace meshfile {

namespace {

// These bytes are passed over uninterpreted. Five 4-byte header fields follow, so the positions
// start at byte 48.
constexpr size_t kHeaderSkip = 28;

bool ReadTriples(BinaryReader& in, uint32_t count, std::vector<MeshTriple>& out)
{
    // A triple is three 32-bit indices, 12 bytes. Checking before the resize keeps a false count
    // from causing a huge allocation.
    if (!in.Holds(count, 12))
        return false;
    out.resize(count);
    for (MeshTriple& t : out)
        if (!in.U32(t.i[0]) || !in.U32(t.i[1]) || !in.U32(t.i[2]))
            return false;
    return true;
}

// An index equal to the limit fails, and with a limit of 0 only an empty list passes.
bool AllBelow(const std::vector<MeshTriple>& triples, size_t limit)
{
    for (const MeshTriple& t : triples)
        for (uint32_t index : t.i)
            if (index >= limit)
                return false;
    return true;
}

}  // namespace

// Needs the header only up to the normals flag. A file of 44 bytes therefore gets an estimate here
// and is still refused by the parser, which also wants the second flag.
bool BinaryMeshBytes(const uint8_t* data, size_t size, uint64_t& bytes)
{
    BinaryReader in(data, size);
    uint32_t vertices = 0, faces = 0, textureVertices = 0, normalsFlag = 0;
    if (!in.Skip(kHeaderSkip) || !in.U32(vertices) || !in.U32(faces) || !in.U32(textureVertices) ||
        !in.U32(normalsFlag))
        return false;
    // Widened to 64 bits so that the products cannot wrap. For 8 vertices and 12 faces without
    // texture or normals, the lists take 96 + 144 bytes, and 72 render vertices are added below.
    const uint64_t f = faces;
    bytes = uint64_t(vertices) * sizeof(MeshPosition) + f * sizeof(MeshTriple);
    if (textureVertices != 0)
        bytes += uint64_t(textureVertices) * sizeof(MeshTextureVertex) + f * sizeof(MeshTriple);
    if (normalsFlag != 0)
        bytes += f * sizeof(MeshFaceNormals);
    // Three render vertices a face, in memory and in the vertex buffer.
    bytes += f * 3 * sizeof(RenderVertex) * 2;
    return true;
}

bool ParseBinaryMesh(const uint8_t* data, size_t size, Mesh& mesh, std::string& error)
{
    BinaryReader in(data, size);
    uint32_t vertices = 0, faces = 0, textureVertices = 0, normalsFlag = 0, secondFlag = 0;
    if (!in.Skip(kHeaderSkip) || !in.U32(vertices) || !in.U32(faces) || !in.U32(textureVertices) ||
        !in.U32(normalsFlag) || !in.U32(secondFlag)) {
        error = "файл обрывается в заголовке";
        return false;
    }
    // Three render vertices per face must fit the signed vertex count.
    if (faces > uint32_t(std::numeric_limits<int32_t>::max() / 3)) {
        error = "слишком много граней";
        return false;
    }

    std::vector<MeshPosition> positions;
    if (!in.Holds(vertices, 12)) {
        error = "вершин больше, чем в файле";
        return false;
    }
    positions.resize(vertices);
    // The results of these reads are not checked, because Holds has already confirmed 12 bytes for
    // each position.
    for (MeshPosition& p : positions) {
        in.F32(p.x);
        in.F32(p.y);
        in.F32(p.z);
    }

    std::vector<MeshTriple> faceList;
    if (!ReadTriples(in, faces, faceList)) {
        error = "граней больше, чем в файле";
        return false;
    }
    if (!AllBelow(faceList, positions.size())) {
        error = "грань ссылается на несуществующую вершину";
        return false;
    }

    std::vector<MeshTextureVertex> uvs;
    std::vector<MeshTriple> textureFaces;
    uint32_t usedTextureVertices = 0;
    // The header's count only decides whether the texture block is read at all.
    if (textureVertices > 0) {
        // The second count is the one that holds.
        if (!in.U32(usedTextureVertices) || !in.Holds(usedTextureVertices, 8)) {
            error = "текстурных вершин больше, чем в файле";
            return false;
        }
        uvs.resize(usedTextureVertices);
        for (MeshTextureVertex& t : uvs) {
            in.F32(t.u);
            in.F32(t.v);
            t.w = 0.0f;
        }
        // Texture faces have no count of their own: there is one for each face, in the same order.
        if (!ReadTriples(in, faces, textureFaces)) {
            error = "текстурных граней меньше, чем граней";
            return false;
        }
        if (!AllBelow(textureFaces, uvs.size())) {
            error = "текстурная грань ссылается на несуществующую вершину";
            return false;
        }
    }

    std::vector<MeshFaceNormals> normals;
    if (normalsFlag != 0) {
        if (!in.Holds(faces, 36)) {
            error = "нормалей меньше, чем граней";
            return false;
        }
        normals.resize(faces);
        for (MeshFaceNormals& n : normals)
            for (float& f : n.n)
                in.F32(f);
    }

    mesh.positions.swap(positions);
    mesh.faces.swap(faceList);
    mesh.textureVertices.swap(uvs);
    mesh.textureFaces.swap(textureFaces);
    mesh.faceNormals.swap(normals);
    mesh.hasFaceNormals = normalsFlag != 0;
    mesh.secondFlag = secondFlag != 0;
    mesh.textureVertexCount = int32_t(usedTextureVertices);
    mesh.vertexCount = int32_t(vertices > uint32_t(std::numeric_limits<int32_t>::max())
                                   ? std::numeric_limits<int32_t>::max()
                                   : vertices);
    mesh.faceCount = int32_t(faces);
    return true;
}

}  // namespace meshfile
