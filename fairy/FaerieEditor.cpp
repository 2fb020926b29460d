/*
 * Lets the user pose the fairy by hand and edit her animations as lists of frames. Buttons and
 * keys arrive in AcceptMessage, which copies a stored animation into `frames`, plays it, changes
 * it or puts it back into the map and the file. The rows of the "Frames" list stand for the
 * entries of `frames` by index, so both must grow and shrink together. A drag writes to the
 * skeleton while the mouse moves, and the skeleton is captured into the selected frame on release.
 * All of this works on the global fairy herself, not on a copy.
 */
#include "fairy/FaerieEditor.h"

#include <algorithm>
#include <cmath>

#include "engine/GUIManager.h"
#include "engine/Layer.h"
#include "engine/TypeRegistry.h"
#include "fairy/Faerie.h"
#include "fairy/FaerieAnimation.h"
#include "fairy/FaerieSkeleton.h"
#include "foundation/Log.h"
#include "foundation/RenderDevice.h"
#include "foundation/Values.h"

namespace {

const char* const kFont = "arial";
// These must match the layer and widget names in the layout: FindList answers null for an unknown
// name, and SendToList then drops its message silently.
const char* const kLayer = "FaerieEditor";
const char* const kFrames = "Frames";
const char* const kAnimations = "Animations";

// The bones that turn with her body when she faces right, front or left.
const std::vector<const char*> kBodyBones = {"Pelvis",  "Body",     "Head",     "LeftLeg",
                                             "LeftLeg2", "RightLeg", "RightLeg2"};

// What the editor holds of the fairy.
FaerieSkeleton& Skeleton() { return faerie.skeleton; }
FaerieAnimationMap& Animations() { return faerie.animations; }

void DrawBar(int x, int y, int width, int height, const Color& colour)
{
    renderDevice.SetColor(colour);
    renderDevice.DrawRect(x, y, width, height);
}

void DrawLabel(int x, int y, const std::string& text, const Color& colour)
{
    if (!renderDevice.BindFont(kFont))
        return;
    renderDevice.SetColor(colour);
    renderDevice.DrawText(x, y, text);
}

const Color kWhite(255, 255, 255, 255);
const Color kRed(255, 0, 0, 255);

}  // namespace

// ------------------------------------------------------------------ sliders

void EditorSlider::PlaceHandle()
{
    // The handle is 4 wide, so the 2 centres it on the value: with x = 100 and value = 90 it
    // covers 188 to 192.
    handleX = x + value - 2;
    handleY = y - 5;
}

bool EditorSlider::Grab(const Point& point)
{
    if (point.x < handleX || point.x > handleX + 4 || point.y < y - 5 || point.y > y + 5)
        return false;
    dragging = true;
    dragStart = point;
    dragStartValue = value;
    return true;
}

void EditorSlider::Drag(const Point& point)
{
    // Measured from where the drag began, not from the last move, so the handle meets the pointer
    // again after it has run past an end and come back. A drag begun at value 90 and moved 30
    // right gives 120, if the range allows it.
    value = std::clamp(dragStartValue + (point.x - dragStart.x), 0, range);
    PlaceHandle();
}

void EditorSlider::Draw() const
{
    // Bars are plain colour, so texturing is off while they are drawn; it must come back on for
    // the text and the fairy that follow.
    renderDevice.EnableTexture(false);
    DrawBar(x, y - 1, range, 2, kWhite);
    DrawBar(handleX, handleY, 4, 10, kRed);
    renderDevice.EnableTexture(true);
}

void BoneSlider::SetAngle(float degrees)
{
    // The exact angle is kept beside the rounded slider value, so showing a bone does not change
    // it.
    angle = degrees;
    // Angles past half a turn (a bone turned twice over in a file) are
    // shown where they point, so that a drag starts from there.
    float shown = std::fmod(degrees + 180.0f, 360.0f);
    // fmod keeps the sign of its first argument. For -270 degrees it gets -90, which becomes 270
    // here, the place of +90 degrees; 0 degrees lands in the middle of the slider.
    if (shown < 0.0f)
        shown += 360.0f;
    value = std::clamp(int(shown * float(range) / 360.0f), 0, range);
    PlaceHandle();
}

