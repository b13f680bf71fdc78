#pragma once

// The Lightning mode: a game in rounds against a clock. Time gems matched
// during a round store seconds; when the clock runs out with seconds stored
// the next round starts with them and a higher multiplier, otherwise the game
// ends with "TIME UP" and the Last Hurrah, in which the special gems left on
// the board go off one after another.

#include "game/board/Board.h"

#include <string>

namespace Gliv {

class SpeedCollectEffect;

class SpeedBoard : public Board {
public:
    // The name of its high-score table and of its title.
    static constexpr const wchar_t* kModeName = L"Lightning";
    // The seconds of a round and the ticks the clock holds at its start.
    static constexpr int kRoundSeconds = 60;
    static constexpr int kGraceTicks = 250;

    SpeedBoard();
    ~SpeedBoard() override;

    void Update() override;
    void Draw(Graphics* g) override;
    void DrawOverlay(Graphics* g, int priority) override;
    void Reset() override;
    // The bar over the board, in pixels: it is drawn by this board alone.
    TRect<int> GetLevelBarRect() override;
    TRect<int> GetCountdownBarRect() override;
    // Where the bar's fill ends, in pixels.
    int GetBarFillEndX();
    std::string GetSavedGameName() override;
    std::string GetMusicName() override;
    int GetTimeLimit() override;
    // The bar's fill end, in design units as every board's centre is.
    int GetBoardCenterX() override;
    int GetHintDelay() override;
    float GetPointMultiplier() override;
    float GetRankPointMultiplier() override;
    int GetHudModeValue() override;
    bool SaveModeState(Buffer& buffer) override;
    bool LoadModeState(Buffer& buffer) override;
    void PieceDestroyed(Piece* piece) override;
    int GetLevelPointsTarget() override;
    int GetLevelPoints() override;
    void LevelUp() override;
    void DoGameOverAnnouncement() override;
    bool GameOver(bool announce) override;
    int GetBoardY() override;
    bool WantSpecialDrop(std::vector<Piece*>& newPieces) override;
    bool DropSpecialPieces(std::vector<Piece*>& newPieces) override;
    bool IsFillAcceptable(std::vector<Piece*>& newPieces) override;
    bool IsReadyForGameOver() override;
    int GetTicksLeft() override;
    float GetLevelPct() override;
    bool IsTimeRunningOut() override;
    void GameOverExit() override;
    void DrawFrame(Graphics* g) override;
    void DrawLevelBar(Graphics* g) override;
    void DrawHUD(Graphics* g) override;
    void DrawScore(Graphics* g) override;
    bool WantLevelBar() override;
    bool DrawsMotion() override;
    void ListShown(std::vector<double>& shown) override;
    bool WantCountdownBar() override;
    // What the Last Hurrah scored: the points since the time ran out.
    int GetLastHurrahPoints() override;

    // Stores the label and blends the panel's animations to it.
    void SetAnimState(const std::string& label, int blendTicks);
    // A collected time gem's seconds reach the tube.
    void FillTube(int seconds);
    void DrawLightningHUD(Graphics* g);

    // The chance of a time gem from its curve and counter.
    static float TimeGemChance(CurvedVal& curve, float count);
    // The eased tube text: stored energy as "+m:ss".
    static std::wstring TubeText(float energy);
    // The panel state label of the stored seconds, "pulse1" to "pulse5".
    static std::string PulseLabel(int bonusSeconds);
    // A rect scaled by zoom about the point (centreX, centreY), in pixels.
    static TRect<int> ZoomedRect(const TRect<int>& rect, float centreX, float centreY, float zoom);
    // How far one ticked frame moves the clock at normal rate: a whole tick
    // down to six seconds left, then less and less.
    static float ClockStep(int ticksLeft);
    // The song tempo a multiplier drives the music towards.
    static int TempoTarget(int multiplier);

    int mFinalPoints = 0;
    int mGoalLevel = 0;
    int mPointsGoal = 0;
    int mPrevPointsGoal = 0;
    int mSpecialDrops = 0;
    bool mUsePointMultipliers = false;
    bool mPointsGoalMode = false;
    bool mTimeUp = false;
    EffectsManager* mCollectFXManager = nullptr;
    SoundInstance* mHumLoop = nullptr;
    int mTimeUpTicks = 0;
    int mBonusSeconds = 0;
    int mTotalBonusSeconds = 0;
    float mDispBonusSeconds = 0;
    int mPenaltyDelay = 250;
    float mPenaltyVelocity = 0;
    float mPenaltyAccel = 0;
    float mPenaltyJerk = 0;
    float mLevelBonus = 0;
    double mPenalty = 0;
    int mTimeStart = 0;
    int mTimeCap = 6000;
    int mGoalStart = 0;
    int mGoalPerLevel = 0;
    double mGoalPower = 0;
    CurvedVal mTimeGemCurve5;
    float mTimeGemCount5 = 0;
    float mTimeGemChance5 = 0;
    CurvedVal mTimeGemCurve10;
    float mTimeGemCount10 = 0;
    float mTimeGemChance10 = 0;
    CurvedVal mTimeGemCurve15;
    float mTimeGemCount15 = 0;
    float mTimeGemChance15 = 0;
    float mTimeStep = 0;
    float mLevelTimeStep = 0;
    float mElapsedTicks = 0;
    float mClockRate = 0;
    CurvedVal mEnergyCurve;
    CurvedVal mTimeTextCurve;
    CurvedVal mEnergizeFlash;
    CurvedVal mLastHurrahCurve;
    int mLastHurrahTicks = 0;
    float mMusicBlend = 0;
    std::string mAnimState;
    float mMusicTempo = 0;

private:
    void ReadParams();
    void RecomputeChances();
    void GrowChanceCounters(float amount);
    void AdvanceClock();
    void PlayCountdownTick();
    void UpdatePenalty(float pct);
    void UpdatePointGoal();
    void UpdatePresentation();
    void UpdateMusic();
    void UpdateShake();
    void UpdateBlazingStretch();
    void StartNewRound();
    // The seconds of a gem as points, as the round's end and an overfull
    // tube award them.
    void AwardGemSeconds(Piece* gem);
    bool LastHurrah();
    void EndCheck();
};

} // namespace Gliv
