#pragma once

// The board of every quest and secret mode. The application's quest factory
// makes the board class a quest's "Challenge" names (always this class or a
// subclass), copies the quest's parameters in and starts it; the board then
// reads its parameters, makes the goal "Goal" names and forwards most board
// hooks to it, and ends the quest with its announcement, high scores and the
// way back to the quest map or a menu.

#include "game/board/Board.h"

#include <string>
#include <utility>

namespace Gliv {

class Announcement;
class ButtonWidget;
class Dialog;
class QuestGoal;
class TextNotifyEffect;

class QuestBoard : public Board {
public:
    // Secret modes, by their index (the quest id less kSecretQuestIdBase).
    static constexpr int kSecretQuestIdBase = 1000;
    // The board style of the timed modes' panel and buttons, which the
    // secret modes wear instead of a quest's.
    static constexpr int kBoardStyleTimed = 1;
    static constexpr int kSecretPoker = 0;
    static constexpr int kSecretButterflies = 1;
    static constexpr int kSecretIceStorm = 2;
    static constexpr int kSecretDiamondMine = 3;
    static constexpr int kCellBlockSize = 256;
    // The invisible button over the description panel.
    static constexpr int kHelpButtonId = 4;

    QuestBoard();
    ~QuestBoard() override;

    // Quest operations subclasses replace.
    // Run when the quest help was closed or skipped; subclasses start their
    // play here.
    virtual void QuestHelpDone() {}
    // Shows the end-of-game dialog, unless the goal shows its own.
    virtual void DoEndLevelDialog();
    // y of the quest title in design units.
    virtual int GetTitleY() { return 90; }
    // Whether the mode state carries the goal's share and the cell block.
    virtual bool WantsGoalState();
    // The ordinary level-up of a secret mode.
    virtual void NextLevel();
    // Makes sure the quest's high-score table exists.
    virtual void InitHighScoreTable();
    // The number of gem colours in play, clamped into 2..7.
    virtual void SetColorCount(int count);
    virtual void DoQuestBonus(float factor);
    virtual void DoQuestPenalty(float factor);
    // The digging goal's bonus as the board digs down (mega when the whole
    // board was cleared); only the Diamond Mine board gives one.
    virtual void AddTimeBonus(bool /*mega*/) {}
    // Shows a one-line notice over the board at the notice position; the
    // board's effects manager owns it, the caller may move or delay it.
    virtual TextNotifyEffect* AddTextNotify(const std::wstring& text);
    // The board's own swap, bypassing the goal; goals call it from TrySwap.
    virtual bool GoalTrySwap(Piece* piece, int row, int col, bool option1, bool option2, bool option3);

    // The quest's "Title", which also names its high-score table.
    std::wstring GetQuestTitle();
    // The end-of-game dialog's menu button.
    void ExitToMenu();
    // Hands the board's picture to the quest map, which then shows under the
    // board as it zooms away; the map owns the announcement, if any.
    void ReturnToQuestMap(Announcement* announcement, bool announceFlag);
    // True while a timed game is held (paused, without focus, or dialog 21
    // or 22 open): goal clocks and animations stand still then.
    bool IsGameHeld();
    // The secret mode index, or -1 in a quest.
    int GetSecretModeIndex() const;

