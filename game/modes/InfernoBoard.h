#pragma once

// The Ice Storm board: a quest board whose eight ice columns rise from the
// bottom. Vertical matches crush a column, other matches knock it back, and a
// column that stays at the top too long ends the game. Played as a secret
// mode (levels by time, the point multiplier by removed ice) or as a quest
// with the challenge "INFERNO" (column count over time, a survival or score
// goal).
//
// Rules and state live in InfernoBoard.cpp, InfernoBoardRules.cpp,
// InfernoBoardSave.cpp and InfernoBoardFx.cpp (animations, effects, sounds);
// the drawing in InfernoBoardDraw.cpp and the combo and points popups in
// their own file.

#include "animation/QuilAnimListener.h"
#include "foundation/CurvedVal.h"
#include "game/modes/IceColumn.h"
#include "game/quest/QuestBoard.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Gliv {

class Graphics;
class MemoryImage;
class PIEffect;
class Points;
class QuilAnim;
class SoundInstance;

class InfernoBoard : public QuestBoard, public QuilAnimListener {
public:
    static constexpr int kColumnCount = 8;
    static constexpr int kFillAnimListenerId = 1000;
    static constexpr int kFirstPointsPopupId = 10000000;
    static constexpr int kStartDelayTicks = 150;

    // One row of the level table.
    struct LevelData {
        int mDoubleColCount = 0;
        int mMaxActiveColCount = 0;
        float mFireSpeed = 0;
        int mDuration = 0;
        float mLoseMult = 0;
        CurvedVal mProgressCurve;
    };

    InfernoBoard();
    ~InfernoBoard() override;
    // Its own drawing (the ice columns and the iceberg) is not listed among what it shows: it
    // redraws on every update.
    bool DrawsMotion() override { return true; }

    // The board's own virtual operations, after the quest board's.
    virtual void UpdateWindSound(double volume);
    void QuilAnimStopped(int id) override;
    virtual void SetIceColumnValue(IceColumn& column, double height);

    // Board and quest board operations.
    void Reset() override;
    void NewGame() override;
    void Update() override;
    void DoUpdate() override;
    bool SaveModeState(Buffer& buffer) override;
    bool LoadModeState(Buffer& buffer) override;
    std::string GetMusicName() override;
    bool CanPlay() override;
    int GetHintDelay() override;
    bool IsTimedMode() override;
    bool WantDrawTimer() override;
    bool WantHypermixerEdgeCheck() override;
    bool WantHypermixerBottomCheck() override;
    void HypermixerDropped() override;
    void SwapSucceeded(SwapData& swap) override;
    int GetGemsPopupThreshold() override;
    void CheckCountPopups() override;
    float GetPointMultiplier() override;
    float GetRankPointMultiplier() override;
    int GetLevelPoints() override;
    int GetLevelPointsTarget() override;
    bool WantLevelBar() override;
    int GetBoardY() override;
    int GetTitleY() override;
    bool WantsGoalState() override;
    bool IsTimeRunningOut() override;
    void MakeFlameGem(Piece* piece, bool fromMatch) override;
    void SetsMatched(std::vector<MatchSet>& sets, std::vector<Piece*>& matched, bool fromSwap) override;
    void PieceDestroyed(Piece* piece) override;
    bool GameOver(bool announce) override;
    // The diagnostic line of the ice and bonus counters.
    std::wstring GetStatsText();

    // Drawing (InfernoBoardDraw.cpp).
    void Draw(Graphics* g) override;
    void DrawOverlay(Graphics* g, int priority) override;
    void DrawTopFrame(Graphics* g) override;
    void DrawBottomFrame(Graphics* g) override;
    void DrawTopWidget(Graphics* g) override;
    void DrawBottomWidget(Graphics* g) override;
    void DrawScore(Graphics* g) override;
    bool WantDrawScore() override;
    bool WantDrawButtons() override;
    int GetBottomWidgetOffset() override;
    void DoEndLevelDialog() override;
    void KeyChar(wchar_t ch) override;
    void DrawColumns(Graphics* g, int pass);
    void DrawColumnTops(Graphics* g);
    void DrawColumnBottoms(Graphics* g);
    void DrawIceberg(Graphics* g);
    void ApplyDim(Graphics* g, int amount);
    void DrawSecretHud(Graphics* g);
    // The multiplier's number and, after a rise, its banner (secret mode).
    void DrawMultiplierHud(Graphics* g);
    void RenderMultiplierBanner();

