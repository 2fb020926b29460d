// Binary mesh files: read into render vertices in a vertex buffer and drawn;
// files that do not hold together leave an empty mesh and a log line.
#include <cstring>

#include "foundation/Mesh.h"
#include "foundation/ResourceBudget.h"
#include "tests/meshes/MeshTestSupport.h"

using meshtest::Bytes;

namespace {

struct Uv {
    float u, v;
};

// A binary mesh file as the books' exporter lays it out.
struct MeshFileLayout {
    uint8_t headerFill = 0;
    std::vector<MeshPosition> positions;
    std::vector<MeshTriple> faces;
    std::vector<Uv> uvs;                // written when uvCount > 0
    uint32_t uvCount = 0;               // the first texture-vertex count
    std::vector<MeshTriple> textureFaces;
    std::vector<MeshFaceNormals> normals;  // written when the flag is set
    uint32_t normalsFlag = 0;
    uint32_t secondFlag = 0;
};

Bytes Encode(const MeshFileLayout& s)
{
    BinaryWriter w;
    Bytes header(28, s.headerFill);
    Bytes out = header;
    w.U32(uint32_t(s.positions.size()));
    w.U32(uint32_t(s.faces.size()));
    w.U32(s.uvCount);
    w.U32(s.normalsFlag);
    w.U32(s.secondFlag);
    for (const MeshPosition& p : s.positions) {
        w.F32(p.x);
        w.F32(p.y);
        w.F32(p.z);
    }
    for (const MeshTriple& f : s.faces)
        for (uint32_t i : f.i)
            w.U32(i);
    if (s.uvCount > 0) {
        w.U32(uint32_t(s.uvs.size()));
        for (const Uv& uv : s.uvs) {
            w.F32(uv.u);
            w.F32(uv.v);
        }
        for (const MeshTriple& f : s.textureFaces)
            for (uint32_t i : f.i)
                w.U32(i);
    }
    if (s.normalsFlag)
        for (const MeshFaceNormals& n : s.normals)
            for (float f : n.n)
                w.F32(f);
    out.insert(out.end(), w.Bytes().begin(), w.Bytes().end());
    return out;
}

// A square of two faces, textured by four texture vertices.
MeshFileLayout Square()
{
    MeshFileLayout s;
    s.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 2}};
    s.faces = {{{0, 1, 2}}, {{2, 1, 3}}};
    s.uvCount = 4;
    s.uvs = {{0.0f, 0.0f}, {0.5f, 0.0f}, {0.0f, 0.25f}, {0.5f, 0.25f}};
    s.textureFaces = {{{3, 2, 1}}, {{0, 1, 2}}};
    return s;
}

void Put32(Bytes& b, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = uint8_t(value >> (8 * i));
}

// Offsets in the square's file.
constexpr size_t kVertexCountAt = 28;
constexpr size_t kFaceCountAt = 32;
constexpr size_t kFirstFaceAt = 48 + 4 * 12;
constexpr size_t kSecondUvCountAt = kFirstFaceAt + 2 * 12;
constexpr size_t kFirstTextureFaceAt = kSecondUvCountAt + 4 + 4 * 8;

class MeshFileTest : public meshtest::MeshFolderTest {};