    // Board operations.
    void Reset() override;
    void NewGame() override;
    void Update() override;
    void DrawAll(ModalFlags* flags, Graphics* g) override;
    void KeyChar(wchar_t ch) override;
    void DoUpdate() override;
    bool WantsBackground() override;
    bool WantDrawTimer() override;
    bool WantSpecialDrop(std::vector<Piece*>& newPieces) override;
    bool DropSpecialPieces(std::vector<Piece*>& newPieces) override;
    void SpecialPiecesDropped(bool dropped) override;
    int GetLevelPointsTarget() override;
    bool IsHypermixerPiece(Piece* piece) override;
    bool IsClockStopped() override;
    TRect<int> GetCountdownBarRect() override;
    bool WantTopFrame() override;
    bool WantBottomFrame() override;
    bool WantLevelBar() override;
    bool DrawsMotion() override;
    void ListShown(std::vector<double>& shown) override;
    int GetTutorialSeed() override;
    int GetBoardCenterX() override;
    int GetSidePanelX() override;
    int GetBoardX() override;
    int GetBoardY() override;
    // The goal widget's offset: the goal's when above 0, else 320.
    int GetGoalWidgetOffset() override;
    int GetFillMoveTries() override;
    bool LegacySwapQuery(int runLength, Piece* gem, std::vector<Piece*>& matched) override;
    bool TrySwap(Piece* piece, int row, int col, bool option1, bool option2, bool option3) override;
    void SwapSucceeded(SwapData& swap) override;
    void SwapFailed(SwapData& swap) override;
    bool CheckLevelUp() override;
    bool IsTimeRunningOut() override;
    bool CanPlay() override;
    bool IsFillAcceptable(std::vector<Piece*>& newPieces) override;
    void RemovePiece(Piece* piece) override;
    bool TriggerSpecial(Piece* gem, Piece* source) override;
    void DestroyPiece(Piece* piece, bool count = true) override;
    bool SmashPays(Piece* piece) override;
    void PieceDestroyed(Piece* piece) override;
    void PieceDestroyedInSwap(Piece* piece) override;
    void CelDestroyedBySpecial(int col, int row) override;
    void StartHypercube(Piece* hypercube, Piece* other) override;
    void DoHypercube(Piece* hypercube, int color) override;
    void SetsMatched(std::vector<MatchSet>& sets, std::vector<Piece*>& matched, bool fromSwap) override;
    void UpdateMode() override;
    void FillInBlanks(bool allowCascades) override;
    void SetupBackground(bool newLevel) override;
    bool GetPieceTooltip(Piece* piece, std::wstring& title, std::wstring& text) override;
    // The idle hint comes only when the quest asks for it ("ShowAutohints");
    // the hint button always gives one.
    void ShowHint(bool force) override;
    bool WantSpeedBonus() override { return false; }
    bool AcceptFirstFill() override { return false; }
    bool LegacyFlag() override { return true; }
    bool WantColorSequence() override { return false; }
    bool WantHypermixers() override { return mWantHypermixers; }
    bool WantPointComplements() override { return mWantPointComplements; }
    bool WantsTutorialReplays() override { return false; }
    bool WantAutoload() override { return true; }
    Points* AddPoints(int x, int y, int points, const Color& color, int popupId = -1, bool levelPoints = true,
                      bool multiplier = true, int moveId = -1, bool showZero = false,
                      int statsEntry = -1) override;
    bool GameOver(bool announce) override;
    void LevelUp() override;
    void GameOverExit() override;
    // A quest left before its end, through its options, goes back to the
    // quest map the way a lost one does, and keeps its game to continue.
    void ExitGame() override;
    bool SaveModeState(Buffer& buffer) override;
    bool LoadModeState(Buffer& buffer) override;
    std::wstring& GetTitle() override;
    std::string GetSavedGameName() override;
    std::string GetMusicName() override;

    // Drawing hooks forwarded to the goal.
    void DrawFrame(Graphics* g) override;
    void DrawScore(Graphics* g) override;
    void DrawPieceShadow(Graphics* g, Piece* piece) override;
    void DrawPieces(Graphics* g) override;
    void DrawPiece(Graphics* g, Piece* piece) override;
    void DrawOverlay(Graphics* g, int priority) override;
    void DrawHypercube(Graphics* g, Piece* piece) override;
    void DrawCountPopups(Graphics* g) override;
    // Draw calls the board's own game elements; this hook draws none.
    void DrawGameElements(Graphics* g) override;

    // The quest title, the side panel and the quest-style buttons
    // (QuestBoardDraw.cpp).
    void Draw(Graphics* g) override;
    void DrawTopWidget(Graphics* g) override;
    void DrawBottomWidget(Graphics* g) override;
    void DrawButtons(Graphics* g) override;
    void CreateButtons() override;
    void LayoutButtons() override;
    void DeleteButtons() override;
    // The help area reopens the quest help while the game runs.
    void ButtonDepress(int id) override;

    // The help gate (QuestHelpGate.cpp): the first settle or the help's
    // close starts the play.
    void BoardSettled() override;
    void DialogClosed(int dialogId) override;
    // Fades the timer in when it was held for the help.
    void StartPlayCurves();
    // Opens the quest help over this board.
    void OpenQuestHelp();

