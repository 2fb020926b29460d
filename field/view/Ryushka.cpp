/*
 * Builds decorations from level elements, draws them under a common transform and writes them
 * back. CreateRyushka picks the class by element name; Make constructs it and lets its Read pull
 * values through a RyushkaReader. The reader notes the first fault of each sort and carries on,
 * and Make then keeps the object or logs and deletes it. The caller owns what is returned. Texture
 * names gathered while reading are what UploadTextures and ReleaseTextures later walk through.
 */
#include "field/view/Ryushka.h"

#include <cmath>
#include <cstring>

#include <tinyxml.h>

#include "engine/Input.h"
#include "field/rules/GameField.h"
#include "field/view/Peshera.h"
#include "field/view/StaticImages.h"
#include "field/view/Turtle.h"
#include "foundation/Log.h"
#include "foundation/RenderDevice.h"
#include "foundation/ResourceManager.h"
#include "foundation/Texture.h"

void Ryushka::Update(float) {}

// The bare id is stored because uploading and releasing take it without the "#", while the lookup
// wants it: "#tree" and "tree" both store "tree" and look up "#tree". The id is recorded even when
// the lookup finds nothing.
Texture* Ryushka::LoadTexture(const std::string& textureName)
{
    const std::string id = !textureName.empty() && textureName[0] == '#' ? textureName.substr(1) : textureName;
    textures.push_back(id);
    return resourceManager.GetTexture("#" + id, true);
}

void Ryushka::UploadTextures() const
{
    for (const std::string& id : textures)
        resourceManager.UploadResource(id);
}

// Walks the same list as UploadTextures, so a name loaded twice is uploaded twice and released
// twice.
void Ryushka::ReleaseTextures() const
{
    for (const std::string& id : textures)
        resourceManager.ReleaseResource(id);
}

// The calls act on a point in reverse order: the centre goes to the origin, then come turn, mirror
// and scale, then the way back. Draw can thus use plain field coordinates. Since the mirror
// follows the turn, a mirrored decoration appears turned the other way.
void Ryushka::DrawTransformed()
{
    const Rect r = GetRect();
    const float cx = MiddleOf(r.x, r.width), cy = MiddleOf(r.y, r.height);
    renderDevice.SetMatrixMode(RenderDevice::kWorldMatrix);
    renderDevice.PushMatrix();
    renderDevice.Translate(Vec3(cx, cy, 0));
    renderDevice.Scale(scale);
    if (xmirror)
        renderDevice.ScaleXYZ(-1, 1, 1);
    renderDevice.Rotate(Vec3(0, 0, 1), angle);
    renderDevice.Translate(Vec3(-cx, -cy, 0));
    Draw();
    renderDevice.PopMatrix();
}

TiXmlElement* Ryushka::SaveCommon(TiXmlElement& parent, const char* kind) const
{
    // InsertEndChild stores a copy of the temporary and returns that copy, which the parent owns;
    // callers add their children to it.
    TiXmlElement* e = parent.InsertEndChild(TiXmlElement(kind))->ToElement();
    e->SetAttribute("name", name);
    e->SetAttribute("zLevel", zLevel);
    e->SetAttribute("angle", FloatToString(angle));
    e->SetAttribute("scale", FloatToString(scale));
    e->SetAttribute("xmirror", xmirror ? "1" : "0");
    return e;
}

// ---------------------------------------------------------------- reading

RyushkaReader::RyushkaReader(const TiXmlElement& e, Ryushka& target, const std::string& source)
    : element(e), target_(target), source_(source)
{
}

void RyushkaReader::Missing(const std::string& what)
{
    if (missing_.empty())
        missing_ = what;
}

// The attribute must be present, as its text is appended to the message; OptionalFloat calls this
// after having read it.
void RyushkaReader::NotFinite(const TiXmlElement& e, const char* attribute)
{
    if (notFinite_.empty())
        notFinite_ = e.ValueStr() + " " + attribute + "=\"" + e.Attribute(attribute) + "\"";
}

// Meant for when Ok() is false. A missing value is named ahead of one that is not finite,
// whichever came first.
std::string RyushkaReader::Fault() const
{
    if (!missing_.empty())
        return "нет " + missing_;
    return "число не конечно: " + notFinite_;
}

std::string RyushkaReader::Where() const
{
    std::string file = source_;
    if (file.empty() && element.GetDocument())
        file = element.GetDocument()->ValueStr();
    const char* n = element.Attribute("name");
    return (file.empty() ? "" : file + ", ") + "украшение " + (n ? n : "без имени");
}

std::string RyushkaReader::Prefix() const { return source_.empty() ? "" : source_ + ": "; }

void RyushkaReader::NoTexture(const std::string& textureName)
{
    // Named as the element names it: the common attributes come after the textures.
    const char* n = element.Attribute("name");
    gameLog.Write(std::string("Украшение ") + (n ? n : "") + " (" + element.ValueStr() + "): нет текстуры " +
                      textureName + ", оно не рисуется",
                  "Red");
}

Texture* RyushkaReader::ChildTexture(const char* child, std::string& textureName)
{
    const TiXmlElement* c = element.FirstChildElement(child);
    if (!c || !c->Attribute("name")) {
        Missing(std::string(child) + " name");
        return nullptr;
    }
    // The name is kept even if no texture is found, so that saving writes it back. An unknown
    // texture is logged but is no fault: the decoration survives.
    textureName = c->Attribute("name");
    Texture* t = target_.LoadTexture(textureName);
    if (!t)
        NoTexture(textureName);
    return t;
}

