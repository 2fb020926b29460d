/*
 * Runs a panel of advertised items: it loads pictures, texts and links from XML, follows the mouse
 * over them and opens links in the browser. The constructor builds the fixed parts from the
 * widget's own element, then LoadSettings fills the items from a separate file. MouseMove decides
 * which item is hovered; MouseDown, MouseUp and Update act on that flag, and Update eases it into
 * the 0..1 value that the drawing uses for lift, glow and tooltip. Both the items' links and the
 * "try more" link go through OpenLink, which checks the address first.
 */
#include "screens/MoreGames.h"

#include <algorithm>

#include <tinyxml.h>

#include "engine/CursorSet.h"
#include "foundation/XmlFile.h"
#include "foundation/Log.h"
#include "foundation/PictureBudget.h"
#include "foundation/RenderDevice.h"
#include "foundation/ResourceManager.h"
#include "foundation/SoundSystem.h"
#include "foundation/Values.h"
#include "platform/Process.h"
#include "progress/GameInfo.h"
#include "widgets/Button.h"
#include "widgets/DialogWindow.h"

namespace {

const char* const kLabel = "Панель других игр: ";

// Places and sizes on the panel. Those past a few screens are taken with a
// line; nothing a million pixels off the 800 x 600 screen can show, and
// within that the sums that place the tooltip's frame and text (place,
// half the width, the line's own offset) stay inside the int range.
constexpr int kPanelUsualReach = 4000;
constexpr int kPanelReach = 1000000;

int ReadPanelNumber(const TiXmlElement* element, const char* name)
{
    // A value of 5000 is kept and logged, while 2000000 becomes 1000000. With each term at its
    // limit, a tooltip text lands at 1000000 + 500000 + 1000000 = 2500000, far inside a 32-bit
    // int.
    int value = 0;
    XmlReadIntInRange(element, name,
                      {-kPanelReach, kPanelReach, OutOfRange::Clamp, -kPanelUsualReach, kPanelUsualReach}, value);
    return value;
}

Point ReadPoint(const TiXmlElement* element)
{
    return Point(ReadPanelNumber(element, "x"), ReadPanelNumber(element, "y"));
}

Rect ReadPanelRect(const TiXmlElement* element)
{
    return Rect(ReadPanelNumber(element, "x"), ReadPanelNumber(element, "y"), ReadPanelNumber(element, "width"),
                ReadPanelNumber(element, "height"));
}

// A link from the settings file goes nowhere but to the player's browser,
// and only as an absolute web address.
void OpenLink(const std::string& link)
{
    // The link comes from a file on disk and is about to be handed to the system, so anything but
    // a web address is logged and dropped here. New code that opens links should go through this
    // function too.
    if (!platform::IsWebAddress(link)) {
        LogError(std::string(kLabel) + "ссылка \"" + link + "\" не веб-адрес и не открыта");
        return;
    }
    platform::OpenUrl(link);
}

Texture* SmoothTexture(const Widget& panel, const char* attribute, const std::string& name,
                       std::vector<std::unique_ptr<Texture>>& owned, PictureBudget* budget = nullptr)
{
    Texture* texture = LoadWidgetTexture(panel, attribute, name, owned, budget);
    // The filter is set on the texture object itself, so it applies wherever that texture is
    // drawn. A null texture is passed on to the caller, and the drawing code checks for it.
    if (texture)
        texture->linearFilter = true;
    return texture;
}

// The texture centred on the origin at its padded size.
void DrawCentred(const Texture& texture)
{
    // The offset is half the picture, the size is the padded one. A 100 x 60 picture padded to 128
    // x 64 is drawn from (-50, -30) at 128 x 64, so the picture itself is centred and not its
    // padding.
    renderDevice.DrawRect(-(texture.pictureWidth / 2), -(texture.pictureHeight / 2), texture.paddedWidth,
                          texture.paddedHeight);
}

// One `Text` element as an item; false (with what is missing) when it lacks
// a required part.
bool ReadItem(const Widget& panel, const TiXmlElement& element, MoreGamesItem& item,
              std::vector<std::unique_ptr<Texture>>& owned, PictureBudget& budget, std::string& missing)
{
    std::string texture;
    // The picture is optional, but once a texture is named its position is required. An item
    // without one still counts; it just has nothing to draw or to hover over.
    if (XmlReadString(&element, "texture", texture)) {
        const TiXmlElement* place = element.FirstChildElement("PositionImage");
        if (!place) {
            missing = "PositionImage";
            return false;
        }
        item.image = SmoothTexture(panel, "Text/texture", texture, owned, &budget);
        const Point at = ReadPoint(place);
        item.imageX = at.x;
        item.imageY = at.y;
    }
    if (!XmlReadString(&element, "goTo", item.link)) {
        missing = "goTo";
        return false;
    }
    XmlReadString(&element, "font", item.font);
    const TiXmlElement* tooltip = element.FirstChildElement("Tooltip");
    if (!tooltip) {
        missing = "Tooltip";
        return false;
    }
    item.tooltip = ReadPanelRect(tooltip);
    for (const TiXmlElement* line = element.FirstChildElement("Texts"); line;
         line = line->NextSiblingElement("Texts")) {
        std::string text;
        const TiXmlElement* position = line->FirstChildElement("Position");
        if (!XmlReadString(line, "text", text) || !position) {
            missing = "Texts/text, Texts/Position";
            return false;
        }
        // The two lists grow together, one entry each per line of text; DrawTooltip relies on this
        // when it uses one index for both.
        item.texts.push_back(text);
        item.textPositions.push_back(ReadPoint(position));
    }
    return true;
}

}  // namespace