TEST_F(MeshFileTest, SquareLoadsIntoAVertexBufferAndDraws)
{
    // The 28 leading bytes mean nothing: any fill loads the same mesh.
    for (uint8_t fill : {uint8_t(0), uint8_t(0xA5), uint8_t(0xFF)}) {
        MeshFileLayout layout = Square();
        layout.headerFill = fill;
        layout.secondFlag = 7;
        Write("square.bin", Encode(layout));
        Mesh mesh;
        ASSERT_TRUE(mesh.LoadBinary(Path("square.bin")));
        EXPECT_EQ(mesh.vertexCount, 6);
        EXPECT_EQ(mesh.faceCount, 2);
        EXPECT_EQ(mesh.positions.size(), 4u);
        EXPECT_TRUE(mesh.secondFlag);
        EXPECT_FALSE(mesh.hasFaceNormals);

        rec->ClearLog();
        renderDevice.DrawMesh(mesh);
        ASSERT_EQ(rec->draws.size(), 1u);
        const auto& draw = rec->draws[0];
        EXPECT_EQ(draw.buffer, mesh.vertexBuffer);
        EXPECT_EQ(draw.primitiveCount, 2);
        ASSERT_EQ(draw.vertices.size(), 6u);
        // Face by face, corner by corner; the texture faces pick the uvs.
        const float expected[6][5] = {
            {0, 0, 0, 0.5f, 0.25f}, {1, 0, 0, 0.0f, 0.25f}, {0, 1, 0, 0.5f, 0.0f},
            {0, 1, 0, 0.0f, 0.0f},  {1, 0, 0, 0.5f, 0.0f},  {1, 1, 2, 0.0f, 0.25f}};
        for (size_t i = 0; i < 6; ++i) {
            const RenderVertex& v = draw.vertices[i];
            EXPECT_EQ(v.x, expected[i][0]) << i;
            EXPECT_EQ(v.y, expected[i][1]) << i;
            EXPECT_EQ(v.z, expected[i][2]) << i;
            EXPECT_EQ(v.u, expected[i][3]) << i;
            EXPECT_EQ(v.v, expected[i][4]) << i;
            EXPECT_EQ(v.color, 0xFFFFFFFFu) << i;
        }
    }
    EXPECT_EQ(LogText().find("square.bin"), std::string::npos);
}

TEST_F(MeshFileTest, UntexturedMeshAndFaceNormals)
{
    MeshFileLayout layout = Square();
    layout.uvCount = 0;
    layout.normalsFlag = 1;
    layout.normals.resize(2);
    for (size_t f = 0; f < 2; ++f)
        for (int k = 0; k < 9; ++k)
            layout.normals[f].n[k] = float(f * 9 + size_t(k));
    const Bytes file = Encode(layout);
    // No texture blocks: header, positions, faces, normals.
    EXPECT_EQ(file.size(), 48u + 4 * 12 + 2 * 12 + 2 * 36);
    Write("plain.bin", file);

    Mesh mesh;
    ASSERT_TRUE(mesh.LoadBinary(Path("plain.bin")));
    ASSERT_EQ(mesh.renderVertices.size(), 6u);
    for (const RenderVertex& v : mesh.renderVertices) {
        EXPECT_EQ(v.u, 0.0f);
        EXPECT_EQ(v.v, 0.0f);
    }
    EXPECT_TRUE(mesh.hasFaceNormals);
    ASSERT_EQ(mesh.faceNormals.size(), 2u);
    EXPECT_EQ(mesh.faceNormals[1].n[8], 17.0f);
    EXPECT_EQ(mesh.textureVertexCount, 0);
}

TEST_F(MeshFileTest, SecondTextureCountIsTheOneRead)
{
    // The first count only says "textured"; the second sizes the block.
    MeshFileLayout layout = Square();
    layout.uvCount = 1;
    Write("square.bin", Encode(layout));
    Mesh mesh;
    ASSERT_TRUE(mesh.LoadBinary(Path("square.bin")));
    EXPECT_EQ(mesh.textureVertexCount, 4);
    EXPECT_EQ(mesh.renderVertices[0].u, 0.5f);
}

struct BadFile {
    const char* what;
    Bytes (*make)();
};

Bytes Garbage()
{
    Bytes b(300);
    uint32_t x = 12345;
    for (uint8_t& byte : b) {
        x = x * 214013u + 2531011u;
        byte = uint8_t(x >> 16);
    }
    return b;
}

