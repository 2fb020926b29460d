#pragma once
// The more-games panel: a background, the dragon, a "try more" button with
// its tooltip, and the advertised items, each an image that lifts with a
// glow and shows a framed tooltip while the mouse is over it and opens its
// link when clicked. The layout and links come from
// "..\screenbranding\advertisement\MoreGames_Settings.xml"; settings.ini
// turns the panel, the dragon with the button, and the items' reactions on
// and off. Links open only as web addresses, through the platform's link
// opener, after the player's click.
#include <memory>
#include <string>
#include <vector>

#include "engine/Widget.h"
#include "foundation/Texture.h"
#include "widgets/PanelButton.h"

class TiXmlElement;

struct MoreGamesItem {
    Texture* image = nullptr;  // the resource manager's
    float hover = 0;           // 0..1
    bool hovered = false;
    int imageX = 0, imageY = 0;  // the image's centre
    std::string link;
    std::string font;
    std::vector<std::string> texts;
    std::vector<Point> textPositions;
    Rect tooltip;
};

class MoreGames : public Widget {
public:
    static constexpr const char* kSettingsFile = "..\\screenbranding\\advertisement\\MoreGames_Settings.xml";

    MoreGames(const std::string& name, const TiXmlElement* element);
    ~MoreGames() override;

    bool MouseDown(const Point& point) override;
    void MouseDoubleClick(const Point& point) override {}
    void MouseUp(const Point& point) override;
    void MouseMove(const Point& point) override;
    void Draw() override;
    void Update(float dt) override;
    // "PresMoreGames" opens the "try more" link.
    void AcceptMessage(const Message& message) override;

    // Reads the settings file (through the XML loader, which reports a
    // missing or malformed one) / a parsed root element. Items short of a
    // required part are logged and left out. The items' picture files are
    // decoded within the budget of the file that names them.
    void LoadSettings(const std::string& fileName);
    void ReadSettings(const TiXmlElement* root, const std::string& fileName = kSettingsFile);

    std::unique_ptr<Texture> background;
    Texture* dragon = nullptr;
    ButtonSet buttons;
    std::vector<MoreGamesItem> items;
    std::string tryMoreLink;
    std::string tryMoreText;
    std::string tryMoreFont;
    bool tryMoreTooltipShown = false;
    Rect tryMoreTooltip;
    Point tryMoreAnchor;

private:
    void DrawImage(const MoreGamesItem& item) const;
    void DrawTooltip(const MoreGamesItem& item) const;
    void DrawTryMoreTooltip() const;

    // Pictures named by a file path rather than a resource id.
    std::vector<std::unique_ptr<Texture>> ownedTextures_;
};
