#pragma once

// The secret games as plain buttons, one per entry of the secret quest
// definitions, with a Back button. Makes no sounds and checks no locks; 'r'
// reads the definitions again and rebuilds the buttons.

#include "framework/Listeners.h"
#include "widgets/Widget.h"

namespace Gliv {

class SecretMenu : public Widget, public ButtonListener {
public:
    static constexpr int kBackId = 1000;

    // The caller sizes it.
    SecretMenu();
    ~SecretMenu() override;
    SecretMenu(const SecretMenu&) = delete;
    SecretMenu& operator=(const SecretMenu&) = delete;

    // Back, then one button per secret game in list order.
    void CreateButtons();

    void Draw(Graphics* g) override;
    void KeyChar(wchar_t ch) override;
    void KeyDown(KeyCode key) override;
    using ButtonListener::ButtonDepress;
    void ButtonDepress(int id) override;
};

} // namespace Gliv
