/*
 * Builds, resets and tears down the game board, answers queries about its grid, and gives the
 * neutral defaults that modes override. The grid mBoard owns the pieces by row and column, while
 * mPieceMap finds them by id. The constructor makes the layers and helpers around the grid, and
 * Reset clears the state of one game so that another can start on the same board. The effects
 * layers read the board through small query methods. IsBoardStill is more than a query, since it
 * also announces the first settling through BoardSettled.
 */
#include "game/board/Board.h"

#include "audio/CustomBassMusicInterface.h"
#include "audio/SoundInstance.h"
#include "foundation/StrFormat.h"
#include "foundation/StringUtils.h"
#include "game/app/OrvoApp.h"
#include "game/app/ScreenCapture.h"
#include "game/board/Announcement.h"
#include "game/board/ColorGrid.h"
#include "game/board/LightningStorm.h"
#include "game/board/Piece.h"
#include "game/effects/Background.h"
#include "game/effects/EffectsManager.h"
#include "game/effects/Hyperspace.h"
#include "game/effects/PointsManager.h"
#include "game/profile/BadgeManager.h"
#include "game/profile/Profile.h"
#include "game/resources/ResourceTable.h"
#include "graphics/MemoryImage.h"
#include "graphics/SharedRenderTarget.h"
#include "particles/PIEffect.h"

#include <algorithm>
#include <climits>

