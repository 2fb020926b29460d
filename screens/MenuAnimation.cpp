/*
 * Sways the menu's pictures in the wind: it reads winds and pictures from XML, advances each
 * picture's phase along its wind's loop, and draws strips of quads displaced by the force at that
 * phase. Load hands the parsed root to Read, which fills the winds before the pictures because
 * each picture keeps a plain pointer into the winds map. Update only moves the phases. Draw works
 * the positions out afresh in one buffer that the pictures share, so no placed vertex is carried
 * from one frame to the next.
 */
#include "screens/MenuAnimation.h"

#include <cmath>

#include <tinyxml.h>

#include "foundation/XmlFile.h"
#include "foundation/Log.h"
#include "foundation/RenderDevice.h"
#include "foundation/ResourceManager.h"
#include "foundation/Texture.h"
#include "foundation/Values.h"

namespace {

const std::string kLabel = "MenuAnimation.xml: ";
// Where a number's line says it is.
const std::string kNumberLabel = "MenuAnimation.xml, ";

// The element and every following sibling, whatever its name, up to
// `limit` of them; the rest are logged as left out under `what` ("картинок").
template <typename Visit>
void ForEachFrom(const TiXmlElement* first, int limit, const std::string& what, Visit visit)
{
    int count = 0;
    for (const TiXmlElement* e = first; e; e = e->NextSiblingElement()) {
        // The check comes before the visit, so a list of exactly `limit` elements passes without a
        // log line; with a limit of 100 it is the 101st that logs and ends the walk.
        if (count == limit) {
            LogError(kLabel + what + " больше " + std::to_string(limit) + ", лишние не читаются");
            return;
        }
        ++count;
        visit(*e);
    }
}

// Any finite float is taken (the wind and the vertices only scale and sum
// it); one that is not finite, or past the float range, is not, with a
// line; past ±MenuAnimation::kUsualNumber it is taken with a line. `whose`
// names the wind or picture in that line.
bool ReadNumber(const TiXmlElement& element, const char* attribute, float& out, const std::string& whose)
{
    return ReadFloatInRange(&element, attribute,
                            AnyFiniteFloat(-MenuAnimation::kUsualNumber, MenuAnimation::kUsualNumber), out,
                            kNumberLabel + whose);
}

// A picture's place: any int (text past the int range at its end).
bool ReadNumber(const TiXmlElement& element, const char* attribute, int& out, const std::string& whose)
{
    return XmlReadIntInRange(&element, attribute, AnyInt(-MenuAnimation::kUsualNumber, MenuAnimation::kUsualNumber),
                             out, kNumberLabel + whose);
}

}  // namespace

void MenuPicture::PlaceVertices(std::vector<RenderVertex>& out) const
{
    out.clear();
    const float fx = wind ? wind->forceX.getGlobalFrame(windPhase) : 0.0f;
    const float fy = wind ? wind->forceY.getGlobalFrame(windPhase) : 0.0f;
    auto place = [&](const MenuVertex& m) {
        RenderVertex v;
        if (bend) {
            // The vertex's own x and y shift the ripple, so neighbouring vertices do not move in
            // step. Over one phase the sine makes about 20 full turns and the cosine about 10, so
            // the ripple nearly meets itself when the phase wraps from 1 to 0. All of it is scaled
            // by the weight: a vertex with w = 0 stays pinned.
            v.x = m.x + m.w * (fx + 0.5f * std::sin(125.6f * windPhase + m.x));
            v.y = m.y + m.w * (fy + 0.5f * std::cos(62.8f * windPhase + m.y));
        } else {
            v.x = m.x + m.w * fx;
            v.y = m.y + m.w * fy;
        }
        v.color = 0xFFFFFFFF;
        v.u = m.u;
        v.v = m.v;
        return v;
    };
    // A strip of pairs: each four consecutive vertices (stepping by two)
    // make one quad, two triangles of the same turn.
    for (size_t i = 0; i + 3 < vertices.size(); i += 2) {
        // Six vertices give i = 0 and 2: two quads, 12 output vertices, four triangles. A fifth
        // vertex without a partner adds no quad, and fewer than four give none. The loop's bound
        // adds to i because subtracting 3 from the unsigned size would wrap round for a short
        // list.
        const RenderVertex a = place(vertices[i]), b = place(vertices[i + 1]);
        const RenderVertex c = place(vertices[i + 2]), d = place(vertices[i + 3]);
        out.insert(out.end(), {a, b, c, c, b, d});
    }
}

void MenuPicture::Draw(std::vector<RenderVertex>& scratch) const
{
    if (!texture)
        return;
    // This clears the buffer first, so the caller can pass the same one for each picture in turn.
    PlaceVertices(scratch);
    renderDevice.SetMatrixMode(RenderDevice::kWorldMatrix);
    renderDevice.PushMatrix();
    renderDevice.Translate(Vec3(float(x), float(y), 0));
    renderDevice.Bind(*texture);
    renderDevice.DrawTriangles(scratch.data(), int(scratch.size() / 3));
    renderDevice.PopMatrix();
}

bool MenuAnimation::Load(const std::string& fileName)
{
    // Empties the animation before the file is tried, so a failed load does not leave the previous
    // scene in place.
    Read(nullptr);
    TiXmlDocument doc;
    if (!LoadXmlFile(doc, fileName, TIXML_DEFAULT_ENCODING, kMaxFileBytes))
        return false;
    Read(doc.RootElement());
    return true;
}

