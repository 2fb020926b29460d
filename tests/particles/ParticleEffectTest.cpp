// Effects: loaded into the library from both forms of effect file, copied
// by name into pooled copies, started, updated, drawn and finished; missing
// names and bad files.
#include <cmath>

#include "ParticleTestSupport.h"

namespace {

class EffectTest : public ParticleTest {
protected:
    void SetUp() override
    {
        ParticleTest::SetUp();
        particleLibrary.LoadParticles("particles.xml");
        particleLibrary.LoadEffects("effects.xml");
    }

    int DrawnEmitters(ParticleEffect& effect)
    {
        rec->ClearLog();
        effect.Draw();
        return int(MeshDraws().size());
    }
};

}  // namespace

TEST_F(EffectTest, EffectFilesFillTheLibrary)
{
    ASSERT_EQ(boxes.size(), 1u);  // the one system that was never loaded
    EXPECT_EQ(boxes[0], "Система частиц не найдена|Система частиц NotLoaded не найдена!");

    const ParticleEffect& sparkle = particleLibrary.effects.at("Sparkle");
    ASSERT_EQ(sparkle.emitters.size(), 2u);
    EXPECT_EQ(sparkle.emitters[0].ParticleCount(), 10);
    EXPECT_EQ(sparkle.emitters[1].ParticleCount(), 50);
    EXPECT_EQ(sparkle.emitters[1].bornTime, 1.5f);
    EXPECT_FALSE(sparkle.selfEnding);
    EXPECT_TRUE(particleLibrary.effects.at("Burst").selfEnding);
    EXPECT_EQ(particleLibrary.effects.at("Burst").emitters[0].deadCountTime, 2.0f);
    EXPECT_TRUE(particleLibrary.effects.at("Nothing").selfEnding);  // no emitters at all

    // The missing system became an empty entry: asking again is silent.
    EXPECT_EQ(particleLibrary.effects.at("Orphan").emitters[0].ParticleCount(), 0);
    EXPECT_EQ(particleLibrary.GetParticleSystem("NotLoaded").ParticleCount(), 0);
    EXPECT_EQ(boxes.size(), 1u);

    // Complete systems inside a versioned file.
    particleLibrary.LoadEffects("effects_complete.xml");
    const ParticleEffect& glow = particleLibrary.effects.at("Glow");
    ASSERT_EQ(glow.emitters.size(), 1u);
    EXPECT_EQ(glow.emitters[0].ParticleCount(), 20);
    EXPECT_TRUE(glow.selfEnding);
    EXPECT_FALSE(particleLibrary.HasParticleSystem("unused"));

    // Reading again appends to known effects and re-reads known systems.
    particleLibrary.LoadEffects("effects.xml");
    EXPECT_EQ(particleLibrary.effects.at("Sparkle").emitters.size(), 4u);
    particleLibrary.LoadParticles("particles.xml");
    EXPECT_EQ(particleLibrary.systems.size(), 4u);  // three from the file and NotLoaded
    EXPECT_EQ(particleLibrary.systems.at("Dots").ParticleCount(), 10);
}

TEST_F(EffectTest, PooledCopiesRunOnTheirOwn)
{
    // The copies live in pool blocks of their own size: were the block any
    // smaller, the address sanitizer would catch the copy writing past it.
    ParticleEffect* a = new ParticleEffect(particleLibrary.GetEffect("Sparkle"));
    ParticleEffect* b = new ParticleEffect(particleLibrary.GetEffect("Sparkle"));
    a->SetPosition(400, 300);
    a->Start();
    b->Start();

    // Before its born time the second emitter is neither updated nor drawn.
    a->Update(1.0f);
    EXPECT_TRUE(a->emitters[1].waiting);
    EXPECT_EQ(a->emitters[1].time, 0.0f);
    EXPECT_EQ(DrawnEmitters(*a), 1);

    // The update in which it begins catches up on the 0.7 s since 1.5 and
    // then takes its own step.
    a->Update(1.2f);
    EXPECT_FALSE(a->emitters[1].waiting);
    EXPECT_NEAR(a->emitters[1].time, 0.7f + 1.2f, 1e-5);
    EXPECT_EQ(DrawnEmitters(*a), 2);
    for (const Particle& p : a->emitters[0].particles)
        EXPECT_EQ(p.originX, 400.0f);

    // Neither the other copy nor the prototype moved.
    EXPECT_EQ(b->time, 0.0f);
    EXPECT_EQ(b->emitters[0].time, 0.0f);
    EXPECT_EQ(particleLibrary.GetEffect("Sparkle").emitters[0].time, 0.0f);
    EXPECT_FALSE(a->finished);
    delete a;
    delete b;
}

