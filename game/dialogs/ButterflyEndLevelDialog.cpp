/*
 * Fills the boxed end-of-game layout with four statistics rows for a butterfly game. Labels and
 * values are written in separate passes over the same rows, and both passes look their text up by
 * row number. The order in GetStatLabel and GetStatValue must therefore stay the same.
 */
#include "game/dialogs/ButterflyEndLevelDialog.h"

#include "foundation/StringUtils.h"
#include "game/dialogs/DialogUnits.h"
#include "game/dialogs/RankBarWidget.h"

namespace Gliv {

namespace {

constexpr int kValueRight = 750;

} // namespace

ButterflyEndLevelDialog::ButterflyEndLevelDialog(Board* board) : EndLevelDialog(board) {
    // The boxed layout sits lower, so the buttons rise and the rank bar drops.
    ShiftButtons(-Units(40));
    mRankBar->Move(mRankBar->mX, mRankBar->mY + Units(30));
}

void ButterflyEndLevelDialog::DrawContent(Graphics* g) { DrawBoxedContent(g); }

// The row indexes the table unchecked, so it must lie in 0 to kStatRows - 1.
const wchar_t* ButterflyEndLevelDialog::GetStatLabel(int row) {
    static const wchar_t* const kLabels[kStatRows] = {L"Butterflies Freed", L"Best Move", L"Best Butterfly Combo",
                                                      L"Total Time"};
    return kLabels[row];
}

std::wstring ButterflyEndLevelDialog::GetStatValue(int row) const {
    switch (row) {
    case 0:
        return FormatNumber(mStats[kStatButterfliesFreed]);
    case 1:
        return FormatNumber(mStats[kStatBestMove]);
    case 2:
        return FormatNumber(mStats[kStatBestButterflyMove]);
    // Row 3, the time, lands here, as would a number outside the table.
    default:
        return FormatMinutes(mStats[kStatSecondsPlayed]);
    }
}

void ButterflyEndLevelDialog::DrawStatLabels(Graphics* g) {
    for (int row = 0; row < kStatRows; ++row)
        WriteStatLabel(g, row, GetStatLabel(row), kValueRight, GetStatValue(row));
}

void ButterflyEndLevelDialog::DrawStatValues(Graphics* g) {
    for (int row = 0; row < kStatRows; ++row)
        WriteStatValue(g, row, kValueRight, GetStatValue(row));
}

} // namespace Gliv
