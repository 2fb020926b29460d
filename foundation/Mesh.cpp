/*
 * Turns a binary mesh file into drawable geometry and keeps the shared meshes' account in step
 * with it. LoadBinary clears the mesh, takes the estimated bytes from the account, lets the parser
 * fill the lists, then unrolls the faces into render vertices and uploads them. The charge is
 * remembered in the mesh, so Clear, a failed parse and the destructor can each return it.
 */
#include "foundation/Mesh.h"

#include "foundation/Log.h"
#include "foundation/MeshFile.h"
#include "foundation/ResourceBudget.h"
#include "platform/Files.h"
#include "platform/Paths.h"

void LogMeshFileNotRead(const std::string& path)
{
    if (platform::NameExists(path))
        LogError("Файл модели " + path + " есть, но не прочитан");
    else
        LogError("Не найден файл модели " + path);
}

bool TakeMeshBytes(const std::string& path, uint64_t bytes)
{
    MemoryAccount& account = resourceBudget.meshes;
    if (account.Take(bytes))
        return true;
    account.LogRefusal(path, "Модель " + path + " не загружена: на все модели игры отведено " +
                                 Megabytes(account.Limit()) + " МБ, занято " + Megabytes(account.Used()) +
                                 " МБ, ей нужно " + Megabytes(bytes) + " МБ");
    return false;
}

void Mesh::GiveBackBytes()
{
    resourceBudget.meshes.Give(chargedBytes_);
    // Zeroed so that a later call, such as the destructor's after Clear, does not give the same
    // bytes back twice.
    chargedBytes_ = 0;
}

void Mesh::Clear()
{
    GiveBackBytes();
    if (vertexBuffer && RenderDevice::Alive())
        renderDevice.DestroyVertexBuffer(vertexBuffer);
    vertexBuffer = 0;
    faces.clear();
    positions.clear();
    faceNormals.clear();
    textureVertices.clear();
    textureFaces.clear();
    renderVertices.clear();
    vertexCount = 0;
    faceCount = 0;
    hasFaceNormals = false;
    secondFlag = false;
    textureVertexCount = 0;
}

bool Mesh::LoadBinary(const std::string& path)
{
    Clear();
    std::vector<uint8_t> bytes;
    if (!platform::ReadBinaryFile(path, bytes)) {
        LogMeshFileNotRead(path);
        return false;
    }
    // Taken before any list is made; a file whose header is cut short is
    // refused by the parse below.
    uint64_t need = 0;
    if (meshfile::BinaryMeshBytes(bytes.data(), bytes.size(), need)) {
        if (!TakeMeshBytes(path, need))
            return false;
        chargedBytes_ = need;
    }
    std::string error;
    if (!meshfile::ParseBinaryMesh(bytes.data(), bytes.size(), *this, error)) {
        // A failed parse leaves the mesh as Clear left it, so only the charge has to be undone.
        GiveBackBytes();
        LogError("Неверный файл модели " + path + ": " + error);
        return false;
    }

    const size_t faceTotal = faces.size();
    const bool textured = !textureVertices.empty();
    // Replaces the position count that the parser left in vertexCount. The parser's limit on faces
    // keeps the product within int.
    SetVertexCount(int(faceTotal * 3));
    for (size_t f = 0; f < faceTotal; ++f) {
        for (int corner = 0; corner < 3; ++corner) {
            // Corners are not shared between faces, because positions and texture vertices are
            // indexed separately. Corner 1 of face 2 lands in vertex 7. The parser has already
            // checked both kinds of index.
            RenderVertex& v = renderVertices[f * 3 + size_t(corner)];
            const MeshPosition& p = positions[faces[f].i[corner]];
            v.x = p.x;
            v.y = p.y;
            v.z = p.z;
            v.color = 0xFFFFFFFF;
            if (textured) {
                const MeshTextureVertex& t = textureVertices[textureFaces[f].i[corner]];
                v.u = t.u;
                v.v = t.v;
            } else {
                v.u = 0.0f;
                v.v = 0.0f;
            }
        }
    }
    UploadVertices();
    return true;
}
