// ASE meshes: frames, faces and lit corners read from the text, the binary
// cache written beside it and read back, drawing between frames, and bad
// texts and caches refused with a log line.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

#include <sys/stat.h>

#include "foundation/AseMesh.h"
#include "foundation/ResourceBudget.h"
#include "tests/meshes/MeshTestSupport.h"
#include "tests/support/TextCount.h"

using meshtest::Bytes;

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
// The colour of a corner that gets no light. Full light gives 255, and half light lies midway: 120
// + 67.5 = 187.5, cut to 187 = 0xBB.
constexpr uint32_t kGrey = 0xFF787878u;  // (120, 120, 120)
constexpr uint32_t kHalfLit = 0xFFBBBBBBu;  // normal . light = 0.5

// A triangle (100 k, 0, 0), (100 k + 1, 0, 0), (100 k, 1, 0) in frame k,
// repeated as many times as the frame has faces, lit from straight on.
std::string TriangleAse(const std::vector<int>& facesPerFrame)
{
    // {1, 2} gives two frames, the first with one face at x = 0, the second with two faces at x =
    // 100. No rotation track is written, so the normals stay as they are in later frames too.
    std::ostringstream s;
    s << "*GEOMOBJECT {\n\t*MESH_ANIMATION {\n";
    for (size_t k = 0; k < facesPerFrame.size(); ++k) {
        const int x = int(100 * k);
        s << "\t\t*MESH {\n\t\t\t*MESH_VERTEX_LIST {\n";
        s << "\t\t\t\t*MESH_VERTEX 0 " << x << " 0 0\n";
        s << "\t\t\t\t*MESH_VERTEX 1 " << x + 1 << " 0 0\n";
        s << "\t\t\t\t*MESH_VERTEX 2 " << x << " 1 0\n\t\t\t}\n";
        s << "\t\t\t*MESH_FACE_LIST {\n";
        // Extra faces use the same three vertices again, so the vertex lists keep their length
        // whatever the face count.
        for (int f = 0; f < facesPerFrame[k]; ++f)
            s << "\t\t\t\t*MESH_FACE " << f << ": A: 0 B: 1 C: 2 AB: 1 BC: 1 CA: 1\n";
        s << "\t\t\t}\n\t\t\t*MESH_TVERTLIST {\n";
        s << "\t\t\t\t*MESH_TVERT 0 0 0 0\n\t\t\t\t*MESH_TVERT 1 1 0 0\n\t\t\t\t*MESH_TVERT 2 0 1 0\n";
        s << "\t\t\t}\n\t\t\t*MESH_TFACELIST {\n";
        for (int f = 0; f < facesPerFrame[k]; ++f)
            s << "\t\t\t\t*MESH_TFACE " << f << " 0 1 2\n";
        s << "\t\t\t}\n\t\t\t*MESH_NORMALS {\n";
        // Three normals a face, one for each corner, all along the light (0, 0, 1). Every corner
        // therefore comes out white.
        for (int f = 0; f < facesPerFrame[k]; ++f)
            for (int c = 0; c < 3; ++c)
                s << "\t\t\t\t*MESH_VERTEXNORMAL " << c << " 0 0 1\n";
        s << "\t\t\t}\n\t\t}\n";
    }
    s << "\t}\n}\n";
    return s.str();
}

// Changes the first match and no other, so in a text of two frames the second stays good. A
// pattern that isn't found fails the test, otherwise a changed TriangleAse would quietly turn a
// bad case into a good one.
std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// Low byte first, as the cache keeps its numbers: 1000000 = 0x000F4240 becomes 40 42 0F 00. The
// four bytes must already exist; nothing is grown here.
void Put32(Bytes& b, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = uint8_t(value >> (8 * i));
}

// Each byte is widened to unsigned before its shift; as a plain int, a top byte of 0x80 or more
// would be shifted into the sign.
uint32_t Get32(const Bytes& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
           uint32_t(b[at + 3]) << 24;
}

size_t Count(const std::string& text, const std::string& part) { return Occurrences(text, part); }