const BadFile kBadFiles[] = {
    {"empty", [] { return Bytes(); }},
    {"cut in the header", [] { return Bytes(40, 0); }},
    {"cut in the positions", [] { Bytes b = Encode(Square()); b.resize(60); return b; }},
    {"cut in the texture faces", [] { Bytes b = Encode(Square()); b.resize(b.size() - 1); return b; }},
    {"vertex count larger than the file",
     [] { Bytes b = Encode(Square()); Put32(b, kVertexCountAt, 1000); return b; }},
    {"negative vertex count",
     [] { Bytes b = Encode(Square()); Put32(b, kVertexCountAt, 0xFFFFFFFFu); return b; }},
    {"negative face count",
     [] { Bytes b = Encode(Square()); Put32(b, kFaceCountAt, 0xFFFFFFFFu); return b; }},
    {"face count past the signed vertex count",
     [] { Bytes b = Encode(Square()); Put32(b, kFaceCountAt, 0x40000000u); return b; }},
    {"face past the positions",
     [] { Bytes b = Encode(Square()); Put32(b, kFirstFaceAt + 4, 4); return b; }},
    {"texture count larger than the file",
     [] { Bytes b = Encode(Square()); Put32(b, kSecondUvCountAt, 0x7FFFFFFFu); return b; }},
    {"texture face past the texture vertices",
     [] { Bytes b = Encode(Square()); Put32(b, kFirstTextureFaceAt, 4); return b; }},
    {"normals flag without normals",
     [] { MeshFileLayout s = Square(); s.normalsFlag = 1; Bytes b = Encode(s); return b; }},
    {"garbage", Garbage},
};

TEST_F(MeshFileTest, BadFilesLeaveAnEmptyMeshAndALogLine)
{
    for (const BadFile& bad : kBadFiles) {
        SCOPED_TRACE(bad.what);
        const std::string name = std::string("bad ") + bad.what + ".bin";
        Write(name, bad.make());
        Mesh mesh;
        // A mesh that held a model before loses it.
        Write("square.bin", Encode(Square()));
        ASSERT_TRUE(mesh.LoadBinary(Path("square.bin")));
        EXPECT_FALSE(mesh.LoadBinary(Path(name)));
        EXPECT_EQ(mesh.vertexCount, 0);
        EXPECT_EQ(mesh.faceCount, 0);
        EXPECT_EQ(mesh.vertexBuffer, 0u);
        EXPECT_TRUE(mesh.renderVertices.empty());
        EXPECT_TRUE(mesh.positions.empty());
        rec->ClearLog();
        renderDevice.DrawMesh(mesh);
        EXPECT_TRUE(rec->draws.empty());
        EXPECT_NE(LogText().find(name), std::string::npos);
    }
    Mesh missing;
    EXPECT_FALSE(missing.LoadBinary(Path("nothing.bin")));
    EXPECT_NE(LogText().find("Не найден файл модели " + Path("nothing.bin")), std::string::npos);
}

// The game's meshes share one account: a file that holds more faces than
// it has left is left out before its lists are made, with a line, and the
// mesh stays empty as for a missing file. What is taken comes back with
// the mesh.
TEST_F(MeshFileTest, AMeshBeyondTheGamesMeshMemoryIsLeftOutWithALine)
{
    MeshFileLayout many;
    many.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    many.faces.assign(1000000, MeshTriple{{0, 1, 2}});
    Write("many.bin", Encode(many));
    Write("square.bin", Encode(Square()));
    MemoryAccount& account = resourceBudget.meshes;
    account.Reset();
    account.SetLimit(uint64_t(1) << 20);

    Mesh mesh;
    EXPECT_FALSE(mesh.LoadBinary(Path("many.bin")));
    EXPECT_TRUE(mesh.faces.empty());
    EXPECT_TRUE(mesh.positions.empty());
    EXPECT_EQ(mesh.vertexBuffer, 0u);
    EXPECT_TRUE(rec->CallsStartingWith("CreateVertexBuffer").empty());
    EXPECT_NE(LogText().find("Модель " + Path("many.bin") +
                             " не загружена: на все модели игры отведено 1.0 МБ, занято 0.0 МБ, ей нужно"),
              std::string::npos);
    EXPECT_EQ(account.Used(), 0u);

    // A small one still fits, and gives its bytes back when cleared.
    ASSERT_TRUE(mesh.LoadBinary(Path("square.bin")));
    EXPECT_EQ(mesh.faceCount, 2);
    EXPECT_GT(account.Used(), 0u);
    mesh.Clear();
    EXPECT_EQ(account.Used(), 0u);
    account.SetLimit(ResourceBudget::kMeshBytes);
}

}  // namespace
