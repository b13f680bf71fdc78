/*
 * Fills the boxed end-of-game layout with four statistics rows for a classic game. The label pass
 * and the value pass both walk the rows and look their text up by row number, so a row moved in
 * GetStatLabel has to move in GetStatValue too.
 */
#include "game/dialogs/ClassicEndLevelDialog.h"

#include "foundation/StringUtils.h"
#include "game/dialogs/DialogUnits.h"
#include "game/dialogs/RankBarWidget.h"
#include "game/profile/GameStats.h"

namespace Gliv {

namespace {

constexpr int kValueRight = 760;

} // namespace

ClassicEndLevelDialog::ClassicEndLevelDialog(Board* board) : EndLevelDialog(board) {
    // The boxed layout sits lower, so the buttons rise and the rank bar drops.
    ShiftButtons(-Units(40));
    mRankBar->Move(mRankBar->mX, mRankBar->mY + Units(30));
}

void ClassicEndLevelDialog::DrawContent(Graphics* g) { DrawBoxedContent(g); }

// The row indexes the table unchecked, so it must lie in 0 to kStatRows - 1.
const wchar_t* ClassicEndLevelDialog::GetStatLabel(int row) {
    static const wchar_t* const kLabels[kStatRows] = {L"Level Achieved", L"Best Move", L"Longest Cascade",
                                                      L"Total Time"};
    return kLabels[row];
}

std::wstring ClassicEndLevelDialog::GetStatValue(int row) const {
    switch (row) {
    case 0:
        // The level is shown one higher than it is held: 0 reads as 1.
        return FormatNumber(mLevel + 1);
    case 1:
        return FormatNumber(mStats[kStatBestMove]);
    case 2:
        return FormatNumber(mStats[kStatLargestSet]);
    default:
        return FormatMinutes(mStats[kStatSecondsPlayed]);
    }
}

void ClassicEndLevelDialog::DrawStatLabels(Graphics* g) {
    for (int row = 0; row < kStatRows; ++row)
        WriteStatLabel(g, row, GetStatLabel(row), kValueRight, GetStatValue(row));
}

void ClassicEndLevelDialog::DrawStatValues(Graphics* g) {
    for (int row = 0; row < kStatRows; ++row)
        WriteStatValue(g, row, kValueRight, GetStatValue(row));
}

} // namespace Gliv
