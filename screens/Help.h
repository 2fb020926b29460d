#pragma once
// The help screen: four pages of pictures and texts placed by the layer
// file, each under a caption, with an animated example above them that
// belongs to the page's place: page 0 cross-fades three pictures, puts four
// lights out one by one and rocks a glowing book; page 1 assembles a key
// from five flying pieces with a counter beside a glowing key, a pulsing
// aura and a gear with a circling cursor; page 2 jiggles glowing pieces,
// arrows and a pointer and has the match-3 field draw three bonus pictures
// beside a receiver symbol; page 3 puts four lights out beside two
// sparkling tips and two bobbing cursors. "PrevPage", "NextPage" and
// "SetPage" turn the pages, cross-fading over a quarter of a second.
//
//     <Help name="Help">
//       <page>
//         <caption name="HelpCaption1"/>
//         <texture name="#HelpPanel" x="60" y="120"/>
//         <text name="HelpText1" x="400" y="260"/>
//       </page>
//       ...
//     </Help>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/EffectList.h"
#include "engine/ScriptHandles.h"
#include "engine/Widget.h"
#include "foundation/SplinePath.h"

class FormattedText;
class FrameAnimation;
class Texture;
class TiXmlElement;
struct EffectRecord;

struct HelpPage {
    std::vector<Texture*> pictures;
    std::vector<Point> picturePoints;  // lower-left corners
    std::vector<FormattedText*> texts;
    std::vector<Point> textPoints;     // lines centred on x, going down from y
    std::string caption;
};

class Help : public Widget {
public:
    static constexpr int kPageCount = 4;

    Help(const std::string& name, const TiXmlElement* element);
    ~Help() override;

    bool MouseDown(const Point& point) override { return false; }
    void MouseDoubleClick(const Point& point) override {}
    void MouseUp(const Point& point) override {}
    void MouseMove(const Point& point) override {}
    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const Message& message) override;

    // How bright light k (0..3) of pages 0 and 3 is at the clock: the lights
    // go out one after another every 1.1 s and come back together, every 5 s.
    static float LightFactor(float clock, int k);

    // What the key assembly's counter shows at `phase` (0..7) of its cycle:
    // the numbers with their factors, in drawing order, and the factor of the
    // green light with its check.
    struct Counter {
        std::vector<std::pair<int, float>> numbers;
        float check = 0;
    };
    static Counter CounterAt(float phase);

    int page = 0;
    int previousPage = 0;
    float transition = 1;
    std::array<HelpPage, kPageCount> pages;
    float clock = 0;
    ScriptRef<Widget> field;

    Texture* back2 = nullptr;
    Texture* back3 = nullptr;
    Texture* piece = nullptr;
    Texture* arrow = nullptr;
    Texture* direct = nullptr;
    Texture* light = nullptr;
    Texture* light2 = nullptr;
    Texture* helpPictures[3] = {};
    Texture* book = nullptr;
    Texture* shadow = nullptr;
    Texture* key = nullptr;
    Texture* aura = nullptr;
    Texture* keyPieces[5] = {};
    Texture* greenLight = nullptr;
    Texture* check = nullptr;
    Texture* cursor = nullptr;
    Texture* receiverSymbols = nullptr;
    FrameAnimation* gear = nullptr;

    int pictureIndex = 0;
    float pictureTimer = 0;
    float picturePeriod = 2.0f;
    SplinePath<float> pieceX[5], pieceY[5];
    float symbolClock = 0;

    EffectList receiverEffects;
    EffectList bookGlowList;
    EffectList keyGlowList;
    EffectList tipList;
    ScriptRef<EffectRecord> tips[2];
    ScriptRef<EffectRecord> bookGlow;
    ScriptRef<EffectRecord> keyGlow;

private:
    void ReadPages(const TiXmlElement* element);
    void ReadPage(const TiXmlElement* element, HelpPage& into);
    void StartPageEffects();
    void DrawFrame();
    void DrawPage(int p, float f);
    void DrawPage0(float f);
    void DrawPage1(float f);
    void DrawKeyAssembly(float f);
    void DrawPage2(float f);
    void DrawBonuses();
    void DrawPage3(float f);

    std::vector<std::unique_ptr<Texture>> ownedTextures_;
    bool fieldReported_ = false;
};
