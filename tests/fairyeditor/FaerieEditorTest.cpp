// The fairy's animation editor on its own layer file: poses edited bone by
// bone through the mouse, keys and buttons, played, saved atomically and
// read back; selections that name nothing leave the animation map alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/ActiveWidgets.h"
#include "engine/GUIManager.h"
#include "engine/Layer.h"
#include "engine/LuaBridge.h"
#include "engine/MessageManager.h"
#include "engine/Screen.h"
#include "engine/ScriptBindings.h"
#include "fairy/Faerie.h"
#include "fairy/FaerieEditor.h"
#include "tests/fairy/FaerieFixture.h"
#include "widgets/ButtonTypes.h"
#include "widgets/InputTypes.h"
#include "widgets/ListBox.h"
#include "widgets/ListTypes.h"

namespace {

namespace fs = std::filesystem;

// The fairy as the game starts her (her own tests' fixture), with the
// editor's layer file loaded by its script and pushed on the screen.
class FaerieEditorTest : public fairy_test::FaerieFixture {
protected:
    void SetUp() override
    {
        FaerieFixture::SetUp();
        shipped = faerie.animations;
        CreateLuaState();
        RegisterScriptBindings();
        RegisterButtonTypes();
        RegisterInputTypes();
        RegisterListTypes();
        RegisterFaerieTypes();
        Run("GUI:LoadLayers('FaerieEditor.xml')");
        Run("Screen:pushLayer(GUI:getLayer('FaerieEditor'))");
        editor = dynamic_cast<FaerieEditor*>(Widget_("Editor"));
        ASSERT_NE(editor, nullptr);
        frames = dynamic_cast<ListBox*>(Widget_("Frames"));
        animations = dynamic_cast<ListBox*>(Widget_("Animations"));
        ASSERT_TRUE(frames && animations);

        // Saving goes to the working folder.
        scratch = fs::path(testing::TempDir()) /
                  ("faerie-editor-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(scratch);
        fs::create_directories(scratch);
        fs::current_path(scratch);
    }

    void TearDown() override
    {
        SetScriptCallHook([](const std::string&, const Message*) {});
        screen.Clear();
        SetScriptCallHook(nullptr);
        activeWidgets.Clear();
        messageManager.ClearAll();
        ListBox::DropSharedGlow();
        GUI.Clear();
        faerie.animations = shipped;
        faerie.ClearJobs();
        CloseLuaState();
        FaerieFixture::TearDown();
    }

    // A line of script that must not fail.
    void Run(const std::string& line)
    {
        const size_t before = boxes.size();
        RunScriptString(line);
        EXPECT_EQ(boxes.size(), before) << line << ": " << boxes.back();
    }

    static Widget* Widget_(const std::string& name, const std::string& layer = "FaerieEditor")
    {
        Layer* l = GUI.getLayer(layer);
        return l ? l->getWidget(name) : nullptr;
    }

    // A click on a button of the top layer, handed to its script. The
    // mouse comes over the button alone: a move seen by the editor would
    // put every slider's angle on its bone.
    void Press(const std::string& button)
    {
        Widget* w = Widget_(button, screen.getMainLayerName());
        ASSERT_NE(w, nullptr) << button;
        const Point at(w->position.x + w->width / 2, w->position.y + w->height / 2);
        w->MouseMove(at);
        activeWidgets.MouseDown(at);
        activeWidgets.MouseUp(at);
        screen.ProcessMessages();
    }

    void Type(const std::string& text)
    {
        for (char c : text)
            activeWidgets.KeyPress(static_cast<unsigned char>(c));
    }

    // A drag of the editor's mouse from one point to another.
    void Drag(const Point& from, const Point& to)
    {
        EXPECT_TRUE(editor->MouseDown(from));
        editor->MouseMove(to);
        editor->MouseUp(to);
    }

    static float Angle(const std::string& bone) { return faerie.skeleton.FindBone(bone)->angle; }
    static int Param(const std::string& bone) { return faerie.skeleton.FindBone(bone)->param; }

    // Selects a row of a list by its text.
    static void Select(ListBox* list, const std::string& text) { list->AcceptMessage(Message("Set", text)); }

    // A new animation named through the name layer.
    void NewAnimation(const std::string& name)
    {
        Press("NewAnimation");
        ASSERT_EQ(screen.getMainLayerName(), "AnimName");
        Type(name);
        Press("Ok");
        ASSERT_EQ(screen.getMainLayerName(), "FaerieEditor");
    }

    FaerieAnimationMap shipped;
    fs::path scratch;
    FaerieEditor* editor = nullptr;
    ListBox* frames = nullptr;
    ListBox* animations = nullptr;
};

TEST_F(FaerieEditorTest, PosesAreEditedBoneByBoneAndStoredInTheSelectedFrame)
{
    EXPECT_EQ(faerie.mode, Faerie::kHeld);
    ASSERT_EQ(editor->sliders.size(), faerie.skeleton.sliders.size());
    ASSERT_FALSE(editor->sliders.empty());

    for (int i = 0; i < 3; ++i)
        Press("Add");
    EXPECT_EQ(frames->items, (std::vector<std::string>{"frame.0", "frame.1", "frame.2"}));
    EXPECT_TRUE(editor->modified);
    Select(frames, "frame.1");

    // The Head slider's handle starts in the middle: 0 degrees.
    const BoneSlider* head = nullptr;
    for (const BoneSlider& s : editor->sliders)
        if (s.bone == "Head")
            head = &s;
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->value, 90);
    Drag(Point(head->x + 90, head->y), Point(head->x + 120, head->y + 40));
    EXPECT_EQ(head->value, 120);
    EXPECT_FLOAT_EQ(Angle("Head"), 60.0f);
    // Past the end of the bar the value stops at the range.
    Drag(Point(head->x + 120, head->y), Point(head->x + 500, head->y));
    EXPECT_FLOAT_EQ(Angle("Head"), 180.0f);

