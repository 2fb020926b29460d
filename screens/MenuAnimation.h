#pragma once
// The pictures of the main menu's scene that sway in named winds, read from
// "MenuAnimation.xml": each picture is a strip of quads whose vertices the
// wind pushes by their weight (and, for a bent picture, ripples as well).
//
//     <Animation>
//       <Winds><Wind name="Breeze"><Force x="0" y="0"/><Force x="3"/>...</Wind></Winds>
//       <Pictures>
//         <Picture x="10" y="300" wind="Breeze" texture="#curtain" windscale="0.5" bend="1">
//           <Vertex x="0" y="0" w="0"/><Vertex y="200"/>...
//         </Picture>
//       </Pictures>
//     </Animation>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/SplinePath.h"
#include "foundation/Texture.h"
#include "platform/graphics/RenderVertex.h"

class TiXmlElement;

// A closed loop of force values, one curve per axis.
struct MenuWind {
    SplinePath<float> forceX;
    SplinePath<float> forceY;
};

struct MenuVertex {
    float x = 0, y = 0;  // pixels from the picture's origin
    float u = 0, v = 0;  // x and y over the padded size of the texture
    float w = 0;         // how strongly the wind moves it
};

struct MenuPicture {
    int x = 0, y = 0;
    const MenuWind* wind = nullptr;  // none: the picture stands still
    float windScale = 1.0f;
    bool bend = false;
    Texture* texture = nullptr;  // the resource manager's
    float windPhase = 0;         // kept in 0..1
    std::vector<MenuVertex> vertices;

    // The quads (vertices 0-3, 2-5, 4-7, ...) as two triangles each, placed
    // by the wind at the current phase, relative to the picture's origin.
    void PlaceVertices(std::vector<RenderVertex>& out) const;
    // Under the current world transform; nothing without a texture.
    // `scratch` holds the placed vertices.
    void Draw(std::vector<RenderVertex>& scratch) const;
};

class MenuAnimation {
public:
    // Far above the menu's own file (6 pictures of at most 12 vertices, 3
    // winds of at most 7 forces, numbers within a few hundred): a damaged
    // file is read up to these and the rest left out with a log line.
    static constexpr int kMaxWinds = 100;
    static constexpr int kMaxForces = 100;
    static constexpr int kMaxPictures = 100;
    static constexpr int kMaxVertices = 1000;
    // Numbers within a few hundred: one beyond this is taken as it stands,
    // with a log line (one that is not finite is not taken).
    static constexpr int kUsualNumber = 100000;
    // The file itself (its own is under 3 KB): a larger one is refused
    // before it is parsed, whose tree would take far more than the file.
    static constexpr uint64_t kMaxFileBytes = uint64_t(1) << 20;

    // Reads the file through the XML loader, which reports a missing or
    // malformed one; the animation is then empty.
    bool Load(const std::string& fileName);
    // Reads a parsed document's root element (winds first, then pictures).
    void Read(const TiXmlElement* root);
    void Update(float dt);
    // Every picture in file order.
    void Draw();

    // Of several winds of one name only the first counts.
    std::map<std::string, MenuWind> winds;
    std::vector<MenuPicture> pictures;

private:
    void ReadWinds(const TiXmlElement* first);
    void ReadPictures(const TiXmlElement* first);
    // Pictures named by a file path rather than a resource id are the
    // animation's own.
    std::vector<std::unique_ptr<Texture>> ownedTextures_;
    // Scratch for the placed vertices, kept between frames.
    std::vector<RenderVertex> placed_;
};
