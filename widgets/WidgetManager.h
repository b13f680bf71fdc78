#pragma once

// The root of the widget tree: its children are the top-level widgets, in
// virtual-screen coordinates. It updates and draws the tree, routes keyboard,
// mouse, pointer and gamepad input to the right widget, and keeps the modal
// layers that make what lies behind a dialog deaf to the mouse.

#include "widgets/KeyCode.h"
#include "widgets/WidgetContainer.h"

#include <climits>
#include <list>
#include <utility>
#include <vector>

namespace Gliv {

class IWidgetApp;
class IGamepad;
class Image;
struct PointerEvent;

// One AddBaseModal: what it replaced, restored when it is removed.
struct ModalLayer {
    Widget* mModalWidget = nullptr;
    Widget* mPrevModalWidget = nullptr;
    Widget* mPrevFocusWidget = nullptr;
    FlagMask mPrevBelowModalMask;
};

class WidgetManager : public WidgetContainer {
public:
    static constexpr int kKeyCount = 255;
    // Bits of mButtonsDown and mHeldButtons.
    static constexpr int kLeftButton = 1;
    static constexpr int kRightButton = 2;
    static constexpr int kMiddleButton = 4;

    explicit WidgetManager(IWidgetApp* app);
    // Leaves the top-level widgets alone: their owners remove them first.
    ~WidgetManager() override;

    void DisableWidget(Widget* widget) override;
    void SetFocus(Widget* widget) override;
    // In virtual-screen coordinates; gathered into one rectangle until the
    // next screen draw.
    void MarkDirtyRect(const TRect<int>& rect) override;

    // One frame of updates; true once anything was ever marked dirty.
    bool UpdateFrame();
    bool UpdateFrameF(float fraction);
    // Redraws the dirty top-level widgets into mScreenImage, or, when none is
    // dirty, the dirty rectangle alone; true when anything was drawn.
    bool DrawScreen();
    // Draws every visible top-level widget, dirty or not, into g.
    void DrawWidgetsTo(Graphics* g);
    // The application window gained or lost the keyboard focus.
    void GotFocus();
    void LostFocus();

    int GetWidgetFlags();
    void InitModalFlags(ModalFlags* flags);

    // Both areas: the part of the virtual screen the window shows, and the
    // window pixels that show it.
    void Resize(const TRect<int>& virtualArea, const TRect<int>& windowArea);
    // Window pixels to virtual-screen coordinates, in place.
    void RemapMouse(int& x, int& y);

    // Input entry points, in virtual-screen coordinates; each returns true.
    bool MouseMove(int x, int y);
    bool MouseDrag(int x, int y);
    bool MouseDown(int x, int y, int clickCount);
    bool MouseUp(int x, int y, int clickCount);
    bool MouseWheel(int delta);
    bool KeyChar(wchar_t ch);
    bool KeyDown(KeyCode key);
    bool KeyUp(KeyCode key);
    void MouseExit();
    void PointerDown(PointerEvent* event);
    void PointerDrag(PointerEvent* event);
    void PointerUp(PointerEvent* event);
    // Releases the buttons the capture widget holds (the application lost activation).
    void ReleaseMouseCapture();

    // The mouse stands still at (x, y) with no button held.
    void MousePosition(int x, int y);
    // Re-evaluates the hover after the tree changed.
    void RefreshMouseOver();

    // A disabled widget under the point counts as nothing.
    Widget* GetWidgetAt(int x, int y, int* localX, int* localY);
    Widget* GetAnyWidgetAt(int x, int y, int* localX, int* localY);

    void AddBaseModal(Widget* widget);
    void AddBaseModal(Widget* widget, const FlagMask& belowMask);
    // Only the newest layer can be removed, by its widget.
    void RemoveBaseModal(Widget* widget);

    void AddPopupWidget(Widget* widget);
    void RemovePopupWidget();

    void DeferOverlay(Widget* widget, int priority);
    // Draws the queued overlays with a priority up to maxPriority; nothing outside a draw.
    void FlushDeferredOverlayWidgets(int maxPriority);

    void SetGamepadSelection(Widget* widget, int direction);
    Widget* GetGamepadSelection();
    void GamepadButtonDown(int button, int player, int flags);
    void GamepadButtonUp(int button, int player, int flags);
    void GamepadAxisMove(int axis, int player, float value);
    IGamepad* GetGamepad(int index);

    bool IsLeftButtonDown();
    bool IsRightButtonDown();
    bool IsMiddleButtonDown();

    // Receives the Tab character while Control is held.
    Widget* mCtrlTabWidget = nullptr;
    // The drawing context of the draw in progress.
    Graphics* mCurrentGraphics = nullptr;
    IWidgetApp* mApp;
    Image* mScreenImage = nullptr;
    Widget* mPopupWidget = nullptr;
    std::vector<std::pair<Widget*, int>> mDeferredOverlays;
    int mMinDeferredPriority = INT_MAX;
    bool mAppHasFocus = true;
    Widget* mFocusWidget = nullptr;
    // The capture widget: gets drags and releases while a delivered button is held.
    Widget* mPressedWidget = nullptr;
    Widget* mHoverWidget = nullptr;
    Widget* mModalWidget = nullptr;
    Widget* mGamepadSelection = nullptr;
    FlagMask mLostFocusMask;
    FlagMask mBelowModalMask;
    // Behind a modal widget nothing can be hit by the mouse or keep the focus.
    FlagMask mDefaultBelowModalMask{0, kFlagMouse | kFlagFocus};
    std::list<ModalLayer> mModalLayers;
    TRect<int> mVirtualArea;
    TRect<int> mWindowArea;
    // What MarkDirtyRect gathered since the last screen draw; empty for none.
    TRect<int> mDirtyArea;
    bool mMouseInside = false;
    int mLastMouseX = 0;
    int mLastMouseY = 0;
    int mButtonsDown = 0;
    int mHeldButtons = 0;
    int mLastInputUpdateCount = 0;
    bool mKeysHeld[kKeyCount] = {};
    // 1 left, -1 right, 2 middle.
    int mPressedButtonCode = 0;
    int mWidgetFlags = kFlagUpdate | kFlagDraw | kFlagClip | kFlagMouse | kFlagFocus;

private:
    // Repaints mDirtyArea: every visible top-level widget over it, from the
    // frontmost opaque one that covers it all, clipped to it.
    void DrawDirtyArea(Graphics* g, ModalFlags* flags, const TRect<int>& area);
    // One top-level widget at its place, in the screen's blend mode.
    void DrawChild(Graphics* screen, ModalFlags* flags, Widget* widget, bool is3D);
    void SetBaseModal(Widget* widget, const FlagMask& belowMask);
    void EnterWidget(Widget* widget);
    void LeaveWidget(Widget* widget);
    // Releases each button of bits on the widget, at the last mouse position.
    void DoMouseUps(Widget* widget, int bits);
    // The drag-time hover rule: only the capture widget can be hovered.
    void HoverCaptureOnly(Widget* under);
    bool AcceptsGamepadPlayer(int player);
    void NoteInput();
};

} // namespace Gliv
