/*
 * Builds the game's XML files out of strings and writes them to disk. Small pieces such as Font,
 * Button and Point return finished text, which callers join and pass on to ResourceFile,
 * LayerElement or LayerFile; Document then puts the root element round it. The result goes to
 * Write, or through WriteCp1251 if it must be in the code page. Names and texts are inserted as
 * they stand, so callers must pass text that is already valid XML.
 */
#include "tools/common/DataFile.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "platform/Encoding.h"

namespace datafile {

// A file under this header has to be stored with WriteCp1251, or its bytes won't match the
// declared encoding.
const char* const kXmlHeader = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n";
// With no encoding named, XML readers take the file as UTF-8, which plain ASCII satisfies.
const char* const kBareXmlHeader = "<?xml version=\"1.0\"?>\n";

// Pressed shares the active font and disabled the normal one; only the pictures differ in all four
// states.
const ButtonLook kMenuButton = {{"#ButtonNormal", "#ButtonActive", "#ButtonPressed", "#ButtonDisabled"},
                                {"ButtonNormal", "ButtonActive", "ButtonActive", "ButtonNormal"}};

bool Write(const std::string& path, const std::string& bytes)
{
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code ignored;  // a folder that cannot be made shows as the file that cannot be written
    // A bare file name has no parent folder, so there is nothing to make.
    if (!folder.empty())
        std::filesystem::create_directories(folder, ignored);
    FILE* f = std::fopen(path.c_str(), "wb");
    // A null f stops the test before fwrite. Empty bytes count as written: 0 equals 0, and an
    // empty file remains.
    bool written = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The close flushes what is still buffered, so a full disk may show only here.
    if (f && std::fclose(f) != 0)
        written = false;
    // program_invocation_short_name is glibc's name of the running program, so the message names
    // the maker that calls this.
    if (!written)
        std::fprintf(stderr, "%s: cannot write %s\n", program_invocation_short_name, path.c_str());
    return written;
}

bool WriteCp1251(const std::string& path, const std::string& utf8)
{
    return Write(path, platform::Utf8ToCp1251(utf8));
}

std::string Prolog(const std::string& comment, const char* header)
{
    // The declaration must be the very start of an XML file, so the comment follows it. XML
    // forbids two hyphens in a row inside a comment, which applies to the words passed in.
    return std::string(header) + "<!-- " + comment + " -->\n";
}

std::string Document(const std::string& prolog, const std::string& root, const std::string& body)
{
    // The body must end with a line break for the closing tag to get its own line; the pieces
    // below do so, except Point.
    return prolog + "<" + root + ">\n" + body + "</" + root + ">\n";
}

std::string ResourceFile(const std::string& prolog, const Resources& sections)
{
    std::string body;
    auto section = [&](const char* name, const std::string& lines) {
        // The lines come with their own indentation and line breaks, so only the tags are added.
        // If every section is empty, the file still has its Resources element.
        if (!lines.empty())
            body += std::string("  <") + name + ">\n" + lines + "  </" + name + ">\n";
    };
    section("Fonts", sections.fonts);
    section("Textures2D", sections.textures);
    section("Animations", sections.animations);
    section("Sounds", sections.sounds);
    return Document(prolog, "Resources", body);
}

std::string Font(const std::string& name, const std::string& extra)
{
    return "    <font name=\"" + name + "\"" + extra + "/>\n";
}

std::string Texture2D(const std::string& id, const std::string& path, const std::string& group,
                      const std::string& extra)
{
    std::string line = "    <texture2D id=\"" + id + "\" path=\"" + path + "\"";
    if (!group.empty())
        line += " group=\"" + group + "\"";
    // extra follows the last quote directly, so it needs its leading blank.
    return line + extra + "/>\n";
}

std::string Sample(const std::string& id, const std::string& path, int mix)
{
    return "    <sample id=\"" + id + "\" path=\"" + path + "\" mix=\"" + std::to_string(mix) + "\"/>\n";
}

std::string Track(const std::string& id, const std::string& path, const std::string& tag)
{
    return "    <track id=\"" + id + "\" path=\"" + path + "\" tag=\"" + tag + "\" useSoundVolume=\"1\"/>\n";
}

std::string LayerFile(const std::string& prolog, const std::string& script, const std::vector<std::string>& layers)
{
    std::string body = "  <include>" + script + "</include>\n";
    // Each layer ends its own last line, so this break makes the blank line, also between the
    // include and the first layer.
    for (const std::string& layer : layers)
        body += "\n" + layer;
    return Document(prolog, "Layers", body);
}

std::string LayerElement(const Layer& layer)
{
    std::string text;
    if (!layer.comment.empty())
        text += "  <!-- " + layer.comment + " -->\n";
    text += "  <Layer name=\"" + layer.name + "\">\n";
    if (!layer.background.empty())
        text += "    <Background><texture name=\"" + layer.background + "\"/></Background>\n";
    if (!layer.controls.empty())
        text += "    <Controls>\n" + layer.controls + "    </Controls>\n";
    // Unlike the background and the controls, the Script element is written even when the name is
    // empty.
    return text + "    <Script>" + layer.script + "</Script>\n  </Layer>\n";
}

std::string Button(const std::string& name, int x, int y, const std::string& text, const ButtonLook& look)
{
    // Indices 0 to 3 of the look map to normal, active, pressed and deactive. With kMenuButton the
    // pressed font comes out as ButtonActive.
    return "      <Button name=\"" + name + "\">\n        " + Point("position", x, y) + "\n" +
           "        <state normal=\"" + look.states[0] + "\" active=\"" + look.states[1] + "\" pressed=\"" +
           look.states[2] + "\" deactive=\"" + look.states[3] + "\"/>\n" + "        <font normal=\"" + look.fonts[0] +
           "\" active=\"" + look.fonts[1] + "\" pressed=\"" + look.fonts[2] + "\" deactive=\"" + look.fonts[3] +
           "\"/>\n" + "        <text>" + text + "</text>\n      </Button>\n";
}

std::string RoundButtonElement(const RoundButton& b)
{
    // The press offset is the same for all round buttons: 2 in x and -2 in y.
    return "      <RoundButton name=\"" + b.name + "\"" + b.attributes + ">\n        " + Point("position", b.x, b.y) +
           "\n        <ball core=\"" + b.ball + "\" text=\"" + b.caption + "\"/>\n        " +
           Point("textOffset", b.captionX, b.captionY) + "\n        " + Point("pressOffset", 2, -2) +
           "\n      </RoundButton>\n";
}

std::string Point(const std::string& element, int x, int y)
{
    // No indentation or line break, since the callers place it inside their own lines.
    return "<" + element + " x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\"/>";
}

}  // namespace datafile
