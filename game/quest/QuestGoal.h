#pragma once

// The objective of a quest or secret-mode game. The quest board owns at most
// one goal and forwards most of its board hooks to it; every hook has a
// neutral default, so a goal overrides only what it changes. A goal reports
// progress only through the board's level points and score, never through a
// result code: the board's level check ends the quest when the level points
// reach GetLevelPointsTarget.

#include "foundation/Rect.h"
#include "game/board/BoardTypes.h"

#include <string>
#include <vector>

namespace Gliv {

class Buffer;
class Graphics;
class Piece;
class QuestBoard;

class QuestGoal {
public:
    explicit QuestGoal(QuestBoard* board);
    virtual ~QuestGoal() = default;
    QuestGoal(const QuestGoal&) = delete;
    QuestGoal& operator=(const QuestGoal&) = delete;

    // Layout: a value above 0 replaces the board's own.
    virtual int GetGoalWidgetOffset() { return 0; }
    virtual int GetBoardX() { return 0; }
    virtual int GetBoardY() { return 0; }
    virtual int GetTutorialSeed();
    // True when the goal showed its own end-of-game dialog.
    virtual bool DoEndLevelDialog() { return false; }
    virtual bool WantDrawTimer() { return true; }
    // False keeps the game running; the board asks again at its next check.
    virtual bool AllowGameOver() { return true; }
    // Every board tick, before the board's own.
    virtual void DoUpdate() {}
    // First thing when a finished game leaves the board.
    virtual void GameOverExit() {}
    // The goal's share of a saved game, asked only when HasSavedState. The
    // defaults move mCellState as 64 little-endian 32-bit integers; SaveState
    // false aborts the save, LoadState false marks the saved game damaged.
    virtual bool SaveState(Buffer& buffer);
    virtual bool LoadState(Buffer& buffer);
    virtual bool HasSavedState() { return false; }
    // Each cell a special gem's blast or a storm reaches, piece or not.
    virtual void CelDestroyedBySpecial(int /*col*/, int /*row*/) {}
    // The runs match processing is about to clear.
    virtual void SetsMatched(std::vector<MatchSet>& /*sets*/, std::vector<Piece*>& /*matched*/, bool /*fromSwap*/) {}
    // False leaves the piece in its cell.
    virtual bool CanRemovePiece(Piece* /*piece*/) { return true; }
    virtual void StartHypercube(Piece* /*hypercube*/, Piece* /*other*/) {}
    virtual bool LegacySwapQuery(int /*runLength*/, Piece* /*gem*/, std::vector<Piece*>& /*matched*/) {
        return false;
    }
    // Once per tick inside the board's game logic.
    virtual void UpdateQuestGoal() {}
    // What the level points must reach to complete the quest.
    virtual int GetLevelPointsTarget() { return 0; }
    virtual void DoHypercube(Piece* /*hypercube*/, int /*color*/) {}
    virtual void SwapSucceeded(SwapData& /*swap*/) {}
    // Replaces the board's refill; the default is the board's own.
    virtual void FillInBlanks(bool allowCascades);
    // True when the level target was reached and the level ended.
    virtual bool CheckLevelUp();
    // Refill move tries; 0 leaves them to the quest and the board.
    virtual int GetFillMoveTries() { return 0; }
    virtual bool WantsBackground() { return true; }
    virtual int GetSidePanelX();
    virtual void SetupBackground(bool newLevel);
    // True when the goal drew the frame.
    virtual bool DrawFrame(Graphics* /*g*/) { return false; }
    virtual bool WantTopFrame() { return true; }
    virtual bool WantBottomFrame() { return true; }
    virtual bool WantLevelBar();
    virtual bool IsTimeRunningOut();
    virtual int GetBoardCenterX();
    virtual bool IsClockStopped();
    virtual TRect<int> GetCountdownBarRect();
    // Every call, also for a piece already destroyed.
    virtual void DestroyPiece(Piece* /*piece*/, bool /*count*/) {}
    // Whether the board counts a piece it is asked to destroy among the gems
    // destroyed; asked before DestroyPiece, which may change the piece.
    virtual bool CountsDestroyedPiece(Piece* /*piece*/) { return true; }
    // Whether a smash of the piece pays its points and shatters it; asked
    // once a smash, before either and before the smash destroys the piece.
    virtual bool SmashPays(Piece* /*piece*/) { return true; }
    // Once per destroyed piece, before the board's effects and sound.
    virtual void PieceDestroyed(Piece* /*piece*/) {}
    virtual void DrawPiecesPre(Graphics* /*g*/, bool /*front*/) {}
    virtual void DrawPiecesPost(Graphics* /*g*/, bool /*front*/) {}
    virtual void DrawPieceShadow(Graphics* /*g*/, Piece* /*piece*/) {}
    virtual void DrawHypercube(Graphics* g, Piece* piece);
    virtual bool IsHypermixerPiece(Piece* piece);
    // Asked once per refill with the pieces about to be coloured.
    virtual bool WantSpecialDrop(std::vector<Piece*>& /*newPieces*/) { return false; }
    virtual bool DropSpecialPieces(std::vector<Piece*>& /*newPieces*/) { return false; }
    // At the end of every refill, in place of the board's sound.
    virtual void SpecialPiecesDropped(bool /*dropped*/) {}
    // False makes the board re-roll the refill.
    virtual bool IsFillAcceptable(std::vector<Piece*>& /*newPieces*/) { return true; }
    virtual void KeyChar(wchar_t /*ch*/) {}
    // True when the goal handled the special gem itself.
    virtual bool TriggerSpecial(Piece* /*gem*/, Piece* /*source*/) { return false; }
    // Right after the goal is made, before the board's first fill.
    virtual void NewGamePreSetup() {}
    // After the first fill or the loading of a saved game.
    virtual void ReadQuestParams() {}
    // Once per quest-board update after its end countdown; the default
    // counts the updates on which the game is not held.
    virtual void StepUpdate();
    // Whether the goal's own drawing may change on any update (pans, walls,
    // sand, a drill, wings), so that the board redraws on every one; a goal
    // that draws nothing of its own answers false.
    virtual bool DrawsMotion() { return true; }
    // What the goal's own drawing shows, added to the board's list so that a
    // change of it asks for a redraw.
    virtual void ListShown(std::vector<double>& /*shown*/) {}
    virtual void DrawPre(Graphics* /*g*/) {}
    virtual void DrawOverlayPre(Graphics* /*g*/) {}
    // In place of the board's gems and cascades popups.
    virtual void DrawCountPopups(Graphics* /*g*/) {}
    virtual void DrawOverlayPost(Graphics* /*g*/) {}
    virtual void DrawGameElementsPre(Graphics* /*g*/) {}
    virtual void DrawGameElementsPost(Graphics* /*g*/) {}
    virtual void DrawPiecePre(Graphics* /*g*/, Piece* /*piece*/, float /*scale*/) {}
    virtual void DrawPiecePost(Graphics* /*g*/, Piece* /*piece*/, float /*scale*/) {}
    // True when the goal drew the score; the board then draws none.
    virtual bool DrawLevelProgress(Graphics* /*g*/) { return false; }
    // True when the goal drew the top widget; the board then draws none.
    virtual bool DrawScore(Graphics* /*g*/) { return false; }
    // A finished swap consumes its second piece, just before it is deleted.
    virtual void PieceDestroyedInSwap(Piece* /*piece*/) {}
    virtual void DoQuestBonus(float /*factor*/) {}
    virtual void DoQuestPenalty(float /*factor*/) {}
    // Every player swap; the default is the board's own swap.
    virtual bool TrySwap(Piece* piece, int row, int col, bool option1, bool option2, bool option3);
    // False: the player may not act now.
    virtual bool CanPlay() { return true; }
    // True with the title and text supplied.
    virtual bool GetPieceTooltip(Piece* /*piece*/, std::wstring& /*title*/, std::wstring& /*text*/) {
        return false;
    }

    // Reads count whole bytes of a saved game; false, with the rest zero,
    // when the buffer ends first.
    static bool ReadSavedBytes(Buffer& buffer, unsigned char* bytes, int count);

    // Per-cell values of goals that flag cells, [row][column]; a goal that
    // uses them fills them in its constructor.
    int mCellState[kBoardRows][kBoardCols] = {};
    QuestBoard* mQuestBoard;
    // Updates on which the game was not held: the clock of the goal's
    // animations.
    int mUpdateCount = 0;
    // Makes the quest board pass points on even with its scoring off.
    bool mAcceptPoints = false;
};

} // namespace Gliv
