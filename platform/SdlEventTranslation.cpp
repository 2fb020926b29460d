/*
 * Turns one SDL event at a time into the game's window events, appended to the caller's list. Keys
 * go through VirtualKeyOf, text is split into single code page characters, and mouse positions are
 * scaled back through the rectangle that LetterboxRect computes. Typed characters arrive by two
 * routes: text from SDL_TEXTINPUT, and four control characters from the key press itself. Nothing
 * is remembered between calls.
 */
#include "platform/SdlEventTranslation.h"

#include "platform/Encoding.h"

#include <algorithm>
#include <string>

namespace platform {

void LetterboxRect(int width, int height, int& x, int& top, int& w, int& h)
{
    const int lw = Window::kWidth, lh = Window::kHeight;
    if (width <= 0 || height <= 0) {
        // An area without size gets the game's own size at the origin, which also keeps MapMouse
        // from dividing by zero here.
        x = top = 0;
        w = lw;
        h = lh;
        return;
    }
    // Fit by the tighter of the two directions; integer arithmetic keeps an
    // exact 800 x 600 window an exact 1:1 mapping.
    if (static_cast<long long>(width) * lh <= static_cast<long long>(height) * lw) {
        w = width;
        h = static_cast<int>(static_cast<long long>(width) * lh / lw);
    } else {
        // The area is wider than 4:3, so height decides. For 1920 x 1080, 1920 * 600 exceeds 1080
        // * 800, giving h = 1080, w = 1440, x = 240 and top = 0.
        h = height;
        w = static_cast<int>(static_cast<long long>(height) * lw / lh);
    }
    // An odd spare pixel falls to the right or bottom bar, since the halves round down.
    x = (width - w) / 2;
    top = (height - h) / 2;
}

int VirtualKeyOf(SDL_Keycode key, SDL_Scancode scancode)
{
    // The keycode is asked before the position, so a Latin layout's own letters win: on AZERTY the
    // key at the US Q position gives 65 (A), not 81. SDL's letter keycodes are lower case, the
    // numbers returned are upper case.
    if (key >= SDLK_a && key <= SDLK_z)
        return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9)
        return '0' + (key - SDLK_0);
    switch (key) {
    case SDLK_BACKSPACE: return 8;
    case SDLK_TAB: return 9;
    case SDLK_RETURN: return 13;
    case SDLK_KP_ENTER: return 13;
    // Left and right modifiers share one number, so callers cannot tell them apart.
    case SDLK_LSHIFT: case SDLK_RSHIFT: return 16;
    case SDLK_LCTRL: case SDLK_RCTRL: return 17;
    case SDLK_LALT: case SDLK_RALT: return 18;
    case SDLK_PAUSE: return 19;
    case SDLK_CAPSLOCK: return 20;
    case SDLK_ESCAPE: return 27;
    case SDLK_SPACE: return 32;
    case SDLK_PAGEUP: return 33;
    case SDLK_PAGEDOWN: return 34;
    case SDLK_END: return 35;
    case SDLK_HOME: return 36;
    case SDLK_LEFT: return 37;
    case SDLK_UP: return 38;
    case SDLK_RIGHT: return 39;
    case SDLK_DOWN: return 40;
    case SDLK_INSERT: return 45;
    case SDLK_DELETE: return 46;
    case SDLK_KP_0: return 96;
    case SDLK_KP_1: return 97;
    case SDLK_KP_2: return 98;
    case SDLK_KP_3: return 99;
    case SDLK_KP_4: return 100;
    case SDLK_KP_5: return 101;
    case SDLK_KP_6: return 102;
    case SDLK_KP_7: return 103;
    case SDLK_KP_8: return 104;
    case SDLK_KP_9: return 105;
    case SDLK_KP_MULTIPLY: return 106;
    case SDLK_KP_PLUS: return 107;
    case SDLK_KP_MINUS: return 109;
    case SDLK_KP_PERIOD: return 110;
    case SDLK_KP_DIVIDE: return 111;
    case SDLK_LGUI: return 91;
    case SDLK_RGUI: return 92;
    case SDLK_APPLICATION: return 93;
    case SDLK_NUMLOCKCLEAR: return 144;
    case SDLK_SCROLLLOCK: return 145;
    case SDLK_AUDIOMUTE: return 173;
    case SDLK_VOLUMEDOWN: return 174;
    case SDLK_VOLUMEUP: return 175;
    case SDLK_AUDIONEXT: return 176;
    case SDLK_AUDIOPREV: return 177;
    case SDLK_AUDIOSTOP: return 178;
    case SDLK_AUDIOPLAY: return 179;
    default: break;
    }
    // SDL numbers F1 to F12 and F13 to F24 as two separate runs, hence two ranges; the results
    // still join up, F12 being 123 and F13 124.
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return 112 + (key - SDLK_F1);
    if (key >= SDLK_F13 && key <= SDLK_F24)
        return 124 + (key - SDLK_F13);
    // With a non-Latin layout letter and digit keys keep their numbers by
    // position, as they do on Windows.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return 'A' + (scancode - SDL_SCANCODE_A);
    // SDL's scancodes put 0 after 9, so it needs its own test; counted on from '1' it would come
    // out as ':'.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return '1' + (scancode - SDL_SCANCODE_1);
    if (scancode == SDL_SCANCODE_0)
        return '0';
    // Punctuation keys by position, with the numbers Windows gives them on
    // its US layout; none of them is below 91, so no key-map line runs.
    switch (scancode) {
    case SDL_SCANCODE_SEMICOLON: return 186;
    case SDL_SCANCODE_EQUALS: return 187;
    case SDL_SCANCODE_COMMA: return 188;
    case SDL_SCANCODE_MINUS: return 189;
    case SDL_SCANCODE_PERIOD: return 190;
    case SDL_SCANCODE_SLASH: return 191;
    case SDL_SCANCODE_GRAVE: return 192;
    case SDL_SCANCODE_LEFTBRACKET: return 219;
    case SDL_SCANCODE_BACKSLASH: return 220;
    case SDL_SCANCODE_NONUSHASH: return 220;
    case SDL_SCANCODE_RIGHTBRACKET: return 221;
    case SDL_SCANCODE_APOSTROPHE: return 222;
    case SDL_SCANCODE_NONUSBACKSLASH: return 226;
    // Zero makes TranslateSdlEvent drop the key altogether.
    default: return 0;
    }
}