    // The offset handle moves the figure within 70 of its centre.
    Drag(Point(100, 520), Point(130, 300));
    EXPECT_FLOAT_EQ(faerie.skeleton.rootOffsetX, 30.0f);
    EXPECT_FLOAT_EQ(faerie.skeleton.rootOffsetY, -70.0f);

    // Texture variants by key: upper and lower case alike, but only lower
    // case for the left forearm.
    struct KeyCase {
        char key;
        const char* bone;
        int param;
    };
    const KeyCase keys[] = {{'S', "LeftLeg2", 1}, {'d', "Pelvis", 2}, {'a', "Head", 0}, {'w', "Head", 1},
                            {'H', "RightArm2", 2}, {'t', "LeftArm2", 1}, {'R', "LeftArm2", 1},
                            {'r', "LeftArm2", 0}};
    for (const KeyCase& k : keys) {
        Type(std::string(1, k.key));
        EXPECT_EQ(Param(k.bone), k.param) << k.key;
    }
    // And by button; the body's turn takes the head with it.
    Press("BodyLeft");
    EXPECT_EQ(Param("RightLeg"), 2);
    EXPECT_EQ(Param("Head"), 2);
    Press("RightArm2");
    EXPECT_EQ(Param("RightArm2"), 1);
    const bool wand = faerie.drawWand;
    Type("x");
    Press("Wand");
    Press("Wand");
    EXPECT_EQ(faerie.drawWand, !wand);

    // Every release stored the pose into frame.1; the other frames kept theirs.
    Press("Set");
    const FaeriePose& frame = editor->frames[1];
    auto key = [&](const FaeriePose& pose, const std::string& bone) {
        for (const FaerieBoneKey& k : pose.keys)
            if (k.name == bone)
                return k;
        return FaerieBoneKey();
    };
    EXPECT_FLOAT_EQ(key(frame, "Head").angle, 180.0f);
    EXPECT_EQ(key(frame, "Head").param, 2);
    EXPECT_EQ(key(frame, "RightLeg").param, 2);
    EXPECT_FLOAT_EQ(frame.xOffset, 30.0f);
    EXPECT_FLOAT_EQ(key(editor->frames[0], "Head").angle, key(editor->frames[2], "Head").angle);
    EXPECT_NE(key(editor->frames[0], "Head").angle, 180.0f);

    // Showing another frame puts its pose back on the fairy and the sliders.
    Select(frames, "frame.0");
    Press("SetFrame");
    EXPECT_FLOAT_EQ(faerie.skeleton.rootOffsetX, editor->frames[0].xOffset);
    EXPECT_EQ(editor->offset.offsetX, int(editor->frames[0].xOffset));
    EXPECT_EQ(head->value, int((key(editor->frames[0], "Head").angle + 180.0f) / 2.0f));