MoreGames::MoreGames(const std::string& name_, const TiXmlElement* element) : Widget(name_)
{
    // A panel that is switched off stays empty: no textures, buttons, items or links, so the
    // drawing and mouse code below finds nothing to work on.
    if (!gameInfo.moreGamesEnabled || !element)
        return;
    std::string path;
    if (XmlReadString(element, "background", path))
        background.reset(resourceManager.GetTexture(path, false));
    else
        LogError(std::string(kLabel) + "нет атрибута background");

    const TiXmlElement* button = element->FirstChildElement("Button");
    // The button depends on the same setting as the dragon, so switching the dragon off removes
    // the button and its tooltip as well.
    if (gameInfo.moreGamesDragon) {
        std::string dragonName;
        if (XmlReadString(element, "dragon", dragonName))
            dragon = SmoothTexture(*this, "dragon", dragonName, ownedTextures_);
        else
            LogError(std::string(kLabel) + "нет атрибута dragon");
        if (button) {
            std::string buttonName, normal, active, pressed;
            XmlReadString(button, "name", buttonName);
            const Point offset = ReadPoint(button->FirstChildElement("position"));
            const TiXmlElement* state = button->FirstChildElement("state");
            XmlReadString(state, "normal", normal);
            XmlReadString(state, "active", active);
            XmlReadString(state, "pressed", pressed);
            buttons.Append(new PanelButton(buttonName, this, offset.x, offset.y,
                                           SmoothTexture(*this, "state/normal", normal, ownedTextures_),
                                           SmoothTexture(*this, "state/active", active, ownedTextures_),
                                           SmoothTexture(*this, "state/pressed", pressed, ownedTextures_)));
        }
    }
    LoadSettings(kSettingsFile);
}

MoreGames::~MoreGames() = default;

void MoreGames::LoadSettings(const std::string& fileName)
{
    // Done before the file is opened, so a failed load leaves no items from an earlier one.
    items.clear();
    TiXmlDocument doc;
    if (!LoadXmlFile(doc, fileName))
        return;
    ReadSettings(doc.RootElement(), fileName);
}

