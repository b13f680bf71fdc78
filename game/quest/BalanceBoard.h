#pragma once

// The quest board of "BALANCE": a scale hangs beside the board with a fire
// pan for red gems on the left and an ice pan for blue gems on the right.
// Cleared gems of those colours drop into their pans until a pan holds the
// quest's "Gems"; the difference makes the beam tilt further every tick, and
// a tilt past its end loses the game. Both pans full wins. The heavier side
// burns or freezes, with looped sounds, and refills favour the colour of the
// lighter pan.

#include "game/quest/QuestBoard.h"

#include <utility>

namespace Gliv {

class PIEffect;
class SoundInstance;

class BalanceBoard : public QuestBoard {
public:
    static constexpr int kFireSide = 0;
    static constexpr int kIceSide = 1;
    static constexpr int kFireColor = 0;
    static constexpr int kIceColor = 6;

    BalanceBoard();
    ~BalanceBoard() override;
    // Its own drawing (the pans and their rig) is not listed among what it shows: it
    // redraws on every update.
    bool DrawsMotion() override { return true; }

    void Update() override;
    void Draw(Graphics* g) override;
    bool IsTimedMode() override { return true; }
    void NewGame() override;
    void DestroyPiece(Piece* piece, bool count = true) override;
    void PieceDestroyed(Piece* piece) override;
    int GetLevelPointsTarget() override { return 2 * mGems; }
    int GetBoardX() override;
    int GetBoardY() override;
    void FillInBlanks(bool allowSets) override;
    bool WantLevelBar() override { return false; }
    void DrawFrame(Graphics* g) override;
    void DrawTopFrame(Graphics* g) override;
    void DrawGameElements(Graphics* g) override;
    int GetSidePanelX() override { return 180; }

    // Where the pan of a side hangs, design units.
    std::pair<double, double> GetPanPos(int side);
    // Rebuilds the extra new-gem colours from the pans and the tilt.
    void SetExtraColors();

    // The loudness of a side's looped sound and its blowing effect at a tilt
    // of that side (0..1), and the strength of its weight effect.
    static double SideVolume(double tilt);
    static double WeightStrength(double tilt);
    // The alpha factor of the frame flames at the fire side's tilt.
    static double FrameFlameAlpha(double tilt);

    // "Gems", "Balance", "RollSpeedDivisor" and "CascadeThreshold".
    int mGems = 0;
    int mBalance = 0;
    // Above 0 the ice pan hangs lower; beyond 1 either way the game is lost.
    float mTilt = 0;
    int mRollSpeedDivisor = 0;
    int mCascadeThreshold = 0;
    int mIceCount = 0;
    int mFireCount = 0;
    // The pans' shown fill, following the counts.
    float mIceShown = 0;
    float mFireShown = 0;
    // Flames along the top and the bottom edge of the board; owned.
    PIEffect* mFrameFlames[2] = {nullptr, nullptr};
    // Owned; each may be absent without a sound device.
    SoundInstance* mPulleySound = nullptr;
    SoundInstance* mColdWindSound = nullptr;
    SoundInstance* mFlameLoopSound = nullptr;
    // The glow of each pan's weight, drawn behind the pan and over it; owned.
    PIEffect* mFireWeightBack = nullptr;
    PIEffect* mFireWeightFront = nullptr;
    PIEffect* mIceWeightBack = nullptr;
    PIEffect* mIceWeightFront = nullptr;

private:
    void DeleteWeights();
    // The tilt of one game tick; 0 for a quest whose divisors are 0.
    float TiltStep() const;
    void UpdateSideEffects(int side);
    void DrawPan(Graphics* g, int side);
    void DrawRig(Graphics* g);
};

} // namespace Gliv
