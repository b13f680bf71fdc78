/*
 * Buries a set of objects under the board, opens the sand where gems dig, lets it fill in again
 * and scores an object once it is wholly uncovered. ReadQuestParams lays the objects out. Matches,
 * special gems and hypercube swaps lead through DigUnderPiece to RevealTile, which sets the cell's
 * refill timer. StepUpdate turns timers into opening and filling curves, and CheckFoundObjects
 * reads those curves and launches the flight. A flight keeps a pointer into mObjects, so that
 * vector must not be refilled or resized while one runs.
 */
#include "game/quest/HiddenObjectGoal.h"

#include "foundation/StringUtils.h"
#include "game/board/Piece.h"
#include "game/effects/EffectsManager.h"
#include "game/quest/HiddenGoalSupport.h"
#include "game/quest/HiddenObjectEffects.h"
#include "game/quest/QuestBoard.h"
#include "game/resources/ResourceTable.h"
#include "graphics/MemoryImage.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <limits>

namespace Gliv {

// ShapesOfSet picks rows by their index, so moving or inserting a row here means changing the
// numbers there.
const HiddenObjectShape kHiddenObjectShapes[kHiddenObjectShapeCount] = {
    {1, 3, IMAGE_QUEST_HIDDENOBJECT_BOARD_L1_OBJ1, 0.65f, 141, -2, ""},
    {2, 2, IMAGE_QUEST_HIDDENOBJECT_BOARD_L1_OBJ2, 0.56f, -98, 24, ""},
    {2, 3, IMAGE_QUEST_HIDDENOBJECT_BOARD_L1_OBJ3, 0.64f, 30, 0, ""},
    {4, 2, IMAGE_QUEST_HIDDENOBJECT_BOARD_L2_OBJ1, 0.51f, 51, -76, ""},
    {2, 2, IMAGE_QUEST_HIDDENOBJECT_BOARD_L2_OBJ2, 0.51f, 48, 74, ""},
    {2, 3, IMAGE_QUEST_HIDDENOBJECT_BOARD_L2_OBJ3, 0.52f, -124, 33, ""},
    {2, 2, IMAGE_QUEST_HIDDENOBJECT_BOARD_L3_OBJ1, 0.46f, 70, -68, ""},
    // An L: the left column and the bottom row; the other four cells of its
    // box are free for other objects.
    {3, 3, IMAGE_QUEST_HIDDENOBJECT_BOARD_L3_OBJ2, 0.52f, 37, -43, "X  X  XXX"},
    {3, 2, IMAGE_QUEST_HIDDENOBJECT_BOARD_L3_OBJ3, 0.45f, 46, 86, ""},
    {2, 4, IMAGE_QUEST_HIDDENOBJECT_BOARD_L3_OBJ4, 0.52f, -74, -7, ""},
};

namespace {

// The opening of a dug cell runs on the goal's clock, the refill on the
// board's: both take 50 ticks.
const char* const kOpenCurve = "b;0,1,0.01,0.5,####         ~~b1d";
const char* const kRefillCurve = "b;0,1,0.01,0.5,~###         ~#>Rf";

// Layouts tried, and the complete ones kept to choose from.
constexpr int kPlacementAttempts = 100;
// The search stops early once this many layouts are complete; fewer, even one, are enough to go on
// with.
constexpr int kLayoutsWanted = 15;
// Random positions tried for one object before the whole layout is given up.
constexpr int kPositionTries = 499;

// A sound of the same kind queued this close ahead is not doubled.
constexpr int kSoundMergeTicks = 4;

// One candidate arrangement. A grid cell holds the index of its object in mObjects, or -1 where
// nothing is buried.
struct Layout {
    int mGrid[kBoardRows][kBoardCols];
    std::vector<HiddenObject> mObjects;
};

// The rows of the shape table an item set buries; empty for any other set.
std::vector<int> ShapesOfSet(int itemSet) {
    switch (itemSet) {
    case 1:
        return {0, 1, 2};
    case 2:
        return {3, 4, 5};
    case 3:
        return {6, 7, 8, 9};
    default:
        return {};
    }
}

// The value a curve is heading for, whatever it shows now. It tells an open or opening cell (1)
// from a covered or filling one (0) while both are partway.
double EndValue(CurvedVal& curve) { return curve.GetOutValue(curve.mInMax); }

// How far apart the objects lie: the sum over the objects of the squared
// distance to the nearest other centre.
double LayoutSpread(const std::vector<HiddenObject>& objects) {
    double total = 0;
    for (size_t i = 0; i < objects.size(); ++i) {
        // Stays at the maximum when there is no other object, and the test after the loop then
        // leaves that object out of the sum.
        double nearest = std::numeric_limits<double>::max();
        for (size_t j = 0; j < objects.size(); ++j) {
            if (i == j)
                continue;
            // Dividing by 2.0 keeps half cells: column 1 and width 3 give a centre of 2.5. Three
            // centres at (2,2), (2,5) and (6,5) have nearest squares 9, 9 and 16, a spread of 34.
            const double dx = (objects[i].mCol + objects[i].mWidth / 2.0) - (objects[j].mCol + objects[j].mWidth / 2.0);
            const double dy =
                (objects[i].mRow + objects[i].mHeight / 2.0) - (objects[j].mRow + objects[j].mHeight / 2.0);
            nearest = std::min(nearest, dx * dx + dy * dy);
        }
        if (nearest != std::numeric_limits<double>::max())
            total += nearest;
    }
    return total;
}

} // namespace

// The mask is read row by row across the box. In the L, dx 0 and dy 1 give index 3, an X, while dx
// 1 and dy 1 give index 4, a free cell. An object without a mask fills its box, and cells past the
// end of a short mask are free.
bool HiddenObject::IsSolid(int dx, int dy) const {
    if (mMask.empty())
        return true;
    const size_t index = static_cast<size_t>(dy * mWidth + dx);
    return index < mMask.size() && mMask[index] == 'X';
}

HiddenObjectGoal::HiddenObjectGoal(QuestBoard* board)
    : QuestGoal(board),
      mTileEffects(std::make_unique<EffectsManager>(board)),
      mObjectEffects(std::make_unique<EffectsManager>(board)) {
    // A constant 0 is a covered cell at rest; StepUpdate relies on the end value being 0 to see
    // that a dug cell has still to open.
    for (auto& row : mTiles)
        for (TileData& tile : row)
            tile.mReveal.SetConstant(0);
    // The last object's flight must land on the plaque before the quest
    // ends.
    mQuestBoard->mCompletionTicks = 550;
    mQuestBoard->mCompletionBase = 200;
}

HiddenObjectGoal::~HiddenObjectGoal() {
    // The effects go first: a reveal in flight points at its object.
    mObjectEffects.reset();
    mTileEffects.reset();
    // The goal owns the grey pictures; objects and flights just point at them, so they are deleted
    // after the effects.
    for (auto& [source, grey] : mGreyImages)
        delete grey;
}

void HiddenObjectGoal::ReadQuestParams() {
    QuestGoal::ReadQuestParams();
    mItemSet = HiddenSupport::ParamInt(mQuestBoard, "ItemSet");
    // Looked up without inserting, so that a missing key leaves mRefillTicks at the value it had.
    const auto refill = mQuestBoard->mParams.find("RefillRateSec");
    if (refill != mQuestBoard->mParams.end()) {
        // Seconds become ticks at 100 a second: 2.5 gives 250. The range test below comes before
        // the cast, which is undefined for a value that does not fit.
        const double ticks = std::wcstod(refill->second.c_str(), nullptr) * 100;
        // A time that does not fit a tick count keeps cells open for good.
        if (std::isfinite(ticks) && ticks > std::numeric_limits<int>::min() - 1.0 &&
            ticks < std::numeric_limits<int>::max() + 1.0)
            mRefillTicks = static_cast<int>(ticks);
    }
    // The plaque shows the progress; the score line would only repeat it.
    mQuestBoard->mShowPointGoal = false;
    // Has to come after mItemSet is read, as that picks the shapes.
    PlaceObjects();
}

// Builds random layouts, keeps the complete ones and uses the one whose objects lie furthest
// apart.
void HiddenObjectGoal::PlaceObjects() {
    mObjects.clear();
    mObjectsToFind = 0;
    const std::vector<int> setShapes = ShapesOfSet(mItemSet);
    if (setShapes.empty())
        return;

    std::vector<Layout> layouts;
    for (int attempt = 0; attempt < kPlacementAttempts && static_cast<int>(layouts.size()) < kLayoutsWanted;
         ++attempt) {
        Layout layout;
        for (auto& row : layout.mGrid)
            std::fill(std::begin(row), std::end(row), -1);
        std::vector<int> shapes = setShapes;
        // Shuffles the order of placing, since the later objects have to make do with the room the
        // earlier ones leave.
        for (int i = 1; i < static_cast<int>(shapes.size()); ++i)
            std::swap(shapes[static_cast<size_t>(i)], shapes[static_cast<size_t>(Utils::GetRandomStd(i + 1))]);

        bool complete = true;
        while (!shapes.empty()) {
            const HiddenObjectShape& shape = kHiddenObjectShapes[shapes.back()];
            HiddenObject object;
            object.mWidth = shape.mWidth;
            object.mHeight = shape.mHeight;
            object.mMask = shape.mMask;
            bool placed = false;
            for (int tryIndex = 0; tryIndex < kPositionTries && !placed; ++tryIndex) {
                // Rows 0-6 and columns 1-6 only.
                object.mRow = Rand() % (kBoardRows - shape.mHeight);
                // Keeps the first and last columns free: a width of 3 starts at kBoardCols - 4 at
                // most and so ends at kBoardCols - 2.
                object.mCol = 1 + Rand() % (kBoardCols - 1 - shape.mWidth);
                placed = true;
                // Only solid cells can clash, so another object may lie in the hollow of the L.
                for (int dy = 0; dy < shape.mHeight && placed; ++dy)
                    for (int dx = 0; dx < shape.mWidth && placed; ++dx)
                        if (object.IsSolid(dx, dy) && layout.mGrid[object.mRow + dy][object.mCol + dx] != -1)
                            placed = false;
            }
            // One object without a place spoils the layout; the outer loop then starts again from
            // an empty grid.
            if (!placed) {
                complete = false;
                break;
            }
            // Taken before the object is appended, so the number written into the grid is the
            // object's position in the list.
            const int index = static_cast<int>(layout.mObjects.size());
            for (int dy = 0; dy < shape.mHeight; ++dy)
                for (int dx = 0; dx < shape.mWidth; ++dx)
                    if (object.IsSolid(dx, dy))
                        layout.mGrid[object.mRow + dy][object.mCol + dx] = index;
            object.mImageId = shape.mImageId;
            object.mGreyImage = GetGreyImage(GetImageById(shape.mImageId));
            object.mPlaqueScale = shape.mPlaqueScale;
            object.mPlaqueOffsetX = shape.mPlaqueOffsetX;
            object.mPlaqueOffsetY = shape.mPlaqueOffsetY;
            layout.mObjects.push_back(object);
            shapes.pop_back();
        }
        if (complete)
            layouts.push_back(std::move(layout));
    }
    if (layouts.empty())
        return;

    size_t best = 0;
    double bestSpread = LayoutSpread(layouts[0].mObjects);
    for (size_t i = 1; i < layouts.size(); ++i) {
        const double spread = LayoutSpread(layouts[i].mObjects);
        // A tie keeps the earlier layout.
        if (spread > bestSpread) {
            best = i;
            bestSpread = spread;
        }
    }
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col) {
            // Timer 0 means covered or due to be. The curve is left alone, so a cell still open
            // fills in through StepUpdate instead of snapping shut.
            mTiles[row][col].mRefillTimer = 0;
            mTiles[row][col].mObjectIndex = layouts[best].mGrid[row][col];
        }
    // The grid's indices refer to this very list, so the two must come from the same layout.
    mObjects = std::move(layouts[best].mObjects);
    mObjectsToFind = static_cast<int>(mObjects.size());
}