Point RyushkaReader::ReadPosition()
{
    const TiXmlElement* p = element.FirstChildElement("Position");
    if (!p) {
        Missing("Position");
        return Point();
    }
    return Point(RequiredInt(p, "x"), RequiredInt(p, "y"));
}

// The target's present values serve as defaults, so an absent optional attribute leaves them as
// they are.
void RyushkaReader::ReadCommon()
{
    if (!XmlReadString(&element, "name", target_.name))
        Missing("name");
    int z = target_.zLevel;
    OptionalInt(&element, "zLevel", z);
    target_.zLevel = z;
    OptionalFloat(&element, "angle", target_.angle);
    OptionalFloat(&element, "scale", target_.scale);
    int mirror = target_.xmirror ? 1 : 0;
    XmlReadInt(&element, "xmirror", mirror);
    target_.xmirror = mirror != 0;
}

bool RyushkaReader::OptionalInt(const TiXmlElement* e, const char* attribute, int& out)
{
    return e && XmlReadIntInRange(e, attribute, AnyInt(-kUsualNumber, kUsualNumber), out, Where());
}

bool RyushkaReader::OptionalFloat(const TiXmlElement* e, const char* attribute, float& out)
{
    float value = 0;
    // Read once to test the raw value and again below to store it. An infinite value leaves out
    // untouched but still makes Ok() false, so even an optional attribute can cost the whole
    // element.
    if (!e || !ReadFloatAttribute(e, attribute, value))
        return false;
    // An infinite or not-a-number place, angle or speed draws nothing anyone
    // could see: the decoration is skipped.
    if (!std::isfinite(value)) {
        NotFinite(*e, attribute);
        return false;
    }
    return ReadFloatInRange(e, attribute, AnyFiniteFloat(-kUsualNumber, kUsualNumber), out, Where());
}

int RyushkaReader::RequiredInt(const TiXmlElement* e, const char* attribute)
{
    int value = 0;
    // Presence is tested here because OptionalInt takes an absent attribute as normal and would
    // report nothing.
    if (!e || !e->Attribute(attribute))
        Missing(std::string(e ? e->Value() : "") + " " + attribute);
    else
        OptionalInt(e, attribute, value);
    return value;
}

float RyushkaReader::RequiredFloat(const TiXmlElement* e, const char* attribute)
{
    float value = 0;
    if (!e || !e->Attribute(attribute))
        Missing(std::string(e ? e->Value() : "") + " " + attribute);
    else
        OptionalFloat(e, attribute, value);
    return value;
}

void SavePosition(TiXmlElement& element, int x, int y)
{
    TiXmlElement p("Position");
    p.SetAttribute("x", x);
    p.SetAttribute("y", y);
    element.InsertEndChild(p);
}

// Corner 10 and side 5 give 12, not 12.5, in step with the halving used when positions are read
// and saved.
float MiddleOf(int corner, int side) { return float(int64_t(corner) + side / 2); }

void SaveTextureChild(TiXmlElement& element, const char* child, const std::string& textureName)
{
    TiXmlElement t(child);
    t.SetAttribute("name", textureName);
    element.InsertEndChild(t);
}

// With the camera at (50, 30), input (100, 200) becomes (150, 430).
void PointerInField(float& x, float& y)
{
    x = float(input.x);
    y = float(600 - input.y);
    if (gameField) {
        x += gameField->cameraX;
        y += gameField->cameraY;
    }
}

// ---------------------------------------------------------------- the factory

namespace {

template <class Kind>
Ryushka* Make(const TiXmlElement& element, const std::string& source)
{
    Kind* made = new Kind();
    RyushkaReader reader(element, *made, source);
    // Read is not virtual, and AnimalEyes hides the one it inherits from Peshera, so the call has
    // to go through the exact class. That is why this is a template.
    made->Read(reader);
    if (reader.Ok())
        return made;
    const char* n = element.Attribute("name");
    gameLog.Write(reader.Prefix() + "Украшение " + (n ? n : "без имени") + " (" + element.ValueStr() +
                      ") пропущено: " + reader.Fault(),
                  "Red");
    // Nothing has to be released first: LoadTexture looks textures up without uploading them.
    delete made;
    return nullptr;
}

}  // namespace

// Names must match exactly, and an unknown one gives null with no log line. A new kind needs a
// branch here, and its Save must write the same name or the saved element will not be read back.
Ryushka* CreateRyushka(const TiXmlElement& element, const std::string& source)
{
    const std::string& kind = element.ValueStr();
    if (kind == "Peshera")
        return Make<Peshera>(element, source);
    if (kind == "StaticImage")
        return Make<StaticImage>(element, source);
    if (kind == "EffectsStaticImage")
        return Make<EffectsStaticImage>(element, source);
    if (kind == "TreeImage")
        return Make<TreeImage>(element, source);
    if (kind == "Turtle")
        return Make<Turtle>(element, source);
    if (kind == "TestRyushka")
        return Make<TestRyushka>(element, source);
    if (kind == "AnimalEyes")
        return Make<AnimalEyes>(element, source);
    if (kind == "FlyImage")
        return Make<FlyImage>(element, source);
    if (kind == "LavaImage")
        return Make<LavaImage>(element, source);
    if (kind == "FlagImage")
        return Make<FlagImage>(element, source);
    if (kind == "LampImage")
        return Make<LampImage>(element, source);
    return nullptr;
}
