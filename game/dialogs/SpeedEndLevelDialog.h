#pragma once

// The end of a Lightning game: the multiplier reached, the best move, the
// longest cascade and the time the clock gave, and a chart of the points
// of each round, stacked as matches, special gems and speed bonuses.

#include "game/dialogs/EndLevelDialog.h"

#include <cstdint>
#include <vector>

namespace Gliv {

class SpeedBoard;

class SpeedEndLevelDialog : public EndLevelDialog {
public:
    // Chart geometry, in units.
    static constexpr int kChartWidth = 880;
    static constexpr int kBarHeight = 225;
    static constexpr int kMinBarHeight = 10;

    explicit SpeedEndLevelDialog(SpeedBoard* board);

    void DrawPicture(Graphics* g) override;
    void DrawStatLabels(Graphics* g) override;
    void DrawStatValues(Graphics* g) override;

    static const wchar_t* GetStatLabel(int row);
    std::wstring GetStatValue(int row) const;
    // The bonus time in the legend, "TIME +m:ss".
    std::wstring GetTimeLegend() const;

    // The axis step for the largest round total: the axis reaches five steps.
    static int64_t GetChartUnit(int64_t largestSum);
    // The largest sum of a round's match, special and speed points.
    static int64_t GetLargestSum(const std::vector<std::vector<int>>& levelStats);
    // A column's width for n rounds; none without a round.
    static int GetColumnWidth(size_t rounds);
    // The height in units of a bar for a sum at count-up s; 0 draws no bar.
    static int GetBarHeight(int64_t sum, int64_t unit, double s);
    // The sum of a round's entries 0..last (missing entries count 0).
    static int64_t SumEntries(const std::vector<int>& record, int last);

    int mTimeBonusSeconds = 0;

private:
    void DrawChart(Graphics* g);
};

} // namespace Gliv