namespace {

void MapMouse(int mx, int my, int windowWidth, int windowHeight, WindowEvent& e)
{
    int ax, atop, aw, ah;
    LetterboxRect(windowWidth, windowHeight, ax, atop, aw, ah);
    // Takes off the bar, then scales to the game's screen. In a 1920 x 1080 window mx = 960 gives
    // (960 - 240) * 800 / 1440 = 400, while mx = 100 on the left bar gives -77 and is clamped to 0
    // below.
    long long x = static_cast<long long>(mx - ax) * Window::kWidth / aw;
    long long y = static_cast<long long>(my - atop) * Window::kHeight / ah;
    // Positions on the black bars or outside a captured window stay on the screen's edge.
    e.x = static_cast<int>(std::clamp<long long>(x, 0, Window::kWidth - 1));
    e.y = static_cast<int>(std::clamp<long long>(y, 0, Window::kHeight - 1));
}

// Number of bytes of the UTF-8 character that starts with lead.
size_t Utf8Length(unsigned char lead)
{
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    // A stray continuation byte or invalid lead counts as one byte, so the caller's loop still
    // moves on.
    return 1;
}

void AppendTypedText(const char* text, std::vector<WindowEvent>& out)
{
    const std::string utf8(text);
    size_t i = 0;
    while (i < utf8.size()) {
        // The length is cut to what remains, so a character broken off at the end is not read past
        // the string.
        size_t len = std::min(Utf8Length(static_cast<unsigned char>(utf8[i])), utf8.size() - i);
        std::string one = utf8.substr(i, len);
        i += len;
        // A "?" in the result marks a lost character unless the player typed "?" itself, which is
        // why the input is compared too.
        std::string code = Utf8ToCp1251(one);
        // Characters the code page cannot hold are not typed at all.
        if (code.size() != 1 || (code == "?" && one != "?"))
            continue;
        WindowEvent e;
        e.type = WindowEvent::Char;
        // Going through unsigned char keeps the upper half of the code page at 128 to 255 instead
        // of negative.
        e.ch = static_cast<unsigned char>(code[0]);
        out.push_back(e);
    }
}

}  // namespace