TEST_F(EffectTest, FinishLetsLivingParticlesDie)
{
    ParticleEffect effect = particleLibrary.GetEffect("Sparkle");
    effect.Start();
    effect.Update(1.0f);
    effect.Finish();
    EXPECT_EQ(boxes.size(), 1u);  // only the load's: Sparkle does not end by itself
    // The second emitter was still waiting: it is finished and never drawn.
    EXPECT_TRUE(effect.emitters[1].finished);
    float elapsed = 0;
    while (!effect.finished && elapsed < 5) {
        effect.Update(0.1f);
        elapsed += 0.1f;
        EXPECT_LE(DrawnEmitters(effect), 1);
        EXPECT_EQ(effect.emitters[1].time, 0.0f);
    }
    EXPECT_TRUE(effect.finished);
    // The last births lived their one second out.
    EXPECT_GT(elapsed, 0.2f);
    EXPECT_LT(elapsed, 1.35f);
    EXPECT_EQ(effect.emitters[0].deadCount, 10);
    EXPECT_EQ(DrawnEmitters(effect), 0);
}

TEST_F(EffectTest, SelfEndingEffectWindsDownAfterItsDeadCountTime)
{
    ParticleEffect effect = particleLibrary.GetEffect("Burst");
    effect.Start();
    float elapsed = 0;
    int living = 10;
    while (!effect.finished && elapsed < 6) {
        effect.Update(0.05f);
        elapsed += 0.05f;
        const ParticleEmitter& e = effect.emitters[0];
        if (e.time < 2.0f) {
            EXPECT_TRUE(e.respawn) << elapsed;
        } else if (!e.finished) {
            // No new births: the living only get fewer.
            EXPECT_TRUE(e.stopping);
            EXPECT_LE(e.LiveCount(), living);
            living = e.LiveCount();
        }
    }
    EXPECT_TRUE(effect.finished);
    EXPECT_GT(elapsed, 2.0f);
    EXPECT_LT(elapsed, 3.2f);

    // Finishing it by hand is reported, and it still winds down.
    ParticleEffect again = particleLibrary.GetEffect("Burst");
    again.name = "Burst";
    again.Start();
    again.Update(0.5f);
    boxes.clear();
    again.Finish();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Ошибка!|Ошибка! Вызван Finish() для эффекта: Burst");
    EXPECT_TRUE(again.emitters[0].stopping);
    EXPECT_FALSE(again.emitters[0].respawn);
}

TEST_F(EffectTest, MissingAndEmptyEffectsFinishAtOnce)
{
    boxes.clear();
    ParticleEffect missing = particleLibrary.GetEffect("Nope");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Эффект не найден|Эффект Nope не найден!");
    particleLibrary.GetEffect("Nope");
    EXPECT_EQ(boxes.size(), 1u);  // the empty entry stays: silent from now on

    const struct {
        const char* name;
        int updates;  // until finished
    } cases[] = {{"Nope", 1}, {"Nothing", 1}, {"Orphan", 2}};
    for (const auto& c : cases) {
        ParticleEffect e = particleLibrary.GetEffect(c.name);
        e.Start();
        for (int i = 0; i < c.updates; ++i) {
            EXPECT_FALSE(e.finished) << c.name;
            e.Update(0.02f);
        }
        EXPECT_TRUE(e.finished) << c.name;
        EXPECT_EQ(DrawnEmitters(e), 0) << c.name;
    }
}

TEST_F(EffectTest, SetAlphaScalesTheDrawnAlpha)
{
    ParticleEffect effect = particleLibrary.GetEffect("Burst");
    effect.Start();
    effect.Update(0.6f);
    effect.SetAlpha(0.5f);
    rec->ClearLog();
    effect.Draw();
    auto draws = MeshDraws();
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_FALSE(draws[0].vertices.empty());
    for (const RenderVertex& v : draws[0].vertices) {
        EXPECT_EQ(v.color >> 24, 127u);  // trunc(0.5 x 254.99..)
        EXPECT_GE((v.color >> 16) & 0xFF, 254u);
    }
}

