// Image fonts: layer selection, metrics, layout, draw order, layer colours,
// scaling, copies, and text drawn into memory images against golden images.

#include "FontTestSupport.h"
#include "GoldenImage.h"

#include "graphics/Graphics.h"
#include "graphics/fonts/FontData.h"
#include "graphics/fonts/ImageFont.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <memory>

namespace Gliv {
namespace {

using Testing::FontFolderTest;
using Testing::MatchesGolden;
using ::testing::ElementsAre;

// Opaque white where the art has '#'.
std::vector<std::uint32_t> Art(const std::vector<std::string>& rows)
{
    // The rows are joined without any record of their width, so the caller must pass WriteImage a
    // size that fits: 11 x 7 needs seven rows of 11 characters.
    std::vector<std::uint32_t> pixels;
    for (const std::string& row : rows) {
        for (char c : row)
            pixels.push_back(c == '#' ? 0xFFFFFFFFu : 0u);
    }
    return pixels;
}

class ImageFontTest : public FontFolderTest {
protected:
    // The layered fixture: H, i and T over a shadow layer.
    std::unique_ptr<ImageFont> LoadLayered()
    {
        std::filesystem::copy_file(std::string(GLIV_TEST_DATA_DIR) + "/fonts/layered.txt", "layered.txt",
                                   std::filesystem::copy_options::overwrite_existing);
        // The strip holds H in columns 0 to 4, i in column 5 and T in columns 6 to 10, without
        // gaps between them.
        WriteImage("glyphs.png", 11, 7,
                   Art({"#...#######",
                        "#...#...#..",
                        "#...##..#..",
                        "######..#..",
                        "#...##..#..",
                        "#...##..#..",
                        "#...##..#.."}));
        auto font = std::make_unique<ImageFont>(&mApp, "layered.txt");
        // EXPECT is used because ASSERT returns without a value and so can't stand in a function
        // that returns a font.
        EXPECT_TRUE(font->mFontData->mLoaded);
        return font;
    }

    std::unique_ptr<ImageFont> LoadScript(const std::string& script)
    {
        // Each call overwrites the same file, even within one test. A cached font from an earlier
        // script is not reused, because the changed text no longer matches its digest.
        WriteFile("script.txt", script);
        auto font = std::make_unique<ImageFont>(&mApp, "script.txt");
        EXPECT_TRUE(font->mFontData->mLoaded) << (mApp.mReports.empty() ? L"" : mApp.mReports.back());
        return font;
    }

    static std::vector<std::string> ActiveLayerNames(ImageFont& font)
    {
        // The active list depends on point size and tags, so it must be brought up to date before
        // it is read. The names come out upper-cased, whatever the script wrote.
        font.Prepare();
        std::vector<std::string> names;
        for (const ActiveFontLayer& layer : font.mActiveLayerList)
            names.push_back(layer.mSourceLayer->mLayerName);
        return names;
    }

    // Pixels lie row by row, so (2, 1) on a canvas 8 wide is index 10. The coordinates must lie
    // inside the canvas.
    static std::uint32_t PixelAt(MemoryImage& image, int x, int y) { return image.GetBits()[y * image.mWidth + x]; }

    // Which colour a pixel shows, leaving the blend's rounding aside: 'r'ed,
    // 'g'reen, 'w'hite, '.' clear, '?' anything else.
    static char Hue(MemoryImage& image, int x, int y)
    {
        const std::uint32_t p = PixelAt(image, x, y);
        // Alpha is in the top byte, followed by red, green and blue.
        const std::uint32_t a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        // Transparency is tested first, since a clear pixel's colour channels say nothing about
        // what was drawn.
        if (a == 0)
            return '.';
        if (r > 200 && g > 200 && b > 200)
            return 'w';
        if (r > 200 && g < 50 && b < 50)
            return 'r';
        if (g > 200 && r < 50 && b < 50)
            return 'g';
        return '?';
    }