// The same seed gives the same bytes in every run, so a failure can be repeated. The byte is taken
// from bit 16 upwards because the low bits of such a generator repeat after a short period.
Bytes Garbage(size_t size, uint32_t seed)
{
    Bytes b(size);
    for (uint8_t& byte : b) {
        seed = seed * 214013u + 2531011u;
        byte = uint8_t(seed >> 16);
    }
    return b;
}

// Floats are compared exactly, since a trip through the cache must not change a bit. The size
// checks stop this helper before an index runs past the shorter list, but the calling test goes
// on. Buffer handles are not compared, as each mesh has its own.
void ExpectSameMesh(const AseMesh& a, const AseMesh& b)
{
    ASSERT_EQ(a.frames.size(), b.frames.size());
    for (size_t k = 0; k < a.frames.size(); ++k) {
        const AseFrame& fa = a.frames[k];
        const AseFrame& fb = b.frames[k];
        ASSERT_EQ(fa.positions.size(), fb.positions.size());
        for (size_t i = 0; i < fa.positions.size(); ++i) {
            EXPECT_EQ(fa.positions[i].x, fb.positions[i].x);
            EXPECT_EQ(fa.positions[i].y, fb.positions[i].y);
            EXPECT_EQ(fa.positions[i].z, fb.positions[i].z);
        }
        ASSERT_EQ(fa.textureVertices.size(), fb.textureVertices.size());
        for (size_t i = 0; i < fa.textureVertices.size(); ++i) {
            EXPECT_EQ(fa.textureVertices[i].u, fb.textureVertices[i].u);
            EXPECT_EQ(fa.textureVertices[i].v, fb.textureVertices[i].v);
            EXPECT_EQ(fa.textureVertices[i].w, fb.textureVertices[i].w);
        }
        ASSERT_EQ(fa.faces.size(), fb.faces.size());
        for (size_t i = 0; i < fa.faces.size(); ++i) {
            const AseMeshFace& x = fa.faces[i];
            const AseMeshFace& y = fb.faces[i];
            EXPECT_TRUE(x.a == y.a && x.b == y.b && x.c == y.c && x.ta == y.ta && x.tb == y.tb &&
                        x.tc == y.tc)
                << "frame " << k << " face " << i;
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(x.colors[c], y.colors[c]) << "frame " << k << " face " << i;
        }
    }
    ASSERT_EQ(a.rotationSamples.size(), b.rotationSamples.size());
    for (size_t i = 0; i < a.rotationSamples.size(); ++i) {
        const AseRotationSample& x = a.rotationSamples[i];
        const AseRotationSample& y = b.rotationSamples[i];
        EXPECT_TRUE(x.flag == y.flag && x.axisX == y.axisX && x.axisY == y.axisY &&
                    x.axisZ == y.axisZ && x.angle == y.angle)
            << "sample " << i;
    }
    EXPECT_EQ(a.renderMesh.vertexCount, b.renderMesh.vertexCount);
}

