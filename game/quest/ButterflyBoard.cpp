/*
 * Sends butterflies up the board from the bottom row and pulls them out at the top unless they are
 * matched first. Successful swaps and hypercubes lead to SpawnButterflies, which marks gems as
 * butterflies and gives each a countdown; UpdateGame lifts one whose countdown has run out by a
 * row, or starts its pull from the top row. A pull is marked by a source row below 0, which also
 * makes CanPlay refuse moves. PieceDestroyed rewards a freed butterfly and sends it flying. The
 * secret mode shares this path but scores points, which the quests don't.
 */
#include "game/quest/ButterflyBoard.h"

#include "animation/QuilAnim.h"
#include "game/app/OrvoApp.h"
#include "game/board/BoardDrawSupport.h"
#include "game/board/Piece.h"
#include "game/effects/ButterflyEffect.h"
#include "game/effects/EffectsManager.h"
#include "game/effects/Points.h"
#include "game/effects/PointsManager.h"
#include "game/quest/LimitParams.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cwchar>

namespace Gliv {

using BoardDraw::Px;

namespace {

// A climbing butterfly flutters as it trades places with the gem above.
const char* const kClimbCurve = "b;0,0.5,0.030303,1,####  R}###  O####  M~###  R####";
// A butterfly pulled up and out of the top of the board.
const char* const kPullCurve = "b+0,0.55,0.02,1,####         ~~^?L";
// The catch glow's pulse: a fresh one, or one that runs on from the last.
const char* const kCatchPulseCurve = "b;0,1,0.002857,1,#### #~###       ~~###~####";
// Used when a butterfly is caught while the pulse of the last one still runs.
const char* const kCatchPulseAgainCurve = "b;0,1,0.002857,1,~###         %~###|####";
// Placing a butterfly: two passes of this many tries.
constexpr int kPlaceTries = 100;
// A freed butterfly in a quest stays above the side panel's count.
constexpr double kQuestFlightFloor = 590;

// A quest float: finite and within a bound, else 0.
float ReadBoundedFloat(std::map<std::string, std::wstring>& params, const std::string& key, float bound) {
    // A missing key reads as an empty text and so gives 0. The finite test has to come before the
    // clamp, because a value that is not a number would pass through it.
    const float value = std::wcstof(params[key].c_str(), nullptr);
    if (!std::isfinite(value))
        return 0;
    return std::clamp(value, -bound, bound);
}

// An unknown name or a sound that isn't loaded is skipped silently.
void PlayNamed(const char* name) {
    const int id = GetResourceIdByName(name);
    if (gOrvoApp != nullptr && id >= 0 && GetSoundById(id) >= 0)
        gOrvoApp->PlaySample(GetSoundById(id), 0, 1.0, 0);
}

// max(1, base - floor(level x perLevel)), worked in double so that no
// parameter can overflow it.
int LevelCountdown(int base, int level, float perLevel) {
    // A base of 6 at level 3 with 0.5 per level takes off floor(1.5) = 1 and gives 5; at level 12
    // it would give 0 and is raised to 1. A negative rate lengthens the countdown, up to the cap.
    const double value = static_cast<double>(base) - std::floor(static_cast<double>(level) * perLevel);
    if (!(value > 1))
        return 1;
    return static_cast<int>(std::min<double>(value, kMaxLimitSeconds));
}

} // namespace

ButterflyBoard::ButterflyBoard() {
    // The board owns its copy of the spider. Without the animation mSpider stays null, and its
    // users here test for that.
    if (QuilAnim* shared = GetQuilAnimById(GetResourceIdByName("QUILANIM_ANIMS_SPIDER")))
        mSpider = shared->Duplicate();
}

ButterflyBoard::~ButterflyBoard() { delete mSpider; }

// UpdateGame sets the source row to -1 when a pull starts, and no place on the board has such a
// row, so the sign alone serves as the mark.
bool ButterflyBoard::IsBeingPulled(const Piece* piece) { return piece != nullptr && piece->mSrcRow < 0; }

void ButterflyBoard::Update() {
    QuestBoard::Update();
    if (mSpider != nullptr)
        mSpider->SetTint(Color::WhiteWithAlpha(GetBoardAlpha()));
}

void ButterflyBoard::DrawOverlay(Graphics* g, int priority) {
    if (IsHiddenUnderBackdrop())
        return;
    // The spider's place is applied as a translation and undone before the base draws, so it lies
    // under the rest of the overlay.
    if (mSpider != nullptr) {
        g->PushState();
        g->Translate(mSpider->mX, mSpider->mY);
        mSpider->Draw(g);
        g->PopState();
    }
    QuestBoard::DrawOverlay(g, priority);
}

void ButterflyBoard::Reset() {
    if (mSecretMode)
        mBoardStyle = 1;
    QuestBoard::Reset();
}

std::string ButterflyBoard::GetMusicName() { return "Butterflies"; }

// Play is locked from the moment a butterfly is pulled, before any game over.
bool ButterflyBoard::CanPlay() {
    for (auto& row : mBoard)
        for (Piece* piece : row)
            if (IsBeingPulled(piece))
                return false;
    return QuestBoard::CanPlay();
}

float ButterflyBoard::GetPointMultiplier() { return mSecretMode ? 5.0f : 1.0f; }

// Reads and bounds the quest's settings, then clears what the last game left, and calls the base
// last so that the new game starts from these values.
void ButterflyBoard::NewGame() {
    mDropCountdown = ReadLimitParam(mParams, "DropCountdown");
    mMoveCountdown = ReadLimitParam(mParams, "MoveCountdown");
    mDropCountdownPerLevel = ReadBoundedFloat(mParams, "DropCountdownPerLevel", kMaxLimitSeconds);
    mMoveCountdownPerLevel = ReadBoundedFloat(mParams, "MoveCountdownPerLevel", kMaxLimitSeconds);
    mSideSpawnChance = ReadBoundedFloat(mParams, "SideSpawnChance", kMaxWaveSize);
    mSideSpawnChancePerLevel = ReadBoundedFloat(mParams, "SideSpawnChancePerLevel", kMaxWaveSize);
    mSideSpawnChanceMax = ReadBoundedFloat(mParams, "SideSpawnChanceMax", kMaxWaveSize);
    // Wave sizes stay within what one wave can place, so that the placing
    // loop ends whatever the quest file says.
    mSpawnCountStart = std::clamp(ReadLimitParam(mParams, "SpawnCountStart"), 0, static_cast<int>(kMaxWaveSize));
    mSpawnCountMax = std::clamp(ReadBoundedFloat(mParams, "SpawnCountMax", kMaxWaveSize), 0.0f, kMaxWaveSize);
    mSpawnCountPerLevel = ReadBoundedFloat(mParams, "SpawnCountPerLevel", kMaxWaveSize);

    // A quest that leaves out the wave settings still gets waves of one butterfly.
    if (mSpawnCountMax == 0)
        mSpawnCountMax = 1.0f;
    if (mSpawnCountStart == 0)
        mSpawnCountStart = 1;
    mSpawnCount = static_cast<float>(mSpawnCountStart);

    mSpawnBacklog = 0;
    mHypercubeFired = false;
    mCatchGlow = 0;
    mMovesToDrop = 0;
    // Effects of the last game go before the new one starts, and the pointer to the latest is
    // dropped with them.
    if (mPostFXManager != nullptr)
        mPostFXManager->Clear();
    mLastButterflyEffect = nullptr;

    if (mSecretMode) {
        // The secret mode records and shows its total score.
        mScoreFromLevelPoints = false;
        mShowPointGoal = false;
    }

    mComboPending = false;
    mGrabTick = -1;
    mDeathSoundPlayed = false;
    mSpiderX = 3.0f;
    mSpiderWalkFromX = mSpiderWalkToX = mSpiderX;
    if (mSpider != nullptr)
        mSpider->Play("DROP", true);
    mSpiderWalkCurve.SetConstant(0);

    QuestBoard::NewGame();
}

// Starts a wave: sets the moves until the next one, lets wave size and edge chance grow towards
// their maxima, and then places butterflies in the bottom row. The growth applies from the first
// wave on, so that wave can already be larger than SpawnCountStart.
void ButterflyBoard::SpawnButterflies() {
    mMovesToDrop = LevelCountdown(mDropCountdown, mLevel, mDropCountdownPerLevel);
    mSpawnCount = std::clamp(std::min(mSpawnCountMax, mSpawnCount + mSpawnCountPerLevel), 0.0f, kMaxWaveSize);
    mSideSpawnChance = std::min(mSideSpawnChanceMax, mSideSpawnChance + mSideSpawnChancePerLevel);
    // Fractions carry over: with waves of 1.5, the first places one and leaves 0.5, and the second
    // has 2.0 and places two.
    mSpawnBacklog = std::clamp(mSpawnBacklog + mSpawnCount, 0.0f, 2 * kMaxWaveSize);

    while (mSpawnBacklog >= 1) {
        Piece* placed = nullptr;
        // The first pass takes plain gems only. If its tries fail, the second also accepts pieces
        // with other flags, as long as they have a colour.
        for (int pass = 0; pass < 2 && placed == nullptr; ++pass)
            for (int attempt = 0; attempt < kPlaceTries && placed == nullptr; ++attempt) {
                int col;
                const uint32_t r = mRand.Next();
                // A chance of 0.25 takes an edge column for draws below 25000 of 100000, left or
                // right with equal odds. Otherwise one of columns 1 to 6 is picked.
                if (mSideSpawnChance > static_cast<float>(r % 100000) / 100000.0f)
                    col = mRand.Next() % 2 == 1 ? kBoardCols - 1 : 0;
                else
                    col = 1 + static_cast<int>(mRand.Next() % 6);
                Piece* piece = mBoard[kBoardRows - 1][col];
                if (piece == nullptr || piece->IsFlagSet(PIECEFLAG_BUTTERFLY))
                    continue;
                if (piece->mFlags != 0 && (pass == 0 || piece->mColor < 0))
                    continue;
                // A piece still in motion is passed over, since it may not be at rest in its cell
                // yet.
                if (!IsPieceStill(piece))
                    continue;
                placed = piece;
            }
        if (placed != nullptr) {
            MakeButterfly(placed);
            PlayNamed("SOUND_BUTTERFLY_APPEAR");
            // The rate is kept on the piece, so each climb can work out its next countdown from
            // the level reached by then.
            placed->mSpareFloat = mMoveCountdownPerLevel;
            placed->mCounter = LevelCountdown(mMoveCountdown, mLevel, placed->mSpareFloat);
            placed->mDestroyed = false;
        }
        // Counted off even when no place was found. A crowded bottom row loses that butterfly
        // instead of holding the loop.
        mSpawnBacklog -= 1;
    }
}

// NewGame leaves the backlog at 0, so closing the help brings the first wave. A fraction left by
// an earlier wave keeps this from adding another.
void ButterflyBoard::QuestHelpDone() {
    if (mSpawnBacklog == 0)
        SpawnButterflies();
}

void ButterflyBoard::SwapSucceeded(SwapData& swap) {
    // Forced swaps, such as the climbs queued in UpdateGame, are not the player's moves and must
    // not shorten the wait.
    if (!swap.mForceSwap) {
        --mMovesToDrop;
        // With no butterfly left the next wave comes at once, however many moves remained.
        // SpawnButterflies sets the countdown anew in either case.
        if (CountLiveButterflies() == 0) {
            mMovesToDrop = 0;
            SpawnButterflies();
        } else if (mMovesToDrop <= 0) {
            SpawnButterflies();
        }
    }
    QuestBoard::SwapSucceeded(swap);
}

// Destroyed pieces can still stand in the grid for a while, so they are left out of the count.
int ButterflyBoard::CountLiveButterflies() {
    int count = 0;
    for (auto& row : mBoard)
        for (Piece* piece : row)
            if (piece != nullptr && piece->IsFlagSet(PIECEFLAG_BUTTERFLY) && !piece->mDestroyed)
                ++count;
    return count;
}

// The wave isn't started here: UpdateGame waits until the lightning is over, so the new
// butterflies aren't placed among gems being cleared.
void ButterflyBoard::DoHypercube(Piece* hypercube, int color) {
    QuestBoard::DoHypercube(hypercube, color);
    mHypercubeFired = true;
}

// The player may have one swap under way at a time. Climbs are forced swaps and don't block the
// player's, and a climb itself passes since byPlayer is false.
bool ButterflyBoard::QueueSwap(Piece* piece, int row, int col, bool forced, bool byPlayer, bool option3) {
    if (byPlayer)
        for (const SwapData& swap : mSwapDataVector)
            if (!swap.mForceSwap)
                return false;
    return QuestBoard::QueueSwap(piece, row, col, forced, byPlayer, option3);
}

// A butterfly in the top row has nowhere left to climb; its next step is the pull.
bool ButterflyBoard::IsTimeRunningOut() {
    for (Piece* piece : mBoard[0])
        if (piece != nullptr && piece->IsFlagSet(PIECEFLAG_BUTTERFLY))
            return true;
    return false;
}

void ButterflyBoard::LevelUp() {
    // The secret mode plays one endless level.
    if (!mSecretMode)
        QuestBoard::LevelUp();
}

bool ButterflyBoard::GameOver(bool announce) { return QuestBoard::GameOver(announce); }

int ButterflyBoard::GetBoardY() { return mLayoutOffsetY + 130; }

// The move's statistics are read after the base call. Pieces that are not butterflies end here,
// and in a quest so do butterflies cleared once the game is over.
void ButterflyBoard::PieceDestroyed(Piece* piece) {
    QuestBoard::PieceDestroyed(piece);
    if (piece == nullptr || !piece->IsFlagSet(PIECEFLAG_BUTTERFLY))
        return;
    if (!mSecretMode && mGameStats[kStatGameOver] != 0)
        return;
    const int moveId = piece->mMoveCreditId;
    const int freedThisMove = GetMoveStat(moveId, kStatButterfliesFreed, 0);
    MaxStat(kStatBestButterflyMove, freedThisMove, moveId);

    mComboPending = true;
    // With 12 freed in the game and 2 in this move, the points are 50 + 60 + 200 = 310.
    const int points = 50 + 5 * mGameStats[kStatButterfliesFreed] + 100 * freedThisMove;
    AddPoints(static_cast<int>(piece->GetScreenCenterX()), static_cast<int>(piece->GetScreenCenterY()), points,
              Color::White, piece->mMatchPartnerId, true, true, moveId, false, 1);
    mComboPending = false;

    AddButterflyEffect(piece);

    // In a quest the target reached buys every butterfly a move.
    if (!mSecretMode && GetLevelPoints() >= GetLevelPointsTarget())
        for (auto& row : mBoard)
            for (Piece* other : row)
                if (other != nullptr && other->IsFlagSet(PIECEFLAG_BUTTERFLY))
                    ++other->mCounter;
}

// Sends the freed butterfly flying, with its sound and the glow's pulse. The effect is given to
// the manager, or deleted at once if there is none.
void ButterflyBoard::AddButterflyEffect(Piece* piece) {
    auto* effect = new ButterflyEffect(this, piece->mId);
    mLastButterflyEffect = effect;
    if (!mSecretMode)
        effect->mPathY.mOutMin = kQuestFlightFloor;
    if (mPostFXManager != nullptr)
        mPostFXManager->AddEffect(effect);
    else
        delete effect;
    // The manager owns it from here.
    mLastButterflyEffect = nullptr;
    PlayNamed("SOUND_BUTTERFLYESCAPE");
    mCatchCurve.SetCurve(mCatchCurve.IsRunning() ? kCatchPulseAgainCurve : kCatchPulseCurve);
    // Keeps the countdown above 0, so a freed piece that is still in the grid isn't sent climbing.
    ++piece->mCounter;
}

Points* ButterflyBoard::AddPoints(int x, int y, int points, const Color& color, int popupId, bool levelPoints,
                                  bool multiplier, int moveId, bool showZero, int statsEntry) {
    // The butterfly quests score nothing.
    if (!mSecretMode)
        return nullptr;
    // Shows the popup for the points themselves. The rest deals with a second popup that names the
    // combo and sits above the first.
    Points* first =
        QuestBoard::AddPoints(x, y, points, color, popupId, levelPoints, multiplier, moveId, showZero, statsEntry);
    if (popupId <= 0)
        return first;
    // Move 5 gets -7. Being below 1, this id makes the inner AddPoints call return before the
    // combo part, so the recursion goes one level deep.
    const int comboId = -2 - moveId;
    // A combo popup is opened just while PieceDestroyed is adding its points; other points of the
    // move merely refresh one that already exists.
    if (!mComboPending && (mPointsManager == nullptr || mPointsManager->FindPoints(comboId) == nullptr))
        return first;
    const int freed = GetMoveStat(moveId, kStatButterfliesFreed, 0);
    // Without a popup to follow there is no combo to show.
    if (freed < 2 || first == nullptr)
        return first;
    // Adds 0 points, with showZero set so that a popup still appears. Its text is replaced below,
    // for example by "x3 COMBO".
    Points* combo = AddPoints(x, y, 0, Color::White, comboId, true, true, moveId, true, 1);
    if (combo == nullptr || combo == first)
        return first;
    combo->mX = first->mX;
    combo->mY = first->mY - 1000 * first->mScale;
    // Life, speed and colours are copied so that both popups rise, change and fade together.
    combo->mLife = first->mLife;
    combo->mRiseSpeed = first->mRiseSpeed;
    for (int i = 0; i < Points::kColorCycleCount; ++i)
        combo->mColorCycles[i] = first->mColorCycles[i];
    wchar_t text[32];
    std::swprintf(text, std::size(text), L"x%d COMBO", freed);
    combo->mText = text;
    return first;
}

void ButterflyBoard::UpdateGame() {
    QuestBoard::UpdateGame();
    mCatchCurve.IncInValue();
    // Closes a twentieth of the gap each tick: towards 1 from 0 it goes 0.05, then 0.0975, which
    // smooths jumps between pulses.
    mCatchGlow += (static_cast<float>(mCatchCurve.GetOutValue()) - mCatchGlow) / 20;
    for (auto& row : mBoard)
        for (Piece* piece : row)
            if (IsBeingPulled(piece))
                piece->mFallVelocity = 0.01f;

    // The flag is cleared before the wave, so one hypercube brings one wave.
    if (mHypercubeFired && mLightningStorms.empty()) {
        mHypercubeFired = false;
        SpawnButterflies();
    }

    UpdateSpider();

    // Tutorials waiting to be shown and lightning hold back climbs and pulls. The shaking goes on.
    const bool held = !mDeferredTutorials.empty() || !mLightningStorms.empty();
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col) {
            Piece* piece = mBoard[row][col];
            if (piece == nullptr || !piece->IsFlagSet(PIECEFLAG_BUTTERFLY))
                continue;
            // The shake warns of the top: 1 in row 0, 0.5 in row 1 and none from row 2 down.
            // During a pull it fades as the slide proceeds.
            const float shake = std::max(0.0f, (2 - row) * 0.5f);
            piece->mShakeAmount =
                IsBeingPulled(piece) ? shake * (1 - static_cast<float>(piece->mSlidePct.GetOutValue())) : shake;
            if (piece->mCounter > 0 || held)
                continue;
            if (row > 0) {
                // With a gap above there is nothing to trade places with, so the climb is dropped,
                // but the countdown still starts again.
                if (Piece* above = mBoard[row - 1][col]) {
                    (void)above;
                    // Forced and not by the player, so it costs no move and isn't refused because
                    // of a swap under way.
                    QueueSwap(piece, row - 1, col, true, false, false);
                    piece->mUpdateCurve.SetCurve(kClimbCurve);
                }
                piece->mCounter = LevelCountdown(mMoveCountdown, mLevel, piece->mSpareFloat);
                continue;
            }
            // A pull waits until the column has settled; the butterfly is looked at again next
            // tick, as its countdown stays at 0 or below.
            if (!IsColumnFullAndSteady(col))
                continue;
            // A pull under way, like one that starts below, ends the scan: butterflies later in
            // the grid don't climb in this tick.
            if (IsBeingPulled(piece))
                return;
            piece->mSrcCol = col;
            piece->mSrcRow = -1;
            piece->mSlidePct.SetCurve(kPullCurve);
            return;
        }
}

