/*
 * Checks how SDL events turn into the game's WindowEvent list, and where the 4:3 picture sits in a
 * window of another shape. Small builders make an SDL event with just the fields a row needs, and
 * Ev builds the event expected from it. The table test passes each SDL event and its window size
 * to TranslateSdlEvent and compares both lists as text from Describe. The second test checks
 * LetterboxRect on its own; the mouse rows for a 1920 x 1080 window rest on the same geometry.
 */
#include "platform/SdlEventTranslation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using platform::WindowEvent;

// A row that leaves the scancode at its default shows that the sym alone is enough, as for
// SDLK_ESCAPE, which gives 27. The Cyrillic rows show the reverse: sym 0x0444 with SDL_SCANCODE_A
// must still give 65.
SDL_Event Key(Uint32 type, SDL_Keycode sym, SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN)
{
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scancode;
    return e;
}

SDL_Event Text(const char* utf8)
{
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The copy stops one byte short of the array, and strncpy fills the rest with zeros after a
    // shorter string. A longer text would be cut, perhaps inside a UTF-8 character, so keep the
    // table's texts short.
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    return e;
}

SDL_Event Button(Uint32 type, Uint8 button, int x, int y, Uint8 clicks = 1)
{
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.clicks = clicks;
    return e;
}

SDL_Event Motion(int x, int y)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

SDL_Event WindowChange(Uint8 what)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

SDL_Event Wheel(int y, bool flipped)
{
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = y;
    // SDL reports a flipped wheel with the opposite sign, so the translation has to undo it: y = 2
    // flipped is expected as -2.
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    return e;
}

SDL_Event Quit()
{
    SDL_Event e{};
    e.type = SDL_QUIT;
    return e;
}

// The type decides where a goes: key, character, wheel or, for the rest, the mouse position.
// Events without a position, such as Quit, also take the default branch and so expect x and y to
// be 0.
WindowEvent Ev(WindowEvent::Type type, int a = 0, int b = 0)
{
    WindowEvent e;
    e.type = type;
    switch (type) {
    case WindowEvent::KeyDown:
    case WindowEvent::KeyUp: e.key = a; break;
    case WindowEvent::Char: e.ch = a; break;
    case WindowEvent::MouseWheel: e.wheel = a; break;
    default: e.x = a; e.y = b; break;
    }
    return e;
}

// One string for the whole list lets a single comparison cover the number of events, their order
// and these six fields, and a failure prints both sides in full. An empty list gives an empty
// string, which is how a row expects that nothing is sent.
std::string Describe(const std::vector<WindowEvent>& events)
{
    std::string s;
    for (const WindowEvent& e : events)
        s += "{" + std::to_string(e.type) + " x" + std::to_string(e.x) + " y" + std::to_string(e.y) +
             " key" + std::to_string(e.key) + " ch" + std::to_string(e.ch) + " wheel" +
             std::to_string(e.wheel) + "} ";
    return s;
}

struct Case {
    const char* what;
    SDL_Event event;
    std::vector<WindowEvent> expected;
    // At 800 x 600 one window pixel is one logical unit, so only rows that test scaling give a
    // size. Rows are filled by position: a new field belongs after these two.
    int windowWidth = 800;
    int windowHeight = 600;
};

