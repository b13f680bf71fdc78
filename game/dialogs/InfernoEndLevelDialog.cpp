/*
 * Presents the results of a finished game as four figures and a chart with one stacked bar per
 * level. The base dialog supplies the statistics, the level records and the count-up curve; only
 * the best column combo is taken from the board here. For the chart, GetRunningTotal turns a
 * record into cumulative points, GetChartStep picks one scale from the tallest level, and
 * GetSegmentHeight applies that scale and the curve, so the bars grow as the curve runs.
 */
#include "game/dialogs/InfernoEndLevelDialog.h"

#include "foundation/StrFormat.h"
#include "game/dialogs/DialogUnits.h"
#include "game/dialogs/EndLevelDrawing.h"
#include "game/modes/InfernoBoard.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"

#include <algorithm>

namespace Gliv {

namespace {

constexpr int kValueRight = 760;
// The chart's value axis counts five steps.
constexpr int kAxisSteps = 5;
constexpr int kChartLeft = 360;
// Left free on both sides of a bar, so a column of 20 units or less has no room for one.
constexpr int kBarMargin = 10;
constexpr int kBarBottom = 1005;
constexpr int kColumnLabelY = 1043;
// Record entries by source of points.
constexpr int kEntryMatches = 0;
// Index 2 is passed over: its points enter neither the bars nor the choice of axis.
constexpr int kEntrySpecials = 1;
constexpr int kEntryColumnClears = 3;
constexpr int kEntryColumnCombos = 4;

// Segment i's bar, drawn tallest first so that the shorter running totals
// stack in front: yellow combos on top, orange clears, pink base.
int SegmentImage(int segment)
{
    switch (segment) {
    case InfernoEndLevelDialog::Segment_ColumnCombo:
        return IMAGE_GAMEOVER_BAR_YELLOW;
    case InfernoEndLevelDialog::Segment_ColumnClear:
        return IMAGE_GAMEOVER_BAR_ORANGE;
    default:
        return IMAGE_GAMEOVER_BAR__PINK;
    }
}

// Returns 64 bits so that adding several large entries cannot overflow an int.
int64_t Entry(const std::vector<int>& record, int index)
{
    return index < static_cast<int>(record.size()) ? record[static_cast<size_t>(index)] : 0;
}

} // namespace

// The combo is copied now, so the board must not be null here.
InfernoEndLevelDialog::InfernoEndLevelDialog(InfernoBoard* board)
    : EndLevelDialog(board), mBestColumnCombo(board->mColComboHighest)
{
}

InfernoEndLevelDialog::~InfernoEndLevelDialog() = default;

const wchar_t* InfernoEndLevelDialog::GetStatLabel(int row)
{
    static const wchar_t* const kLabels[kStatRows] = {L"Highest Multiplier", L"Columns Crushed",
                                                      L"Best Column Combo", L"Total Time"};
    // A row past the end takes the last label, matching the default case of GetStatValue.
    return kLabels[std::clamp(row, 0, kStatRows - 1)];
}

std::wstring InfernoEndLevelDialog::GetStatValue(int row) const
{
    switch (row) {
    case 0:
        return WStrFormat(L"x%d", mMultiplier);
    case 1:
        return WStrFormat(L"%d", mStats[kStatColumnsCrushed]);
    case 2:
        return WStrFormat(L"%d", mBestColumnCombo);
    default:
        return FormatMinutes(mStats[kStatSecondsPlayed]);
    }
}

// The value's text goes along with its label; both passes take it from GetStatValue and the same
// right edge, so they agree.
void InfernoEndLevelDialog::DrawStatLabels(Graphics* g)
{
    for (int row = 0; row < kStatRows; ++row)
        WriteStatLabel(g, row, GetStatLabel(row), kValueRight, GetStatValue(row));
}

void InfernoEndLevelDialog::DrawStatValues(Graphics* g)
{
    for (int row = 0; row < kStatRows; ++row)
        WriteStatValue(g, row, kValueRight, GetStatValue(row));
}

// For the record {100, 50, 30, 20, 10} the base is 150, with column clears 170 and with combos
// 180; the 30 is left out.
int64_t InfernoEndLevelDialog::GetRunningTotal(const std::vector<int>& record, int segment)
{
    int64_t total = Entry(record, kEntryMatches) + Entry(record, kEntrySpecials);
    if (segment >= Segment_ColumnClear)
        total += Entry(record, kEntryColumnClears);
    if (segment >= Segment_ColumnCombo)
        total += Entry(record, kEntryColumnCombos);
    return total;
}

int64_t InfernoEndLevelDialog::GetChartStep(const std::vector<std::vector<int>>& levelStats)
{
    int64_t top = 0;
    for (const std::vector<int>& record : levelStats)
        top = std::max(top, GetRunningTotal(record, Segment_ColumnCombo));
    if (levelStats.empty() || top <= 5000)
        return 1000;
    if (top <= 10000)
        return 2000;
    // Rounds the tallest level up to a multiple of 25000 and takes a fifth: 30000 gives 2 * 5000 =
    // 10000, an axis up to 50000.
    return (top + 24999) / 25000 * 5000;
}

int InfernoEndLevelDialog::GetSegmentHeight(int64_t total, int64_t step, double s)
{
    // Multiplies before dividing to keep precision. A total of 3000 at step 1000 gives 3000 * 225
    // / 5000 = 135 units, or 67 at s = 0.5. A total of 100 gives 4, which is raised to 10 to stay
    // visible.
    const int64_t full = total * kBarHeight / (kAxisSteps * step);
    const int height = static_cast<int>(static_cast<double>(full) * s);
    return height > 0 ? std::max(height, kMinBarHeight) : 0;
}

int InfernoEndLevelDialog::GetBarSpacing(size_t levels)
{
    if (levels == 0)
        return 0;
    // Twelve levels get 880 / 12 = 73 units each. Capping the divisor at 880 keeps the result at 1
    // or more, so 0 means only that there are no levels.
    return kChartWidth / static_cast<int>(std::min<size_t>(levels, kChartWidth));
}

void InfernoEndLevelDialog::DrawPicture(Graphics* g)
{
    EndLevelDialog::DrawPicture(g);
    DrawChart(g);
}

void InfernoEndLevelDialog::DrawChart(Graphics* g)
{
    // The boxes' colours are those of the bars: yellow, orange, pink for the
    // column combos, the column clears and the base.
    EndLevelDrawing::DrawChartLegend(g, mStats,
                                     {{IMAGE_GAMEOVER_BOX_YELLOW, L"COLUMN COMBO"},
                                      {IMAGE_GAMEOVER_BOX_ORANGE, L"COLUMN CLEAR"},
                                      {IMAGE_GAMEOVER_BOX_PINK, L"BASE"}});

    // The axis and the bars must share this step, or the bars would not match the marks.
    const int64_t step = GetChartStep(mLevelStats);
    EndLevelDrawing::DrawChartAxis(g, step);

    const int w = GetBarSpacing(mLevelStats.size());
    // With no levels the legend and the empty axis still show, and the division by w below is
    // avoided.
    if (w == 0)
        return;
    const double s = mScoreCurve.GetOutValue();
    const int levels = kChartWidth / w;
    for (int k = 0; k < levels && k < static_cast<int>(mLevelStats.size()); ++k) {
        const int x0 = kChartLeft + k * w;
        for (int segment = Segment_ColumnCombo; segment >= Segment_Base; --segment) {
            const int h = GetSegmentHeight(GetRunningTotal(mLevelStats[static_cast<size_t>(k)], segment), step, s);
            Image* bar = GetImageById(SegmentImage(segment));
            // Top and height both use Units(h), so every bar ends exactly on Units(kBarBottom)
            // whatever the rounding. At 41 levels w is 21 and a bar is one unit wide; from 42 on
            // only the labels are drawn.
            if (h > 0 && bar != nullptr && w > 2 * kBarMargin)
                g->DrawImageBox(TRect<int>(Units(x0 + kBarMargin), Units(kBarBottom) - Units(h),
                                           Units(w - 2 * kBarMargin), Units(h)),
                                bar);
        }
        g->WriteString(WStrFormat(L"x%d", k + 1), Units(x0 + w / 2), Units(kColumnLabelY), -1, 0, true, 0, -1, -1);
    }
    g->SetColor(Color(255, 255, 255));
}

} // namespace Gliv