    // Combo texts and points popups.
    void ShowComboTexts(int col, int row);
    void SetPopupColours(Points* popup, bool flash);
    void AddColumnPoints(int points, int x, int y, float targetScale);
    // Step 1 (before the quest board's update) or step 2 (after it).
    void UpdateComboTexts(int step);

    // Rules (InfernoBoardRules.cpp).
    float GetCurrentFireSpeed();
    void UpdateColumns(bool rise, bool loseCheck, bool spawn);
    bool TrySpawnColumn();
    void TopUpColumns(int n);
    void SetColumnActive(int i, int width, bool active);
    bool CrushColumn(int i, int row);
    void ScoreCrushedColumn(int i, int row);
    float GetLoseFraction(const IceColumn& column, int extraTicks);
    int GetComboCoolDown(int count);
    float GetReprieveStrength(const IceColumn& column);
    bool IsColumnStormBlocked(int col);
    bool IsComboRunning();
    int CountActiveColumns();
    void ScheduleNextSpawn();
    void ApplyLevel(int n);
    void StartLevel(int n);
    void ApplyDoubleColumnLayout();
    // Step of one group that has started to rise (rise, push, freeze, top).
    void RiseColumn(IceColumn& column, int i, float speed, bool rise);
    void RaiseMultiplier();
    void UpdateReprieve();
    void DangerAlert(bool strong);
    // Level clock of a secret game: the next level when the level's time is
    // over, then the ice glow and the goal values.
    void UpdateLevelClock();
    bool IsSecretMode() const { return mSecretMode; }
    // The death fade has begun.
    bool IsDeathStarted();
    // The rows of ice that a multiplier rise needs at that index of the list.
    float IceRequiredFor(int index) const;
    void EndPointsPopup(int id);
    void PlaySound(const char* name, double volume, double pitch);
    void DeferSound(const char* name, double volume);
    std::string NarrowParam(const char* key);

    // Parameters (InfernoBoardParams.cpp).
    void ReadParams();
    // One "Level%d" value into a row; false for a row of fewer than five
    // pieces.
    static bool ParseLevelRow(const std::wstring& text, const LevelData* previous, LevelData& row);

    // Presentation upkeep (InfernoBoardFx.cpp).
    void ResetVisuals();
    void UpdateColumnVisuals(IceColumn& column, int i, float& dangerLevel);
    void UpdateColumnEffects(IceColumn& column, int i, bool rose, float& stormDanger, float& musicDanger);
    // The background dims with the largest lose fraction past 0.5.
    void UpdateDangerDim(float dangerLevel);
    // Storm, wind, music, gem panic and board shake after the column pass.
    void UpdateBoardEffects(float stormDanger, float musicDanger);
    static bool IsAnimActive(QuilAnim* anim);
    // The frame's presentation before (first) or after the quest board's
    // update.
    void UpdateFrameVisuals(bool first);
    // The storm, blowing snow and wind of one tick.
    void UpdateStormVisuals();
    void StartMultiplierVisuals();
    void StartDeathVisuals();
    void PrepareSecretSnow();
    // Outside a combo its fade and rise curves run out.
    void FadeComboCurves();
    // How far the group's crush animation has played, 0..1.
    float GetCrushProgress(IceColumn& column);
    static void SetEmitterWidth(PIEffect* effect, int width);
    static void SetEmission(PIEffect* effect, float emission);
    // 1 with 3D acceleration, else 0.5.
    static float Get3DFactor();
    // The art height over 1200.
    static double GetArtScale();

