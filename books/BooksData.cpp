// The books screen's two data files: BooksData.xml (the books' meshes and
// textures) and BooksIcons.xml (the card icons). A missing attribute reads
// 0 and is named in the log; a file that does not hold four books keeps
// its first four, and the screen draws only the books it has.
#include <tinyxml.h>

#include "books/Books.h"
#include "foundation/XmlFile.h"
#include "foundation/Log.h"

namespace {

const char* const kBooksFile = "BooksData.xml";
const char* const kIconsFile = "BooksIcons.xml";

// Gives the place for a log line, such as "BooksData.xml, BookElement". A null element is allowed
// and prints as "?", because RequiredChild also reports children of a parent that was itself not
// found.
std::string Where(const char* file, const TiXmlElement* element)
{
    return std::string(file) + ", " + (element ? element->Value() : "?");
}

int RequiredInt(const char* file, const TiXmlElement* element, const char* name)
{
    int value = 0;
    if (!XmlReadInt(element, name, value))
        LogError("Нет атрибута " + std::string(name) + " (" + Where(file, element) + "): принят 0");
    return value;
}

float RequiredFloat(const char* file, const TiXmlElement* element, const char* name)
{
    float value = 0;
    if (!ReadFloatAttribute(element, name, value))
        LogError("Нет атрибута " + std::string(name) + " (" + Where(file, element) + "): принят 0");
    return value;
}

// A missing string comes back empty rather than with a default, so callers have to expect that:
// LoadMesh skips an empty path, and LoadBooksData tests the sprite name before adding to it.
std::string RequiredString(const char* file, const TiXmlElement* element, const char* name)
{
    std::string value;
    if (!XmlReadString(element, name, value))
        LogError("Нет атрибута " + std::string(name) + " (" + Where(file, element) + ")");
    return value;
}

// A child the file must have; its absence is logged and its values read 0.
const TiXmlElement* RequiredChild(const char* file, const TiXmlElement* parent, const char* name)
{
    // A null parent counts as a missing child, so a lookup under an absent element is logged and
    // yields null again.
    const TiXmlElement* child = parent ? parent->FirstChildElement(name) : nullptr;
    if (!child)
        LogError("Нет элемента " + std::string(name) + " (" + Where(file, parent) + ")");
    return child;
}

// An empty name was reported as a missing attribute already.
void LoadMesh(Mesh& mesh, const std::string& path)
{
    if (!path.empty())
        mesh.LoadBinary(path);
}

}  // namespace

void Books::LoadIconButtons()
{
    // Emptied before the file is opened: a second load adds no duplicates, and a failed one leaves
    // no icons.
    iconButtons.clear();
    TiXmlDocument doc;
    if (!LoadXmlFile(doc, kIconsFile) || !doc.RootElement())
        return;
    Texture* icons = LookUp("#IconButtonIcons", true);
    Texture* shadowTexture = LookUp("#IconButtonShadow", true);
    Texture* shadowPressed = LookUp("#IconButtonShadowPressed", true);
    Texture* substrate = LookUp("#IconButtonSubstr", true);
    // Only the first button is found by tag; NextSiblingElement() without a name steps to whatever
    // element follows, so the root must hold nothing but buttons after the first one.
    for (const TiXmlElement* e = doc.RootElement()->FirstChildElement("IconButton"); e; e = e->NextSiblingElement()) {
        const int buttonId = RequiredInt(kIconsFile, e, "buttonId");
        const int texId = RequiredInt(kIconsFile, e, "texId");
        Point position, progress;
        // The coordinates are read with plain XmlReadInt, so a missing Position element is logged
        // here but a missing x or y is not.
        if (const TiXmlElement* p = RequiredChild(kIconsFile, e, "Position")) {
            XmlReadInt(p, "x", position.x);
            XmlReadInt(p, "y", position.y);
        }
        if (const TiXmlElement* p = RequiredChild(kIconsFile, e, "ProgressPos")) {
            XmlReadInt(p, "x", progress.x);
            XmlReadInt(p, "y", progress.y);
        }
        const float angle = RequiredFloat(kIconsFile, e, "angle");
        BookIconButton button(position.x, position.y, texId);
        button.icons = icons;
        button.shadow = shadowTexture;
        button.shadowPressed = shadowPressed;
        button.substrate = substrate;
        // ProgressPos is an offset from the button's position, not a screen point: a Position x of
        // 100 with a ProgressPos x of 12 gives 112.
        button.progressX = position.x + progress.x;
        button.progressY = position.y + progress.y;
        button.angle = angle;
        button.buttonId = buttonId;
        iconButtons.push_back(button);
    }
}

