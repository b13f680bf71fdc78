#include "game/quest/BadMoveLimitBoard.h"

#include "game/quest/LimitParams.h"

#include <string>

namespace Gliv {

BadMoveLimitBoard::BadMoveLimitBoard() = default;
BadMoveLimitBoard::~BadMoveLimitBoard() = default;

// A queued bad move can still finish after play was locked and take the count
// past the limit; play stays locked then all the same.
bool BadMoveLimitBoard::IsOutOfBadMoves() const { return mBadMovesAllowed >= 0 && mBadMoves >= mBadMovesAllowed; }

void BadMoveLimitBoard::Update() {
    QuestBoard::Update();
    // Asked at every update: a goal that refuses the game over now may allow
    // it later.
    if (IsBoardStill() && IsOutOfBadMoves())
        QuestBoard::GameOver(true);
}

bool BadMoveLimitBoard::CanPlay() {
    if (IsOutOfBadMoves())
        return false;
    return Board::CanPlay();
}

std::wstring BadMoveLimitBoard::GetHudModeText() { return std::to_wstring(mBadMovesAllowed - mBadMoves); }

int BadMoveLimitBoard::GetHudModeValue() { return 2; }

void BadMoveLimitBoard::NewGame() {
    mBadMovesAllowed = ReadLimitParam(mParams, "BadMovesAllowed");
    mBadMoves = 0;
    QuestBoard::NewGame();
}

void BadMoveLimitBoard::SwapFailed(SwapData& swap) {
    ++mBadMoves;
    QuestBoard::SwapFailed(swap);
}

} // namespace Gliv