void HiddenObjectGoal::SetsMatched(std::vector<MatchSet>& sets, std::vector<Piece*>& /*matched*/,
                                   bool /*fromSwap*/) {
    for (MatchSet& set : sets) {
        // Cascades dig nothing, unless the quest has none: a run counts when
        // it holds a gem of a swap still under way.
        bool dig = mQuestBoard->mNeverAllowCascades;
        for (Piece* piece : set.mPieces) {
            for (const SwapData& swap : mQuestBoard->mSwapDataVector)
                if (piece != nullptr && (piece == swap.mPieceA || piece == swap.mPieceB))
                    dig = true;
        }
        if (!dig)
            continue;
        // One swapped gem is enough for the whole run to dig, not just the cell of that gem.
        for (Piece* piece : set.mPieces)
            if (piece != nullptr)
                DigUnderPiece(piece->mId);
    }
}

void HiddenObjectGoal::CelDestroyedBySpecial(int col, int row) {
    if (Piece* piece = mQuestBoard->GetPieceAt(row, col))
        DigUnderPiece(piece->mId);
}

bool HiddenObjectGoal::TriggerSpecial(Piece* gem, Piece* /*source*/) {
    if (gem != nullptr)
        DigUnderPiece(gem->mId);
    return false;
}

bool HiddenObjectGoal::TrySwap(Piece* piece, int row, int col, bool option1, bool option2, bool option3) {
    // The gem in the target cell as the swap starts, before the swap moves
    // anything.
    Piece* other = mQuestBoard->GetPieceAt(row, col);
    // Ids are kept across the swap in place of pointers, because a piece may be gone afterwards.
    // Looking it up again then gives null and nothing is dug.
    const int otherId = other != nullptr ? other->mId : -1;
    const int pieceId = piece != nullptr ? piece->mId : -1;
    // A refused swap digs nothing.
    if (!mQuestBoard->GoalTrySwap(piece, row, col, option1, option2, option3))
        return false;
    Piece* moved = mQuestBoard->GetPieceById(pieceId);
    // A swapped hypercube digs the cell it stands in after the swap, whichever of the two gems it
    // was.
    if (moved != nullptr && moved->IsFlagSet(PIECEFLAG_HYPERCUBE))
        DigUnderPiece(pieceId);
    Piece* target = mQuestBoard->GetPieceById(otherId);
    if (target != nullptr && target->IsFlagSet(PIECEFLAG_HYPERCUBE))
        DigUnderPiece(otherId);
    return true;
}