// Adds the wave model and a recorded draw to the folder fixture. The tests judge a mesh by its own
// lists, by the files and log in the folder, and by the vertices that rec saw drawn.
class AseMeshTest : public meshtest::MeshFolderTest {
protected:
    void CopyWave()
    {
        std::filesystem::copy_file(std::string(QV_TEST_DATA) + "/meshes/wave.ase", Path("wave.ase"),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // Draws at t and answers the recorded vertices.
    std::vector<RenderVertex> DrawAt(AseMesh& mesh, float t)
    {
        // Earlier draws are dropped, so the log holds this call alone.
        rec->ClearLog();
        mesh.Draw(t);
        // An empty answer can mean no draw or several. Callers check the size before indexing, and
        // those expecting nothing also look at rec->draws.
        if (rec->draws.size() != 1)
            return {};
        EXPECT_EQ(rec->draws[0].primitive, platform::Primitive::TriangleList);
        EXPECT_EQ(rec->draws[0].buffer, mesh.renderMesh.vertexBuffer);
        return rec->draws[0].vertices;
    }
};

// Follows one load from the text through the lists and corner colours to the bytes of the cache it
// writes.
TEST_F(AseMeshTest, TextGivesFramesFacesAndLitCorners)
{
    CopyWave();
    AseMesh mesh;
    ASSERT_TRUE(mesh.Load(Path("wave.ase")));
    // The node's transform and the still mesh are blocks of no interest.
    ASSERT_EQ(mesh.frames.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        const AseFrame& frame = mesh.frames[k];
        ASSERT_EQ(frame.positions.size(), 4u);
        ASSERT_EQ(frame.textureVertices.size(), 4u);
        ASSERT_EQ(frame.faces.size(), 2u);
        // Position 3 has x = 10, 20 and 30 in the three frames. These values are exact in a float,
        // so plain equality holds.
        EXPECT_EQ(frame.positions[3].x, 10.0f + 10.0f * float(k));
        EXPECT_EQ(frame.positions[3].z, float(k));
        EXPECT_EQ(frame.textureVertices[1].u, 1.0f + 0.5f * float(k));
        const AseMeshFace& f = frame.faces[1];
        EXPECT_TRUE(f.a == 2 && f.b == 1 && f.c == 3 && f.ta == 2 && f.tb == 1 && f.tc == 3);
    }
    ASSERT_EQ(mesh.rotationSamples.size(), 2u);
    // The second sample is the quarter turn about x, 1.5708 radians, on which the expected colours
    // of the later frames rest.
    EXPECT_EQ(mesh.rotationSamples[1].flag, 1u);
    EXPECT_EQ(mesh.rotationSamples[1].axisX, 1.0f);
    EXPECT_FLOAT_EQ(mesh.rotationSamples[1].angle, 1.5708f);

    // Frame 0 is lit as its normals stand; later frames have their normals
    // turned a quarter about x first, so (0, -1, 0) comes to face the light.
    const uint32_t expected[3][2][3] = {
        {{kWhite, kGrey, kHalfLit}, {kGrey, kGrey, kWhite}},
        {{kGrey, kGrey, kGrey}, {kGrey, kWhite, kGrey}},
        {{kGrey, kGrey, kGrey}, {kGrey, kWhite, kGrey}},
    };
    for (size_t k = 0; k < 3; ++k)
        for (size_t f = 0; f < 2; ++f)
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(mesh.frames[k].faces[f].colors[c], expected[k][f][c])
                    << "frame " << k << " face " << f << " corner " << c;

    EXPECT_EQ(mesh.renderMesh.vertexCount, 6);
    EXPECT_NE(mesh.renderMesh.vertexBuffer, 0u);

    // The cache: counts, then each frame's lists, then samples and light.
    const Bytes cache = Read("wave.bin");
    // A frame takes 180 bytes: three counts, four positions and four texture vertices of 12 bytes,
    // and two faces of 36 (six indices, three colours). With the frame count, the sample count,
    // two samples of 20 bytes and the light that makes 4 + 540 + 4 + 40 + 12 = 600.
    ASSERT_EQ(cache.size(), 4u + 3 * (4 + 48 + 4 + 48 + 4 + 2 * 36) + 4 + 2 * 20 + 12);
    EXPECT_EQ(Get32(cache, 0), 3u);
    EXPECT_EQ(Get32(cache, 4), 4u);
    // Byte 112, the first face of frame 0; the face count sits just before it at 108.
    const size_t face0 = 4 + 4 + 48 + 4 + 48 + 4;
    EXPECT_EQ(Get32(cache, face0 - 4), 2u);
    const uint32_t face0Fields[6] = {0, 1, 2, 0, 1, 2};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Get32(cache, face0 + size_t(4 * i)), face0Fields[i]);
    // Corner colours as the render vertex keeps them: B, G, R, A.
    const uint8_t colourBytes[12] = {0xFF, 0xFF, 0xFF, 0xFF, 0x78, 0x78,
                                     0x78, 0xFF, 0xBB, 0xBB, 0xBB, 0xFF};
    // The colours follow the six indices, 24 bytes into the face: white, grey and half lit, as
    // expected[0][0] has them.
    EXPECT_TRUE(std::equal(colourBytes, colourBytes + 12, cache.begin() + long(face0 + 24)));
    EXPECT_EQ(Get32(cache, cache.size() - 4), 0x3F800000u);  // light z = 1
    // Written in one piece: nothing else is left in the folder.
    std::vector<std::string> names = FolderNames();
    // A folder is listed in no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"log.htm", "wave.ase", "wave.bin"}));
}

// The cache is taken whenever it is there and good, without asking whether the text is newer.
// Whoever edits a text must delete the cache beside it.
TEST_F(AseMeshTest, LaterLoadsReadTheCache)
{
    CopyWave();
    AseMesh first;
    ASSERT_TRUE(first.Load(Path("wave.ase")));
    const Bytes cache = Read("wave.bin");

    // Without the text the cache alone gives the same mesh.
    std::filesystem::remove(Path("wave.ase"));
    AseMesh second;
    ASSERT_TRUE(second.Load(Path("wave.ase")));
    ExpectSameMesh(first, second);
    EXPECT_NE(second.renderMesh.vertexBuffer, 0u);
    // Reading the cache does not write it anew with other bytes.
    EXPECT_EQ(Read("wave.bin"), cache);

    // A changed text counts only once its cache is gone.
    Write("wave.ase", TriangleAse({1}));
    AseMesh third;
    ASSERT_TRUE(third.Load(Path("wave.ase")));
    EXPECT_EQ(third.frames.size(), 3u);
    std::filesystem::remove(Path("wave.bin"));
    // Loading into a mesh already filled replaces it whole; the two rotation samples of the wave
    // must not survive.
    ASSERT_TRUE(third.Load(Path("wave.ase")));
    EXPECT_EQ(third.frames.size(), 1u);
    EXPECT_TRUE(third.rotationSamples.empty());
    EXPECT_EQ(third.renderMesh.vertexCount, 3);
}

// t runs from 0 at the first frame to 1 at the last, so with three frames t = 0.25 lands at 0.25 *
// 2 = 0.5, midway between frames 0 and 1.
TEST_F(AseMeshTest, DrawBlendsNeighbouringFrames)
{
    CopyWave();
    AseMesh mesh;
    ASSERT_TRUE(mesh.Load(Path("wave.ase")));
    struct Case {
        float t;
        // Face 0 corner a, face 1 corner b: position x, z, u, colours.
        float x, z, u;
        uint32_t colourA, colourB;
    };
    // The midway colours differ by one because of the direction: a step of 67.5 cut to 67 gives
    // 255 - 67 = 188 (0xBC) going down and 120 + 67 = 187 (0xBB) going up.
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, 0.0f, kWhite, kGrey},
        {0.25f, 5.0f, 0.5f, 0.25f, 0xFFBCBCBCu, 0xFFBBBBBBu},  // halfway from frame 0 to 1
        {0.5f, 10.0f, 1.0f, 0.5f, kGrey, kWhite},
        {1.0f, 20.0f, 2.0f, 1.0f, kGrey, kWhite},
        {-1.0f, 0.0f, 0.0f, 0.0f, kWhite, kGrey},  // outside 0..1: the nearest end
        {7.0f, 20.0f, 2.0f, 1.0f, kGrey, kWhite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        const std::vector<RenderVertex> v = DrawAt(mesh, c.t);
        ASSERT_EQ(v.size(), 6u);
        EXPECT_FLOAT_EQ(v[0].x, c.x);
        EXPECT_FLOAT_EQ(v[0].y, 0.0f);
        EXPECT_FLOAT_EQ(v[0].z, c.z);
        EXPECT_FLOAT_EQ(v[0].u, c.u);
        EXPECT_FLOAT_EQ(v[0].v, 0.0f);
        EXPECT_EQ(v[0].color, c.colourA);
        // Vertices are laid out face by face, three to a face, so index 4 is corner b of face 1
        // and index 5 its corner c.
        EXPECT_EQ(v[4].color, c.colourB);
        EXPECT_FLOAT_EQ(v[5].x, c.x + 10.0f);  // face 1 corner c is position 3
        EXPECT_FLOAT_EQ(v[5].y, 10.0f);
    }
}

