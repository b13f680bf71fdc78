// Watching a move again. The live game is parked in memory in the save
// format, the state recorded before the move is loaded, and the recorded
// moves go through the move queue on their own ticks as the player's did.
// When they have played out and the board is at rest, the live game comes
// back as it was; the player's input waits meanwhile and nothing of the
// replay reaches the statistics, the profile or the saved game.
//
// A replay the board offers itself starts with a rewind: the frames the
// board drew since the move, kept through the graphics recorder, shown newest
// first with a whir, before the move plays again. The game underneath is the
// replay's already; the rewind only decides what is shown.

#include "audio/SoundInstance.h"
#include "audio/SoundManager.h"
#include "game/app/GraphicsRecorder.h"
#include "game/app/OrvoApp.h"
#include "game/app/OrvoButton.h"
#include "game/board/Board.h"
#include "game/board/BoardDrawSupport.h"
#include "game/profile/Profile.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"

#include <algorithm>

namespace Gliv {

namespace {

constexpr const char* kReplayOfferFadeCurve = "b;0,1,0.02,1,~###         ~####";
// However a replay goes, the live game is back after twenty seconds.
constexpr int kReplayTickLimit = 2000;
// A frame is kept every few ticks while gems move, for half a minute; the
// rewind shows one a tick, so it runs that many times faster than the play
// did, and skips frames evenly so that it never lasts long.
constexpr int kRewindFrameEvery = 3;
constexpr int kRewindKeptTicks = 3000;
constexpr size_t kRewindMaxSteps = 120;
constexpr int kRewindShake = 3;
constexpr int kRewindStreakHeight = 10;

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
    StartRewind();
    return true;
}

void Board::UpdateReplay() {
    if (!mInReplay)
        return;
    if (mRewinding) {
        if (++mRewindStep >= mRewindFrames.size()) {
            EndRewind();
        } else {
            mRewindShakeX = static_cast<int>(mRewindRand.Next(2 * kRewindShake + 1)) - kRewindShake;
            mRewindStreakY = static_cast<int>(mRewindRand.Next(kBoardRows * kCellSize));
        }
        return;
    }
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
    EndRewind();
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

bool Board::StartRewind() {
    EndRewind();
    GraphicsRecorder* recorder = gGraphicsRecorder;
    if (recorder == nullptr || !WantsReplays())
        return false;
    // Back to the replay's start: the board's clock stands there now.
    for (auto it = recorder->mOperations.rbegin(); it != recorder->mOperations.rend() && it->mTick >= mTickCount;
         ++it)
        if (mRewindFrames.empty() || mRewindFrames.back() != it->mTick)
            mRewindFrames.push_back(it->mTick);
    if (mRewindFrames.empty())
        return false;
    if (mRewindFrames.size() > kRewindMaxSteps) {
        std::vector<int> steps;
        for (size_t i = 0; i < kRewindMaxSteps; ++i)
            steps.push_back(mRewindFrames[i * (mRewindFrames.size() - 1) / (kRewindMaxSteps - 1)]);
        mRewindFrames = steps;
    }
    mRewinding = true;
    mRewindStep = 0;
    mRewindRand.Seed(static_cast<unsigned>(mRewindFrames.front()));
    mRewindShakeX = 0;
    mRewindStreakY = static_cast<int>(mRewindRand.Next(kBoardRows * kCellSize));
    if (gOrvoApp != nullptr && gOrvoApp->mSoundManager != nullptr) {
        const int sound = GetSoundById(SOUND_REWIND);
        if (sound >= 0)
            mRewindSound = gOrvoApp->mSoundManager->GetSoundInstance(static_cast<unsigned>(sound));
        if (mRewindSound != nullptr)
            mRewindSound->Play(true, false);
    }
    return true;
}

void Board::EndRewind() {
    mRewinding = false;
    mRewindFrames.clear();
    mRewindStep = 0;
    mRewindShakeX = 0;
    mRewindStreakY = -1;
    if (mRewindSound != nullptr) {
        mRewindSound->Stop();
        mRewindSound->Release();
        mRewindSound = nullptr;
    }
}

void Board::BeginRewindFrame() {
    mRecordingFrame = false;
    GraphicsRecorder* recorder = gGraphicsRecorder;
    if (recorder == nullptr || !WantsReplays() || mInReplay)
        return;
    // A board at rest looks as its last moving frame did: the rewind starts
    // from there however long the player waited before asking.
    if (IsBoardStill() && mMoveDataVector.empty() && mSwapDataVector.empty())
        return;
    const int last = recorder->GetLastTick();
    // Frames from a later tick than the board's own are of a game since
    // left: a new game or a loaded one starts its own.
    if (last > mTickCount)
        recorder->DiscardFromTick(mTickCount + 1);
    else if (last >= 0 && mTickCount - last < kRewindFrameEvery)
        return;
    recorder->DiscardUpToTick(mTickCount - kRewindKeptTicks);
    recorder->SetCurrentTick(mTickCount);
    recorder->mRecording = true;
    mRecordingFrame = true;
}

void Board::EndRewindFrame() {
    if (mRecordingFrame && gGraphicsRecorder != nullptr)
        gGraphicsRecorder->mRecording = false;
    mRecordingFrame = false;
}

void Board::DrawRewindFrame(Graphics* g) {
    GraphicsRecorder* recorder = gGraphicsRecorder;
    if (recorder == nullptr || mRewindStep >= mRewindFrames.size()) {
        DrawGameElements(g);
        return;
    }
    // The frame and the checkerboard are drawn as ever; what the recorder
    // draws comes from the recording.
    recorder->mSuppressDrawing = true;
    DrawGameElements(g);
    recorder->mSuppressDrawing = false;
    g->PushState();
    // The recorded draws stand where they stood on the screen.
    g->TranslateF(-g->mTransX, -g->mTransY);
    g->Translate(BoardDraw::Px(mRewindShakeX), 0);
    recorder->Replay(g, mRewindFrames[mRewindStep]);
    g->PopState();
    if (mRewindStreakY >= 0) {
        g->PushState();
        g->SetColor(Color(255, 255, 255, 48));
        const int top = BoardDraw::Px(GetBoardY() + mRewindStreakY);
        const int left = BoardDraw::Px(GetBoardX());
        g->FillRect(left, top, BoardDraw::Px(GetBoardX() + kBoardCols * kCellSize) - left,
                    BoardDraw::Px(GetBoardY() + mRewindStreakY + kRewindStreakHeight) - top);
        g->PopState();
    }
}

void Board::HideReplayButton() {
    if (mReplayOfferCurve.GetOutValue() > 0)
        mReplayOfferCurve.SetCurve(kReplayOfferFadeCurve);
}

} // namespace Gliv