// Digs under a gem once, however many matches or blasts report it. An entry starts as true, turns
// false when dug and stays in the map to block repeats until StepUpdate finds the board still.
void HiddenObjectGoal::DigUnderPiece(int pieceId) {
    if (mPendingPieces.count(pieceId) != 0)
        return;
    mPendingPieces[pieceId] = true;
    for (auto& [id, pending] : mPendingPieces) {
        if (!pending)
            continue;
        // Uses the cell the piece is in now; a piece that no longer exists digs nothing.
        if (Piece* piece = mQuestBoard->GetPieceById(id))
            RevealTile(piece->mCol, piece->mRow);
        pending = false;
    }
}

void HiddenObjectGoal::PlaySandSound(int soundId) {
    const int now = mQuestBoard->mGameTicks;
    // At tick 100 a sound queued for tick 104 blocks another of its kind, while one queued for 105
    // does not. A run of cells dug together thus makes one sound.
    for (const DeferredSound& queued : mQuestBoard->mDeferredSounds)
        if (queued.mSoundId == soundId && queued.mPlayTick - now <= kSoundMergeTicks)
            return;
    mQuestBoard->AddDeferredSound(soundId, 0, 1.0);
}

void HiddenObjectGoal::RevealTile(int col, int row) {
    if (col < 0 || col >= kBoardCols || row < 0 || row >= kBoardRows)
        return;
    PlaySandSound(SOUND_QUEST_SANDSTORM_REVEAL);
    auto* effect = new HiddenTileRevealEffect();
    effect->mCells.push_back(TPoint<int>(col, row));
    effect->mGoal = this;
    // The effect must be in the manager before AddParticles, which adds its sprays to that same
    // manager.
    mTileEffects->AddEffect(effect);
    effect->AddParticles();
    // Only the timer is set here; StepUpdate starts the opening. Digging a cell that is already
    // open starts its time afresh.
    mTiles[row][col].mRefillTimer = mRefillTicks;
}