void Books::LoadBooksData()
{
    books.clear();
    TiXmlDocument doc;
    if (!LoadXmlFile(doc, kBooksFile) || !doc.RootElement())
        return;
    const TiXmlElement* root = doc.RootElement();
    const TiXmlElement* elements = RequiredChild(kBooksFile, root, "BookElements");
    shadow = LookUp(RequiredString(kBooksFile, elements, "shadow"), true);
    texturePages = LookUp(RequiredString(kBooksFile, root, "texturePages"), true);
    LoadMesh(backMesh, RequiredString(kBooksFile, root, "backMesh"));
    LoadMesh(frontMesh, RequiredString(kBooksFile, root, "frontMesh"));
    LoadMesh(backPagesMesh, RequiredString(kBooksFile, root, "backPagesMesh"));
    LoadMesh(backPaperMesh, RequiredString(kBooksFile, root, "backPaperMesh"));

    int count = 0;
    // The count runs on past four, because continue still executes the ++count of the loop header:
    // six elements keep four books but give 6 for the message at the end. Without BookElements the
    // loop does not run and the count stays 0.
    for (const TiXmlElement* e = elements ? elements->FirstChildElement("BookElement") : nullptr; e;
         e = e->NextSiblingElement(), ++count) {
        // The shelf has room for four books and four locks.
        if (count >= kBookCount)
            continue;
        auto book = std::make_unique<BookRecord>();
        if (const TiXmlElement* p = RequiredChild(kBooksFile, e, "position")) {
            book->x = RequiredInt(kBooksFile, p, "x");
            book->y = RequiredInt(kBooksFile, p, "y");
        }
        book->lockShift = RequiredInt(kBooksFile, e, "lockShift");
        const std::string sprite = RequiredString(kBooksFile, e, "texture2D");
        book->texture = LookUp(sprite, true);
        // The light texture is found by the sprite's name plus "Light", so "#Cover" needs a
        // "#CoverLight". An empty sprite name would look up a bare "Light", hence the null.
        book->lightTexture = sprite.empty() ? nullptr : LookUp(sprite + "Light", true);
        book->coverTexture = LookUp(RequiredString(kBooksFile, e, "texture3D"), true);
        book->ornamentLeft = LookUp(RequiredString(kBooksFile, e, "ornamentLeft"), true);
        book->ornamentRight = LookUp(RequiredString(kBooksFile, e, "ornamentRight"), true);
        if (const TiXmlElement* border = RequiredChild(kBooksFile, e, "border")) {
            book->borderTexture = LookUp(RequiredString(kBooksFile, border, "texture2D"), true);
            if (const TiXmlElement* offset = RequiredChild(kBooksFile, border, "offset")) {
                book->borderOffsetX = RequiredInt(kBooksFile, offset, "x");
                book->borderOffsetY = RequiredInt(kBooksFile, offset, "y");
            }
        }
        LoadMesh(book->frontMesh, RequiredString(kBooksFile, e, "frontMesh"));
        // count is also the index this book is about to get, since each earlier pass added exactly
        // one, so anchor and book match. The shift is added, not assigned: the anchors must hold
        // their unshifted places when loading starts.
        lockAnchors[count].x += book->lockShift;
        books.push_back(std::move(book));
    }
    // Too few books are reported as well as too many, and those already read are kept either way.
    if (count != kBookCount) {
        const std::string text = std::string(kBooksFile) + ": книг " + IntToString(count) + " вместо четырёх" +
                                 (count > kBookCount ? ", взяты первые четыре" : "");
        ShowErrorBox("XML", text);
    }
}