    // Copy and paste carry a pose to another frame; delete takes one out.
    Select(frames, "frame.1");
    Press("SetFrame");
    Press("Copy");
    Select(frames, "frame.2");
    Press("Paste");
    EXPECT_FLOAT_EQ(key(editor->frames[2], "Head").angle, 180.0f);
    Press("Delete");
    EXPECT_EQ(editor->frames.size(), 2u);
    EXPECT_EQ(frames->items, (std::vector<std::string>{"frame.0", "frame.1"}));
}

TEST_F(FaerieEditorTest, ADragWithNoFrameSelectedChangesThePoseOnly)
{
    const BoneSlider& wand = editor->sliders.back();
    const Point handle(wand.handleX + 2, wand.y);
    Drag(handle, Point(handle.x - 45, handle.y));
    EXPECT_FLOAT_EQ(Angle(wand.bone), -90.0f);
    EXPECT_TRUE(editor->frames.empty());
    EXPECT_FALSE(editor->modified);
    // A press beside every handle grabs nothing and a move changes nothing.
    EXPECT_FALSE(editor->MouseDown(Point(handle.x + 10, handle.y)));
    editor->MouseMove(Point(0, 0));
    EXPECT_FLOAT_EQ(Angle(wand.bone), -90.0f);
}

TEST_F(FaerieEditorTest, FramesPlayEndlesslyAtTheChosenLength)
{
    // The speed slider: eleven steps right is 3 seconds per pass. (Its
    // release would store the pose into the selected frame.)
    Drag(Point(580, 460), Point(591, 460));
    EXPECT_FLOAT_EQ(editor->Length(), 3.0f);
    faerie.skeleton.SetBoneAngle("Head", -40.0f);
    Press("Add");
    faerie.skeleton.SetBoneAngle("Head", 40.0f);
    Press("Add");

    Press("Play");
    EXPECT_EQ(faerie.mode, Faerie::kPlay);
    EXPECT_EQ(faerie.loopsLeft, -1);
    EXPECT_FLOAT_EQ(faerie.phaseRate, 1.0f / 3.0f);
    // The screen draws her, then her update moves her along the frames.
    std::vector<float> angles;
    for (int i = 0; i < 40; ++i) {
        editor->Draw();
        faerie.Update(0.25f);
        angles.push_back(Angle("Head"));
    }
    EXPECT_EQ(faerie.mode, Faerie::kPlay);
    const auto [low, high] = std::minmax_element(angles.begin(), angles.end());
    EXPECT_LT(*low, -30.0f);
    EXPECT_GT(*high, 30.0f);

    // Stop holds her in the selected frame.
    Select(frames, "frame.1");
    Press("Stop");
    EXPECT_EQ(faerie.mode, Faerie::kHeld);
    EXPECT_FLOAT_EQ(Angle("Head"), 40.0f);
}

TEST_F(FaerieEditorTest, AnimationsAreSavedAtomicallyAndReadBack)
{
    const size_t before = faerie.animations.Entries().size();
    std::ofstream(scratch / "animations.xml") << "the previous file";
    Press("LoadAnimations");
    EXPECT_EQ(animations->items.size(), before);

    Drag(Point(580, 460), Point(585, 460));  // 1.5 s
    faerie.skeleton.SetBoneAngle("LeftArm", 10.0f);
    Press("Add");
    faerie.skeleton.SetBoneAngle("LeftArm", -20.5f);
    faerie.skeleton.rootOffsetY = 4.0f;
    Press("Add");
    NewAnimation("Wobble");
    Select(animations, "Wobble");
    Press("SaveAnimation");
    EXPECT_FALSE(editor->modified);
    EXPECT_EQ(editor->animationName, "Wobble");

    // Only the finished file is left in the folder, with every animation.
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(scratch))
        files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, (std::vector<std::string>{"animations.xml"}));
    FaerieAnimationMap back;
    ASSERT_TRUE(back.Load((scratch / "animations.xml").string()));
    EXPECT_EQ(back.Entries().size(), before + 1);
    EXPECT_NE(back.Find("Idle"), nullptr);
    const FaerieAnimation* wave = back.Find("Wobble");
    ASSERT_NE(wave, nullptr);
    EXPECT_FLOAT_EQ(wave->length, 1.5f);
    ASSERT_EQ(wave->poses.size(), 2u);
    EXPECT_FLOAT_EQ(wave->poses[1].yOffset, 4.0f);
    for (const FaerieBoneKey& k : wave->poses[1].keys) {
        if (k.name == "LeftArm") {
            EXPECT_FLOAT_EQ(k.angle, -20.5f);
        }
    }

    // Loading it again numbers the frames from 0 and sets the speed slider.
    Press("Add");
    Select(animations, "Idle");
    Press("LoadAnimation");
    Select(animations, "Wobble");
    Press("LoadAnimation");
    EXPECT_EQ(frames->items, (std::vector<std::string>{"frame.0", "frame.1"}));
    EXPECT_EQ(editor->frames.size(), 2u);
    EXPECT_EQ(editor->speed.value, 5);
    EXPECT_FLOAT_EQ(Angle("LeftArm"), 10.0f);

    // Delete takes it out of the list and the map; "Save all" writes the rest.
    Press("DeleteAnim");
    EXPECT_EQ(faerie.animations.Find("Wobble"), nullptr);
    EXPECT_EQ(std::count(animations->items.begin(), animations->items.end(), "Wobble"), 0);
    Press("SaveAll");
    FaerieAnimationMap rest;
    ASSERT_TRUE(rest.Load((scratch / "animations.xml").string()));
    EXPECT_EQ(rest.Entries().size(), before);
}