    // Draws text in white into a fresh transparent canvas; returns the width drawn.
    static int Draw(ImageFont& font, MemoryImage& canvas, int width, int height, int x, int y,
                    const std::wstring& text, std::list<TRect<int>>* rects = nullptr)
    {
        canvas.Create(width, height);
        Graphics g(&canvas);
        // The start value is no possible width, so a DrawStringEx that failed to report one would
        // show up in the comparisons.
        int drawn = -1;
        // The y passed on is the baseline: with an ascent of 7 and y = 8, glyphs start at row 1.
        // The clip rectangle is the whole canvas.
        font.DrawStringEx(&g, x, y, text, Color::White, TRect<int>(0, 0, width, height), rects, &drawn);
        return drawn;
    }
};

TEST_F(ImageFontTest, DrawsLayeredTextAsTheGoldenImage)
{
    auto font = LoadLayered();
    MemoryImage canvas;
    // Lower-case 'h' is part of the text because it is drawn through the character map, as H.
    const int drawn = Draw(*font, canvas, 24, 10, 1, 8, L"HiTh");
    EXPECT_EQ(drawn, font->StringWidth(L"HiTh"));
    EXPECT_TRUE(MatchesGolden(canvas, "layered-hith.txt"));
}

TEST_F(ImageFontTest, PiecesStandAtPenPlusOffsetsBelowTheAscent)
{
    auto font = LoadLayered();
    MemoryImage canvas;
    std::list<TRect<int>> rects;
    // The pen starts at 1, H advances it by 6 to 7, and i by 2 to 9. Each top is 8 - 7 = 1, and
    // each shadow stands one pixel further right and down.
    EXPECT_EQ(Draw(*font, canvas, 24, 10, 1, 8, L"HiT", &rects), 14);
    // Main, then its shadow, for each character in turn.
    EXPECT_THAT(rects, ElementsAre(TRect<int>(1, 1, 5, 7), TRect<int>(2, 2, 5, 7), TRect<int>(7, 1, 1, 7),
                                   TRect<int>(8, 2, 1, 7), TRect<int>(9, 1, 5, 7), TRect<int>(10, 2, 5, 7)));
}

TEST_F(ImageFontTest, MeasuresWidthsSpacingAndKerning)
{
    auto font = LoadLayered();
    struct Case {
        const wchar_t* mText;
        int mWidth;
    };
    // H and T are 6 wide and i is 2, but i after T is kerned by -1. So "HiT" is 6 + 2 + 6 = 14,
    // "Ti" is 6 + 1 = 7 and "TiTi" is 14. A character the font lacks, such as '?', adds nothing
    // and does not stop the text.
    const Case cases[] = {
        {L"", 0}, {L"H", 6}, {L"HiT", 14}, {L"Ti", 7}, {L"TiTi", 14}, {L"hh", 12}, {L"?", 0}, {L"H?H", 12},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(font->StringWidth(c.mText), c.mWidth) << static_cast<int>(c.mText[0]);
        MemoryImage canvas;
        // Drawing must report the same width as measuring for every text, or callers that align
        // text by StringWidth would be off.
        EXPECT_EQ(Draw(*font, canvas, 40, 10, 0, 8, c.mText), c.mWidth);
    }
    EXPECT_EQ(font->CharWidth(L'T'), 6);
    EXPECT_EQ(font->CharWidthKern(L'i', L'T'), 1);
    // A previous character of 0 stands for none, so no kerning applies.
    EXPECT_EQ(font->CharWidthKern(L'i', 0), font->CharWidth(L'i'));
}

TEST_F(ImageFontTest, MetricsComeFromTheActiveLayers)
{
    auto font = LoadLayered();
    EXPECT_EQ(font->GetAscent(), 7);
    EXPECT_EQ(font->GetHeight(), 7);
    EXPECT_EQ(font->GetDescent(), 0);
    EXPECT_EQ(font->GetPointSize(), 8);
    EXPECT_EQ(font->GetDefaultPointSize(), 8);

    auto layered = LoadScript("CreateLayer A;\nLayerSetAscent A 10;\nLayerSetHeight A 14;\n"
                              "LayerSetAscentPadding A 2;\nLayerSetLineSpacingOffset A -1;\n"
                              "CreateLayer B;\nLayerSetAscent B 12;\nLayerSetHeight B 13;\n"
                              "LayerSetAscentPadding B 3;\nLayerSetLineSpacingOffset B 4;\n"
                              "CreateLayer C;\nLayerSetAscentPadding C 1;\nLayerSetLineSpacingOffset C 2;\n");
    // Ascent and height are the largest among the active layers, 12 from B and 14 from A, so they
    // need not come from the same layer.
    EXPECT_EQ(layered->GetAscent(), 12);
    EXPECT_EQ(layered->GetHeight(), 14);
    // Padding goes the other way and takes the smallest, min(2, 3, 1) = 1, while the line spacing
    // offset takes the largest, max(-1, 4, 2) = 4. Line spacing is then 14 + 4 = 18.
    EXPECT_EQ(layered->GetAscentPadding(), 1);
    EXPECT_EQ(layered->GetLineSpacingOffset(), 4);
    EXPECT_EQ(layered->GetLineSpacing(), 18);
}

TEST_F(ImageFontTest, FirstLayerExcludedByTagsStillEndsTheFirstLayerRule)
{
    auto font = LoadScript("CreateLayer Plain;\nLayerExcludeTags Plain ('BOLD');\n"
                           "LayerSetAscentPadding Plain 5;\nLayerSetLineSpacingOffset Plain -5;\n"
                           "CreateLayer Bold;\nLayerSetAscentPadding Bold 3;\nLayerSetLineSpacingOffset Bold -2;\n");
    // Without the tag both layers are active. Plain comes first and sets the values outright, 5
    // and -5; Bold then gives min(5, 3) = 3 and max(-5, -2) = -2.
    EXPECT_EQ(font->GetAscentPadding(), 3);
    EXPECT_EQ(font->GetLineSpacingOffset(), -2);
    ASSERT_TRUE(font->AddTag("bold"));
    font->Prepare();
    // The padding can then only come down to 0, the offset only up to 0.
    EXPECT_EQ(font->GetAscentPadding(), 0);
    EXPECT_EQ(font->GetLineSpacingOffset(), 0);
}

TEST_F(ImageFontTest, LayersAreChosenByPointRangeAndTags)
{
    auto font = LoadScript("CreateLayer Big;\nLayerPointRange Big 12 -1;\n"
                           "CreateLayer Any;\nLayerPointRange Any -1 -1;\n"
                           "CreateLayer Small;\nLayerPointRange Small 0 11;\n"
                           "CreateLayer Bold;\nLayerRequireTags Bold ('Bold');\n"
                           "CreateLayer Plain;\nLayerExcludeTags Plain ('bold' 'italic');\n");
    struct Case {
        int mPointSize;
        std::vector<std::string> mTags;
        std::vector<std::string> mActive;
    };
    // Sizes 11 and 12 test both sides of the border: each end of a range is included, and -1
    // leaves that end open. A layer without a range, such as Bold, depends on its tags alone, and
    // one excluded tag out of several is enough to drop Plain.
    const std::vector<Case> cases = {
        {40, {}, {"BIG", "ANY", "PLAIN"}},
        {12, {}, {"BIG", "ANY", "PLAIN"}},
        {11, {}, {"ANY", "SMALL", "PLAIN"}},
        {11, {"bold"}, {"ANY", "SMALL", "BOLD"}},
        {40, {"italic"}, {"BIG", "ANY"}},
        {0, {}, {"ANY", "SMALL", "PLAIN"}},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps the tags and size of one case from leaking into the
        // next.
        auto copy = std::unique_ptr<ImageFont>(static_cast<ImageFont*>(font->Duplicate()));
        copy->SetPointSize(c.mPointSize);
        for (const std::string& tag : c.mTags)
            copy->AddTag(tag);
        EXPECT_EQ(ActiveLayerNames(*copy), c.mActive) << c.mPointSize;
    }
}

TEST_F(ImageFontTest, TagsAreStoredUpperCasedAndComparedAsGiven)
{
    auto font = LoadScript("CreateLayer L;\n");
    EXPECT_TRUE(font->AddTag("BOLD"));
    EXPECT_FALSE(font->AddTag("BOLD"));
    EXPECT_TRUE(font->AddTag("glow"));
    // The search for an existing tag uses "glow" as given and misses the stored "GLOW", so the tag
    // is added a second time. Only the upper-case spelling is recognised as a duplicate.
    EXPECT_TRUE(font->AddTag("glow"));
    EXPECT_THAT(font->mTags, ElementsAre("BOLD", "GLOW", "GLOW"));
    EXPECT_TRUE(font->HasTag("GLOW"));
    EXPECT_FALSE(font->HasTag("glow"));
    // Removal does find the tag in lower case, but takes away one entry per call, so a tag added
    // twice must be removed twice.
    EXPECT_TRUE(font->RemoveTag("glow"));
    EXPECT_THAT(font->mTags, ElementsAre("BOLD", "GLOW"));
    EXPECT_FALSE(font->RemoveTag("italic"));
}

// Adds a pair of overlapping coloured layers to the base fixture, so that the colour of a shared
// pixel shows which piece was drawn last.
class DrawOrderTest : public ImageFontTest {
protected:
    // Two overlapping layers, red at x and green one pixel right; each glyph
    // is a 3 x 3 block advancing 2.
    std::unique_ptr<ImageFont> LoadBlocks(int redBase, int greenBase, int redCharOrder)
    {
        WriteImage("block.png", 3, 3, Art({"###", "###", "###"}));
        // The order of commands matters. Green is copied once Red has its image, map, widths and
        // ascent, and so inherits them. The character order is set on Red only after the copy, so
        // Green's stays at 0.
        return LoadScript("CreateLayer Red;\nLayerSetImage Red block.png;\n"
                          "LayerSetImageMap Red ('X') ((0 0 3 3));\nLayerSetCharWidths Red ('X') (2);\n"
                          "LayerSetAscent Red 3;\nLayerSetColorMult Red (1 0 0 1);\n"
                          "CreateLayerFrom Green Red;\nLayerSetColorMult Green (0 1 0 1);\n"
                          "LayerSetOffset Green (1 0);\n"
                          "LayerSetBaseOrder Red " + std::to_string(redBase) + ";\n"
                          "LayerSetBaseOrder Green " + std::to_string(greenBase) + ";\n"
                          "LayerSetCharOrders Red ('X') (" + std::to_string(redCharOrder) + ");\n");
    }
};

TEST_F(DrawOrderTest, PiecesDrawByOrderBucketThenCharacterThenLayer)
{
    struct Case {
        int mRedBase;
        int mGreenBase;
        int mRedCharOrder;
        char mAtX2; // drawn by the first X's red and green and the second X's red
    };
    // The first X has red in columns 0 to 2 and green in 1 to 3; the second has red in 2 to 4 and
    // green in 3 to 5. With equal orders the second red is drawn after the first green, so column
    // 2 is red. With green's base at 1 all reds come first, and the first green covers it.
    const Case cases[] = {
        {0, 0, 0, 'r'},       // one bucket: character by character
        {0, 1, 0, 'g'},       // green's bucket comes later
        {5, 1, 0, 'r'},       // red's bucket comes later
        {0, 1, 500, 'r'},     // 500 + 0 + 128 falls into the last bucket
        {-300, -200, 0, 'r'}, // both fall into the first bucket: layout order
    };
    for (const Case& c : cases) {
        auto font = LoadBlocks(c.mRedBase, c.mGreenBase, c.mRedCharOrder);
        MemoryImage canvas;
        Draw(*font, canvas, 8, 3, 0, 3, L"XX");
        // Column 0 is covered by the first red alone and column 5 by the second green alone, so
        // these two hold for every order and show that both layers were drawn.
        EXPECT_EQ(Hue(canvas, 0, 1), 'r');
        EXPECT_EQ(Hue(canvas, 2, 1), c.mAtX2) << c.mRedBase << " " << c.mGreenBase << " " << c.mRedCharOrder;
        EXPECT_EQ(Hue(canvas, 5, 1), 'g');
    }
}

// Gives each layer a pixel row of its own, so one three-letter string shows how all of them are
// tinted.
class LayerColorTest : public ImageFontTest {
protected:
    // One pixel per layer: BODY at row 0, BODY__MOD at row 1, GLOW at row 2.
    std::unique_ptr<ImageFont> LoadRows()
    {
        WriteImage("dot.png", 1, 1, Art({"#"}));
        // No ascent is set, so text drawn with y = 0 puts Body in row 0. The two copies inherit
        // the dot and its width and differ only by their offsets.
        return LoadScript("CreateLayer Body;\nLayerSetImage Body dot.png;\n"
                          "LayerSetImageMap Body ('o') ((0 0 1 1));\nLayerSetCharWidths Body ('o') (1);\n"
                          "CreateLayerFrom Body__MOD Body;\nLayerSetOffset Body__MOD (0 1);\n"
                          "CreateLayerFrom Glow Body;\nLayerSetOffset Glow (0 2);\n");
    }

