#include "game/modes/DigBoard.h"

#include "animation/QuilAnim.h"
#include "game/app/OrvoApp.h"
#include "game/board/Piece.h"
#include "game/effects/EffectsManager.h"
#include "game/quest/DigGoal.h"
#include "game/quest/LimitParams.h"
#include "game/quest/TextNotifyEffect.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"

#include <cstdint>
#include <cwchar>
#include <cwctype>

namespace Gliv {

namespace {

// The board's share of the rank points: digging scores slowly.
// Marks the deal block and its layout: a later layout takes a new version.
constexpr int kDealBlockTag = 0x4C414544;
constexpr int kDealBlockVersion = 1;
// Marks the motion block, which follows the deal block.
constexpr int kMotionBlockTag = 0x4E544F4D;
constexpr int kMotionBlockVersion = 1;

constexpr float kRankPointMultiplier = 8.0f / 3.0f;
// Above this many ticks left a bonus keeps the clock's length as it stands.
constexpr int kLongClockTicks = 9000;
// The elapsed clock a re-based long clock starts from: the board holds the
// first kClockGraceTicks, so the shown time stands still for 50 ticks.
constexpr int kRebasedElapsedTicks = 200;
constexpr int kRebasedShortClockTicks = DigBoard::kMinBarSeconds * 100 + kRebasedElapsedTicks;
// Where the bonus notices stand, in design units.
constexpr float kBonusNoticeX = 1000;
constexpr float kBonusNoticeY = 1100;

int ArtRes() { return gOrvoApp != nullptr ? gOrvoApp->mArtRes : 1200; }

// Base-10 digits after optional blanks and a sign; the first other
// character ends the number.
int ReadDecimal(const std::wstring& text) {
    size_t at = 0;
    while (at < text.size() && std::iswspace(text[at]))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == L'-' || text[at] == L'+'))
        negative = text[at++] == L'-';
    long long value = 0;
    for (; at < text.size() && text[at] >= L'0' && text[at] <= L'9'; ++at) {
        value = value * 10 + (text[at] - L'0');
        if (value > kMaxLimitSeconds)
            value = kMaxLimitSeconds;
    }
    return static_cast<int>(negative ? -value : value);
}

} // namespace

DigBoard::DigBoard() {
    mTimeBonus = 10;
    mTimePenalty = 3000;
    mMegaTimeBonus = mTimeBonus;
}

DigBoard::~DigBoard() = default;

DigGoal* DigBoard::GetDigGoal() { return dynamic_cast<DigGoal*>(mGoal); }

void DigBoard::Update() {
    QuestBoard::Update();
    if (DigGoal* goal = GetDigGoal())
        goal->UpdateScrollingPieces();
}

void DigBoard::DrawOverlay(Graphics* g, int priority) {
    if (IsHiddenUnderBackdrop())
        return;
    if (DigGoal* goal = GetDigGoal(); goal != nullptr && mSecretMode)
        goal->DrawClearedBanner(g, true);
    QuestBoard::DrawOverlay(g, priority);
}

void DigBoard::KeyChar(wchar_t ch) { TimeLimitBoard::KeyChar(ch); }

bool DigBoard::IsLevelUpPending() {
    if (QuestBoard::IsLevelUpPending())
        return true;
    DigGoal* goal = GetDigGoal();
    return goal != nullptr && goal->AreTopRowsClearOfTiles(true);
}

void DigBoard::Reset() {
    if (mSecretMode) {
        mBoardStyle = 1;
        mBarPixelOffset = ArtRes() * 24 / 1200;
    }
    QuestBoard::Reset();
    if (mSecretMode)
        QuestBoard::SetColorCount(4);
    mTicksLeftCap = 0;
}

std::string DigBoard::GetMusicName() { return mMusicName; }

bool DigBoard::WantHypermixerBottomCheck() {
    DigGoal* goal = GetDigGoal();
    return goal != nullptr ? goal->mHypermixerCooldown == 0 : TimeLimitBoard::WantHypermixerBottomCheck();
}

float DigBoard::GetRankPointMultiplier() { return kRankPointMultiplier; }

void DigBoard::HypermixerDropped() {
    if (DigGoal* goal = GetDigGoal())
        goal->mHypermixerCooldown = kHypermixerCooldownSwaps;
}

