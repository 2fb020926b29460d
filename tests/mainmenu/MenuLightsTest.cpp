// The lights of the menu's scene: the rays' colour map from its picture
// (or black without a usable one), the rays and motes fading out as the
// start zoom ends, and the candle glows' flicker running on from cycle to
// cycle.
#include <fstream>

#include "MainMenuFixture.h"
#include "platform/Random.h"

namespace mainmenu_test {
namespace {

// An uncompressed 32-bit TGA, rows bottom-up: red = column, green = row,
// blue 7.
void WriteMap(const std::string& path, int width, int height)
{
    std::ofstream out(path, std::ios::binary);
    const unsigned char header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, (unsigned char)(width & 0xFF),
                                      (unsigned char)(width >> 8), (unsigned char)(height & 0xFF),
                                      (unsigned char)(height >> 8), 32, 8};
    out.write(reinterpret_cast<const char*>(header), sizeof header);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            const unsigned char bgra[4] = {7, (unsigned char)row, (unsigned char)column, 255};
            out.write(reinterpret_cast<const char*>(bgra), 4);
        }
}

TEST_F(MainMenuFixture, TheColourMapComesFromAPictureOfExactly256By256)
{
    WriteMap("map.tga", 256, 256);
    WriteMap("narrow.tga", 255, 256);
    CentreColourMap map;
    map.Load("map.tga");
    EXPECT_EQ(map.At(10, 20), Color(10, 20, 7, 255));
    EXPECT_EQ(map.At(255, 0), Color(255, 0, 7, 255));
    for (const char* file : {"narrow.tga", "none.jpg"}) {
        const size_t logBefore = ReadLog().size();
        map.Load(file);
        EXPECT_EQ(map.At(10, 20), Color(0, 0, 0, 255)) << file;
        EXPECT_EQ(map.At(255, 255), Color(0, 0, 0, 255)) << file;
        EXPECT_NE(ReadLog().find(file, logBefore), std::string::npos) << file;
    }
}

// Draws of the recorded frame that used the texture.
int DrawsWith(const platform::RecordingDevice& rec, const Texture* texture)
{
    int count = 0;
    for (const auto& draw : rec.draws)
        count += texture && texture->deviceTexture != 0 && draw.state.texture0 == texture->deviceTexture;
    return count;
}

TEST_F(MainMenuFixture, RaysAndMotesAreAddedToTheSceneAndFadeOutAtTheZoomsEnd)
{
    AddLayers();
    MakeMenu();
    // Every mote in the middle of its life, at full brightness.
    for (MenuMote& mote : menu->motes) {
        mote.life = 0.5f;
        mote.rotation = 0;
    }
    rec->ClearLog();
    menu->Draw();
    // Each ray a dot and a tail, each mote a glow and a core, all added.
    EXPECT_EQ(DrawsWith(*rec, menu->rayTexture.get()), 2 * MainMenu::kRayCount);
    EXPECT_EQ(DrawsWith(*rec, menu->moteTexture.get()), 2 * MainMenu::kMoteCount);
    for (const auto& draw : rec->draws) {
        if (draw.state.texture0 == menu->rayTexture->deviceTexture) {
            EXPECT_EQ(draw.state.blendSource, platform::BlendFactor::SrcAlpha);
            EXPECT_EQ(draw.state.blendDestination, platform::BlendFactor::One);
        }
    }

    // At the zoom's end both have faded out: the motes to nothing, the rays
    // to an alpha of at most 1 (1 - cos(1.570795) stays a hair below 1).
    menu->AcceptMessage(Message("Start"));
    menu->startProgress = 1.0f;
    rec->ClearLog();
    menu->Draw();
    EXPECT_EQ(DrawsWith(*rec, menu->moteTexture.get()), 0);
    for (const auto& draw : rec->draws) {
        if (draw.state.texture0 == menu->rayTexture->deviceTexture) {
            EXPECT_LE(draw.vertices[0].color >> 24, 1u);
        }
    }
}

TEST_F(MainMenuFixture, ACandleGlowFlickersOnFromWhereItsLastCycleEnded)
{
    platform::SeedRandom(29);
    CandleGlow glow(0, 0, nullptr);
    ASSERT_GE(glow.flicker.Keys().size(), 6u);
    ASSERT_LE(glow.flicker.Keys().size(), 8u);
    EXPECT_EQ(glow.flicker.Keys().front().value, 128.0f);
    for (int cycle = 0; cycle < 5; ++cycle) {
        const float last = glow.flicker.Keys().back().value;
        for (size_t i = 1; i < glow.flicker.Keys().size(); ++i) {
            EXPECT_GE(glow.flicker.Keys()[i].value, 20.0f);
            EXPECT_LT(glow.flicker.Keys()[i].value, 240.0f);
        }
        // 2 s a cycle.
        glow.Update(1.9f);
        EXPECT_NEAR(glow.time, 0.95f, 1e-5f);
        glow.Update(0.1f);
        EXPECT_EQ(glow.time, 0.0f);
        EXPECT_EQ(glow.flicker.Keys().front().value, last);
    }
}

}  // namespace
}  // namespace mainmenu_test