bool OffsetHandle::Grab(const Point& point)
{
    if (std::abs(point.x - (centre.x + offsetX)) > 3 || std::abs(point.y - (centre.y + offsetY)) > 3)
        return false;
    dragging = true;
    dragStart = point;
    dragStartOffset = Point(offsetX, offsetY);
    return true;
}

void OffsetHandle::Drag(const Point& point)
{
    // Each axis is clamped on its own, so the handle stays within the square that Draw outlines.
    offsetX = std::clamp(dragStartOffset.x + (point.x - dragStart.x), -range, range);
    offsetY = std::clamp(dragStartOffset.y + (point.y - dragStart.y), -range, range);
}

void OffsetHandle::Set(float x, float y)
{
    offsetX = int(x);
    offsetY = int(y);
}

void OffsetHandle::Draw() const
{
    renderDevice.EnableTexture(false);
    const int left = centre.x - range, bottom = centre.y - range, side = 2 * range;
    // The top and right bars start at centre + range and are 2 thick, so the sides need 2 more to
    // close the corners.
    DrawBar(left, bottom, side + 2, 2, kWhite);
    DrawBar(left, centre.y + range, side + 2, 2, kWhite);
    DrawBar(left, bottom, 2, side + 2, kWhite);
    DrawBar(centre.x + range, bottom, 2, side + 2, kWhite);
    DrawBar(centre.x - 3, centre.y - 3, 6, 6, kWhite);
    DrawBar(centre.x + offsetX - 3, centre.y + offsetY - 3, 6, 6, kRed);
    renderDevice.EnableTexture(true);
}

// ------------------------------------------------------------------ editor

FaerieEditor::FaerieEditor(const std::string& name, const TiXmlElement*) : Widget(name)
{
    faerie.mode = Faerie::kHeld;
    MakeSliders();
}

void FaerieEditor::MakeSliders()
{
    // Built once. While the skeleton has no slider places the list stays empty, and the next
    // message, click or draw tries again.
    if (!sliders.empty())
        return;
    for (const FaerieSliderPlace& place : Skeleton().sliders)
        sliders.emplace_back(place.bone, place.x, place.y);
}

Widget* FaerieEditor::FindList(const char* widget) const
{
    Layer* layer = GUI.getLayer(kLayer);
    return layer ? layer->getWidget(widget) : nullptr;
}

void FaerieEditor::SendToList(const char* widget, const Message& message) const
{
    if (Widget* list = FindList(widget))
        list->AcceptMessage(message);
}

int FaerieEditor::SelectedFrame() const
{
    Widget* list = FindList(kFrames);
    if (!list)
        return -1;
    // The list is a separate widget, so its index is checked against `frames` before anyone uses
    // it; -1 means no usable selection.
    const int index = list->QueryState(Message("CurrentIndex")).intParam;
    return index >= 0 && index < int(frames.size()) ? index : -1;
}

std::string FaerieEditor::SelectedAnimation() const
{
    Widget* list = FindList(kAnimations);
    return list ? list->QueryState(Message("CurrentItem")).data : std::string();
}

void FaerieEditor::ShowFrame()
{
    const int index = SelectedFrame();
    if (index < 0)
        return;
    const FaeriePose& frame = frames[size_t(index)];
    // The pose goes onto the skeleton first, because the sliders below take their angles from its
    // bones.
    Skeleton().ApplyPose(frame);
    for (BoneSlider& slider : sliders)
        if (const FaerieBone* bone = Skeleton().FindBone(slider.bone))
            slider.SetAngle(bone->angle);
    offset.Set(frame.xOffset, frame.yOffset);
}

void FaerieEditor::StoreFrame()
{
    const int index = SelectedFrame();
    if (index < 0)
        return;
    modified = true;
    // Captures what the skeleton shows, not what the sliders say, so bone params set by keys or
    // buttons are stored too.
    Skeleton().CapturePose(frames[size_t(index)]);
}

void FaerieEditor::AppendFrameRow()
{
    // The number is only a label and is not reused after a deletion: with frames 0, 1 and 2,
    // deleting 1 and adding one gives "frame.3" at index 2. Frames are found by index, never by
    // this text.
    SendToList(kFrames, Message("Add", "frame." + IntToString(frameCounter)));
    ++frameCounter;
}

