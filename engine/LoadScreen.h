#pragma once
// The load screen: its pictures, the progress frames drawn while layers and
// resources load, and the widget that keeps the picture up inside the
// game's screens until the player clicks the title picture.
//
// The bar's full length is the number of progress frames the previous run
// drew (GameInfo::getLoadScreenCalls); this run's count is saved for the next.
#include <memory>
#include <string>
#include <vector>

#include "engine/Widget.h"
#include "foundation/Mesh.h"

class ParticleEffect;
class Texture;

// Loads the load-screen pictures (once, at start) as the resource group
// "LoadScreen". A picture that cannot be read is logged and left out of
// every drawing.
void InitLoadScreen();
// Their files, in the order InitLoadScreen loads them.
std::vector<std::string> LoadScreenPictureFiles();
// One load step; every third one draws and presents a whole frame of the
// load screen while load progress is on and the pictures exist, and never
// while a frame of the game is being drawn, nor once the title was left.
void DrawLoadProgress();
// Load steps draw frames only while this is on (the application turns it
// off while the splash layers load).
void SetLoadProgress(bool on);

// The progress picture: background, empty bar, the bar filled by the steps
// drawn so far (when withFill), the panel over it.
void DrawLoadProgressPicture(bool withFill);
// Releases the pictures' group (once); nothing draws them afterwards.
void ReleaseLoadScreen();

// What the load screen has counted so far (tests, the splash widget).
struct LoadProgressState {
    bool progressFlag = false;
    int callCounter = 0;
    int drawnSteps = 0;
    bool initialised = false;
    bool released = false;
    bool left = false;  // the title was left: its pictures were released
};
LoadProgressState& LoadProgress();
// Forgets the pictures, with every entry of the resource manager, and
// starts the counts again (tests).
void ResetLoadScreen();

// Where the bar lies; the panel frames it 10 pixels further out.
constexpr int kLoadBarX = 228;
constexpr int kLoadBarY = 129;

class LoadScreenWidget : public Widget {
public:
    static constexpr int kFanTriangles = 128;

    LoadScreenWidget(const std::string& name, const TiXmlElement* element);
    ~LoadScreenWidget() override;

    bool MouseDown(const Point& point) override;
    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const Message& message) override;

    // The title picture with its glows and glint, the fan at `fanAt`.
    void DrawTitle(int labelY, const Vec3& fanAt);

    float time = 0;
    float textFade = -2.0f;
    float titleFade = 0;
    std::string text;
    ParticleEffect* glow1 = nullptr;  // owned, pooled
    ParticleEffect* glow2 = nullptr;
    Mesh fan;
    float glintTimer = 0;
    float glintPhase = 1.0f;
    float fakeTime = 0;
    float fakeStep = 0;
    int mode = 0;

private:
    void UpdateGlint(float dt);
};
