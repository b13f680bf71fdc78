/*
 * Carries the driver's requests to the host layer and turns host events into calls on the window,
 * its view and the application delegate. The free functions share their state through the
 * MacosxAppDriver they are given: its application, delegate, window and view. The delegate has to
 * be attached before the window is created, because the window receives a raw pointer to it; for
 * the same reason the window is closed before the delegate is detached. While running, each pump
 * call polls one event, finds its window by id and delivers it, then lets the view draw. Window
 * placement makes a round trip through the application's preferred fields: stored relative to a
 * screen, then turned back into desktop coordinates at the next creation.
 */
#include "platform/macos/MacosxAppDriverHost.h"

#include "foundation/StrFormat.h"
#include "foundation/StringUtils.h"
#include "platform/macos/AlertText.h"
#include "platform/macos/DriverApp.h"
#include "platform/macos/GlivApplicationDelegate.h"
#include "platform/macos/GlivEvent.h"
#include "platform/macos/GlivOpenGLView.h"
#include "platform/macos/GlivWindow.h"
#include "platform/macos/MacosxAppDriver.h"
#include "platform/sdl/BundleInfo.h"
#include "platform/sdl/Clipboard.h"
#include "platform/sdl/Cursors.h"
#include "platform/sdl/Displays.h"
#include "platform/sdl/Events.h"
#include "platform/sdl/HostWindow.h"
#include "platform/sdl/MessageBox.h"
#include "platform/sdl/SystemInfo.h"
#include "platform/sdl/UrlOpener.h"

