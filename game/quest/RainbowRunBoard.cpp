/*
 * Runs a timed board through seven colour steps, each with a pattern drawn from the quest's grids.
 * NewGame reads the limits and shuffles the patterns into mGridOrder. From then on mLevelPoints is
 * the current step: PieceDestroyed compares a destroyed gem with that step's colour and pattern,
 * and either advances it or takes ticks off mGameTicks. Draw and SetStepColors read the same
 * counter, so the painted pattern and the extra gem colours follow it.
 */
#include "game/quest/RainbowRunBoard.h"

#include "game/app/OrvoApp.h"
#include "game/board/Piece.h"
#include "game/quest/LimitParams.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/RenderDevice.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

namespace Gliv {

namespace {

constexpr int kFlashStep = 4;

float ArtScale() { return gOrvoApp != nullptr && gOrvoApp->mArtRes > 0 ? gOrvoApp->mArtRes / 1200.0f : 1.0f; }

} // namespace

RainbowRunBoard::RainbowRunBoard() { mWantThirtySecondVoice = false; }

RainbowRunBoard::~RainbowRunBoard() = default;

void RainbowRunBoard::SetStepColors() {
    // After the last step mLevelPoints is 7, one past the table, so the index is held at 6 and the
    // last colour stays in use.
    const int color = kStepColors[std::min(mLevelPoints, kSteps - 1)];
    mUseExtraColors = true;
    mExtraColors.assign(2, color);
}

const GridData* RainbowRunBoard::GetStepGrid(int step) const {
    // With fewer than seven patterns the steps cycle through those there are.
    if (mGridOrder.empty())
        return nullptr;
    const int entry = std::clamp(step, 0, static_cast<int>(mGridOrder.size()) - 1);
    const int index = mGridOrder[static_cast<size_t>(entry)];
    if (index < 0 || index >= static_cast<int>(mGrids.size()))
        return nullptr;
    return &mGrids[static_cast<size_t>(index)];
}

bool RainbowRunBoard::IsPatternCell(int step, int row, int col) const {
    const GridData* grid = GetStepGrid(step);
    const size_t tile = static_cast<size_t>(row * kBoardCols + col);
    return grid != nullptr && tile < grid->mTiles.size() && grid->mTiles[tile].mValue != 0;
}

void RainbowRunBoard::NewGame() {
    const float seconds = std::wcstof(mParams["TimeLimit"].c_str(), nullptr);
    // A fraction is cut off, so 59.9 becomes 59. Infinity and NaN give 0, and the clamp comes
    // before the cast because converting a float that does not fit the integer type is undefined.
    mTimeLimit = std::isfinite(seconds) ? ClampLimitValue(static_cast<long long>(
                                              std::clamp(seconds, -2e9f, 2e9f)))
                                        : 0;
    mTimeRecover = ReadLimitParam(mParams, "TimeRecover");
    mGrids.clear();
    ParseGridData(mParams["Grids"], &mGrids, true);
    std::vector<int> remaining;
    for (int index = 0; index < static_cast<int>(mGrids.size()); ++index)
        remaining.push_back(index);
    mGridOrder.clear();
    for (int step = 0; step < kSteps; ++step) {
        // With three patterns, steps 0 to 2 use them up, step 3 takes entry 3 % 3 = 0, step 4
        // entry 1 and so on. With no patterns the order stays empty and GetStepGrid returns null.
        if (remaining.empty()) {
            // Fewer patterns than steps: the later steps reuse the draw so far.
            if (!mGridOrder.empty())
                mGridOrder.push_back(mGridOrder[static_cast<size_t>(step) % mGrids.size()]);
            continue;
        }
        const size_t pick = mRand.Next(static_cast<unsigned>(remaining.size()));
        mGridOrder.push_back(remaining[pick]);
        remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(pick));
    }
    mFlash = 0;
    SetStepColors();
    QuestBoard::NewGame();
}

void RainbowRunBoard::PieceDestroyed(Piece* piece) {
    const int step = mLevelPoints;
    if (piece != nullptr && step < kSteps && piece->mColor == kStepColors[step]) {
        if (IsPatternCell(step, piece->mRow, piece->mCol)) {
            ++mLevelPoints;
            ++mPoints;
            mGameTicks = 0;
            mFlash = 255;
        } else {
            // Lowering the elapsed ticks gives time back: 500 ticks with a recovery of 300 become
            // 200, and with 600 they stop at 0.
            mGameTicks = std::max(0, mGameTicks - mTimeRecover);
        }
    }
    Board::PieceDestroyed(piece);
    SetStepColors();
}

void RainbowRunBoard::Update() {
    QuestBoard::Update();
    // A flash of 255 loses 4 per update and is gone after 64 updates; the floor stops the last one
    // from going 3 to -1.
    mFlash = std::max(0, mFlash - kFlashStep);
}

void RainbowRunBoard::Draw(Graphics* g) {
    Board::Draw(g);
    Image* paint = GetImageById(IMAGE_GRIDPAINT_FILLED);
    const int step = std::min(mLevelPoints, kSteps - 1);
    if (paint != nullptr && GetStepGrid(step) != nullptr) {
        const float s = ArtScale();
        Color color = GetPointsColor(kStepColors[step]);
        g->SetColorizeImages(true);
        for (int row = 0; row < kBoardRows; ++row)
            for (int col = 0; col < kBoardCols; ++col) {
                if (!IsPatternCell(step, row, col))
                    continue;
                const int x = static_cast<int>((GetBoardX() + kCellSize * col) * s);
                const int y = static_cast<int>((GetBoardY() + kCellSize * row) * s);
                // Set again for each cell, since the flash below leaves its own alpha in color.
                color.mAlpha = 128;
                g->SetColor(color);
                g->DrawImage(paint, x, y);
                if (mFlash > 0) {
                    g->SetDrawMode(DrawMode_Additive);
                    color.mAlpha = mFlash;
                    g->SetColor(color);
                    g->DrawImage(paint, x, y);
                    g->SetDrawMode(DrawMode_Normal);
                }
            }
        g->SetColorizeImages(false);
        g->SetColor(Color(255, 255, 255));
    }
    Board::DrawGameElements(g);
}

} // namespace Gliv
