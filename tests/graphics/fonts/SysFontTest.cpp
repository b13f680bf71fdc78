// The built-in system font: its widths, its cells as drawn, the shared font's
// life across releases, and the glyph table against its art.

#include "GoldenImage.h"

#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "graphics/fonts/SysFont.h"
#include "graphics/fonts/SysFontGlyphs.h"
#include "tools/sysfont/SysFontArt.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace Gliv {
namespace {

// The table is one bitmap of 16 by 16 cells, each 12 pixels wide and 16 high, so a pixel row is
// 192 bits, or six 32-bit words with the leftmost pixel in the top bit. Column 0, row 0 of 'A'
// (0x41) is x 12, y 64: word 384, mask 0x00080000. Cells can straddle words, since x 24 to 35
// crosses from one word into the next. Nothing is range-checked: a column outside 0 to 11 reads a
// neighbouring cell.
bool GlyphBit(int code, int column, int row)
{
    const int x = 12 * (code % 16) + column;
    const int y = 16 * (code / 16) + row;
    return (kSysFontGlyphRows[y * 6 + x / 32] & (0x80000000u >> (x % 32))) != 0;
}

// Draws text in white at (x, y) into a fresh transparent canvas.
void DrawText(SysFont& font, MemoryImage& canvas, int width, int height, int x, int y, const std::wstring& text)
{
    // Create runs on every call, so a second DrawText on the same canvas does not add to the
    // first.
    canvas.Create(width, height);
    Graphics g(&canvas);
    font.DrawString(&g, x, y, text, Color::White, TRect<int>(0, 0, width, height));
}

// Face, size and style flags must not change the result. Widths and pixels are compared
// separately, because equal advances alone would not show that the same glyphs were drawn.
TEST(SysFontTest, EveryFaceAndSizeGetsTheSameFont)
{
    SysFont tahoma("Tahoma", 8);
    SysFont arial(nullptr, "Arial Unicode MS", 24, 0, true, true, true);
    const std::wstring sample = L"The quick brown fox, 1234567890!";
    EXPECT_EQ(tahoma.StringWidth(sample), arial.StringWidth(sample));
    MemoryImage a;
    MemoryImage b;
    DrawText(tahoma, a, 200, 20, 2, 8, sample);
    DrawText(arial, b, 200, 20, 2, 8, sample);
    EXPECT_EQ(Testing::ImageToGoldenText(a), Testing::ImageToGoldenText(b));
}

TEST(SysFontTest, MetricsAndWidthsFollowTheTable)
{
    SysFont font("Tahoma", 12);
    EXPECT_EQ(font.GetAscent(), 5);
    EXPECT_EQ(font.GetAscentPadding(), 0);
    EXPECT_EQ(font.GetHeight(), 16);
    EXPECT_EQ(font.GetLineSpacingOffset(), 0);
    // The descent is what the height leaves below the ascent, 16 - 5 = 11, and the line spacing is
    // the height plus the zero offset.
    EXPECT_EQ(font.GetDescent(), 11);
    EXPECT_EQ(font.GetLineSpacing(), 16);
    struct Case {
        std::wstring mText;
        int mWidth;
    };
    // Line breaks count as 0 while another control code, 1, has the width of its box, 8.
    // Characters past code 255 add nothing, so the ideograph between a and b leaves just the
    // widths of those two letters.
    const Case cases[] = {
        {L"Ab", 14},        {L" ", 3},          {L"\n", 0},           {L"\r\n", 0},
        {L"@W", 21},        {L"\u00FC", 11},    {L"\u00E9t\u00E9", 19}, {L"\x01", 8},
        {L"\u0100", 0},     {L"a\u4E2Db", 12},  {L"", 0},             {L"Hello, World!", 59},
    };
    for (const Case& c : cases)
        EXPECT_EQ(font.StringWidth(c.mText), c.mWidth) << c.mText.size();
    EXPECT_EQ(font.CharWidth(L'm'), 8);
    EXPECT_EQ(font.CharWidthKern(L'V', L'A'), 8);
}

// Each code drawn alone shows its cell with the top-left corner at
// (pen - 1, baseline - 6), ink exactly where the table has it.
TEST(SysFontTest, EachCodeDrawsItsCellAtThePen)
{
    SysFont font("Tahoma", 12);
    // Code 0 is left out here; GlyphsKeepTheirCells checks its cell in the table. Codes 10 and 13
    // are included, so line breaks must show their cells too even though their width is 0.
    for (int code = 1; code < 256; ++code) {
        MemoryImage canvas;
        DrawText(font, canvas, 16, 20, 3, 8, std::wstring(1, static_cast<wchar_t>(code)));
        const std::uint32_t* pixels = canvas.GetBits();
        // Counting first gives one failure per code instead of up to 320, one for each canvas
        // pixel.
        int mismatches = 0;
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 16; ++x) {
                // The pen is at 3 and the baseline at 8, so the cell starts at (3 - 1, 8 - 6) =
                // (2, 2). It covers x 2 to 13 and y 2 to 17, which leaves a two-pixel border where
                // stray ink would show.
                const int column = x - 2;
                const int row = y - 2;
                // The range tests must come before GlyphBit, which would otherwise be asked for
                // columns and rows outside the cell.
                const bool ink = column >= 0 && column < 12 && row >= 0 && row < 16 && GlyphBit(code, column, row);
                // Opaque where the table has ink, untouched elsewhere.
                mismatches += ink ? (pixels[y * 16 + x] >> 24) != 0xFF : pixels[y * 16 + x] != 0;
            }
        }
        EXPECT_EQ(mismatches, 0) << "code " << code;
    }
}

