/*
 * Loads an animated mesh as a list of frames and draws a blend of two neighbouring ones. Load
 * prefers the binary cache beside the text file; failing that, it parses the text, lights the
 * corners and writes a new cache. Either way Consistent must pass before the frames are kept,
 * because Draw uses their indices unchecked. The memory taken is charged to a shared budget and
 * given back by Reset or the destructor.
 */
#include "foundation/AseMesh.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "foundation/BinaryFields.h"
#include "foundation/Log.h"
#include "foundation/RenderDevice.h"
#include "foundation/ResourceBudget.h"
#include "foundation/Values.h"
#include "platform/Files.h"
#include "platform/Paths.h"

namespace {

// Kinds of the blocks met while parsing.
enum BlockKind {
    // ParseText keeps a stack of these kinds, and the innermost one decides which keywords count.
    // This one is not pushed; it stands for the empty stack.
    kTopLevel = 0,
    kGeometryObject = 1,
    kTransformAnimation = 2,
    kRotationTrack = 3,
    kMeshAnimation = 4,
    kMeshBlock = 5,
    kVertexList = 6,
    kFaceList = 7,
    kTextureVertexList = 8,
    kTextureFaceList = 9,
    kNormals = 10,
    // No keyword matches inside such a block, so known names nested in it are passed over too.
    kUnknownBlock = 11,
};

// Bytes of one face in the cache: six indices and three colour words.
constexpr size_t kCacheFaceBytes = 6 * 4 + 3 * 4;
// Three 4-byte floats: a position or a texture vertex.
constexpr size_t kCacheTripleBytes = 12;
// The flag word, three axis floats and the angle.
constexpr size_t kCacheSampleBytes = 5 * 4;

// Corner colours run from this grey, for a corner turned away from the light, up to kLitCorner.
const Color kUnlitCorner(120, 120, 120, 255);
const Color kLitCorner(255, 255, 255, 255);

Color FromWord(uint32_t word)
{
    // The word has alpha in its top byte, then red, green and blue: 0xFF787878 gives the 120, 120,
    // 120, 255 of kUnlitCorner.
    return Color(uint8_t(word >> 16), uint8_t(word >> 8), uint8_t(word), uint8_t(word >> 24));
}

// The rest of the line after `keyword`, or null when the line does not start with it.
const char* After(const char* line, const char* keyword)
{
    // Only the start of the line is compared, so "*MESH" also matches "*MESH_FACE_LIST". The kind
    // of the open block keeps such keywords apart.
    const size_t length = std::strlen(keyword);
    return std::strncmp(line, keyword, length) == 0 ? line + length : nullptr;
}

bool Finite(std::initializer_list<float> values)
{
    // sscanf reads "nan" and "inf" as valid floats, so a successful read alone does not prove a
    // usable number.
    for (float v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

bool IndexValue(long long value, uint32_t& out)
{
    // The check comes before the cast, which would turn -1 into 4294967295.
    if (value < 0 || value > (long long)std::numeric_limits<uint32_t>::max())
        return false;
    out = uint32_t(value);
    return true;
}

// Right-handed rotation of v about the unit axis k by angle (Rodrigues).
void Rotate(float v[3], const float k[3], float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // dot and cross are taken before the loop, which overwrites v. Turning (1, 0, 0) by 90 degrees
    // about (0, 0, 1) gives dot 0 and cross (0, 1, 0), so v becomes (0, 1, 0).
    const float dot = k[0] * v[0] + k[1] * v[1] + k[2] * v[2];
    const float cross[3] = {k[1] * v[2] - k[2] * v[1], k[2] * v[0] - k[0] * v[2],
                            k[0] * v[1] - k[1] * v[0]};
    for (int i = 0; i < 3; ++i)
        v[i] = v[i] * c + cross[i] * s + k[i] * dot * (1.0f - c);
}

}  // namespace

std::string AseMesh::CachePath(const std::string& path)
{
    // The last three characters are replaced whatever they are: "fish.ase" becomes "fish.bin". A
    // path shorter than three characters becomes just "bin".
    const size_t keep = path.size() < 3 ? 0 : path.size() - 3;
    return path.substr(0, keep) + "bin";
}

namespace {

// What a cache's frames and render vertices take once read, from its counts
// alone; false when the counts do not hold together (ReadCache says why).
bool CacheDecodedBytes(const std::vector<uint8_t>& bytes, uint64_t& total)
{
    // Walks from count to count, skipping the records, so a size is known before any frame is
    // allocated. Rotation samples are left out here; DecodedBytes counts them later.
    BinaryReader in(bytes);
    uint32_t frameCount = 0;
    if (!in.U32(frameCount))
        return false;
    total = 0;
    uint64_t firstFaces = 0;
    const auto list = [&](size_t recordBytes, size_t decodedBytes, uint32_t& count) {
        // Holds is asked first, so the product passed to Skip stays within the data that is really
        // there.
        if (!in.U32(count) || !in.Holds(count, recordBytes) || !in.Skip(size_t(count) * recordBytes))
            return false;
        total += uint64_t(count) * decodedBytes;
        return true;
    };
    for (uint32_t f = 0; f < frameCount; ++f) {
        uint32_t count = 0;
        if (!list(kCacheTripleBytes, sizeof(MeshPosition), count) ||
            !list(kCacheTripleBytes, sizeof(MeshTextureVertex), count) ||
            !list(kCacheFaceBytes, sizeof(AseMeshFace), count))
            return false;
        // count still holds the result of the last list, the faces.
        if (f == 0)
            firstFaces = count;
    }
    // Three corners a face, counted twice as in DecodedBytes: 100 faces in the first frame add 600
    // render vertices.
    total += firstFaces * 3 * sizeof(RenderVertex) * 2;
    return true;
}

}  // namespace

AseMesh::~AseMesh()
{
    // The charge is 0 if nothing was loaded or Reset has already run, so nothing is given back
    // twice.
    resourceBudget.meshes.Give(chargedBytes_);
}

uint64_t AseMesh::DecodedBytes() const
{
    // Counts elements in use, not vector capacity. The formula has to stay in step with
    // CacheDecodedBytes, which predicts the same total without the samples.
    uint64_t total = rotationSamples.size() * sizeof(AseRotationSample);
    for (const AseFrame& frame : frames)
        total += frame.positions.size() * sizeof(MeshPosition) +
                 frame.textureVertices.size() * sizeof(MeshTextureVertex) + frame.faces.size() * sizeof(AseMeshFace);
    // Three render vertices a face, in memory and in the vertex buffer.
    const size_t faces = frames.empty() ? 0 : frames.front().faces.size();
    return total + uint64_t(faces) * 3 * sizeof(RenderVertex) * 2;
}

bool AseMesh::TakeBytes(const std::string& path)
{
    // Expects chargedBytes_ to be 0, as Load leaves it by calling Reset first; an older charge
    // would be overwritten and never given back.
    const uint64_t bytes = DecodedBytes();
    if (!TakeMeshBytes(path, bytes)) {
        Reset();
        return false;
    }
    // Noted only after the budget agreed, so the Reset on refusal does not return bytes that were
    // not taken.
    chargedBytes_ = bytes;
    return true;
}

void AseMesh::Reset()
{
    resourceBudget.meshes.Give(chargedBytes_);
    // Zeroed at once, or the destructor would give the same bytes back again.
    chargedBytes_ = 0;
    frames.clear();
    rotationSamples.clear();
    renderMesh.Clear();
}

bool AseMesh::Load(const std::string& path)
{
    // Drops the old mesh and its charge first, so a failed load leaves an empty mesh, not the
    // previous one.
    Reset();
    const std::string cachePath = CachePath(path);
    std::string error;

    std::vector<uint8_t> bytes;
    // A readable cache wins without a look at the text, so a changed text takes effect only once
    // its cache is gone.
    if (platform::ReadBinaryFile(cachePath, bytes)) {
        // Nothing is made of a cache whose mesh would not fit.
        uint64_t need = 0;
        // A need of 0 is an empty cache, which goes on to the text. A mesh too big for the budget
        // ends the load here, since its text would not be tried with any more room.
        if (CacheDecodedBytes(bytes, need) && need > 0 && !resourceBudget.meshes.Fits(need)) {
            TakeMeshBytes(path, need);
            return false;
        }
        const bool read = ReadCache(bytes, error);
        // An empty cache is no cache: the text, which may have appeared
        // since it was written, is read instead.
        if (read && !frames.empty() && Consistent(error)) {
            if (!TakeBytes(path))
                return false;
            renderMesh.SetVertexCount(int(frames.front().faces.size() * 3));
            return true;
        }
        // An empty cache passes silently; a broken or inconsistent one is logged, and a successful
        // parse then replaces it.
        if (!read || !frames.empty())
            LogError("Неверный кэш модели " + cachePath + ": " + error);
        // Needed before parsing: ParseText appends to frames and rotationSamples, so half-read
        // cache data would stay in front of the new.
        Reset();
        error.clear();
    }

    std::string text;
    if (!platform::ReadTextFile(path, text, kMaxMeshTextBytes)) {
        LogMeshFileNotRead(path);
        return false;
    }
    // Consistent runs only after a full parse, so error holds the first thing that went wrong.
    if (!ParseText(text, error) || !Consistent(error)) {
        LogError("Неверный файл модели " + path + ": " + error);
        Reset();
        return false;
    }
    if (!TakeBytes(path))
        return false;
    // Front and back frame serve equally well, as Consistent demands the same face count in each
    // frame.
    renderMesh.SetVertexCount(int(frames.back().faces.size() * 3));
    // A cache that cannot be written costs only a new parse next time; the mesh stays loaded.
    if (!WriteCache(cachePath))
        LogError("Не удалось записать кэш модели " + cachePath);
    return true;
}

bool AseMesh::ReadCache(const std::vector<uint8_t>& bytes, std::string& error)
{
    // Reads the fields in exactly the order WriteCache puts them out. On failure the frames may be
    // half filled, and Load clears them.
    BinaryReader in(bytes);
    uint32_t frameCount = 0;
    if (!in.U32(frameCount)) {
        error = "файл обрывается";
        return false;
    }
    if (frameCount == 0)
        return true;  // empty: the caller goes to the text
    // Every frame holds at least its three counts.
    if (!in.Holds(frameCount, 12)) {
        error = "кадров больше, чем в файле";
        return false;
    }
    // Resizing waits for the check above, so a damaged count cannot ask for more frames than the
    // data could hold.
    frames.resize(frameCount);
    for (AseFrame& frame : frames) {
        uint32_t count = 0;
        if (!in.U32(count) || !in.Holds(count, kCacheTripleBytes)) {
            error = "вершин больше, чем в файле";
            return false;
        }
        frame.positions.resize(count);
        // The single reads need no check, since Holds has already made sure that the bytes for the
        // whole list are there.
        for (MeshPosition& p : frame.positions) {
            in.F32(p.x);
            in.F32(p.y);
            in.F32(p.z);
        }
        if (!in.U32(count) || !in.Holds(count, kCacheTripleBytes)) {
            error = "текстурных вершин больше, чем в файле";
            return false;
        }
        frame.textureVertices.resize(count);
        for (MeshTextureVertex& t : frame.textureVertices) {
            in.F32(t.u);
            in.F32(t.v);
            in.F32(t.w);
        }
        if (!in.U32(count) || !in.Holds(count, kCacheFaceBytes)) {
            error = "граней больше, чем в файле";
            return false;
        }
        frame.faces.resize(count);
        for (AseMeshFace& f : frame.faces) {
            in.U32(f.a);
            in.U32(f.b);
            in.U32(f.c);
            in.U32(f.ta);
            in.U32(f.tb);
            in.U32(f.tc);
            // Colours come back already lit. LightCorner does not run for a cached mesh, so a new
            // light direction shows only after the text is parsed again.
            for (uint32_t& colour : f.colors)
                in.U32(colour);
        }
    }
    uint32_t sampleCount = 0;
    if (!in.U32(sampleCount) || !in.Holds(sampleCount, kCacheSampleBytes)) {
        error = "поворотов больше, чем в файле";
        return false;
    }
    rotationSamples.resize(sampleCount);
    for (AseRotationSample& s : rotationSamples) {
        in.U32(s.flag);
        in.F32(s.axisX);
        in.F32(s.axisY);
        in.F32(s.axisZ);
        in.F32(s.angle);
    }
    // The light is stored for completeness; the mesh keeps its own.
    float light[3];
    if (!in.F32(light[0]) || !in.F32(light[1]) || !in.F32(light[2])) {
        error = "файл обрывается";
        return false;
    }
    // Leftover bytes mean that the counts and the layout disagree, so the whole cache is refused.
    if (in.Left() != 0) {
        error = "лишние данные в конце файла";
        return false;
    }
    return true;
}

bool AseMesh::ParseText(std::string& text, std::string& error)
{
    // One frame is reused for all mesh blocks: emptied when a block opens and copied into frames
    // when it closes. A block still open at the end of the text adds no frame.
    AseFrame current;
    std::vector<int32_t> blocks;
    size_t faceCounter = 0;
    int cornerCounter = 0;

    // Each line is ended in place: a text of many short lines costs no more
    // than the text itself.
    size_t next = 0;
    for (size_t number = 0; next < text.size(); ++number) {
        // Without a further line break find returns npos, and min turns that into the end of the
        // text, where the string has its own terminator.
        const size_t end = std::min(text.find('\n', next), text.size());
        if (end < text.size())
            text[end] = '\0';
        const char* raw = text.c_str() + next;
        // After the last line this lies past the end of the text, which ends the loop.
        next = end + 1;
        const char* line = raw + std::strspn(raw, " \t");
        const int kind = blocks.empty() ? kTopLevel : blocks.back();
        auto bad = [&](const char* what) {
            error = "строка " + std::to_string(number + 1) + ": " + what;
            return false;
        };

        if (line[0] == '}') {
            // A closing brace too many is ignored.
            if (!blocks.empty()) {
                const int closed = blocks.back();
                blocks.pop_back();
                if (closed == kMeshBlock)
                    frames.push_back(current);
            }
            continue;
        }

        const char* rest = nullptr;
        bool matched = true;
        switch (kind) {
        case kTopLevel:
            if (After(line, "*GEOMOBJECT"))
                blocks.push_back(kGeometryObject);
            else
                matched = false;
            break;
        case kGeometryObject:
            if (After(line, "*MESH_ANIMATION"))
                blocks.push_back(kMeshAnimation);
            else if (After(line, "*TM_ANIMATION"))
                blocks.push_back(kTransformAnimation);
            else
                matched = false;
            break;
        case kTransformAnimation:
            if (After(line, "*CONTROL_ROT_TRACK"))
                blocks.push_back(kRotationTrack);
            else
                matched = false;
            break;
        case kRotationTrack:
            // The tick is read but dropped: samples are used by their order, one for each frame.
            if ((rest = After(line, "*CONTROL_ROT_SAMPLE"))) {
                long long tick = 0;
                AseRotationSample s;
                if (std::sscanf(rest, "%lli\t%f\t%f\t%f\t%f", &tick, &s.axisX, &s.axisY, &s.axisZ,
                                &s.angle) != 5 ||
                    !Finite({s.axisX, s.axisY, s.axisZ, s.angle}))
                    return bad("не читается поворот");
                // LightCorner applies only samples with flag 1.
                s.flag = 1;
                rotationSamples.push_back(s);
            } else {
                matched = false;
            }
            break;
        case kMeshAnimation:
            if (After(line, "*MESH")) {
                blocks.push_back(kMeshBlock);
                current.positions.clear();
                current.textureVertices.clear();
                current.faces.clear();
            } else {
                matched = false;
            }
            break;
        case kMeshBlock:
            if (After(line, "*MESH_VERTEX_LIST")) {
                blocks.push_back(kVertexList);
            } else if (After(line, "*MESH_FACE_LIST")) {
                blocks.push_back(kFaceList);
            } else if (After(line, "*MESH_TVERTLIST")) {
                blocks.push_back(kTextureVertexList);
            } else if (After(line, "*MESH_TFACELIST")) {
                blocks.push_back(kTextureFaceList);
            } else if (After(line, "*MESH_NORMALS")) {
                blocks.push_back(kNormals);
                // Normals carry no usable face number here, so they are matched to faces by
                // counting from the start of the block.
                faceCounter = 0;
                cornerCounter = 0;
            } else {
                matched = false;
            }
            break;
        case kVertexList:
            if ((rest = After(line, "*MESH_VERTEX"))) {
                long long index = 0;
                MeshPosition p;
                if (std::sscanf(rest, "%lli%f%f%f", &index, &p.x, &p.y, &p.z) != 4 ||
                    !Finite({p.x, p.y, p.z}))
                    return bad("не читается вершина");
                // The written index is dropped and the place in the list counts instead, so the
                // vertices must be listed in order from 0.
                current.positions.push_back(p);
            } else {
                matched = false;
            }
            break;
        case kFaceList:
            if ((rest = After(line, "*MESH_FACE"))) {
                long long own = 0, a = 0, b = 0, c = 0;
                AseMeshFace face;
                if (std::sscanf(rest, "%lli: A: %lli B: %lli C: %lli", &own, &a, &b, &c) != 4 ||
                    !IndexValue(a, face.a) || !IndexValue(b, face.b) || !IndexValue(c, face.c))
                    return bad("не читается грань");
                // Faces too are numbered by their order; the texture indices and colours are
                // filled in by later blocks of the same mesh.
                current.faces.push_back(face);
            } else {
                matched = false;
            }
            break;
        case kTextureVertexList:
            if ((rest = After(line, "*MESH_TVERT"))) {
                long long index = 0;
                MeshTextureVertex t;
                if (std::sscanf(rest, "%lli%f%f%f", &index, &t.u, &t.v, &t.w) != 4 ||
                    !Finite({t.u, t.v, t.w}))
                    return bad("не читается текстурная вершина");
                current.textureVertices.push_back(t);
            } else {
                matched = false;
            }
            break;
        case kTextureFaceList:
            if ((rest = After(line, "*MESH_TFACE"))) {
                long long n = 0, ta = 0, tb = 0, tc = 0;
                // n picks a face already read, so the face list must come before the texture
                // faces.
                if (std::sscanf(rest, "%lli%lli%lli%lli", &n, &ta, &tb, &tc) != 4 || n < 0 ||
                    n >= (long long)current.faces.size())
                    return bad("не читается текстурная грань");
                AseMeshFace& face = current.faces[size_t(n)];
                if (!IndexValue(ta, face.ta) || !IndexValue(tb, face.tb) || !IndexValue(tc, face.tc))
                    return bad("не читается текстурная грань");
            } else {
                matched = false;
            }
            break;
        case kNormals:
            if ((rest = After(line, "*MESH_VERTEXNORMAL"))) {
                long long index = 0;
                float n[3];
                if (std::sscanf(rest, "%lli %f %f %f", &index, &n[0], &n[1], &n[2]) != 4 ||
                    !Finite({n[0], n[1], n[2]}))
                    return bad("не читается нормаль");
                // Normals need the face list before them as well; a normal beyond three for each
                // face is an error.
                if (faceCounter >= current.faces.size())
                    return bad("нормаль без грани");
                // Must happen while the frame is still unfinished: LightCorner takes frames.size()
                // as the number of the frame being read.
                current.faces[faceCounter].colors[cornerCounter] = LightCorner(n[0], n[1], n[2]);
                // Three normals fill one face: the fourth goes to corner 0 of the next face.
                if (++cornerCounter == 3) {
                    cornerCounter = 0;
                    ++faceCounter;
                }
            } else {
                matched = false;
            }
            break;
        default:
            matched = false;
            break;
        }
        // An unknown block is skipped whole, so its closing brace finds it.
        if (!matched && line[0] != '\0' && line[std::strlen(line) - 1] == '{')
            blocks.push_back(kUnknownBlock);
    }
    return true;
}

// Grey to white by how straight the corner faces the light, the normal first
// turned by the rotation samples up to the frame being read.
uint32_t AseMesh::LightCorner(float nx, float ny, float nz) const
{
    float normal[3] = {nx, ny, nz};
    // The finished frames give the index of the current one. While the third frame is read this is
    // 2, so samples 0, 1 and 2 turn the normal one after another.
    const size_t last = frames.size();
    for (size_t i = 0; i <= last && i < rotationSamples.size(); ++i) {
        const AseRotationSample& s = rotationSamples[i];
        if (s.flag != 1)
            continue;
        const float length = std::sqrt(s.axisX * s.axisX + s.axisY * s.axisY + s.axisZ * s.axisZ);
        // An axis of length 0 has no direction, and dividing by it would spoil the normal; the
        // sample is skipped.
        if (!(length > 0.0f))
            continue;
        const float axis[3] = {s.axisX / length, s.axisY / length, s.axisZ / length};
        // The axis must have length 1 for Rotate, hence the division above. The angle is negated,
        // so the normal turns the opposite way to the sample.
        Rotate(normal, axis, -s.angle);
    }
    float d = normal[0] * lightDirection[0] + normal[1] * lightDirection[1] +
              normal[2] * lightDirection[2];
    // Written as a negation so that NaN also becomes 0. A corner facing away gets the plain grey;
    // d = 0.5 lies halfway, near 188.
    if (!(d >= 0.0f))
        d = 0.0f;
    return ColorLerp(kUnlitCorner, kLitCorner, d).ToARGB();
}

bool AseMesh::Consistent(std::string& error) const
{
    if (frames.empty()) {
        error = "нет кадров анимации";
        return false;
    }
    const size_t faceTotal = frames.front().faces.size();
    // Three corners a face must fit the int given to SetVertexCount, so the limit is 2147483647 /
    // 3 = 715827882 faces.
    if (faceTotal > size_t(std::numeric_limits<int32_t>::max() / 3)) {
        error = "слишком много граней";
        return false;
    }
    for (size_t k = 0; k < frames.size(); ++k) {
        const AseFrame& frame = frames[k];
        const std::string where = "кадр " + std::to_string(k) + ": ";
        // Draw pairs face i of one frame with face i of the next, so the totals must agree. The
        // numbers of positions may differ, as each frame's indices are checked against its own
        // lists.
        if (frame.faces.size() != faceTotal) {
            error = where + "число граней не как в первом кадре";
            return false;
        }
        const size_t positions = frame.positions.size();
        const size_t uvs = frame.textureVertices.size();
        for (const AseMeshFace& f : frame.faces) {
            if (f.a >= positions || f.b >= positions || f.c >= positions) {
                error = where + "грань ссылается на несуществующую вершину";
                return false;
            }
            // A frame without texture vertices is drawn at u, v = 0.
            if (uvs > 0 && (f.ta >= uvs || f.tb >= uvs || f.tc >= uvs)) {
                error = where + "грань ссылается на несуществующую текстурную вершину";
                return false;
            }
        }
    }
    return true;
}

bool AseMesh::WriteCache(const std::string& cachePath) const
{
    BinaryWriter out;
    // The cache starts straight with the frame count and has no version mark. A change of layout
    // here must be made in ReadCache, CacheDecodedBytes and the record sizes as well.
    out.U32(uint32_t(frames.size()));
    for (const AseFrame& frame : frames) {
        out.U32(uint32_t(frame.positions.size()));
        for (const MeshPosition& p : frame.positions) {
            out.F32(p.x);
            out.F32(p.y);
            out.F32(p.z);
        }
        out.U32(uint32_t(frame.textureVertices.size()));
        for (const MeshTextureVertex& t : frame.textureVertices) {
            out.F32(t.u);
            out.F32(t.v);
            out.F32(t.w);
        }
        out.U32(uint32_t(frame.faces.size()));
        for (const AseMeshFace& f : frame.faces) {
            out.U32(f.a);
            out.U32(f.b);
            out.U32(f.c);
            out.U32(f.ta);
            out.U32(f.tb);
            out.U32(f.tc);
            for (uint32_t colour : f.colors)
                out.U32(colour);
        }
    }
    out.U32(uint32_t(rotationSamples.size()));
    for (const AseRotationSample& s : rotationSamples) {
        out.U32(s.flag);
        out.F32(s.axisX);
        out.F32(s.axisY);
        out.F32(s.axisZ);
        out.F32(s.angle);
    }
    // ReadCache insists on these three floats even though it does not use their values.
    for (float l : lightDirection)
        out.F32(l);
    const std::vector<uint8_t>& bytes = out.Bytes();
    return platform::WriteFileAtomic(platform::NativePath(cachePath), bytes.data(), bytes.size());
}

void AseMesh::Draw(float t)
{
    const size_t n = frames.size();
    // The mesh's own vertices are overwritten on each call, so nothing in them lasts from one t to
    // the next.
    std::vector<RenderVertex>& vertices = renderMesh.renderVertices;
    if (n == 0 || vertices.empty())
        return;
    // The negated test also sends NaN to the first frame.
    if (!(t >= 0.0f))
        t = 0.0f;
    if (t > 1.0f)
        t = 1.0f;
    // Spreads t over the n - 1 gaps between frames: with 5 frames, t = 0.6 gives b = 2.4, so frame
    // 2 is blended with frame 3 at f = 0.4.
    const float b = float(n - 1) * t;
    size_t c = size_t(b);
    if (c >= n)
        c = n - 1;
    const float f = b - float(c);
    const AseFrame& A = frames[c];
    // At t = 1 the next index wraps to frame 0, which keeps the access in range; f is 0 then, so
    // that frame has no weight.
    const AseFrame& B = frames[(c + 1) % n];

    const size_t faceTotal = A.faces.size();
    // The second condition stops at the last full triple of render vertices, whose number was set
    // by Load.
    for (size_t i = 0; i < faceTotal && i * 3 + 2 < vertices.size(); ++i) {
        const AseMeshFace& fa = A.faces[i];
        const AseMeshFace& fb = B.faces[i];
        const uint32_t positionsA[3] = {fa.a, fa.b, fa.c};
        const uint32_t positionsB[3] = {fb.a, fb.b, fb.c};
        const uint32_t uvsA[3] = {fa.ta, fa.tb, fa.tc};
        const uint32_t uvsB[3] = {fb.ta, fb.tb, fb.tc};
        for (int k = 0; k < 3; ++k) {
            RenderVertex& v = vertices[i * 3 + size_t(k)];
            // Both frames use their own indices, so a face may name different vertices in each.
            // Consistent has made sure that they exist.
            const MeshPosition& pa = A.positions[positionsA[k]];
            const MeshPosition& pb = B.positions[positionsB[k]];
            v.x = Lerp(pa.x, pb.x, f);
            v.y = Lerp(pa.y, pb.y, f);
            v.z = Lerp(pa.z, pb.z, f);
            const MeshTextureVertex ta =
                A.textureVertices.empty() ? MeshTextureVertex() : A.textureVertices[uvsA[k]];
            const MeshTextureVertex tb =
                B.textureVertices.empty() ? MeshTextureVertex() : B.textureVertices[uvsB[k]];
            v.u = Lerp(ta.u, tb.u, f);
            v.v = Lerp(ta.v, tb.v, f);
            // The words are unpacked before blending; a blend of the packed numbers would carry
            // from one channel into the next.
            v.color = ColorLerp(FromWord(fa.colors[k]), FromWord(fb.colors[k]), f).ToARGB();
        }
    }
    // The new vertices have to be uploaded before DrawMesh, or the vertex buffer would still hold
    // the previous pose.
    renderMesh.UploadVertices();
    renderDevice.DrawMesh(renderMesh);
}