void MenuAnimation::Read(const TiXmlElement* root)
{
    // The three containers are emptied together: pictures hold plain pointers both to the winds
    // and to the owned textures, and must not outlive either.
    winds.clear();
    pictures.clear();
    ownedTextures_.clear();
    if (!root)
        return;
    if (const TiXmlElement* section = root->FirstChildElement("Winds"))
        ReadWinds(section->FirstChildElement("Wind"));
    if (const TiXmlElement* section = root->FirstChildElement("Pictures"))
        ReadPictures(section->FirstChildElement("Picture"));
}

void MenuAnimation::ReadWinds(const TiXmlElement* first)
{
    ForEachFrom(first, kMaxWinds, "ветров", [&](const TiXmlElement& element) {
        std::string name;
        XmlReadString(&element, "name", name);
        MenuWind wind;
        // Declared outside the inner lambda so that a value carries over to a Force that omits it:
        // x="0" y="0" followed by x="3" adds the keys (0, 0) and (3, 0).
        float x = 0, y = 0;
        const std::string whose = "у ветра " + name;
        ForEachFrom(element.FirstChildElement("Force"), kMaxForces, "у ветра " + name + " сил",
                    [&](const TiXmlElement& force) {
                        ReadNumber(force, "x", x, whose);
                        ReadNumber(force, "y", y, whose);
                        wind.forceX.addKey(x);
                        wind.forceY.addKey(y);
                    });
        wind.forceX.CalculateGradient(true);
        wind.forceY.CalculateGradient(true);
        // A second wind of a name already read is left out.
        winds.emplace(name, std::move(wind));
    });
}

void MenuAnimation::ReadPictures(const TiXmlElement* first)
{
    PictureBudget budget("MenuAnimation.xml");
    ForEachFrom(first, kMaxPictures, "картинок", [&](const TiXmlElement& element) {
        MenuPicture picture;
        std::string missing;
        // Each visit appends exactly one picture, even an incomplete one, so the size so far is
        // this picture's zero-based place in the file.
        const std::string whose = "у картинки " + std::to_string(pictures.size());
        if (!ReadNumber(element, "x", picture.x, whose))
            missing += " x";
        if (!ReadNumber(element, "y", picture.y, whose))
            missing += " y";
        ReadNumber(element, "windscale", picture.windScale, whose);
        int bend = 0;
        XmlReadInt(&element, "bend", bend);
        picture.bend = bend != 0;
        std::string windName, textureName;
        if (XmlReadString(&element, "wind", windName)) {
            auto it = winds.find(windName);
            // The address stays valid while other winds are added, since a std::map does not move
            // its elements. An unknown wind name gives a null wind, and the picture is then drawn
            // without force.
            picture.wind = it == winds.end() ? nullptr : &it->second;
        } else {
            missing += " wind";
        }
        if (XmlReadString(&element, "texture", textureName)) {
            picture.texture = resourceManager.GetTexture(textureName, true, &budget);
            // A name starting with '#' is a resource id, whose texture stays with the resource
            // manager; for other names the animation takes ownership and frees the texture at the
            // next Read.
            if (picture.texture && textureName[0] != '#')
                ownedTextures_.emplace_back(picture.texture);
        } else {
            missing += " texture";
        }

        // Carries x, y and w from one vertex to the next, so only the first vertex has to give all
        // three and only its gaps are reported.
        MenuVertex last;
        bool firstVertex = true;
        ForEachFrom(element.FirstChildElement("Vertex"), kMaxVertices, whose + " вершин", [&](const TiXmlElement& vertex) {
            for (const auto& [attribute, value] : {std::pair<const char*, float*>{"x", &last.x},
                                                   {"y", &last.y},
                                                   {"w", &last.w}}) {
                if (!ReadNumber(vertex, attribute, *value, whose) && firstVertex)
                    missing += std::string(" Vertex.") + attribute;
            }
            firstVertex = false;
            MenuVertex v = last;
            // Texture coordinates need the texture's padded size.
            const Texture* t = picture.texture;
            // For example, x = 64 on a texture padded to 128 gives u = 0.5. That is why the
            // texture is fetched before the vertices are read.
            v.u = t && t->paddedWidth > 0 ? v.x / float(t->paddedWidth) : 0.0f;
            v.v = t && t->paddedHeight > 0 ? v.y / float(t->paddedHeight) : 0.0f;
            picture.vertices.push_back(v);
        });
        if (!missing.empty())
            LogError(kLabel + whose + " нет атрибутов" + missing + ", взяты нули");
        pictures.push_back(std::move(picture));
    });
}

void MenuAnimation::Update(float dt)
{
    for (MenuPicture& picture : pictures) {
        picture.windPhase += dt * picture.windScale;
        // Whole loops are dropped at once, so even a long frame lands inside the loop: 2.3 becomes
        // 0.3.
        if (picture.windPhase > 1)
            picture.windPhase -= std::floor(picture.windPhase);
    }
}

void MenuAnimation::Draw()
{
    for (const MenuPicture& picture : pictures)
        picture.Draw(placed_);
}