TEST(SysFontTest, DrawsTextAsTheGoldenImage)
{
    SysFont font("Tahoma", 12);
    MemoryImage canvas;
    DrawText(font, canvas, 120, 36, 2, 8, L"Quick Gem, j\u00E9t\u00E9 \u00C5!");
    Graphics g(&canvas);
    // Drawn through its own Graphics because DrawText would create the canvas anew. Baseline 24 is
    // one line height of 16 below the first text.
    font.DrawString(&g, 2, 24, L"x\ny\u00A9 99%", Color(255, 200, 0, 255), TRect<int>());
    EXPECT_TRUE(Testing::MatchesGolden(canvas, "sysfont-sample.txt"));
}

TEST(SysFontTest, LineBreaksDrawTheBoxWithoutAdvancing)
{
    SysFont font("Tahoma", 12);
    MemoryImage withBreak;
    MemoryImage plain;
    DrawText(font, withBreak, 30, 20, 4, 8, L"\nI");
    DrawText(font, plain, 30, 20, 4, 8, L"I");
    const std::uint32_t* a = withBreak.GetBits();
    const std::uint32_t* b = plain.GetBits();
    int extra = 0;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 30; ++x) {
            const bool box = x >= 5 && x <= 10 && y >= 7 && y <= 13 && (x == 5 || x == 10 || y == 7 || y == 13);
            if (a[y * 30 + x] != b[y * 30 + x]) {
                ++extra;
                EXPECT_TRUE(box) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(extra, 22);
}

TEST(SysFontTest, FontsOutliveTheSharedFontAndRebuildIt)
{
    auto font = std::make_unique<SysFont>("Tahoma", 12);
    const int width = font->StringWidth(L"Gems & Stones");
    // Taken after a measurement, so the font has already been used when the release changes the
    // generation.
    const std::uint64_t before = SysFont::GetGeneration();
    SysFont::ReleaseSharedFont();
    EXPECT_NE(SysFont::GetGeneration(), before);
    // The existing object is used again after the release without being set up anew, and must give
    // the same metrics as before.
    EXPECT_EQ(font->GetHeight(), 16);
    EXPECT_EQ(font->StringWidth(L"Gems & Stones"), width);

    std::unique_ptr<Font> copy(font->Duplicate());
    // The original goes away before the next release, so the copy has to work without it.
    font.reset();
    SysFont::ReleaseSharedFont();
    const std::uint64_t afterTwo = SysFont::GetGeneration();
    // No font is used between these two releases, yet the generation must change again.
    SysFont::ReleaseSharedFont();
    EXPECT_NE(SysFont::GetGeneration(), afterTwo);
    MemoryImage canvas;
    canvas.Create(100, 20);
    Graphics g(&canvas);
    copy->DrawString(&g, 1, 8, L"Gems", Color::White, TRect<int>());
    EXPECT_EQ(copy->StringWidth(L"Gems & Stones"), width);
}

TEST(SysFontArtTest, TableIsTheOneTheArtDraws)
{
    std::ifstream in(std::string(GLIV_TEST_DATA_DIR) + "/../../tools/sysfont/glyphs.txt", std::ios::binary);
    ASSERT_TRUE(in);
    std::stringstream art;
    art << in.rdbuf();
    std::vector<std::uint32_t> table;
    std::string error;
    ASSERT_TRUE(Tools::BuildSysFontTable(art.str(), &table, &error)) << error;
    // The sizes must match before std::equal runs, since it reads as many words of
    // kSysFontGlyphRows as the new table holds.
    ASSERT_EQ(table.size(), static_cast<size_t>(kSysFontGlyphWords));
    EXPECT_TRUE(std::equal(table.begin(), table.end(), kSysFontGlyphRows))
        << "graphics/fonts/SysFontGlyphs.cpp is stale: run sysfontgen";
}

TEST(SysFontArtTest, ArtErrorsNameTheirLine)
{
    std::vector<std::uint32_t> table;
    std::string error;
    EXPECT_FALSE(Tools::BuildSysFontTable("glyph 41 row 0\n#\n", &table, &error));
    EXPECT_EQ(error, "line 3: ink of 41 leaves its cell's rows 1 to 14");
    EXPECT_FALSE(Tools::BuildSysFontTable("glyph 41 row 4\n#\n", &table, &error));
    // This glyph is well placed, but a table needs art for the other codes as well. Code 00 is the
    // first one missing, and the message has no line to name.
    EXPECT_EQ(error, "code 00 is not drawn");
    EXPECT_FALSE(Tools::BuildSysFontTable("bogus 1\n", &table, &error));
    EXPECT_EQ(error, "line 1: unknown directive bogus");
}

// The layout the font promises: ink on rows 1 to 14, capitals on rows 4 to
// 11, descenders down to row 13, printable ASCII clear of the next character,
// and the same box for every code that is not a character of the code page.
TEST(SysFontArtTest, GlyphsKeepTheirCells)
{
    SysFont font("Tahoma", 12);
    // Space (0x20) and delete (0x7F) are outside this range of printable characters with ink.
    for (int code = 0x21; code < 0x7F; ++code) {
        const int advance = font.CharWidth(static_cast<wchar_t>(code));
        for (int row = 0; row < 16; ++row) {
            // Cell column c lands on pen + c - 1; the last column before the
            // next pen stays clear.
            for (int column = advance; column < 12; ++column)
                EXPECT_FALSE(GlyphBit(code, column, row)) << static_cast<char>(code) << " " << column;
        }
    }
    // The start values lie outside the cell, so a blank cell comes back with top 16 and bottom -1.
    // The caller tests bottom >= 0 to skip such cells.
    auto inkRows = [](int code, int* top, int* bottom) {
        *top = 16;
        *bottom = -1;
        for (int row = 0; row < 16; ++row) {
            for (int column = 0; column < 12; ++column) {
                if (GlyphBit(code, column, row)) {
                    *top = std::min(*top, row);
                    *bottom = std::max(*bottom, row);
                }
            }
        }
    };
    for (int code = 0; code < 256; ++code) {
        int top = 0, bottom = 0;
        inkRows(code, &top, &bottom);
        if (bottom >= 0) {
            EXPECT_GE(top, 1) << code;
            EXPECT_LE(bottom, 14) << code;
        }
    }
    for (int code = 'A'; code <= 'Z'; ++code) {
        int top = 0, bottom = 0;
        inkRows(code, &top, &bottom);
        EXPECT_EQ(top, 4) << static_cast<char>(code);
        EXPECT_EQ(bottom, 11) << static_cast<char>(code);
    }
    // Just the bottom row is checked, as these letters do not share a top.
    for (int code : {'g', 'j', 'p', 'q', 'y'}) {
        int top = 0, bottom = 0;
        inkRows(code, &top, &bottom);
        EXPECT_EQ(bottom, 13) << static_cast<char>(code);
    }
    // A few control codes and the five codes that Windows-1252 leaves unassigned: 0x81, 0x8D,
    // 0x8F, 0x90 and 0x9D.
    for (int code : {0x00, 0x0A, 0x1F, 0x7F, 0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
        for (int row = 0; row < 16; ++row) {
            for (int column = 0; column < 12; ++column) {
                const bool inBox = column >= 2 && column <= 7 && row >= 5 && row <= 11;
                const bool onEdge = column == 2 || column == 7 || row == 5 || row == 11;
                // Comparing both ways makes the inside of the box and everything around it blank,
                // as well as the edge inked.
                EXPECT_EQ(GlyphBit(code, column, row), inBox && onEdge) << code << " " << column << "," << row;
            }
        }
    }
}

} // namespace
} // namespace Gliv
