#pragma once

// The high-score page of the records screen: one button per mode down the
// left, and the selected mode's table of ten rows, read afresh at every draw.

#include "foundation/Point.h"
#include "game/dialogs/TabPage.h"

#include <string>

namespace Gliv {

class Font;
class HighScoreTable;
class OrvoDialogButton;

class HighScoresTab : public TabPage {
public:
    static constexpr int kModeCount = 6;
    static constexpr int kModeStepUnits = 95;

    // Looks the six tables up, making any that is missing.
    HighScoresTab();
    ~HighScoresTab() override;

    // Selects a mode without a sound; its rows show at the next draw.
    void SetMode(int mode);

    void Draw(Graphics* g) override;
    using OrvoButtonListener::ButtonPress;
    // A mode button selects its mode when it is released.
    void ButtonDepress(int id) override;
    // The buttons play their own hover sounds.
    void ButtonMouseEnter(int id) override;
    void ButtonMouseLeave(int id) override;

    static const wchar_t* GetModeTitle(int mode);
    static const wchar_t* GetTableName(int mode);
    // The name as a row shows it in the font: cut with "..." to leave room
    // for the score text.
    static std::wstring FitName(Font* font, const std::wstring& name, const std::wstring& scoreText);
    // Where the bracket beside the selected mode button is drawn.
    TPoint<int> GetBracketPos() const;

    OrvoDialogButton* mModeButtons[kModeCount] = {};
    int mMode = 0;
    HighScoreTable* mTables[kModeCount] = {};
};

} // namespace Gliv
