// The splash pictures before loading: which are shown, their fades and
// clicks, and the load picture that ends the sequence.
#include "tests/loadscreen/LoadScreenTestSupport.h"

#include <tinyxml.h>

#include "engine/SplashesWidget.h"
#include "engine/TypeRegistry.h"
#include "foundation/Texture.h"

namespace {

class SplashTest : public LoadScreenTest {
protected:
    // A game folder with the distribution's folder beside it, holding the
    // named splash pictures.
    std::unique_ptr<SplashesWidget> MakeWith(std::initializer_list<const char*> files)
    {
        const fs::path game = Temp() / "game", fsdata = Temp() / "fsdata";
        fs::create_directories(game);
        fs::create_directories(fsdata);
        for (const char* file : files)
            fs::copy_file(fs::path(QV_SOURCE_DIR) / "fsdata" / file, fsdata / file, fs::copy_options::skip_existing);
        if (!fs::exists(game / "textures"))
            fs::create_directory_symlink(fs::path(QV_SOURCE_DIR) / "data" / "textures", game / "textures");
        EnterGameFolder(game);
        RegisterGameTypes();
        TiXmlDocument doc;
        doc.Parse("<SplashesWidget name=\"Splashes\"/>");
        return std::unique_ptr<SplashesWidget>(static_cast<SplashesWidget*>(widgetFactory.Create(doc.RootElement())));
    }

    // Runs the widget in frames of dt and writes down each state it enters
    // with the time it entered it, until it is done or `limit` seconds pass.
    static std::vector<std::pair<int, float>> Run(SplashesWidget& w, float dt, float limit)
    {
        std::vector<std::pair<int, float>> states{{w.state, 0.0f}};
        for (float t = 0; t < limit && w.state != SplashesWidget::kDone;) {
            w.Update(dt);
            t += dt;
            if (w.state != states.back().first)
                states.emplace_back(w.state, t);
        }
        return states;
    }

    // The veil's alpha in the last drawing, or -1 without a veil. An
    // opaque veil is the screen filled black.
    int VeilAlpha()
    {
        rec->ClearLog();
        const int clears = rec->clears;
        widget->Draw();
        if (rec->clears > clears && rec->lastClearColor == 0xFF000000)
            return 255;
        for (const auto& d : rec->draws)
            if (d.state.texture0 == 0 && !d.vertices.empty() && (d.vertices[0].color & 0xFFFFFF) == 0)
                return int(d.vertices[0].color >> 24);
        return -1;
    }

    std::unique_ptr<SplashesWidget> widget;
};

struct SequenceCase {
    std::vector<const char*> files;
    int count;
    // Seconds at which the load picture begins to fade in and the sequence ends.
    float loadPictureAt;
    float doneAt;
};

TEST_F(SplashTest, ShowsTheSplashesFoundThenFadesTheLoadPictureIn)
{
    const SequenceCase cases[] = {
        {{}, 0, 0.0f, 0.5f},
        {{"splash1.jpg"}, 1, 4.0f, 4.5f},
        {{"splash1.jpg", "splash2.jpg"}, 2, 7.5f, 8.0f},
    };
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " splash files");
        std::error_code ec;
        fs::remove_all(Temp() / "fsdata", ec);
        widget.reset();
        switch (c.files.size()) {
        case 0: widget = MakeWith({}); break;
        case 1: widget = MakeWith({c.files[0]}); break;
        default: widget = MakeWith({c.files[0], c.files[1]}); break;
        }
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(SplashCount, c.count);
        // 0.5 s fade in, 3.5 s standing (the timer runs from the start of
        // the fade-in), 0.5 s fade out, for each picture; in frames of 1/16 s
        // each "more than 3.5 s" takes one frame more.
        const auto states = Run(*widget, 0.0625f, 20.0f);
        ASSERT_EQ(widget->state, SplashesWidget::kDone);
        ASSERT_GE(states.size(), 2u);
        const auto& load = states[states.size() - 2];
        EXPECT_EQ(load.first, SplashesWidget::kLoadPicture);
        EXPECT_NEAR(load.second, c.loadPictureAt, 0.15f);
        EXPECT_NEAR(states.back().second, c.doneAt, 0.15f);
        EXPECT_EQ(int(states.size()), c.count + 2);
    }
}

TEST_F(SplashTest, TheSecondFileIsShownFirst)
{
    widget = MakeWith({"splash1.jpg", "splash2.jpg"});
    ASSERT_NE(widget->splash[1], nullptr);
    EXPECT_EQ(widget->splash[0]->name, "..\\fsdata\\splash2.jpg");
    EXPECT_EQ(widget->splash[1]->name, "..\\fsdata\\splash1.jpg");
    fs::remove(Temp() / "fsdata" / "splash1.jpg");
    widget = MakeWith({});
    EXPECT_EQ(SplashCount, 1);
    ASSERT_NE(widget->splash[0], nullptr);
    EXPECT_EQ(widget->splash[0]->name, "..\\fsdata\\splash2.jpg");
    EXPECT_EQ(widget->splash[1], nullptr);
}

TEST_F(SplashTest, AClickSkipsAStandingPictureButNotAFade)
{
    widget = MakeWith({"splash1.jpg"});
    InitLoadScreen();
    EXPECT_EQ(VeilAlpha(), 255) << "the first picture comes out of black";
    widget->Update(0.25f);
    EXPECT_EQ(VeilAlpha(), 128);
    EXPECT_TRUE(widget->MouseDown(Point(400, 300)));
    EXPECT_TRUE(widget->fadeIn) << "a click during a fade changes nothing";
    widget->Update(0.3f);
    EXPECT_FALSE(widget->fading);
    EXPECT_EQ(VeilAlpha(), -1);

    widget->Update(1.0f);
    EXPECT_TRUE(widget->MouseDown(Point(10, 10)));
    EXPECT_TRUE(widget->fadeOut) << "the click starts the fade-out at once";
    EXPECT_FLOAT_EQ(widget->timer, 0.0f);
    widget->Update(0.25f);
    EXPECT_EQ(VeilAlpha(), 127);
    widget->Update(0.25f);
    EXPECT_EQ(widget->state, SplashesWidget::kLoadPicture);
    // Under the black veil the picture is left out: nothing of it shows.
    EXPECT_EQ(VeilAlpha(), 255);
    EXPECT_EQ(QuadAt(kLoadBarX, kLoadBarY), nullptr);

    // The load picture: background, empty bar and panel, no fill.
    widget->Update(0.1f);
    rec->ClearLog();
    widget->Draw();
    EXPECT_NE(QuadAt(kLoadBarX, kLoadBarY), nullptr);
    EXPECT_EQ(QuadAt(kLoadBarX, kLoadBarY, 1), nullptr);
}

}  // namespace
