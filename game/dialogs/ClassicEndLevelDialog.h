#pragma once

// The end of a Classic game: the level reached, the best move, the longest
// cascade and the time played, in the boxed layout.

#include "game/dialogs/EndLevelDialog.h"

namespace Gliv {

class ClassicEndLevelDialog : public EndLevelDialog {
public:
    explicit ClassicEndLevelDialog(Board* board);

    void DrawContent(Graphics* g) override;
    void DrawStatLabels(Graphics* g) override;
    void DrawStatValues(Graphics* g) override;

    // Row 0..3 of the statistics table as drawn.
    static const wchar_t* GetStatLabel(int row);
    std::wstring GetStatValue(int row) const;
};

} // namespace Gliv