    // The quest's goal; null when "Goal" names none.
    QuestGoal* mGoal = nullptr;
    // Set by the factory before Reset; the digging goal may set it too.
    bool mSecretMode = false;
    // LevelUp may complete the quest; goals may clear it.
    bool mAllowLevelUp = true;
    bool mWantHypermixers = false;
    // AddPoints passes points on to the board.
    bool mPointsEnabled = false;
    // "PowerGemThreshold": refill move tries when above 0.
    int mPowerGemThreshold = 0;
    // Where the completion countdown starts, and the reference of its wait
    // and announcement.
    int mCompletionTicks = 200;
    int mCompletionBase = 200;
    int mColorCountParam = 7;
    // Updates since the game started; subclasses time things with it.
    int mUpdateCount = 0;
    // Colours in play, as last set by SetColorCount.
    int mColorCount = 7;
    // Draw draws the board's game elements.
    bool mDrawGameElements = true;
    // The quest help was closed or skipped in this game. While the help is
    // pending the timer curve, the board's mQuestIntroCurve, is held at 0;
    // mTimerIntroCurve is the timer's pulse, which GO waits for.
    bool mHelpDone = false;
    // The quest help has been opened in this game. Once open it opens again
    // only from its button: a help taken down without being closed (the
    // board gone, every dialog cleared) must not come back on every update.
    bool mHelpOpened = false;
    // The end-of-game dialog shown last; not owned.
    Dialog* mEndLevelDialog = nullptr;
    bool mRecordHighScores = false;
    // The high score is the level points, else the game's total points.
    bool mScoreFromLevelPoints = true;
    // The invisible help button over the description panel.
    ButtonWidget* mHelpButton = nullptr;
    bool mNeverAllowCascades = false;
    // Base and step of the default high-score entries.
    int mHighScoreBase = 10;
    int mHighScoreIncr = 15;
    // The quest's index in its file, plus kSecretQuestIdBase in secret
    // modes; -1 until the factory sets it.
    int mQuestId = -1;
    bool mWantPointComplements = false;
    // "ShowAutohints": hints after the idle delay.
    bool mShowAutohints = false;
    // "Description": the text of the description panel.
    std::wstring mDescription;
    // The per-cell block saved after the goal's state; no rule of the game
    // sets it, it is only kept.
    unsigned char mCellBlock[kCellBlockSize] = {};
    // GetTitle's answer.
    std::wstring mTitleText;
    // The board's way out to the quest map: the zoom, and the fade it drives.
    CurvedVal mExitZoomCurve;
    CurvedVal mExitFadeCurve;
    // The centre of the quest map's button the quest was started from,
    // design units: the board zooms in from there.
    int mZoomCentreX = 0;
    int mZoomCentreY = 0;
    // The board grows out of the quest map's button: the zoom curves run
    // the entry, and the map's picture stands behind the board meanwhile.
    bool mEnteringFromMap = false;
    std::unique_ptr<SharedRenderTarget> mMapPicture;
    bool mReturningToMap = false;
    // The player chose to leave: once the board has zoomed away it goes,
    // and leaving the tree saves a game not yet over.
    bool mLeaving = false;
    // GameOverExit has chosen the way out of this game.
    bool mExitTaken = false;

private:
    // The quest-completion countdown, one update.
    void UpdateCompletion();
    // The badge check near the end of the countdown, with the quest counted done.
    void RunCompletionBadgeCheck();
    void UpdateExitCurves();
    void UpdateEntryZoom();
    // The quest's own steps of an update the game is not held on.
    void UpdateQuestFlow();
    void DrawZoomed(ModalFlags* flags, Graphics* g);

public:
    // Starts the board's growth out of the map's quest button, centred on
    // (centreX, centreY) in design units; the map's picture, when there is
    // one, is drawn behind the board until the growth ends.
    void StartEntryZoom(int centreX, int centreY, std::unique_ptr<SharedRenderTarget> mapPicture);
    // The board's size while it zooms between the map and the screen, 1 at
    // full screen; the zoom curve reaches full screen at kFullScreenZoom.
    double GetZoomScale();
    // The board's opacity while it zooms.
    double GetZoomAlpha();
    bool IsZooming() const { return mEnteringFromMap || mReturningToMap; }
    static constexpr double kFullScreenZoom = 6.0;
};

// A quest board of the given class with the factory's quest id and mode.
template <class BoardClass, class... Args>
BoardClass* NewQuestBoard(int questId, bool secretMode, Args&&... args) {
    auto* board = new BoardClass(std::forward<Args>(args)...);
    board->mQuestId = questId;
    board->mSecretMode = secretMode;
    return board;
}

} // namespace Gliv