namespace Gliv {

namespace {

// The speed meter is drawn through two off-screen images of this size, in
// design units.
constexpr int kSpeedImageWidth = 360;
constexpr int kSpeedImageHeight = 90;

// Lifts a music dip back to full volume over about a second.
constexpr const char* kMusicDipRelease = "b+0,1,0.01,1,~###         ~####";

// Zero without an application, so a headless board gives its layers an empty size.
int AppWidth() { return gOrvoApp != nullptr ? gOrvoApp->mWidth : 0; }
int AppHeight() { return gOrvoApp != nullptr ? gOrvoApp->mHeight : 0; }

Profile* CurrentProfile() { return gOrvoApp != nullptr ? gOrvoApp->mProfile : nullptr; }

int ScaleToArt(int designUnits) {
    // Multiplies before dividing, so the integer division loses only the final fraction. At 1200
    // units map one to one; at 768 the 360-unit width becomes 230, from 230.4.
    int artRes = gOrvoApp != nullptr ? gOrvoApp->mArtRes : 1200;
    return designUnits * artRes / 1200;
}

} // namespace

Board::Board() {
    // The grid starts empty through its member initialiser.
    mQuickExit = gOrvoApp != nullptr && gOrvoApp->GetBoolean("QuickExit", false);
    mGameOverCalled = false;
    mNextPieceId = 1;
    mFillBottomRow = 7;

    int seed = Rand();
    DebugTraceF("Seed: %d\r\n", seed);
    mRand.Seed(static_cast<unsigned>(seed));

    std::fill(std::begin(mGameStats), std::end(mGameStats), 0);
    mTranslucent = true;
    mClip = false;
    mUpdateFraction = 0;

    mPointsManager = new PointsManager(this);
    mPointsManager->Resize(0, 0, AppWidth(), AppHeight());
    AddWidget(mPointsManager);

    mBackground = nullptr;
    mBackgroundIdx = -1;

    // This layer is not added as a child, so the destructor deletes it by hand. mPostFXManager is
    // added and goes with the other children.
    mPreFXManager = new EffectsManager(this);
    mPreFXManager->Resize(0, 0, AppWidth(), AppHeight());
    mPostFXManager = new EffectsManager(this);
    mPostFXManager->Resize(0, 0, AppWidth(), AppHeight());
    AddWidget(mPostFXManager);

    if (Profile* profile = CurrentProfile())
        mTutorialFlags = static_cast<int>(profile->mFlags);
    mRecordedReplay.mTutorialFlags = mTutorialFlags;

    mFlagMask.mSet |= kFlagUpdate;
    // Constants and not running curves: the HUD sits in place and the board shows at full strength
    // until something starts a transition.
    mHudSlide.SetConstant(0);
    mHudAlpha.SetConstant(1);
    mBoardFadeCurve.SetConstant(1);
    mBoardZoomCurve.SetConstant(1);

    // Headless boards (tests, the simulator) have no device to draw through:
    // the meter images and its fire wait for a real application.
    if (gOrvoApp != nullptr && gOrvoApp->mGraphicsDriver != nullptr) {
        for (MemoryImage*& image : mSpeedBonusImages) {
            image = new MemoryImage(gOrvoApp);
            image->Create(ScaleToArt(kSpeedImageWidth), ScaleToArt(kSpeedImageHeight));
            image->mWantPurge = false;
            image->SetImageMode(true, true);
        }
    }
    int fireId = GetResourceIdByName("PIEFFECT_SPEEDMETER_FIRE");
    // The duplicate is the board's own and is deleted in the destructor; the effect from the table
    // is left alone. If the name or the effect is not found, no duplicate is made.
    if (PIEffect* fire = fireId >= 0 ? GetPIEffectById(fireId) : nullptr)
        mSpeedFireEffect = fire->Duplicate();

    mMouseUpPiece = nullptr;
    mHyperspace = nullptr;
    mExplodingBomb = nullptr;
    // Minus one lies outside the grid, so GetPieceAt answers null for a cursor that has not been
    // placed.
    mKeyCursorCol = -1;
    mKeyCursorRow = -1;
    mQueuedTutorial = -1;
    mComplementIdx = -1;
    mComplementLevel = -1;

    mColorPool.clear();
    // Each colour goes in twice, giving 0, 0, 1, 1 and so on, 2 * kGemColorCount entries in all.
    for (int color = 0; color < kGemColorCount; ++color) {
        mColorPool.push_back(color);
        mColorPool.push_back(color);
    }

    mBadgeManager = new BadgeManager(this);
}

Board::~Board() {
    // Storms go in reverse order and before the pieces and the effects layers, which are all still
    // whole at this point.
    for (auto it = mLightningStorms.rbegin(); it != mLightningStorms.rend(); ++it)
        delete *it;
    mLightningStorms.clear();
    delete mBadgeManager;
    mBadgeManager = nullptr;

    // Music dipped for this board eases back rather than jumping to full.
    CustomBassMusicInterface* music = gOrvoApp != nullptr ? gOrvoApp->mMusicInterface : nullptr;
    // A duck value of 0 means there is no dip to release, so the curve is left alone.
    if (music != nullptr && music->mDuckCurve.GetOutValue() != 0)
        music->mDuckCurve.SetCurveMatched(kMusicDipRelease, nullptr, 0.01);

    for (auto& row : mBoard) {
        // Each cell is nulled before the next piece is deleted, so code run by a later delete
        // finds no freed pointer in the cells already passed.
        for (Piece*& piece : row) {
            delete piece;
            piece = nullptr;
        }
    }
    // The children are the score popups, the post-effects layer and the buttons.
    RemoveAllWidgets(true, false);
    // These pointers referred to children handled by the call above, so they are nulled and not
    // deleted a second time.
    mPointsManager = nullptr;
    mPostFXManager = nullptr;
    mHintButton = mMenuButton = mReplayButton = mResetButton = mModeButton = nullptr;

    delete mPreFXManager;
    mPreFXManager = nullptr;
    // The background and a running transition live in the widget tree, not
    // among the board's children.
    for (Widget* widget : {static_cast<Widget*>(mBackground), static_cast<Widget*>(mHyperspace)}) {
        // Detached from its parent before the delete, or the widget tree would keep a pointer to a
        // freed widget. A widget that was never added has no parent and is just deleted.
        if (widget != nullptr && widget->mParent != nullptr)
            widget->mParent->RemoveWidget(widget);
        delete widget;
    }
    mBackground = nullptr;
    mHyperspace = nullptr;
    if (mRewindSound != nullptr)
        mRewindSound->Release();
    mRewindSound = nullptr;
    for (MemoryImage*& image : mSpeedBonusImages) {
        delete image;
        image = nullptr;
    }
    delete mSpeedFireEffect;
    mSpeedFireEffect = nullptr;
    for (PIEffect*& effect : mNovaEffects) {
        delete effect;
        effect = nullptr;
    }
    // Deletes the banners directly and not through Announcement::Update, whose erase would change
    // the list during this loop.
    for (Announcement* announcement : mAnnouncements)
        delete announcement;
    mAnnouncements.clear();
    if (mPlaybackSound != nullptr)
        mPlaybackSound->Release();
    mPlaybackSound = nullptr;
}

// Brings the state of a single game back to its start and keeps the widgets, effects layers and
// sounds. Storms and pieces are deleted first, then the lists and pointers that may still name
// them are emptied, and only then are counters, curves and replay state set.
void Board::Reset() {
    for (auto it = mLightningStorms.rbegin(); it != mLightningStorms.rend(); ++it)
        delete *it;
    mLightningStorms.clear();
    for (auto& row : mBoard) {
        for (Piece*& piece : row) {
            delete piece;
            piece = nullptr;
        }
    }
    mMoveDataVector.clear();
    mSwapDataVector.clear();
    // The end charts show the levels of the game about to start alone.
    mLevelStats.clear();
    // A queued move names pieces of the game that has just gone.
    mQueuedMoves.clear();
    mNewestPieces.clear();
    // Either of these may have pointed at a piece deleted by the loop above.
    mMouseUpPiece = nullptr;
    mExplodingBomb = nullptr;

    mTickCount = 0;
    // A game started after one that ended (PLAY AGAIN, the reset button)
    // starts in play: the end-of-game marks would end it again at once.
    mGameOverCalled = false;
    mGameStats[kStatGameOver] = 0;
    mGameStats[kStatGameEnding] = 0;
    std::fill(std::begin(mBumpVelocities), std::end(mBumpVelocities), 0.0f);
    std::fill(std::begin(mNextColumnCredit), std::end(mNextColumnCredit), -1);
    mPoints = 0;
    mCheckerColor1 = Color(6, 6, 6, 160);
    mCheckerColor2 = Color(24, 24, 24, 160);
    mDispPoints = 0;
    mLevelBarPct = 0;
    mCountdownBarPct = 0;
    mLevelPoints = 0;
    mLevel = 0;
    mFillMoveMax = 3;
    mPointMultiplier = 1;
    mMoveCounter = 0;
    mSavedCounter = 0;
    mFallStepCounter = 0;
    mTimeUpPending = false;
    mLastWarningTick = 0;
    mScramblesLeft = 2;
    mGameTicks = 0;
    mMoveTicks = 0;
    mSettleCountdown = 0;
    // Places the last match 1000 ticks before tick 0, in step with the gap below, so a new game
    // does not begin as if a match had just been made.
    mLastMatchTick = -1000;
    mLastMatchGap = 1000;
    mMatchCount = 0;
    mClearedCounter = 0;
    // A constant 1 is normal speed: the fall, swap and match speed factors are all derived from
    // this curve and come out as 1.
    mSpeedCurve.SetConstant(1);
    // The timer shows; a quest sets it to 0 while its help is pending.
    mQuestIntroCurve.SetConstant(1);
    mSpeedFactor = 0;
    mSpeedNeedle = 50;
    mSpeedBonusPoints = 0;
    mChainIntensity = 0;
    mMatchChainLength = 0;
    mMatchChainMax = 0;
    mLastMatchChainLength = 0;
    mBlazingSpeed = 0;
    mFrameOffset = 0;
    mColorSequenceIdx = 0;
    mColorSequenceBackIdx = 0;
    mColorSequenceFade = 0;
    mColorSequenceSlide = 22;
    mLastSwapColor = -1;
    // The clock starts from the application's tick count, not from the board's own mTickCount,
    // which was set to 0 above.
    mClockStart = gOrvoApp != nullptr ? gOrvoApp->mTickCount : 0;
    mClockShown = 0;
    mClockSpare = 0;
    // A game started over ends any replay and offers no move of the old one,
    // nor a picture of it to wind back through.
    EndRewind();
    // No tick is lower than INT_MIN, so the whole recording goes and not just its tail.
    if (gGraphicsRecorder != nullptr)
        gGraphicsRecorder->DiscardFromTick(INT_MIN);
    mInReplay = false;
    mParkedGame = Buffer();
    mParkedTutorials.clear();
    mReplayTicks = 0;
    mReplayOffered = false;
    mReplayOfferCurve.SetConstant(0);
    mLastMoveReplay = ReplayData();
    mHintTimer = 0;
    mIdleTicks = 0;
    mDarkness = 0;
    mDarknessFloor = 0;
    mTint = 0;
    mShowRankUp = false;
    mShowBadges = false;
    mGetReadyTicks = 0;
    mGoTicks = 0;

    RestDisplayCounters();

    // The manager is replaced whole, so nothing it held for the last game is carried into the
    // next.
    delete mBadgeManager;
    mBadgeManager = new BadgeManager(this);
    mNewBadges.clear();
}

// Returned by reference, so a caller can also set the title through it.
std::wstring& Board::GetTitle() { return mParams["Title"]; }

// What the effects layers ask of the board.

float Board::GetEffectsPauseFade() { return mPauseFade; }

// Takes an id and not a pointer, so an effect can outlast the piece it follows: an unknown id
// gives false and leaves the three outputs as they were.
bool Board::GetEffectsPiece(int pieceId, float& screenX, float& screenY, float& alpha) {
    Piece* piece = GetPieceById(pieceId);
    if (piece == nullptr)
        return false;
    screenX = piece->GetScreenX();
    screenY = piece->GetScreenY();
    alpha = static_cast<float>(piece->mAlpha.GetOutValue());
    return true;
}

bool Board::IsGameOverSlideDone() {
    // The slide counts only once the game-over mark is set, so a curve resting at 1 in a running
    // game does not pass.
    return mGameStats[kStatGameOver] > 0 && mGameOverSlide.GetOutValue() >= 1.0;
}

float Board::GetHudSlideOffset() { return static_cast<float>(mHudSlide.GetOutValue()); }
EffectsManager* Board::GetPostEffectsManager() { return mPostFXManager; }
bool Board::IsLevelTransitionRunning() { return mHyperspace != nullptr; }
bool Board::IsBoardExiting() { return mExiting; }

// Turns each quad into its bounding box by taking the smallest and largest corner on each axis, so
// the order of the corners does not matter. X corners of 10, 50, 40 and 20 give left 10 and right
// 50. A slanted quad gets a box larger than itself. The list is cleared first, so nothing from an
// earlier call remains.
void Board::GetEffectsDistortionQuads(std::vector<EffectsDistortionQuad>& quads) {
    quads.clear();
    for (const DistortionQuad& quad : mDistortionQuads) {
        EffectsDistortionQuad area;
        area.mLeft = *std::min_element(std::begin(quad.mX), std::end(quad.mX));
        area.mRight = *std::max_element(std::begin(quad.mX), std::end(quad.mX));
        area.mTop = *std::min_element(std::begin(quad.mY), std::end(quad.mY));
        area.mBottom = *std::max_element(std::begin(quad.mY), std::end(quad.mY));
        quads.push_back(area);
    }
}

int Board::GetEffectsScoreMultiplier() { return mPointMultiplier; }
float Board::GetEffectsPointMultiplier() { return GetPointMultiplier(); }
float Board::GetEffectsPieceAlpha() { return GetPieceAlpha(); }
float Board::GetEffectsBoardAlpha() { return GetBoardAlpha(); }
float Board::GetEffectsGameOverSlide() { return static_cast<float>(mGameOverSlide.GetOutValue()); }

// Follows the same contract as GetEffectsPiece: on false, the outputs hold nothing new.
bool Board::GetEffectsPieceLook(int pieceId, int& color, float& overlayAmount) {
    Piece* piece = GetPieceById(pieceId);
    if (piece == nullptr)
        return false;
    color = piece->mColor;
    overlayAmount = piece->mOverlayAmount;
    return true;
}

// Geometry and lookups.

int Board::GetColAt(int x) const { return (x < 0 || x >= kBoardSize) ? -1 : x / kCellSize; }
// Takes a position measured from the board's top edge, with the far edge excluded. The test for
// negative values is needed because integer division rounds toward zero: a y just above the board
// would otherwise come out as row 0.
int Board::GetRowAt(int y) const { return (y < 0 || y >= kBoardSize) ? -1 : y / kCellSize; }

// The bounds check lets callers probe the neighbours of edge cells freely. A null answer means
// either an empty cell or one outside the grid, and the two cannot be told apart.
Piece* Board::GetPieceAt(int row, int col) {
    if (row < 0 || row >= kBoardRows || col < 0 || col >= kBoardCols)
        return nullptr;
    return mBoard[row][col];
}

// Tests each piece's current position and not its cell, so a falling piece is found where it is at
// that moment. The right and bottom edges are excluded, so two pieces resting side by side cannot
// both match. If moving pieces overlap, the first in row order wins.
Piece* Board::GetPieceAtPoint(int x, int y) {
    for (auto& row : mBoard) {
        for (Piece* piece : row) {
            if (piece == nullptr)
                continue;
            if (x >= piece->mX && x < piece->mX + kCellSize && y >= piece->mY && y < piece->mY + kCellSize)
                return piece;
        }
    }
    return nullptr;
}

Piece* Board::GetPieceById(int id) {
    // Minus one stands for no piece, so callers can pass an unset id without checking it.
    if (id == -1)
        return nullptr;
    auto it = mPieceMap.find(id);
    return it != mPieceMap.end() ? it->second : nullptr;
}

Piece* Board::GetSelectedPiece() {
    for (auto& row : mBoard)
        for (Piece* piece : row)
            if (piece != nullptr && piece->mSelected)
                return piece;
    return nullptr;
}

// The credit only ever rises: a piece credited with move 5 keeps 5 when offered 3 and takes 7 when
// offered 7. The return value is the credit after the update.
int Board::UpdatePieceMoveId(Piece* piece, int moveId) {
    piece->mMoveCreditId = std::max(piece->mMoveCreditId, moveId);
    return piece->mMoveCreditId;
}

// Twice the distance of the piece's centre from the middle of the board: negative to the left, 0
// in the middle, positive to the right.
int Board::GetPanForPiece(Piece* piece) {
    // A gentle spread: the outer columns sit about a tenth of the way to
    // either side.
    return static_cast<int>((piece->mX + kCellSize / 2 - kBoardSize / 2) * 2);
}

bool Board::IsPieceStill(Piece* piece) {
    // Only a scale that runs on curve data counts as movement; a constant scale, whatever its
    // size, does not keep the piece from being still.
    bool scaling = piece->mScale.mType == CurvedVal::TYPE_CURVE_DATA && piece->mScale.IsRunning();
    // The position is compared exactly, so whatever moves a piece must end by setting mY to the
    // row's own value. A piece resting a fraction off its row would keep the whole board from
    // being still.
    return piece->mFallVelocity == 0 && piece->mY == static_cast<float>(piece->mRow * kCellSize) && !scaling &&
           !IsPieceSwapping(piece) && piece->mExplodeDelay <= 0 && piece->mSlidePct.GetOutValue() == 0 &&
           !piece->IsFlagSet(PIECEFLAG_HELD);
}

// Looks at neither the fall velocity nor the position, so a piece in mid-fall can pass. It does
// not replace IsPieceStill, which in turn ignores mCanMove.
bool Board::IsPieceMovable(Piece* piece) {
    return !IsPieceSwapping(piece) && piece->mCanMove && piece->mExplodeDelay <= 0 &&
           piece->mSlidePct.GetOutValue() == 0 && !piece->IsFlagSet(PIECEFLAG_HELD);
}

// The grid owns the returned piece, which starts at its cell's resting position. Row and column
// must be valid, because the grid is indexed here without a check.
Piece* Board::CreatePiece(int row, int col) {
    // A piece already in the cell leaves the board the way any removed piece
    // does, or nothing would own it and swaps could still name it.
    if (Piece* previous = mBoard[row][col])
        RemovePiece(previous);
    Piece* piece = new Piece(this);
    piece->mCreationTick = mTickCount;
    piece->mRow = row;
    piece->mCol = col;
    piece->mX = static_cast<float>(GetColX(col));
    piece->mY = static_cast<float>(GetRowY(row));
    mBoard[row][col] = piece;
    return piece;
}

// The search starts from 0, so an empty move list, or one with only negative values, gives 0, as
// does an index out of range. Moves with 3, 8 and 5 give 8.
int Board::GetMaxMoveStat(int n) {
    if (n < 0 || n >= kStatCount)
        return 0;
    int best = 0;
    for (const MoveData& move : mMoveDataVector)
        best = std::max(best, move.mStats[n]);
    return best;
}

int Board::CountPiecesWithFlag(int n) {
    int count = 0;
    for (const auto& row : mBoard)
        for (const Piece* piece : row)
            if (piece != nullptr && piece->IsFlagSet(n))
                ++count;
    return count;
}

// An id that is already registered keeps its first piece, because emplace does not overwrite. It
// must be unregistered before it can name another.
void Board::RegisterPieceId(int id, Piece* piece) { mPieceMap.emplace(id, piece); }
void Board::UnregisterPieceId(int id) { mPieceMap.erase(id); }

int Board::GetBoardX() { return mLayoutOffsetX + 523; }
int Board::GetBoardY() { return mLayoutOffsetY + 75; }
DeviceImage* Board::RenderScreenToImage() {
    // The target is made at the first capture and kept for later ones. Until then GetScreenPicture
    // answers null.
    if (mScreenPicture == nullptr)
        mScreenPicture = std::make_unique<SharedRenderTarget>();
    return CaptureScreen(*mScreenPicture, "BoardExit");
}

DeviceImage* Board::GetScreenPicture() const {
    return mScreenPicture != nullptr ? mScreenPicture->GetImage() : nullptr;
}

float Board::GetBoardAlpha() { return static_cast<float>(mBoardFadeCurve.GetOutValue()); }
float Board::GetHudAlpha() { return GetBoardAlpha(); }
// The pieces fade out as the pause fades in: a pause fade of 0.25 with a HUD alpha of 0.8 gives
// 0.6, and a full pause fade of 1 hides them.
float Board::GetPieceAlpha() { return (1.0f - mPauseFade) * GetHudAlpha(); }
int Board::GetBoardCenterX() { return GetBoardX() + kBoardSize / 2; }

// State of play.

bool Board::IsBoardStill() {
    // These two tests are cheap and come before the walk over the pieces and the search for runs.
    // A storm or a settle countdown counts as movement even when each piece is at rest.
    if (!mLightningStorms.empty() || mSettleCountdown > 0)
        return false;
    for (auto& row : mBoard)
        for (Piece* piece : row)
            if (piece != nullptr && !IsPieceStill(piece))
                return false;
    // Pieces can all be at rest and still form a run, so resting pieces alone do not make a still
    // board.
    if (ColorGrid(*this).HasRun())
        return false;
    // The flag is set before the hook is called, so a BoardSettled that asks IsBoardStill again
    // does not recurse. While the flag stays set, later calls answer true without announcing
    // anything.
    if (!mHasSettled) {
        mHasSettled = true;
        BoardSettled();
    }
    return true;
}

bool Board::IsReadyForGameOver() { return IsBoardStill(); }

bool Board::IsLevelUpPending() { return mLevelUpPending; }

// Either mark is enough to end play, so a game that is still in its ending already counts as over.
bool Board::IsGameInProgress() { return mGameStats[kStatGameOver] <= 0 && mGameStats[kStatGameEnding] <= 0; }

// Writes the start of an event: the kind as one byte, then the tick. On false nothing has been
// written, so a caller must add the event's own data only after true, or the stream would hold
// data without a header. Kinds must fit in a byte, since higher bits are cut off.
bool Board::RecordReplayEvent(int kind) {
    if (!WantReplayRecording())
        return false;
    mEventStream.WriteByte(static_cast<unsigned char>(kind));
    mEventStream.WriteLong(mTickCount);
    return true;
}

// The neutral answers a mode changes by overriding.

std::string Board::GetSavedGameName() { return ""; }
std::string Board::GetMusicName() { return "Classic"; }
bool Board::AcceptFirstFill() { return mLevel != 0 && mBlazingSpeed == 0; }
bool Board::WantSpeedBonus() { return true; }
bool Board::WantSpecialGemCreation() { return true; }
bool Board::WantStarGems() { return true; }
bool Board::LegacyFlag() { return true; }
bool Board::WantLargeFlameBlast() { return false; }
bool Board::WantFreeSwaps() { return false; }
bool Board::WantsBackground() { return true; }
bool Board::WantsLevelBasedBackground() { return false; }
// A limit of 0 means an untimed game. IsTimedMode reads this value, and so do the level bar,
// through it, and the countdown bar, so a mode that overrides this one method with a positive
// limit switches all three.
int Board::GetTimeLimit() { return 0; }
// Without an application this is false even in a timed mode, so real time does not run on a
// headless board.
bool Board::IsRealTimeActive() { return IsTimedMode() && !mPaused && gOrvoApp != nullptr && gOrvoApp->mActive; }
int Board::GetHintDelay() { return 15; }
bool Board::IsTimedMode() { return GetTimeLimit() != 0; }
bool Board::WantHypermixerEdgeCheck() { return false; }
bool Board::WantHypermixerBottomCheck() { return true; }
bool Board::WantAnnihilatorReplacement() { return false; }
bool Board::WantsReplays() { return false; }
bool Board::WantReplayRecording() { return false; }
bool Board::WantGentleEffects() { return false; }
bool Board::WantsTutorialReplays() { return true; }
int Board::GetGemsPopupThreshold() { return 10; }
int Board::GetMinComplementLevel() { return 0; }
// Falling follows only 65 percent of a change in speed, while swaps and matches follow all of it.
// A curve value of 2 gives 1.65 here, and a value of 1 gives exactly 1.
float Board::GetFallSpeedFactor() { return 1.0f + (static_cast<float>(mSpeedCurve.GetOutValue()) - 1.0f) * 0.65f; }
float Board::GetSwapSpeedFactor() { return static_cast<float>(mSpeedCurve.GetOutValue()); }
float Board::GetMatchSpeedFactor() { return static_cast<float>(mSpeedCurve.GetOutValue()); }
float Board::GetGameSpeed() { return 1.0f; }
float Board::GetBaseSpeed() { return 1.0f; }
float Board::GetPointMultiplier() { return 1.0f; }
float Board::GetRankPointMultiplier() { return GetPointMultiplier(); }
std::wstring Board::GetHudModeText() { return L""; }
int Board::GetBottomWidgetOffset() { return 0; }
bool Board::WantColorSequence() { return false; }
int Board::GetHudModeValue() { return 0; }
bool Board::WantHypermixers() { return false; }
bool Board::WantMatchPulse() { return true; }
bool Board::WantDrawTimer() { return true; }

// A set bit n means tutorial n is not wanted, so n = 3 tests the mask 8, and the FLAG_HINTS_OFF
// bit turns off all of them at once. Blazing speed and a pending time-up also hold tutorials back,
// but leave the flags alone, so a tutorial can still come later.
bool Board::WantTutorial(int n) {
    constexpr int kTutorialsOff = 1 << FLAG_HINTS_OFF;
    return (mTutorialFlags & (1 << n)) == 0 && (mTutorialFlags & kTutorialsOff) == 0 && mBlazingSpeed == 0 &&
           !mTimeUpPending;
}

bool Board::WantAutoload() { return true; }
void Board::HypermixerDropped() {}
int Board::GetHyperspaceTransType() { return 0; }
void Board::BoardSettled() {}
void Board::DialogClosed(int) {}
void Board::NewHyperMixer(Piece*) {}
bool Board::WantPointComplements() { return true; }
bool Board::IsHypermixerPiece(Piece* piece) { return piece->IsFlagSet(PIECEFLAG_HYPERCUBE); }
void Board::UpdateMode() {}
bool Board::WantSpecialDrop(std::vector<Piece*>&) { return false; }
bool Board::DropSpecialPieces(std::vector<Piece*>&) { return false; }
bool Board::WantMoveOnFill(std::vector<Piece*>&, int) { return true; }
bool Board::IsFillAcceptable(std::vector<Piece*>&) { return true; }
int Board::GetFillMoveTries() { return 5; }
void Board::SwapSucceeded(SwapData&) {}
void Board::SwapFailed(SwapData&) {}
void Board::PieceDestroyedInSwap(Piece*) {}
void Board::CelDestroyedBySpecial(int, int) {}
bool Board::LegacySwapQuery(int, Piece*, std::vector<Piece*>&) { return false; }
void Board::SetsMatched(std::vector<MatchSet>&, std::vector<Piece*>&, bool) {}
float Board::GetSpeedBonusRate() { return 0.075f; }
bool Board::WantTopFrame() { return true; }
bool Board::WantBottomFrame() { return true; }
bool Board::WantLevelBar() { return !IsTimedMode(); }
bool Board::WantCountdownBar() { return GetTimeLimit() > 0; }
int Board::GetTutorialSeed() { return 0; }
int Board::GetLevelPoints() { return mLevelPoints; }
void Board::SliderVal(int, double) {}

// The display of the multiplier badge, the count popups and the complement
// banner come to rest: a new game and a loaded game start without them.
void Board::RestDisplayCounters() {
    for (CurvedVal& curve : mCascadeCurves)
        curve.SetConstant(0);
    for (CurvedVal& curve : mPulseCurves)
        curve.SetConstant(0);
    mGemsPopupCount = mGemsPopupBest = 0;
    mCascadesPopupCount = mCascadesPopupBest = 0;
    for (CurvedVal& curve : mGemsPopupCurves)
        curve.SetConstant(0);
    for (CurvedVal& curve : mCascadesPopupCurves)
        curve.SetConstant(0);
    mComplementIdx = -1;
    // The level rests at -1, below the 0 that GetMinComplementLevel gives by default.
    mComplementLevel = -1;
}

} // namespace Gliv
