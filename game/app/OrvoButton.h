#pragma once

// The game's push button: a framework button drawn, with its children, at an
// opacity its owner fades.

#include "framework/ButtonWidget.h"

namespace Gliv {

class OrvoButton : public ButtonWidget {
public:
    OrvoButton(int id, ButtonListener* listener);
    ~OrvoButton() override = default;

    void DrawAll(ModalFlags* flags, Graphics* g) override;

    // 0 invisible to 1 opaque.
    float mAlpha = 1.0f;
};

// Draws a widget and its children through an opacity multiplier on g.
void DrawAllWithAlpha(Widget* widget, float alpha, ModalFlags* flags, Graphics* g);

} // namespace Gliv
