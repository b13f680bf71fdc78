#pragma once

// A rectangle in the widget tree that updates, draws and receives input. The
// handlers do nothing by default; concrete widgets override them.

#include "foundation/Color.h"
#include "foundation/Insets.h"
#include "widgets/KeyCode.h"
#include "widgets/WidgetContainer.h"

#include <string>
#include <vector>

namespace Gliv {

class Image;

// A touch or pen event; the manager moves both points into the receiving
// widget's coordinates before delivery.
struct PointerEvent {
    TPoint<int> mPoint;
    TPoint<int> mSecondPoint;
};

class Widget : public WidgetContainer {
public:
    static constexpr int kGamepadLinkCount = 4;

    Widget();
    // Neither removes the widget from its parent nor deletes its children.
    ~Widget() override;

    virtual void OrderChanged();
    virtual void SetVisible(bool visible);
    virtual void SetColors(const int (*rgb)[3], int count);
    virtual void SetColors(const int (*rgba)[4], int count);
    virtual void SetColor(int index, const Color& color);
    // A shared opaque black for an index outside the list.
    virtual const Color& GetColor(int index);
    virtual Color GetColor(int index, const Color& fallback);
    virtual void SetDisabled(bool disabled);
    virtual void ShowHandCursor(bool show);
    virtual void Resize(int x, int y, int width, int height);
    virtual void Resize(const TRect<int>& rect);
    virtual void Move(int x, int y);
    virtual bool WantsFocus();
    virtual void DrawOverlay(Graphics* g);
    virtual void DrawOverlay(Graphics* g, int priority);
    virtual void GotFocus();
    virtual void LostFocus();
    virtual void KeyChar(wchar_t ch);
    virtual void KeyDown(KeyCode key);
    virtual void KeyUp(KeyCode key);
    virtual void MouseEnter();
    virtual void MouseLeave();
    virtual void MouseMove(int x, int y);
    // The click count also names the button: 3 the middle one, a negative
    // count -n the right one clicked n times, anything else the left one.
    virtual void MouseDown(int x, int y, int clickCount);
    virtual void MouseDown(int x, int y, int button, int clickCount);
    virtual void MouseUp(int x, int y);
    virtual void MouseUp(int x, int y, int clickCount);
    virtual void MouseUp(int x, int y, int button, int clickCount);
    virtual void MouseDrag(int x, int y);
    virtual void MouseWheel(int delta);
    // In the widget's own coordinates; false lets the hit test look behind it.
    virtual bool IsPointVisible(int x, int y);
    virtual void PointerDown(PointerEvent* event);
    virtual void PointerDrag(PointerEvent* event);
    virtual void PointerUp(PointerEvent* event);
    virtual void PointerCancel();
    virtual void SetGamepadLinks(Widget* link1, Widget* link2, Widget* link3, Widget* link4);
    virtual void SetGamepadParent(Widget* parent);
    virtual void GamepadSelected(int direction);
    virtual void GamepadDeselected();
    virtual void GamepadButtonDown(int button, int player, int flags);
    virtual void GamepadButtonUp(int button, int player, int flags);
    virtual void GamepadAxisMove(int axis, int player, float value);
    // y is the baseline; returns the rectangle the text covers.
    virtual TRect<int> DrawCenteredText(Graphics* g, int y, const std::wstring& text);
    virtual TRect<int> DrawCenteredText(Graphics* g, int y, const std::wstring& text, const Color& textColor,
                                        const Color& shadowColor, const TPoint<int>& shadowOffset);
    // The context's colour tags are on for these calls.
    virtual int WriteString(Graphics* g, const std::wstring& text, int x, int y, int width, int justification,
                            bool draw, int offset, int length);
    virtual int WriteWordWrapped(Graphics* g, const TRect<int>& rect, const std::wstring& text, int lineSpacing,
                                 int justification);
    virtual int GetWordWrappedHeight(Graphics* g, int width, const std::wstring& text, int lineSpacing);
    virtual int CountDigits(int number);
    // The strip holds the digits 0 to 9 side by side; number must not be negative.
    virtual void DrawNumberFromStrip(Graphics* g, int number, int x, int y, Image* strip, int spacing);
    // (x, y) in the parent's coordinates.
    virtual bool Contains(int x, int y);
    // The rectangle the hit test uses, in the parent's coordinates.
    virtual TRect<int> GetInsetRect();

    // Places the widget relative to a reference widget; see the bits below.
    void Layout(int flags, Widget* reference, int dx, int dy, int dw, int dh);
    // Asks the manager to call DrawOverlay (g, priority) later in this screen
    // draw, once every widget of a lower draw priority is drawn.
    void DeferOverlay(int priority);
    // Takes this widget and its subtree out of its manager's records.
    void DetachFromManager();

    // Layout bits, applied from the lowest up.
    enum LayoutFlag : int {
        LayoutFlag_SameWidth = 0x1,
        LayoutFlag_SameHeight = 0x2,
        LayoutFlag_SetLeft = 0x10,
        LayoutFlag_SetTop = 0x20,
        LayoutFlag_SetWidth = 0x40,
        LayoutFlag_SetHeight = 0x80,
        LayoutFlag_Above = 0x100,
        LayoutFlag_Below = 0x200,
        LayoutFlag_Right = 0x400,
        LayoutFlag_Left = 0x800,
        LayoutFlag_SameLeft = 0x1000,
        LayoutFlag_SameRight = 0x2000,
        LayoutFlag_SameTop = 0x4000,
        LayoutFlag_SameBottom = 0x8000,
        LayoutFlag_GrowToRight = 0x10000,
        LayoutFlag_GrowToLeft = 0x20000,
        LayoutFlag_GrowToTop = 0x40000,
        LayoutFlag_GrowToBottom = 0x80000,
        LayoutFlag_HCenter = 0x100000,
        LayoutFlag_VCenter = 0x200000,
    };

    bool mVisible = true;
    // The widget itself can be hit; its children are searched either way.
    bool mAcceptsMouse = true;
    bool mDisabled = false;
    bool mHasFocus = false;
    bool mIsDown = false;
    bool mIsOver = false;
    // Parts of it are transparent, so it never hides what lies behind it.
    bool mSeeThrough = false;
    std::vector<Color> mColors;
    Insets mHitInsets;
    bool mHandCursor = false;
    bool mWantsFocus = false;
    Widget* mPrevTabWidget = nullptr;
    Widget* mNextTabWidget = nullptr;
    bool mGamepadSelected = false;
    // Receives the gamepad events this widget does not consume.
    Widget* mGamepadParent = nullptr;
    Widget* mGamepadLinks[kGamepadLinkCount] = {};
};

} // namespace Gliv
