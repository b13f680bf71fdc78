#include "game/app/CurveTable.h"

#include "foundation/CurvedVal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace Gliv {
namespace {

std::vector<float> Entries(const CurveTable& table)
{
    std::vector<float> entries;
    for (int i = 0; i < table.GetSize(); ++i)
        entries.push_back(table.GetEntry(i));
    return entries;
}

CurvedVal Linear(double from, double to)
{
    CurvedVal curve;
    curve.SetCurveType(CurvedVal::TYPE_LINEAR);
    curve.SetOutRange(from, to);
    return curve;
}

TEST(CurveTable, BuildsTheInverseCumulativeTableOfTheCurve)
{
    CurvedVal constant;
    constant.SetConstant(2.0);
    CurvedVal zero;
    zero.SetConstant(0.0);
    CurvedVal ramp = Linear(0.0, 1.0);

    struct Case {
        const char* name;
        CurvedVal* curve;
        int size;
        std::vector<float> expected;
    };
    const Case cases[] = {
        // Any constant density spreads the identity over [0, 1].
        {"constant", &constant, 5, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}},
        // Samples 0, 0.25, 0.5, 0.75: the running share crosses 1 at the
        // third sample and reaches 3 at the last.
        {"ramp of four", &ramp, 4, {0.0f, 2.0f / 3.0f, 1.0f, 1.0f}},
        // Zero everywhere but the last sample: everything maps to the top.
        {"weight only at the end", &ramp, 2, {0.0f, 1.0f}},
        // No weight at all: nothing is written and every entry stays 1.
        {"all zero", &zero, 5, {1.0f, 1.0f, 1.0f, 1.0f, 1.0f}},
        {"single entry", &constant, 1, {1.0f}},
    };
    for (const Case& c : cases) {
        CurveTable table(*c.curve, c.size);
        const std::vector<float> entries = Entries(table);
        ASSERT_EQ(entries.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < entries.size(); ++i)
            EXPECT_NEAR(entries[i], c.expected[i], 1e-6) << c.name << " entry " << i;
    }
}

TEST(CurveTable, IdentityTableAndLookupEnds)
{
    const CurveTable table(500);
    EXPECT_FLOAT_EQ(table.GetEntry(1), 1.0f / 500.0f);
    struct Case {
        float t;
        float expected;
    };
    const Case cases[] = {
        {0.5f, 249.0f / 500.0f}, // 499 x 0.5 = 249.5, truncated
        {0.0f, 0.0f},
        {-3.0f, 0.0f},
        {1.0f, 499.0f / 500.0f},
        {7.0f, 499.0f / 500.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(table.GetValue(c.t), c.expected) << c.t;

    const CurveTable empty(0);
    EXPECT_EQ(empty.GetSize(), 0);
    EXPECT_EQ(empty.GetValue(0.5f), 0.0f);
}

TEST(CurveTable, UniformInputsComeOutDistributedLikeTheCurve)
{
    // Density 2x on [0, 1]: the cumulative share is x^2, so the inverse is
    // sqrt(u), and a quarter of uniform inputs land below 0.5.
    CurvedVal ramp = Linear(0.0, 2.0);
    const CurveTable table(ramp, 256);
    int below = 0;
    const int samples = 1000;
    for (int i = 0; i < samples; ++i) {
        const float u = (static_cast<float>(i) + 0.5f) / samples;
        const float value = table.GetValue(u);
        // The steep start of the root is where the table is coarsest.
        EXPECT_NEAR(value, std::sqrt(u), 0.07) << u;
        below += value < 0.5f ? 1 : 0;
    }
    EXPECT_NEAR(below, samples / 4, 15);
}

} // namespace
} // namespace Gliv
