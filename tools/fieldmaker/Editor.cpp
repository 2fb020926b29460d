/*
 * Draws two pictures, generates the XML and Lua that show the level editor inside the game, and
 * binds a key to open it. MakeEditorData runs the builders in a fixed order and stops at the first
 * that fails. The parts meet only through plain strings: the script looks up the layers and
 * widgets that Layers names and tests for its button names, and Resources must name the ruler's
 * path as it is saved. KeyMap.xml is the one file that is read and amended; the XML and Lua files
 * are built whole from constants here.
 */
#include "tools/fieldmaker/Editor.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/common/Canvas.h"
#include "tools/common/DataFile.h"
#include "tools/common/Lettering.h"
#include "tools/fieldmaker/Common.h"

namespace fieldmaker {

using namespace painter;

// Resources writes one font entry for each name. The buttons and the confirmation text ask for
// "arial" by name, so that entry must stay.
const char* const kEditorFonts[2] = {"arial", "arialSmall"};

namespace {

// Sizes the icon table and drives the drawing loop. 18 icons of 44 pixels take 792 of the panel's
// 1024, and at most 23 would fit (1012).
constexpr int kTools = 18;

// What each tool's icon shows: a colour and a short label.
struct ToolIcon {
    int r, g, b;
    const char* label;
};
// A row's position is its place on the toolbar: row i starts at pixel i * 44, so "CP", row 6,
// starts at 264. A missing row would still compile and leave a null label for the loop to draw.
const ToolIcon kIcons[kTools] = {
    {150, 120, 80, "0"},    {140, 100, 60, "1"},    {120, 80, 45, "2"},     {100, 60, 30, "3"},
    {200, 60, 60, "X"},     {250, 210, 60, "E"},    {90, 200, 90, "CP"},    {230, 110, 200, "R"},
    {120, 200, 120, "+D"},  {90, 170, 90, "D"},     {200, 200, 200, "F"},   {220, 140, 40, "C"},
    {80, 160, 240, "+B"},   {60, 130, 210, "B"},    {170, 230, 255, "I"},   {130, 130, 140, "S"},
    {150, 110, 70, "Db"},   {70, 90, 230, "Ar"}};

// The toolbar: 18 icons of 44 pixels along the bottom of a 1024 x 64 picture.
bool MakePanel(const std::string& path, Lettering& letters)
{
    Canvas panel(1024, 64);
    // The dark strip covers only the top 44 rows, the height of an icon; the 20 rows below it are
    // not drawn on.
    panel.Fill([](float, float y) { return y < 44; }, Colour(40, 40, 56, 235));
    for (int i = 0; i < kTools; ++i) {
        const ToolIcon& t = kIcons[i];
        const float x0 = float(i * 44);
        panel.Fill(RoundRect(x0 + 3, 3, x0 + 41, 41, 6), Colour(t.r, t.g, t.b));
        // The outer shape less one 2 pixels smaller on each side leaves just a thin frame. It goes
        // over the tile's colour, and the label comes last so that nothing covers it.
        panel.Fill(Except(RoundRect(x0 + 3, 3, x0 + 41, 41, 6), RoundRect(x0 + 5, 5, x0 + 39, 39, 5)),
                   Colour(20, 20, 20, 200));
        panel.Fill(letters.Text(t.label, 18, x0 + 22, 15), Colour(0, 0, 0));
    }
    return Save(panel, path);
}

// The debris-limit ruler over one column: "-" on the left half, "+" on the right.
bool MakeLeftRight(const std::string& path)
{
    // As wide as one toolbar icon, so the halves meet at x = 22: the minus spans 4 to 18 and the
    // plus 26 to 40, each 4 pixels from its outer edge.
    Canvas ruler(44, 20);
    ruler.Fill([](float, float) { return true; }, Colour(30, 30, 30, 160));
    ruler.Fill(RoundRect(4, 8, 18, 12, 1), Colour(255, 120, 120));
    ruler.Fill(Either(RoundRect(26, 8, 40, 12, 1), RoundRect(31, 3, 35, 17, 1)), Colour(120, 255, 120));
    return Save(ruler, path);
}

std::string Resources()
{
    datafile::Resources r;
    for (const char* font : kEditorFonts)
        r.fonts += datafile::Font(font);
    // The path must match the file that MakeEditorData saves under textures/Editor, so a rename
    // has to be made in both places. "Field" is also the group that OpenLevelEditor uploads before
    // it changes the screen.
    r.textures =
        datafile::Texture2D("EditLeftRight", "textures\\Editor\\edit_left_right.png", "Field", " upload=\"false\"");
    return datafile::ResourceFile(datafile::Prolog("The level editor's fonts and pictures, made by tools/fieldmaker."), r);
}

// A button of the editors' look; y is its lower edge from the top of the screen.
std::string Button(const char* name, int x, int y, const char* text)
{
    // Static, so the look is built once, on the first call, and shared by every button after it.
    // The fourth picture repeats the normal one.
    static const datafile::ButtonLook kEditorButton = {
        {"textures\\FaerieEditor\\button_normal.png", "textures\\FaerieEditor\\button_active.png",
         "textures\\FaerieEditor\\button_pressed.png", "textures\\FaerieEditor\\button_normal.png"},
        {"arial", "arial", "arial", "arial"}};
    return datafile::Button(name, x, y, text, kEditorButton);
}

std::string Layers()
{
    using datafile::LayerElement;
    // Each entry gives a layer's name, its widgets as XML and the Lua function that handles its
    // messages. That function must exist in kScript under the same name, and a button's first
    // argument is the word the function tests for. EditorReceivers has no button, which is why its
    // handler takes a plain 'Ok' without 'press'.
    return datafile::LayerFile(
        datafile::Prolog("The level editor's pickers over the field, made by tools/fieldmaker: the level file's list,\n"
                         "     the chip set, the receiver pictures and the rectangle of the receivers' picture.\n"
                         "     Script: editor.lua."),
        "editor.lua",
        {LayerElement({"EditorFiles",
                       "      <EditorFileList name=\"EditorFileList\"/>\n" + Button("Load", 20, 530, "Load") +
                           Button("Save", 120, 530, "Save") + Button("Delete", 220, 530, "Delete") +
                           Button("Return", 680, 530, "Back"),
                       "OnEditorFiles"}),
         LayerElement({"ConfirmRewriteLevel",
                       "      <Text name=\"ConfirmText\">\n        <position x=\"280\" y=\"330\"/>\n"
                       "        <text>Rewrite?</text>\n        <font name=\"arial\"/>\n      </Text>\n" +
                           Button("Yes", 280, 280, "Yes") + Button("No", 400, 280, "No"),
                       "OnConfirmRewriteLevel"}),
         LayerElement({"EditorChips", "      <ChipSelecter name=\"ChipSelecter\"/>\n" + Button("Ok", 350, 150, "OK"),
                       "OnEditorChips"}),
         LayerElement({"EditorReceivers", "      <RecSelecter name=\"RecSelecter\"/>\n", "OnEditorReceivers"}),
         LayerElement({"EditorRectPicker",
                       "      <TextureRectGetter name=\"TextureRectGetter\"/>\n" + Button("Ok", 250, 595, "OK") +
                           Button("File", 370, 595, "Picture..."),
                       "OnEditorRectPicker"})});
}

// Written out verbatim, so the Lua must not contain a closing bracket directly followed by a
// double quote, which would end the literal. OpenLevelEditor takes one off the level number for
// every five: 4 stays 4, 5 also gives 4, and 7 gives 6. Handlers that close a picker pop their
// layer before they send the answer, so the field's reply can open another layer without having it
// popped at once.
const char* const kScript = R"(-- The level editor's pickers (EditorLayers.xml, made by tools/fieldmaker).
-- The field asks for them with its messages; each picker answers the field
-- and goes. With CheatMode on, the key E opens the editor on the player's
-- level (KeyMap.xml).

local function Field()
  local layer = GUI:getLayer('GameLayer')
  return layer and layer:getWidget('GameField')
end

local function TellField(name, data)
  local field = Field()
  if field then
    field:AcceptMessage(Message(name, data or ''))
  end
end

function OpenLevelEditor()
  local level = gameInfo:getLevel()
  UploadResourceGroup('Field')
  ChangeScreen('GameLayer')
  TellField('LoadLevelForEdit', gameInfo:GetLevelName(level - math.floor(level / 5)))
end

-- The field's requests, as the game layer's script receives them; true
-- when the message was one of them.
function OnEditorMessage(m)
  local shown = {ShowEditorFileList = 'EditorFiles', ShowChipSelecter = 'EditorChips',
                 RecSelecter = 'EditorReceivers', RunTextureRectGetter = 'EditorRectPicker'}
  for name, layer in pairs(shown) do
    if m:is(name) then
      Screen:pushLayer(GUI:getLayer(layer))
      return true
    end
  end
  if m:is('ShowEditorList') then
    ShowDecorationList()
    return true
  end
  return false
end

local function TellFiles(name)
  GUI:getLayer('EditorFiles'):getWidget('EditorFileList'):AcceptMessage(Message(name))
end

function OnEditorFiles(m)
  if m:is('Load', 'press') then
    TellFiles('Load')
  elseif m:is('Save', 'press') then
    TellFiles('Save')
  elseif m:is('Delete', 'press') then
    TellFiles('Delete')
  elseif m:is('ShowConfirmRewrite') then
    Screen:pushLayer(GUI:getLayer('ConfirmRewriteLevel'))
  elseif m:is('Return', 'press') then
    Screen:popLayer()
  end
end

function OnConfirmRewriteLevel(m)
  if m:is('Yes', 'press') then
    Screen:popLayer()
    TellFiles('SaveAlways')
  elseif m:is('No', 'press') then
    Screen:popLayer()
  end
end

function OnEditorChips(m)
  if m:is('Ok', 'press') then
    Screen:popLayer()
    TellField('GetColors')
  end
end

function OnEditorReceivers(m)
  if m:is('Ok') then
    Screen:popLayer()
    TellField('GetRec')
  end
end

function OnEditorRectPicker(m)
  if m:is('Ok', 'press') then
    Screen:popLayer()
    GUI:getLayer('EditorRectPicker'):getWidget('TextureRectGetter'):AcceptMessage(Message('RectGetterEnd'))
  elseif m:is('File', 'press') then
    TellField('ChangeReceiverTextureFile')
  end
end
)";

// The editor's line of the key map, in place of an older one of its key;
// every other line stays as it is.
bool AddKeyMapLine(const std::string& path)
{
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "fieldmaker: cannot read %s\n", path.c_str());
        return false;
    }
    // Cheat mode is tested by the Lua in this line when the key is pressed, not when the map is
    // written.
    const std::string line =
        "  <Key key=\"E\" script=\"if gameInfo:isCheatMode() then OpenLevelEditor() end\"/>";
    std::string text, l;
    bool closed = false;
    while (std::getline(in, l)) {
        // Dropping the old entry first lets the tool run repeatedly without piling up lines. The
        // match is per line, so an entry for this key must stand alone on its line.
        if (l.find("key=\"E\"") != std::string::npos)
            continue;
        // The new entry goes just before the closing tag, which keeps it inside the root element.
        if (l.find("</KeyMap>") != std::string::npos) {
            text += line + "\n";
            closed = true;
        }
        text += l + "\n";
    }
    // Nothing has been written yet, so a map without its closing tag stays as it was.
    if (!closed) {
        std::fprintf(stderr, "fieldmaker: %s has no </KeyMap>\n", path.c_str());
        return false;
    }
    return WriteText(path, text);
}

}  // namespace

bool MakeEditorData(const std::string& root, const std::string& facePath)
{
    // The face is tried before any output, so an unreadable one leaves the root folder unchanged.
    Lettering letters(facePath);
    if (!letters.Ok()) {
        std::fprintf(stderr, "fieldmaker: cannot read %s\n", facePath.c_str());
        return false;
    }
    const std::string folder = root + "/textures/Editor";
    // The folder must exist before the pictures are saved into it. The key map comes last, so the
    // key is bound only once the script that defines OpenLevelEditor is in place. A failure midway
    // keeps the files already written.
    return MakeFolder(folder) && MakePanel(folder + "/EditPanel.png", letters) &&
           MakeLeftRight(folder + "/edit_left_right.png") &&
           WriteText(root + "/EditorResources.xml", Resources()) &&
           WriteText(root + "/EditorLayers.xml", Layers()) && WriteText(root + "/editor.lua", kScript) &&
           AddKeyMapLine(root + "/KeyMap.xml");
}

}  // namespace fieldmaker