TEST_F(AseMeshTest, FiveFramesAndOneFrame)
{
    Write("five.ase", TriangleAse({1, 1, 1, 1, 1}));
    AseMesh five;
    ASSERT_TRUE(five.Load(Path("five.ase")));
    ASSERT_EQ(five.frames.size(), 5u);
    const struct {
        float t, x;
    } fiveCases[] = {{0.5f, 200.0f}, {0.6f, 240.0f}, {1.0f, 400.0f}};
    for (const auto& c : fiveCases) {
        const std::vector<RenderVertex> v = DrawAt(five, c.t);
        ASSERT_EQ(v.size(), 3u);
        // 0.6 has no exact float, so the blended position is allowed a small error.
        EXPECT_NEAR(v[0].x, c.x, 1e-3) << c.t;
        EXPECT_NEAR(v[1].x, c.x + 1.0f, 1e-3) << c.t;
        EXPECT_EQ(v[0].color, kWhite);
    }

    Write("one.ase", TriangleAse({1}));
    AseMesh one;
    ASSERT_TRUE(one.Load(Path("one.ase")));
    // A single frame has no neighbour, so any t must give that frame unchanged.
    for (float t : {0.0f, 0.3f, 1.0f}) {
        const std::vector<RenderVertex> v = DrawAt(one, t);
        ASSERT_EQ(v.size(), 3u);
        EXPECT_EQ(v[0].x, 0.0f) << t;
        EXPECT_EQ(v[2].y, 1.0f) << t;
    }
}

