/*
 * Runs a quest board with burners on the cells where two special rows and two special columns
 * cross. A piece destroyed there while electrocuted or exploding lights the burner, which is worth
 * one point for as long as it burns. The tick counters tie the steps together: PieceDestroyed
 * fills them, Update counts them down and takes the point back at zero, and Draw shows what is
 * left.
 */
#include "game/quest/IgnitionBoard.h"

#include "game/app/OrvoApp.h"
#include "game/board/Piece.h"
#include "game/quest/LimitParams.h"
#include "graphics/Graphics.h"

#include <algorithm>

namespace Gliv {

namespace {

constexpr int kBurnerSize = 126;

// Falls back to 1 without an app or a positive art height.
float ArtScale() { return gOrvoApp != nullptr && gOrvoApp->mArtRes > 0 ? gOrvoApp->mArtRes / 1200.0f : 1.0f; }

} // namespace

IgnitionBoard::IgnitionBoard() = default;

IgnitionBoard::~IgnitionBoard() = default;

int IgnitionBoard::BurnerAt(int row, int col) {
    const auto side = [](int n) { return n == kBurnerLow ? 0 : n == kBurnerHigh ? 1 : -1; };
    if (side(row) < 0 || side(col) < 0)
        return -1;
    // The row gives the high bit: low row and high column make 1, high row and low column 2. Draw
    // reverses this with / 2 and % 2.
    return side(row) * 2 + side(col);
}

void IgnitionBoard::NewGame() {
    // A burner lit for no tick at all would give its point and never take
    // it back, so the shortest burn is one tick.
    mBurnTime = std::max(1, ReadLimitParam(mParams, "BurnTime"));
    QuestBoard::NewGame();
}

void IgnitionBoard::PieceDestroyed(Piece* piece) {
    if (piece != nullptr && (piece->mElectrocutePercent > 0 || piece->mExploding)) {
        const int burner = BurnerAt(piece->FindRowFromY(), piece->FindColFromX());
        if (burner >= 0) {
            // Hitting a burner that is still lit only restarts its time, so it never counts twice.
            if (mBurnTicks[burner] == 0) {
                ++mPoints;
                ++mLevelPoints;
            }
            mBurnTicks[burner] = mBurnTime;
        }
    }
    Board::PieceDestroyed(piece);
}

void IgnitionBoard::Update() {
    QuestBoard::Update();
    if (mInReplay || mPaused)
        return;
    for (int& ticks : mBurnTicks) {
        // Unlit burners stay at 0; counting on would take points never given.
        if (ticks <= 0)
            continue;
        if (--ticks == 0) {
            --mPoints;
            --mLevelPoints;
        }
    }
}

void IgnitionBoard::Draw(Graphics* g) {
    Board::Draw(g);
    const float s = ArtScale();
    const auto scaled = [s](int v) { return static_cast<int>(v * s); };
    for (int burner = 0; burner < kBurnerCount; ++burner) {
        const int row = burner / 2 == 0 ? kBurnerLow : kBurnerHigh;
        const int col = burner % 2 == 0 ? kBurnerLow : kBurnerHigh;
        const int x = GetBoardX() + kCellSize * col + 1;
        const int y = GetBoardY() + kCellSize * row + 1;
        if (mBurnTicks[burner] > 0) {
            g->SetColor(Color(128, 0, 0, 128));
            g->FillRect(scaled(x), scaled(y), scaled(kBurnerSize), scaled(kBurnerSize));
            // The glow's height is the share of burn left: 50 of 200 ticks gives 31 of 126 units.
            const int t = static_cast<int>(static_cast<float>(mBurnTicks[burner]) / mBurnTime * kBurnerSize);
            g->SetColor(Color(255, 0, 0, 128));
            // The glow rises from the bottom of the cell as the burn runs down.
            g->FillRect(scaled(x), scaled(y + kBurnerSize - t), scaled(kBurnerSize), scaled(t));
        } else {
            g->SetColor(Color(255, 255, 255, 128));
            g->FillRect(scaled(x), scaled(y), scaled(kBurnerSize), scaled(kBurnerSize));
        }
    }
    g->SetColor(Color(255, 255, 255));
    Board::DrawGameElements(g);
}

} // namespace Gliv