TEST(EventTranslation, SdlEventsBecomeTheGamesEvents)
{
    using W = WindowEvent;
    // The expected typed characters are Windows-1251 codes, so the two bytes of Ж in UTF-8 become
    // the single code 0xC6, and a text of two letters gives two Char events in order. Characters
    // without a code there are dropped, not replaced by a question mark; a question mark really
    // typed must still arrive.
    const Case cases[] = {
        // Keys: Windows virtual-key numbers; four of them also type a character.
        {"letter", Key(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A), {Ev(W::KeyDown, 65)}},
        {"letter on a Cyrillic layout", Key(SDL_KEYDOWN, 0x0444, SDL_SCANCODE_A), {Ev(W::KeyDown, 65)}},
        {"digit", Key(SDL_KEYDOWN, SDLK_7, SDL_SCANCODE_7), {Ev(W::KeyDown, 55)}},
        {"digit zero by position", Key(SDL_KEYDOWN, 0x0000, SDL_SCANCODE_0), {Ev(W::KeyDown, 48)}},
        {"escape", Key(SDL_KEYDOWN, SDLK_ESCAPE), {Ev(W::KeyDown, 27), Ev(W::Char, 27)}},
        {"enter", Key(SDL_KEYDOWN, SDLK_RETURN), {Ev(W::KeyDown, 13), Ev(W::Char, 13)}},
        {"keypad enter", Key(SDL_KEYDOWN, SDLK_KP_ENTER), {Ev(W::KeyDown, 13), Ev(W::Char, 13)}},
        {"backspace", Key(SDL_KEYDOWN, SDLK_BACKSPACE), {Ev(W::KeyDown, 8), Ev(W::Char, 8)}},
        {"tab", Key(SDL_KEYDOWN, SDLK_TAB), {Ev(W::KeyDown, 9), Ev(W::Char, 9)}},
        {"space", Key(SDL_KEYDOWN, SDLK_SPACE), {Ev(W::KeyDown, 32)}},
        {"page up", Key(SDL_KEYDOWN, SDLK_PAGEUP), {Ev(W::KeyDown, 33)}},
        {"home", Key(SDL_KEYDOWN, SDLK_HOME), {Ev(W::KeyDown, 36)}},
        {"left", Key(SDL_KEYDOWN, SDLK_LEFT), {Ev(W::KeyDown, 37)}},
        {"down", Key(SDL_KEYDOWN, SDLK_DOWN), {Ev(W::KeyDown, 40)}},
        {"insert", Key(SDL_KEYDOWN, SDLK_INSERT), {Ev(W::KeyDown, 45)}},
        {"delete", Key(SDL_KEYDOWN, SDLK_DELETE), {Ev(W::KeyDown, 46)}},
        {"F1", Key(SDL_KEYDOWN, SDLK_F1), {Ev(W::KeyDown, 112)}},
        {"F12", Key(SDL_KEYDOWN, SDLK_F12), {Ev(W::KeyDown, 123)}},
        {"keypad 0", Key(SDL_KEYDOWN, SDLK_KP_0), {Ev(W::KeyDown, 96)}},
        {"keypad 9", Key(SDL_KEYDOWN, SDLK_KP_9), {Ev(W::KeyDown, 105)}},
        {"keypad divide", Key(SDL_KEYDOWN, SDLK_KP_DIVIDE), {Ev(W::KeyDown, 111)}},
        // Punctuation keys by position, whatever the layout puts on them.
        {"minus", Key(SDL_KEYDOWN, SDLK_MINUS, SDL_SCANCODE_MINUS), {Ev(W::KeyDown, 189)}},
        {"equals", Key(SDL_KEYDOWN, SDLK_EQUALS, SDL_SCANCODE_EQUALS), {Ev(W::KeyDown, 187)}},
        {"comma", Key(SDL_KEYDOWN, SDLK_COMMA, SDL_SCANCODE_COMMA), {Ev(W::KeyDown, 188)}},
        {"period", Key(SDL_KEYDOWN, SDLK_PERIOD, SDL_SCANCODE_PERIOD), {Ev(W::KeyDown, 190)}},
        {"left bracket", Key(SDL_KEYDOWN, SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET), {Ev(W::KeyDown, 219)}},
        {"right bracket on a Cyrillic layout", Key(SDL_KEYDOWN, 0x044A, SDL_SCANCODE_RIGHTBRACKET),
         {Ev(W::KeyDown, 221)}},
        {"semicolon", Key(SDL_KEYDOWN, SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON), {Ev(W::KeyDown, 186)}},
        {"slash", Key(SDL_KEYDOWN, SDLK_SLASH, SDL_SCANCODE_SLASH), {Ev(W::KeyDown, 191)}},
        {"grave", Key(SDL_KEYDOWN, SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE), {Ev(W::KeyDown, 192)}},
        {"backslash", Key(SDL_KEYDOWN, SDLK_BACKSLASH, SDL_SCANCODE_BACKSLASH), {Ev(W::KeyDown, 220)}},
        {"apostrophe", Key(SDL_KEYDOWN, SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE), {Ev(W::KeyDown, 222)}},
        {"the key left of Z on a European keyboard", Key(SDL_KEYDOWN, SDLK_LESS, SDL_SCANCODE_NONUSBACKSLASH),
         {Ev(W::KeyDown, 226)}},
        {"punctuation key up", Key(SDL_KEYUP, SDLK_MINUS, SDL_SCANCODE_MINUS), {Ev(W::KeyUp, 189)}},
        {"menu key", Key(SDL_KEYDOWN, SDLK_APPLICATION, SDL_SCANCODE_APPLICATION), {Ev(W::KeyDown, 93)}},
        {"left Windows key", Key(SDL_KEYDOWN, SDLK_LGUI, SDL_SCANCODE_LGUI), {Ev(W::KeyDown, 91)}},
        {"num lock", Key(SDL_KEYDOWN, SDLK_NUMLOCKCLEAR, SDL_SCANCODE_NUMLOCKCLEAR), {Ev(W::KeyDown, 144)}},
        {"F13", Key(SDL_KEYDOWN, SDLK_F13, SDL_SCANCODE_F13), {Ev(W::KeyDown, 124)}},
        {"volume up", Key(SDL_KEYDOWN, SDLK_VOLUMEUP, SDL_SCANCODE_VOLUMEUP), {Ev(W::KeyDown, 175)}},
        {"key that SDL cannot name", Key(SDL_KEYDOWN, SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN), {}},
        {"key up types nothing", Key(SDL_KEYUP, SDLK_ESCAPE), {Ev(W::KeyUp, 27)}},
        // Typed text arrives in the game's code page.
        {"typed letter", Text("a"), {Ev(W::Char, 'a')}},
        {"typed Cyrillic", Text(u8"Жё"), {Ev(W::Char, 0xC6), Ev(W::Char, 0xB8)}},
        {"typed euro", Text(u8"€"), {Ev(W::Char, 0x88)}},
        {"typed question mark", Text("?"), {Ev(W::Char, '?')}},
        {"typed outside the code page", Text(u8"a中😀b"), {Ev(W::Char, 'a'), Ev(W::Char, 'b')}},
        // Mouse buttons: a second click is the double click, a third starts anew.
        {"left press", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20), {Ev(W::MouseDown, 10, 20)}},
        {"double click", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20, 2),
         {Ev(W::MouseDoubleClick, 10, 20)}},
        {"third click", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20, 3), {Ev(W::MouseDown, 10, 20)}},
        {"left release", Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 5, 6, 2), {Ev(W::MouseUp, 5, 6)}},
        {"right press", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 2), {Ev(W::RightDown, 1, 2)}},
        {"right double press", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 2, 2), {Ev(W::RightDown, 1, 2)}},
        {"right release", Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 1, 2), {Ev(W::RightUp, 1, 2)}},
        {"middle press", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 1, 2), {}},
        {"wheel", Wheel(1, false), {Ev(W::MouseWheel, 1)}},
        {"flipped wheel", Wheel(2, true), {Ev(W::MouseWheel, -2)}},
        // Mouse positions on the logical 800 x 600 screen, y down.
        {"move", Motion(799, 0), {Ev(W::MouseMove, 799, 0)}},
        {"move in a doubled window", Motion(1598, 600), {Ev(W::MouseMove, 799, 300)}, 1600, 1200},
        {"move in a letterboxed screen", Motion(960, 540), {Ev(W::MouseMove, 400, 300)}, 1920, 1080},
        {"corner of the letterbox", Motion(240, 0), {Ev(W::MouseMove, 0, 0)}, 1920, 1080},
        {"on the black bar", Motion(100, 1079), {Ev(W::MouseMove, 0, 599)}, 1920, 1080},
        {"outside a captured window", Motion(-40, 900), {Ev(W::MouseMove, 0, 599)}},
        {"press in a letterboxed screen", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1679, 1079),
         {Ev(W::MouseDown, 799, 599)}, 1920, 1080},
        // The window itself.
        {"quit", Quit(), {Ev(W::Quit)}},
        {"close", WindowChange(SDL_WINDOWEVENT_CLOSE), {Ev(W::Quit)}},
        {"focus lost", WindowChange(SDL_WINDOWEVENT_FOCUS_LOST), {Ev(W::FocusLost)}},
        {"focus gained", WindowChange(SDL_WINDOWEVENT_FOCUS_GAINED), {Ev(W::FocusGained)}},
        {"minimized", WindowChange(SDL_WINDOWEVENT_MINIMIZED), {Ev(W::Minimized)}},
        {"exposed", WindowChange(SDL_WINDOWEVENT_EXPOSED), {Ev(W::Exposed)}},
        {"moved", WindowChange(SDL_WINDOWEVENT_MOVED), {}},
    };
    for (const Case& c : cases) {
        // A new vector for each row keeps the events of earlier rows out of the comparison.
        std::vector<WindowEvent> got;
        // At 1920 x 1080 the scale is 1080 / 600 = 1.8 and the picture is 1440 wide, with a 240
        // pixel bar on each side. The point 960, 540 becomes (960 - 240) / 1.8 = 400 and 540 / 1.8
        // = 300. On the bar, x = 100 lies left of the picture and is held at 0, while y = 1079
        // gives 599.4, cut to 599.
        platform::TranslateSdlEvent(c.event, c.windowWidth, c.windowHeight, got);
        EXPECT_EQ(Describe(got), Describe(c.expected)) << c.what;
    }
}

TEST(EventTranslation, LetterboxKeepsTheScreensShape)
{
    // The first two numbers are the window, the other four the picture expected in it. For 1280 x
    // 1024 the width sets the scale, 1280 / 800 = 1.6, so the height is 600 * 1.6 = 960 and the
    // remaining 64 rows are split into 32 above and 32 below. A window of no size must give the
    // plain 800 x 600 picture at the origin.
    struct Box {
        int width, height, x, top, w, h;
    } boxes[] = {
        {800, 600, 0, 0, 800, 600},
        {1024, 768, 0, 0, 1024, 768},
        {1920, 1080, 240, 0, 1440, 1080},
        {1280, 1024, 0, 32, 1280, 960},
        {0, 0, 0, 0, 800, 600},
    };
    for (const Box& b : boxes) {
        int x, top, w, h;
        platform::LetterboxRect(b.width, b.height, x, top, w, h);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ((std::vector<int>{x, top, w, h}), (std::vector<int>{b.x, b.top, b.w, b.h}))
            << b.width << "x" << b.height;
    }
}

}  // namespace
