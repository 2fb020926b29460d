// The end of a hidden-object level: the key fades in, waits for a click
// near its turned, shrunken picture, flies to the middle under the veil,
// glows, and the fairy's closing hint ends it. The keys are the game's own
// pictures.
#include "HiddenFixture.h"
#include "engine/EffectList.h"
#include "engine/EffectObserver.h"
#include "hidden/ISpyLevelComplete.h"

namespace {

using hidden_test::HiddenTest;

// Drives the key widget by hand: a message starts it, Frames advances it, and the tests read its
// fields directly, or set its state to reach a stage without playing the ones before.
class KeyTest : public HiddenTest {
protected:
    void SetUp() override
    {
        HiddenTest::SetUp();
        for (const char* level : {"EarthLevel", "FireLevel"}) {
            const std::filesystem::path from = std::filesystem::path(QV_SOURCE_DIR) / "data/textures/ISpyLevels" / level;
            const std::filesystem::path to = folder_ / "textures/ISpyLevels" / level;
            std::filesystem::create_directories(to);
            // Only files with "_key" in their names are copied. copy_file throws when its target
            // exists, so folder_ must not hold these pictures yet.
            for (const auto& file : std::filesystem::directory_iterator(from))
                if (file.path().filename().string().find("_key") != std::string::npos)
                    std::filesystem::copy_file(file.path(), to / file.path().filename());
        }
        veil = AddToLayer("ISpyLevelComplete", new Widget("BlackScreen"));
        key = AddToLayer("ISpyLevelComplete", new ISpyLevelComplete("ISpyLevelComplete", nullptr));
        // The key's layer becomes the main one, over which the last test pushes a hint layer.
        screen.setMainLayer(GUI.getLayer("ISpyLevelComplete"));
    }

    void Start(int level) { key->AcceptMessage(Message("StartISpyLevelComplete", level)); }
    void Frames(float seconds, float dt = 0.01f)
    {
        // The small margin keeps rounding in the summed t from adding a step: 0.2 seconds at 0.1
        // gives two updates, not three.
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt) {
            kernel.Update(dt);
            key->Update(dt);
            key->Draw();
        }
    }
    std::vector<std::string> Effects() const
    {
        std::vector<std::string> names;
        // The cast gives null for a missing list or one of another kind, and the names then stay
        // empty.
        if (const auto* list = dynamic_cast<const EffectList*>(key->effects.get()))
            for (const EffectRecord* record : list->Records())
                names.push_back(record->name);
        return names;
    }

    Widget* veil = nullptr;
    ISpyLevelComplete* key = nullptr;
};

TEST_F(KeyTest, KeyFadesInTakesAClickFliesAndGlows)
{
    // The log line drops the fraction: 125.7 is written as 125 seconds.
    ISpyLevel::elapsedTime = 125.7f;
    ISpyLevel::hintCount = 2;
    gameInfo.ActivePlayer()->variables.setInt("CompleteISpyLevels", 1);
    Start(0);
    EXPECT_NE(ReadLog().find("Уровень I Spy-1 , время прохождения = 125 секунд; подсказкой воспользовались 2 раз."),
              std::string::npos);
    EXPECT_EQ(key->state, ISpyLevelComplete::kAppearing);
    EXPECT_EQ(key->keyCentreX, 425);
    EXPECT_EQ(key->keyCentreY, 355);
    // The same 128 is taken off on arrival, when the scale is 1, so the shrinking does not enter
    // keyLeft.
    EXPECT_EQ(key->keyLeft, 425 - 128);
    EXPECT_EQ(key->angle, 90.19503f);
    EXPECT_EQ(veil->colour, Color(0, 0, 0, 0));
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"ISpyKeyAppear"});

    // Half faded in after a second; a click then does nothing.
    Frames(1.0f);
    EXPECT_NEAR(key->appear, 0.5f, 0.01f);
    key->MouseDown(Point(425, 360));
    EXPECT_EQ(key->state, ISpyLevelComplete::kAppearing);
    // The fade takes two seconds; the extra 0.05 carries it past its end despite rounding.
    Frames(1.05f);
    EXPECT_EQ(key->state, ISpyLevelComplete::kWaiting);
    EXPECT_EQ(key->appear, 1.0f);

    key->MouseDown(Point(425, 360));
    EXPECT_EQ(key->state, ISpyLevelComplete::kFlying);
    // The earlier check took ISpyKeyAppear out of the list, so the flight's sound stands alone.
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"ISpyKeyFly"});
    // Half way the veil is at half its darkness.
    Frames(1.0f);
    EXPECT_NEAR(veil->colour.a, 64, 1);
    // Single frames stop the run at the arrival, so that the glow below is timed from there. The
    // limit of 200 frames, two seconds, ends the loop if the key never arrives.
    for (int frame = 0; frame < 200 && key->state == ISpyLevelComplete::kFlying; ++frame)
        Frames(0.01f);
    EXPECT_EQ(key->state, ISpyLevelComplete::kArrived);
    EXPECT_EQ(veil->colour, Color(0, 0, 0, 128));
    // Upright and at its own size in the middle.
    EXPECT_EQ(key->keyLeft, 400 - 128);
    EXPECT_EQ(key->keyBottom, 300 - 64);
    EXPECT_NEAR(key->angle, 0.0f, 1e-4f);
    EXPECT_NEAR(key->scaleX, 1.0f, 1e-4f);
    EXPECT_EQ(Effects().back(), "ISpyKeyGlow1");
    ASSERT_FALSE(faerie.jobs.empty());
    EXPECT_EQ(faerie.jobs.back().hintId, "ISpyKeyFound0");
    EXPECT_TRUE(faerie.jobs.back().LeftToRightOrient);
    // The aura fades in over a second.
    Frames(0.5f);
    EXPECT_NEAR(key->glow, 0.5f, 0.02f);
    // 1.5 seconds in all, past the end of the fade: the glow must stop at exactly 1.
    Frames(1.0f);
    EXPECT_EQ(key->glow, 1.0f);
    key->MouseDown(Point(400, 300));
    EXPECT_EQ(key->state, ISpyLevelComplete::kArrived);
}

