#pragma once

// One gem on the board: identity, cell and position, colour, the special kinds
// it carries, its animation curves and the effects bound to it. The board owns
// every piece; other code changes gems through these fields.

#include "foundation/CurvedVal.h"

#include <string>
#include <vector>

namespace Gliv {

class Board;
class Effect;
class MemoryImage;

// Bits of Piece::mFlags (bit n stands for the mask 1 << n).
enum PieceFlag {
    PIECEFLAG_FLAME = 0,
    PIECEFLAG_HYPERCUBE = 1,
    PIECEFLAG_STAR = 2,
    PIECEFLAG_MULTIPLIER = 4,
    PIECEFLAG_MOVE_BOMB = 5,
    PIECEFLAG_REALTIME_BOMB = 6,
    PIECEFLAG_BUTTERFLY = 7,
    PIECEFLAG_DARK_ROCK = 8,
    PIECEFLAG_COUNTDOWN = 9,
    PIECEFLAG_COIN = 10,
    PIECEFLAG_DETONATOR = 11,
    PIECEFLAG_SCRAMBLER = 12,
    PIECEFLAG_HELD = 13,
    PIECEFLAG_BLAST_TRIGGER = 15,
    PIECEFLAG_DIG_TILE = 16,
    PIECEFLAG_TIME_GEM = 17,
    PIECEFLAG_BLAST_GEM = 19,
};

class Piece {
public:
    explicit Piece(Board* board);
    Piece(Board* board, int id);
    ~Piece();
    Piece(const Piece&) = delete;
    Piece& operator=(const Piece&) = delete;

    void Init(int id);

    bool SetFlag(int n, bool on = true);
    bool CanSetFlag(int n) const { return (mDisallowedFlags & (1 << n)) == 0; }
    bool IsFlagSet(int n) const { return (mFlags & (1 << n)) != 0; }
    void ClearFlag(int n) { mFlags &= ~(1 << n); }
    void ClearFlags() { mFlags = 0; }
    void ClearDisallowedFlags() { mDisallowedFlags = 0; }
    bool IsBoostGem() const { return IsFlagSet(PIECEFLAG_DETONATOR) || IsFlagSet(PIECEFLAG_SCRAMBLER); }
    // Whether a flame blast over the gem takes it. A special that is still
    // being made survives the blast that made it.
    bool CanBeBlasted() const { return !mDestroyed && mCanDestroy && !mSwelling && mSpecialCreateTicks <= 0; }

    void BindEffect(Effect* effect);
    void ClearBoundEffects();
    void PruneBoundEffects();

    float GetScreenX();
    float GetScreenY();
    float GetScreenCenterX() { return GetScreenX() + 64; }
    float GetScreenCenterY() { return GetScreenY() + 64; }
    int FindColFromX();
    int FindRowFromY();

    int GetSpinFrame() const;
    float GetOutlineRadius(float angle) const;

    void RenderCounterImages();
    void Update();
    // The tooltip title of the gem's special kind ("SUPERNOVA GEM" for a
    // flame star); empty for a plain gem.
    std::wstring GetTooltipTitle() const;

    Board* mBoard;
    int mId = 0;
    int mCol = 0;
    int mRow = 0;
    float mX = 0;
    float mY = 0;
    int mCreationTick = 0;
    float mFallVelocity = 0;
    CurvedVal mScale;
    CurvedVal mAlpha;
    CurvedVal mSelectorAlpha;
    float mRotPct = 0;
    bool mElectrocuting = false;
    float mElectrocutePercent = 0;
    bool mTriggered = false;
    bool mExploding = false;
    bool mCanMove = true;
    bool mCanSelect = true;
    bool mCanScramble = true;
    bool mDestroyed = false;
    bool mCanDestroy = true;
    bool mSwelling = false;
    int mSpecialCreateTicks = 0;
    int mMoveCreditId = -1;
    int mLastMoveCreditId = -1;
    int mMatchPartnerId = -1;
    CurvedVal mSlidePct;
    int mSrcCol = 0;
    int mSrcRow = 0;
    int mChangedTick = 0;
    int mSwapEndTick = -1;
    int mLastActiveTick = 0;
    int mLastColor = -1;
    int mColor = -1;
    int mSpareColor = -1;
    int mFlags = 0;
    int mDisallowedFlags = 0;
    int mExplodeDelay = 0;
    int mExplodeSourceId = -1;
    int mExplodeSourceFlags = 0;
    bool mSelected = false;
    float mOverlayAmount = 0;
    int mCounter = 0;
    int mSpareShort = 0;
    int mBombTicks = 0;
    int mBombPeriod = 100;
    float mSpareFloat = 0;
    float mShakeOffsetX = 0;
    float mShakeOffsetY = 0;
    int mSpareWord = 0;
    float mShakeAmount = 0;
    float mShakeAngle = 0;
    float mCounterFlip = 0;
    float mCounterFlipSpeed = 0;
    int mSpareWord2 = 0;
    int mSpareWord3 = 0;
    // Hint flash and glint: the tick steps the first four, the hint flash sets
    // the first, second and fifth.
    CurvedVal mHintFlash;
    CurvedVal mHintArrow;
    CurvedVal mGlint;
    CurvedVal mGlintPos;
    CurvedVal mHintAlpha;
    MemoryImage* mCounterImages[2] = {nullptr, nullptr};
    CurvedVal mCounterPulse;
    CurvedVal mUpdateCurve;
    CurvedVal mWingFlap;
    float mFlyVX = 0;
    float mFlyVY = 0;
    float mFlyGravity = 0;
    // How far a grey cover hides the gem, 0 (uncovered) to 1; the gem keeps
    // it while it falls and swaps.
    float mHideAmount = 0;
    std::vector<Effect*> mBoundEffects;

private:
    // The flame gem's sparks, puffs and light of one tick.
    void EmitFlameSparks();
};

// The outline radius of a gem (board units from its centre) at an angle, for
// a colour and spin frame; measured from our gem art.
float GetGemOutlineRadius(float angle, int color, int spinFrame);

} // namespace Gliv