double HiddenObjectGoal::GetReveal(int col, int row) { return mTiles[row][col].mReveal.GetOutValue(); }

void HiddenObjectGoal::StepUpdate() {
    QuestGoal::StepUpdate();
    mTileEffects->Update();
    mObjectEffects->Update();

    // mTick drives the opening curves and the flights, so they pause with a held game. The refill
    // timers also wait while the clock is stopped, and a timer of kNeverRefill or more does not
    // run down.
    if (!mQuestBoard->IsGameHeld()) {
        ++mTick;
        if (!mQuestBoard->IsClockStopped())
            for (auto& row : mTiles)
                for (TileData& tile : row)
                    if (tile.mRefillTimer >= 1 && tile.mRefillTimer < kNeverRefill)
                        --tile.mRefillTimer;
    }

    // Dug cells open; a refill under way sets the value that cells due to
    // fill must match, so cells that come due while it runs wait for it and
    // cells that come due together fill together.
    double runningRefill = 1;
    for (int col = 0; col < kBoardCols; ++col)
        for (int row = 0; row < kBoardRows; ++row) {
            TileData& tile = mTiles[row][col];
            // Catches a cell that is covered or filling but has time on its timer, so one dug
            // again during its refill turns back to opening. A cell already open or opening is
            // left alone, or its curve would restart on each step.
            if (tile.mRefillTimer > 0 && EndValue(tile.mReveal) != 1) {
                tile.mReveal.mUpdateCountSource = &mTick;
                tile.mReveal.SetCurve(kOpenCurve);
            } else if (tile.mRefillTimer == 0 && EndValue(tile.mReveal) == 0 && tile.mReveal.IsRunning()) {
                // With a refill showing 0.6, a fully open cell at 1 does not match and waits. With
                // none running the value stays 1, so open cells that are due start together.
                runningRefill = tile.mReveal.GetOutValue();
            }
        }
    if (runningRefill != 0)
        for (int col = 0; col < kBoardCols; ++col)
            for (int row = 0; row < kBoardRows; ++row) {
                TileData& tile = mTiles[row][col];
                // A cell whose time ran out while it was still opening, say at 0.4, does not match
                // 1 either and finishes opening first.
                if (tile.mRefillTimer != 0 || EndValue(tile.mReveal) == 0 ||
                    tile.mReveal.GetOutValue() != runningRefill)
                    continue;
                tile.mReveal.mUpdateCountSource = &mQuestBoard->mGameTicks;
                tile.mReveal.SetCurve(kRefillCurve);
                PlaySandSound(SOUND_QUEST_SANDSTORM_COVER);
            }

    CheckFoundObjects();
    // Once nothing moves the list of dug gems is emptied, so the same gem can dig again in a later
    // move.
    if (mQuestBoard->IsBoardStill())
        mPendingPieces.clear();
}

