/*
 * Fixes the numeric rules that particle behaviour rests on: keyed values, step and colour lookups,
 * random draws, segment crossings, matrices and truncation. GetValueAt answers plain keys
 * linearly, smooth curves over short times from a table, and longer ones by solving for the time,
 * with a cache of the last answer in front. Smooth builds such curves and CurveYAt gives an
 * independent answer to compare with. Lookups change the value object, so tests that need a cold
 * start build a new one.
 */
#include "ParticleTestSupport.h"

#include "particles/PIMath.h"
#include "particles/PIValue.h"

#include "foundation/GlivTransform2D.h"
#include "foundation/MersenneTwister.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Gliv {
namespace {

using Testing::Keys;

// A smooth value through its keys, the way the readers build one.
PIValue Smooth(std::initializer_list<PIValuePoint> keys)
{
    PIValue value = Keys(keys);
    std::vector<TPoint<double>> points;
    std::vector<float> times;
    for (const PIValuePoint& key : keys) {
        points.emplace_back(key.mTime, key.mValue);
        times.push_back(key.mTime);
    }
    // The key times also serve as the curve's parameter, so both arrays must have the same length
    // and order.
    value.mCurve.Init(points.data(), times.data(), static_cast<int>(points.size()));
    return value;
}

// The y of the curve where its x is time, by a fine scan of the parameter.
double CurveYAt(const BezierPath& curve, double first, double last, double time)
{
    // Takes the sample whose x lies nearest to the time. Over a span of 20 the 20001 samples are
    // 0.001 apart in the parameter.
    double bestY = 0.0;
    double bestGap = 1e30;
    for (int i = 0; i <= 20000; ++i) {
        const TPoint<double> p = curve.GetPoint(static_cast<float>(first + (last - first) * i / 20000.0));
        if (std::fabs(p.mX - time) < bestGap) {
            bestGap = std::fabs(p.mX - time);
            bestY = p.mY;
        }
    }
    return bestY;
}

TEST(PIValueTest, LinearValueInterpolatesAndExtrapolatesTheLastSegment)
{
    struct Case {
        std::initializer_list<PIValuePoint> keys;
        float time;
        float expected;
    };
    // After the last key the value holds, so time 20 gives 15 and not 25. Before the first key it
    // does not hold: in the three-key case the last segment falls by 1 per unit, and 30 units
    // before its start at 20 that makes 0 + 30 = 30. At a step the earlier key answers for the
    // shared time.
    const Case cases[] = {
        {{{0, 5}, {10, 15}}, 5.0f, 10.0f},
        {{{0, 5}, {10, 15}}, 20.0f, 15.0f},
        {{{0, 5}, {10, 15}}, -5.0f, 0.0f},
        {{{0, 5}, {10, 15}}, 10.0f, 15.0f},
        // Before the first key the last segment is extended backwards.
        {{{0, 0}, {10, 10}, {20, 0}}, -10.0f, 30.0f},
        {{{0, 0}, {10, 10}, {20, 0}}, 15.0f, 5.0f},
        // Two keys at one time are a step.
        {{{0, 0}, {5, 1}, {5, 3}, {10, 3}}, 5.0f, 1.0f},
    };
    for (const Case& c : cases) {
        // The default of 99 must not show up, as each case has keys.
        PIValue value = Keys(c.keys);
        EXPECT_FLOAT_EQ(value.GetValueAt(c.time, 99.0f), c.expected) << "time " << c.time;
    }
}

TEST(PIValueTest, OneKeyHoldsAndNoKeysGiveTheDefault)
{
    PIValue one = Keys({{3, 7}});
    EXPECT_FLOAT_EQ(one.GetValueAt(-100.0f, 0.0f), 7.0f);
    EXPECT_FLOAT_EQ(one.GetValueAt(100.0f, 0.0f), 7.0f);
    PIValue none;
    // The default belongs to the call and not to the value. The second call uses another time, so
    // an answer kept from the first cannot serve it.
    EXPECT_FLOAT_EQ(none.GetValueAt(2.0f, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(none.GetValueAt(3.0f, 0.0f), 0.0f);
}

TEST(PIValueTest, RepeatedTimeAnswersFromTheCache)
{
    PIValue value = Keys({{0, 0}, {10, 10}});
    EXPECT_FLOAT_EQ(value.GetValueAt(4.0f, 0.0f), 4.0f);
    // Editing a key does not clear the cache: time 4 still gives the old 4, and only another time
    // sees the new key, 5 / 10 * 20 = 10.
    value.mKeys[1].mValue = 20.0f;
    EXPECT_FLOAT_EQ(value.GetValueAt(4.0f, 0.0f), 4.0f);
    EXPECT_FLOAT_EQ(value.GetValueAt(5.0f, 0.0f), 10.0f);
    // NaN never hits the cache, so it cannot return a stale value for it.
    value.mCachedTime = std::numeric_limits<float>::quiet_NaN();
    value.mCachedValue = 123.0f;
    EXPECT_NE(value.GetValueAt(std::numeric_limits<float>::quiet_NaN(), 0.0f), 123.0f);
}

TEST(PIValueTest, SmoothCurvesUpToTime1_001UseTheTable)
{
    // The last key's time selects the method, and the limit lies between 1.001 and 1.002.
    PIValue normalised = Smooth({{0, 0}, {0.5f, 1}, {1.001f, 0}});
    PIValue timed = Smooth({{0, 0}, {0.5f, 1}, {1.002f, 0}});
    normalised.GetValueAt(0.3f, 0.0f);
    timed.GetValueAt(0.3f, 0.0f);
    EXPECT_EQ(normalised.mTable.size(), 256u);
    EXPECT_TRUE(timed.mTable.empty());
}

TEST(PIValueTest, TableFollowsTheCurveAndPassesThroughTheKeys)
{
    PIValue value = Smooth({{0, 0}, {0.5f, 1}, {1, 0}});
    EXPECT_FLOAT_EQ(value.GetValueAt(0.5f, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(value.GetValueAt(1.0f, 0.0f), 0.0f);
    // Before the first key a smooth value holds, where linear keys would extend the last segment
    // and give 4 here.
    EXPECT_FLOAT_EQ(value.GetValueAt(-1.0f, 0.0f), 0.0f);
    for (float t : {0.1f, 0.25f, 0.7f, 0.9f})
        EXPECT_NEAR(value.GetValueAt(t, 0.0f), CurveYAt(value.mCurve, 0.0, 1.0, t), 0.01) << "time " << t;
}

TEST(PIValueTest, TimeCurveSolvesForTheTimeByBisection)
{
    PIValue value = Smooth({{0, 0}, {10, 10}, {20, 0}});
    EXPECT_FLOAT_EQ(value.GetValueAt(-5.0f, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(value.GetValueAt(25.0f, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(value.GetValueAt(20.0f, 0.0f), 0.0f);

    // Cold starts, small steps that warm-start from the last solution, and
    // jumps all land on the curve, within the time tolerance of a 1000th of
    // the span.
    PIValue stepping = Smooth({{0, 0}, {10, 10}, {20, 0}});
    // The value called stepping keeps its state from one time to the next, while cold is new in
    // each round, so both ways of starting are held to the same scanned answer. A time error of
    // 0.02 stays within 0.05 as long as the slope is at most 2.5.
    for (float t : {3.0f, 3.1f, 3.2f, 3.3f, 12.0f, 12.05f, 1.0f, 17.5f}) {
        const double expected = CurveYAt(value.mCurve, 0.0, 20.0, t);
        EXPECT_NEAR(stepping.GetValueAt(t, 0.0f), expected, 0.05) << "time " << t;
        PIValue cold = Smooth({{0, 0}, {10, 10}, {20, 0}});
        EXPECT_NEAR(cold.GetValueAt(t, 0.0f), expected, 0.05) << "time " << t;
    }
}

TEST(PIValueTest, CurveEvaluationEndsOnHostileKeys)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    PIValue sameTime = Smooth({{0.5f, 1}, {0.5f, 2}});
    // For smooth keys at one time the later key answers, whereas linear keys give the earlier one.
    EXPECT_FLOAT_EQ(sameTime.GetValueAt(0.5f, 0.0f), 2.0f);
    PIValue huge = Smooth({{0, 0}, {inf, 1}});
    // No result is expected for an infinite key time; the lookup only has to return.
    huge.GetValueAt(3.0f, 0.0f);
    PIValue table = Smooth({{0, 0}, {0.5f, 1e30f}, {1, 0}});
    table.GetValueAt(nan, 0.0f);
    EXPECT_EQ(table.mTable.size(), 256u);
}

TEST(PIValueTest, StepLookupsFindTheKeysAroundATime)
{
    const std::vector<PIValuePoint> keys = {{0, 0}, {10, 1}, {20, 0.5f}};
    struct Case {
        float t;
        float stepValue;
        float stepTime;
        float nextTime;
        int nextIndex;
    };
    // A key exactly at t counts both as the current step and as the next key, as the row for 10
    // shows. A next time of 0 can mean key 0 or no key at all, so only the index -1 tells that
    // there is none.
    const Case cases[] = {
        {-1.0f, 0.0f, 0.0f, 0.0f, 0},
        {5.0f, 0.0f, 0.0f, 10.0f, 1},
        {10.0f, 1.0f, 10.0f, 10.0f, 1},
        {15.0f, 1.0f, 10.0f, 20.0f, 2},
        {25.0f, 0.5f, 20.0f, 0.0f, -1},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(GetStepValue(keys, c.t), c.stepValue) << c.t;
        EXPECT_FLOAT_EQ(GetStepKeyTime(keys, c.t), c.stepTime) << c.t;
        EXPECT_FLOAT_EQ(GetNextKeyTime(keys, c.t), c.nextTime) << c.t;
        EXPECT_EQ(GetNextKeyIndex(keys, c.t), c.nextIndex) << c.t;
    }
    EXPECT_FLOAT_EQ(GetStepValue({}, 3.0f), 0.0f);
    EXPECT_EQ(GetNextKeyIndex({}, 3.0f), -1);
}

TEST(PIValueTest, KeysByIndexWrapAround)
{
    const std::vector<PIValuePoint> keys = {{0, 4}, {1, 5}, {2, 6}};
    EXPECT_FLOAT_EQ(GetKeyValueByIndex(keys, 1), 5.0f);
    // Index 4 of three keys is 4 % 3 = 1. Empty lists answer 0 before a remainder by zero can
    // arise.
    EXPECT_FLOAT_EQ(GetKeyValueByIndex(keys, 4), 5.0f);
    EXPECT_FLOAT_EQ(GetKeyValueByIndex({}, 4), 0.0f);
    const std::vector<PIInterpolatorPoint> colors = {{0xFF112233u, 0}, {0xFF445566u, 1}};
    EXPECT_EQ(GetKeyColorByIndex(colors, 3), 0xFF445566u);
    EXPECT_EQ(GetKeyColorByIndex({}, 3), 0u);
}

TEST(PIValueTest, InterpolatedColorMixesChannelsAndTruncates)
{
    const std::vector<PIInterpolatorPoint> blackToWhite = {{0xFF000000u, 0.0f}, {0xFFFFFFFFu, 1.0f}};
    // Half of 255 is 127.5, and the fraction is dropped to give 0x7F.
    EXPECT_EQ(GetInterpolatedColor(blackToWhite, 0.5f), 0xFF7F7F7Fu);
    EXPECT_EQ(GetInterpolatedColor(blackToWhite, 0.0f), 0xFF000000u);
    EXPECT_EQ(GetInterpolatedColor(blackToWhite, 2.0f), 0xFFFFFFFFu);
    EXPECT_EQ(GetInterpolatedColor(blackToWhite, -1.0f), 0xFF000000u);
    // The fraction spans the keys' own range, here 0.25 to 0.75.
    const std::vector<PIInterpolatorPoint> alpha = {{0, 0.25f}, {200, 0.5f}, {100, 0.75f}};
    // Time 0.5 maps to 0.25 + 0.5 * 0.5 = 0.5, the middle key. Time 0.75 maps to 0.625, halfway
    // between 200 and 100.
    EXPECT_EQ(GetInterpolatedColor(alpha, 0.5f), 200u);
    EXPECT_EQ(GetInterpolatedColor(alpha, 0.75f), 150u);
    EXPECT_EQ(GetInterpolatedColor({{0x12345678u, 0.3f}}, 0.9f), 0x12345678u);
    EXPECT_EQ(GetInterpolatedColor({}, 0.5f), 0u);
}

TEST(PIValueTest, InterpolateARGBExtrapolatesAndClamps)
{
    EXPECT_EQ(InterpolateARGB(0x80402010u, 0xFFFFFFFFu, 0.0f), 0x80402010u);
    // A weight below 0 gives the first colour unchanged; only weights above 1 extrapolate.
    EXPECT_EQ(InterpolateARGB(0x80402010u, 0xFFFFFFFFu, -3.0f), 0x80402010u);
    EXPECT_EQ(InterpolateARGB(0x00000000u, 0xC8644B32u, 0.5f), 0x64322519u);
    // Weight 2: 2b - a per channel, clamped.
    EXPECT_EQ(InterpolateARGB(0x10102080u, 0x20FF2040u, 2.0f), 0x30FF2000u);
}

TEST(PIValueTest, RandomDrawsFollowTheirFormulasFromTheEffectsGenerator)
{
    PIEffect effect;
    // The reference runs in step with the effect from the same seed, so each draw must consume
    // exactly as many numbers as the formula shows. One extra would shift everything after it.
    effect.mRandom.Seed(12345);
    MersenneTwister reference(12345);
    for (int i = 0; i < 50; ++i) {
        const std::uint32_t r = reference.Next();
        EXPECT_FLOAT_EQ(effect.Rand01(), static_cast<float>(r % 10000000u) / 1e7f);
    }
    for (int i = 0; i < 50; ++i) {
        const std::uint32_t r = reference.Next();
        const float draw = effect.RandPM1();
        EXPECT_FLOAT_EQ(draw, static_cast<float>(r % 20000000u) / 1e7f - 1.0f);
        EXPECT_GE(draw, -1.0f);
        EXPECT_LT(draw, 1.0f);
    }
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(effect.RandSign(), (reference.Next() & 1u) ? -1.0f : 1.0f);
    // A product takes two numbers from the generator, not the square of one.
    const std::uint32_t a = reference.Next();
    const std::uint32_t b = reference.Next();
    EXPECT_FLOAT_EQ(effect.RandProduct01(), (a % 10000000u) / 1e7f * ((b % 10000000u) / 1e7f));
    const std::uint32_t c = reference.Next();
    const std::uint32_t d = reference.Next();
    EXPECT_FLOAT_EQ(effect.RandProductPM1(), ((c % 20000000u) / 1e7f - 1.0f) * ((d % 20000000u) / 1e7f - 1.0f));
    // Equal next numbers show that no draw above took more or fewer than expected.
    EXPECT_EQ(effect.mRandom.Next(), reference.Next());
}

TEST(PIValueTest, DegreesConvertWithTheFiveDigitPi)
{
    // The full pi differs by about 2.7e-6, more than EXPECT_FLOAT_EQ tolerates here, so replacing
    // the constant would fail.
    EXPECT_FLOAT_EQ(DegToRad(180.0f), 3.14159f);
    EXPECT_FLOAT_EQ(DegToRad(-90.0f), -1.570795f);
}

TEST(PIValueTest, SegmentIntersection)
{
    using P = TPoint<double>;
    struct Case {
        P a, b, c, d;
        bool crosses;
        float t;
    };
    // The reported t is the fraction along the first segment. Touching at an end counts as
    // crossing, with t at 0 or 1, while parallel segments do not cross.
    const Case cases[] = {
        {{0, 0}, {10, 0}, {5, -5}, {5, 5}, true, 0.5f},
        {{0, 0}, {10, 0}, {0, 1}, {10, 1}, false, 0.0f},
        {{0, 0}, {10, 0}, {0, -5}, {0, 5}, true, 0.0f},
        {{0, 0}, {10, 0}, {10, 0}, {10, 5}, true, 1.0f},
        {{0, 0}, {10, 0}, {11, -5}, {11, 5}, false, 0.0f},
        {{0, 0}, {10, 10}, {0, 10}, {10, 0}, true, 0.5f},
    };
    for (const Case& c : cases) {
        float t = -1.0f;
        P point;
        EXPECT_EQ(IntersectSegments(c.a, c.b, c.c, c.d, &t, &point), c.crosses);
        if (c.crosses) {
            EXPECT_FLOAT_EQ(t, c.t);
            EXPECT_DOUBLE_EQ(point.mX, c.a.mX + (c.b.mX - c.a.mX) * c.t);
        }
        // Both outputs are optional, and leaving them out must not change the answer.
        EXPECT_EQ(IntersectSegments(c.a, c.b, c.c, c.d, nullptr, nullptr), c.crosses);
    }
}

TEST(PIValueTest, MatrixHelpers)
{
    GlivTransform2D identity;
    EXPECT_TRUE(IsIdentityMatrix(identity));
    EXPECT_FLOAT_EQ(GetMatrixScale(identity), 1.0f);

    GlivTransform2D transform;
    transform.Scale(2.0f, 3.0f);
    transform.RotateDeg(30.0f);
    transform.Translate(5.0f, -1.0f);
    EXPECT_FALSE(IsIdentityMatrix(transform));
    // Row lengths of [[2c, 3s], [-2s, 3c]].
    EXPECT_NEAR(GetMatrixScale(transform), std::sqrt(5.25) * std::sqrt(7.75), 1e-5);
    // The order is scale, rotate, translate: (1, 0) becomes (2, 0), then about (1.73, -1), then
    // (6.73, -2). A positive angle turns towards negative y.
    const TPoint<double> p = TransformPoint(transform, TPoint<double>(1.0, 0.0));
    const double angle = 30.0 * 3.1415927 / 180.0;
    EXPECT_NEAR(p.mX, 2.0 * std::cos(angle) + 5.0, 1e-5);
    EXPECT_NEAR(p.mY, -2.0 * std::sin(angle) - 1.0, 1e-5);
}

TEST(PIValueTest, TruncationSaturatesOutsideTheIntRange)
{
    // Truncation goes towards zero, so -2.9 gives -2. Converting an out-of-range double or NaN to
    // int is undefined in C++, so those inputs need fixed answers of their own.
    EXPECT_EQ(TruncToInt(2.9), 2);
    EXPECT_EQ(TruncToInt(-2.9), -2);
    EXPECT_EQ(TruncToInt(1e20), std::numeric_limits<int>::max());
    EXPECT_EQ(TruncToInt(-1e20), std::numeric_limits<int>::min());
    EXPECT_EQ(TruncToInt(std::nan("")), 0);
}

} // namespace
} // namespace Gliv
