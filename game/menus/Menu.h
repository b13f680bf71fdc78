#pragma once

// The plain full-screen menu for trying things out: a text button per game
// mode and one per quest of the default quest definitions, on grey panels.
// 'r' reads the quest definitions again and rebuilds the buttons.

#include "foundation/Rect.h"
#include "game/app/OrvoButtonListener.h"
#include "widgets/Widget.h"

#include <vector>

namespace Gliv {

class ButtonWidget;

class Menu : public Widget, public OrvoButtonListener {
public:
    // The mode buttons' ids, in the order they are made.
    static constexpr int kPlayClassicId = 1000;
    static constexpr int kTimeBonusId = 1001;
    static constexpr int kTugOfWarId = 1002;
    static constexpr int kPlayZenId = 1005;
    static constexpr int kPlayQuestsId = 1003;
    static constexpr int kSecretModesId = 1020;
    static constexpr int kQuitId = 1004;
    static constexpr int kMainMenuId = 1006;
    // Answers nothing; every other unknown id starts the quest of that index.
    static constexpr int kInertId = 1010;
    static constexpr int kModeButtonCount = 8;

    Menu();
    ~Menu() override;
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;

    void CreateButtons();
    void Layout(const TRect<int>& rect);

    using OrvoButtonListener::ButtonDepress;
    void ButtonDepress(int id) override;
    void Draw(Graphics* g) override;
    void KeyChar(wchar_t ch) override;

    ButtonWidget* mModeButtons[kModeButtonCount] = {};
    std::vector<ButtonWidget*> mQuestButtons;

private:
    void DeleteButtons();
};

} // namespace Gliv
