/*
 * Draws plates, titles, the legend row and axis labels, turning unit positions into pixels and
 * looking art and fonts up by id on each call, so nothing is held here between frames. What the
 * calls share is the Graphics' current font and colour, and the layer colours, which sit on the
 * font itself. FontLayers pushes those for one scope, while SetDialogFontColors and DrawChartAxis
 * set them and do not put them back. DrawLegend both measures and writes with the current font, so
 * its caller selects that first, as DrawChartLegend does.
 */
#include "game/dialogs/EndLevelDrawing.h"

#include "foundation/StrFormat.h"
#include "game/app/Utils.h"
#include "game/dialogs/DialogUnits.h"
#include "game/profile/GameStats.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/fonts/ImageFont.h"

#include <algorithm>

namespace Gliv {

namespace EndLevelDrawing {

// With any other kind of font mFont is null and mNames stays empty, so both ends do nothing. The
// names are copied because the destructor pops by name, one pop for each push.
FontLayers::FontLayers(Font* font, std::initializer_list<std::pair<const char*, Color>> layers)
    : mFont(dynamic_cast<ImageFont*>(font)) {
    if (mFont == nullptr)
        return;
    for (const auto& [name, color] : layers) {
        mFont->PushLayerColor(name, color);
        mNames.emplace_back(name);
    }
}

FontLayers::~FontLayers() {
    if (mFont == nullptr)
        return;
    for (const std::string& name : mNames)
        mFont->PopLayerColor(name);
}

void SetDialogFontColors(Graphics* g, const Color& main, const Color& outline, const Color& glow) {
    g->SetFont(GetFontById(FONT_GAMEOVER_DIALOG));
    if (auto* font = dynamic_cast<ImageFont*>(g->GetFont())) {
        Utils::SetFontLayerColor(font, "Main", main);
        Utils::SetFontLayerColor(font, "OUTLINE", outline);
        Utils::SetFontLayerColor(font, "GLOW", glow);
    }
}

void DrawBox(Graphics* g, int imageId, int x, int y, int width, int height) {
    Image* image = GetImageById(imageId);
    if (image == nullptr)
        return;
    // Any negative height takes the image's own, which is already in pixels and so must not pass
    // through Units a second time.
    const int pixelHeight = height < 0 ? image->GetHeight() : Units(height);
    g->DrawImageBox(TRect<int>(Units(x), Units(y), Units(width), pixelHeight), image);
}

void DrawAt(Graphics* g, int imageId, int x, int y) {
    if (Image* image = GetImageById(imageId))
        g->DrawImage(image, Units(x), Units(y));
}

void DrawPlaced(Graphics* g, int imageId, int dx, int dy) {
    if (Image* image = GetImageById(imageId))
        g->DrawImage(image, Units(GetImageOffsetXById(imageId) + dx), Units(GetImageOffsetYById(imageId) + dy));
}

void DrawScoreTitle(Graphics* g, const std::wstring& title, const std::wstring& score) {
    g->SetFont(GetFontById(FONT_GAMEOVER_DIALOG_HUGE));
    {
        // The inner scope pops the title's colours before the score's are pushed on the same font.
        FontLayers layers(g->GetFont(),
                          {{"Main", Color(136, 72, 24)}, {"LAYER_2", Color(232, 192, 144)}, {"LAYER_3", Color(0, 0, 0, 0)}});
        g->WriteString(title, Units(800), Units(140), -1, 0, true, 0, -1, -1);
    }
    FontLayers layers(g->GetFont(),
                      {{"Main", Color(255, 255, 255)}, {"LAYER_2", Color(176, 96, 48)}, {"LAYER_3", Color(0, 0, 0, 0)}});
    g->WriteString(score, Units(800), Units(220), -1, 0, true, 0, -1, -1);
}

void DrawSectionLabel(Graphics* g, int x, const std::wstring& title, int titleX) {
    DrawBox(g, IMAGE_GAMEOVER_SECTION_LABEL, x, 385, 600, -1);
    g->SetColor(Color(255, 255, 255));
    g->SetFont(GetFontById(FONT_GAMEOVER_DIALOG));
    FontLayers layers(g->GetFont(),
                      {{"Main", Color(136, 72, 24)}, {"OUTLINE", Color(255, 255, 255)}, {"GLOW", Color(0, 0, 0, 0)}});
    // High enough on the label that a descender keeps clear of the light
    // box laid over the label's lower part.
    g->WriteString(title, Units(titleX), Units(429), -1, 0, true, 0, -1, -1);
}

void DrawLegend(Graphics* g, const std::vector<LegendEntry>& entries, int dx, int y) {
    Image* section = GetImageById(IMAGE_GAMEOVER_SECTION_GRAPH);
    Font* font = g->GetFont();
    if (section == nullptr || font == nullptr || entries.empty())
        return;
    constexpr int kInset = 20;
    constexpr int kTextGap = 8;
    // At least this much between one entry's text and the next picture,
    // whatever the texts' widths at this height.
    constexpr int kEntryGap = 6;
    const int left = Units(GetImageOffsetXById(IMAGE_GAMEOVER_SECTION_GRAPH) + dx + kInset);
    // The left edge is scaled from the same sum that DrawPlaced uses, so the row moves with the
    // box. The section's width is already in pixels and is added unscaled.
    const int right = Units(GetImageOffsetXById(IMAGE_GAMEOVER_SECTION_GRAPH) + dx) + section->GetWidth() -
                      Units(kInset);
    std::vector<int> widths;
    int used = 0;
    for (const LegendEntry& entry : entries) {
        Image* picture = GetImageById(entry.mImageId);
        const int width = (picture != nullptr ? picture->GetWidth() : 0) + Units(kTextGap) + font->StringWidth(entry.mText);
        widths.push_back(width);
        used += width;
    }
    const int gaps = static_cast<int>(entries.size()) - 1;
    // The pixels shared out between entries, never less than the smallest gap times the gaps. With
    // 500 pixels of room, 3 gaps and a 6 pixel minimum, 380 used leaves 120, or 40 a gap; 495 used
    // gives 18, or 6 a gap, so the row then takes more than its room.
    const int spare = std::max(0, right - left - used - gaps * Units(kEntryGap)) + gaps * Units(kEntryGap);
    int x = left;
    for (size_t i = 0; i < entries.size(); ++i) {
        Image* picture = GetImageById(entries[i].mImageId);
        int textX = x;
        if (picture != nullptr) {
            g->DrawImage(picture, x, Units(GetImageOffsetYById(entries[i].mImageId)));
            textX += picture->GetWidth() + Units(kTextGap);
        }
        g->DrawString(entries[i].mText, textX, y);
        // Each gap is the difference of two running shares, so the rounding loss does not pile up:
        // 100 over 3 gaps gives 33, 33 and 34. A single entry has no gaps, and the test keeps it
        // from dividing by zero.
        x += widths[i] + (gaps > 0 ? spare * static_cast<int>(i + 1) / gaps - spare * static_cast<int>(i) / gaps : 0);
    }
}

void DrawChartLegend(Graphics* g, const int stats[], const std::vector<LegendEntry>& modeEntries) {
    constexpr int kChartShift = -160;
    constexpr int kLegendY = 723;
    for (int id : {IMAGE_GAMEOVER_SECTION_GRAPH, IMAGE_GAMEOVER_LINES})
        DrawPlaced(g, id, kChartShift, 0);

    g->SetFont(GetFontById(FONT_GAMEOVER_DIALOG_SMALL));
    // Must live until DrawLegend returns, since the entries are written with these layers.
    FontLayers layers(g->GetFont(), {{"OUTLINE", Color(64, 64, 32, 15)}});
    g->SetColor(Color(255, 255, 255));
    std::vector<LegendEntry> entries = {
        {IMAGE_GAMEOVER_ICON_FLAME, WStrFormat(L"FLAME x%d", stats[kStatFlameGemsMade])},
        {IMAGE_GAMEOVER_ICON_STAR, WStrFormat(L"STAR x%d", stats[kStatStarGemsMade])},
        {IMAGE_GAMEOVER_ICON_HYPERCUBE, WStrFormat(L"HYPER x%d", stats[kStatHypercubesMade])}};
    entries.insert(entries.end(), modeEntries.begin(), modeEntries.end());
    DrawLegend(g, entries, kChartShift, Units(kLegendY));
}

void DrawChartAxis(Graphics* g, std::int64_t step) {
    constexpr int kAxisLabelRight = 330;
    constexpr int kAxisTop = 975;
    constexpr int kAxisStep = 46;
    constexpr int kAxisSteps = 5;
    g->SetFont(GetFontById(FONT_GAMEOVER_DIALOG_MED));
    if (auto* font = dynamic_cast<ImageFont*>(g->GetFont()))
        Utils::SetFontLayerColor(font, "OUTLINE", Color(0, 0, 0, 0));
    g->SetColor(Color(208, 176, 144));
    for (int k = 0; k < kAxisSteps; ++k)
        g->WriteString(WStrFormat(L"%dk", static_cast<int>((k + 1) * step / 1000)), Units(kAxisLabelRight),
                       Units(kAxisTop) - Units(kAxisStep) * k, -1, 1, true, 0, -1, -1);
}

} // namespace EndLevelDrawing

} // namespace Gliv