TEST_F(KeyTest, AClickCountsWithinFivePixelsOfTheTurnedKey)
{
    Start(0);
    const struct {
        Point at;
        bool takes;
    } cases[] = {
        {Point(425, 360), true},   // the shaft
        {Point(430, 360), true},   // five pixels beside it
        {Point(437, 360), false},  // too far
        {Point(425, 345), true},   // the bow
        {Point(411, 376), false},  // a clear corner of the picture
    };
    for (const auto& c : cases) {
        // A click that counts leaves the key flying, so each case needs the waiting state back.
        key->state = ISpyLevelComplete::kWaiting;
        // MouseDown returns true for a miss as well; only the state tells whether the key took the
        // click.
        EXPECT_TRUE(key->MouseDown(c.at));
        EXPECT_EQ(key->state == ISpyLevelComplete::kFlying, c.takes) << c.at.x << "," << c.at.y;
    }
}

TEST_F(KeyTest, OnlyTheEarthKeyCallsTheFairyAfterTenSeconds)
{
    for (int level : {0, 1}) {
        // Hides the fairy and drops her jobs, so that the second level does not see what the first
        // one called up.
        faerie.Hide(true, true);
        faerie.jobs.clear();
        Start(level);
        Frames(2.05f);
        ASSERT_EQ(key->state, ISpyLevelComplete::kWaiting);
        // Waiting began up to 0.05 seconds before this, so about 9.95 have passed here, and 10.15
        // after the next two updates.
        Frames(9.9f, 0.1f);
        EXPECT_EQ(faerie.showState, Faerie::kHidden) << level;
        Frames(0.2f, 0.1f);
        EXPECT_EQ(faerie.showState != Faerie::kHidden, level == 0) << level;
        if (level == 0) {
            EXPECT_EQ(faerie.currentJob.hintId, "ISpyKeyFoundHelp1");
        }
    }
}

TEST_F(KeyTest, OtherLevelNumbersHaveNoKey)
{
    // The numbers just outside the levels 0 to 3.
    for (int level : {-1, 4}) {
        Start(level);
        EXPECT_EQ(key->state, ISpyLevelComplete::kIdle);
        EXPECT_EQ(key->keyTexture, nullptr);
    }
    EXPECT_NE(ReadLog().find("Ключа уровня I Spy -1 нет"), std::string::npos);
}

TEST_F(KeyTest, TheEndIsPostedOnceTheHintWindowHasGone)
{
    Start(0);
    // Set by hand to skip the fade, the click and the flight.
    key->state = ISpyLevelComplete::kArrived;
    // The test owns this layer and lends the screen a bare pointer, so it must be popped before
    // hint goes out of scope.
    auto hint = std::make_unique<Layer>("Hint");
    screen.pushLayer(hint.get());
    messageManager.ClearAll();
    key->AcceptMessage(Message("CloseISpyLevelComplete"));
    Frames(0.1f);
    EXPECT_TRUE(TakeMessages().empty());
    screen.popLayer();
    // Drops whatever was posted up to the pop. The close message is not sent again: the key has to
    // remember it from before.
    messageManager.ClearAll();
    Frames(0.1f);
    // Ten updates have run since the pop, yet the message is there once.
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"FinishISpyLevelComplete:"});
}

}  // namespace
