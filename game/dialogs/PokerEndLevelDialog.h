#pragma once

// The end of a Poker game: the best hand's money, the hands played, the
// skulls struck off and the coin flips, and a chart of how many hands of
// each type the game scored, one bar per type over a count axis.

#include "game/dialogs/EndLevelDialog.h"

#include <array>

namespace Gliv {

class PokerBoard;

class PokerEndLevelDialog : public EndLevelDialog {
public:
    static constexpr int kHandTypeCount = 7;

    // The count axis: grid lines every mStep from 0 to mMax.
    struct ChartScale {
        int mStep = 1;
        int mMax = 1;
    };

    explicit PokerEndLevelDialog(PokerBoard* board);
    ~PokerEndLevelDialog() override;

    void Update() override;
    void DrawPicture(Graphics* g) override;
    void DrawContent(Graphics* g) override;
    void DrawStatLabels(Graphics* g) override;
    void DrawStatValues(Graphics* g) override;

    // The axis for the largest count. With no hand at all the axis still
    // runs 0..1, so every bar stays a stub.
    static ChartScale GetChartScale(const int counts[kHandTypeCount]);
    // A bar's length in units for a count at count-up s: a 10-unit stub
    // growing to the count's share of 910 units.
    static int GetBarLength(int count, int axisMax, double s);

    int mBestHandScore = 0;
    int mHandCount = 0;
    int mSkullsBusted = 0;
    int mSkullCoinFlips = 0;
    int mHandTypeCounts[kHandTypeCount] = {};

private:
    std::array<int, kStatRows> GetStatValues() const;
    void DrawChart(Graphics* g);
};

} // namespace Gliv
