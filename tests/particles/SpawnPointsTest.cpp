// Spawn-point files: births around a set of points, and files that do not
// hold what their count says.
#include <cmath>
#include <cstdint>

#include "ParticleTestSupport.h"
#include "engine/SpawnPoints.h"

namespace {

// Takes the lowest byte first whatever the host's byte order, so 10 becomes 0A 00 00 00.
std::string U32(uint32_t v)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[size_t(i)] = char((v >> (8 * i)) & 0xFF);
    return s;
}

// Lays out radius, count, then an x, y pair per point, four bytes each. The count is written as
// given and not taken from the points, so a caller can build a file whose count disagrees with its
// contents.
std::string SpawnFile(uint32_t radius, uint32_t count, const std::vector<std::pair<int32_t, int32_t>>& points)
{
    std::string bytes = U32(radius) + U32(count);
    for (const auto& p : points)
        bytes += U32(uint32_t(p.first)) + U32(uint32_t(p.second));
    return bytes;
}

}  // namespace

TEST_F(ParticleTest, BirthsGatherAroundSpawnPoints)
{
    SpawnPointSet set;
    ASSERT_TRUE(set.Load(WriteTemp("two.bin", SpawnFile(10, 2, {{100, 200}, {300, -50}}))));
    EXPECT_EQ(set.radius, 10u);
    ASSERT_EQ(set.points.size(), 2u);
    EXPECT_EQ(set.points[1].y, -50);

    particleLibrary.LoadParticles("particles.xml");
    particleLibrary.LoadEffects("effects.xml");
    ParticleEffect effect = particleLibrary.GetEffect("Burst");
    effect.SetPosition(5, 7);
    effect.SetSpawnPoints(set);
    int near[2] = {0, 0};
    for (int round = 0; round < 10; ++round) {
        effect.Start();
        for (const Particle& p : effect.emitters[0].particles) {
            // The centres are the effect's position plus each point: 5 + 100 and 7 + 200, then 5 +
            // 300 and 7 - 50 = -43. The radius is checked per axis, as a square.
            const float dx0 = p.originX - 105, dy0 = p.originY - 207;
            const float dx1 = p.originX - 305, dy1 = p.originY + 43;
            const bool first = std::fabs(dx0) <= 10 && std::fabs(dy0) <= 10;
            const bool second = std::fabs(dx1) <= 10 && std::fabs(dy1) <= 10;
            EXPECT_TRUE(first || second) << p.originX << "," << p.originY;
            near[first ? 0 : 1]++;
        }
    }
    EXPECT_GT(near[0], 10);
    EXPECT_GT(near[1], 10);

    // A set without points places births at the effect's point.
    SpawnPointSet empty;
    ASSERT_TRUE(empty.Load(WriteTemp("none.bin", SpawnFile(10, 0, {}))));
    effect.SetSpawnPoints(empty);
    effect.Start();
    // The radius is still 10 here, yet births must land exactly on the point, with no scatter.
    for (const Particle& p : effect.emitters[0].particles) {
        EXPECT_EQ(p.originX, 5.0f);
        EXPECT_EQ(p.originY, 7.0f);
    }
}

TEST_F(ParticleTest, BadSpawnFilesLeaveTheSetAsItWas)
{
    const struct {
        const char* name;
        std::string bytes;  // nothing is written for an empty name
        bool logged;
    } cases[] = {
        {"missing.bin", "", false},
        {"empty.bin", std::string(), true},
        {"short.bin", std::string("\x05\0\0\0\x01\0", 6), true},
        {"fewer.bin", SpawnFile(5, 3, {{1, 2}, {3, 4}}), true},
        {"huge.bin", SpawnFile(5, 0xFFFFFFFFu, {{1, 2}}), true},
        {"odd.bin", SpawnFile(5, 1, {}) + std::string("\x01\0\0", 3), true},
    };
    for (const auto& c : cases) {
        SpawnPointSet set;
        // These values differ from those in the files below, so even a partly applied load would
        // show.
        set.radius = 3;
        set.points = {{7, 8}};
        std::string path = temp_ + "/" + c.name;
        // The name decides, not the bytes: empty.bin is created with zero length, while
        // missing.bin never exists.
        if (std::string(c.name) != "missing.bin")
            path = WriteTemp(c.name, c.bytes);
        const size_t logBefore = LogText().size();
        EXPECT_FALSE(set.Load(path)) << c.name;
        EXPECT_EQ(set.radius, 3u) << c.name;
        ASSERT_EQ(set.points.size(), 1u) << c.name;
        EXPECT_EQ(set.points[0].x, 7) << c.name;
        // Searching from the old log length counts only what this load wrote.
        EXPECT_EQ(LogText().find(c.name, logBefore) != std::string::npos, c.logged) << c.name;
    }
    EXPECT_TRUE(boxes.empty());
}