// A load with neither text nor cache fails, yet the mesh can still be drawn: Draw then sends
// nothing.
TEST_F(AseMeshTest, MissingTextGivesAnEmptyMeshAndNoCache)
{
    AseMesh mesh;
    EXPECT_FALSE(mesh.Load(Path("gone.ase")));
    EXPECT_TRUE(mesh.frames.empty());
    EXPECT_EQ(mesh.renderMesh.vertexCount, 0);
    EXPECT_TRUE(DrawAt(mesh, 0.5f).empty());
    // DrawAt also answers empty after several draws, so the record itself is checked.
    EXPECT_TRUE(rec->draws.empty());
    EXPECT_FALSE(Exists("gone.bin"));
    EXPECT_NE(LogText().find("Не найден файл модели " + Path("gone.ase")), std::string::npos);
}

// A page mesh larger than the other text files' cap is read whole.
TEST_F(AseMeshTest, AMeshTextOverEightMegabytesIsRead)
{
    // A face costs about 176 characters over its three lists, so 50000 faces come to some 8.8
    // million, a little over 8 << 20 = 8388608. The check below guards that premise if the text
    // format changes.
    const std::string text = TriangleAse({25000, 25000});
    ASSERT_GT(text.size(), size_t(8) << 20);
    Write("large.ase", text);
    AseMesh mesh;
    ASSERT_TRUE(mesh.Load(Path("large.ase"))) << LogText();
    ASSERT_EQ(mesh.frames.size(), 2u);
    EXPECT_EQ(mesh.frames[1].faces.size(), 25000u);
    EXPECT_TRUE(Exists("large.bin"));
}

