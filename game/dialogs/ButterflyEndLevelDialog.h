#pragma once

// The end of a Butterflies game: butterflies freed, the best move, the most
// butterflies freed by one move and the time played, in the boxed layout.

#include "game/dialogs/EndLevelDialog.h"

namespace Gliv {

class ButterflyEndLevelDialog : public EndLevelDialog {
public:
    explicit ButterflyEndLevelDialog(Board* board);

    void DrawContent(Graphics* g) override;
    void DrawStatLabels(Graphics* g) override;
    void DrawStatValues(Graphics* g) override;

    static const wchar_t* GetStatLabel(int row);
    std::wstring GetStatValue(int row) const;
};

} // namespace Gliv