void FaerieEditor::AddFrame()
{
    // The new frame goes to the end, whatever is selected. It starts as a copy of the last one, so
    // anything CapturePose does not set carries over.
    frames.push_back(frames.empty() ? FaeriePose() : frames.back());
    Skeleton().CapturePose(frames.back());
}

void FaerieEditor::DeleteFrame()
{
    const int index = SelectedFrame();
    if (index < 0)
        return;
    // The same index serves both removals, which keeps the later rows matched to their frames.
    frames.erase(frames.begin() + index);
    SendToList(kFrames, Message("DeleteFromIndex", index));
}

void FaerieEditor::PasteFrame()
{
    if (!copyFilled)
        return;
    Skeleton().ApplyPose(copyBuffer);
    if (SelectedFrame() < 0)
        return;
    // StoreFrame captures the pose just applied, and ShowFrame then brings the sliders in line
    // with it.
    StoreFrame();
    ShowFrame();
}

FaerieAnimation FaerieEditor::FramesAsAnimation() const
{
    FaerieAnimation animation;
    animation.length = Length();
    animation.poses = frames;
    return animation;
}

void FaerieEditor::Play()
{
    // Nothing to play: the fairy keeps the pose she has.
    if (frames.empty())
        return;
    // Passes per second: a length of 2 seconds gives 0.5. The preview plays `frames`, so edits not
    // yet saved are seen as well.
    faerie.phaseRate = 1.0f / Length();
    Skeleton().SetAnimation(FramesAsAnimation(), true);
    faerie.mode = Faerie::kPlay;
    faerie.loopsLeft = -1;
}

void FaerieEditor::LoadAnimation()
{
    const std::string name = SelectedAnimation();
    // No selection names nothing; looking it up would only leave an empty
    // entry in the map.
    if (name.empty())
        return;
    modified = false;
    animationName = name;
    // Find rather than Get: a name just added to the list has no animation yet, and that should
    // neither raise an error nor leave a blank entry. Such a name opens with no frames.
    const FaerieAnimation* animation = Animations().Find(name);
    // The list is emptied below, so labels start again from 0 and match the indices at first.
    frameCounter = 0;
    frames.clear();
    SendToList(kFrames, Message("Clear"));
    if (animation && !animation->poses.empty()) {
        Skeleton().SetAnimation(*animation, true);
        for (const FaeriePose& pose : animation->poses) {
            frames.push_back(pose);
            AppendFrameRow();
        }
        ShowFrame();
    }
    // Four steps per second; a length below a quarter second (an empty
    // entry has none) takes the shortest.
    const float length = animation ? animation->length : 0.0f;
    // Rounds down to a step: 1.0 gives 3, while 1.3 gives 5 - 1 = 4, the same as 1.25. A length of
    // 0 gives -1, which the clamp raises to 0.
    speed.value = std::clamp(int(4.0f * length) - 1, 0, speed.range);
    speed.PlaceHandle();
}

void FaerieEditor::SaveAnimation()
{
    const std::string name = SelectedAnimation();
    if (name.empty()) {
        LogError("Редактор анимаций фейки: не выбрана анимация для сохранения");
        return;
    }
    // An animation without poses is never written: storing none would drop
    // the one of that name from the file.
    if (frames.empty()) {
        LogError("Редактор анимаций фейки: в анимации " + name + " нет кадров, она не сохранена");
        return;
    }
    modified = false;
    animationName = name;
    // The map must be updated before saving, since the whole map is written. Animations deleted
    // earlier therefore leave the file at this point too.
    Animations().Set(name, FramesAsAnimation());
    ShowFrame();
    faerie.SaveAnimations();
}

void FaerieEditor::DeleteAnimation()
{
    const std::string name = SelectedAnimation();
    if (name.empty())
        return;
    // The name was read beforehand because removing the row can change the selection. Only the
    // list and the map change here; the file keeps the animation until the next save.
    SendToList(kAnimations, Message("Delete", name));
    Animations().Erase(name);
    ShowFrame();
}

void FaerieEditor::ListAnimations()
{
    // Entries without a name or poses (left by failed lookups) are never
    // saved, so they are not offered either.
    for (const auto& entry : Animations().Entries())
        if (!entry.first.empty() && !entry.second.poses.empty())
            SendToList(kAnimations, Message("Add", entry.first));
}

