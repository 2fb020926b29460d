// The 3D book's meshes in the binary mesh format (the back cover with the
// spine, the page block, the front cover and the paper inside it), and the
// page that curls up over its frames as an ASE text with its binary cache
// beside it, so that the game never has to write the cache itself.
//
// The book's frame: the right page lies at z = 0 over x 0..347, y -236..235,
// the spine at x = 0; +z faces the camera. The screen culls the faces that
// wind clockwise on the screen, so every face winds counter-clockwise as
// seen from outside.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/bookmaker/BookMaker.h"

namespace bookmaker {
namespace {

struct V3 {
    float x, y, z;
};
struct UV {
    float u, v;
};

class Bytes {
public:
    void U32(uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            data.push_back(uint8_t(value >> (8 * i)));
    }
    void F32(float value)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, 4);
        U32(bits);
    }
    bool Write(const std::string& path) const
    {
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f)
            return false;
        const bool written = std::fwrite(data.data(), 1, data.size(), f) == data.size();
        return std::fclose(f) == 0 && written;
    }
    std::vector<uint8_t> data;
};

// A textured triangle mesh with its own corners per face.
struct Model {
    std::vector<V3> positions;
    std::vector<UV> uvs;
    std::vector<uint32_t> faces;  // three indices each, into both lists

