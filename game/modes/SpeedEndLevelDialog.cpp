/*
 * Puts the total of seconds won from time gems ahead of the lines the classic end dialog prepares,
 * so the base call comes first.
 */
#include "game/modes/SpeedEndLevelDialog.h"

#include "foundation/StrFormat.h"
#include "game/modes/SpeedBoard.h"

namespace Gliv {

SpeedEndLevelDialog::SpeedEndLevelDialog(SpeedBoard* board) : ClassicEndLevelDialog(board), mSpeedBoard(board) {}

void SpeedEndLevelDialog::SetTopScores(const std::wstring& mode) {
    ClassicEndLevelDialog::SetTopScores(mode);
    mLines = WStrFormat(L"Time gems: +%d seconds\n", mSpeedBoard->mTotalBonusSeconds) + mLines;
}

} // namespace Gliv
