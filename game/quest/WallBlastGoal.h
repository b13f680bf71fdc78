#pragma once

// "WALL BLAST": a stone wall laid over part of the board, picked at random
// from the quest's "Grids". Gems fall and match underneath as usual, but a
// wall cell breaks only when a special gem's blast or a storm reaches it.
// Each broken cell scores 1 and the quest is won when the wall is gone. The
// wall is drawn under the gems with a broken-stone hole where a cell has
// gone; a breaking cell throws rock debris. A quest with "TutorialText" can
// point the player at a flame gem once.

#include "game/quest/QuestGoal.h"

#include <string>

namespace Gliv {

class Image;

struct WallCell {
    bool mWall = false;
    // Walled when the game started.
    bool mWasWall = false;
    // Mirror flags of the cell's broken-stone shape.
    bool mFlipX = false;
    bool mFlipY = false;
};

class WallBlastGoal : public QuestGoal {
public:
    static constexpr int kTutorialSeed = 304990841;
    static constexpr int kTutorialId = 15;
    static constexpr int kTutorialRow = 6;
    static constexpr int kTutorialCol = 5;

    explicit WallBlastGoal(QuestBoard* board);

    int GetTutorialSeed() override;
    bool HasSavedState() override { return true; }
    void CelDestroyedBySpecial(int col, int row) override;
    int GetLevelPointsTarget() override { return mWalls; }
    int GetFillMoveTries() override { return 20; }
    void DestroyPiece(Piece* piece, bool count) override;
    // The periodic special-gem drop is not offered: the fill never asks
    // for it, although DropSpecialPieces is ready for it.
    bool WantSpecialDrop(std::vector<Piece*>& /*newPieces*/) override { return false; }
    bool DropSpecialPieces(std::vector<Piece*>& newPieces) override;
    void SpecialPiecesDropped(bool dropped) override;
    void ReadQuestParams() override;
    void StepUpdate() override;
    void DrawGameElementsPre(Graphics* g) override;
    bool CanPlay() override;

    // Knocks the wall out of a cell once, with a point and debris.
    void BreakWall(int row, int col);
    // One piece of rock thrown from (x, y), design units.
    void SpawnDebris(float x, float y, Image* image, int speed);

    int mWalls = 0;
    int mDropThreshold = 0;
    WallCell mWallCells[kBoardRows][kBoardCols];
    int mDropCountdown = 0;
    bool mDropped = false;
    std::wstring mTutorialHeader;
    std::wstring mTutorialText;
    int mTutorialPieceId = -1;
    bool mTutorialShown = false;

private:
    bool WantsTutorial();
    // The tutorial waits for the clock of a timed game to have run, or in an
    // untimed game for the first still board.
    bool TutorialMayRun();
    void DrawWholeWall(Graphics* g, Image* wall, int block, int enlarge, float k);
    void DrawWallThroughMask(Graphics* g, Image* wall, int block, int enlarge, float k);
    void DrawWallByCells(Graphics* g, Image* wall, int block, int enlarge, float k);
};

} // namespace Gliv
