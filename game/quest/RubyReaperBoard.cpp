/*
 * Scores destroyed red gems and lets yellow ones turn the clock back. The constructor adds both
 * colours to the extra new-gem colours once, NewGame reads the limits, and PieceDestroyed then
 * moves the points or mGameTicks.
 */
#include "game/quest/RubyReaperBoard.h"

#include "game/board/Piece.h"
#include "game/quest/LimitParams.h"

#include <algorithm>

namespace Gliv {

RubyReaperBoard::RubyReaperBoard() {
    mWantThirtySecondVoice = false;
    mUseExtraColors = true;
    mExtraColors.push_back(kRed);
    mExtraColors.push_back(kYellow);
}

RubyReaperBoard::~RubyReaperBoard() = default;

void RubyReaperBoard::NewGame() {
    mGemsTarget = ReadLimitParam(mParams, "Gems");
    mTimeLimit = ReadLimitParam(mParams, "Time");
    mTimeRecover = ReadLimitParam(mParams, "TimeRecover");
    QuestBoard::NewGame();
}

void RubyReaperBoard::PieceDestroyed(Piece* piece) {
    if (piece != nullptr && piece->mColor == kRed) {
        ++mPoints;
        ++mLevelPoints;
    } else if (piece != nullptr && piece->mColor == kYellow) {
        // Held at 0, so 200 ticks less a recovery of 500 give a full clock, not more.
        mGameTicks = std::max(0, mGameTicks - mTimeRecover);
    }
    Board::PieceDestroyed(piece);
}

void RubyReaperBoard::Draw(Graphics* g) {
    Board::Draw(g);
    Board::DrawGameElements(g);
}

} // namespace Gliv
