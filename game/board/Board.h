#pragma once

// The playing field of every mode: the 8x8 grid of gems, the state of the game
// in progress and the rules common to all modes. Each mode derives from it and
// changes the game through the virtual operations below.

#include "foundation/Buffer.h"
#include "foundation/Color.h"
#include "foundation/CurvedVal.h"
#include "foundation/MersenneTwister.h"
#include "foundation/Rect.h"
#include "framework/Listeners.h"
#include "game/app/IAppBoard.h"
#include "game/app/OrvoButtonListener.h"
#include "game/board/BoardTypes.h"
#include "game/effects/IEffectsBoard.h"
#include "game/profile/IBadgeBoard.h"
#include "widgets/Widget.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Gliv {

class Announcement;
class Background;
class DeviceImage;
class BadgeManager;
class Effect;
class EffectsManager;
class Graphics;
class Hyperspace;
class LightningStorm;
class MemoryImage;
class Messager;
class OrvoButton;
class PIEffect;
class Piece;
class Points;
class SharedRenderTarget;
class PointsManager;
class SoundInstance;

class Board : public Widget,
              public OrvoButtonListener,
              public DialogListener,
              public SliderListener,
              public IEffectsBoard,
              public IAppBoard,
              public IBadgeBoard {
public:
    Board();
    ~Board() override;
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    // Widget operations the board answers.
    void Update() override;
    void KeyChar(wchar_t ch) override;
    void KeyDown(KeyCode key) override;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseUp(int x, int y) override;
    void MouseDrag(int x, int y) override;

    // What the effects layers ask of the board they serve.
    float GetEffectsPauseFade() override;
    bool GetEffectsPiece(int pieceId, float& screenX, float& screenY, float& alpha) override;
    bool IsGameOverSlideDone() override;
    float GetHudSlideOffset() override;
    EffectsManager* GetPostEffectsManager() override;
    bool IsLevelTransitionRunning() override;
    void EffectsHyperspaceEvent(int step) override;
    void EffectsScrambleForNextLevel() override;
    Background* GetEffectsBackground() override;
    bool IsBoardExiting() override;
    void GetEffectsDistortionQuads(std::vector<EffectsDistortionQuad>& quads) override;
    int GetEffectsScoreMultiplier() override;
    float GetEffectsPointMultiplier() override;
    float GetEffectsPieceAlpha() override;
    float GetEffectsBoardAlpha() override;
    float GetEffectsGameOverSlide() override;
    bool GetEffectsPieceLook(int pieceId, int& color, float& overlayAmount) override;
    bool GetEffectsTimeGem(int pieceId, EffectsTimeGem& gem) override;
    int GetEffectsPieceIdAt(int x, int y) override;
    float GetEffectsGemOutlineRadius(float angle, int color, int spinFrame) override;
    int GetEffectsTicksLeft() override;
    int GetEffectsGameTicks() override;
    EffectsManager* GetPreEffectsManager() override;
    float GetEffectsLevelBarPct() override;
    int GetEffectsUpdateCount() override;
    int GetEffectsHyperspaceType() override;
    int GetEffectsCellPieceId(int row, int col) override;
    void SetEffectsPieceOwnAlpha(int pieceId, float alpha) override;
    void BindEffectsPieceEffect(int pieceId, Effect* effect) override;
    void GetEffectsBoundEffects(int pieceId, std::vector<Effect*>& effects) override;
    void DrawEffectsPiece(Graphics* g, int pieceId, float size) override;
    Widget* GetEffectsBoardWidget() override;

    // What the application drives a board through.
    Widget* GetWidget() override;
    void SetParams(const std::map<std::string, std::wstring>& params) override;

    // The board's own operations, in the order a mode writer meets them.
    virtual bool IsLevelUpPending();
    virtual bool RecordReplayEvent(int kind);
    void Reset() override;
    virtual TRect<int> GetLevelBarRect();
    virtual TRect<int> GetCountdownBarRect();
    virtual std::string GetSavedGameName();
    std::string GetMusicName() override;
    virtual bool AcceptFirstFill();
    virtual bool WantSpeedBonus();
    virtual bool WantSpecialGemCreation();
    virtual bool WantStarGems();
    virtual bool LegacyFlag();
    virtual bool WantLargeFlameBlast();
    virtual bool WantFreeSwaps();
    virtual bool CanPlay();
    virtual bool WantsBackground();
    virtual bool WantsLevelBasedBackground();
    virtual bool IsClockStopped();
    virtual bool CanPiecesFall();
    virtual bool IsRealTimeActive();
    virtual int GetTimeLimit();
    virtual int GetBoardCenterX();
    virtual int GetHintDelay();
    bool IsTimedMode() override;
    virtual bool WantHypermixerEdgeCheck();
    virtual bool WantHypermixerBottomCheck();
    virtual bool WantAnnihilatorReplacement();
    virtual bool WantsReplays();
    virtual bool WantReplayRecording();
    virtual bool WantGentleEffects();
    virtual bool WantsTutorialReplays();
    virtual int GetGemsPopupThreshold();
    virtual int GetMinComplementLevel();
    virtual float GetFallSpeedFactor();
    virtual float GetSwapSpeedFactor();
    virtual float GetMatchSpeedFactor();
    virtual float GetGameSpeed();
    virtual float GetBaseSpeed();
    virtual float GetPointMultiplier();
    virtual float GetRankPointMultiplier();
    virtual std::wstring GetHudModeText();
    virtual int GetBottomWidgetOffset();
    virtual bool WantColorSequence();
    // Steps the colour-order sequence when the colour is its next one.
    virtual bool MatchColorSequence(int color);
    virtual void BackUpColorSequence();
    // Marks the sequence done; a new one is dealt when its curve has run.
    virtual void ColorSequenceComplete();
    virtual int GetHudModeValue();
    virtual bool WantHypermixers();
    virtual bool WantMatchPulse();
    virtual bool WantDrawTimer();
    virtual bool WantTutorial(int n);
    virtual bool WantAutoload();
    virtual void HypermixerDropped();
    virtual int GetHyperspaceTransType();
    // Starts a game on a fresh board.
    void NewGame() override;
    // The board as saved-game bytes; false, buffer untouched, while a storm,
    // a level-up or a level transition is under way.
    virtual bool SaveGameState(Buffer& buffer);
    // The mode's own part of a saved game; the base board has none.
    virtual bool SaveModeState(Buffer& buffer);
    // Reads a saved game; false, with the board left empty, for bytes that
    // are not a whole saved game of this version.
    virtual bool LoadGameState(Buffer& buffer, bool dropReplayOffer);
    // Reads the mode's own part; false when it is damaged.
    virtual bool LoadModeState(Buffer& buffer);
    // The live state, or while it cannot be taken the state before the last
    // move; false when there is none or the mode will not have it kept.
    bool GetSaveState(Buffer& buffer);
    bool SaveGame();
    // Saves a game in progress once it is at rest after a move and a minute
    // of play has passed since the last save, so that a crash loses little.
    void SaveWhenAtRest();
    bool LoadGame();
    bool DeleteSavedGame() override;
    bool SavedGameExists() override;
    // One curve of a saved game; reading gives false for a damaged record.
    static void WriteCurvedVal(Buffer& buffer, CurvedVal& curve);
    static bool ReadCurvedVal(Buffer& buffer, CurvedVal& curve);
    // One replay record; reading gives false, record emptied, for a damaged one.
    static void WriteReplayData(Buffer& buffer, const ReplayData& replay);
    static bool ReadReplayData(Buffer& buffer, ReplayData& replay);
    // Reads a "Grids" text of digits, each optionally followed by a letter,
    // into grids; everything else between tiles is skipped. With newGridEvery64
    // each 64 tiles start a new grid (the last may be shorter), else all tiles
    // go into one; a text without tiles gives no grid.
    static void ParseGridData(const std::wstring& text, std::vector<GridData>* grids, bool newGridEvery64);
    void RemovedFromManager(WidgetManager* manager) override;
    virtual void BoardSettled();
    void DialogClosed(int dialogId) override;
    virtual void DestroyPiece(Piece* piece, bool count = true);
    virtual void PieceDestroyed(Piece* piece);
    // Whether a smash of the piece pays its points and shatters it; asked
    // once a smash, before either.
    virtual bool SmashPays(Piece* piece);
    virtual void PlayComplement(int level);
    virtual void NewHyperMixer(Piece* piece);
    // Deals a new colour-order sequence for the modes that play one.
    virtual void NewColorSequence();
    virtual void AddClockTicks();
    virtual void ResetClock();
    void RestDisplayCounters();
    virtual Points* AddPoints(int x, int y, int points, const Color& color, int popupId = -1,
                              bool levelPoints = true, bool multiplier = true, int moveId = -1,
                              bool showZero = false, int statsEntry = -1);
    virtual void AddLevelStats();
    virtual int GetLevelPointsTarget();
    virtual int GetLevelPoints();
    virtual void LevelUp();
    // The board's steps of the level transition, 0 to 5.
    virtual void HyperspaceEvent(int step);
    // Hands a finished level to the level transition.
    void StartLevelTransition();
    // The banner and voice that end a game.
    virtual void DoGameOverAnnouncement();
    virtual std::wstring& GetTitle();
    // The game-over line of the event log, with extra after it.
    virtual void LogGameOver(const std::wstring& extra);
    // Ends the game once; false when it is already over or cannot end now.
    virtual bool GameOver(bool announce);
    virtual void CheckBadges();
    // The rank-up and badge dialogs a game has earned, opened by the tick;
    // true while the badge dialog is open, which holds the game.
    bool UpdateBadgeDialogs();
    // What the badges measure of this board.
    int GetBadgeGameStat(int index) override;
    int GetBadgeScore() override;
    int GetBadgeLevelIndex() override;
    std::wstring GetBadgeTitle() override;
    std::vector<int>& GetNewBadges() override;
    void SetBadgeAwardPending() override;
    BadgeManager* GetBadgeManager() override;
    virtual void DoTimeBombExplosion(Piece* piece);
    // Picks the level's background and puts it behind the board; newLevel
    // steps on to the next one.
    virtual void SetupBackground(bool newLevel);
    virtual void IncrementCascade(Piece* piece);
    virtual void MakeFlameGem(Piece* piece, bool fromMatch);
    virtual void MakeHypercube(Piece* piece, bool fromMatch);
    virtual void MakeStarGem(Piece* piece, bool fromMatch);
    virtual bool WantPointComplements();
    virtual bool IsHypermixerPiece(Piece* piece);
    virtual int GetBoardX();
    virtual int GetBoardY();
    virtual float GetBoardAlpha();
    // Captures the screen with the board on it, so that the board can be
    // drawn from the picture while it leaves. Null without a device.
    DeviceImage* RenderScreenToImage();
    DeviceImage* GetScreenPicture() const;
    virtual float GetHudAlpha();
    virtual float GetPieceAlpha();
    // Whether something the board draws moves on its own from one update to
    // the next (an effect, a banner, a pulsing gem, sparks), so that every
    // update needs a redraw.
    virtual bool DrawsMotion();
    // Appends the values the board's picture is drawn from that change only
    // when the game does (where each gem stands, the score, the clock's
    // text): an update that changes one asks for a redraw.
    virtual void ListShown(std::vector<double>& shown);
    // Asks for a redraw when the picture moves or what it shows has changed
    // since the last update; a board at rest asks for none, and one whose
    // clock alone has turned, or whose hint alone glows and bobs, asks for
    // the clock's or the hinted gem's area alone.
    void MarkDirtyIfChanged();
    // The pixels the clock's text can cover, in the board's coordinates;
    // empty where the time shows elsewhere too (a timed game's bar).
    virtual TRect<int> GetClockArea();
    // The pixels a hint can cover on the piece, in the board's coordinates:
    // the gem's glow and the arrow over the whole of its bob.
    TRect<int> GetHintArea(Piece* piece);
    // Whether all that changed in shown since mShown lies in an area the
    // board knows the bounds of (the clock's, a hint's), and that area,
    // empty for no change.
    bool FindChangedArea(const std::vector<double>& shown, TRect<int>& area);
    virtual void RemovePiece(Piece* piece);
    virtual void UnregisterPieceId(int id);
    virtual bool FindSets();
    virtual void DoHypercube(Piece* hypercube, int color);
    virtual void StartHypercube(Piece* hypercube, Piece* other);
    virtual void UpdateMode();
    virtual bool WantSpecialDrop(std::vector<Piece*>& newPieces);
    virtual bool DropSpecialPieces(std::vector<Piece*>& newPieces);
    virtual bool WantMoveOnFill(std::vector<Piece*>& newPieces, int tries);
    virtual bool IsFillAcceptable(std::vector<Piece*>& newPieces);
    virtual bool IsReadyForGameOver();
    virtual int GetTicksLeft();
    virtual float GetLevelPct();
    virtual void UpdateCountdown();
    virtual int GetFillMoveTries();
    virtual void SwapSucceeded(SwapData& swap);
    virtual void SwapFailed(SwapData& swap);
    virtual bool CanSwap(Piece* piece, int row, int col);
    virtual bool QueueSwap(Piece* piece, int row, int col, bool option1, bool option2, bool option3);
    virtual bool TrySwap(Piece* piece, int row, int col, bool option1, bool option2, bool option3);
    virtual void PieceDestroyedInSwap(Piece* piece);
    virtual void CelDestroyedBySpecial(int col, int row);
    // A flame blast centred at (x, y), set off by the given gem; with none,
    // by the gem of the cell under the point.
    virtual void ExplodeAt(int x, int y, const Piece* source = nullptr);
    // The refill's run test: a multiplier gem dropped in this tick lies in a
    // run. Runs of plain gems are for match processing to find.
    virtual bool HasSets();
    virtual bool TriggerSpecial(Piece* gem, Piece* source);
    // 0: nothing matched, 1: a run was matched, 2: a swap's gem lies in a run
    // held back for a tutorial.
    virtual int ProcessSets(bool fromSwap, Piece* swapA, Piece* swapB);
    virtual void ShowHint(bool force);
    virtual void FillInBlanks(bool allowCascades);
    virtual void SpecialPiecesDropped(bool dropped);
    virtual bool LegacySwapQuery(int runLength, Piece* gem, std::vector<Piece*>& matched);
    virtual void EndMatchChain();
    virtual bool IsGameInProgress();
    virtual void CheckCountPopups();
    virtual int GetMoveComplementScore(MoveData& move);
    virtual void SetsMatched(std::vector<MatchSet>& sets, std::vector<Piece*>& matched, bool fromSwap);
    virtual bool DecrementCounter(Piece* piece, bool fromMove);
    void QueueTutorial(int n) override;
    // Holds tutorial n back until the board is still, tied to the gem.
    void DeferTutorial(int n, Piece* piece);
    // Marks tutorial n as seen (or not) here and in the player's profile.
    void SetTutorialFlag(int n, bool seen);
    // Shows the front deferred tutorial; true when a dialog opened for it.
    bool ShowDeferredTutorial();
    virtual void UpdateFalling();
    virtual void CheckTimeUp();
    // True when the level target was reached and the level ended.
    virtual bool CheckLevelUp();
    virtual bool IsTimeRunningOut();
    virtual float GetSpeedBonusRate();
    virtual bool WantTopFrame();
    virtual bool WantBottomFrame();
    // Whether the bottom frame, under the board, lies whole on the screen.
    bool BottomFrameFits();
    virtual bool WantLevelBar();
    virtual bool WantCountdownBar();
    virtual int GetTutorialSeed();
    virtual void UpdateDisplayedScore();
    virtual void UpdateGame();
    // Leaves a finished game.
    virtual void ExitGame();
    virtual void GameOverExit();
    virtual void DoUpdate();
    void ButtonDepress(int id) override;
    void SliderVal(int id, double value) override;
    void DialogButtonDepress(int dialogId, int buttonId) override;
    virtual void DisableButtons(bool disable);
    virtual int GetGoalWidgetOffset();
    // The flame trail of a gem sliding towards another.
    virtual void SmearPieces(Piece* piece, Piece* target);

    // Drawing: the frame, the checkerboard, the gems, the HUD and what lies
    // over them. Positions are design units turned into pixels at the art
    // height.
    void Draw(Graphics* g) override;
    void DrawAll(ModalFlags* flags, Graphics* g) override;
    void DrawOverlay(Graphics* g, int priority) override;
    // Whether the dialog backdrop covers the board and keeps its picture as
    // it is now, so that nothing of the board need be drawn.
    bool IsHiddenUnderBackdrop();
    // Every redraw the board asks for counts as a change of its picture.
    using Widget::MarkDirty;
    using Widget::MarkDirtyFull;
    void MarkDirty() override;
    void MarkDirtyFull() override;
    virtual void CreateButtons();
    virtual void LayoutButtons();
    // Takes the buttons off the board, so that CreateButtons makes those of
    // another style.
    virtual void DeleteButtons();
    virtual bool CanShowTooltip();
    // The title and text of a special gem's tooltip; false for a plain gem.
    virtual bool GetPieceTooltip(Piece* piece, std::wstring& title, std::wstring& text);
    // Asks for the tooltip of the special gem under the mouse, this update.
    virtual void UpdateTooltip();
    virtual bool WantDrawButtons();
    virtual bool WantDrawScore();
    virtual bool WantDrawBackground();
    virtual void DrawHypercube(Graphics* g, Piece* piece);
    void DrawButterflyPiece(Graphics* g, Piece* piece);
    virtual void DrawPieceShadow(Graphics* g, Piece* piece);
    virtual void DrawPiece(Graphics* g, Piece* piece);
    virtual void DrawFrame(Graphics* g);
    virtual void DrawTopFrame(Graphics* g);
    virtual void DrawBottomFrame(Graphics* g);
    virtual void DrawLevelBar(Graphics* g);
    virtual void DrawCountdownBar(Graphics* g);
    virtual void DrawCountPopups(Graphics* g);
    virtual void DrawGameElements(Graphics* g);
    virtual void DrawTopWidgetIcon(Graphics* g);
    // The gems behind the overlays, with their shadows and the cursors.
    virtual void DrawPieces(Graphics* g);
    virtual void DrawButtons(Graphics* g);
    virtual int GetSidePanelX();
    virtual void DrawTopWidget(Graphics* g);
    virtual void DrawHUD(Graphics* g);
    virtual void DrawBottomWidget(Graphics* g);
    virtual void DrawTimer(Graphics* g);
    virtual void DrawScore(Graphics* g);
    // The shown score, with " of " and the target while the board shows it.
    std::wstring GetScoreText();
    void DrawMultiplier(Graphics* g);
    Color GetTimeWarningColor();

    // Geometry and lookups.
    int GetColX(int col) const { return col * kCellSize; }
    int GetRowY(int row) const { return row * kCellSize; }
    int GetColAt(int x) const;
    int GetRowAt(int y) const;
    int GetBoardMidX() { return GetBoardX() + kBoardSize / 2; }
    Piece* GetPieceAt(int row, int col);
    Piece* GetPieceAtPoint(int x, int y);
    Piece* GetPieceById(int id);
    Piece* GetSelectedPiece();
    bool IsPieceSwapping(Piece* piece);
    // An empty cell a gem is swapping into (or back into): no other gem
    // may fall or be dealt into it meanwhile.
    bool IsGapAwaitingSwap(int row, int col);
    int UpdatePieceMoveId(Piece* piece, int moveId);
    int GetPanForPiece(Piece* piece);
    bool IsPieceStill(Piece* piece);
    bool IsPieceMovable(Piece* piece);
    Piece* CreatePiece(int row, int col);
    int GetMaxMoveStat(int n);
    // Pieces in the grid with flag n set.
    int CountPiecesWithFlag(int n);
    void RegisterPieceId(int id, Piece* piece);

    // State of play.
    bool IsBoardStill();
    bool FindMove(int* move, int start, int rows, int cols, Piece* through, bool specialOnly);
    std::vector<int> GetNewGemColors();
    void StartHintFlash(Piece* piece);
    void UpdateSwaps();
    void StartMove(Piece* piece, int row, int col);
    void RetireFinishedMoves();
    // Parks the live game and plays the recorded moves from the recorded
    // state; false, with the game left as it was, when the game cannot be
    // parked now (a storm or a level change runs) or the replay is empty.
    bool StartReplay(const ReplayData& replay, bool fromButton);
    // Ends the replay whose moves have played out, bringing the live game back.
    void UpdateReplay();
    void EndReplay();
    // Winds the board's picture back through its recorded frames before a
    // replay; false when no frame since the replay's start is kept.
    bool StartRewind();
    void EndRewind();
    // Keeps a frame of what the board draws through the recorder, every few
    // ticks of live play, and forgets frames too old to wind back through.
    void BeginRewindFrame();
    void EndRewindFrame();
    // The recorded frame the rewind stands at, in place of the live gems.
    void DrawRewindFrame(Graphics* g);
    void HideReplayButton();
    void LayoutReplayWidget();
    void PlayDeferredSounds();
    // Plays the sound delay ticks from now, at that volume.
    void AddDeferredSound(int soundId, int delay, double volume);
    void UpdateLightningStorms();

    // Special gems and destruction.
    void MakeBlastGem(Piece* piece);
    void MakeButterfly(Piece* piece);
    // Turns the piece into a countdown bomb that counts per move, or per
    // second of play when realTime; the countdown starts at countdown.
    void MakeTimeBomb(Piece* piece, int countdown, bool realTime);
    // One player move has been made: every countdown on the grid that counts
    // per move steps once.
    void StepMoveCountdowns();
    void StartPieceEffect(Piece* piece);
    void AddMultiplierEffect(Piece* piece);
    void AddStarGemEffects(Piece* piece);
    void AddTimeBonusEffect(Piece* piece);
    // Shatters a detonated gem at (x, y) and takes it off the board.
    void SmashPiece(Piece* piece, int x, int y, bool withPoints, bool fromBlast);
    // The tick's detonation pass: armed gems whose timer runs out go off.
    void UpdateDetonations();
    void UpdateTimeBombExplosion();
    void ScrambleForNextLevel(bool animate);

    // Scoring, statistics and time.
    void AddStat(int stat, int amount, int moveId = -1, bool profile = true);
    // Raises the game's, the profile's and the move's stat to value when larger.
    void MaxStat(int stat, int value, int moveId = -1);
    // Stat n of the move record with that id, or the default without one.
    int GetMoveStat(int moveId, int stat, int defaultValue);
    void CollectCoin(Piece* piece);
    void UpdateComplements();
    void UpdateSpeedBonus();
    void StartBlazingSpeed();
    void UpdateLevelBar();
    void UpdateCountdownBar();
    // The level bar's sparks ride the end of its fill.
    virtual void UpdateLevelBarEffect();
    // Puts the bar effects in place, as a game starts.
    void UpdateBarEffectPositions();
    // The colour a gem's points rise in; white for a gem without colour.
    static Color GetPointsColor(int gemColor);
    int GetStat(int stat) const { return mGameStats[stat]; }

    // Parameters, ids and grid.
    std::map<std::string, std::wstring> mParams;
    bool mQuickExit = false;
    float mUpdateFraction = 0;
    int mNextPieceId = 1;
    Piece* mBoard[kBoardRows][kBoardCols] = {};
    float mBumpVelocities[kBoardCols] = {};
    int mNextColumnCredit[kBoardCols] = {-1, -1, -1, -1, -1, -1, -1, -1};
    std::map<int, Piece*> mPieceMap;
    MersenneTwister mRand;

    // The game in progress.
    int mBoardStyle = 0;
    int mLastFallTick = 0;
    std::vector<SwapData> mSwapDataVector;
    std::vector<MoveData> mMoveDataVector;
    std::vector<QueuedMove> mQueuedMoves;
    std::vector<StateInfo> mStateInfoVector;
    int mGameStats[kBoardStatCount] = {};
    int mPoints = 0;
    bool mIsLoading = false;
    Color mCheckerColor1{6, 6, 6, 160};
    Color mCheckerColor2{24, 24, 24, 160};
    // Design units: the checkerboard is drawn lower by the draw shift, and
    // the whole board moved by the shake; a goal that scrolls or shakes the
    // board sets them.
    int mDrawShiftY = 0;
    int mShakeX = 0;
    int mShakeY = 0;
    std::vector<std::vector<int>> mLevelStats;
    int mDispPoints = 0;
    float mLevelBarPct = 0;
    float mCountdownBarPct = 0;
    int mBarPixelOffset = 0;
    std::vector<int> mBackgroundIdxSet;
    bool mGameOverCalled = false;
    CurvedVal mCountdownBarCurve;
    int mLevelPoints = 0;
    int mLevel = 0;
    int mFillMoveMax = 3;
    int mPointMultiplier = 1;
    int mMultiplierX = 0;
    int mMultiplierY = 0;
    bool mShowMultiplier = false;
    int mMoveCounter = 0;
    int mSavedCounter = 0;
    int mFallStepCounter = 0;
    bool mTimeUpPending = false;
    int mLastWarningTick = 0;
    int mScramblesLeft = 2;
    int mSpeedLevel = 0;
    int mGameTicks = 0;
    // The play time and the move count of the last save this game.
    int mLastSaveTicks = 0;
    int mLastSaveMove = 0;
    bool mSaveFailureShown = false;
    int mMoveTicks = 0;
    int mSettleCountdown = 0;
    int mLastMatchTick = -1000;
    int mLastMatchGap = 1000;
    int mMatchCount = 0;
    int mClearedCounter = 0;
    CurvedVal mSpeedCurve;
    float mSpeedFactor = 0;
    std::wstring mChainText;
    CurvedVal mSpeedMeterCurves[3];
    float mSpeedNeedle = 50;
    int mSpeedBonusPoints = 0;
    bool mUseExtraColors = false;
    std::vector<int> mExtraColors;
    std::vector<int> mColorPool;
    double mChainIntensity = 0;
    int mMatchChainLength = 0;
    int mMatchChainMax = 0;
    int mLastMatchChainLength = 0;
    MemoryImage* mSpeedBonusImages[2] = {nullptr, nullptr};
    PIEffect* mSpeedFireEffect = nullptr;
    PIEffect* mNovaEffects[2] = {nullptr, nullptr};
    CurvedVal mChainEndCurves[2];
    float mBlazingSpeed = 0;
    bool mHasSettled = false;
    bool mLoadedSavedGame = false;
    // A seeded run (the simulator, the soak) deals its own game: a saved one
    // is never loaded in its place.
    bool mSeededDeal = false;
    int mFrameOffset = 0;
    int mColorSequence[5] = {};
    int mColorSequenceIdx = 0;
    int mColorSequenceBackIdx = 0;
    int mColorSequenceLen = 0;
    float mColorSequenceFade = 0;
    CurvedVal mColorSequenceCurve;
    float mColorSequenceSlide = 22;
    int mLastSwapColor = -1;
    int mClockStart = 0;
    int mClockShown = 0;
    int mClockSpare = 0;
    int mCoinCount = 0;
    int mCoinCounter2 = 0;
    std::vector<LightningStorm*> mLightningStorms;

    // Owned objects, replays and tutorials.
    PointsManager* mPointsManager = nullptr;
    Buffer mUndoBuffer;
    Buffer mSpareBuffer;
    EffectsManager* mPreFXManager = nullptr;
    EffectsManager* mPostFXManager = nullptr;
    bool mPaused = false;
    float mPauseFade = 0;
    float mPauseTextAlpha = 0;
    Buffer mEventStream;
    bool mEventPlaying = false;
    int mEventStreamVersion = 0;
    int mEventEndTick = 0;
    int mEventReadState = 0;
    int mEventTicksLeftShown = 0;
    int mEventRecordedFlags = 3;
    ReplayData mRecordedReplay;
    bool mHintsAllowed = true;
    bool mReplayOffered = false;
    bool mReplayFromButton = false;
    int mReplayOfferCount = 0;
    ReplayData mLastMoveReplay;
    Buffer mParkedGame;
    std::vector<DeferredTutorial> mParkedTutorials;
    int mParkedTutorialFlags = 0;
    bool mParkedReplayOffered = false;
    int mReplayTicks = 0;
    SoundInstance* mRewindSound = nullptr;
    SoundInstance* mPlaybackSound = nullptr;
    int mReplaySpare = 0;
    int mReplayStateHash = 0;
    bool mInReplay = false;
    bool mReplayDesync = false;
    bool mRewinding = false;
    MersenneTwister mRewindRand;
    // Ticks of the recorded frames the rewind shows, newest first, and the
    // one it stands at.
    std::vector<int> mRewindFrames;
    size_t mRewindStep = 0;
    // The picture's tremble and the streak across it for this step.
    int mRewindShakeX = 0;
    int mRewindStreakY = -1;
    bool mRecordingFrame = false;

    // Display state and small counters.
    CurvedVal mReplayOfferCurve;
    CurvedVal mOverlayCurve;
    CurvedVal mCascadeCurves[3];
    int mCascadeX = 0;
    int mCascadeY = 0;
    Color mCascadeColor;
    // The multiplier badge IncrementCascade starts: its zoom, the main curve
    // and the three it drives, the flash and the fade-in.
    CurvedVal mMultiplierZoom;
    CurvedVal mMultiplierCurve;
    CurvedVal mMultiplierLinked[3];
    CurvedVal mMultiplierFlash;
    CurvedVal mMultiplierFadeIn;
    CurvedVal mPulseCurves[2];
    std::vector<int> mQueuedVoices;
    int mVoiceGap = 0;
    int mFillBottomRow = 7;
    int mGemsPopupCount = 0;
    int mGemsPopupBest = 0;
    CurvedVal mGemsPopupCurves[3];
    int mCascadesPopupCount = 0;
    int mCascadesPopupBest = 0;
    CurvedVal mCascadesPopupCurves[3];
    CurvedVal mComplementCurve;
    int mComplementIdx = -1;
    int mComplementLevel = -1;

    // Tutorials, background, buttons, transitions.
    std::wstring mTutorialText;
    bool mShowPointGoal = false;
    int mHintTimer = 0;
    int mIdleTicks = 0;
    int mTutorialFlags = 0;
    std::vector<DeferredTutorial> mDeferredTutorials;
    CurvedVal mTutorialCurve;
    bool mPieceDrawSwitch = false;
    bool mWantThirtySecondVoice = true;
    CurvedVal mTickCurve;
    bool mSpareFlag = false;
    int mSpareInt = 0;
    float mDarkness = 0;
    float mDarknessFloor = 0;
    Color mTintColor;
    float mTint = 0;
    bool mDragging = false;
    int mDragX = 0;
    int mDragY = 0;
    Piece* mMouseUpPiece = nullptr;
    double mCoinGlow = 0;
    bool mCoinCollected = false;
    int mBackgroundIdx = -1;
    Background* mBackground = nullptr;
    OrvoButton* mHintButton = nullptr;
    OrvoButton* mMenuButton = nullptr;
    OrvoButton* mReplayButton = nullptr;
    OrvoButton* mResetButton = nullptr;
    OrvoButton* mModeButton = nullptr;
    int mScrambleTicks = 0;
    Piece* mSparePiece = nullptr;
    int mSpareIndex = -1;
    bool mLevelUpPending = false;
    Hyperspace* mHyperspace = nullptr;
    CurvedVal mBoardFadeCurve;
    CurvedVal mBoardZoomCurve;
    // The screen as it stood when the board began to leave; held until the
    // board goes. Null while nothing was captured.
    std::unique_ptr<SharedRenderTarget> mScreenPicture;
    bool mExiting = false;
    CurvedVal mHudAlpha;
    CurvedVal mHudSlide;
    CurvedVal mGameOverSlide;
    CurvedVal mGameOverAlpha;
    int mTutorialStep = 0;
    int mQueuedTutorial = -1;
    CurvedVal mTutorialCurves[2];
    MemoryImage* mRenderedScreen = nullptr;
    bool mRenderingScreen = false;
    void* mSparePointer = nullptr;
    int mKeyCursorCol = -1;
    int mKeyCursorRow = -1;
    int mLayoutOffsetX = 0;
    int mLayoutOffsetY = 0;
    CurvedVal mOverlayCurves[6];
    Piece* mExplodingBomb = nullptr;
    // Grows the game-ending blast of mExplodingBomb.
    CurvedVal mBombBlastCurve;
    bool mRedSparks = false;
    std::vector<DeferredSound> mDeferredSounds;
    CurvedVal mTooltipFade[2];
    int mZoomX = 0;
    int mZoomY = 0;
    bool mZoomStarted = false;
    std::vector<Piece*> mNewestPieces;
    std::vector<DistortionQuad> mDistortionQuads;
    std::vector<Announcement*> mAnnouncements;
    // What the picture showed at the last update, as ListShown gives it.
    std::vector<double> mShown;
    // The list being built at this update, kept to reuse its storage.
    std::vector<double> mShownNext;
    // How many times the board asked for a redraw: the picture's version.
    int mShownChanges = 0;
    // Where ListShown put the clock's text in mShown.
    size_t mShownClockIndex = 0;
    // The pieces with a hint set at this update and where ListShown put
    // their hint's values, in list order.
    std::vector<std::pair<Piece*, size_t>> mShownHints;
    Messager* mMessager = nullptr;
    std::vector<int> mSpareVector;
    BadgeManager* mBadgeManager = nullptr;
    // The badges this game earned, in award order.
    std::vector<int> mNewBadges;
    bool mShowRankUp = false;
    // The badge award is pending.
    bool mShowBadges = false;
    int mGetReadyTicks = 0;
    int mGoTicks = 0;
    // Curves the quest boards start. The timer intro curve is the timer's
    // pulse as it comes in, from 1 down to 0 (GO waits for it to settle).
    // The quest intro curve is the timer curve, the quest help gate: Reset
    // sets it to 1, a quest sets it to 0 while its help is pending, and it
    // rises to 1 again when the help closes.
    CurvedVal mTimerIntroCurve;
    CurvedVal mQuestIntroCurve;
    // The shine that sweeps over a board at rest, and when shines ran.
    CurvedVal mShineCurve;
    bool mShineSeen = false;
    bool mShineThisStill = false;
    int mShineTick = 0;
    // The play speed in ticks per frame, eased by the frame update towards
    // the wanted one (slow motion and fast play).
    float mPlaySpeed = 1;
    float mPlaySpeedTarget = 1;
};

} // namespace Gliv