void DigBoard::NewGame() {
    TimeLimitBoard::NewGame();
    // Without a mega bonus of its own the quest's mega bonus is its ordinary one.
    const auto mega = mParams.find("MegaTimeBonus");
    mMegaTimeBonus = mega != mParams.end() ? ReadDecimal(mega->second) : mTimeBonus;
    if (DigGoal* goal = GetDigGoal(); goal != nullptr && mSecretMode)
        mPowerGemThreshold = goal->mPowerGemThresholdDepth0;
}

void DigBoard::AddTimeBonus(bool mega) {
    const int seconds = mega ? mMegaTimeBonus : mTimeBonus;
    wchar_t text[64];
    std::swprintf(text, sizeof(text) / sizeof(text[0]), mega ? L"+%d SECOND MEGA BONUS" : L"+%d SECOND BONUS",
                  seconds);
    auto* notice = new TextNotifyEffect();
    notice->mText = text;
    notice->mFont = GetFontById(FONT_DIALOG_HEADER);
    notice->mX = kBonusNoticeX;
    notice->mY = kBonusNoticeY;
    DigGoal* goal = GetDigGoal();
    if (goal != nullptr && goal->mOverlayEffects != nullptr)
        goal->mOverlayEffects->AddEffect(notice);
    else
        mPostFXManager->AddEffect(notice);

    mTimeLimit = ClampLimitValue(static_cast<long long>(mTimeLimit) + seconds);
    mClockStarted = mClockStarted || mTimeLimit > 0;
    // The clock is re-based so that the board's own ticks left stay at or
    // above t for the next 50 ticks; the cap holds the shown time at t
    // meanwhile, and the bar's full length is at least kMinBarSeconds.
    const int ticksLeft = TimeLimitBoard::GetTicksLeft();
    mTicksLeftCap = ticksLeft;
    if (ticksLeft > kLongClockTicks) {
        mTimeLimit = (ticksLeft + 99) / 100;
        mGameTicks = kRebasedElapsedTicks;
    } else {
        mTimeLimit = kMinBarSeconds;
        mGameTicks = kRebasedShortClockTicks - ticksLeft;
    }
}

bool DigBoard::GameOver(bool announce) {
    mPoints = mLevelPoints;
    const int before = mGameStats[kStatGameOver];
    const bool ended = QuestBoard::GameOver(announce);
    if (mSecretMode && before <= 0 && mGameStats[kStatGameOver] > 0) {
        if (QuilAnim* digging = GetQuilAnimById(GetResourceIdByName("QUILANIM_QUEST_DIG_DIAMONDMINEUI")))
            digging->Play("death", true);
        if (gOrvoApp != nullptr)
            gOrvoApp->PlaySample(GetSoundById(GetResourceIdByName("SOUND_DIAMOND_MINE_DEATH")), 0, 1.0, 0);
    }
    return ended;
}

void DigBoard::UnregisterPieceId(int id) {
    Board::UnregisterPieceId(id);
    DigGoal* goal = GetDigGoal();
    if (goal == nullptr)
        return;
    for (Piece*& piece : goal->mScrolledOffPieces) {
        if (piece != nullptr && piece->mId == id)
            piece = nullptr;
    }
}

bool DigBoard::WantMoveOnFill(std::vector<Piece*>& newPieces, int tries) {
    DigGoal* goal = GetDigGoal();
    if (goal == nullptr)
        return true;
    // The first gem falling into a column takes the front drop, the second
    // the one behind it; further gems take none.
    int next[kBoardCols];
    for (int& entry : next)
        entry = 1;
    for (int i = 0; i < static_cast<int>(newPieces.size()); ++i) {
        Piece* piece = newPieces[i];
        if (piece == nullptr || piece->mCol < 0 || piece->mCol >= kBoardCols)
            continue;
        const int k = next[piece->mCol]--;
        if (k < 0)
            continue;
        const auto& drop = goal->mScrolledOffRows[k][piece->mCol];
        if (drop.mFlags == -1 || piece->mFlags != 0)
            continue;
        if (i < tries && (drop.mFlags == 0 || tries >= 100))
            continue;
        piece->mFlags = drop.mFlags & 7;
        if (drop.mColor != -1 || (drop.mFlags & 2) != 0)
            piece->mColor = drop.mColor;
    }
    return true;
}

bool DigBoard::IsFillAcceptable(std::vector<Piece*>& newPieces) {
    if (!TimeLimitBoard::IsFillAcceptable(newPieces))
        return false;
    DigGoal* goal = GetDigGoal();
    if (goal == nullptr)
        return true;
    // Each gem uses up its column's front drop; the one behind moves up.
    for (Piece* piece : newPieces) {
        if (piece == nullptr || piece->mCol < 0 || piece->mCol >= kBoardCols)
            continue;
        goal->mScrolledOffRows[1][piece->mCol] = goal->mScrolledOffRows[0][piece->mCol];
        goal->mScrolledOffRows[0][piece->mCol] = {-1, -1};
    }
    return true;
}

