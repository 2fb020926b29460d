// The game's singletons, the engine's and its floors' alike, all in this one
// file so that they are built in one fixed order before main() and destroyed
// in the reverse order after it (within one source file the language
// guarantees both): only the top of the game knows them all. Each may use
// only those above it. Constructors here only build empty containers and
// defaults: nothing touches SDL, OpenGL or the audio device before
// Application::Init.
//
// Every slot ends with a mark that records its number when built and again
// when destroyed, so that a running program can show the order.
#include "engine/Singletons.h"

#include "engine/ActiveWidgets.h"
#include "engine/Controller.h"
#include "engine/CursorSet.h"
#include "engine/EffectObserver.h"
#include "engine/GUIManager.h"
#include "engine/MessageManager.h"
#include "engine/ParticleLibrary.h"
#include "engine/SceneFairy.h"
#include "engine/Screen.h"
#include "engine/TypeRegistry.h"
#include "fairy/Faerie.h"
#include "foundation/ImageFile.h"
#include "foundation/Log.h"
#include "foundation/Message.h"
#include "foundation/RenderDevice.h"
#include "foundation/ResourceManager.h"
#include "foundation/SoundSystem.h"
#include "foundation/StartupFlags.h"
#include "game/GameTypes.h"
#include "progress/GameInfo.h"

SingletonTrace singletonTrace = {};

namespace {

class SingletonSlot {
public:
    explicit SingletonSlot(int slot) : slot_(slot)
    {
        SingletonTrace& t = singletonTrace;
        if (t.builtCount < SingletonTrace::kMaxSlots)
            t.built[t.builtCount++] = slot;
    }
    ~SingletonSlot()
    {
        SingletonTrace& t = singletonTrace;
        if (t.destroyedCount < SingletonTrace::kMaxSlots)
            t.destroyed[t.destroyedCount++] = slot_;
        if (t.onDestroyed)
            t.onDestroyed(slot_);
    }
    SingletonSlot(const SingletonSlot&) = delete;
    SingletonSlot& operator=(const SingletonSlot&) = delete;

private:
    int slot_;
};

}  // namespace

// What the engine asks of the floors above it: the fairy it moves during
// transitions and cut-scenes (bound before anything is built), and the list
// of the game's types and script functions (installed first of all).
ISceneFairy& sceneFairy = faerie;
static const bool floorsInstalled = (InstallGameFloors(), true);

// Start-up flags: plain values, set before anything runs.
int SplashCount = 0;
bool JpegPairMode = false;
bool UsePerUserFolder = false;

// 1  cursor set
CursorSet cursorSet;
static SingletonSlot slot1(1);
// 2  camera constants of the bonus cards
CameraConstants BonusCardsCamera;
static SingletonSlot slot2(2);
// 3  font name of the bonus level
std::string BonusLevelFontName = "Windsor72";
static SingletonSlot slot3(3);
// 4  camera constants of the books
CameraConstants BooksCamera;
static SingletonSlot slot4(4);
// 5  kernel (controller manager)
Core::ControllerManager kernel;
static SingletonSlot slot5(5);
// 6  key states of the field editor (all zero)
unsigned char EditorKeyStates[kEditorKeyStateCount] = {};
static SingletonSlot slot6(6);
// 7  active widgets
ActiveWidgets activeWidgets;
static SingletonSlot slot7(7);
// 8  message manager
Core::MessageManagerImpl messageManager;
static SingletonSlot slot8(8);
// 9  resource manager
ResourceManager resourceManager;
static SingletonSlot slot9(9);
// 10 screen
Core::ScreenImpl screen;
static SingletonSlot slot10(10);
// 11 effect observer
EffectObserver effectObserver;
static SingletonSlot slot11(11);
// 12 the HTML log (its destructor writes the closing tags)
Log gameLog;
static SingletonSlot slot12(12);
// 13 controller factory
ControllerFactory controlFactory;
static SingletonSlot slot13(13);
// 14 widget factory
WidgetFactory widgetFactory;
static SingletonSlot slot14(14);
// 15 the fairy's lists, maps, default texts and numbers, and the fairy
Faerie faerie;
static SingletonSlot slot15(15);
// 16 the field's mesh
// 17 font name of the level-complete text and the field
std::string LevelCompleteFontName = "Windsor72";
static SingletonSlot slot17(17);
// 18 the field editor's two mini sliders
// 19 game information
GameInfo gameInfo;
static SingletonSlot slot19(19);
// 20 GUI manager
Core::GUIManager GUI;
static SingletonSlot slot20(20);
// 21 EmptyMessage
Message EmptyMessage;
static SingletonSlot slot21(21);
// 22 image-information cache
GfxFileInfo gfxFileInfo;
static SingletonSlot slot22(22);
// 23 particle mesh
Mesh particleMesh;
static SingletonSlot slot23(23);
// 24 particle library and the particle texture cache
ParticleLibrary particleLibrary;
ParticleTextureCache particleTextures;
static SingletonSlot slot24(24);
// 25 render device (the graphics device is made by Create)
RenderDevice renderDevice;
static SingletonSlot slot25(25);
// 26 cached text of the paused picture
std::string PausedText;
static SingletonSlot slot26(26);
// 27 sound system (the audio device is opened by Init)
Sound::SoundSystemImpl soundSystem;
static SingletonSlot slot27(27);
// 28 data folder
std::string DataFolder;
static SingletonSlot slot28(28);
// 29 version label: the player file's constant kPlayerFileVersion, which
//    needs no construction

namespace {

// Built after every singleton above, so destroyed before any of them.
struct EndOfRun {
    ~EndOfRun() { EndTheRun(); }
} endOfRun;

}  // namespace
