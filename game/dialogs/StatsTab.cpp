/*
 * Draws the statistics page: a rank bar above three panels of text. The bar is made without a
 * board, so it credits nothing and shows the profile's current rank. Draw reads the profile anew
 * each time and writes a panel's labels and values as two separate texts into the same rectangle.
 * Only their line breaks pair them up, so PanelLabels and PanelValues must keep the same lines in
 * the same order.
 */
#include "game/dialogs/StatsTab.h"

#include "foundation/StringUtils.h"
#include "game/app/OrvoApp.h"
#include "game/app/Utils.h"
#include "game/dialogs/DialogUnits.h"
#include "game/dialogs/RankBarWidget.h"
#include "game/profile/Profile.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"
#include "graphics/fonts/ImageFont.h"

#include <cwchar>

namespace Gliv {

namespace {

constexpr int kColorCount = 7;
// In gem colour order, as the colour counters are.
const wchar_t* const kColorTexts[kColorCount] = {
    L"^FF0000^Red", L"^FFFFFF^White", L"^00FF00^Green", L"^FFFF00^Yellow",
    L"^FF00FF^Purple", L"^FF9900^Orange", L"^0099FF^Blue",
};

struct Panel {
    TRect<int> mBox;
    TRect<int> mText;
};

// Positions are in units and converted by InUnits when drawn. The boxes are stacked 10 units
// apart: the first ends at 350 + 330 = 680 and the next starts at 690.
const Panel kPanels[StatsTab::kPanelCount] = {
    {{440, 350, 1030, 330}, {480, 375, 950, 280}},
    {{440, 690, 1030, 160}, {480, 710, 950, 120}},
    {{440, 860, 1030, 160}, {480, 880, 950, 120}},
};

TRect<int> InUnits(const TRect<int>& rect)
{
    return TRect<int>(Units(rect.mX), Units(rect.mY), Units(rect.mWidth), Units(rect.mHeight));
}

} // namespace

StatsTab::StatsTab()
{
    mRankBar = new RankBarWidget(kBarWidthUnits, nullptr, nullptr, true);
    mRankBar->Move(Units(395), Units(200));
    AddWidget(mRankBar);
}

StatsTab::~StatsTab() { RemoveAllWidgets(true, false); }

std::wstring StatsTab::FavoriteColorText(const PlayerData& player)
{
    int best = 0;
    int favorite = -1;
    for (int color = 0; color < kColorCount; ++color) {
        // The strict comparison gives a tie to the earlier colour, so equal red and blue counts
        // yield red. With no count above 0 the favorite stays -1 and the text is "N/A".
        if (player.mStats[kStatFirstColorDestroyed + color] > best) {
            best = player.mStats[kStatFirstColorDestroyed + color];
            favorite = color;
        }
    }
    return favorite < 0 ? L"N/A" : kColorTexts[favorite];
}

int StatsTab::QuestCompletionPercent(const PlayerData& player)
{
    int done = 0;
    for (const auto& relic : player.mQuestDone)
        for (unsigned char quest : relic)
            done += quest != 0 ? 1 : 0;
    // Multiplying first keeps the integer division from yielding 0 for a partial count. The result
    // is rounded down, so 100 appears only once the count reaches kQuestCount.
    return done * 100 / kQuestCount;
}

std::wstring StatsTab::TimePlayedText(int seconds)
{
    if (seconds < 60)
        return std::to_wstring(seconds) + (seconds == 1 ? L" second" : L" seconds");
    // Whole minutes, rounded down: 119 seconds read "1 minute" and 3,599 read "59 minutes".
    if (seconds < 3600) {
        const int minutes = seconds / 60;
        return std::to_wstring(minutes) + (minutes == 1 ? L" minute" : L" minutes");
    }
    wchar_t text[64];
    // From one hour on a single decimal is kept: 5,400 seconds read "1.5 hours".
    std::swprintf(text, 64, L"%.1f hours", static_cast<double>(static_cast<float>(seconds) / 3600.0f));
    return text;
}

std::wstring StatsTab::PanelLabels(int panel)
{
    switch (panel) {
    case 0:
        return L"Gems Matched:\nFlame Gems:\nStar Gems:\nHypercubes:\nFavorite Gem Color:";
    case 1:
        return L"Zen Mode High Score:\nQuest Mode Completion:\n";
    default:
        return L"All-Time Best Move:\nTotal Time Played:";
    }
}

std::wstring StatsTab::PanelValues(int panel, const PlayerData& player)
{
    const int* stats = player.mStats;
    switch (panel) {
    case 0:
        return FormatNumber(stats[kStatGemsDestroyed]) + L"\n" + FormatNumber(stats[kStatFlameDetonated]) + L"\n" +
               FormatNumber(stats[kStatStarDetonated]) + L"\n" + FormatNumber(stats[kStatHypercubeDetonated]) + L"\n" +
               FavoriteColorText(player);
    case 1:
        // The percent sign and the closing line break go with the second label line of this panel.
        return FormatNumber(stats[kStatZenScore]) + L"\n" + FormatNumber(QuestCompletionPercent(player)) + L"%\n";
    default:
        return FormatNumber(stats[kStatBestMove]) + L" pts\n" + TimePlayedText(stats[kStatSecondsPlayed]);
    }
}

void StatsTab::Draw(Graphics* g)
{
    if (Image* light = GetImageById(IMAGE_RECORDS_LIGHT_BOX))
        g->DrawImageBox(InUnits({420, 220, 1070, 820}), light);
    auto* font = dynamic_cast<ImageFont*>(GetFontById(FONT_GAMEOVER_DIALOG));
    if (font != nullptr) {
        // The rank bar sets other layer colours on this same font, so the page sets its own at
        // each draw.
        Utils::SetFontLayerColor(font, "OUTLINE", Color(64, 24, 8));
        Utils::SetFontLayerColor(font, "GLOW", Color(0, 0, 0, 0));
    }
    g->SetFont(font);
    Profile* profile = gOrvoApp != nullptr ? gOrvoApp->mProfile : nullptr;
    Image* dark = GetImageById(IMAGE_RECORDS_DARK_BOX);
    for (int panel = 0; panel < kPanelCount; ++panel) {
        if (dark != nullptr)
            g->DrawImageBox(InUnits(kPanels[panel].mBox), dark);
        const TRect<int> text = InUnits(kPanels[panel].mText);
        g->SetColor(Color(255, 203, 88));
        g->WriteWordWrapped(text, PanelLabels(panel), -1, -1);
        // Without a profile the boxes and labels still appear, only the values are missing.
        if (profile == nullptr)
            continue;
        g->SetColor(Color(255, 224, 64));
        g->WriteWordWrapped(text, PanelValues(panel, *profile), -1, 1);
    }
}

} // namespace Gliv
