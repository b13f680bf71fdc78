/*
 * Checks the edge rules of rectangles, reduced ratios and delimited-string conversion. Several
 * tests walk a local table of inputs and expected results, so a new edge case is usually one more
 * row. The rectangle checks treat a shape as half-open, the ratio checks read the two stored parts
 * directly, and the splitting checks look at what ends up in the caller's vector. Each test builds
 * its own values, so the tests share no state and can run in any order.
 */
#include "foundation/Ratio.h"
#include "foundation/Rect.h"
#include "foundation/Utils.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace Gliv {
namespace {

using IntRect = TRect<int>;

// With origin 0 and width 10 the covered columns are 0 to 9, so 9 is inside and 10 is outside. Two
// rectangles side by side therefore never both claim a point on their common edge.
TEST(RectTest, ContainsLeftAndTopEdgesButNotRightAndBottom)
{
    const IntRect r(0, 0, 10, 10);
    struct Case {
        int x, y;
        bool inside;
    } const cases[] = {
        {0, 0, true},   {9, 9, true},  {10, 5, false}, {5, 10, false},
        {-1, 5, false}, {5, -1, false}, {10, 10, false}, {5, 5, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(r.Contains(c.x, c.y), c.inside) << c.x << "," << c.y;
        // The point overload has to agree with the two-number overload on every row.
        EXPECT_EQ(r.Contains(TPoint<int>(c.x, c.y)), c.inside) << c.x << "," << c.y;
    }
    EXPECT_FALSE(IntRect(3, 3, 0, 5).Contains(3, 4)) << "a zero-width rectangle holds no point";
    EXPECT_FALSE(IntRect(3, 3, -2, 5).Contains(2, 4)) << "negative sizes are not normalised";
}

TEST(RectTest, FloatRectIsHalfOpenToo)
{
    // The right edge is 0.5 + 1.0 = 1.5, which a float holds exactly, so the check at 1.5 tests
    // the edge rule and not rounding.
    const TRect<float> r(0.5f, 0.5f, 1.0f, 1.0f);
    EXPECT_TRUE(r.Contains(0.5f, 1.49f));
    EXPECT_FALSE(r.Contains(1.5f, 1.0f));
}

// The result spans from the larger left and top to the smaller right and bottom. For {0,0,10,10}
// and {5,-5,10,10} that is x from 5 to 10 and y from 0 to 5, hence {5,0,5,5}.
TEST(RectTest, IntersectsAndIntersection)
{
    struct Case {
        IntRect a, b;
        bool intersects;
        IntRect intersection;
    } const cases[] = {
        // Touching along an edge: no intersection, but the zero-sized result keeps its place.
        {{0, 0, 10, 10}, {10, 0, 5, 5}, false, {10, 0, 0, 5}},
        {{0, 0, 10, 10}, {0, 10, 5, 5}, false, {0, 10, 5, 0}},
        {{0, 0, 10, 10}, {10, 10, 5, 5}, false, {10, 10, 0, 0}},
        // Apart: empty at the origin.
        {{0, 0, 10, 10}, {11, 0, 5, 5}, false, {0, 0, 0, 0}},
        {{20, 20, 5, 5}, {0, 0, 10, 10}, false, {0, 0, 0, 0}},
        // Overlapping, nested, identical.
        {{0, 0, 10, 10}, {5, -5, 10, 10}, true, {5, 0, 5, 5}},
        {{0, 0, 10, 10}, {2, 3, 4, 5}, true, {2, 3, 4, 5}},
        {{-4, -4, 8, 8}, {-4, -4, 8, 8}, true, {-4, -4, 8, 8}},
        // A one-pixel overlap.
        {{0, 0, 10, 10}, {9, 9, 5, 5}, true, {9, 9, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.b.mX << "," << c.b.mY << "," << c.b.mWidth << "," << c.b.mHeight
                                        << ")");
        EXPECT_EQ(c.a.Intersects(c.b), c.intersects);
        // Both calls are repeated with the operands swapped, since neither answer may depend on
        // which rectangle is asked.
        EXPECT_EQ(c.b.Intersects(c.a), c.intersects);
        EXPECT_EQ(c.a.Intersection(c.b), c.intersection);
        EXPECT_EQ(c.b.Intersection(c.a), c.intersection);
    }
}

// The divisor carries a sign, as Euclid's algorithm with the C++ remainder gives it. For 4/-6 it
// is -2, giving -2/3; for 3/-9 it is 3, giving 1/-3. A reduced denominator can therefore still be
// negative, and callers can't rely on its sign. Zero denominators are accepted: 7/0 becomes 1/0,
// and 0/0 stays as it is.
TEST(RatioTest, ReducesBySignedGreatestCommonDivisor)
{
    struct Case {
        int n, d;
        int rn, rd;
    } const cases[] = {
        {640, 480, 4, 3},   {1920, 1080, 16, 9}, {0, 5, 0, 1},     {7, 0, 1, 0},      {-7, 0, 1, 0},
        {4, -6, -2, 3},     {-4, 6, -2, 3},      {-4, -6, 2, 3},   {3, -9, 1, -3},    {5, 7, 5, 7},
        {0, 0, 0, 0},       {INT_MIN, 2, INT_MIN / 2, 1},          {INT_MIN, INT_MIN, 1, 1},
        // -(INT_MIN) does not fit an int: kept as given, which is already reduced.
        {INT_MIN, -1, INT_MIN, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.n << "/" << c.d);
        const Ratio r(c.n, c.d);
        EXPECT_EQ(r.mNumerator, c.rn);
        EXPECT_EQ(r.mDenominator, c.rd);
    }
}

TEST(RatioTest, DefaultIsOneAndSetReplacesBothParts)
{
    Ratio r;
    EXPECT_EQ(r.mNumerator, 1);
    EXPECT_EQ(r.mDenominator, 1);
    // Set reduces just as the constructor does: 10/4 is divided by 2.
    r.Set(10, 4);
    EXPECT_EQ(r.mNumerator, 5);
    EXPECT_EQ(r.mDenominator, 2);
}

struct IntSplitCase {
    const wchar_t* text;
    bool skipBlanks;
    // Only a positive value limits the pieces; the rows with -1 and 0 both split the whole text.
    int maxCount;
    std::vector<int> expected;
};

// Reaching the limit doesn't drop the remaining text but leaves it in the last piece: "1,2,3,4"
// with a limit of 3 ends in "3,4", which reads as 3. Pieces without leading digits give 0, empty
// text gives no element at all, and numbers too large for an int are clamped to its range.
TEST(SplitAndConvertStrTest, IntPieces)
{
    const IntSplitCase cases[] = {
        {L"1, 2,3", true, -1, {1, 2, 3}},
        {L"1, 2,3", true, 2, {1, 2}},     // the last piece " 2,3" reads as 2
        {L"1, 2,3", false, -1, {1, 2, 3}}, // wcstol skips blanks by itself
        {L"1,,2", false, -1, {1, 0, 2}},
        {L"1,2,", false, -1, {1, 2, 0}},
        {L",", false, -1, {0, 0}},
        {L"", false, -1, {}},
        {L"42", false, -1, {42}},
        {L"12abc,-5,+3,x", false, -1, {12, -5, 3, 0}},
        {L"1,2,3,4", false, 1, {1}},
        {L"1,2,3,4", false, 3, {1, 2, 3}},
        {L"1,2,3,4", false, 0, {1, 2, 3, 4}},
        {L"99999999999,-99999999999", false, -1, {INT_MAX, INT_MIN}},
    };
    for (const IntSplitCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "\"" << c.text << "\" max " << c.maxCount);
        std::vector<int> out;
        Utils::SplitAndConvertStr<int>(c.text, out, L',', c.skipBlanks, c.maxCount);
        EXPECT_EQ(out, c.expected);
    }
}

TEST(SplitAndConvertStrTest, AppendsAndCountsElementsAlreadyThere)
{
    std::vector<std::wstring> out = {L"keep"};
    // The limit of 2 applies to the size of the vector, not to the pieces added. One element is
    // already there, so the first new piece is also the last and takes "a,b,c" unsplit.
    Utils::SplitAndConvertStr<std::wstring>(L"a,b,c", out, L',', false, 2);
    EXPECT_EQ(out, (std::vector<std::wstring>{L"keep", L"a,b,c"}));

    std::vector<int> ints = {7, 8};
    Utils::SplitAndConvertStr<int>(L"1;2", ints, L';', false, -1);
    EXPECT_EQ(ints, (std::vector<int>{7, 8, 1, 2}));
}

// Skipping blanks affects only the front of a piece, so " a " becomes "a " and not "a". A
// delimiter at the end of the text yields a final empty piece, and text of nothing but blanks
// still yields one.
TEST(SplitAndConvertStrTest, StringPiecesKeepTrailingBlanks)
{
    struct Case {
        const wchar_t* text;
        wchar_t delimiter;
        bool skipBlanks;
        std::vector<std::wstring> expected;
    } const cases[] = {
        {L" a , \tb", L',', true, {L"a ", L"b"}},
        {L" a , \tb", L',', false, {L" a ", L" \tb"}},
        {L"x||y|", L'|', false, {L"x", L"", L"y", L""}},
        {L"   ", L',', true, {L""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "\"" << c.text << "\"");
        std::vector<std::wstring> out;
        Utils::SplitAndConvertStr<std::wstring>(c.text, out, c.delimiter, c.skipBlanks, -1);
        EXPECT_EQ(out, c.expected);
    }
}

TEST(SplitAndConvertStrTest, FloatPieces)
{
    std::vector<float> out;
    Utils::SplitAndConvertStr<float>(L"1.5, -2e3,abc,0.25x,", out, L',', true, -1);
    // Exact comparison works here because each expected value is exactly representable as a float.
    // "0.25x" stops at the x, while "abc" and the empty last piece give 0.
    EXPECT_EQ(out, (std::vector<float>{1.5f, -2000.0f, 0.0f, 0.25f, 0.0f}));
}

} // namespace
} // namespace Gliv
