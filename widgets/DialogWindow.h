#pragma once
// Text in a frame cut from the "#RamkaDialog" atlas: the hint window's
// speech bubble with a tail towards the fairy, the smaller tooltip box
// that keeps itself on screen, and a plain frame around a rectangle. None
// is a widget: the owner places, updates and draws them.
#include "foundation/SplinePath.h"
#include "foundation/Values.h"

class FormattedText;
class Texture;

class DialogWindow {
public:
    enum State { Hidden = 0, Appearing = 1, Shown = 2, Disappearing = 3 };

    DialogWindow();

    void SetPosition(const Point& p) { x = p.x, y = p.y; }
    void SetOrientation(bool tailOnTheLeft) { tailLeft = tailOnTheLeft; }
    bool GetOrientation() const { return tailLeft; }
    void SetSpeed(float s) { speed = s; }
    void SetButtonRoom(int room) { buttonRoom = room; }
    void SetMinWidth(int w);
    // Takes the text's size: at least 32 high and the minimum width wide.
    void SetText(FormattedText* t);
    int GetWidth() const { return width; }
    // The whole frame, tail included, at full size for the anchor (x, y).
    Rect Bounds(const Point& anchor) const;
    float GetScale() const { return scale; }
    float GetAlpha() const { return colour.a / 255.0f; }
    // Grows in from nothing; only a hidden window.
    void Show();
    // Fades out; only a window that is fully shown.
    void Hide();
    // Hidden at once, without its text.
    void Reset();
    void Update(float dt);
    void Draw();

    int x = 0;  // anchor, set by the owner before each draw
    int y = 0;
    FormattedText* text = nullptr;  // the GUI manager's
    int state = Hidden;
    bool tailLeft = true;
    Color colour = Color(255, 255, 255, 0);
    float scale = 0;
    SplinePath<float> scaleCurve;  // 0 to 1 with a slight overshoot
    int width = 0;  // the text area
    int height = 0;
    int buttonRoom = 0;  // extra height below the text
    int minWidth = 0;
    int tailInset = 30;
    int verticalOffset = 0;
    Texture* frame = nullptr;  // the resource manager's
    float progress = 0;
    float speed = 1.0f;

private:
    void DrawFrameLeft(int a, int b) const;
    void DrawFrameRight(int a, int b) const;
};

class FramedTextBox {
public:
    enum State { Hidden = 0, Appearing = 1, Shown = 2, Disappearing = 3 };

    FramedTextBox();

    // The lower-left corner, moved back so that the box ends by (746, 554).
    void SetPosition(const Point& p);
    void SetText(FormattedText* t);
    int getWidth() const { return width; }
    void setSpeed(float s) { speed = s; }
    bool isVisible() const { return state != Hidden; }
    void Show();
    // A box still fading in fades back from where it was.
    void Hide();
    void Update(float dt);
    // heightFactor folds the box: it is drawn that fraction of its height.
    void Draw(float heightFactor);

    int x = 0;
    int y = 0;
    FormattedText* text = nullptr;
    int state = Hidden;
    Color colour = Color(255, 255, 255, 0);
    float scale = 0;
    SplinePath<float> scaleCurve;
    int width = 0;
    int height = 0;
    Texture* frame = nullptr;
    float progress = 0;
    float speed = 1.0f;
};

// A plain frame reaching 12 pixels left of the rectangle, 6 right, 3 below
// and 7 above; without a texture the "#RamkaDialog" atlas, looked up on the
// first call.
void DrawFrame(const Rect& r, Texture* texture = nullptr);
