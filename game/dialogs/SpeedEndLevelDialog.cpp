/*
 * Fills the end dialog with four statistics and a chart that has one column per round. DrawChart
 * takes the axis step from the largest round total and the column width from the number of rounds,
 * then draws each round as three overlapping bars of running sums. The score curve scales their
 * heights, so the bars grow as it advances. The arithmetic sits in static helpers that use no
 * dialog state.
 */
#include "game/dialogs/SpeedEndLevelDialog.h"

#include "foundation/StrFormat.h"
#include "foundation/StringUtils.h"
#include "game/dialogs/DialogUnits.h"
#include "game/dialogs/EndLevelDrawing.h"
#include "game/modes/SpeedBoard.h"
#include "game/profile/GameStats.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"

#include <algorithm>

namespace Gliv {

namespace {

constexpr int kValueRight = 750;
// The mode's clock before any time gem.
constexpr int kBaseSeconds = 60;
constexpr int kChartLeft = 360;
constexpr int kBarBottom = 1005;
constexpr int kColumnLabelY = 1043;

// Drawn tallest first so that the shorter, cumulative bars stack in front.
const int kBarImages[3] = {IMAGE_GAMEOVER_BAR__PINK, IMAGE_GAMEOVER_BAR_ORANGE, IMAGE_GAMEOVER_BAR_YELLOW};

} // namespace

// The board must not be null: its bonus seconds are copied here for the legend and the total time.
SpeedEndLevelDialog::SpeedEndLevelDialog(SpeedBoard* board)
    : EndLevelDialog(board), mTimeBonusSeconds(board->mTotalBonusSeconds) {}

// The row must lie in 0 to kStatRows - 1, and the order must match the cases of GetStatValue.
const wchar_t* SpeedEndLevelDialog::GetStatLabel(int row) {
    static const wchar_t* const kLabels[kStatRows] = {L"Highest Multiplier", L"Best Move", L"Longest Cascade",
                                                      L"Total Time"};
    return kLabels[row];
}

std::wstring SpeedEndLevelDialog::GetStatValue(int row) const {
    switch (row) {
    case 0:
        return WStrFormat(L"x%d", mMultiplier);
    case 1:
        return FormatNumber(mStats[kStatBestMove]);
    case 2:
        return FormatNumber(mStats[kStatLargestSet]);
    default:
        return FormatMinutes(mTimeBonusSeconds + kBaseSeconds);
    }
}

std::wstring SpeedEndLevelDialog::GetTimeLegend() const {
    // The seconds are padded to two digits: 65 gives "TIME +1:05".
    return WStrFormat(L"TIME +%d:%02d", mTimeBonusSeconds / 60, mTimeBonusSeconds % 60);
}

void SpeedEndLevelDialog::DrawStatLabels(Graphics* g) {
    for (int row = 0; row < kStatRows; ++row)
        WriteStatLabel(g, row, GetStatLabel(row), kValueRight, GetStatValue(row));
}

void SpeedEndLevelDialog::DrawStatValues(Graphics* g) {
    for (int row = 0; row < kStatRows; ++row)
        WriteStatValue(g, row, kValueRight, GetStatValue(row));
}

int64_t SpeedEndLevelDialog::SumEntries(const std::vector<int>& record, int last) {
    int64_t sum = 0;
    for (int i = 0; i <= last && i < static_cast<int>(record.size()); ++i)
        sum += record[i];
    return sum;
}

// Sums the same three entries as the tallest bar, so no bar outgrows the axis. Without rounds the
// result is 0, for which GetChartUnit still returns 1000, so GetBarHeight never divides by zero.
int64_t SpeedEndLevelDialog::GetLargestSum(const std::vector<std::vector<int>>& levelStats) {
    int64_t largest = 0;
    for (const std::vector<int>& record : levelStats)
        largest = std::max(largest, SumEntries(record, 2));
    return largest;
}

int64_t SpeedEndLevelDialog::GetChartUnit(int64_t largestSum) {
    if (largestSum <= 5000)
        return 1000;
    if (largestSum <= 10000)
        return 2000;
    // Rounds the total up to a multiple of 25,000 and takes a fifth of it: 30,000 becomes 50,000
    // with a step of 10,000.
    return (largestSum + 24999) / 25000 * 5000;
}

int SpeedEndLevelDialog::GetColumnWidth(size_t rounds) {
    // Three rounds get 293 units each. Capping the count at kChartWidth keeps the division from
    // reaching 0 while there are rounds.
    return rounds == 0 ? 0 : kChartWidth / static_cast<int>(std::min<size_t>(rounds, kChartWidth));
}

int SpeedEndLevelDialog::GetBarHeight(int64_t sum, int64_t unit, double s) {
    // A sum of 3,000 at a step of 1,000 gives 3,000 * 225 / 5,000 = 135 units, or 67 at half
    // count-up. A height that truncates to 0 stays 0, while a smaller positive one is raised to
    // the minimum.
    const int height = static_cast<int>(static_cast<double>(sum * kBarHeight / (5 * unit)) * s);
    return height > 0 ? std::max(height, kMinBarHeight) : 0;
}

void SpeedEndLevelDialog::DrawPicture(Graphics* g) {
    EndLevelDialog::DrawPicture(g);
    DrawChart(g);
}

void SpeedEndLevelDialog::DrawChart(Graphics* g) {
    EndLevelDrawing::DrawChartLegend(g, mStats,
                                      {{IMAGE_GAMEOVER_ICON_LIGHTNING, GetTimeLegend()},
                                      {IMAGE_GAMEOVER_BOX_YELLOW, L"SPEED"},
                                      {IMAGE_GAMEOVER_BOX_ORANGE, L"SPECIAL"},
                                      {IMAGE_GAMEOVER_BOX_PINK, L"MATCHES"}});

    const int64_t unit = GetChartUnit(GetLargestSum(mLevelStats));
    EndLevelDrawing::DrawChartAxis(g, unit);

    const int column = GetColumnWidth(mLevelStats.size());
    if (column == 0)
        return;
    const double s = mScoreCurve.GetOutValue();
    // The same cap as in GetColumnWidth, so the columns stay within the chart; rounds beyond it
    // are not drawn.
    const int rounds = static_cast<int>(std::min<size_t>(mLevelStats.size(), kChartWidth));
    for (int j = 0; j < rounds; ++j) {
        const int x0 = kChartLeft + j * column;
        // Each shorter bar covers the lower part of the one before, leaving each entry's own share
        // visible: entries of 1,000, 500 and 300 draw bars for 1,800, 1,500 and 1,000.
        for (int i = 2; i >= 0; --i) {
            const int h = GetBarHeight(SumEntries(mLevelStats[j], i), unit, s);
            Image* bar = GetImageById(kBarImages[i]);
            if (h > 0 && bar != nullptr)
                g->DrawImageBox(TRect<int>(Units(x0 + 10), Units(kBarBottom) - Units(h), Units(column - 20), Units(h)),
                                bar);
        }
        // The final round is named instead of numbered, so a single round reads "Last" and not
        // "x1".
        const std::wstring label = j == rounds - 1 ? std::wstring(L"Last") : WStrFormat(L"x%d", j + 1);
        g->WriteString(label, Units(x0 + column / 2), Units(kColumnLabelY), -1, 0, true, 0, -1, -1);
    }
    g->SetColor(Color(255, 255, 255));
}

} // namespace Gliv
