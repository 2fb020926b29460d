// The engine's singletons, all in this one file so that they are built in
// one fixed order before main() and destroyed in the reverse order after it.
// Constructors here only build empty containers and defaults: nothing
// touches SDL, OpenGL or the audio device before Application::Init.
#include "foundation/ImageFile.h"
#include "foundation/Log.h"
#include "foundation/Message.h"
#include "foundation/RenderDevice.h"
#include "foundation/ResourceManager.h"
#include "foundation/SoundSystem.h"
#include "engine/ActiveWidgets.h"
#include "engine/Controller.h"
#include "engine/CursorSet.h"
#include "engine/GUIManager.h"
#include "engine/MessageManager.h"
#include "engine/ParticleLibrary.h"
#include "engine/Screen.h"
#include "engine/StartupFlags.h"
#include "engine/TypeRegistry.h"
#include "progress/GameInfo.h"

int SplashCount = 0;
bool JpegPairMode = false;
bool UsePerUserFolder = false;

// 1  cursor set
CursorSet cursorSet;
// 2-4 camera constants and font names of the bonus cards and the books
// 5  kernel (controller manager)
Core::ControllerManager kernel;
// 6  key states of the field editor
// 7  active widgets
ActiveWidgets activeWidgets;
// 8  message manager
Core::MessageManagerImpl messageManager;
// 9  resource manager
ResourceManager resourceManager;
// 10 screen
Core::ScreenImpl screen;
// 11 effect observer
// 12 the HTML log
Log gameLog;
// 13 controller factory
ControllerFactory controlFactory;
// 14 widget factory
WidgetFactory widgetFactory;
// 15 the fairy
// 16 the field's mesh
// 17 font name of the level-complete text
// 18 the field editor's mini sliders
// 19 game information
GameInfo gameInfo;
// 20 GUI manager
Core::GUIManager GUI;
// 21 EmptyMessage
Message EmptyMessage;
// 22 image-information cache
GfxFileInfo gfxFileInfo;
// 23 particle mesh
Mesh particleMesh;
// 24 particle library and the particle texture cache
ParticleLibrary particleLibrary;
ParticleTextureCache particleTextures;
// 25 render device
RenderDevice renderDevice;
// 26 cached text of the paused picture
std::string PausedText;
// 27 sound system
Sound::SoundSystemImpl soundSystem;
// 28 data folder
std::string DataFolder;
// 29 version label