void FaerieEditor::AddAnimationName()
{
    Layer* layer = GUI.getLayer("AnimName");
    Widget* box = layer ? layer->getWidget("Name") : nullptr;
    const std::string name = box ? box->QueryState(Message("Text")).data : std::string();
    // An empty row could only be saved as an animation nobody can ask for.
    if (name.empty())
        return;
    // Adds a row only. The map gets an entry of this name when SaveAnimation runs with at least
    // one frame.
    SendToList(kAnimations, Message("Add", name));
}

void FaerieEditor::SetParams(const std::vector<const char*>& bones, int param)
{
    for (const char* bone : bones)
        Skeleton().SetBoneParam(bone, param);
}

// The head is among these bones, so turning the body turns it as well; to face it elsewhere, set
// the head afterwards.
void FaerieEditor::SetBodyParam(int param) { SetParams(kBodyBones, param); }

void FaerieEditor::KeyPress(int code)
{
    // These keys change the skeleton or the fairy's switches, not the selected frame; a new bone
    // param reaches the frame when it is next stored. For body and head, 0, 1 and 2 mean right,
    // front and left, as with the buttons.
    switch (code) {
    case 'A': case 'a': SetBodyParam(0); break;
    case 'S': case 's': SetBodyParam(1); break;
    case 'D': case 'd': SetBodyParam(2); break;
    case 'Q': case 'q': SetParams({"Head"}, 0); break;
    case 'W': case 'w': SetParams({"Head"}, 1); break;
    case 'E': case 'e': SetParams({"Head"}, 2); break;
    case 'F': case 'f': SetParams({"RightArm2"}, 0); break;
    case 'G': case 'g': SetParams({"RightArm2"}, 1); break;
    case 'H': case 'h': SetParams({"RightArm2"}, 2); break;
    case 'r': SetParams({"LeftArm2"}, 0); break;
    case 't': SetParams({"LeftArm2"}, 1); break;
    case 'Z': case 'z': faerie.wingsFlapping = !faerie.wingsFlapping; break;
    case 'X': case 'x': faerie.drawWand = !faerie.drawWand; break;
    default: break;
    }
}

void FaerieEditor::AcceptMessage(const Message& message)
{
    MakeSliders();
    const std::string& m = message.name;
    if (m == "KeyPress") {
        // The key code arrives as decimal text: "65" becomes 65, which is 'A'.
        KeyPress(StringToInt(message.data));
    } else if (m == "HeadRight" || m == "HeadCenter" || m == "HeadLeft") {
        SetParams({"Head"}, m == "HeadRight" ? 0 : m == "HeadCenter" ? 1 : 2);
    } else if (m == "BodyRight" || m == "BodyCenter" || m == "BodyLeft") {
        SetBodyParam(m == "BodyRight" ? 0 : m == "BodyCenter" ? 1 : 2);
    } else if (m == "Arm1" || m == "Arm2") {
        SetParams({"LeftArm2"}, m == "Arm1" ? 0 : 1);
    } else if (m == "RightArm1" || m == "RightArm2" || m == "RightArm3") {
        SetParams({"RightArm2"}, m == "RightArm1" ? 0 : m == "RightArm2" ? 1 : 2);
    } else if (m == "Wing") {
        faerie.wingsFlapping = !faerie.wingsFlapping;
    } else if (m == "Wand") {
        faerie.drawWand = !faerie.drawWand;
    } else if (m == "LoadAnimations") {
        ListAnimations();
    } else if (m == "SaveAll") {
        faerie.SaveAnimations();
    } else if (m == "Add") {
        // The frame goes in before its row, because SelectedFrame rejects an index that `frames`
        // does not have yet.
        AddFrame();
        modified = true;
        AppendFrameRow();
    } else if (m == "Play") {
        Play();
    } else if (m == "Set") {
        StoreFrame();
    } else if (m == "SetFrame") {
        ShowFrame();
    } else if (m == "Stop") {
        // Playback has moved the skeleton, so the selected frame is shown again once she is held.
        faerie.mode = Faerie::kHeld;
        ShowFrame();
    } else if (m == "Delete") {
        DeleteFrame();
    } else if (m == "Copy") {
        // Takes the pose the skeleton has now, not the stored frame, so changes that were not yet
        // set are copied too.
        Skeleton().CapturePose(copyBuffer);
        copyFilled = true;
    } else if (m == "Paste") {
        modified = true;
        PasteFrame();
    } else if (m == "AddAnimation") {
        faerie.mode = Faerie::kHeld;
        AddAnimationName();
    } else if (m == "LoadAnimation") {
        // Leaves play mode before the frames are replaced, so a running preview does not go on
        // over the newly loaded animation.
        faerie.mode = Faerie::kHeld;
        LoadAnimation();
    } else if (m == "SaveAnimation") {
        faerie.mode = Faerie::kHeld;
        SaveAnimation();
    } else if (m == "DeleteAnim") {
        faerie.mode = Faerie::kHeld;
        DeleteAnimation();
    }
}

