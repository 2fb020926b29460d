// decorationmaker: the decorations of the sample game. Draws each book's
// set of decoration pictures, writes their resource list
// (DecorationResources.xml, with the palette's font and highlight), the
// torch's fire (DecorationEffects.xml), the level editor's templates
// (SpisokRyushek.xml: every kind over the 16 tabs) and fills the Ryushki
// element of every level of level.xml (which tools/fieldmaker writes
// first).
//
//   decorationmaker <game data folder>
#include <cstdio>
#include <sstream>

#include "tools/common/DataFile.h"
#include "tools/decorationmaker/DecorationMaker.h"
#include "tools/fieldmaker/Common.h"

namespace decorationmaker {

// Turns a game data folder into the decorations' data, chiefly by gluing XML text together. The
// element builder is the shared piece: the template list here and the level dressing both call it,
// so a template and a placed decoration of one kind have the same children. The resource list
// walks the same picture table that the drawing code walks, which keeps ids, paths and files in
// step. Control runs from main through five steps, each returning a bool, and the first false
// stops the rest.
const char* const kKinds[11] = {"Peshera",   "StaticImage", "EffectsStaticImage", "TreeImage",
                                "Turtle",    "TestRyushka", "AnimalEyes",         "FlyImage",
                                "LavaImage", "FlagImage",   "LampImage"};

namespace {

// Builds one child element that refers to a picture by resource id. The id is book + picture, just
// as MakeResources registers it: "Texture", "Ground", "Rock" give <Texture name="#GroundRock"/>. A
// picture name missing from kPictures would give a reference that MakeResources never lists.
std::string Texture(const char* child, const std::string& book, const char* picture)
{
    return std::string("<") + child + " name=\"#" + book + picture + "\"/>";
}

}  // namespace

// Writes the opening tag, then the children chosen by kind, then the closing tag. No argument is
// XML-escaped, so names must not hold quotes, ampersands or angle brackets. `extra` is pasted
// straight after the zLevel attribute and needs its own leading space, as in " tab=\"1\"". A kind
// outside kKinds gets an empty element without a Position.
std::string Decoration(const std::string& kind, const std::string& book, const std::string& name, int x, int y,
                       int zLevel, const std::string& extra, const char* picture)
{
    std::ostringstream e;
    const std::string position = "<Position x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\"/>";
    e << "<" << kind << " name=\"" << name << "\" zLevel=\"" << zLevel << "\"" << extra;
    // These two kinds carry extra attributes, which have to be written before the tag is closed by
    // the ">" below.
    if (kind == "FlyImage")
        e << " speed=\"2\" amplitude=\"6\"";
    if (kind == "FlagImage")
        e << " steps=\"12\" freq=\"3\" ampl=\"5\" period=\"1.5\"";
    e << ">";
    // One branch per kind adds its pictures and position. Only StaticImage looks at `picture`:
    // null gives the Rock, and the level dressing passes "Plant" to reuse the same kind. The other
    // kinds have fixed pictures, so the argument has no effect on them.
    if (kind == "StaticImage")
        e << Texture("Texture", book, picture ? picture : "Rock") << position;
    else if (kind == "TestRyushka")
        e << Texture("Texture", book, "Shell") << position;
    else if (kind == "EffectsStaticImage")
        e << Texture("Texture", book, "Torch") << position
          << "<Effect name=\"TorchFire\" x=\"0\" y=\"40\" zOrder=\"1\"/>";
    else if (kind == "TreeImage")
        e << Texture("Texture", book, "Trunk") << position << "<Leaf texture=\"#" << book
          << "Leaf1\" x=\"-16\" y=\"44\" cx=\"10\" cy=\"-8\" angle=\"12\"/>"
          << "<Leaf texture=\"#" << book << "Leaf2\" x=\"18\" y=\"52\" cx=\"-10\" cy=\"-8\" angle=\"10\"/>"
          << "<Leaf texture=\"#" << book << "Leaf3\" x=\"0\" y=\"66\" cx=\"0\" cy=\"-10\" angle=\"8\"/>";
    else if (kind == "FlyImage")
        e << Texture("Texture", book, "FlyLeaf") << position;
    else if (kind == "FlagImage")
        e << Texture("Texture", book, "Banner") << position;
    else if (kind == "LampImage")
        e << Texture("Texture", book, "Lamp") << Texture("LightTexture", book, "LampGlow") << position;
    else if (kind == "LavaImage")
        e << Texture("Texture", book, "LavaRock") << position << "<Lava speed=\"1.5\" scale=\"2\">"
          << Texture("LavaTexture", book, "Lava1")
          << "<Path><Key x=\"-4\" y=\"40\" h=\"4\"/><Key x=\"-30\" y=\"8\" h=\"6\"/><Key x=\"-52\" y=\"-40\" "
             "h=\"8\"/></Path></Lava>"
          << "<Lava speed=\"1\" scale=\"3\">" << Texture("LavaTexture", book, "Lava2")
          << "<Path><Key x=\"4\" y=\"40\" h=\"4\"/><Key x=\"34\" y=\"4\" h=\"5\"/><Key x=\"56\" y=\"-42\" "
             "h=\"7\"/></Path></Lava>";
    else if (kind == "Peshera")
        e << Texture("BGTexture", book, "Cave") << Texture("EyesTexture", book, "CaveEyes") << position;
    else if (kind == "AnimalEyes")
        e << Texture("BGTexture", book, "Bush") << Texture("EyesTexture", book, "FaceEyes")
          << Texture("FaceTexture", book, "Face") << position << "<EyesOffset x=\"48\" y=\"56\"/>";
    else if (kind == "Turtle")
        e << Texture("Texture", book, "Turtle") << position;
    e << "</" << kind << ">";
    return e.str();
}

namespace {

// Lists 21 pictures for each of 4 books, 84 textures, plus the palette's highlight. The paths must
// name the files that MakePictures saves; they are written with backslashes here and with forward
// slashes there.
bool MakeResources(const std::string& data)
{
    // Passed with every texture of this list, the highlight included.
    const char* const lazy = " upload=\"false\"";
    datafile::Resources r;
    r.fonts = datafile::Font("Windsor30");
    for (const std::string book : kBookNames)
        for (const PictureSpec& p : kPictures)
            r.textures += datafile::Texture2D(book + p.name, "textures\\Decorations\\" + book + "\\" + p.name + ".png",
                                              "Decorations", lazy);
    // Stands outside the loops because the highlight belongs to no book: one file lies directly in
    // the Decorations folder.
    r.textures +=
        datafile::Texture2D("EditorButtonActive", "textures\\Decorations\\editor_active.png", "Decorations", lazy);
    return datafile::Write(
        data + "/DecorationResources.xml",
        datafile::ResourceFile(
            datafile::Prolog(
                "The decorations' pictures, made by tools/decorationmaker: one set per book's look, each\n"
                "     uploaded by the decoration that uses it. The level editor's decoration palette draws\n"
                "     its tab highlight and texts with the last two."),
            r));
}

// The effect's name must stay equal to the one in Decoration's EffectsStaticImage branch, which
// refers to it as TorchFire. The line of 10 is a little narrower than the top of the torch's bowl,
// 0.4 of 32 or 12.8 pixels.
bool MakeEffects(const std::string& data)
{
    return fieldmaker::WriteText(
        data + "/DecorationEffects.xml",
        "<?xml version=\"1.0\"?>\n<!-- The torch decorations' fire, made by tools/decorationmaker. -->\n"
        "<Effects version=\"2\">\n"
        "  <Effect name=\"TorchFire\">\n"
        "    <ParticleSystem name=\"\" texture=\"textures\\Particles\\dot.png\" lifeInitial=\"0.7\" "
        "lifeVariation=\"0.2\" startTime=\"0.7\" emitterType=\"line\" lineLength=\"10\" emitterAngle=\"90\" "
        "emitterRange=\"16\" emitterOrientation=\"0\" isVelocity=\"true\" additive=\"true\" numOfParticles=\"40\">\n"
        "      <Param name=\"v\" initial=\"45\" variation=\"15\"/>\n"
        "      <Param name=\"size\"><spline><key initial=\"14\" variation=\"4\"/><key initial=\"4\"/></spline></Param>\n"
        "      <Param name=\"red\" initial=\"255\"/>\n"
        "      <Param name=\"green\"><spline><key initial=\"220\"/><key initial=\"90\"/></spline></Param>\n"
        "      <Param name=\"blue\" initial=\"40\"/>\n"
        "      <Param name=\"alpha\"><spline><key initial=\"0\"/><key initial=\"230\"/><key initial=\"0\"/></spline></Param>\n"
        "    </ParticleSystem>\n  </Effect>\n</Effects>\n");
}

// Three templates per tab, in the look of the tab's book: every kind
// appears over the 16 tabs.
bool MakeTemplates(const std::string& data)
{
    // Four names per element, in tab order, so t / 4 gives the element's group. Adding or moving a
    // name shifts the groups and the tab numbers after it.
    static const char* const kTabNames[16] = {
        "GroundGnome", "GroundGryphon", "GroundDragon", "GroundKnight", "FireDragon", "FireKnight",
        "FirePhoenix", "FireElf",       "WaterDragon",  "WaterKnight",  "WaterUndine", "WaterTurtle",
        "AirDragon",   "AirPegas",      "AirKnight",    "AirSylph"};
    // Runs parallel to kKinds: one index k picks both the kind and its label, so the two arrays
    // must change together.
    static const char* const kLabels[11] = {"Cave",   "Rock", "Torch",  "Tree", "Turtle", "Shell",
                                            "Eyes",   "Leaf", "Lava",   "Banner", "Lamp"};
    // The tabs go Ground, Fire, Water, Air; the looks Ground, Fire, Air, Water.
    static const int kLookOfTabGroup[4] = {0, 1, 3, 2};
    std::ostringstream x;
    x << "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n"
         "<!-- The level editor's decoration templates, made by tools/decorationmaker: `tab` 1..16\n"
         "     lists each one under a tab of the palette; the rest is the decoration as a level holds it. -->\n"
         "<Ryushki>\n";
    for (int t = 0; t < 16; ++t)
        for (int j = 0; j < 3; ++j) {
            // Deals the kinds out in turn, three a tab, and wraps after the eleventh. Tab index 3
            // gets 9, 10 and 11 % 11 = 0: a banner, a lamp and a cave. The 48 templates make four
            // full rounds and four more, so the first four kinds appear five times.
            const int k = (t * 3 + j) % 11;
            // Goes through the table because the two orders differ: tab index 8 is in group 2
            // (Water), which maps to look 3, also Water. Using t / 4 directly would dress the
            // Water tabs as Air.
            const std::string book = kBookNames[kLookOfTabGroup[t / 4]];
            // Templates sit at (0, 0) with zLevel 1. The tab number is t + 1, since tabs count
            // from 1, and it travels in `extra`.
            x << "  "
              << Decoration(kKinds[k], book, std::string(kTabNames[t]) + " " + kLabels[k], 0, 0, 1,
                            " tab=\"" + std::to_string(t + 1) + "\"")
              << "\n";
        }
    x << "</Ryushki>\n";
    return fieldmaker::WriteText(data + "/SpisokRyushek.xml", x.str());
}

}  // namespace

}  // namespace decorationmaker

// Exit codes: 2 for a wrong argument count, 1 when a step fails, 0 when every step succeeds.
int main(int argc, char** argv)
{
    using namespace decorationmaker;
    if (argc != 2) {
        std::fprintf(stderr, "usage: decorationmaker <game data folder>\n");
        return 2;
    }
    const std::string data = argv[1];
    // The && chain fixes the order and skips all steps after a failure; files written by then stay
    // on disk. DressLevels reads and rewrites level.xml, so that file must already be there.
    const bool ok = MakePictures(data) && MakeResources(data) && MakeEffects(data) && MakeTemplates(data) &&
                    DressLevels(data);
    return ok ? 0 : 1;
}