void TranslateSdlEvent(const SDL_Event& event, int windowWidth, int windowHeight,
                       std::vector<WindowEvent>& out)
{
    // Cases that break have filled in e, which is appended once at the end; cases that return
    // append nothing or have already appended their own events.
    WindowEvent e;
    switch (event.type) {
    case SDL_QUIT:
        e.type = WindowEvent::Quit;
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: e.type = WindowEvent::Quit; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: e.type = WindowEvent::FocusLost; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: e.type = WindowEvent::FocusGained; break;
        case SDL_WINDOWEVENT_MINIMIZED: e.type = WindowEvent::Minimized; break;
        case SDL_WINDOWEVENT_EXPOSED: e.type = WindowEvent::Exposed; break;
        default: return;
        }
        break;
    case SDL_MOUSEMOTION:
        e.type = WindowEvent::MouseMove;
        MapMouse(event.motion.x, event.motion.y, windowWidth, windowHeight, e);
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT)
            // Every second click of a quick series is the double click, as
            // the original's window class reported them; the third starts anew.
            e.type = (event.button.clicks >= 2 && event.button.clicks % 2 == 0)
                         ? WindowEvent::MouseDoubleClick
                         : WindowEvent::MouseDown;
        else if (event.button.button == SDL_BUTTON_RIGHT)
            e.type = WindowEvent::RightDown;
        else
            return;
        MapMouse(event.button.x, event.button.y, windowWidth, windowHeight, e);
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT)
            e.type = WindowEvent::MouseUp;
        else if (event.button.button == SDL_BUTTON_RIGHT)
            e.type = WindowEvent::RightUp;
        else
            return;
        MapMouse(event.button.x, event.button.y, windowWidth, windowHeight, e);
        break;
    case SDL_MOUSEWHEEL:
        e.type = WindowEvent::MouseWheel;
        // A flipped wheel ("natural" scrolling) reports negated values; negating again gives both
        // settings the same sign. A purely sideways scroll has y = 0 and is dropped.
        e.wheel = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        if (e.wheel == 0)
            return;
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        int key = VirtualKeyOf(event.key.keysym.sym, event.key.keysym.scancode);
        if (key == 0)
            return;
        // Key repeats are not filtered out: a held key gives a KeyDown for each repeat SDL sends.
        e.type = event.type == SDL_KEYDOWN ? WindowEvent::KeyDown : WindowEvent::KeyUp;
        e.key = key;
        // The key goes in before its character: Enter, on the keypad too, appends KeyDown 13 and
        // then Char 13, and its release only KeyUp 13.
        out.push_back(e);
        // These keys type a control character that SDL's text input leaves out.
        if (event.type == SDL_KEYDOWN && (key == 8 || key == 9 || key == 13 || key == 27)) {
            WindowEvent c;
            c.type = WindowEvent::Char;
            c.ch = key;
            out.push_back(c);
        }
        return;
    }
    case SDL_TEXTINPUT:
        AppendTypedText(event.text.text, out);
        return;
    default:
        return;
    }
    out.push_back(e);
}

}  // namespace platform