// ------------------------------------------------------------------ mouse

bool FaerieEditor::MouseDown(const Point& point)
{
    MakeSliders();
    bool grabbed = false;
    // Grab stands before the || so that it runs for every slider; the other way round, the first
    // hit would keep the rest from being tested, and overlapping handles could not be dragged
    // together.
    for (BoneSlider& slider : sliders)
        grabbed = slider.Grab(point) || grabbed;
    grabbed = speed.Grab(point) || grabbed;
    grabbed = offset.Grab(point) || grabbed;
    return grabbed;
}

void FaerieEditor::MouseMove(const Point& point)
{
    for (BoneSlider& slider : sliders) {
        if (!slider.dragging)
            continue;
        slider.Drag(point);
        // Only a dragged slider takes its angle from the handle; the others keep their exact angle
        // instead of one rounded to a slider step.
        slider.angle = slider.ValueAngle();
    }
    if (speed.dragging) {
        speed.Drag(point);
        // Changes the speed of a running preview at once, without a new Play.
        faerie.phaseRate = 1.0f / Length();
    }
    if (offset.dragging) {
        offset.Drag(point);
        Skeleton().rootOffsetX = float(offset.offsetX);
        Skeleton().rootOffsetY = float(offset.offsetY);
    }
    // Writes every bone, not just the dragged one, so the sliders are the source of the angles
    // here. ShowFrame is what loads them from the skeleton.
    for (const BoneSlider& slider : sliders)
        Skeleton().SetBoneAngle(slider.bone, slider.angle);
}

void FaerieEditor::MouseUp(const Point&)
{
    // Must be gathered before the flags are cleared. Without it, a click that dragged nothing
    // would overwrite the selected frame and mark the animation as modified.
    bool released = speed.dragging || offset.dragging;
    for (BoneSlider& slider : sliders) {
        released = released || slider.dragging;
        slider.dragging = false;
    }
    speed.dragging = false;
    offset.dragging = false;
    if (released)
        StoreFrame();
}

// ------------------------------------------------------------------ drawing

void FaerieEditor::Draw()
{
    MakeSliders();
    for (const BoneSlider& slider : sliders) {
        slider.Draw();
        DrawLabel(slider.x, slider.y + 2, slider.bone, kWhite);
        DrawLabel(slider.x + 184, slider.y - 4, FloatToString(slider.angle), kWhite);
    }
    // Set on every draw, so she stays at the centre of the 800 x 600 screen whatever else moves
    // her.
    faerie.position.x = 400.0f;
    faerie.position.y = 300.0f;
    speed.Draw();
    DrawLabel(speed.x, speed.y + 2, "Animation length: " + FloatToString(Length()) + " sec", kWhite);
    offset.Draw();
    // Labels and bars leave their colour set, which would otherwise carry over into drawing her.
    renderDevice.ResetColor();
    faerie.Show(false, false);
    // This also marks her as drawn; without that her controller would not advance her, and a
    // preview would stand still.
    faerie.Draw();
    DrawLabel(20, 260, "Animation:", kWhite);
    DrawLabel(80, 260, animationName, modified ? Color(255, 100, 100, 255) : kWhite);
    renderDevice.ResetColor();
}

void RegisterFaerieTypes()
{
    // The factory finds the editor by this string, so this has to run before a widget of that type
    // is asked for.
    widgetFactory.Register<FaerieEditor>("FaerieEditor");
}