    float mFireSpeed = 0;
    float mFireSpeedIncrLevel = 0;
    float mBaseFireSpeed = 0;
    float mDoubleColSpeedMult = 1.0f;
    float mFireSpeedMult = 1.0f;
    int mStartDelay = kStartDelayTicks;
    float mPrevIceRemoved = 0;
    float mIceRemoved = 0;
    float mIceRequired = 0;
    int mColumnTicks = 0;
    int mMaxActiveColCount = -1;
    int mDoubleColCount = 0;
    int mStartColCount = -1;
    int mBoardYOffset = 0;
    float mMatchPushStr = 0.11f;
    float mSpecialGemPushMod = 2.0f;
    CurvedVal mLoseCurve;
    CurvedVal mDeathCurve;
    CurvedVal mBannerAlphaCurve;
    CurvedVal mBannerScaleCurve;
    CurvedVal mBannerXCurve;
    CurvedVal mBannerYCurve;
    CurvedVal mMultiplierFlashCurve;
    CurvedVal mComboCoolDownCurve;
    int mNextSpawnTick = 0;
    int mPointsPopupId = kFirstPointsPopupId;
    int mComboTextY = 0;
    int mComboTextSeed = 0;
    std::vector<int> mVerticalMatchPieceIds;
    std::vector<int> mColCountBonus;
    std::vector<float> mMultiplierIceReq;
    int mColComboBonusPoints = 0;
    int mColClearBonusPoints = 0;
    int mColComboHighest = 0;
    int mRemoveBonusColumn = 0;
    double mDoubleEdgeMult = 1.0;
    double mIceGlow = 0;
    double mNewColumnLoseMult = 1.0;
    double mMaxRandFireSpeedColDelta = 0;
    bool mGoalSurvival = false;
    bool mGoalScore = false;
    int mGoalProgress = 0;
    int mGoalTarget = 0;
    bool mReprieve = false;
    int mReprieveEnd = 0;
    int mShakeRampTicks = 500;
    int mColDestroyBonus = 0;
    int mAlertCooldown = 0;
    int mComboBonus = 0;
    int mComboStartTick = 0;
    int mComboStartUpdate = 0;
    int mComboCoolDown = 0;
    int mComboCount = 0;
    // Set and saved, never drawn.
    CurvedVal mComboFadeCurve;
    CurvedVal mComboPulseCurve;
    CurvedVal mComboRiseCurve;
    std::wstring mComboText;
    CurvedVal mRowFireSpeed;
    CurvedVal mLevelProgress;
    CurvedVal mColCountOverTime;
    CurvedVal mColDistribution;
    CurvedVal mReprieveStrVsRow;
    CurvedVal mAlertShakeCurve;
    CurvedVal mDangerDimCurve;
    // Presentation curves and the banner.
    CurvedVal mSnowCurve;
    CurvedVal mDimCurve;
    std::unique_ptr<MemoryImage> mBannerImage;
    // The secret panel is drawing the buttons it shows over its frame.
    bool mDrawingSecretHud = false;
    SoundInstance* mWindSound = nullptr;
    int mDeathUpdate = 0;
    int mSecondsUntilLose = 10;
    int mDangerStartTick = -1;
    bool mDanger = false;
    int mLosingColumn = -1;
    int mLevelDuration = 0;
    int mLevelStartTick = 0;
    int mHypermixerCooldown = 0;
    double mFreezeDurationPerNegStrength = 0;
    double mFreezeMax = 0;
    std::vector<LevelData> mLevels;
    std::array<std::unique_ptr<IceColumn>, kColumnCount> mColumns;
    // The board's shake, drawn under the gems while a danger alert runs.
    int mBoardShakeX = 0;
    int mBoardShakeY = 0;
    // The music's intensity and each column's gem panic of the last tick.
    float mMusicDanger = 0;
    float mColumnPanic[kColumnCount] = {};
};

} // namespace Gliv
