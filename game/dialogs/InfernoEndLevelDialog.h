#pragma once

// The end of an Ice Storm game: the multiplier reached, the columns crushed,
// the longest column combo and the time played, and a chart of each level's
// points stacked as base points, column clears and column combos.

#include "game/dialogs/EndLevelDialog.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Gliv {

class InfernoBoard;

class InfernoEndLevelDialog : public EndLevelDialog {
public:
    // Chart geometry, in units: the bars share 880 units from x 360 and
    // stand on y 1005; five axis steps are 225 units tall.
    static constexpr int kChartWidth = 880;
    static constexpr int kBarHeight = 225;
    static constexpr int kMinBarHeight = 10;
    // The chart's segments, bottom to top.
    enum Segment : int { Segment_Base = 1, Segment_ColumnClear = 2, Segment_ColumnCombo = 3 };

    explicit InfernoEndLevelDialog(InfernoBoard* board);
    ~InfernoEndLevelDialog() override;

    void DrawPicture(Graphics* g) override;
    void DrawStatLabels(Graphics* g) override;
    void DrawStatValues(Graphics* g) override;

    static const wchar_t* GetStatLabel(int row);
    std::wstring GetStatValue(int row) const;

    // A level's points up to and including a segment: matches and special
    // gems, then column clears, then column combos. Speed bonuses never
    // show. Missing entries count 0.
    static int64_t GetRunningTotal(const std::vector<int>& record, int segment);
    // The axis step: the axis reaches five steps, never below the tallest
    // level.
    static int64_t GetChartStep(const std::vector<std::vector<int>>& levelStats);
    // A segment's height in units at count-up s; 0 draws nothing.
    static int GetSegmentHeight(int64_t total, int64_t step, double s);
    // The room each level's bar has; 0 without a level.
    static int GetBarSpacing(size_t levels);

    // The longest column combo of the game.
    int mBestColumnCombo = 0;

private:
    void DrawChart(Graphics* g);
};

} // namespace Gliv
