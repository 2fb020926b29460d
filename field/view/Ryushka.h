#pragma once
// Decorations: the pictures that dress a level behind and over the grid of
// squares. A level lists them in its `Ryushki` element, one child per
// decoration, the element's name giving the kind; the field keeps them in
// level order, updates each one every frame, draws them in two passes
// around the squares and writes them back when the editor saves the level.
// Coordinates are field coordinates (y up); the field has already applied
// its camera when it draws them.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/Values.h"

class TiXmlElement;
class Texture;

// The level editor's decoration templates, in the working folder.
inline const char* const kDecorationTemplatesFile = "SpisokRyushek.xml";

class Ryushka {
public:
    Ryushka() = default;
    virtual ~Ryushka() = default;
    Ryushka(const Ryushka&) = delete;
    Ryushka& operator=(const Ryushka&) = delete;

    virtual void Update(float dt);
    // Draws in the decoration's own coordinates (see DrawTransformed).
    virtual void Draw() = 0;
    // Moves the lower-left corner of the kind's rectangle.
    virtual void SetPosition(const Point& corner) = 0;
    virtual Rect GetRect() const = 0;
    // Appends an element named after the kind to `parent`.
    virtual void Save(TiXmlElement& parent) const = 0;

    // Drops one leading "#", records the name in `textures` and answers the
    // resource "#" + name with linear filtering (null when the resource
    // tables lack it: the manager reports it).
    Texture* LoadTexture(const std::string& textureName);
    void UploadTextures() const;
    void ReleaseTextures() const;
    // The one way decorations are drawn: scaled, mirrored and turned about
    // the centre of their rectangle.
    void DrawTransformed();

    std::vector<std::string> textures;
    std::string name;
    float time = 0;
    float timeScale = 1.0f;
    int32_t zLevel = 1;
    float angle = 0;
    float scale = 1.0f;
    bool xmirror = false;

protected:
    // The element of the kind with the common attributes, appended to parent.
    TiXmlElement* SaveCommon(TiXmlElement& parent, const char* kind) const;
};

// The decoration an element describes, or null: for an element name that
// is no kind, and for one that lacks what its kind requires or holds a
// number that is not finite (logged by name, after `source`, the file it
// comes from, when one is given). The textures are looked up, not uploaded
// (UploadTextures).
Ryushka* CreateRyushka(const TiXmlElement& element, const std::string& source = "");

// Reads what every kind shares and remembers the first required value that
// is missing or not finite, so that a damaged element is skipped with one
// log line.
class RyushkaReader {
public:
    // The field is a few thousand pixels wide and angles, scales and speeds
    // are small: a number beyond this is taken as it stands, with a line.
    static constexpr int kUsualNumber = 100000;

    RyushkaReader(const TiXmlElement& element, Ryushka& target, const std::string& source = "");

    // Attribute `name` of the child `child`, loaded as a texture; null
    // without one (and the missing child is noted).
    Texture* ChildTexture(const char* child, std::string& textureName);
    // The child `Position`'s x and y.
    Point ReadPosition();
    // name, zLevel, angle, scale, xmirror.
    void ReadCommon();
    // A required attribute of `e` (noted when missing or not finite; 0 then).
    int RequiredInt(const TiXmlElement* e, const char* attribute);
    float RequiredFloat(const TiXmlElement* e, const char* attribute);
    // An optional attribute: `out` changes only when it is present and a
    // number (a float that is not finite is noted). Any int is taken (text
    // past the int range at its end), as is any finite float; beyond
    // ±kUsualNumber with a line.
    bool OptionalInt(const TiXmlElement* e, const char* attribute, int& out);
    bool OptionalFloat(const TiXmlElement* e, const char* attribute, float& out);
    void Missing(const std::string& what);
    // Logs a texture the resource tables lack: the decoration stays but
    // draws nothing.
    void NoTexture(const std::string& textureName);

    bool Ok() const { return missing_.empty() && notFinite_.empty(); }
    // Why the element is skipped: "нет <what>" or the number that is not finite.
    std::string Fault() const;
    // "<source>: " or "".
    std::string Prefix() const;
    const TiXmlElement& element;

private:
    void NotFinite(const TiXmlElement& e, const char* attribute);
    // Where a number's line says it is: the file and the decoration.
    std::string Where() const;

    Ryushka& target_;
    std::string source_;
    std::string missing_;
    std::string notFinite_;
};

// Writes a Position child at the centre that was read (rectangle corner
// plus the same integer halving, held at the ends of the int range).
void SavePosition(TiXmlElement& element, int x, int y);
// The middle of a side from its corner with integer halving, summed in 64
// bits: a file may put a decoration anywhere an int reaches.
float MiddleOf(int corner, int side);
void SaveTextureChild(TiXmlElement& element, const char* child, const std::string& textureName);

// The pointer in field coordinates: the screen point plus the field's
// camera (none without a field).
void PointerInField(float& x, float& y);
