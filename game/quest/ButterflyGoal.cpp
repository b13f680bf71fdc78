/*
 * Counts freed butterflies in a board stat and, in a quest, turns each one into a point and a
 * level point toward the target read from the quest's parameters. The goal itself stores only that
 * target; the count and both point totals live on the board, and drawing reads the count back from
 * there. The board's mSecretMode switches the target, the points, the two display answers and the
 * height of the count.
 */
#include "game/quest/ButterflyGoal.h"

#include "foundation/Buffer.h"
#include "foundation/StringUtils.h"
#include "game/app/Utils.h"
#include "game/board/BoardDrawSupport.h"
#include "game/board/Piece.h"
#include "game/quest/CountingGoals.h"
#include "game/quest/QuestBoard.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"
#include "graphics/fonts/ImageFont.h"

#include <climits>

namespace Gliv {

using BoardDraw::ArtHeight;

int ButterflyGoal::GetLevelPointsTarget() { return mQuestBoard->mSecretMode ? 0 : mButterflies; }

void ButterflyGoal::ReadQuestParams() { mButterflies = ReadGoalInt(mQuestBoard->mParams["Butterflies"]); }

void ButterflyGoal::PieceDestroyed(Piece* piece) {
    QuestBoard* board = mQuestBoard;
    // Butterflies destroyed after a quest has ended, lost or completed, do
    // not count: the cascades that follow the winning move free more.
    const bool ended =
        board->mGameStats[kStatGameOver] != 0 || board->mGameStats[kStatGameEnding] != 0 || board->mGameOverCalled;
    // In the secret mode the ended state is ignored, so late butterflies still count.
    if (piece->IsFlagSet(PIECEFLAG_BUTTERFLY) && (!ended || board->mSecretMode)) {
        board->AddStat(kStatButterfliesFreed, 1, piece->mMoveCreditId, true);
        if (!board->mSecretMode) {
            // Each total stops at INT_MAX, since one more would overflow a signed int.
            if (board->mPoints < INT_MAX)
                ++board->mPoints;
            if (board->mLevelPoints < INT_MAX)
                ++board->mLevelPoints;
        }
    }
    QuestGoal::PieceDestroyed(piece);
}

int ButterflyGoal::GetCountY() const { return mQuestBoard->mSecretMode ? 535 : 462; }

void ButterflyGoal::DrawOverlayPre(Graphics* g) {
    const int freed = mQuestBoard->GetStat(kStatButterfliesFreed);
    if (freed == 0)
        return;
    auto* font = dynamic_cast<ImageFont*>(GetFontById(GetResourceIdByName("FONT_BUTTERFLY_COUNT")));
    if (font == nullptr)
        return;
    g->SetFont(font);
    g->SetColor(Color(255, 255, 255, static_cast<int>(mQuestBoard->GetBoardAlpha() * 255)));
    Utils::SetFontLayerColor(font, "MAIN", Color(255, 255, 253, 255));
    Utils::SetFontLayerColor(font, "LAYER_2", Color(136, 17, 68, 192));
    Utils::SetFontLayerColor(font, "LAYER_3", Color(255, 119, 221, 64));
    const int k = ArtHeight();
    // Multiplying before the integer division keeps precision: at an art height of 600, a Y of 462
    // becomes 231.
    g->WriteString(FormatNumber(freed), (mQuestBoard->GetSidePanelX() + 2) * k / 1200, GetCountY() * k / 1200, -1, 0,
                   true, 0, -1, -1);
    g->SetColor(Color::White);
}

bool ButterflyGoal::DrawLevelProgress(Graphics*) { return !mQuestBoard->mSecretMode; }

bool ButterflyGoal::DrawScore(Graphics*) { return !mQuestBoard->mSecretMode; }

bool ButterflyGoal::SaveState(Buffer& buffer) {
    buffer.WriteLong(mButterflies);
    return QuestGoal::SaveState(buffer);
}

bool ButterflyGoal::LoadState(Buffer& buffer) {
    const int butterflies = buffer.ReadLong();
    // Past the buffer's end ReadLong gives zero, which the sign test alone would accept. On
    // failure mButterflies keeps its old value.
    if (buffer.ReadPastEnd() || butterflies < 0)
        return false;
    mButterflies = butterflies;
    return QuestGoal::LoadState(buffer);
}

} // namespace Gliv