// A file that is there but refused is logged with its cause, never as missing.
TEST_F(AseMeshTest, ARefusedTextIsLoggedWithItsCause)
{
    struct Case {
        const char* name;
        const char* cause;
    };
    const Case cases[] = {
        {"huge.ase", "bytes, larger than 64 MB"},
        {"pipe.ase", "not a regular file"},
    };
    // Sparse: refused by its size before anything is read.
    std::ofstream(Path("huge.ase")).close();
    // One byte past the limit, the smallest size that must be refused.
    std::filesystem::resize_file(Path("huge.ase"), (uintmax_t(64) << 20) + 1);
    // Opening a pipe for reading waits until someone writes to it. A loader that did not look at
    // the kind of file first would hang here instead of failing.
    ASSERT_EQ(mkfifo(Path("pipe.ase").c_str(), 0600), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AseMesh mesh;
        EXPECT_FALSE(mesh.Load(Path(c.name)));
        EXPECT_TRUE(mesh.frames.empty());
        const std::string log = LogText();
        EXPECT_NE(log.find(c.cause), std::string::npos) << log;
        EXPECT_NE(log.find("Файл модели " + Path(c.name) + " есть, но не прочитан"), std::string::npos) << log;
        // The two log lines exclude each other: a file that exists must not be reported as not
        // found.
        EXPECT_EQ(log.find("Не найден файл модели " + Path(c.name)), std::string::npos) << log;
    }
}

TEST_F(AseMeshTest, EmptyCacheDoesNotHideTheTextOnceItAppears)
{
    // A cache with no frames, as an earlier load of a missing file left it.
    BinaryWriter empty;
    // No frames, no rotation samples and the light (0, 0, 1): 20 bytes that are a well-formed
    // cache with nothing in it. That is why no line about a bad cache is expected below.
    empty.U32(0);
    empty.U32(0);
    empty.F32(0.0f);
    empty.F32(0.0f);
    empty.F32(1.0f);
    Write("wave.bin", empty.Bytes());
    AseMesh mesh;
    EXPECT_FALSE(mesh.Load(Path("wave.ase")));
    EXPECT_TRUE(mesh.frames.empty());
    EXPECT_EQ(LogText().find("Неверный кэш"), std::string::npos);

    CopyWave();
    // The same object is used again, so a failed load must leave it fit for a later one.
    ASSERT_TRUE(mesh.Load(Path("wave.ase")));
    EXPECT_EQ(mesh.frames.size(), 3u);
    EXPECT_EQ(mesh.renderMesh.vertexCount, 6);
    // The real cache replaces the empty one.
    EXPECT_EQ(Get32(Read("wave.bin"), 0), 3u);
}

// One spoiled text and the label that names it in a failure. The text is a std::string with its
// own length because the garbage case may hold zero bytes.
struct BadText {
    const char* what;
    std::string text;
};

// A refusal has to be complete: no frames, samples or vertices, no draw, no cache file, and a line
// in the log. Frames read before the bad line must not stay behind.
TEST_F(AseMeshTest, BadTextsAreRefusedWithALogLine)
{
    const std::string good = TriangleAse({1, 1});
    const Bytes noise = Garbage(2000, 77);
    // The indices sit right at the edges: the vertices are 0 to 2, so 3 is the first one too many,
    // and the added normal makes four for three corners. Frames of one and two faces are each fine
    // alone, but blending needs every face in both neighbours.
    const BadText cases[] = {
        {"unreadable vertex", Replace(good, "*MESH_VERTEX 1 1 0 0", "*MESH_VERTEX 1 one 0 0")},
        {"negative face index", Replace(good, "C: 2", "C: -1")},
        {"face index past the vertices", Replace(good, "C: 2", "C: 3")},
        {"texture face of no face", Replace(good, "*MESH_TFACE 0 0 1 2", "*MESH_TFACE 4 0 1 2")},
        {"negative texture face", Replace(good, "*MESH_TFACE 0 0 1 2", "*MESH_TFACE -1 0 1 2")},
        {"texture index past the list", Replace(good, "*MESH_TFACE 0 0 1 2", "*MESH_TFACE 0 0 1 7")},
        {"more normals than corners",
         Replace(good, "*MESH_NORMALS {\n", "*MESH_NORMALS {\n*MESH_VERTEXNORMAL 0 0 0 1\n")},
        {"normal that is no number", Replace(good, "*MESH_VERTEXNORMAL 0 0 0 1", "*MESH_VERTEXNORMAL 0 nan 0 1")},
        {"unreadable rotation",
         Replace(good, "*GEOMOBJECT {\n",
                 "*GEOMOBJECT {\n*TM_ANIMATION {\n*CONTROL_ROT_TRACK {\n*CONTROL_ROT_SAMPLE 0 x\n}\n}\n")},
        {"frames of different face counts", TriangleAse({1, 2})},
        {"no frames", "*COMMENT nothing here\n*SCENE {\n}\n"},
        {"garbage", std::string(noise.begin(), noise.end())},
    };
    int n = 0;
    for (const BadText& c : cases) {
        SCOPED_TRACE(c.what);
        // A name for each case, bad0 to bad11, keeps its cache and its log line apart from the
        // others.
        const std::string name = "bad" + std::to_string(n++);
        Write(name + ".ase", c.text);
        AseMesh mesh;
        EXPECT_FALSE(mesh.Load(Path(name + ".ase")));
        EXPECT_TRUE(mesh.frames.empty());
        EXPECT_TRUE(mesh.rotationSamples.empty());
        EXPECT_EQ(mesh.renderMesh.vertexCount, 0);
        EXPECT_TRUE(DrawAt(mesh, 0.5f).empty());
        EXPECT_TRUE(rec->draws.empty());
        EXPECT_FALSE(Exists(name + ".bin"));
        EXPECT_NE(LogText().find("Неверный файл модели " + Path(name + ".ase")), std::string::npos);
    }
}

