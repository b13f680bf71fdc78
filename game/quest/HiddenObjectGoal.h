#pragma once

// The goal of the hidden-object quests: a sand field under the gems with
// three or four treasures buried in it. Matches from the player's swaps,
// special gems and swapped hypercubes dig the sand away cell by cell; an
// object is found when all its cells are open at once, and the quest ends
// when every object is found. With a refill time, dug cells fill with sand
// again after it, so an object must be laid bare before its first cells are
// buried again.

#include "foundation/CurvedVal.h"
#include "foundation/Point.h"
#include "game/quest/QuestGoal.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Gliv {

class Board;
class EffectsManager;
class Image;
class MemoryImage;

// One buried object.
struct HiddenObject {
    // Board cell of the top-left corner, and the size in cells.
    int mCol = 0;
    int mRow = 0;
    int mWidth = 0;
    int mHeight = 0;
    int mImageId = -1;
    // Owned by the goal's cache of grey copies.
    MemoryImage* mGreyImage = nullptr;
    bool mFound = false;
    // Its reveal has ended and it shows on the plaque.
    bool mOnPlaque = false;
    float mPlaqueScale = 1;
    // Design units from the plaque's centre.
    int mPlaqueOffsetX = 0;
    int mPlaqueOffsetY = 0;
    // Empty: the whole box is solid; otherwise one character per cell, row
    // by row, 'X' solid.
    std::string mMask;

    // Whether the cell (dx, dy) of the box is part of the object.
    bool IsSolid(int dx, int dy) const;
};

// A row of the fixed table of object shapes.
struct HiddenObjectShape {
    int mWidth;
    int mHeight;
    int mImageId;
    float mPlaqueScale;
    int mPlaqueOffsetX;
    int mPlaqueOffsetY;
    const char* mMask;
};

constexpr int kHiddenObjectShapeCount = 10;
// Item set 1 buries rows 0-2, 2 rows 3-5 and 3 rows 6-9.
extern const HiddenObjectShape kHiddenObjectShapes[kHiddenObjectShapeCount];

class HiddenObjectGoal : public QuestGoal {
public:
    // The refill time that means never.
    static constexpr int kNeverRefill = 10000000;
    // A found object waits while the last reveal is younger than this.
    static constexpr int kRevealGap = 150;

    struct TileData {
        // Ticks until the dug cell fills again; 0 when none is due.
        int mRefillTimer = 0;
        // The object whose solid part lies under this cell, or -1.
        int mObjectIndex = -1;
        // 0 fully covered, 1 dug open.
        CurvedVal mReveal;
    };

    explicit HiddenObjectGoal(QuestBoard* board);
    ~HiddenObjectGoal() override;

    void ReadQuestParams() override;
    int GetLevelPointsTarget() override { return mObjectsToFind; }
    void StepUpdate() override;
    void SetsMatched(std::vector<MatchSet>& sets, std::vector<Piece*>& matched, bool fromSwap) override;
    void CelDestroyedBySpecial(int col, int row) override;
    bool TriggerSpecial(Piece* gem, Piece* source) override;
    bool TrySwap(Piece* piece, int row, int col, bool option1, bool option2, bool option3) override;
    void KeyChar(wchar_t /*ch*/) override {}
    void DrawGameElementsPre(Graphics* g) override;
    void DrawOverlayPre(Graphics* g) override;
    bool DrawLevelProgress(Graphics* g) override;
    bool DrawScore(Graphics* g) override;
    void DrawPre(Graphics* /*g*/) override {}

    void PlaceObjects();
    // Digs under the piece once until the board is still again.
    void DigUnderPiece(int pieceId);
    void RevealTile(int col, int row);
    void CheckFoundObjects();
    // The cached grey copy of the image, made on first use; null without one.
    MemoryImage* GetGreyImage(Image* image);
    // The plaque's centre in pixels.
    TPoint<int> GetPlaqueCenter();
    // The current reveal of a cell, 0 covered to 1 open.
    double GetReveal(int col, int row);

    // A grey copy that keeps each pixel's alpha, purged from memory once the
    // device holds it.
    static MemoryImage* MakeGreyImage(Image* source);

    TileData mTiles[kBoardRows][kBoardCols];
    int mItemSet = 0;
    std::vector<HiddenObject> mObjects;
    // Pieces taken for digging in this move: true while the dig is to come.
    std::map<int, bool> mPendingPieces;
    int mObjectsToFind = 0;
    // Steps on which the game was not held: drives the dig curves and the
    // reveal flights.
    int mTick = 0;
    int mRefillTicks = kNeverRefill;
    std::unique_ptr<EffectsManager> mTileEffects;
    std::unique_ptr<EffectsManager> mObjectEffects;
    std::map<Image*, MemoryImage*> mGreyImages;

private:
    void PlaySandSound(int soundId);
    void DrawSand(Graphics* g);
};

} // namespace Gliv
