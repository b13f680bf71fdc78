// The game's generated image fonts, read back by the font descriptor reader:
// every font loads with the layers the game colours, measures text by its
// characters' advances and kerning, and draws its glyphs on the baseline.

#include "FontTestSupport.h"

#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "graphics/fonts/FontData.h"
#include "graphics/fonts/ImageFont.h"
#include "tools/fonts/GameFonts.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

namespace Gliv {
namespace {

using Testing::FontFolderTest;

class GameDataFonts : public FontFolderTest {
protected:
    static const Tools::FontStyle& Style(const std::string& name)
    {
        for (const Tools::FontStyle& style : Tools::GameFonts())
            if (style.name == name)
                return style;
        ADD_FAILURE() << "no font " << name;
        return Tools::GameFonts().front();
    }

    std::unique_ptr<ImageFont> Make(const Tools::FontStyle& style, int height)
    {
        const std::string folder = "fonts/" + std::to_string(height);
        std::string error;
        EXPECT_TRUE(Tools::WriteFont(style, height, folder, &error)) << error;
        auto font = std::make_unique<ImageFont>(&mApp, folder + "/" + style.name + ".txt");
        EXPECT_TRUE(font->mFontData->mLoaded) << style.name << " at " << height;
        EXPECT_TRUE(mApp.mReports.empty()) << (mApp.mReports.empty() ? L"" : mApp.mReports.front());
        return font;
    }

