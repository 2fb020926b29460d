#pragma once
// Values built with the game's singletons (game/Singletons.cpp, which
// builds every singleton in one fixed order) that belong to no class of
// their own, and the record of the order in which the singletons were built
// and destroyed.
#include <cmath>
#include <string>

// Half the height and half the width of the near plane, at distance 100, of
// a perspective with a 30-degree vertical field of view on the 4:3 screen
// (about 26.7949 and 35.7266, in single precision).
struct CameraConstants {
    CameraConstants()
    {
        const float pi = 3.14159265f;
        halfHeight = std::tan(15.0f * pi / 180.0f) * 100.0f;
        halfWidth = halfHeight * 4.0f / 3.0f;
    }
    float halfHeight;
    float halfWidth;
};

extern CameraConstants BonusCardsCamera;   // the bonus cards' perspective
extern std::string BonusLevelFontName;     // "Windsor72"
extern CameraConstants BooksCamera;        // the books' perspective
// Key states read by the field's editor; nothing fills them, so every key
// reads as not pressed.
constexpr int kEditorKeyStateCount = 255;
extern unsigned char EditorKeyStates[kEditorKeyStateCount];
extern std::string LevelCompleteFontName;  // "Windsor72"

// The numbered slots of the singletons in the order they were built before
// main and destroyed after it. Zero-initialised (no constructor), so it can
// be written by the first singleton built and read by the last destroyed.
struct SingletonTrace {
    static constexpr int kMaxSlots = 32;
    int built[kMaxSlots];
    int builtCount;
    int destroyed[kMaxSlots];
    int destroyedCount;
    // When set, called with each slot as it goes (after main has returned).
    void (*onDestroyed)(int slot);
};

extern SingletonTrace singletonTrace;

// The end of a run, before any singleton is destroyed: the running
// controllers end first (each deleted by the controller manager while the
// screen, the widgets and the effects it may point at still exist), the
// effect observer frees the effects it runs, then the screen lets go of the
// layers and the GUI manager deletes them with their widgets. The singletons
// then go in the reverse of their fixed order. RunGame calls it before it
// returns; a static built after every singleton calls it again on any other
// way out (std::exit), where it finds nothing left to do.
void EndTheRun();
