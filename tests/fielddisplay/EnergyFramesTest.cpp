// The energy frames on the device: the level's group of 32 and no other.
#include <filesystem>
#include <fstream>

#include "tests/fielddisplay/DisplayFixture.h"
#include "tests/images/ImageTestSupport.h"

namespace display_test {
namespace {

const char *const kKinds[4] = {"Ground", "Fire", "Air", "Water"};
// Each kind's frames are flat grey of its own level.
const uint8_t kGrey[4] = {40, 100, 160, 220};

class EnergyFrames : public DisplayFixture {
protected:
  void SetUp() override {
    DisplayFixture::SetUp();
    for (int k = 0; k < 4; ++k) {
      const std::filesystem::path folder =
          std::filesystem::path("textures") / "energy" / kKinds[k];
      std::filesystem::create_directories(folder);
      const imagetest::Bytes jpeg = imagetest::EncodeJpeg(
          16, 16, 1, std::vector<uint8_t>(16 * 16, kGrey[k]));
      for (int n = 1; n <= 32; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "caustics_%03d.jpg", n);
        std::ofstream(folder / name, std::ios::binary) << jpeg;
      }
    }
  }

  // The kind whose grey a device texture holds, or -1.
  static int KindOf(const RecordingDevice::TextureRecord &t) {
    if (t.pixels.empty() || t.width != 16 || t.height != 16)
      return -1;
    for (int k = 0; k < 4; ++k)
      if (std::abs(int(t.pixels[0]) - kGrey[k]) <= 8)
        return k;
    return -1;
  }

  // Device textures of each kind's frames.
  std::array<int, 4> FramesOnDevice() const {
    std::array<int, 4> n{};
    for (const auto &[handle, t] : rec->textures)
      if (KindOf(t) >= 0)
        ++n[size_t(KindOf(t))];
    return n;
  }
};

TEST_F(EnergyFrames, ALevelHoldsOnlyItsOwnGroupsFramesAndDrawsFromThem) {
  // The level groups of twenty: Ground, Fire, Air, Water; a level after
  // the last group keeps the last one's frames.
  struct Case {
    int level;
    int kind;
  };
  for (const Case &c : {Case{1, 0}, Case{25, 1}, Case{45, 2}, Case{65, 3},
                        Case{19, 0}, Case{85, 3}}) {
    StartPlain(c.level);
    // A square full of energy, so that a frame is drawn.
    At(1, 1).energyFill = 1.0f;
    DrawFrame();
    std::array<int, 4> expected{};
    expected[size_t(c.kind)] = 32;
    EXPECT_EQ(FramesOnDevice(), expected) << "level " << c.level;
    int drawn = 0;
    for (const RecordingDevice::DrawCall &d : rec->draws) {
      auto it = rec->textures.find(d.state.texture0);
      if (it != rec->textures.end() && KindOf(it->second) >= 0) {
        EXPECT_EQ(KindOf(it->second), c.kind) << "level " << c.level;
        ++drawn;
      }
    }
    EXPECT_GT(drawn, 0) << "level " << c.level;
  }
}

} // namespace
} // namespace display_test