// A gap means gems have yet to fall, and a running scale curve means a piece is still changing
// size. A scale that is constant counts as steady.
bool ButterflyBoard::IsColumnFullAndSteady(int col) {
    if (!mLightningStorms.empty())
        return false;
    for (int row = 0; row < kBoardRows; ++row) {
        Piece* piece = mBoard[row][col];
        if (piece == nullptr)
            return false;
        if (piece->mScale.mType == CurvedVal::TYPE_CURVE_DATA && piece->mScale.IsRunning())
            return false;
    }
    return true;
}

void ButterflyBoard::DrawFrame(Graphics* g) {
    // The web is drawn before the base frame and so lies behind it.
    if (Image* web = GetImageById(GetResourceIdByName("IMAGE_BUTTERFLY_WEB")))
        g->DrawImage(web, Px(GetBoardX() - 167), 0);
    QuestBoard::DrawFrame(g);
}

void ButterflyBoard::DrawHUD(Graphics* g) {
    DrawFlower(g);
    QuestBoard::DrawHUD(g);
}

// Draws the blossom first and then the stem of the current mode, which sits lower in the secret
// mode. Both shift with the side panel, by nothing when it is at 180, and a missing picture is
// skipped without dropping the other.
void ButterflyBoard::DrawFlower(Graphics* g) {
    const char* stem = mSecretMode ? "IMAGE_BUTTERFLY_FLOWER_SECRET_STEM" : "IMAGE_BUTTERFLY_FLOWER_QUEST_STEM";
    const int baseY = mSecretMode ? 363 : 290;
    for (const char* name : {"IMAGE_BUTTERFLY_FLOWER_FLOWER", stem}) {
        const int id = GetResourceIdByName(name);
        Image* image = id >= 0 ? GetImageById(id) : nullptr;
        if (image == nullptr)
            continue;
        g->DrawImage(image, Px(GetImageOffsetXById(id)) + Px(GetSidePanelX() - 180),
                     Px(GetImageOffsetYById(id)) + Px(baseY));
    }
}

} // namespace Gliv
