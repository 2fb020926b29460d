#pragma once
// The fairy's animation editor, a developer's tool: it holds the fairy
// still in the middle of its layer; a slider per bone bends her, keys and
// buttons pick texture variants, a handle moves the whole figure, and the
// poses collected as frames play and are stored as named animations in
// "animations.xml". The lists "Frames" and "Animations" (layer
// "FaerieEditor") and the edit box "Name" (layer "AnimName") are ordinary
// widgets; the layer's script hands the button presses on by name.
#include <string>
#include <vector>

#include "engine/Widget.h"
#include "fairy/FaeriePose.h"

class TiXmlElement;
class FaerieAnimation;
class FaerieAnimationMap;
class FaerieSkeleton;

// A horizontal slider of `range` + 1 steps dragged by a 4 x 10 handle.
struct EditorSlider {
    EditorSlider() = default;
    EditorSlider(int x_, int y_, int value_) : x(x_), y(y_), value(value_) { PlaceHandle(); }

    // The handle sits on the bar at the value.
    void PlaceHandle();
    // Grabs when the point lies on the handle (edges count).
    bool Grab(const Point& point);
    // Follows the mouse along x, within 0..range.
    void Drag(const Point& point);
    void Draw() const;

    Point dragStart;
    int x = 0, y = 0;
    int value = 0;
    int dragStartValue = 0;
    int handleX = 0, handleY = 0;
    bool dragging = false;
    int range = 180;
};

// One bone's angle, -180..180 degrees over the slider.
struct BoneSlider : EditorSlider {
    BoneSlider(const std::string& bone_, int x_, int y_) : EditorSlider(x_, y_, 90), bone(bone_) {}

    // The angle that the slider's value stands for.
    float ValueAngle() const { return float(value) / float(range) * 360.0f - 180.0f; }
    // Takes a bone's angle; the handle shows it turned into -180..180.
    void SetAngle(float degrees);

    std::string bone;
    float angle = 0.0f;
};

// Moves the whole figure: a 6 x 6 handle within 70 of the centre.
struct OffsetHandle {
    bool Grab(const Point& point);
    void Drag(const Point& point);
    void Set(float x, float y);
    void Draw() const;

    bool dragging = false;
    Point dragStart;
    Point centre{100, 520};
    int offsetX = 0, offsetY = 0;
    Point dragStartOffset;
    int range = 70;
};

class FaerieEditor : public Widget {
public:
    FaerieEditor(const std::string& name, const TiXmlElement* element);

    bool MouseDown(const Point& point) override;
    void MouseDoubleClick(const Point&) override {}
    void MouseUp(const Point& point) override;
    void MouseMove(const Point& point) override;
    void Draw() override;
    void Update(float) override {}
    void AcceptMessage(const Message& message) override;

    // The row that "Frames" has selected, or -1 when it names no frame.
    int SelectedFrame() const;
    // The selected frame on the fairy, the sliders and the handle.
    void ShowFrame();
    // The fairy's pose into the selected frame.
    void StoreFrame();
    void AddFrame();
    void DeleteFrame();
    void PasteFrame();
    // Plays the frames on the fairy, endlessly, at the speed slider's length.
    void Play();
    void LoadAnimation();
    void SaveAnimation();
    void DeleteAnimation();
    void ListAnimations();
    void AddAnimationName();

    // Seconds per pass that the speed slider stands for.
    float Length() const { return float(speed.value + 1) * 0.25f; }

    std::vector<BoneSlider> sliders;
    EditorSlider speed{580, 460, 0};
    OffsetHandle offset;
    std::vector<FaeriePose> frames;
    int frameCounter = 0;
    FaeriePose copyBuffer;
    bool copyFilled = false;
    bool modified = false;
    std::string animationName;

private:
    // One slider per slider place of the skeleton file, once it is loaded.
    void MakeSliders();
    // Sets the texture variant of each named bone.
    void SetParams(const std::vector<const char*>& bones, int param);
    void SetBodyParam(int param);
    void KeyPress(int code);
    // A widget of the editor's layer; null when it is not there.
    Widget* FindList(const char* widget) const;
    void SendToList(const char* widget, const Message& message) const;
    std::string SelectedAnimation() const;
    void AppendFrameRow();
    // The frames at the speed slider's length.
    FaerieAnimation FramesAsAnimation() const;
};

// Registers the fairy's widget types.
void RegisterFaerieTypes();
