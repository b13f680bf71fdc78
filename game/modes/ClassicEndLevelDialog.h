#pragma once

// The end of a Classic game: the final score and the best five of the Classic
// table, and the way back to the main menu.

#include "framework/Listeners.h"
#include "game/app/OrvoDialog.h"

#include <string>

namespace Gliv {

class Board;

class ClassicEndLevelDialog : public OrvoDialog, public DialogListener {
public:
    static constexpr int kId = 38;
    static constexpr int kTopScoreCount = 5;

    explicit ClassicEndLevelDialog(Board* board);

    // Lists the first five rows of the mode's table and clears the table's
    // marks of new rows.
    void SetTopScores(const std::wstring& mode);

    // Any button closes the dialog and the board leaves for the main menu.
    void DialogButtonDepress(int dialogId, int buttonId) override;

    Board* mBoard;
    std::wstring mTopScores[kTopScoreCount];
    int mTopScoreValues[kTopScoreCount] = {-1, -1, -1, -1, -1};
};

} // namespace Gliv