int DigBoard::GetTicksLeft() {
    const int ticksLeft = TimeLimitBoard::GetTicksLeft();
    if (mTicksLeftCap != 0 && mTicksLeftCap < ticksLeft)
        return mTicksLeftCap;
    return ticksLeft;
}

void DigBoard::SwapSucceeded(SwapData& swap) {
    QuestBoard::SwapSucceeded(swap);
    DigGoal* goal = GetDigGoal();
    if (goal != nullptr && goal->mHypermixerCooldown > 0)
        --goal->mHypermixerCooldown;
}

void DigBoard::SpecialPiecesDropped(bool dropped) {
    QuestBoard::SpecialPiecesDropped(dropped);
    // The deal also ends here: the board the player meets has four colours,
    // and the first refill of play already draws from five.
    if (mSecretMode && mColorCount == 4)
        QuestBoard::SetColorCount(5);
}

bool DigBoard::SaveModeState(Buffer& buffer) {
    if (!QuestBoard::SaveModeState(buffer))
        return false;
    DigGoal* goal = GetDigGoal();
    if (goal != nullptr && goal->HasSavedState()) {
        buffer.WriteLong(kDealBlockTag);
        buffer.WriteLong(kDealBlockVersion);
        buffer.WriteString(goal->mDealRand.GetState());
        buffer.WriteLong(kMotionBlockTag);
        buffer.WriteLong(kMotionBlockVersion);
        goal->SaveMotion(buffer);
        buffer.WriteLong(mTicksLeftCap);
    }
    return true;
}

bool DigBoard::LoadModeState(Buffer& buffer) {
    if (!QuestBoard::LoadModeState(buffer))
        return false;
    DigGoal* goal = GetDigGoal();
    if (goal != nullptr && goal->HasSavedState() && !LoadDealAndMotion(*goal, buffer))
        return false;
    if (mSecretMode && goal != nullptr) {
        // Five colours from the end of the deal until the first scroll, six
        // from its start on.
        QuestBoard::SetColorCount(goal->mDepth > 0 || goal->IsScrolling() ? 6 : 5);
    }
    return true;
}

bool DigBoard::LoadDealAndMotion(DigGoal& goal, Buffer& buffer) {
    // Anything after the goal's block is a deal block this game can read,
    // then a motion block, or the save is damaged. Saves made before either
    // end before it, and load at rest.
    if (buffer.AtEnd()) {
        goal.SettleTiles();
        return true;
    }
    if (buffer.ReadLong() != kDealBlockTag || buffer.ReadLong() != kDealBlockVersion)
        return false;
    if (!goal.mDealRand.SetState(buffer.ReadString()) || buffer.ReadPastEnd())
        return false;
    if (buffer.AtEnd()) {
        goal.SettleTiles();
        return true;
    }
    if (buffer.ReadLong() != kMotionBlockTag || buffer.ReadLong() != kMotionBlockVersion || !goal.LoadMotion(buffer))
        return false;
    // The clock's cap closes the save.
    unsigned char bytes[4];
    if (!QuestGoal::ReadSavedBytes(buffer, bytes, 4) || !buffer.AtEnd())
        return false;
    const int cap = static_cast<int>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                                     static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
    if (cap < 0 || cap > kMaxLimitSeconds * 100)
        return false;
    mTicksLeftCap = cap;
    return true;
}

void DigBoard::UpdateFalling() {
    Board::UpdateFalling();
    DigGoal* goal = GetDigGoal();
    if (goal == nullptr || !goal->mTileRiseCurve.IsRunning())
        return;
    // The goal raises the tiles of the first fill itself.
    for (const auto& [id, tile] : goal->mTiles) {
        if (Piece* piece = GetPieceById(id))
            piece->mFallVelocity = 0;
    }
}

bool DigBoard::WantsBackground() { return !mSecretMode; }

void DigBoard::DrawCountdownBar(Graphics* g) {
    const int shift = mFrameOffset * ArtRes() / 1200;
    g->Translate(0, -shift);
    Board::DrawCountdownBar(g);
    g->Translate(0, shift);
}

void DigBoard::DrawHUD(Graphics*) {}

} // namespace Gliv
