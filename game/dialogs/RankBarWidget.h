#pragma once

// The player's rank: a plate with the progress towards the next rank, a glow
// when a rank is reached and an optional line of text. Made with a board, it
// credits that game's points to the profile and then counts them up.

#include "foundation/CurvedVal.h"
#include "widgets/Widget.h"

#include <cstdint>
#include <string>

namespace Gliv {

class Board;
class Dialog;

class RankBarWidget : public Widget {
public:
    static constexpr int kHeightUnits = 142;
    // Updates before the count-up starts, between count-up ticks, and of a
    // full bar after a rank is crossed.
    static constexpr int kWaitUpdates = 150;
    static constexpr int kCountUpSoundPeriod = 20;
    static constexpr int kHoldUpdates = 140;

    // width in units. With a board the game is credited here; the board is
    // never read again, so the bar may outlive it.
    RankBarWidget(int width, Board* board, Dialog* dialog, bool showText);
    ~RankBarWidget() override;

    void Update() override;
    void Draw(Graphics* g) override;
    using Widget::Resize;
    // The height is always the bar's own.
    void Resize(int x, int y, int width, int height) override;

    // The shown rank and points: counting with a board, the profile's without.
    int GetDispRank();
    int64_t GetDispRankPoints();
    // The last title for a rank past the list; empty without titles.
    std::wstring GetRankTitle(int rank);
    int64_t GetNextRankPoints();
    // Game points still to score for the next rank, a started thousand
    // counting whole.
    int GetThousandsToGo();

    // A rank-up dialog to flash at each rank crossed, or null.
    Dialog* mDialog;
    bool mShowText;
    bool mHasBoard;
    // The board's divisor from game points to rank points, as credited.
    float mRankPointMultiplier = 1.0f;
    int mDispRank = 0;
    int64_t mDispRankPoints = 0;
    int mHoldTicks = 0;
    CurvedVal mGlowCurve;

private:
    void CreditGame(Board* board);
};

} // namespace Gliv