    static std::vector<std::string> LayerNames(const ImageFont& font)
    {
        std::vector<std::string> names;
        for (const FontLayer& layer : font.mFontData->mLayerList)
            names.push_back(layer.mLayerName);
        return names;
    }
};

TEST_F(GameDataFonts, EveryFontLoadsWithTheLayersTheGameColours)
{
    // The layers the game colours by name; each font may have others.
    const std::map<std::string, std::vector<std::string>> named = {
        {"playbuttons", {"GLOWOUTLINE", "BOTTOMGLOW", "MAIN"}},
        {"multiplier", {"MAIN", "OUTLINE", "GLOW"}},
        {"dialog_buttons", {"MAIN", "OUTLINE", "GLOW"}},
        {"dialog_header", {"MAIN", "OUTLINE", "GLOW"}},
        {"loader_tip", {"MAIN", "OUTLINE", "GLOW"}},
        {"link", {"MAIN", "OUTLINE", "OUTLINE_DROP"}},
        {"dialog_small_text", {"MAIN"}},
        {"floaters", {"MAIN", "OUTLINE", "GLOW"}},
        {"flaregothic16", {"MAIN"}},
        {"flaregothic28", {"MAIN"}},
        {"flaregothic32", {"MAIN", "OUTLINE", "GLOW"}},
        {"quest_percentage", {"MAIN", "OUTLINE"}},
        // The countdown number sets its four layers by place and the third
        // also by name.
        {"counter", {"LAYER_1", "LAYER_2", "LAYER_3", "LAYER_4"}},
        // The records screen, the rank bar and the rank-up dialog.
        {"gameover_dialog", {"MAIN", "OUTLINE", "GLOW"}},
        {"rankup_name", {"MAIN", "OUTLINE", "GLOW"}},
        {"records_header", {"MAIN", "LAYER_2", "LAYER_3"}},
        {"records_column_header", {"MAIN", "GLOW"}},
        {"records_dialog_buttons", {"MAIN", "OUTLINE", "GLOW"}},
        // The quests: the description, the help's stopwatch, the notices
        // and the count of moves left.
        {"quest_text", {"MAIN", "GLOW"}},
        {"stopwatch", {"OUTLINE", "GLOW"}},
        {"huge", {"MAIN", "OUTLINE", "GLOW"}},
        {"timer_small", {"GLOW"}},
        // Lightning's score and its "Last Hurrah".
        {"score_large", {"GLOW"}},
        {"speed_text", {"GLOW", "OUTLINE"}},
        // The end-of-game dialogs' score, rows and charts.
        {"gameover_dialog_huge", {"MAIN", "LAYER_2", "LAYER_3"}},
        {"gameover_dialog_med", {"MAIN", "OUTLINE"}},
        {"gameover_dialog_small", {"MAIN", "OUTLINE"}},
        // The butterflies' count, the mine's banners and depth, Ice Storm's
        // multiplier.
        {"butterfly_count", {"MAIN", "LAYER_2", "LAYER_3"}},
        {"dig_line_text_big", {"MAIN", "OUTLINE", "GLOW"}},
        {"dig_line_text", {"MAIN", "OUTLINE", "GLOW"}},
        {"dig_depth_text", {"MAIN"}},
        {"ice_storm_multiplier", {"MAIN", "LAYER_2", "LAYER_3"}},
    };
    ASSERT_EQ(Tools::GameFonts().size(), named.size());
    for (const Tools::FontStyle& style : Tools::GameFonts()) {
        auto font = Make(style, 600);
        const std::vector<std::string> layers = LayerNames(*font);
        for (const std::string& layer : named.at(style.name))
            EXPECT_THAT(layers, ::testing::Contains(layer)) << style.name;
        // Every layer has its image, and every character its glyph or width.
        for (const FontLayer& layer : font->mFontData->mLayerList)
            EXPECT_NE(layer.mImage, nullptr) << style.name << " " << layer.mLayerName;
        EXPECT_GT(font->GetHeight(), font->GetAscent()) << style.name;
        EXPECT_GT(font->CharWidth(L'M'), 0) << style.name;
    }
}

TEST_F(GameDataFonts, MeasuresTextByAdvancesAndKerning)
{
    auto font = Make(Style("dialog_small_text"), 768);
    for (char32_t c : Tools::FontCharacters())
        EXPECT_GT(font->CharWidth(static_cast<wchar_t>(c)), 0) << static_cast<unsigned>(c);
    EXPECT_EQ(font->StringWidth(L"iiii"), 4 * font->CharWidth(L'i'));
    EXPECT_GT(font->CharWidth(L'W'), font->CharWidth(L'i'));
    // The face pulls these pairs together.
    EXPECT_LT(font->StringWidth(L"AV"), font->CharWidth(L'A') + font->CharWidth(L'V'));
    EXPECT_EQ(font->StringWidth(L"HH"), 2 * font->CharWidth(L'H'));
}

TEST_F(GameDataFonts, GlyphsStandOnTheBaselineAtThePen)
{
    for (int height : {600, 1200}) {
        auto font = Make(Style("loader_tip"), height);
        // Only the glyphs themselves: the glow and outline are made clear.
        font->PushLayerColor("GLOW", Color(0, 0, 0, 0));
        font->PushLayerColor("OUTLINE", Color(0, 0, 0, 0));
        const int x = 20, baseline = font->GetAscent() + 10;
        MemoryImage canvas;
        canvas.Create(font->StringWidth(L"H") + 40, font->GetHeight() + 20);
        Graphics g(&canvas);
        font->DrawString(&g, x, baseline, L"H", Color::White, TRect<int>(0, 0, canvas.mWidth, canvas.mHeight));

        int left = canvas.mWidth, right = -1, top = canvas.mHeight, bottom = -1;
        for (int y = 0; y < canvas.mHeight; ++y)
            for (int px = 0; px < canvas.mWidth; ++px)
                if ((canvas.GetBits()[y * canvas.mWidth + px] >> 24) > 128) {
                    left = std::min(left, px);
                    right = std::max(right, px);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        ASSERT_GE(right, 0) << height;
        // A capital H sits on the baseline, rises about three quarters of
        // the size above it and starts just after the pen.
        const int size = Tools::FontPixelSize(Style("loader_tip"), height);
        EXPECT_NEAR(bottom, baseline - 1, 1) << height;
        EXPECT_NEAR(baseline - top, size * 0.73, size * 0.08) << height;
        EXPECT_GE(left, x) << height;
        EXPECT_LE(left, x + size / 6) << height;
        EXPECT_LE(right, x + font->CharWidth(L'H')) << height;
    }
}

} // namespace
} // namespace Gliv