void HiddenObjectGoal::CheckFoundObjects() {
    for (HiddenObject& object : mObjects) {
        if (object.mFound)
            continue;
        // Every solid cell must be fully open at the same moment; one still opening or already
        // filling keeps the object hidden. Free cells of the mask are not asked.
        bool uncovered = true;
        for (int dx = 0; dx < object.mWidth && uncovered; ++dx)
            for (int dy = 0; dy < object.mHeight && uncovered; ++dy)
                if (object.IsSolid(dx, dy) && GetReveal(object.mCol + dx, object.mRow + dy) < 1)
                    uncovered = false;
        if (!uncovered)
            continue;
        // One object flies at a time.
        bool flying = false;
        // A flight blocks the next one until its age reaches kRevealGap. The object held back is
        // not marked as found, so it is tested again on the next step.
        for (auto& [type, effect] : mObjectEffects->mEffectMap)
            if (auto* reveal = dynamic_cast<HiddenObjectRevealEffect*>(effect); reveal && reveal->mAge < kRevealGap)
                flying = true;
        if (flying)
            continue;
        // Set before the launch so that the object is counted and flown once.
        object.mFound = true;
        auto* reveal = new HiddenObjectRevealEffect();
        reveal->mBoard = mQuestBoard;
        reveal->mGoal = this;
        reveal->mObject = &object;
        mObjectEffects->AddEffect(reveal);
        // The first update starts the curves and moves the effect from its initial position to the
        // object's place. The second makes that place the previous position as well, so the first
        // draw does not take the jump for sideways speed and lean the object.
        reveal->Update();
        reveal->Update();
        // The find counts at take-off, not when the object lands.
        HiddenSupport::AddGoalCount(mQuestBoard);
        mQuestBoard->AddDeferredSound(SOUND_SANDSTORM_TREASURE_REVEAL, 0, 1.0);
    }
}

} // namespace Gliv
