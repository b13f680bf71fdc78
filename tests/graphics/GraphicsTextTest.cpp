/*
 * Checks how Graphics writes, measures and wraps text, using a font with fixed metrics so that
 * positions can be worked out by hand. The font records the pieces it is asked to draw with their
 * place, text and colour, and the fixture's tests mostly compare that record. Tags such as
 * ^FF0000^ split a string into pieces and change the current colour, so the order of calls on one
 * Graphics matters. The parameterised suites run one body over rows of text and expected pieces.
 * The last two tests paint into small images and compare the pixels themselves.
 */
#include "graphics/Graphics.h"
#include "tests/graphics/FixedMetricFont.h"
#include "tests/graphics/SoftwareDrawingFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Gliv;
using Gliv::Testing::FixedMetricFont;

namespace {

using Drawn = std::vector<FixedMetricFont::Drawn>;

// Every character 10 wide; ascent 8 with 1 of padding, height 12, line
// spacing 14, descent 4. The target is large enough for every line.
class GraphicsTextTest : public testing::Test {
protected:
    GraphicsTextTest() : mGraphics(mTarget.get()) { mGraphics.SetFont(&mFont); }

    FixedMetricFont mFont{10, 8, 1, 12, 2};
    std::unique_ptr<MemoryImage> mTarget = Testing::MakeCanvas(300, 200);
    // Declared last because members are built in this order and mGraphics takes the raw pointer
    // held by mTarget. It is also destroyed first, so the image and the font outlive it.
    Graphics mGraphics;
};

// Expected wherever a test sets no colour, so it stands for the colour a new Graphics starts with.
const Color kBlack(0, 0, 0, 255);

TEST_F(GraphicsTextTest, TagSwitchesColourKeepingAlpha)
{
    mGraphics.SetColor(Color(10, 20, 30, 128));
    // The tag takes no width. The first piece has 7 characters, so the second starts at 5 + 70 =
    // 75, and the result is 9 visible characters times 10.
    const int width = mGraphics.WriteString(L"Score: ^FF0000^10", 5, 50);
    EXPECT_EQ(width, 90);
    EXPECT_EQ(mFont.mDrawn,
              (Drawn{{5, 50, L"Score: ", Color(10, 20, 30, 128)}, {75, 50, L"10", Color(255, 0, 0, 128)}}));
    // The tag's colour stays set after the call returns. A tag carries no alpha, so the 128 comes
    // from the colour before it.
    EXPECT_EQ(mGraphics.GetColor(), Color(255, 0, 0, 128));
}

struct TagCase {
    // Forms the last part of the test's name, so it must be unique within the suite and hold only
    // letters and digits.
    const char* name;
    std::wstring text;
    // With -1, ^oldclr^ goes back to the colour that was current when the call began. Another
    // value is read as red, green and blue, and the alpha stays that of the current colour:
    // 0x000000FF gives opaque blue here.
    int oldColor;
    Drawn drawn;
    int width;
};

// The base already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class GraphicsTextTags : public GraphicsTextTest, public testing::WithParamInterface<TagCase> {};

TEST_P(GraphicsTextTags, AreReadEightCharactersAtATime)
{
    mGraphics.SetColor(Color(1, 2, 3, 255));
    EXPECT_EQ(mGraphics.WriteString(GetParam().text, 0, 20, GetParam().oldColor), GetParam().width);
    EXPECT_EQ(mFont.mDrawn, GetParam().drawn);
}

// Must equal the colour set in the test body above, since the rows expect it for text before a tag
// and after ^oldclr^.
const Color kStart(1, 2, 3, 255);

// A tag is the caret plus the next seven characters. With fewer left, as in ^FF00, the rest of the
// text is dropped. In G1ZZ2F the G and the Zs count as zero, giving red 0x01, green 0 and blue
// 0x2F. A word that starts with o but is not oldclr selects black.
INSTANTIATE_TEST_SUITE_P(
    Graphics, GraphicsTextTags,
    testing::Values(
        TagCase{"DoubleCaretIsOneCaret", L"100^^ done", -1, {{0, 20, L"100^ done", kStart}}, 90},
        TagCase{"ShortTagAtTheEndEndsTheText", L"abc^FF00", -1, {{0, 20, L"abc", kStart}}, 30},
        TagCase{"OldColourReturnsToTheStart",
                L"^00FF00^a^oldclr^b",
                -1,
                {{0, 20, L"a", Color(0, 255, 0, 255)}, {10, 20, L"b", kStart}},
                20},
        TagCase{"OldColourCanBeGiven",
                L"^00FF00^a^oldclr^b",
                0x000000FF,
                {{0, 20, L"a", Color(0, 255, 0, 255)}, {10, 20, L"b", Color(0, 0, 255, 255)}},
                20},
        TagCase{"OtherWordsAfterOAreBlack", L"^olive0^x", -1, {{0, 20, L"x", Color(0, 0, 0, 255)}}, 10},
        TagCase{"NonHexDigitsCountAsZero", L"^G1ZZ2F^x", -1, {{0, 20, L"x", Color(1, 0, 0x2F, 255)}}, 10},
        TagCase{"ClosingCharacterIsNotChecked", L"^123456!x", -1, {{0, 20, L"x", Color(0x12, 0x34, 0x56, 255)}},
                10}),
    [](const testing::TestParamInfo<TagCase>& info) { return std::string(info.param.name); });

TEST_F(GraphicsTextTest, TagsOffWritesCaretsAsText)
{
    mGraphics.mColorTagsEnabled = false;
    // With tags off all eight characters are drawn, 8 x 10 = 80, and the current colour stays as
    // it was.
    EXPECT_EQ(mGraphics.WriteString(L"^FF0000^", 0, 10), 80);
    EXPECT_EQ(mFont.mDrawn, (Drawn{{0, 10, L"^FF0000^", kBlack}}));
    EXPECT_EQ(mGraphics.GetColor(), kBlack);
}

struct JustifyCase {
    const char* name;
    int width;
    // 0 centres and 1 aligns to the right; -1 leaves the text at the given x.
    int justification;
    int x;
};

class GraphicsTextJustify : public GraphicsTextTest, public testing::WithParamInterface<JustifyCase> {};

TEST_P(GraphicsTextJustify, PlacesTheMeasuredTextInTheWidth)
{
    // The visible text a, b, c is 30 wide, the tag counting for nothing. Centred in 101 it moves
    // by 71 / 2 = 35, in 20 by -10 / 2 = -5, and aligned to the right it starts at 100 + 101 - 30
    // = 171.
    mGraphics.WriteString(L"a^FF0000^bc", 100, 10, GetParam().width, GetParam().justification, true, 0, -1, -1);
    // Has to be an ASSERT, because the next line indexes the first piece and must not run on an
    // empty list.
    ASSERT_EQ(mFont.mDrawn.size(), 2u);
    EXPECT_EQ(mFont.mDrawn[0].mX, GetParam().x);
}

INSTANTIATE_TEST_SUITE_P(Graphics, GraphicsTextJustify,
                         testing::Values(JustifyCase{"CentreRoundsTowardZero", 101, 0, 135},
                                         JustifyCase{"CentreInANarrowWidthMovesLeft", 20, 0, 95},
                                         JustifyCase{"Right", 101, 1, 171},
                                         JustifyCase{"AnyOtherValueWritesFromX", 101, -1, 100}),
                         [](const testing::TestParamInfo<JustifyCase>& info) { return std::string(info.param.name); });

TEST_F(GraphicsTextTest, MeasuringChangesNoColourAndDrawsNothing)
{
    // Offset 1 and length 10 select b, the whole tag and c, since the length counts from the
    // offset and includes tag characters. Two visible characters give 20.
    EXPECT_EQ(mGraphics.WriteString(L"ab^FF0000^cdef", 0, 0, 0, -1, false, 1, 10, -1), 20);
    EXPECT_TRUE(mFont.mDrawn.empty());
    EXPECT_EQ(mGraphics.GetColor(), kBlack);
    // An offset past the end measures as empty text.
    EXPECT_EQ(mGraphics.WriteString(L"abc", 0, 0, 0, -1, false, 7, 3, -1), 0);
}

TEST_F(GraphicsTextTest, WithoutAFontNothingIsDrawnOrMeasured)
{
    mGraphics.SetFont(nullptr);
    mGraphics.DrawString(L"abc", 0, 0);
    EXPECT_EQ(mGraphics.StringWidth(L"abc"), 0);
    EXPECT_EQ(mGraphics.WriteString(L"^FF0000^abc", 0, 0), 0);
    // Starts at -1 to show that the call writes the output even when there is no font.
    int maxWidth = -1;
    EXPECT_EQ(mGraphics.WriteWordWrapped(TRect<int>(0, 0, 50, 0), L"abc", -1, -1, &maxWidth), 0);
    EXPECT_EQ(maxWidth, 0);
    EXPECT_TRUE(mFont.mDrawn.empty());
}

TEST_F(GraphicsTextTest, DrawStringIgnoresTagsAndUsesTheEffectiveColour)
{
    mGraphics.SetColor(Color(200, 100, 50, 255));
    // The multiplier pushed is the current colour itself, so the effective colour is its square
    // over 255: 200 x 200 / 255 = 156, 100 x 100 / 255 = 39 and 50 x 50 / 255 = 9.
    mGraphics.PushColorMult();
    mGraphics.DrawString(L"^FF0000^", 3, 4);
    EXPECT_EQ(mFont.mDrawn, (Drawn{{3, 4, L"^FF0000^", Color(156, 39, 9, 255)}}));
}

// --- Word wrapping ---------------------------------------------------------------

struct WrapCase {
    const char* name;
    std::wstring text;
    int width;
    Drawn drawn;
    // Measured from the top of the rectangle, not from the first baseline. Two lines give 7 + 14 +
    // 4 = 25; empty text gives 7 - 14 + 4 = -3.
    int height;
    // Counts the breaks made, not the lines written: abcdefgh makes three lines with 2 breaks. A
    // single character that is too wide is itself followed by a break, so ab in a width of 5 also
    // gives 2.
    int lineCount;
};

class GraphicsTextWrap : public GraphicsTextTest, public testing::WithParamInterface<WrapCase> {};

// The first baseline lies 7 (ascent less padding) below the top; each line
// adds 14; the height ends at the last baseline plus the descent.
TEST_P(GraphicsTextWrap, BreaksIntoLines)
{
    int lineCount = -1;
    const int height = mGraphics.WriteWordWrapped(TRect<int>(10, 20, GetParam().width, 0), GetParam().text, -1, -1,
                                                  nullptr, -1, nullptr, &lineCount);
    EXPECT_EQ(mFont.mDrawn, GetParam().drawn);
    EXPECT_EQ(height, GetParam().height);
    EXPECT_EQ(lineCount, GetParam().lineCount);
}

// For aaa bbb in 55, the sixth character brings the line to 60, so the break goes back to the
// space. Without a space the break falls before the character that does not fit: d would make 40
// in a width of 35.
INSTANTIATE_TEST_SUITE_P(
    Graphics, GraphicsTextWrap,
    testing::Values(
        WrapCase{"BreaksAtTheLastSpaceThatFits", L"aaa bbb", 55,
                 {{10, 27, L"aaa", kBlack}, {10, 41, L"bbb", kBlack}}, 25, 1},
        WrapCase{"LongWordBreaksBeforeTheCharacterThatDoesNotFit", L"abcdefgh", 35,
                 {{10, 27, L"abc", kBlack}, {10, 41, L"def", kBlack}, {10, 55, L"gh", kBlack}}, 39, 2},
        WrapCase{"TooWideCharacterGetsALineOfItsOwn", L"ab", 5, {{10, 27, L"a", kBlack}, {10, 41, L"b", kBlack}},
                 25, 2},
        WrapCase{"TwoNewlinesLeaveAnEmptyLine", L"aa\n\nbb", 100,
                 {{10, 27, L"aa", kBlack}, {10, 55, L"bb", kBlack}}, 39, 2},
        WrapCase{"SpacesAfterABreakAreSkipped", L"aa   bb", 35, {{10, 27, L"aa ", kBlack}, {10, 41, L"bb", kBlack}},
                 25, 1},
        WrapCase{"SpacesBeforeANewlineAreWritten", L"a  \nb", 100, {{10, 27, L"a  ", kBlack}, {10, 41, L"b", kBlack}},
                 25, 1},
        WrapCase{"TrailingNewlineAddsALine", L"a\n", 100, {{10, 27, L"a", kBlack}}, 25, 1},
        WrapCase{"TagColourCarriesToLaterLinesAndTakesNoWidth", L"^FF0000^aa bb", 45,
                 {{10, 27, L"aa", Color(255, 0, 0, 255)}, {10, 41, L"bb", Color(255, 0, 0, 255)}}, 25, 1},
        WrapCase{"EmptyTextWritesNothing", L"", 100, {}, -3, 0}),
    [](const testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

TEST_F(GraphicsTextTest, WrappingRestoresTheColourOfTheCall)
{
    mGraphics.SetColor(Color(1, 2, 3, 200));
    mGraphics.WriteWordWrapped(TRect<int>(0, 0, 100, 0), L"^FF0000^x");
    EXPECT_EQ(mGraphics.GetColor(), Color(1, 2, 3, 200));
    // Contrast with the wrapped call above: a plain WriteString keeps the tag's colour.
    mGraphics.WriteString(L"^FF0000^x", 0, 0);
    EXPECT_EQ(mGraphics.GetColor(), Color(255, 0, 0, 200));
}

// The widest line is the width measured at each break, the character that
// did not fit included.
TEST_F(GraphicsTextTest, WidestLineCountsTheCharacterThatBrokeIt)
{
    int maxWidth = 0;
    int lastWidth = 0;
    // The second b of the first line brings it to 60, which is more than 55. That measure is kept
    // as the widest although only aaa is written; the last line, bbb, gives 30.
    mGraphics.WriteWordWrapped(TRect<int>(0, 0, 55, 0), L"aaa bbb", -1, -1, &maxWidth, -1, &lastWidth);
    EXPECT_EQ(maxWidth, 60);
    EXPECT_EQ(lastWidth, 30);
}

TEST_F(GraphicsTextTest, LastWidthContinuesAnEarlierLine)
{
    // Used as input too: the first line starts 30 to the right and has only 25 left, so it breaks
    // after bb. Later lines start at the left edge.
    int lastWidth = 30;
    mGraphics.WriteWordWrapped(TRect<int>(0, 0, 55, 0), L"bb cc", -1, -1, nullptr, -1, &lastWidth);
    EXPECT_EQ(mFont.mDrawn, (Drawn{{30, 7, L"bb", kBlack}, {0, 21, L"cc", kBlack}}));
    EXPECT_EQ(lastWidth, 20);
}

TEST_F(GraphicsTextTest, MaxCharsCutsTheText)
{
    // The limit of 4 leaves "ab c", which is 40 wide and still breaks at the space.
    const int height = mGraphics.WriteWordWrapped(TRect<int>(0, 0, 35, 0), L"ab cd ef", -1, -1, nullptr, 4);
    EXPECT_EQ(mFont.mDrawn, (Drawn{{0, 7, L"ab", kBlack}, {0, 21, L"c", kBlack}}));
    EXPECT_EQ(height, 25);
}

TEST_F(GraphicsTextTest, WrappedLinesAreJustifiedInTheWidth)
{
    // The spacing of 20 replaces the font's 14, so the second baseline is 7 + 20 = 27. The lines
    // are centred separately: (55 - 30) / 2 = 12 and (55 - 20) / 2 = 17.
    mGraphics.WriteWordWrapped(TRect<int>(0, 0, 55, 0), L"aaa bb", 20, 0);
    EXPECT_EQ(mFont.mDrawn, (Drawn{{12, 7, L"aaa", kBlack}, {17, 27, L"bb", kBlack}}));
}

TEST_F(GraphicsTextTest, LinesBrokenAtSpacesOutsideTheClipAreSkipped)
{
    // The clip ends at 40, and one line spacing of 14 is allowed below it, because text on a
    // baseline under the clip can still reach up into it.
    mGraphics.SetClipRect(0, 30, 300, 10);
    const int height = mGraphics.WriteWordWrapped(TRect<int>(0, 0, 35, 0), L"aa bb cc dd ee");
    // Baselines 7, 21, 35, 49 and 63: only 35 and 49 lie in [30, 54); the
    // last line is always written.
    EXPECT_EQ(mFont.mDrawn, (Drawn{{0, 35, L"cc", kBlack}, {0, 49, L"dd", kBlack}, {0, 63, L"ee", kBlack}}));
    EXPECT_EQ(height, 67);
}

TEST_F(GraphicsTextTest, FirstBaselineFormPlacesTheTopAboveIt)
{
    // Here y is the first baseline, so the top lies 7 above it, at 43.
    mGraphics.WriteWordWrapped(L"aa bb", 5, 50, 25);
    EXPECT_EQ(mFont.mDrawn, (Drawn{{5, 50, L"aa", kBlack}, {5, 64, L"bb", kBlack}}));
}

TEST_F(GraphicsTextTest, WrappedHeightIsMeasuredWithoutDrawing)
{
    mGraphics.mColorTagsEnabled = false;
    int maxWidth = 0;
    int lineCount = 0;
    // The tag takes no width here even with tags turned off: "aa b" measures 40 against 35 and
    // makes the only break.
    const int height = mGraphics.GetWordWrappedHeight(35, L"^FF0000^aa bb", -1, &maxWidth, &lineCount);
    EXPECT_EQ(height, 25);
    EXPECT_EQ(lineCount, 1);
    EXPECT_EQ(maxWidth, 40);
    EXPECT_EQ(Testing::PixelsOf(*mTarget), Testing::Pixels(300 * 200, 0));
}

// --- Golden pixels ---------------------------------------------------------------

// Characters 3 wide (a 2 x 2 block on the baseline), line spacing 3.
TEST(GraphicsTextPixels, TaggedTextPaintsEachPieceInItsColour)
{
    FixedMetricFont font(3, 2, 0, 3, 0);
    auto image = Testing::MakeImage(9, 2, Testing::Pixels(18, 0xFF000000));
    Graphics g(image.get());
    g.SetFont(&font);
    g.SetColor(Color(0, 0, 255, 255));
    // The baseline lies at y = 2, so the blocks fill rows 0 and 1. The pieces start at x = 0, 3
    // and 6, and the doubled caret is drawn as one character in the tag's red.
    g.WriteString(L"a^FF0000^b^^", 0, 2);
    const std::uint32_t k = 0xFF000000;
    const std::uint32_t b = 0xFF0000FF;
    const std::uint32_t r = 0xFFFF0000;
    EXPECT_EQ(Testing::PixelsOf(*image), (Testing::Pixels{b, b, k, r, r, k, r, r, k, //
                                                          b, b, k, r, r, k, r, r, k}));
}

TEST(GraphicsTextPixels, WrappedTextPaintsOneLineBelowTheOther)
{
    FixedMetricFont font(3, 2, 0, 3, 0);
    auto image = Testing::MakeImage(6, 5, Testing::Pixels(30, 0xFF000000));
    Graphics g(image.get());
    g.SetFont(&font);
    g.SetColor(Color::White);
    // The two letters fill the width of 6 exactly and the space breaks the line. The baselines are
    // 2 and 5, which leaves row 2 empty between the blocks.
    g.WriteWordWrapped(TRect<int>(0, 0, 6, 5), L"ab ^00FF00^c");
    const std::uint32_t k = 0xFF000000;
    const std::uint32_t w = 0xFFFFFFFF;
    const std::uint32_t n = 0xFF00FF00;
    EXPECT_EQ(Testing::PixelsOf(*image), (Testing::Pixels{w, w, k, w, w, k, //
                                                          w, w, k, w, w, k, //
                                                          k, k, k, k, k, k, //
                                                          n, n, k, k, k, k, //
                                                          n, n, k, k, k, k}));
}

} // namespace
