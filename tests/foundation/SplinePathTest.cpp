/*
 * Checks a one-dimensional spline built from keys that each hold a value and a tangent. Keys are
 * added first, CalculateGradient then derives the tangents from neighbouring values, and
 * evaluation comes last. getFrame and getGradient take a segment index and a local t, while the
 * global versions spread t from 0 to 1 over all segments. The remaining cases cover closed paths,
 * paths too short to have a segment, and copies.
 */
#include <gtest/gtest.h>

#include <vector>

#include "foundation/SplinePath.h"

namespace {

// Adds the values in order and leaves the tangents uncalculated, so a test chooses between an open
// path, a closed path and the initial tangents.
SplinePath<float> Path(std::initializer_list<float> values)
{
    SplinePath<float> path;
    for (float v : values)
        path.addKey(v);
    return path;
}

std::vector<float> Tangents(const SplinePath<float>& path)
{
    std::vector<float> out;
    for (const auto& key : path.Keys())
        out.push_back(key.tangent);
    return out;
}

TEST(SplinePathTest, OpenPathTangentsAndGlobalEvaluation)
{
    SplinePath<float> path = Path({0, 10, 20});
    path.CalculateGradient(false);
    EXPECT_EQ(Tangents(path), (std::vector<float>{10, 10, 10}));
    // Sectors are the gaps between keys, one fewer than the keys: three keys give two.
    EXPECT_EQ(path.getSectors(), 2);

    struct Case {
        float t, frame, gradient;
    };
    // With two sectors, t = 0.25 becomes 0.5 sectors, halfway through the first, giving 5. The
    // gradient is per sector, so it is 10 although the value climbs 20 over the whole range. From
    // t = 1 on the end value holds, even for 1e30, which would not fit an int sector index.
    const Case cases[] = {
        {0, 0, 10},  {0.25f, 5, 10}, {0.5f, 10, 10}, {0.75f, 15, 10},
        {1, 20, 10}, {1.5f, 20, 10}, {1e30f, 20, 10},
        // Before the start the first segment is extrapolated.
        {-0.25f, -5, 10}, {-2, -40, 10},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(path.getGlobalFrame(c.t), c.frame) << c.t;
        EXPECT_FLOAT_EQ(path.getGlobalGradient(c.t), c.gradient) << c.t;
    }
}

TEST(SplinePathTest, SegmentsAreHermiteCubics)
{
    // Without CalculateGradient the tangents are the values themselves.
    SplinePath<float> path = Path({0, 10});
    EXPECT_EQ(Tangents(path), (std::vector<float>{0, 10}));
    // Both values weigh 0.5 and the tangents weigh 0.125 and -0.125, so 5 - 1.25 = 3.75.
    EXPECT_FLOAT_EQ(path.getFrame(0, 0.5f), 3.75f);
    EXPECT_FLOAT_EQ(path.getFrame(0, 0), 0);
    EXPECT_FLOAT_EQ(path.getFrame(0, 1), 10);
    // At its ends a segment has exactly the slopes stored as tangents in its two keys.
    EXPECT_FLOAT_EQ(path.getGradient(0, 0), 0);
    EXPECT_FLOAT_EQ(path.getGradient(0, 1), 10);
    // 6(t - t^2)(y1 - y0) + (3t^2 - 4t + 1) d0 + (3t^2 - 2t) d1 at t = 0.5.
    EXPECT_FLOAT_EQ(path.getGradient(0, 0.5f), 15 - 2.5f);
    // Local t is not clamped.
    EXPECT_FLOAT_EQ(path.getFrame(0, 2), (16 - 12 + 1) * 0 + (8 - 8 + 2) * 0 + (-16 + 12) * 10 + (8 - 4) * 10);

    // The derivative matches a finite difference of the value.
    SplinePath<float> wavy = Path({3, -2, 7, 1});
    wavy.CalculateGradient(false);
    for (float t = 0.05f; t < 1; t += 0.1f) {
        // The step is a compromise: a much smaller one would let float rounding dominate the
        // difference, a larger one would blur the curve.
        const float h = 1e-3f;
        const float numeric = (wavy.getFrame(1, t + h) - wavy.getFrame(1, t - h)) / (2 * h);
        EXPECT_NEAR(wavy.getGradient(1, t), numeric, 0.05f) << t;
    }
}

TEST(SplinePathTest, ClosedPathReturnsToItsStart)
{
    SplinePath<float> path = Path({0, 10, 0});
    path.CalculateGradient(true);
    EXPECT_EQ(path.getSectors(), 3);
    EXPECT_FLOAT_EQ(path.Keys().back().value, 0);
    // Each tangent is half the difference between the next and the previous value, wrapping around
    // the loop: (10 - 0) / 2 = 5, (0 - 0) / 2 = 0, (0 - 10) / 2 = -5. The appended key repeats the
    // first tangent, so the loop closes without a kink.
    EXPECT_EQ(Tangents(path), (std::vector<float>{5, 0, -5, 5}));
    EXPECT_FLOAT_EQ(path.getGlobalFrame(1), 0);
    EXPECT_FLOAT_EQ(path.getGlobalGradient(1), 5);

    // Every closed call appends one more copy of the first key.
    path.CalculateGradient(true);
    EXPECT_EQ(path.getSectors(), 4);
}

TEST(SplinePathTest, SmallAndEmptyPaths)
{
    SplinePath<float> empty;
    EXPECT_EQ(empty.getSectors(), -1);
    empty.CalculateGradient(false);
    // There is no first key to append, so even the closed call has to leave the path empty.
    empty.CalculateGradient(true);
    EXPECT_EQ(empty.getSectors(), -1);
    EXPECT_FLOAT_EQ(empty.getGlobalFrame(0.5f), 0);
    EXPECT_FLOAT_EQ(empty.getGlobalGradient(0.5f), 0);

    SplinePath<float> single = Path({4});
    single.CalculateGradient(false);
    EXPECT_EQ(Tangents(single), (std::vector<float>{4}));
    // Without a segment any t gives the only key's value and its tangent. That tangent is still
    // the initial 4, as there is no neighbour to derive one from.
    for (float t : {-1.0f, 0.0f, 0.5f, 3.0f}) {
        EXPECT_FLOAT_EQ(single.getGlobalFrame(t), 4);
        EXPECT_FLOAT_EQ(single.getGlobalGradient(t), 4);
    }

    // Segments that do not exist read nothing out of range.
    SplinePath<float> two = Path({1, 2});
    // Two keys form only segment 0, so 1 is the first index past the end.
    for (int index : {-1, 1, 5}) {
        EXPECT_FLOAT_EQ(two.getFrame(index, 0.5f), 0) << index;
        EXPECT_FLOAT_EQ(two.getGradient(index, 0.5f), 0) << index;
    }

    SplinePath<float> copy = two;
    // The copy owns its keys, so clearing the original must leave its one sector intact.
    two.Clear();
    EXPECT_EQ(two.getSectors(), -1);
    EXPECT_EQ(copy.getSectors(), 1);
}

}  // namespace
