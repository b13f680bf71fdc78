// Watching a move again. The live game is parked in memory in the save
// format, the state recorded before the move is loaded, and the recorded
// moves go through the move queue on their own ticks as the player's did.
// When they have played out and the board is at rest, the live game comes
// back as it was; the player's input waits meanwhile and nothing of the
// replay reaches the statistics, the profile or the saved game.

#include "game/app/OrvoButton.h"
#include "game/board/Board.h"
#include "game/profile/Profile.h"

#include <algorithm>

namespace Gliv {

namespace {

constexpr const char* kReplayOfferFadeCurve = "b;0,1,0.02,1,~###         ~####";
// However a replay goes, the live game is back after twenty seconds.
constexpr int kReplayTickLimit = 2000;

} // namespace

bool Board::StartReplay(const ReplayData& replay, bool fromButton) {
    if (mInReplay || replay.mQueuedMoves.empty() || replay.mSaveBuffer.GetDataLen() == 0 || !IsGameInProgress())
        return false;
    Buffer parked;
    if (!SaveGameState(parked))
        return false;
    const std::vector<DeferredTutorial> tutorials = mDeferredTutorials;
    const int tutorialFlags = mTutorialFlags;
    const bool offered = mReplayOffered;

    Buffer start = replay.mSaveBuffer;
    if (!LoadGameState(start, true)) {
        LoadGameState(parked, false);
        mDeferredTutorials = tutorials;
        mTutorialFlags = tutorialFlags;
        mReplayOffered = offered;
        return false;
    }
    mParkedGame = parked;
    mParkedTutorials = tutorials;
    mParkedTutorialFlags = tutorialFlags;
    mParkedReplayOffered = offered;
    mInReplay = true;
    mReplayFromButton = fromButton;
    mReplayDesync = false;
    mReplayTicks = 0;
    mQueuedMoves = replay.mQueuedMoves;
    // The moves made again would hold their tutorials again.
    mTutorialFlags = replay.mTutorialFlags | (1 << FLAG_HINTS_OFF);
    return true;
}

void Board::UpdateReplay() {
    if (!mInReplay)
        return;
    ++mReplayTicks;
    const bool movesToCome = std::any_of(mQueuedMoves.begin(), mQueuedMoves.end(),
                                         [this](const QueuedMove& move) { return move.mUpdateCount >= mTickCount; });
    const bool playedOut = !movesToCome && mMoveDataVector.empty() && mSwapDataVector.empty() && IsBoardStill();
    if (playedOut || mReplayDesync || mReplayTicks >= kReplayTickLimit)
        EndReplay();
}

void Board::EndReplay() {
    if (!mInReplay)
        return;
    mInReplay = false;
    Buffer parked = mParkedGame;
    mParkedGame = Buffer();
    LoadGameState(parked, false);
    mDeferredTutorials = mParkedTutorials;
    mParkedTutorials.clear();
    mTutorialFlags = mParkedTutorialFlags;
    mReplayOffered = mParkedReplayOffered;
    if (mReplayOffered)
        mReplayOfferCurve.SetConstant(1);
    mReplayDesync = false;
}

void Board::HideReplayButton() {
    if (mReplayOfferCurve.GetOutValue() > 0)
        mReplayOfferCurve.SetCurve(kReplayOfferFadeCurve);
}

} // namespace Gliv
