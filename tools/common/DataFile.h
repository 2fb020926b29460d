#pragma once
// Shared by the data generators: writing a data file, and the pieces the
// game's resource and layer files are made of. Each piece comes out with
// the indentation the game's files use (two spaces a level), so a maker
// only strings them together.
#include <string>
#include <vector>

namespace datafile {

// The declaration heading the game's XML files, whose texts are Windows-1251.
extern const char* const kXmlHeader;
// The declaration of the files that hold no text of the game's.
extern const char* const kBareXmlHeader;

// Writes the bytes as they stand, making the folder first; false, with a line
// "<maker>: cannot write <path>" on stderr, when they cannot be written.
bool Write(const std::string& path, const std::string& bytes);
// The same for a text written in UTF-8 (as the makers' sources are), stored
// in the game's code page.
bool WriteCp1251(const std::string& path, const std::string& utf8);

// The declaration and the maker's comment round these words (which may run
// over several lines).
std::string Prolog(const std::string& comment, const char* header = kXmlHeader);
// The whole file: its prolog (the declaration and the maker's comment, or
// nothing) and the root element round its body.
std::string Document(const std::string& prolog, const std::string& root, const std::string& body);

// A resource file's sections; an empty one is left out.
struct Resources {
    std::string fonts, textures, animations, sounds;
};
std::string ResourceFile(const std::string& prolog, const Resources& sections);

// One line of a resource file's section; `extra` holds further attributes,
// each after a blank.
std::string Font(const std::string& name, const std::string& extra = "");
std::string Texture2D(const std::string& id, const std::string& path, const std::string& group = "",
                      const std::string& extra = "");
std::string Sample(const std::string& id, const std::string& path, int mix);
std::string Track(const std::string& id, const std::string& path, const std::string& tag);

// A layer file: the script it includes, then its layers, a blank line apart.
std::string LayerFile(const std::string& prolog, const std::string& script, const std::vector<std::string>& layers);
// One layer: its optional comment line and background texture, its
// controls (left out when empty) and the script function of its messages.
struct Layer {
    std::string name;
    std::string controls;
    std::string script;
    std::string background = "";
    std::string comment = "";
};
std::string LayerElement(const Layer& layer);

// How a text button looks: its four state pictures and four fonts, in the
// order normal, active, pressed, deactive.
struct ButtonLook {
    const char* states[4];
    const char* fonts[4];
};
// The menus' button, on the shared button pictures and fonts.
extern const ButtonLook kMenuButton;
// A text button among a layer's controls; y counts from the top of the screen.
std::string Button(const std::string& name, int x, int y, const std::string& text,
                   const ButtonLook& look = kMenuButton);

// A round button: a ball with its caption picture (both texture ids), the
// caption's offset and the usual press offset; `attributes` follow the name.
struct RoundButton {
    std::string name;
    std::string attributes;
    int x, y;
    std::string ball, caption;
    int captionX, captionY;
};
std::string RoundButtonElement(const RoundButton& button);

// An element of one point: <element x="x" y="y"/>.
std::string Point(const std::string& element, int x, int y);

}  // namespace datafile