void MoreGames::ReadSettings(const TiXmlElement* root, const std::string& fileName)
{
    // Cleared here too, since this can be called directly with a parsed root. ownedTextures_ is
    // left alone on purpose: the same list is used for the dragon's and the button's textures,
    // which are still in use.
    items.clear();
    if (!root)
        return;
    std::string missing;
    // Gaps are gathered into one log line and do not stop the reading: the items are still loaded
    // when the "try more" part is incomplete.
    for (const char* attribute : {"buttonTryMoreSrc", "textTryMore", "font"})
        if (!root->Attribute(attribute))
            missing += std::string(" ") + attribute;
    XmlReadString(root, "buttonTryMoreSrc", tryMoreLink);
    XmlReadString(root, "textTryMore", tryMoreText);
    XmlReadString(root, "font", tryMoreFont);
    const TiXmlElement* tooltip = root->FirstChildElement("Tooltip");
    if (!tooltip)
        missing += " Tooltip";
    tryMoreTooltip = ReadPanelRect(tooltip);
    // The middle of the frame, 5 below its y: a tooltip at (100, 50) that is 200 wide gives (200,
    // 55). The text is centred on this point when it is drawn, once its width is known.
    tryMoreAnchor = Point(tryMoreTooltip.x + tryMoreTooltip.width / 2, tryMoreTooltip.y + 5);
    if (!missing.empty())
        LogError(std::string(kLabel) + "в настройках нет" + missing);

    // One budget for all the items of the file, so their pictures count against it together and
    // not one by one.
    PictureBudget budget(fileName);
    // Skipped items are counted too, so the number in the log is the element's zero-based place in
    // the file, not its place in `items`.
    int index = 0;
    for (const TiXmlElement* text = root->FirstChildElement("Text"); text;
         text = text->NextSiblingElement("Text"), ++index) {
        MoreGamesItem item;
        std::string lacking;
        if (ReadItem(*this, *text, item, ownedTextures_, budget, lacking))
            items.push_back(std::move(item));
        else
            LogError(std::string(kLabel) + "у игры " + std::to_string(index) + " нет " + lacking +
                     "; она пропущена");
    }
}

void MoreGames::Update(float dt)
{
    buttons.Update(dt);
    // A full change takes a seventh of a second: a frame of 0.02 s moves the value by 0.14, and
    // the limits stop 0.95 from passing 1. An item keeps easing back to 0 after the mouse has left
    // it.
    for (MoreGamesItem& item : items)
        item.hover = item.hovered ? std::min(1.0f, item.hover + 7 * dt) : std::max(0.0f, item.hover - 7 * dt);
}

void MoreGames::MouseMove(const Point& point)
{
    buttons.MouseMove(point);
    tryMoreTooltipShown = false;
    // Comes after the buttons have handled the move, so that the tooltip follows the button's
    // state for this point and not for the last one.
    for (auto& button : buttons)
        tryMoreTooltipShown = tryMoreTooltipShown || (button->name == "TryMoreButton" && button->hover);
    // Nothing below sets `hovered` when the reactions are off. It starts as false, so the items
    // then neither lift nor click nor open their links.
    if (!gameInfo.moreGamesItemHover)
        return;
    for (MoreGamesItem& item : items) {
        if (!item.image)
            continue;
        const int w = item.image->pictureWidth, h = item.image->pictureHeight;
        const int lx = point.x - (item.imageX - w / 2);
        const int ly = point.y - (item.imageY - h / 2);
        // The edges do not count: an image 100 wide centred at x = 200 starts at 150 and is hit
        // from 151 to 249.
        item.hovered = 0 < lx && lx < w && 0 < ly && ly < h;
        if (item.hovered && currentCursorSet)
            currentCursorSet->SetActive();
    }
}

bool MoreGames::MouseDown(const Point& point)
{
    buttons.MouseDown(point);
    // Goes by the flag from the last MouseMove and does not test `point` again. A press gives only
    // the cursor and the sound; the link waits for MouseUp.
    for (const MoreGamesItem& item : items) {
        if (!item.hovered)
            continue;
        if (currentCursorSet)
            currentCursorSet->SetPressed();
        soundSystem.PlaySample("ButtonClick");
    }
    return Widget::MouseDown(point);
}

void MoreGames::MouseUp(const Point& point)
{
    buttons.MouseUp(point);
    for (const MoreGamesItem& item : items)
        if (item.hovered && !item.link.empty())
            OpenLink(item.link);
}

void MoreGames::AcceptMessage(const Message& message)
{
    // Without an address in the settings the message does nothing, which spares the log a line
    // about an empty link.
    if (message.is("PresMoreGames") && !tryMoreLink.empty())
        OpenLink(tryMoreLink);
}