// Bad files: the log names the file, the effect comes out empty, and
// nothing that follows crashes.
TEST_F(ParticleTest, BadFilesLeaveEmptyEffects)
{
    const struct {
        const char* file;
        bool particleFile;
        const char* effect;  // the effect or system it should have made
        bool boxShown;       // a box besides the log line
    } cases[] = {
        {"bad_syntax.xml", false, "Broken", true},
        {"no_such_file.xml", false, "Ghost", true},
        {"bad_count.xml", false, "NoCount", false},
        {"bad_count.xml", false, "NegativeCount", false},
        {"bad_count.xml", false, "WordCount", false},
        {"bad_spline.xml", true, "OneKey", false},
    };
    for (const auto& c : cases) {
        particleLibrary.Clear();
        boxes.clear();
        // Cases of one file log the same line, and the log folds a line
        // repeated word for word in its second: each case starts its own.
        gameLog.Write(std::string(c.file) + " / " + c.effect);
        const size_t logBefore = LogText().size();
        if (c.particleFile)
            particleLibrary.LoadParticles(c.file);
        else
            particleLibrary.LoadEffects(c.file);
        EXPECT_NE(LogText().find(c.file, logBefore), std::string::npos) << c.file;
        EXPECT_EQ(!boxes.empty(), c.boxShown) << c.file;

        ParticleEffect effect;
        if (c.particleFile) {
            effect.emitters.push_back(particleLibrary.GetParticleSystem(c.effect));
        } else {
            effect = particleLibrary.GetEffect(c.effect);
            for (const ParticleEmitter& e : effect.emitters)
                EXPECT_EQ(e.ParticleCount(), 0) << c.file << " " << c.effect;
        }
        effect.Start();
        for (int i = 0; i < 3; ++i) {
            effect.Update(0.4f);
            effect.Draw();
        }
        for (const auto& d : MeshDraws())
            for (const RenderVertex& v : d.vertices)
                EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y)) << c.file;
    }
    // The spline with one key is not used: the parameter keeps its value.
    const ParticleEmitter& oneKey = particleLibrary.GetParticleSystem("OneKey");
    EXPECT_FALSE(oneKey.protoParams[ParticleEmitter::kAlpha].hasSpline);
    EXPECT_NEAR(oneKey.protoParams[ParticleEmitter::kAlpha].value, 7.0f, 0.002);
    EXPECT_EQ(oneKey.ParticleCount(), 4);
}

// A particle or effect file gives up to 256 systems, counted over all its
// effects; past them the file is named in the log once and the rest is
// left out.
TEST_F(ParticleTest, AFilesSystemsAreReadUpToTheirBound)
{
    const auto system = [](const std::string& name) {
        return "<ParticleSystem name=\"" + name + "\" numOfParticles=\"1\" texture=\"textures\\Particles\\spark.tga\"/>";
    };
    const auto particles = [&](int count) {
        std::string s = "<Particles>";
        for (int i = 0; i < count; ++i)
            s += system("s" + std::to_string(i));
        return s + "</Particles>";
    };
    // Complete systems, two to an effect; an odd count puts the last alone
    // in an effect of its own.
    const auto effects = [&](int count) {
        std::string s = "<Effects version=\"1\">";
        for (int i = 0; i < count; i += 2) {
            s += "<Effect name=\"e" + std::to_string(i / 2) + "\">" + system("a");
            if (i + 1 < count)
                s += system("b");
            s += "</Effect>";
        }
        return s + "</Effects>";
    };
    // References to one loaded system, all in one effect.
    const auto references = [](int count) {
        std::string s = "<Effects><Effect name=\"one\">";
        for (int i = 0; i < count; ++i)
            s += "<ParticleSystem name=\"s0\"/>";
        return s + "</Effect></Effects>";
    };
    const struct {
        const char* what;
        bool particleFile;
        std::string text;
        size_t systems, effects, emitters;  // in the library afterwards (one system loaded before effects)
        bool leftOut;
    } cases[] = {
        {"256 systems", true, particles(256), 256, 0, 0, false},
        {"257 systems", true, particles(257), 256, 0, 0, true},
        {"256 systems in 128 effects", false, effects(256), 1, 128, 256, false},
        {"257 systems: the 129th effect is not read", false, effects(257), 1, 128, 256, true},
        {"256 references in one effect", false, references(256), 1, 1, 256, false},
        {"257 references in one effect", false, references(257), 1, 1, 256, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        particleLibrary.Clear();
        if (!c.particleFile)
            particleLibrary.LoadParticles(WriteTemp("one.xml", particles(1)));
        const std::string path = WriteTemp("many.xml", c.text);
        const size_t logBefore = LogText().size();
        if (c.particleFile)
            particleLibrary.LoadParticles(path);
        else
            particleLibrary.LoadEffects(path);
        EXPECT_EQ(particleLibrary.systems.size(), c.systems);
        EXPECT_EQ(particleLibrary.effects.size(), c.effects);
        size_t emitters = 0;
        for (const auto& effect : particleLibrary.effects)
            emitters += effect.second.emitters.size();
        EXPECT_EQ(emitters, c.emitters);
        const std::string logged = LogText().substr(logBefore);
        const std::string line = path + ": систем частиц больше 256, лишние не читаются";
        const size_t at = logged.find(line);
        EXPECT_EQ(at != std::string::npos, c.leftOut) << logged;
        if (at != std::string::npos) {
            EXPECT_EQ(logged.find(line, at + 1), std::string::npos) << "logged once";
        }
    }
}