namespace Gliv {

namespace {

// Used twice in CreateMainWindow: when the first rectangle is computed and as the window's lower
// resize limit.
constexpr GlivSize kMinContentSize{320.0f, 240.0f};
// The common display's rate, for a host that does not say its own.
constexpr int kUnknownRefreshHz = 60;
constexpr uint16_t kVirtualKeyQ = 12;
// The modifiers that count when a shortcut is matched; IsQuitKeyEquivalent masks off other
// modifier bits, so they cannot stop a match.
constexpr uint32_t kKeyEquivalentModifiers = kShiftKeyMask | kControlKeyMask | kAlternateKeyMask | kCommandKeyMask;

// One row of buttons, left to right. Title i goes with result i, and only the first mCount entries
// hold data: the titles after them are null.
struct AlertButtons {
    const char* mTitles[3];
    int mResults[3];
    int mCount;
};

// The low four bits of the type pick the row, so 0x24 gives row 4, Yes and No with results 6 and
// 7. Values 7 to 15 have no row and get the single OK button. The reference points at static data
// and stays valid after the call.
const AlertButtons& GetAlertButtons(int type) {
    static const AlertButtons kOk{{"OK"}, {1}, 1};
    // Row 0 copies kOk, so kOk has to be declared before the table.
    static const AlertButtons kByType[7] = {
        kOk,
        {{"OK", "Cancel"}, {1, 2}, 2},
        {{"Abort", "Retry", "Ignore"}, {3, 4, 5}, 3},
        {{"Yes", "No", "Cancel"}, {6, 7, 2}, 3},
        {{"Yes", "No"}, {6, 7}, 2},
        {{"Retry", "Cancel"}, {4, 2}, 2},
        {{"Cancel", "Try Again", "Continue"}, {2, 8, 9}, 3},
    };
    const int buttons = type & 0xF;
    return buttons < 7 ? kByType[buttons] : kOk;
}

// Bits 4 and 5 of the type choose the style, independently of the buttons: 0x24 leaves 0x20, a
// warning. 0x20 and 0x30 share that style.
Host::MessageBoxStyle AlertStyle(int type) {
    switch (type & 0x30) {
    case 0:
        return Host::MessageBoxStyle::kInformational;
    case 0x10:
        return Host::MessageBoxStyle::kCritical;
    default:
        return Host::MessageBoxStyle::kWarning;
    }
}

// A kind other than button-down counts as a release, so callers pass only button events. Buttons
// other than left and right share the "other" types.
GlivEventType MouseButtonType(const Host::Event& event) {
    const bool down = event.mKind == Host::EventKind::kMouseButtonDown;
    switch (event.mButton) {
    case Host::kMouseButtonLeft:
        return down ? GlivEventType::kLeftMouseDown : GlivEventType::kLeftMouseUp;
    case Host::kMouseButtonRight:
        return down ? GlivEventType::kRightMouseDown : GlivEventType::kRightMouseUp;
    default:
        return down ? GlivEventType::kOtherMouseDown : GlivEventType::kOtherMouseUp;
    }
}

// Button n is held when bit n - 1 is set. With several buttons down the left one wins over the
// right, and the right over the rest, so a drag gets exactly one type.
GlivEventType MouseMotionType(uint32_t buttonsHeld) {
    if (buttonsHeld & (1u << (Host::kMouseButtonLeft - 1)))
        return GlivEventType::kLeftMouseDragged;
    if (buttonsHeld & (1u << (Host::kMouseButtonRight - 1)))
        return GlivEventType::kRightMouseDragged;
    if (buttonsHeld != 0)
        return GlivEventType::kOtherMouseDragged;
    return GlivEventType::kMouseMoved;
}

// The window's event with the pointer measured from the content's bottom edge.
GlivEvent MakeWindowEvent(GlivWindow& window, const Host::Event& event, GlivEventType type) {
    GlivEvent windowEvent;
    windowEvent.mType = type;
    windowEvent.mLocationX = static_cast<float>(event.mX);
    // The host counts y from the top down: in a content 600 high, a host y of 10 becomes 590.
    windowEvent.mLocationY = window.GetContentRect().mHeight - static_cast<float>(event.mY);
    windowEvent.mClickCount = event.mClicks;
    windowEvent.mDeltaY = event.mWheelY;
    windowEvent.mModifierFlags = event.mModifiers;
    windowEvent.mKeyCode = event.mKeyCode;
    windowEvent.mCharacters = event.mCharacters;
    return windowEvent;
}

// Command has to be the only one of the four modifiers held, so Command+Shift+Q is no match. The
// test uses the key code, not the characters typed.
bool IsQuitKeyEquivalent(const Host::Event& event) {
    return event.mKind == Host::EventKind::kKeyDown && event.mKeyCode == kVirtualKeyQ &&
           (event.mModifiers & kKeyEquivalentModifiers) == kCommandKeyMask;
}

// Window state changes go to the delegate or the view, which may both be null here; input is
// converted and goes through the window's SendEvent.
void DeliverWindowEvent(MacosxAppDriver& driver, GlivWindow& window, const Host::Event& event) {
    GlivApplicationDelegate* delegate = window.GetDelegate();
    GlivOpenGLView* view = window.GetContentView();
    switch (event.mKind) {
    case Host::EventKind::kWindowCloseRequested:
        if (delegate)
            delegate->WindowShouldClose();
        break;
    case Host::EventKind::kWindowExposed:
        if (view)
            view->SetNeedsDisplay();
        break;
    case Host::EventKind::kWindowResized:
        window.ContentSizeChanged();
        if (view)
            view->Reshape();
        break;
    case Host::EventKind::kWindowMoved:
        window.ContentMoved();
        break;
    case Host::EventKind::kWindowMinimized:
        if (delegate)
            delegate->WindowDidMiniaturize(&window);
        break;
    case Host::EventKind::kWindowRestored:
        if (delegate)
            delegate->WindowDidDeminiaturize(&window);
        break;
    case Host::EventKind::kWindowFocusGained:
        if (delegate)
            delegate->ApplicationDidBecomeActive();
        break;
    case Host::EventKind::kWindowFocusLost:
        if (delegate)
            delegate->ApplicationDidResignActive();
        break;
    case Host::EventKind::kMouseEntered:
        window.SendEvent(MakeWindowEvent(window, event, GlivEventType::kCursorUpdate));
        break;
    case Host::EventKind::kMouseMoved:
        window.SendEvent(MakeWindowEvent(window, event, MouseMotionType(event.mButtonsHeld)));
        break;
    case Host::EventKind::kMouseButtonDown:
    case Host::EventKind::kMouseButtonUp:
        window.SendEvent(MakeWindowEvent(window, event, MouseButtonType(event)));
        break;
    case Host::EventKind::kMouseWheel:
        window.SendEvent(MakeWindowEvent(window, event, GlivEventType::kScrollWheel));
        break;
    case Host::EventKind::kKeyDown:
        // The application's one key equivalent, Quit, goes before the window.
        if (IsQuitKeyEquivalent(event)) {
            if (view)
                view->DropTextOfLastKey();
            if (driver.mAppDelegate)
                driver.mAppDelegate->ApplicationShouldTerminate();
            // Only the key-down is held back from the window; the release of the same key still
            // arrives there as a kKeyUp.
            break;
        }
        window.SendEvent(MakeWindowEvent(window, event, GlivEventType::kKeyDown));
        break;
    case Host::EventKind::kKeyUp:
        window.SendEvent(MakeWindowEvent(window, event, GlivEventType::kKeyUp));
        break;
    case Host::EventKind::kModifiersChanged:
        window.SendEvent(MakeWindowEvent(window, event, GlivEventType::kFlagsChanged));
        break;
    case Host::EventKind::kText:
        window.SendEvent(MakeWindowEvent(window, event, GlivEventType::kText));
        break;
    // ProcessOneEvent handles quit requests before it looks for a window, so they do not get this
    // far.
    case Host::EventKind::kNone:
    case Host::EventKind::kQuitRequested:
        break;
    }
}

// The screen the window opens on: the preferred one when it is connected.
int ChooseScreen(unsigned preferredScreen) {
    const int count = Host::GetDisplayCount();
    // The preference counts from 1, and 0 means none. With two displays, 2 gives index 1, while 3,
    // perhaps saved when another display was connected, falls back to index 0.
    if (preferredScreen != 0 && count > 0 && preferredScreen <= static_cast<unsigned>(count))
        return static_cast<int>(preferredScreen) - 1;
    return 0;
}

} // namespace

// Has to run before CreateMainWindow, which passes the delegate on to the window as it finds it,
// null included.
void AttachAppDelegate(MacosxAppDriver& driver) {
    Host::StartVideo();
    driver.mAppDelegate = std::make_unique<GlivApplicationDelegate>(&driver);
}

void DetachAppDelegate(MacosxAppDriver& driver) {
    driver.mAppDelegate.reset();
}

void ProcessOneEvent(MacosxAppDriver& driver) {
    Host::Event event;
    if (Host::PollEvent(&event)) {
        // A quit request concerns the application, so it is taken before the lookup by window id.
        // An event whose id matches no window is dropped.
        if (event.mKind == Host::EventKind::kQuitRequested) {
            if (driver.mAppDelegate)
                driver.mAppDelegate->ApplicationShouldTerminate();
        } else if (GlivWindow* window = GlivWindow::FindWindow(event.mWindowId)) {
            DeliverWindowEvent(driver, *window, event);
        }
    }
    // Runs on every call, with or without an event: an expose only marks the view, and the drawing
    // happens here. The view is read after the delivery, which may have closed it.
    if (driver.mView)
        driver.mView->DisplayIfNeeded();
}

// Needs the application to be set. When the display has no bounds or the window cannot be made, it
// returns without a report and stores no window or view, which is why the other functions test for
// them.
void CreateMainWindow(MacosxAppDriver& driver) {
    DriverApp& app = *driver.mApp;
    const int screen = ChooseScreen(driver.mPreferredScreen);
    TRect<int> bounds;
    if (!Host::GetDisplayBounds(screen, &bounds))
        return;
    TRect<int> usable;
    // Without usable bounds the whole display counts as usable.
    if (!Host::GetDisplayUsableBounds(screen, &usable))
        usable = bounds;
    const TRect<float> frame = DesktopToWindowSpace(bounds);

    const GlivSize size{static_cast<float>(app.mWidth), static_cast<float>(app.mHeight)};
    TRect<float> preferred(static_cast<float>(app.mPreferredX), static_cast<float>(app.mPreferredY),
                           static_cast<float>(app.mPreferredWidth), static_cast<float>(app.mPreferredHeight));
    // The placement was remembered relative to its screen.
    if (app.mPreferredX >= 0 && app.mPreferredY >= 0 && app.mPreferredWidth >= 0 && app.mPreferredHeight >= 0) {
        // On a screen whose frame starts at x 1440, a remembered x of 100 becomes 1540. If any of
        // the four values is negative the placement is passed on unshifted.
        preferred.mX += frame.mX;
        preferred.mY += frame.mY;
    }
    // The decorations are not known before the window exists; the desktop
    // keeps the title bar on the screen.
    const TRect<float> safe = DesktopToWindowSpace(usable);
    const TRect<float> rect = GlivWindow::ContentRectForContent(size, preferred, safe, kMinContentSize, size);

    std::unique_ptr<GlivWindow> window = GlivWindow::Create(rect, app.mTitle);
    if (!window)
        return;
    window->SetDelegate(driver.mAppDelegate.get());
    window->SetContentAspectRatio(size);
    window->SetContentMinSize(kMinContentSize);
    // The application's size is both the aspect ratio and the upper limit, so the window can
    // shrink from it but not grow past it.
    window->SetContentMaxSize(size);

    auto view = std::make_unique<GlivOpenGLView>(window.get());
    view->SetGlivAppBase(&app);
    window->SetContentView(view.get());
    // The driver owns both objects, while window and view know each other by raw pointer. Moving
    // the unique_ptrs leaves the objects where they are, so those pointers stay valid.
    driver.mView = std::move(view);
    driver.mWindow = std::move(window);
    // Asked of the screen the window really landed on, which may differ from the one chosen above.
    // The pacing code spaces its draws by this rate.
    const int hz = Host::GetDisplayRefreshRate(driver.mWindow->GetScreenIndex());
    app.mRefreshHz = hz > 0 ? hz : kUnknownRefreshHz;
}

void ShowMainWindow(MacosxAppDriver& driver) {
    if (driver.mWindow)
        driver.mWindow->GetHostWindow()->Show();
}

void CloseMainWindow(MacosxAppDriver& driver) {
    // The links to the application and between window and view are cut before either is destroyed.
    // The view goes first because it was built on the window's pointer. A second call finds
    // nothing left and does nothing.
    if (driver.mView)
        driver.mView->SetGlivAppBase(nullptr);
    if (driver.mWindow)
        driver.mWindow->SetContentView(nullptr);
    driver.mView.reset();
    driver.mWindow.reset();
}

void StoreWindowPlacement(MacosxAppDriver& driver) {
    if (!driver.mWindow)
        return;
    DriverApp& app = *driver.mApp;
    const TRect<float> screen = driver.mWindow->GetScreenFrame();
    const TRect<float> content = driver.mWindow->GetWindowedContentRect();
    // The reverse of the shift in CreateMainWindow: content at x 1540 on a screen starting at 1440
    // is stored as 100. Fractions are cut off.
    app.mPreferredX = static_cast<int>(content.mX - screen.mX);
    app.mPreferredY = static_cast<int>(content.mY - screen.mY);
    app.mPreferredWidth = static_cast<int>(content.mWidth);
    app.mPreferredHeight = static_cast<int>(content.mHeight);
    // Stored from 1 up, as ChooseScreen reads it, which keeps 0 free for "no preference".
    driver.mPreferredScreen = static_cast<unsigned>(driver.mWindow->GetScreenIndex() + 1);
    driver.mWindow->GetHostWindow()->Hide();
}

void MakeGLContextCurrent(MacosxAppDriver& driver) {
    if (driver.mView)
        driver.mView->MakeCurrentContext();
}

void FlushOpenGL(MacosxAppDriver& driver) {
    if (driver.mView)
        driver.mView->FlushBuffer();
}

void GetMainScreenSize(int* width, int* height) {
    TRect<int> bounds;
    // Display 0 is also the one ChooseScreen falls back to.
    if (!Host::GetDisplayBounds(0, &bounds))
        return;
    *width = bounds.mWidth;
    *height = bounds.mHeight;
}

void GetWindowScreenSize(MacosxAppDriver& driver, int* width, int* height) {
    if (!driver.mWindow)
        return;
    TRect<int> bounds;
    if (!Host::GetDisplayBounds(driver.mWindow->GetScreenIndex(), &bounds))
        return;
    *width = bounds.mWidth;
    *height = bounds.mHeight;
}

void GetViewSize(MacosxAppDriver& driver, int* width, int* height) {
    if (!driver.mView)
        return;
    const TRect<float> bounds = driver.mView->GetBounds();
    *width = static_cast<int>(bounds.mWidth);
    *height = static_cast<int>(bounds.mHeight);
}

// Asks the host each time instead of keeping a flag. Without a window the answer is false, so
// EnterFullScreen tests for the window itself, while a true answer already proves to
// LeaveFullScreen that there is one.
bool IsFullScreen(MacosxAppDriver& driver) {
    return driver.mWindow && driver.mWindow->GetHostWindow()->IsFullScreen();
}

void EnterFullScreen(MacosxAppDriver& driver) {
    if (!driver.mWindow || IsFullScreen(driver))
        return;
    driver.mWindow->GetHostWindow()->SetFullScreen(true);
}

void LeaveFullScreen(MacosxAppDriver& driver) {
    if (!IsFullScreen(driver))
        return;
    driver.mWindow->GetHostWindow()->SetFullScreen(false);
    driver.mWindow->GetHostWindow()->Show();
}

void MiniaturizeWindow(MacosxAppDriver& driver) {
    if (!driver.mWindow || IsFullScreen(driver))
        return;
    driver.mWindow->GetHostWindow()->Minimize();
}

std::vector<std::string> GetAlertButtonTitles(int type) {
    const AlertButtons& buttons = GetAlertButtons(type);
    // Stops at mCount, since building a string from one of the null titles after it would be
    // undefined.
    return std::vector<std::string>(buttons.mTitles, buttons.mTitles + buttons.mCount);
}

int RunAlert(MacosxAppDriver& driver, const std::wstring& text, const std::wstring& title, int type) {
    Host::MessageBoxRequest request;
    request.mTitleUtf8 = WStringToUTF8(title);
    request.mTextUtf8 = WStringToUTF8(WrapAlertText(text));
    request.mButtons = GetAlertButtonTitles(type);
    request.mStyle = AlertStyle(type);
    request.mParent = driver.mWindow ? driver.mWindow->GetHostWindow() : nullptr;
    const int pressed = Host::ShowMessageBox(request);
    // The host gives the button's index from 0. In a Yes and No box, pressing No gives 1, returned
    // as 1001, which MapAlertReturnCode turns into 7.
    return pressed < 0 ? -1 : 1000 + pressed;
}

// The type has to be the one given to RunAlert, or the code is read against the wrong row.
int MapAlertReturnCode(int type, int returnCode) {
    const AlertButtons& buttons = GetAlertButtons(type);
    if (returnCode == 1000)
        return buttons.mResults[0];
    // The count is tested so that 1001 for a one-button box does not read an unused result.
    if (returnCode == 1001 && buttons.mCount >= 2)
        return buttons.mResults[1];
    // Takes the third button and also a box closed without a press: for Yes, No and Cancel both
    // 1002 and -1 give 2, the Cancel result.
    return buttons.mResults[buttons.mCount - 1];
}

bool OpenURLInWorkspace(const std::string& url) {
    return Host::OpenUrl(url);
}

void SetClipboardText(const std::string& text) {
    // The framework's narrow texts hold one character a byte.
    Host::SetClipboardText(WStringToUTF8(StringToWString(text)));
}

std::string GetClipboardText() {
    std::string text = Host::GetClipboardText();
    for (const char c : text) {
        // One byte outside ASCII empties the whole text, as part of it would be misleading. The
        // cast matters where char is signed: such bytes would be negative and pass the test.
        if (static_cast<unsigned char>(c) > 0x7F)
            return std::string();
    }
    return text;
}

std::string GetBundleVersion() {
    return Host::GetBundleVersion();
}

std::wstring GetOSVersionText() {
    return StringToWString(Host::GetOSVersion());
}

std::wstring GetHardwareModel() {
    std::string model;
    if (!Host::GetHardwareModel(&model))
        return L"Unknown";
    return StringToWString(model);
}

std::wstring GetMemoryLoadText() {
    uint64_t virtualBytes = 0;
    uint64_t residentBytes = 0;
    if (!Host::GetProcessMemory(&virtualBytes, &residentBytes))
        return L"MemLoad Not Available";
    return FormatMemoryLoad(virtualBytes, residentBytes);
}

std::wstring FormatMemoryLoad(uint64_t virtualBytes, uint64_t residentBytes) {
    // A shift by 20 divides by 1,048,576, so 200,000,000 bytes show as 190MB. The casts give the
    // format's %d the int it expects.
    return WStrFormat(L"Virtual %dMB  Resident %dMB", static_cast<int>(virtualBytes >> 20),
                      static_cast<int>(residentBytes >> 20));
}

void SetSystemCursor(int cursorNum) {
    switch (cursorNum) {
    case 1:
        Host::SetSystemCursor(Host::SystemCursor::kPointingHand);
        break;
    case 2:
        Host::SetSystemCursor(Host::SystemCursor::kClosedHand);
        break;
    case 3:
        Host::SetSystemCursor(Host::SystemCursor::kIBeam);
        break;
    default:
        Host::SetSystemCursor(Host::SystemCursor::kArrow);
        break;
    }
}

std::unique_ptr<Host::HostCursor> CreateCursorFromPixels(int width, int height, int hotX, int hotY,
                                                         const uint32_t* pixels) {
    return Host::HostCursor::CreateFromPixels(width, height, hotX, hotY, pixels);
}

} // namespace Gliv