    std::string Rows(ImageFont& font)
    {
        MemoryImage canvas;
        Draw(font, canvas, 1, 3, 0, 0, L"o");
        // One letter per row from the top: "rrw" means that Body and its companion are red and
        // Glow is left white.
        return {Hue(canvas, 0, 0), Hue(canvas, 0, 1), Hue(canvas, 0, 2)};
    }
};

TEST_F(LayerColorTest, NamedColourTintsTheLayerAndItsCompanion)
{
    auto font = LoadRows();
    font->PushLayerColor("body", Color(255, 0, 0, 255));
    EXPECT_EQ(Rows(*font), "rrw");
    // White multiplies to no change, so the red beneath still shows; a pushed colour doesn't
    // replace the one under it.
    font->PushLayerColor("BODY", Color(255, 255, 255, 255));
    EXPECT_EQ(Rows(*font), "rrw");
    font->PopLayerColor("Body");
    font->PopLayerColor("Body");
    EXPECT_EQ(Rows(*font), "www");
    // The stack is empty by now, and a further pop must leave the colours as they are.
    font->PopLayerColor("Body");
    EXPECT_EQ(Rows(*font), "www");
}

TEST_F(LayerColorTest, IndicesCountLayersThatAreNotCompanions)
{
    auto font = LoadRows();
    // BODY__MOD is passed over in the count, so index 1 is Glow although it is third in the list.
    // Index 0 tints Body together with its companion.
    font->PushLayerColor(1, Color(255, 0, 0, 255));
    EXPECT_EQ(Rows(*font), "wwr");
    font->PopLayerColor(1);
    font->PushLayerColor(0, Color(255, 0, 0, 255));
    EXPECT_EQ(Rows(*font), "rrw");
    // Only indices 0 and 1 exist here, and pushing to one beyond them has no effect.
    font->PushLayerColor(2, Color(0, 0, 255, 255));
    EXPECT_EQ(Rows(*font), "rrw");
}

TEST_F(LayerColorTest, ColoursMultiplyOnTheStackAndGoWithARebuild)
{
    auto font = LoadRows();
    font->PushLayerColor("glow", Color(255, 128, 0, 255));
    font->PushLayerColor("glow", Color(128, 255, 255, 255));
    font->Prepare();
    // This refers into the active layer list, so it must not be used once the size change below
    // has caused a rebuild.
    const ActiveFontLayer& glow = font->mActiveLayerList.back();
    ASSERT_EQ(glow.mPushedColors.size(), 2u);
    // The stack holds the product and not the colour that was pushed: red 255 * 128 / 255 = 128,
    // green 128 * 255 / 255 = 128, and blue 0.
    EXPECT_EQ(glow.mPushedColors.back(), Color(128, 128, 0, 255));
    font->SetPointSize(30);
    // Pushed colours belong to the active layers, which are made anew for the new size, so the
    // caller has to push them again after such a change.
    EXPECT_EQ(Rows(*font), "www");
}

TEST_F(ImageFontTest, LayerColourMultiplierAndAdditionTintPieces)
{
    WriteImage("dot.png", 1, 1, Art({"#"}));
    auto font = LoadScript("CreateLayer L;\nLayerSetImage L dot.png;\n"
                           "LayerSetImageMap L ('o') ((0 0 1 1));\nLayerSetCharWidths L ('o') (1);\n"
                           "LayerSetColorMult L (0.5 1 0 1);\nLayerSetColorAdd L (0 0 0.25 0);\n");
    MemoryImage canvas;
    canvas.Create(1, 1);
    Graphics g(&canvas);
    const Color contextColor = g.GetColor();
    font->DrawString(&g, 0, 0, L"o", Color(200, 100, 40, 255), TRect<int>());
    // min(255, mult * colour / 255 + add) per channel: 99, 100, 63, 255.
    MemoryImage reference;
    // The expected colour is drawn through the same image path instead of being compared with a
    // fixed pixel, so the rounding of the blend is equal on both sides. Red is 99 and not 100
    // because 0.5 is held as 127: 127 * 200 / 255 is 99.6, cut to 99.
    reference.Create(1, 1);
    Graphics direct(&reference);
    direct.SetColorizeImages(true);
    direct.SetColor(Color(99, 100, 63, 255));
    direct.DrawImage(font->mFontData->mLayerList.front().mImage.get(), 0, 0, TRect<int>(0, 0, 1, 1));
    EXPECT_EQ(PixelAt(canvas, 0, 0), PixelAt(reference, 0, 0));
    // Drawing text changes the context's colour and colourising for its pieces and must put both
    // back for the caller.
    EXPECT_EQ(g.GetColor(), contextColor);
    EXPECT_FALSE(g.GetColorizeImages());
}

TEST_F(ImageFontTest, ScaledLayersMeasureAndDrawAtTheRequestedSize)
{
    auto font = LoadLayered();
    // The layer is made for 8 points, so 16 doubles its measures: width 2 * 14 = 28 and ascent 2 *
    // 7 = 14.
    font->SetPointSize(16);
    EXPECT_EQ(font->StringWidth(L"HiT"), 28);
    EXPECT_EQ(font->GetAscent(), 14);
    EXPECT_EQ(font->GetHeight(), 14);
    const ActiveFontLayer& main = font->mActiveLayerList.front();
    // A scaled glyph rectangle is one short of double, 2 * 5 - 1 = 9 by 2 * 7 - 1 = 13. The glyphs
    // are packed side by side, so the image is 9 + 1 + 9 = 19 wide.
    EXPECT_EQ(main.mCharRects.at(L'H'), TRect<int>(0, 0, 9, 13));
    EXPECT_EQ(main.mCharRects.at(L'i'), TRect<int>(9, 0, 1, 13));
    EXPECT_EQ(main.mDrawImage->mWidth, 19);
    MemoryImage canvas;
    EXPECT_EQ(Draw(*font, canvas, 32, 18, 1, 15, L"HiT"), 28);
    EXPECT_TRUE(MatchesGolden(canvas, "layered-hit-16pt.txt"));

    // The scale multiplies the point size, and 16 * 0.5 is the layer's own size of 8, so the
    // unscaled width returns.
    font->SetScale(0.5);
    EXPECT_EQ(font->StringWidth(L"HiT"), 14);
}

TEST_F(ImageFontTest, MisalignedGlyphsAreRepackedOnceWithoutMovingThem)
{
    WriteImage("steps.png", 4, 4, Art({"#...", "##..", "#.#.", "####"}));
    // The two rectangles start at different rows and have different offsets, which is what calls
    // for repacking. The layer's own size is 10, so drawing at 10 needs no scaling and leaves the
    // image alone.
    auto font = LoadScript("SetDefaultPointSize 10;\nCreateLayer L;\nLayerSetImage L steps.png;\n"
                           "LayerSetPointSize L 10;\nLayerSetAscent L 4;\n"
                           "LayerSetImageMap L ('a' 'b') ((0 0 2 2) (0 2 4 2));\n"
                           "LayerSetCharOffsets L ('a' 'b') ((0 0) (1 2));\n"
                           "LayerSetCharWidths L ('a' 'b') (3 6);\n");
    MemoryImage before;
    // This picture is taken before any scaling, while the layer still has its original image.
    Draw(*font, before, 12, 6, 1, 4, L"ab");
    const std::string beforeText = Testing::ImageToGoldenText(before);

    FontLayer& layer = font->mFontData->mLayerList.front();
    // The first scaled size triggers the repacking, which changes the shared layer data itself and
    // not just this font's active layers.
    font->SetPointSize(20);
    font->Prepare();
    ASSERT_TRUE(layer.mImage);
    Image* repacked = layer.mImage.get();
    EXPECT_EQ(repacked->mWidth, 10);
    EXPECT_EQ(repacked->mHeight, 4);
    // The cells are 4 and 6 wide, together 10. The offset (1, 2) of 'b' has become blank space
    // inside its cell, 2 + 2 = 4 rows high, so the stored offset drops to 0.
    EXPECT_EQ(layer.mCharTable.GetCharData(L'b', false)->mImageRect, TRect<int>(4, 0, 6, 4));
    EXPECT_EQ(layer.mCharTable.GetCharData(L'b', false)->mOffset, TPoint<int>(0, 0));

    font->SetPointSize(30);
    font->Prepare();
    // A further size finds the image already in order and keeps it; packing again for each size
    // would replace it.
    EXPECT_EQ(layer.mImage.get(), repacked);

    font->SetPointSize(10);
    MemoryImage after;
    Draw(*font, after, 12, 6, 1, 4, L"ab");
    // Back at the layer's own size the text is drawn from the repacked image, and the pixels must
    // be the same as before.
    EXPECT_EQ(Testing::ImageToGoldenText(after), beforeText);
}

TEST_F(ImageFontTest, DuplicateSharesTheDataAndOutlivesTheOriginal)
{
    auto font = LoadLayered();
    font->SetPointSize(16);
    font->Prepare();
    MemoryImage expected;
    Draw(*font, expected, 32, 18, 1, 15, L"HiT");

    std::unique_ptr<ImageFont> copy(static_cast<ImageFont*>(font->Duplicate()));
    // The layers and tables are shared through a reference count, while size and active layers
    // belong to each font.
    EXPECT_EQ(copy->mFontData, font->mFontData);
    EXPECT_EQ(font->mFontData->mRefCount, 2);
    EXPECT_EQ(copy->GetAscent(), font->GetAscent());
    font->SetPointSize(8);
    font->Prepare();
    // The original is first changed to another size and then destroyed. The copy must still draw
    // at 16 points, and the shared data must live on with one reference.
    font.reset();
    EXPECT_EQ(copy->mFontData->mRefCount, 1);
    MemoryImage drawn;
    Draw(*copy, drawn, 32, 18, 1, 15, L"HiT");
    EXPECT_EQ(Testing::ImageToGoldenText(drawn), Testing::ImageToGoldenText(expected));
}

TEST_F(ImageFontTest, FontThatDidNotLoadMeasuresAndDrawsNothing)
{
    WriteFile("broken.txt", "CreateLayer L;\nLayerSetAscent L 9;\nBogus;\n");
    ImageFont font(&mApp, "broken.txt");
    EXPECT_FALSE(font.mFontData->mLoaded);
    // The script did set an ascent of 9 before it failed, but a font that is not loaded has no
    // active layers to take metrics from.
    EXPECT_EQ(font.GetAscent(), 0);
    EXPECT_EQ(font.GetHeight(), 0);
    EXPECT_EQ(font.StringWidth(L"abc"), 0);
    MemoryImage canvas;
    // The list starts with one entry, so the check below proves that drawing empties it even when
    // there is nothing to draw.
    std::list<TRect<int>> rects{TRect<int>()};
    EXPECT_EQ(Draw(font, canvas, 4, 4, 0, 2, L"abc", &rects), 0);
    EXPECT_TRUE(rects.empty());
}

TEST_F(ImageFontTest, CharactersBeyondSixteenBitsMeasureNothingAndAddNoRecords)
{
    auto font = LoadLayered();
    const FontLayer& main = font->mFontData->mLayerList.front();
    // Measuring H first means that anything this first use sets up is already in the count taken
    // next.
    font->StringWidth(L"H");
    const size_t records = main.mCharTable.mCharData.size();
    // This relies on a wchar_t wider than 16 bits, as on macOS; a narrower one would cut the value
    // to 0xF600 and test something else.
    const std::wstring emoji(3, static_cast<wchar_t>(0x1F600));
    EXPECT_EQ(font->StringWidth(emoji), 0);
    MemoryImage canvas;
    EXPECT_EQ(Draw(*font, canvas, 8, 8, 0, 7, emoji), 0);
    EXPECT_EQ(main.mCharTable.mCharData.size(), records);
    // The unsupported characters in the middle are passed over and the text after them still
    // counts, 6 + 6 = 12.
    EXPECT_EQ(font->StringWidth(L"H" + emoji + L"H"), 12);
}

TEST_F(ImageFontTest, LayoutStopsAtTheCommandTableSize)
{
    WriteImage("dot.png", 1, 1, Art({"#"}));
    auto font = LoadScript("CreateLayer L;\nLayerSetImage L dot.png;\n"
                           "LayerSetImageMap L ('o') ((0 0 1 1));\nLayerSetCharWidths L ('o') (2);\n");
    const std::wstring text(5000, L'o');
    EXPECT_EQ(font->StringWidth(text), 10000);
    MemoryImage canvas;
    std::list<TRect<int>> rects;
    // Measuring has no limit, but drawing fills a table of 4096 pieces. With one layer that is one
    // piece per character, so the reported width ends at 4096 * 2 = 8192 and the rest of the text
    // is not drawn.
    EXPECT_EQ(Draw(*font, canvas, 4, 4, 0, 0, text, &rects), 8192);
    EXPECT_EQ(rects.size(), 4096u);
}

TEST_F(ImageFontTest, DefinesReadBackAsText)
{
    auto font = LoadScript("Define Sizes (10 12 (14 16));\nDefine Name \"Body\";\n");
    // Names are found whatever their case. Lists come back with commas and keep their nesting,
    // strings keep their quotes, and an unknown name gives empty text.
    EXPECT_EQ(font->GetDefine(L"sizes"), L"(10, 12, (14, 16))");
    EXPECT_EQ(font->GetDefine(L"NAME"), L"\"Body\"");
    EXPECT_EQ(font->GetDefine(L"missing"), L"");
}

TEST_F(ImageFontTest, WidthFileFontDrawsItsStrip)
{
    WriteImage("strip.png", 5, 3, Art({"#.###", "#.#.#", "#.###"}));
    // The leading 2 is the width of a space, as the sum below shows. The lines after it name the
    // characters in the order of the strip, 'l' in columns 0 and 1 and 'o' in columns 2 to 4.
    WriteFile("strip.txt", "2 3\nl 2\no 3\n");
    MemoryImage strip;
    auto picture = ImageLib::GetImage("strip.png");
    ASSERT_TRUE(picture);
    strip.SetBits(picture->mBits, picture->mWidth, picture->mHeight, true);
    // This font takes its image from the caller and not from a script. The strip is declared
    // first, so it outlives the font.
    ImageFont font(&strip, "strip.txt");
    // The file lists only 'l', yet 'L' gets the same width of 2.
    EXPECT_EQ(font.StringWidth(L"Lo o"), 2 + 3 + 2 + 3);
    MemoryImage canvas;
    EXPECT_EQ(Draw(font, canvas, 12, 3, 0, 3, L"Lo o"), 10);
    EXPECT_TRUE(MatchesGolden(canvas, "width-file-lo-o.txt"));
}

// A minimal concrete font that sets the four metric fields and overrides nothing but Duplicate, so
// the tests below see the base class's own behaviour.
class PlainFont : public Font {
public:
    PlainFont(int ascent, int padding, int height, int lineSpacingOffset)
    {
        mAscent = ascent;
        mAscentPadding = padding;
        mHeight = height;
        mLineSpacingOffset = lineSpacingOffset;
    }
    // The caller owns the returned font and must delete it.
    Font* Duplicate() override { return new PlainFont(*this); }
};

TEST(FontTest, BaseMetricsFollowTheFourFields)
{
    struct Case {
        int mAscent, mPadding, mHeight, mOffset;
        int mDescent, mLineSpacing;
    };
    // Descent is height minus ascent and may go negative, as in 16 - 20 = -4. Line spacing is
    // height plus offset, as in 14 - 5 = 9. The padding enters neither of them.
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0},
        {12, 2, 16, 3, 4, 19},
        {20, 0, 16, 0, -4, 16},
        {10, 1, 14, -5, 4, 9},
    };
    for (const Case& c : cases) {
        PlainFont font(c.mAscent, c.mPadding, c.mHeight, c.mOffset);
        EXPECT_EQ(font.GetDescent(), c.mDescent);
        EXPECT_EQ(font.GetLineSpacing(), c.mLineSpacing);
        EXPECT_EQ(font.GetAscentPadding(), c.mPadding);
        EXPECT_EQ(font.GetLineSpacingOffset(), c.mOffset);
        std::unique_ptr<Font> copy(font.Duplicate());
        EXPECT_EQ(copy->GetHeight(), c.mHeight);
    }
}

TEST(FontTest, BaseMeasuresNothingWhateverComesBefore)
{
    PlainFont font(10, 0, 12, 0);
    EXPECT_EQ(font.StringWidth(L"wide text"), 0);
    EXPECT_EQ(font.CharWidth(L'W'), 0);
    // The cast gives all three values the same type, which the braced list needs. The 0 stands for
    // no previous character, and the other two check that a real one makes no difference.
    for (wchar_t prev : {wchar_t(0), L'A', L'W'})
        EXPECT_EQ(font.CharWidthKern(L'V', prev), 0);
}

} // namespace
} // namespace Gliv