TEST_F(FaerieEditorTest, SelectionsThatNameNothingLeaveNoEntries)
{
    const size_t before = faerie.animations.Entries().size();
    Press("Add");

    // Nothing selected in the animation list, an empty name typed, and a
    // listed name that the map lacks.
    for (const char* button : {"LoadAnimation", "SaveAnimation", "DeleteAnim"})
        Press(button);
    NewAnimation("");
    EXPECT_TRUE(animations->items.empty());
    NewAnimation("Ghost");
    Select(animations, "Ghost");
    Press("LoadAnimation");
    EXPECT_TRUE(editor->frames.empty());
    EXPECT_EQ(editor->speed.value, 0);
    // With no frames left, saving would replace an animation by nothing.
    animations->AcceptMessage(Message("Add", "Idle"));
    Select(animations, "Idle");
    Press("SaveAnimation");

    EXPECT_EQ(faerie.animations.Entries().size(), before);
    EXPECT_EQ(faerie.animations.Find(""), nullptr);
    EXPECT_EQ(faerie.animations.Find("Ghost"), nullptr);
    EXPECT_FALSE(faerie.animations.Find("Idle")->poses.empty());
    EXPECT_FALSE(fs::exists(scratch / "animations.xml"));
    Press("SaveAll");
    FaerieAnimationMap back;
    ASSERT_TRUE(back.Load((scratch / "animations.xml").string()));
    EXPECT_EQ(back.Entries().size(), before);
    EXPECT_FALSE(back.Find("Idle")->poses.empty());
}

TEST_F(FaerieEditorTest, DrawsItsSlidersHandleAndTheFairyInTheMiddle)
{
    faerie.position.x = 10.0f;
    rec->ClearLog();
    editor->Draw();

    // Untextured quads: a bar and a handle per slider, then the offset box.
    std::vector<platform::RecordingDevice::DrawCall> flat;
    for (const auto& draw : rec->draws)
        if (draw.state.texture0 == 0)
            flat.push_back(draw);
    const size_t sliders = editor->sliders.size() + 1;
    ASSERT_GE(flat.size(), 2 * sliders + 6);
    const BoneSlider& first = editor->sliders.front();
    EXPECT_EQ(Bounds(flat[0]), Rect(first.x, first.y - 1, 180, 2));
    EXPECT_EQ(flat[0].vertices[0].color, 0xFFFFFFFFu);
    EXPECT_EQ(Bounds(flat[1]), Rect(first.x + 88, first.y - 5, 4, 10));
    EXPECT_EQ(flat[1].vertices[0].color, 0xFFFF0000u);
    EXPECT_EQ(Bounds(flat[2 * sliders - 1]), Rect(578, 455, 4, 10));
    // The offset box: the red handle last, on the centre.
    EXPECT_EQ(Bounds(flat[2 * sliders + 5]), Rect(97, 517, 6, 6));
    EXPECT_EQ(flat[2 * sliders + 5].vertices[0].color, 0xFFFF0000u);

    // She is held in the middle of the screen and drawn after the handles.
    EXPECT_FLOAT_EQ(faerie.position.x, 400.0f);
    EXPECT_FLOAT_EQ(faerie.position.y, 300.0f);
    EXPECT_NE(faerie.showState, Faerie::kHidden);
    EXPECT_GT(rec->draws.size(), flat.size());
    EXPECT_EQ(renderDevice.GetColor(), 0xFFFFFFFFu);
}

}  // namespace