// One way to damage a good cache. spoil changes the bytes in place and may shorten or lengthen
// them; a plain function pointer is enough because the lambdas capture nothing.
struct BadCache {
    const char* what;
    void (*spoil)(Bytes&);
};

// Offsets in the cache of a two-frame triangle.
constexpr size_t kFirstPositionCount = 4;
// Byte 84: the frame count, then the position count with three positions of 12 bytes, then the
// texture count with three vertices of 12. The first face begins at 88, and its last index, the
// texture index of corner c, at 88 + 20 = 108.
constexpr size_t kFirstFaceCount = 4 + 4 + 36 + 4 + 36;
constexpr size_t kFirstFace = kFirstFaceCount + 4;

// The good cache is 260 bytes: 4 for the frame count, 120 for each of two frames, 4 for the sample
// count and 12 for the light. A face count of 50 would need 1800 bytes, and a length of 30 ends
// among the first positions, which fill bytes 8 to 43.
const BadCache kBadCaches[] = {
    {"cut in the frame count", [](Bytes& b) { b.resize(2); }},
    {"cut in a frame", [](Bytes& b) { b.resize(30); }},
    {"cut in the light", [](Bytes& b) { b.resize(b.size() - 1); }},
    {"frame count larger than the file", [](Bytes& b) { Put32(b, 0, 1000000); }},
    {"negative frame count", [](Bytes& b) { Put32(b, 0, 0xFFFFFFFFu); }},
    {"negative position count", [](Bytes& b) { Put32(b, kFirstPositionCount, 0xFFFFFFFFu); }},
    {"face count larger than the file", [](Bytes& b) { Put32(b, kFirstFaceCount, 50); }},
    {"face past the positions", [](Bytes& b) { Put32(b, kFirstFace, 3); }},
    {"texture index past the list", [](Bytes& b) { Put32(b, kFirstFace + 20, 3); }},
    {"more bytes than fields", [](Bytes& b) { b.push_back(0); }},
    {"garbage", [](Bytes& b) { b = Garbage(b.size(), 5); }},
};