void MoreGames::Draw()
{
    // The order sets what covers what: the dragon goes over the items' images, and the tooltips
    // come last so that nothing on the panel hides them. Only the background is placed by the
    // widget's position; the rest use their own coordinates.
    if (background) {
        renderDevice.Bind(*background);
        renderDevice.DrawRect(position.x, position.y, background->paddedWidth, background->paddedHeight);
    }
    for (auto& button : buttons)
        button->Draw(Point(0, 0), 1.0f);
    for (const MoreGamesItem& item : items)
        DrawImage(item);
    if (dragon) {
        renderDevice.Bind(*dragon);
        renderDevice.DrawRect(515, 0, dragon->paddedWidth, dragon->paddedHeight);
    }
    if (tryMoreTooltipShown)
        DrawTryMoreTooltip();
    for (const MoreGamesItem& item : items)
        DrawTooltip(item);
    renderDevice.ResetColor();
}

void MoreGames::DrawImage(const MoreGamesItem& item) const
{
    if (!item.image)
        return;
    // The shadow's shift in units of the panel: 1 at half hover, 2 at full hover.
    const float s = 2 * item.hover;
    renderDevice.SetMatrixMode(RenderDevice::kWorldMatrix);
    renderDevice.PushMatrix();
    renderDevice.Translate(Vec3(float(item.imageX), float(item.imageY), 0));
    renderDevice.Bind(*item.image);
    if (s > 0) {
        // A shadow below and to the right: the item stands out of the panel.
        renderDevice.Translate(Vec3(s, -s, 0));
        renderDevice.SetColor(Color(0, 0, 0, 70));
        DrawCentred(*item.image);
        renderDevice.ResetColor();
        // Undoes the shadow's shift, so the image and its glow stay where they were and only the
        // shadow moves.
        renderDevice.Translate(Vec3(-s, s, 0));
    }
    DrawCentred(*item.image);
    if (item.hover > 0) {
        renderDevice.SetBlendMode(2);
        // The glow grows with the hover: half way gives an alpha of 25, full hover 50. Blend mode
        // and colour are put back afterwards because the next item is drawn with whatever state is
        // left here.
        renderDevice.SetColor(Color(255, 255, 255, uint8_t(int(50 * item.hover))));
        DrawCentred(*item.image);
        renderDevice.SetBlendMode(0);
        renderDevice.ResetColor();
    }
    renderDevice.PopMatrix();
}

void MoreGames::DrawTryMoreTooltip() const
{
    DrawFrame(tryMoreTooltip);
    renderDevice.BindFont(tryMoreFont);
    // The font and the text have to be set before TextWidth is asked for below, since the width is
    // that of the buffered text in the bound font.
    renderDevice.FillStringBuffer(tryMoreText);
    renderDevice.SetMatrixMode(RenderDevice::kWorldMatrix);
    renderDevice.PushMatrix();
    renderDevice.Translate(Vec3(float(tryMoreAnchor.x - renderDevice.TextWidth() / 2), float(tryMoreAnchor.y), 0));
    renderDevice.DrawTextBuffer();
    renderDevice.PopMatrix();
}

void MoreGames::DrawTooltip(const MoreGamesItem& item) const
{
    // Called for each item whether hovered or not; the hover value as alpha makes the frame and
    // its texts fade in and out together. PopAlpha must match it, or the fade would carry over to
    // what is drawn next.
    renderDevice.PushAlpha(item.hover);
    DrawFrame(item.tooltip);
    renderDevice.BindFont(item.font);
    for (size_t i = 0; i < item.texts.size(); ++i) {
        const Point& at = item.textPositions[i];
        // Horizontal offsets count from the frame's middle and vertical ones from its y: with a
        // frame at (100, 50) that is 200 wide, a position of (-20, 10) gives (180, 60).
        renderDevice.DrawText(item.tooltip.x + item.tooltip.width / 2 + at.x, item.tooltip.y + at.y, item.texts[i],
                              1.0f, 2);
    }
    renderDevice.PopAlpha();
}
