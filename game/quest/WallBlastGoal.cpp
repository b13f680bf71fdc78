/*
 * Keeps a wall over the board's cells and scores each cell that is broken. ReadQuestParams picks
 * one grid pattern and fills mWallCells; blasts then reach BreakWall through DestroyPiece or
 * CelDestroyedBySpecial, which clears the cell, adds the points and throws debris. A cell
 * remembers that it once had a wall, and the drawing code uses this to tell a hole from a cell
 * that was open all along. The goal also turns gems of a refill into special ones and runs a
 * tutorial around one flame gem, tracked by its id from ReadQuestParams to StepUpdate.
 */
#include "game/quest/WallBlastGoal.h"

#include "foundation/MathConstants.h"
#include "foundation/StringUtils.h"
#include "foundation/Transform2D.h"
#include "game/app/OrvoApp.h"
#include "game/app/Utils.h"
#include "game/board/Piece.h"
#include "game/effects/Effect.h"
#include "game/effects/EffectTypes.h"
#include "game/effects/EffectsManager.h"
#include "game/quest/QuestBoard.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"
#include "graphics/Graphics3D.h"
#include "graphics/Image.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cwchar>

namespace Gliv {

namespace {

// Masking values of the broken-stone holes: the mask is written at the
// first depth and the wall drawn at the second.
constexpr float kMaskDepth = 0.25f;
constexpr float kDrawDepth = 0.5f;

// The result is always above 0, and the fallback of 1200 makes the callers' scale, height / 1200,
// exactly 1.
int ArtHeight() { return gOrvoApp != nullptr && gOrvoApp->mArtRes > 0 ? gOrvoApp->mArtRes : 1200; }

bool OnBoard(int row, int col) { return row >= 0 && row < kBoardRows && col >= 0 && col < kBoardCols; }

// A cell that never had a wall is not broken, so no hole is drawn for it.
bool IsBroken(const WallCell& cell) { return cell.mWasWall && !cell.mWall; }

} // namespace

WallBlastGoal::WallBlastGoal(QuestBoard* board) : QuestGoal(board) {
    // Only the default saved state, the cell block, is kept; it holds ones.
    for (auto& row : mCellState)
        std::fill(std::begin(row), std::end(row), 1);
}

bool WallBlastGoal::WantsTutorial() {
    return !mQuestBoard->mParams["TutorialText"].empty() && mQuestBoard->WantTutorial(kTutorialId);
}

int WallBlastGoal::GetTutorialSeed() {
    // The same deal every time, so the tutorial's flame gem has its place.
    return WantsTutorial() ? kTutorialSeed : QuestGoal::GetTutorialSeed();
}

void WallBlastGoal::ReadQuestParams() {
    mWalls = 0;
    // Text without a leading number reads as 0. Where long is wider than int, the clamp below
    // keeps a huge value from wrapping when it is narrowed.
    const long threshold = std::wcstol(mQuestBoard->mParams["DropThreshold"].c_str(), nullptr, 10);
    mDropThreshold = static_cast<int>(std::clamp<long>(threshold, INT_MIN, INT_MAX));
    std::vector<GridData> grids;
    Board::ParseGridData(mQuestBoard->mParams["Grids"], &grids, true);
    mTutorialHeader = mQuestBoard->mParams["TutorialHeader"];
    mTutorialText = mQuestBoard->mParams["TutorialText"];
    mDropCountdown = mDropThreshold;
    mDropped = false;

    if (!grids.empty()) {
        // The pattern is copied, so the resize below pads the copy only. It never shortens the
        // tiles, and it makes the row and column index valid for every cell of the board.
        GridData grid = grids[static_cast<size_t>(Rand()) % grids.size()];
        grid.mTiles.resize(std::max<size_t>(grid.mTiles.size(), kBoardRows * kBoardCols));
        for (int row = 0; row < kBoardRows; ++row)
            for (int col = 0; col < kBoardCols; ++col) {
                WallCell& cell = mWallCells[row][col];
                cell.mWall = grid.mTiles[static_cast<size_t>(row * kBoardCols + col)].mValue != 0;
                if (cell.mWall) {
                    // The flips are rolled once here and kept, so a hole looks the same on every
                    // frame. Open cells need none, since only a former wall can become a hole.
                    cell.mFlipX = (Rand() & 1) == 0;
                    cell.mFlipY = (Rand() & 1) == 0;
                    ++mWalls;
                }
                // From here on only mWall changes, in BreakWall; the pair then reads as a hole.
                cell.mWasWall = cell.mWall;
            }
    }

    if (!mTutorialText.empty() && mQuestBoard->WantTutorial(kTutorialId)) {
        // The id is remembered as well as the place, because another gem may take the cell later.
        // If the cell is empty no gem is made and no id is stored here.
        if (Piece* piece = mQuestBoard->GetPieceAt(kTutorialRow, kTutorialCol)) {
            mTutorialPieceId = piece->mId;
            mQuestBoard->MakeFlameGem(piece, false);
        }
    }
}

void WallBlastGoal::BreakWall(int row, int col) {
    // A cell hit twice, or by several blasts at once, scores only the first time, and places off
    // the board are ignored.
    if (!OnBoard(row, col) || !mWallCells[row][col].mWall)
        return;
    mWallCells[row][col].mWall = false;
    // Both counters stop at INT_MAX, since stepping past it is undefined for a signed int.
    if (mQuestBoard->mPoints < INT_MAX)
        ++mQuestBoard->mPoints;
    if (mQuestBoard->mLevelPoints < INT_MAX)
        ++mQuestBoard->mLevelPoints;

    const float a = static_cast<float>(ArtHeight());
    const float cx = static_cast<float>(mQuestBoard->GetBoardX() + kCellSize * col + 64);
    const float cy = static_cast<float>(mQuestBoard->GetBoardY() + kCellSize * row + 64);
    // Speeds scale with the art height and are cut to whole numbers: at 600 the three sizes get 1,
    // 3 and 4 instead of 2, 6 and 8.
    SpawnDebris(cx, cy, GetImageById(IMAGE_WALLROCKS_LARGE), static_cast<int>(2 * a / 1200));
    // Two rings around it: a few medium stones, then more small ones further out.
    for (float angle = RandFloat(2); angle <= 6.282f; angle += 2)
        SpawnDebris(static_cast<float>(static_cast<int>(cx + std::sin(angle) * 48 * a / 1200)),
                    static_cast<float>(static_cast<int>(cy + std::cos(angle) * 48 * a / 1200)),
                    GetImageById(IMAGE_WALLROCKS_MEDIUM), static_cast<int>(6 * a / 1200));
    // Angles are in radians and 6.282 is just under a full turn. A start of 0.2 gives seven
    // stones, at 0.2 to 6.2; a start of 0.5 gives six, at 0.5 to 5.5.
    for (float angle = RandFloat(1); angle <= 6.282f; angle += 1)
        SpawnDebris(static_cast<float>(static_cast<int>(cx + std::sin(angle) * 64 * a / 1200)),
                    static_cast<float>(static_cast<int>(cy + std::cos(angle) * 64 * a / 1200)),
                    GetImageById(IMAGE_WALLROCKS_SMALL), static_cast<int>(8 * a / 1200));
}

void WallBlastGoal::SpawnDebris(float x, float y, Image* image, int speed) {
    EffectsManager* effects = mQuestBoard->mPostFXManager;
    if (effects == nullptr || image == nullptr)
        return;
    Effect* rock = effects->AllocEffect(TYPE_FALLING_CEL);
    rock->mImage = image;
    // The given point is the middle of the stone, while the effect is placed half a cel up and to
    // the left of it.
    rock->mX = x - static_cast<float>(image->GetCelWidth() / 2);
    rock->mY = y - static_cast<float>(image->GetCelHeight() / 2);
    const float theta = kPiF * Utils::RandFloatSigned();
    // Cosine and sine of one angle split the speed, so stones of one size start equally fast in
    // whatever direction they fly.
    rock->mDX = static_cast<float>(speed) * std::cos(theta);
    rock->mDY = static_cast<float>(speed) * std::sin(theta);
    rock->mFriction = 0.95f;
    // Falls off the screen, which ends it.
    rock->mGravity = 0.2f;
    rock->mFrame = Rand(4);
    // The result is dropped, but the call still takes a number from the generator; without it the
    // draws that follow would change.
    Rand();
    rock->mColor = Color(240, 161, 109, 255);
    rock->mDAlpha = 0;
    effects->AddEffect(rock);
}

// The column comes first here and the row first in BreakWall, so the arguments change places.
void WallBlastGoal::CelDestroyedBySpecial(int col, int row) { BreakWall(row, col); }

void WallBlastGoal::DestroyPiece(Piece* piece, bool count) {
    // A blast or a storm breaks the wall over the piece; a plain match does not.
    if (count && (piece->mElectrocutePercent > 0 || piece->mExploding) && piece->mRow >= 0)
        BreakWall(piece->mRow, piece->mCol);
    // The base sees every piece, whether or not a wall broke. With count false the wall is left
    // alone.
    QuestGoal::DestroyPiece(piece, count);
}

bool WallBlastGoal::DropSpecialPieces(std::vector<Piece*>& newPieces) {
    if (newPieces.empty())
        return false;
    Piece* piece = newPieces[static_cast<size_t>(Rand(static_cast<int>(newPieces.size())))];
    // Only an unflagged gem in columns 1 to 6 is changed. Any other pick stays as it is, with no
    // second try, and the method still returns true.
    if (piece->mCol >= 1 && piece->mCol <= 6 && piece->mFlags == 0) {
        // Nine picks in ten give a star or a flame gem, half each, in a newly drawn colour; the
        // tenth gives a hypercube.
        if (Rand(10) != 0) {
            piece->mColor = Rand() % kGemColorCount;
            if (Rand() % 2 == 0)
                mQuestBoard->MakeStarGem(piece, false);
            else
                mQuestBoard->MakeFlameGem(piece, false);
        } else {
            // A hypercube carries no gem colour, so the old one is taken off first.
            piece->mColor = -1;
            mQuestBoard->MakeHypercube(piece, false);
        }
    }
    mDropped = true;
    return true;
}

void WallBlastGoal::SpecialPiecesDropped(bool) {
    // With a threshold of 3 the countdown goes 3, 2, 1, and the third call clears mDropped and
    // starts again at 3. A threshold of 1 or 0 restarts on every call.
    const int left = mDropCountdown - 1;
    if (left > 0) {
        mDropCountdown = left;
    } else {
        mDropped = false;
        mDropCountdown = mDropThreshold;
    }
}

bool WallBlastGoal::TutorialMayRun() {
    // On a timed board the clock must have begun to run. The division truncates, so one tick is
    // enough: with a limit of 60, 6000 ticks left give 60 - 60 = 0 and false, 5999 give 60 - 59 =
    // 1 and true.
    if (mQuestBoard->GetTimeLimit() > 0)
        return mQuestBoard->GetTimeLimit() - mQuestBoard->GetTicksLeft() / 100 > 0;
    return mQuestBoard->IsBoardStill();
}

void WallBlastGoal::StepUpdate() {
    QuestGoal::StepUpdate();
    // An id of -1 means there is no tutorial gem to point at, or that the tutorial is already
    // over.
    if (mTutorialPieceId == -1 || !TutorialMayRun())
        return;
    Piece* piece = mQuestBoard->GetPieceAt(kTutorialRow, kTutorialCol);
    // Matching the id makes sure the hint and the tooltip point at the tutorial's own gem and not
    // at one that has since moved into its cell.
    if (piece != nullptr && piece->mId == mTutorialPieceId) {
        // The flash starts only on the first pass, because mTutorialShown is set further down; the
        // tooltip is asked for on later passes too.
        if (!mTutorialShown)
            mQuestBoard->StartHintFlash(piece);
        mQuestBoard->mGoTicks = 0;
        if (mQuestBoard->mPauseFade == 0 && gOrvoApp != nullptr && gOrvoApp->mFactories.mRequestTooltip) {
            const float k = static_cast<float>(ArtHeight()) / 1200.0f;
            // Asked again every update, which keeps it up.
            const TPoint<int> anchor(static_cast<int>(piece->GetScreenCenterX() * k),
                                     static_cast<int>(piece->GetScreenCenterY() * k - 20));
            gOrvoApp->mFactories.mRequestTooltip(mQuestBoard, mTutorialHeader, mTutorialText, anchor,
                                                 static_cast<int>(380 * k), 1, 0, 0, -1);
        }
        mQuestBoard->SetTutorialFlag(kTutorialId, true);
    }
    // Set even when the gem is no longer in its place, or CanPlay would go on refusing moves.
    mTutorialShown = true;
    // The tutorial is over once the player takes a gem.
    if (mQuestBoard->GetSelectedPiece() != nullptr) {
        if (gOrvoApp != nullptr && gOrvoApp->mFactories.mClearTooltips)
            gOrvoApp->mFactories.mClearTooltips();
        // Makes the check at the top return early from the next update on.
        mTutorialPieceId = -1;
    }
}

// Play is held only from the placing of the tutorial gem until StepUpdate first gets past
// TutorialMayRun.
bool WallBlastGoal::CanPlay() { return mTutorialShown || mTutorialText.empty() || mTutorialPieceId == -1; }

void WallBlastGoal::DrawGameElementsPre(Graphics* g) {
    Image* wall = GetImageById(IMAGE_QUEST_WALLBLAST_BOARD_WALL);
    // mWalls counts the walls at the start and is not lowered by BreakWall, so 0 means the pattern
    // had none.
    if (wall == nullptr || mWalls == 0)
        return;
    const float k = static_cast<float>(ArtHeight()) / 1200.0f;
    // A wall that covers cell (1, 1) is the larger one: the picture starts a
    // cell in and is stretched over two more cells.
    const bool large = mWallCells[1][1].mWasWall;
    // Both sizes use the wall as it was at the start, so breaking cell (1, 1) does not change how
    // the picture is laid out.
    const int block = large ? 1 : 2;
    const int enlarge = large ? 2 : 0;
    const int boardX = static_cast<int>(static_cast<float>(mQuestBoard->GetBoardX()) * k);
    const int boardY = static_cast<int>(static_cast<float>(mQuestBoard->GetBoardY()) * k);

    g->PushState();
    g->SetColor(Color::White);
    // The clip is given in screen coordinates and so comes before the translation; the drawing
    // methods below then count from the board's corner.
    g->ClipRect(boardX, boardY, static_cast<int>(kBoardSize * k), static_cast<int>(kBoardSize * k));
    g->Translate(boardX, boardY);
    // One broken cell is enough to need holes. Until then the picture goes out in a single draw,
    // after that through the mask with 3D or cell by cell without it.
    bool broken = false;
    for (const auto& row : mWallCells)
        for (const WallCell& cell : row)
            broken = broken || IsBroken(cell);
    if (!broken)
        DrawWholeWall(g, wall, block, enlarge, k);
    else if (g->Get3D() != nullptr)
        DrawWallThroughMask(g, wall, block, enlarge, k);
    else
        DrawWallByCells(g, wall, block, enlarge, k);
    g->ClearClipRect();
    g->PopState();
}

void WallBlastGoal::DrawWholeWall(Graphics* g, Image* wall, int block, int enlarge, float k) {
    // The larger wall is stretched by two cells' length each way; for the other one this is 0 and
    // the picture keeps its own size.
    const int extra = static_cast<int>(kCellSize * enlarge * k);
    g->DrawImage(wall, static_cast<int>(static_cast<float>(kCellSize * block - 4) * k),
                 static_cast<int>(static_cast<float>(kCellSize * block - 2) * k), wall->GetWidth() + extra,
                 wall->GetHeight() + extra);
}

void WallBlastGoal::DrawWallThroughMask(Graphics* g, Image* wall, int block, int enlarge, float k) {
    Graphics3D* g3d = g->Get3D();
    Image* mask = GetImageById(IMAGE_QUEST_WALLBLAST_BOARD_MASK);
    // The wall is kept out only of the holes: the rest of the mask must be
    // clear, whatever drew into it before.
    g3d->ClearMask();
    // What is drawn in this mode goes into the mask. The stamps must therefore all be written
    // before the wall is drawn.
    g3d->SetMasking(Graphics3D::MaskMode_Write, 0, kMaskDepth, kDrawDepth);
    for (int col = 0; col < kBoardCols; ++col)
        for (int row = 0; row < kBoardRows; ++row) {
            const WallCell& cell = mWallCells[row][col];
            // Without the mask image no hole is stamped, and the wall appears unbroken.
            if (!IsBroken(cell) || mask == nullptr)
                continue;
            Transform2D flip;
            // A factor of -1 mirrors the stamp, so the one image gives four different holes.
            flip.Scale(cell.mFlipX ? -1.0f : 1.0f, cell.mFlipY ? -1.0f : 1.0f);
            g->DrawImageTransform(mask, flip, (static_cast<float>(col) + 0.5f) * kCellSize * k,
                                  (static_cast<float>(row) + 0.5f) * kCellSize * k);
        }
    // Now drawing lands only where nothing was stamped, which leaves the holes open.
    g3d->SetMasking(Graphics3D::MaskMode_Outside, 0, kMaskDepth, kDrawDepth);
    DrawWholeWall(g, wall, block, enlarge, k);
    g3d->SetMasking(Graphics3D::MaskMode_None, 0, kMaskDepth, kDrawDepth);
    // The holes must not stay in the mask for whoever masks next.
    g3d->ClearMask();
}

void WallBlastGoal::DrawWallByCells(Graphics* g, Image* wall, int block, int enlarge, float k) {
    const int width = wall->GetWidth();
    const int height = wall->GetHeight();
    const int extra = static_cast<int>(kCellSize * enlarge * k);
    // One cell's share of the picture, in picture pixels.
    const double shareX = kCellSize * static_cast<double>(width) / (width + extra);
    // The stretched picture covers more cells than its own pixels would, so each cell gets less of
    // it. With a height of 600 and 200 extra, a cell's share is kCellSize * 600 / 800, three
    // quarters of a cell.
    const double shareY = kCellSize * static_cast<double>(height) / (height + extra);
    const int cell = static_cast<int>(kCellSize * k);
    for (int col = 0; col < kBoardCols; ++col)
        for (int row = 0; row < kBoardRows; ++row) {
            if (!mWallCells[row][col].mWall)
                continue;
            // Cells left of or above the picture's first cell get a negative source position,
            // which the cuts below deal with.
            TRect<int> src(static_cast<int>((col - block) * shareX * k), static_cast<int>((row - block) * shareY * k),
                           static_cast<int>(shareX * k), static_cast<int>(shareY * k));
            // The offsets of -4 and -2 are the same as in DrawWholeWall and must stay so, or the
            // wall would jump when its first cell breaks.
            TRect<int> dest(static_cast<int>(static_cast<float>(kCellSize * col - 4) * k),
                            static_cast<int>(static_cast<float>(kCellSize * row - 2) * k), cell, cell);
            // A walled cell outside the picture's block shows only the part
            // the picture has; the rest of it stays open, as with the mask.
            const int cutLeft = std::max(0, -src.mX);
            const int cutTop = std::max(0, -src.mY);
            // The part of the source that runs past the right edge of the picture; 0 when it fits.
            const int cutRight = std::max(0, src.mX + src.mWidth - width);
            const int cutBottom = std::max(0, src.mY + src.mHeight - height);
            // A cell wholly outside is skipped: with block 2, column 1 starts one share left of
            // the picture, so the left cut equals the source width. The tests for 0 also guard the
            // divisions below.
            if (src.mWidth <= 0 || src.mHeight <= 0 || cutLeft + cutRight >= src.mWidth ||
                cutTop + cutBottom >= src.mHeight)
                continue;
            // Taken from the uncut rectangles, so it must come before both are trimmed. A source
            // 64 wide shown at 128 gives 2: cutting 16 source pixels takes 32 off the target,
            // leaving 48 drawn at 96 with the stretch unchanged.
            const double scaleX = static_cast<double>(dest.mWidth) / src.mWidth;
            const double scaleY = static_cast<double>(dest.mHeight) / src.mHeight;
            dest = TRect<int>(dest.mX + static_cast<int>(cutLeft * scaleX), dest.mY + static_cast<int>(cutTop * scaleY),
                              dest.mWidth - static_cast<int>((cutLeft + cutRight) * scaleX),
                              dest.mHeight - static_cast<int>((cutTop + cutBottom) * scaleY));
            src = TRect<int>(src.mX + cutLeft, src.mY + cutTop, src.mWidth - cutLeft - cutRight,
                             src.mHeight - cutTop - cutBottom);
            g->DrawImage(wall, dest, src);
        }
}

} // namespace Gliv
