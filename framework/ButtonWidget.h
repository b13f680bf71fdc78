#pragma once

// The push button: drawn from images (normal, hovered, pressed and disabled
// looks, with a fading hover) or as a bevelled box in role colours, with a
// text or image label. Reports presses, clicks, held ticks and hover changes
// to its listener by id, and can be pressed with a gamepad.

#include "widgets/Widget.h"

#include <string>

namespace Gliv {

class ButtonListener;
class Font;

class ButtonWidget : public Widget {
public:
    // Colour roles.
    enum ColorRole : int {
        ColorRole_Label = 0,
        ColorRole_LabelHilite = 1,
        ColorRole_DarkBevel = 2,
        ColorRole_LightBevel = 3,
        ColorRole_BevelShadow = 4,
        ColorRole_Face = 5,
    };
    // The gamepad button that presses it.
    static constexpr int kGamepadPressButton = 6;

    ButtonWidget(int id, ButtonListener* listener);
    ~ButtonWidget() override;

    virtual bool HaveButtonImage(Image* image, const TRect<int>& rect);
    virtual void DrawButtonImage(Graphics* g, Image* image, const TRect<int>& rect, int x, int y);
    // Keeps a copy; the caller keeps its font.
    virtual void SetFont(Font* font);
    virtual bool IsButtonDown();
    // Called before a gamepad press is reported.
    virtual void GamepadPressStarted();

    void Update() override;
    void Draw(Graphics* g) override;
    void SetDisabled(bool disabled) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseMove(int x, int y) override;
    using Widget::MouseDown;
    void MouseDown(int x, int y, int button, int clickCount) override;
    using Widget::MouseUp;
    void MouseUp(int x, int y, int button, int clickCount) override;
    void GamepadSelected(int direction) override;
    void GamepadDeselected() override;
    void GamepadButtonDown(int button, int player, int flags) override;
    void GamepadButtonUp(int button, int player, int flags) override;

    int mId;
    std::wstring mLabel;
    // 0 centred, 1 right-aligned, anything else at x = 0.
    int mLabelAlign = 0;
    Font* mFont = nullptr;
    // The normal look, and the sheet every cel rectangle refers to.
    Image* mFaceImage = nullptr;
    Image* mLabelImage = nullptr;
    Image* mHoverImage = nullptr;
    Image* mPressedImage = nullptr;
    Image* mInactiveImage = nullptr;
    // Cels on the sheet; a zero width means no cel.
    TRect<int> mFaceRect;
    TRect<int> mHoverRect;
    TRect<int> mPressedRect;
    TRect<int> mInactiveRect;
    bool mInvertPressed = false;
    bool mSkipDraw = false;
    // Without images: only the label, no face or bevel.
    bool mSkipFrame = false;
    ButtonListener* mButtonListener;
    int mGamepadPlayer = -1;
    // Strength of the hovered look, 0 to 1.
    double mHoverAlpha = 0.0;
    // Per update; a fade-out step of 0 drops the hovered look at once, a
    // fade-in step of 0 shows it at once.
    double mHoverFadeOutStep = 0.0;
    double mHoverFadeInStep = 0.0;
    int mLabelImageOffsetX = 0;
    int mLabelImageOffsetY = 0;

private:
    bool IsApplicationActive();
};

} // namespace Gliv