    // A quad whose corners go counter-clockwise seen from outside.
    void Quad(V3 a, V3 b, V3 c, V3 d, UV ta, UV tb, UV tc, UV td)
    {
        const uint32_t first = uint32_t(positions.size());
        positions.insert(positions.end(), {a, b, c, d});
        uvs.insert(uvs.end(), {ta, tb, tc, td});
        faces.insert(faces.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    }

    // A box; its +z and -z faces take the whole texture, the sides a strip of it.
    void Box(float x0, float x1, float y0, float y1, float z0, float z1)
    {
        const UV a{0, 0}, b{1, 0}, c{1, 1}, d{0, 1};
        const UV sa{0, 0}, sb{0.08f, 0}, sc{0.08f, 1}, sd{0, 1};
        Quad({x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}, a, b, c, d);
        Quad({x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}, b, c, d, a);
        Quad({x1, y0, z1}, {x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, sa, sb, sc, sd);
        Quad({x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}, sa, sb, sc, sd);
        Quad({x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}, {x0, y1, z0}, sa, sb, sc, sd);
        Quad({x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}, sa, sb, sc, sd);
    }

    // The binary mesh file: a header of 28 bytes nobody reads, the counts,
    // the positions, the faces, the texture vertices with their faces; no normals.
    bool Write(const std::string& path) const
    {
        Bytes out;
        for (int i = 0; i < 7; ++i)
            out.U32(0);
        out.U32(uint32_t(positions.size()));
        out.U32(uint32_t(faces.size() / 3));
        out.U32(uint32_t(uvs.size()));
        out.U32(0);
        out.U32(0);
        for (const V3& p : positions) {
            out.F32(p.x);
            out.F32(p.y);
            out.F32(p.z);
        }
        for (uint32_t i : faces)
            out.U32(i);
        out.U32(uint32_t(uvs.size()));
        for (const UV& t : uvs) {
            out.F32(t.u);
            out.F32(t.v);
        }
        for (uint32_t i : faces)
            out.U32(i);
        return out.Write(path);
    }
};

// The curling page: a grid over the right page, each frame bent a little
// further about the spine until it stands upright (turned -90 degrees
// about y), its outer part leading.
constexpr int kColumns = 12, kRows = 4, kFrames = 9;
constexpr float kPageWidth = 347, kPageBottom = -236, kPageHeight = 471;
constexpr float kPi = 3.14159265f;

// The page's direction angle (radians, about y) at distance s from the spine.
float Bend(float s, float t)
{
    const float k = t * (1 + 1.5f * (1 - t) * s / kPageWidth);
    return -kPi / 2 * (k > 1 ? 1 : k);
}

// Every number written to the text goes through this, so that the cache
// holds exactly what a reader of the text gets.
std::string Fmt(float v, char* buffer)
{
    std::snprintf(buffer, 32, "%.4f", double(v));
    return buffer;
}

float Read(const std::string& text) { return std::strtof(text.c_str(), nullptr); }

// Grey to white by how straight the corner faces the light along +z, as
// the game lights a mesh it reads from text.
uint32_t LightCorner(float nz)
{
    const float d = nz >= 0 ? nz : 0;
    auto channel = [&](int a, int b) {
        if (d <= 0)
            return a;
        if (d >= 1)
            return b;
        return a + int(d * float(b - a));
    };
    const uint32_t c = uint32_t(channel(120, 255));
    return 0xFF000000u | (c << 16) | (c << 8) | c;
}

bool MakePage(const std::string& data)
{
    const int across = kColumns + 1, up = kRows + 1;
    std::string text = "*COMMENT \"The page of the open book, curling up over its frames\"\n*GEOMOBJECT {\n"
                       "\t*NODE_NAME \"Page\"\n\t*MESH_ANIMATION {\n";
    Bytes cache;
    cache.U32(kFrames);
    char buffer[32];
    for (int frame = 0; frame < kFrames; ++frame) {
        const float t = float(frame) / float(kFrames - 1);
        // Positions along the bent strip, integrated in small steps.
        std::vector<float> px(across), pz(across), nx(across), nz(across);
        float x = 0, z = 0, s = 0;
        const int steps = 40;
        for (int i = 0; i < across; ++i) {
            const float target = kPageWidth * float(i) / kColumns;
            while (s < target - 1e-4f) {
                const float ds = std::fmin(kPageWidth / kColumns / steps, target - s);
                const float phi = Bend(s + ds / 2, t);
                x += ds * std::cos(phi);
                z -= ds * std::sin(phi);
                s += ds;
            }
            const float phi = Bend(s, t);
            px[i] = x;
            pz[i] = z;
            nx[i] = std::sin(phi);
            nz[i] = std::cos(phi);
        }
        text += "\t\t*MESH {\n\t\t\t*TIMEVALUE " + std::to_string(frame * 160) + "\n";
        text += "\t\t\t*MESH_NUMVERTEX " + std::to_string(across * up) + "\n";
        text += "\t\t\t*MESH_NUMFACES " + std::to_string(kColumns * kRows * 2) + "\n";
        text += "\t\t\t*MESH_VERTEX_LIST {\n";
        cache.U32(uint32_t(across * up));
        for (int j = 0; j < up; ++j)
            for (int i = 0; i < across; ++i) {
                const float y = kPageBottom + kPageHeight * float(j) / kRows;
                const std::string sx = Fmt(px[i], buffer), sy = Fmt(y, buffer), sz = Fmt(pz[i], buffer);
                text += "\t\t\t\t*MESH_VERTEX " + std::to_string(j * across + i) + "\t" + sx + "\t" + sy + "\t" + sz + "\n";
                cache.F32(Read(sx));
                cache.F32(Read(sy));
                cache.F32(Read(sz));
            }
        text += "\t\t\t}\n\t\t\t*MESH_FACE_LIST {\n";
        // Corners of each cell's two triangles, counter-clockwise seen from +z.
        std::vector<uint32_t> corners;
        for (int j = 0; j < kRows; ++j)
            for (int i = 0; i < kColumns; ++i) {
                const uint32_t a = uint32_t(j * across + i), b = a + 1, c = a + uint32_t(across), d = c + 1;
                corners.insert(corners.end(), {a, b, c, b, d, c});
            }
        for (size_t f = 0; f < corners.size() / 3; ++f)
            text += "\t\t\t\t*MESH_FACE " + std::to_string(f) + ":\tA:\t" + std::to_string(corners[3 * f]) +
                    " B:\t" + std::to_string(corners[3 * f + 1]) + " C:\t" + std::to_string(corners[3 * f + 2]) + "\n";
        text += "\t\t\t}\n\t\t\t*MESH_NUMTVERTEX " + std::to_string(across * up) + "\n\t\t\t*MESH_TVERTLIST {\n";
        cache.U32(uint32_t(across * up));
        for (int j = 0; j < up; ++j)
            for (int i = 0; i < across; ++i) {
                // The right page's picture: u 0..347/512, v 41/512..1.
                const std::string su = Fmt(0.677734375f * float(i) / kColumns, buffer);
                const std::string sv = Fmt(0.080078125f + 0.919921875f * float(j) / kRows, buffer);
                text += "\t\t\t\t*MESH_TVERT " + std::to_string(j * across + i) + "\t" + su + "\t" + sv + "\t0.0000\n";
                cache.F32(Read(su));
                cache.F32(Read(sv));
                cache.F32(0);
            }
        text += "\t\t\t}\n\t\t\t*MESH_TFACELIST {\n";
        for (size_t f = 0; f < corners.size() / 3; ++f)
            text += "\t\t\t\t*MESH_TFACE " + std::to_string(f) + "\t" + std::to_string(corners[3 * f]) + "\t" +
                    std::to_string(corners[3 * f + 1]) + "\t" + std::to_string(corners[3 * f + 2]) + "\n";
        text += "\t\t\t}\n\t\t\t*MESH_NORMALS {\n";
        cache.U32(uint32_t(corners.size() / 3));
        for (size_t f = 0; f < corners.size() / 3; ++f) {
            text += "\t\t\t\t*MESH_FACENORMAL " + std::to_string(f) + "\t0.0000\t0.0000\t1.0000\n";
            uint32_t colours[3];
            for (int k = 0; k < 3; ++k) {
                const uint32_t v = corners[3 * f + size_t(k)];
                const int column = int(v) % across;
                const std::string sx = Fmt(nx[column], buffer), sz = Fmt(nz[column], buffer);
                text += "\t\t\t\t\t*MESH_VERTEXNORMAL " + std::to_string(v) + "\t" + sx + "\t0.0000\t" + sz + "\n";
                colours[k] = LightCorner(Read(sz));
            }
            for (int k = 0; k < 3; ++k)
                cache.U32(corners[3 * f + size_t(k)]);
            for (int k = 0; k < 3; ++k)
                cache.U32(corners[3 * f + size_t(k)]);
            for (uint32_t colour : colours)
                cache.U32(colour);
        }
        text += "\t\t\t}\n\t\t}\n";
    }
    text += "\t}\n}\n";
    // No rotation samples; the light along +z.
    cache.U32(0);
    cache.F32(0);
    cache.F32(0);
    cache.F32(1);

    FILE* f = std::fopen((data + "meshes/page.ase").c_str(), "wb");
    if (!f)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && written && cache.Write(data + "meshes/page.bin");
}

}  // namespace

bool MakeMeshes(const std::string& data)
{
    bool ok = true;
    Model back;
    back.Box(-4, 355, -245, 245, -24, -18);
    back.Box(-10, -4, -245, 245, -24, 6);
    ok = back.Write(data + "meshes/BookBack.bin") && ok;

    Model pages;
    pages.Box(0, 349, -238, 237, -18, -0.5f);
    ok = pages.Write(data + "meshes/BookPages.bin") && ok;

    // The front cover lies on the pages while shut and turns about the spine.
    for (int book = 0; book < kBooks; ++book) {
        Model front;
        front.Box(-4, 355, -245, 245, 0, 6);
        ok = front.Write(data + "meshes/BookFront" + kElements[book].name + ".bin") && ok;
    }

    // The paper inside the front cover: faces down while the book is shut.
    Model paper;
    paper.Quad({2, -238, -0.3f}, {2, 237, -0.3f}, {349, 237, -0.3f}, {349, -238, -0.3f}, {0, 0}, {0, 1}, {1, 1},
               {1, 0});
    ok = paper.Write(data + "meshes/BookPaper.bin") && ok;

    return MakePage(data) && ok;
}

}  // namespace bookmaker