TEST_F(AseMeshTest, BadCachesAreRefusedWithALogLine)
{
    Write("tri.ase", TriangleAse({1, 1}));
    AseMesh good;
    ASSERT_TRUE(good.Load(Path("tri.ase")));
    const Bytes goodCache = Read("tri.bin");
    // The text has to go, or a refused cache would simply be replaced from it and the load would
    // succeed.
    std::filesystem::remove(Path("tri.ase"));

    size_t badCacheLines = 0;
    for (const BadCache& c : kBadCaches) {
        SCOPED_TRACE(c.what);
        Bytes cache = goodCache;
        c.spoil(cache);
        Write("tri.bin", cache);
        // Without the text: an empty mesh, and the cache is named in the log.
        AseMesh mesh;
        EXPECT_FALSE(mesh.Load(Path("tri.ase")));
        EXPECT_TRUE(mesh.frames.empty());
        EXPECT_EQ(mesh.renderMesh.vertexCount, 0);
        EXPECT_TRUE(DrawAt(mesh, 0.5f).empty());
        const size_t lines = Count(LogText(), "Неверный кэш модели " + Path("tri.bin"));
        // The log grows over the whole loop and every case uses the same file name, so each must
        // add exactly one line to the count.
        EXPECT_EQ(lines, ++badCacheLines);
    }

    // With the text beside it, a bad cache is read past and made again.
    Bytes cut = goodCache;
    // Half of 260 is 130, which ends inside the second frame: the first frame reads well, but
    // nothing of it may be kept.
    cut.resize(cut.size() / 2);
    Write("tri.bin", cut);
    Write("tri.ase", TriangleAse({1, 1}));
    AseMesh again;
    ASSERT_TRUE(again.Load(Path("tri.ase")));
    ExpectSameMesh(good, again);
    // Made from the same text, the new cache matches the old one byte for byte.
    EXPECT_EQ(Read("tri.bin"), goodCache);
}

// The game's meshes share one account: a mesh past it, from its text or
// from its cache, is left out with a line, makes no vertex buffer and draws
// nothing, as a missing file does; with room it loads as ever.
TEST_F(AseMeshTest, AMeshBeyondTheGamesMeshMemoryIsLeftOutWithALine)
{
    Write("tri.ase", TriangleAse({1, 1}));
    {
        // The inner block destroys this mesh before the account is reset, so its share isn't given
        // back to an account that no longer counts it.
        AseMesh made;  // writes the cache
        ASSERT_TRUE(made.Load(Path("tri.ase")));
    }
    const Bytes cache = Read("tri.bin");
    MemoryAccount& account = resourceBudget.meshes;
    account.Reset();
    account.SetLimit(256);  // two frames of a triangle and its render vertices take more
    struct Case {
        const char* what;
        bool text, cache;
    } cases[] = {{"text", true, false}, {"cache", false, true}};
    // Exactly one of the two files exists in each round, which shows where the refused mesh came
    // from.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        account.SetLimit(256);  // each case gets its own line
        std::filesystem::remove(Path("tri.ase"));
        std::filesystem::remove(Path("tri.bin"));
        if (c.text)
            Write("tri.ase", TriangleAse({1, 1}));
        if (c.cache)
            Write("tri.bin", cache);
        rec->ClearLog();
        AseMesh mesh;
        EXPECT_FALSE(mesh.Load(Path("tri.ase")));
        EXPECT_TRUE(mesh.frames.empty());
        EXPECT_TRUE(rec->CallsStartingWith("CreateVertexBuffer").empty());
        EXPECT_TRUE(DrawAt(mesh, 0.5f).empty());
        // The log keeps the line of the first round, so the second, the cache case, finds two.
        EXPECT_EQ(Count(LogText(), "Модель " + Path("tri.ase") +
                                       " не загружена: на все модели игры отведено 0.0 МБ, занято 0.0 МБ, ей нужно"),
                  c.cache ? 2u : 1u);
        // Whatever was taken from the account before the refusal has been given back.
        EXPECT_EQ(account.Used(), 0u);
    }

    account.SetLimit(ResourceBudget::kMeshBytes);
    {
        AseMesh mesh;
        // The last round left tri.bin and no text, so this load comes from the cache, which the
        // refusal must not have deleted.
        ASSERT_TRUE(mesh.Load(Path("tri.ase")));
        EXPECT_GT(account.Used(), 0u);
    }
    EXPECT_EQ(account.Used(), 0u);  // given back with the mesh
    // The account is shared by the whole process, so it is put back for the tests that follow.
    account.Reset();
}

}  // namespace
