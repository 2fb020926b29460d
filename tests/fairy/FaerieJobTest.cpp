// The fairy's job queue: when messages fall due, how moves and play jobs
// end, what ClearJobs, StartNextJob and Hide do to what is pending, and the
// job-preset files.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>

#include "FaerieFixture.h"

#include "engine/MessageManager.h"
#include "platform/Random.h"

namespace {

using fairy_test::FaerieFixture;
using fairy_test::Listener;

// Drives the global faerie frame by frame and checks when her jobs deliver messages, fire effects
// and end. A test typically builds jobs with Move and Play, pushes them on faerie.jobs and calls
// Start, which takes the first one off. Frame then draws and updates her, in that order, since an
// update without a draw before it leaves the job standing. A Listener records the names of the
// messages it gets. She is shared between tests, so cases begin with Fresh or ClearJobs where
// leftovers would matter, and a test that alters her animations or presets puts them right at its
// end.
class FaerieJobTest : public FaerieFixture {
protected:
    // The job is returned, not queued, so that a case can still give it a message or another
    // speed.
    FaerieJob Move(float x0, float y0, float x1, float y1, float time)
    {
        FaerieJob job;
        job.type = FaerieJob::kMove;
        job.time = time;
        job.AddMovePoint(x0, y0);
        job.AddMovePoint(x1, y1);
        return job;
    }
    // loops counts passes: 0 and 1 both play one, and -1 plays without end.
    FaerieJob Play(const std::string& animation, int loops)
    {
        FaerieJob job;
        job.type = FaerieJob::kPlay;
        job.SetPlay(animation, loops);
        return job;
    }
    // Also cuts short a job that is running, whose undelivered message is handed over first.
    void Start() { faerie.StartNextJob(); }
};

FaerieJob Faster(FaerieJob job, float scale)
{
    job.timeScale = scale;
    return job;
}

// Seconds from the job's start to its message, and to its end (the next
// job, a marker play job, starting). Every change of animation first blends
// for 0.25 s, during which the job's phase stands still.
TEST_F(FaerieJobTest, MessagesAndEndsFallDueOnTheJobsOwnClock)
{
    struct Case {
        const char* what;
        FaerieJob job;
        // A share of one pass, not seconds: 0.5 of the 2 s move is 1 s, and with the blend before
        // it the message is heard at 1.25 s.
        float messageTime;
        // A message at 0 does not wait for the blend but comes in the first frame, and a job that
        // ends at once still delivers its message.
        float heardAt;  // -1: never within 6 s
        // Blend plus passes divided by the speed: two passes of Wave give 0.25 + 2 x 1.6 = 3.45 s,
        // and Hand at double speed gives 0.25 + 1.2 / 2 = 0.85 s, so the blend itself is not sped
        // up. Jobs without time, keys or a known animation skip the blend.
        float endsAt;
    };
    // "Hand" lasts 1.2 s a pass, "Wave" 1.6 s.
    const Case cases[] = {
        {"a 2 s move, message half-way", Move(100, 100, 500, 100, 2.0f), 0.5f, 1.25f, 2.25f},
        {"a 1 s move, message at its start", Move(100, 100, 100, 500, 1.0f), 0.0f, 0.01f, 1.25f},
        {"one pass of Hand", Play("Hand", 1), 0.5f, 0.85f, 1.45f},
        {"loops 0 also ends after one pass", Play("Hand", 0), 1.0f, 1.45f, 1.45f},
        {"two passes of Wave", Play("Wave", 2), 0.25f, 0.65f, 3.45f},
        {"Hand at twice its speed", Faster(Play("Hand", 1), 2.0f), 0.5f, 0.55f, 0.85f},
        {"a move of no time ends at once", Move(100, 100, 300, 300, 0.0f), 0.5f, 0.01f, 0.01f},
        {"a move without keys ends at once", FaerieJob(), 0.5f, 0.01f, 0.01f},
        {"a missing animation ends at once", Play("NoSuchDance", -1), 0.9f, 0.01f, 0.01f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        Listener listener("L");
        FaerieJob job = c.job;
        job.SetMessage(Message("Due"), c.messageTime, &listener);
        faerie.jobs.push_back(job);
        // Joy is endless, so once it has become the current job it stays, and the second wait
        // below cannot miss it.
        faerie.jobs.push_back(Play("Joy", -1));
        Start();
        const float heard = RunUntil([&] { return !listener.heard.empty(); }, 6.0f);
        EXPECT_NEAR(heard, c.heardAt, 0.025f);
        // The first run stopped when the message came, so the end is timed from zero in a run of
        // its own.
        Fresh();
        faerie.jobs.push_back(job);
        faerie.jobs.push_back(Play("Joy", -1));
        Start();
        const float ended = RunUntil([&] { return faerie.currentJob.animationName == "Joy"; }, 6.0f);
        EXPECT_NEAR(ended, c.endsAt, 0.025f);
        // A move of no time must not leave her at NaN or infinity through a division by zero.
        EXPECT_TRUE(std::isfinite(faerie.position.x) && std::isfinite(faerie.position.y));
    }
}

TEST_F(FaerieJobTest, AnEndlessPlayJobNeverEndsByItself)
{
    faerie.jobs.push_back(Play("Hand", -1));
    faerie.QueuePlayJob("Joy", 1);
    Start();
    // Ten seconds, about eight passes of Hand.
    for (int i = 0; i < 1000; ++i)
        Frame(0.01f);
    EXPECT_EQ(faerie.animationName, "Hand");
    EXPECT_EQ(faerie.jobs.size(), 1u);
    Start();
    EXPECT_EQ(faerie.animationName, "Joy");
}

TEST_F(FaerieJobTest, AScreenThatStopsDrawingHerFreezesHerJobsButNotHerFade)
{
    Listener listener("L");
    FaerieJob job = Move(0, 0, 100, 0, 0.5f);
    job.SetMessage(Message("Due"), 0.5f, &listener);
    faerie.jobs.push_back(job);
    faerie.Show(false, true);
    Start();
    // Two seconds of updates with no Draw. On a running clock the message would have come at 0.25
    // + 0.5 x 0.5 = 0.5 s.
    for (int i = 0; i < 200; ++i)
        faerie.Update(0.01f);
    EXPECT_TRUE(listener.heard.empty());
    EXPECT_EQ(faerie.jobPhase, 0.0f);
    EXPECT_EQ(faerie.showState, Faerie::kShown);
    Frame(0.01f);  // drawn once: the next update moves again
    Frame(0.01f);
    EXPECT_GT(faerie.blendProgress, 0.0f);
}

TEST_F(FaerieJobTest, PendingMessagesAreDeliveredByStartNextJobAndDroppedByClearAndHide)
{
    struct Case {
        const char* what;
        void (*act)();
        bool delivered;
        // Start has already taken the move off, so the 1 left after hiding her at once is Joy.
        size_t queueLeft;
    };
    const Case cases[] = {
        {"StartNextJob delivers first", [] { faerie.StartNextJob(); }, true, 0},
        {"ClearJobs drops", [] { faerie.ClearJobs(); }, false, 0},
        {"Hide drops", [] { faerie.Hide(false, true); }, false, 0},
        {"Hide at once keeps", [] { faerie.Hide(true, true); }, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        Listener listener("L");
        faerie.Show(true, true);
        FaerieJob job = Move(0, 0, 100, 0, 1.0f);
        // No frame runs between Start and act, so a message due at 0.9 is sure to be pending.
        job.SetMessage(Message("Due"), 0.9f, &listener);
        faerie.jobs.push_back(job);
        faerie.jobs.push_back(Play("Joy", 1));
        Start();
        c.act();
        EXPECT_EQ(listener.heard.size(), c.delivered ? 1u : 0u);
        EXPECT_EQ(faerie.jobs.size(), c.queueLeft);
        // True means that nothing is pending, not that it was heard: dropped messages count as
        // well.
        EXPECT_EQ(faerie.IsJobMessageDelivered(), c.queueLeft == 0);
    }
}

TEST_F(FaerieJobTest, AMessageWithoutReceiverIsPostedAndAGoneReceiverGetsNothing)
{
    FaerieJob job = Play("Hand", 1);
    job.SetMessage(Message("post:FaerieDone"), 0.0f, nullptr);
    faerie.jobs.push_back(job);
    Start();
    Frame(0.01f);
    EXPECT_EQ(messageManager.PostQueue().size(), 1u);

    auto gone = std::make_unique<Listener>("Gone");
    job.SetMessage(Message("Late"), 0.0f, gone.get());
    faerie.jobs.push_back(job);
    Start();
    // The job was given a raw pointer, and the widget dies before the message falls due; delivery
    // must notice this instead of calling through it.
    gone.reset();
    Frame(0.01f);
    EXPECT_TRUE(faerie.IsJobMessageDelivered());
    EXPECT_NE(ReadLog().find("Late"), std::string::npos);
}

TEST_F(FaerieJobTest, MovesFollowOneAnotherAndFaceTheirDirection)
{
    faerie.position = FaeriePlace{10.7f, 20.2f};
    // The -1000 pair is not taken as a start: the first move begins at her position with the
    // fraction cut off (10.7 gives 10, not 11), the second where the first one ends.
    faerie.QueueMoveJob(300, 100, 1.0f, -1000, -1000);
    faerie.QueueMoveJob(300, 400, 1.0f, -1000, -1000);
    ASSERT_EQ(faerie.jobs.size(), 2u);
    EXPECT_EQ(faerie.jobs[0].xKeys[0].value, 10.0f);
    EXPECT_EQ(faerie.jobs[0].yKeys[0].value, 20.0f);
    EXPECT_EQ(faerie.jobs[1].xKeys[0].value, 300.0f);
    EXPECT_EQ(faerie.jobs[1].yKeys[0].value, 100.0f);

    struct Case {
        float dx, dy, phase;
    };
    // The directions lie a quarter of the wheel apart: +y is 0, +x 0.25, -y 0.5 and -x 0.75.
    for (const Case& c : {Case{0, 100, 0.0f}, Case{100, 0, 0.25f}, Case{0, -100, 0.5f}, Case{-100, 0, 0.75f}}) {
        faerie.jobs.clear();
        faerie.jobs.push_back(Move(400, 300, 400 + c.dx, 300 + c.dy, 1.0f));
        Start();
        RunUntil([] { return faerie.jobPhase > 0.5f; }, 2.0f);
        // The wheel closes on itself: straight up is 0 or 1.
        const float off = std::fabs(faerie.flightPhase - c.phase);
        // A phase of 0.9999 where 0 is expected gives off = 0.9999, and 1 - off turns that into
        // 0.0001.
        EXPECT_LT(std::min(off, 1.0f - off), 1e-3f) << c.dx << "," << c.dy << ": " << faerie.flightPhase;
    }
    // Standing still has no direction: the last one is kept.
    faerie.jobs.push_back(Move(400, 300, 400, 300, 1.0f));
    Start();
    RunUntil([] { return faerie.jobPhase > 0.5f; }, 2.0f);
    // 0.75 is what the last case, the move towards -x, left behind.
    EXPECT_NEAR(faerie.flightPhase, 0.75f, 1e-3f);
    EXPECT_NEAR(faerie.position.x, 400.0f, 0.01f);
}

TEST_F(FaerieJobTest, IdlesComeInTurnAndFollowTheWand)
{
    for (bool wand : {true, false}) {
        faerie.drawWand = wand;
        faerie.ClearJobs();
        std::vector<std::string> seen;
        for (int i = 0; i < 30; ++i) {
            // An expired delay makes the update in this frame pick an idle, so 30 frames give 30
            // picks.
            faerie.idleDelay = -1.0f;
            Frame(0.01f);
            seen.push_back(faerie.lastIdle);
        }
        for (size_t i = 1; i < seen.size(); ++i)
            EXPECT_NE(seen[i], seen[i - 1]);
        const bool nod = std::find(seen.begin(), seen.end(), "IdleNod") != seen.end();
        EXPECT_EQ(nod, wand);
    }
}

// Her idle delays and idles come from the game's one generator (x := x *
// 214013 + 2531011, draws (x >> 16) & 0x7FFF), never from the C library's:
// for the seed 2008 these are the draws, worked out by hand from the
// generator and the fairy's own formulas (5 + draw x 0.00015256203 for a new
// delay; the name from draw & 3 with the wand, draw mod 6 without, drawn
// again while it repeats the last; then RandomFloat(5, 10)).
TEST_F(FaerieJobTest, IdleDelaysAndIdlesFollowTheGamesGeneratorForAFixedSeed)
{
    platform::SeedRandom(2008);
    faerie.ClearJobs();  // one draw for the hover it starts, one of its own
    // The two draws are 6595 and 29175; the second gives 5 + 29175 x 0.00015256203 = 9.450997.
    EXPECT_NEAR(faerie.idleDelay, 9.450997f, 1e-5f);

    struct Idle {
        bool wand;
        const char* name;
        float nextDelay;
    };
    const Idle expected[] = {
        {true, "IdleWhereAreYouGuy?", 8.286034f},
        {true, "IdleScratch", 9.935382f},
        {true, "IdleFoot", 8.019050f},
        {true, "IdleScratch", 5.575159f},  // 4507 & 3 is "IdleFoot" again: 6060 is drawn
        {false, "IdleFoot", 8.447444f},
        {false, "IdleScratch", 7.733759f},
        {false, "IdleDance", 8.303121f},
        {false, "IdleHair", 6.382975f},
    };
    for (const Idle& idle : expected) {
        faerie.drawWand = idle.wand;
        faerie.idleDelay = 0.005f;  // runs out in this frame
        faerie.drawn = true;        // drawn since the last update (without drawing: the wings draw too)
        faerie.Update(0.01f);
        // For the first idle the draw is 11534, and 11534 & 3 = 2 picks IdleWhereAreYouGuy?; the
        // next draw, 21539, gives the delay of 8.286034.
        EXPECT_EQ(faerie.lastIdle, idle.name);
        EXPECT_NEAR(faerie.idleDelay, idle.nextDelay, 1e-5f) << idle.name;
    }
}

TEST_F(FaerieJobTest, AMissingIdleIsReportedOnceAndSheGoesOnHovering)
{
    // A copy, because Erase destroys the entry that Find points to. It is set again at the end:
    // the fixture reloads the file only when Hand is gone, so later tests would miss IdleFoot.
    const FaerieAnimation kept = *faerie.animations.Find("IdleFoot");
    faerie.animations.Erase("IdleFoot");
    faerie.drawWand = true;
    for (int i = 0; i < 200; ++i) {
        faerie.idleDelay = -1.0f;
        Frame(0.01f);
    }
    size_t reports = 0;
    for (const std::string& b : boxes)
        reports += b.find("IdleFoot") != std::string::npos;
    EXPECT_EQ(reports, 2u);  // the box and the error, once
    EXPECT_EQ(faerie.mode, Faerie::kHover);
    // The empty entry of a failed lookup has length 0, and a rate got by dividing by it would be
    // infinite.
    EXPECT_TRUE(std::isfinite(faerie.hoverPhase) && std::isfinite(faerie.phaseRate));
    faerie.animations.Set("IdleFoot", kept);
}

TEST_F(FaerieJobTest, EffectsFireOncePerPassAndAHandEffectLastsUntilTheNextJob)
{
    FaerieJob job = Play("Hand", 2);
    job.effects.push_back(FaerieTimedEffect{"Sparkle", 0.5f, false});
    job.handEffects.push_back(FaerieTimedEffect{"Glow", 0.25f, false});
    faerie.jobs.push_back(job);
    faerie.QueuePlayJob("Joy", -1);
    Start();
    // Counted after Start, so that effects she already holds do not matter; the checks below look
    // at the difference.
    const size_t effects = faerie.fairyEffects.Size();
    // Phase 0.6 of the first pass lies beyond both 0.25 and 0.5, so the hand effect and the timed
    // one have fired.
    RunUntil([] { return faerie.jobPhase >= 0.6f; }, 3.0f);
    EXPECT_EQ(faerie.fairyEffects.Size(), effects + 1);
    EXPECT_FALSE(faerie.wandEffectStandard);
    RunUntil([] { return faerie.loopsLeft == 0 || faerie.currentJob.animationName == "Joy"; }, 3.0f);
    RunUntil([] { return faerie.currentJob.animationName == "Joy"; }, 3.0f);
    EXPECT_EQ(faerie.fairyEffects.Size(), effects + 2);  // one per pass
    EXPECT_TRUE(faerie.wandEffectStandard);              // "Wand" again
}

TEST_F(FaerieJobTest, PointQueriesLeaveHerPoseAloneAndTheHandLandsWhereAsked)
{
    Frame(0.3f);
    const Vec3 head = faerie.skeleton.GetBonePoint("Head", 0, 0);
    const Vec3 wand = faerie.GetWandPointInAnimation("HintRight_js", 1.0f);
    EXPECT_GT(wand.x, 25.0f);
    const Vec3 headThere = faerie.GetHeadPointInAnimation("HintLeft_js", 0.5f);
    // Shows that the query looked at the other animation and not at her present pose.
    EXPECT_NE(headThere.x, head.x);
    const Vec3 after = faerie.skeleton.GetBonePoint("Head", 0, 0);
    // Exact equality: after both queries her pose must be the same to the last bit.
    EXPECT_EQ(after.x, head.x);
    EXPECT_EQ(after.y, head.y);

    faerie.SetHandPosition(123.0f, 456.0f);
    const Vec3 hand = faerie.GetHandPosition();
    EXPECT_NEAR(hand.x, 123.0f, 1e-3f);
    EXPECT_NEAR(hand.y, 456.0f, 1e-3f);
}

// Job-preset files: what a job reads, duplicates, and missing names.
TEST_F(FaerieJobTest, PresetFilesQueueTheirJobsByName)
{
    const std::string dir = std::string(testing::TempDir());
    // The process id keeps test runs going on side by side from sharing one file.
    const std::string path = dir + "/presets-" + std::to_string(::getpid()) + ".xml";
    std::ofstream(path) << R"(<JobPresets>
  <JobPreset name="Twice"><Job type="Play" name="Hand" loops="2" looped="0" time="9">
      <Effect name="Sparks" time="0.5"/><SetHandEffect name="Glow"/></Job></JobPreset>
  <JobPreset name="Path"><Job type="Move" time="2"><key x="100" y="50" xVar="10"/><key x="300" y="400"/></Job>
      <Job type="Play" name="Joy"/><Job type="Dance"/></JobPreset>
  <JobPreset name="Twice"><Job type="Play" name="Wave"/></JobPreset>
  <JobPreset name="Again"/><JobPreset name="Again"/>
</JobPresets>)";
    FaerieJobPresets presets;
    ASSERT_TRUE(presets.Load(path));
    // One box for the file; the next repeated name is only logged.
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(Boxed("Два JobPreset фейки с именем: Twice"));
    EXPECT_NE(ReadLog().find("Again"), std::string::npos);

    const std::vector<FaerieJob>& twice = *presets.Find("Twice");
    // Jobs of a repeated preset are added to those of the first, Hand and then Wave, whereas a
    // repeated animation replaces the earlier one.
    ASSERT_EQ(twice.size(), 2u);
    EXPECT_EQ(twice[0].type, FaerieJob::kPlay);
    EXPECT_EQ(twice[0].animationName, "Hand");
    EXPECT_EQ(twice[0].loops, 2);
    EXPECT_FALSE(twice[0].looped);
    ASSERT_EQ(twice[0].effects.size(), 1u);
    EXPECT_EQ(twice[0].effects[0].time, 0.5f);
    ASSERT_EQ(twice[0].handEffects.size(), 1u);
    EXPECT_EQ(twice[0].handEffects[0].name, "Glow");
    EXPECT_EQ(twice[0].handEffects[0].time, 0.0f);
    EXPECT_EQ(twice[1].animationName, "Wave");
    EXPECT_EQ(twice[1].loops, -1);  // no loops: endless
    EXPECT_TRUE(twice[1].looped);

    const std::vector<FaerieJob>& route = *presets.Find("Path");
    ASSERT_EQ(route.size(), 3u);
    EXPECT_EQ(route[0].type, FaerieJob::kMove);
    EXPECT_EQ(route[0].time, 2.0f);
    ASSERT_EQ(route[0].xKeys.size(), 2u);
    EXPECT_EQ(route[0].xKeys[0].variance, 10.0f);
    EXPECT_EQ(route[0].yKeys[1].value, 400.0f);
    EXPECT_EQ(route[2].type, FaerieJob::kMove);  // an unknown type flies nowhere
    EXPECT_TRUE(route[2].xKeys.empty());

    // A key with a variance lands within it.
    faerie.presets = presets;
    // The variance is drawn anew at Start, so 50 tries probe the range from 100 - 10 up to, but
    // not including, 100 + 10. The y key has no variance and stays at 50.
    for (int i = 0; i < 50; ++i) {
        // Start takes only the move of Path; without this, the Joy left from the round before
        // would be started next.
        faerie.jobs.clear();
        faerie.QueueJobPreset("Path");
        Start();
        EXPECT_GE(faerie.pathX.Keys()[0].value, 90.0f);
        EXPECT_LT(faerie.pathX.Keys()[0].value, 110.0f);
        EXPECT_NEAR(faerie.pathY.Keys()[0].value, 50.0f, 0.001f);
    }

    boxes.clear();
    faerie.jobs.clear();
    // A job already waiting shows that an unknown preset neither adds to the queue nor empties it.
    faerie.QueuePlayJob("Joy", 1);
    faerie.QueueJobPreset("Nowhere");
    EXPECT_EQ(faerie.jobs.size(), 1u);
    faerie.QueueJobPreset("Elsewhere");
    // The search below begins at this length, past the line of the first Nowhere, so only the
    // third call can satisfy it.
    const size_t logged = ReadLog().size();
    faerie.QueueJobPreset("Nowhere");  // boxed once, logged every time
    EXPECT_EQ(faerie.jobs.size(), 1u);
    EXPECT_EQ(boxes, (std::vector<std::string>{"JobPreset not found: Nowhere", "Не найден JobPreset: Nowhere",
                                               "JobPreset not found: Elsewhere", "Не найден JobPreset: Elsewhere"}));
    EXPECT_NE(ReadLog().find("Не найден JobPreset: Nowhere", logged), std::string::npos);
    faerie.presets = FaerieJobPresets();
    std::remove(path.c_str());
}

}  // namespace
