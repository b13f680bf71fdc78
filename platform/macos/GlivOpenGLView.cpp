/*
 * Draws the window's content through the attached application's graphics driver and passes input
 * on to the application driver. Each handler looks the driver up afresh through GetDriver, so an
 * event that comes before an application is attached, or after it is detached, is dropped. Mouse
 * positions go through FlippedX and FlippedY, which rely on the height Reshape last stored.
 * KeyDown and InsertText share mDropNextText, which decides whether text delivered apart from its
 * key press gets through.
 */
#include "platform/macos/GlivOpenGLView.h"

#include "graphics/IGraphicsDriver.h"
#include "graphics/opengl/GLCalls.h"
#include "graphics/opengl/MacosxRenderEffect.h"
#include "platform/macos/DriverApp.h"
#include "platform/macos/GlivEvent.h"
#include "platform/macos/GlivWindow.h"
#include "platform/macos/KeyTable.h"
#include "platform/macos/MacosxAppDriver.h"
#include "platform/sdl/GLContext.h"
#include "widgets/WidgetManager.h"

#include <cstring>

namespace Gliv {

namespace {

// Pairs a flag bit of the event with the key code the driver is given for it.
struct ModifierKey {
    uint32_t mMask;
    int mKeyCode;
};

// The order the four modifier events go out in.
constexpr ModifierKey kModifierKeys[] = {
    {kAlternateKeyMask, 18},
    {kControlKeyMask, 17},
    {kShiftKeyMask, 16},
    {kCommandKeyMask, 240},
};

// Compared with the result of TranslateKeyCode, not with the event's own key code.
constexpr int kKeyD = 68;
constexpr int kKeyBackspace = 8;

} // namespace

GlivOpenGLView::GlivOpenGLView(GlivWindow* window) : mWindow(window) {
    mContext = Host::GLContext::Create(window->GetHostWindow());
    // GetString below needs a current context. Without a context the GL query is skipped, and a
    // null renderer string leaves gIsGMA950 false.
    MakeCurrentContext();
    if (mContext) {
        const unsigned char* renderer = gGL.GetString(0x1F01);
        gIsGMA950 = renderer && std::strstr(reinterpret_cast<const char*>(renderer), "Intel GMA 950");
    }
    mYFlip = static_cast<int>(GetBounds().mHeight);
    mInitialized = false;
    // Presentation waits for the display where the host can.
    if (mContext)
        mContext->SetSwapInterval(1);
}

// Defined here because the unique_ptr needs the complete GLContext type to delete it, and the
// header only declares that type.
GlivOpenGLView::~GlivOpenGLView() = default;

TRect<float> GlivOpenGLView::GetBounds() const {
    const TRect<float> content = mWindow->GetContentRect();
    return TRect<float>(0.0f, 0.0f, content.mWidth, content.mHeight);
}

MacosxAppDriver* GlivOpenGLView::GetDriver() const {
    if (!mApp)
        return nullptr;
    // A driver of another type gives null as well, so callers treat it like a missing one.
    return dynamic_cast<MacosxAppDriver*>(mApp->mAppDriver);
}

void GlivOpenGLView::MakeCurrentContext() {
    if (mContext)
        mContext->MakeCurrent();
}

void GlivOpenGLView::FlushBuffer() {
    if (mContext)
        mContext->SwapBuffers();
}

void GlivOpenGLView::Reshape() {
    const TRect<float> frame = GetBounds();
    SetNeedsDisplay();
    mYFlip = static_cast<int>(frame.mHeight);
    // The driver hands the new presentation rectangle on to the widget manager.
    if (mApp && mApp->mGraphicsDriver) {
        // Made current first, so that GL calls made during the resize reach this view's context.
        MakeCurrentContext();
        mApp->mGraphicsDriver->Resize(static_cast<int>(frame.mWidth), static_cast<int>(frame.mHeight));
    }
}

void GlivOpenGLView::DisplayIfNeeded() {
    if (!mNeedsDisplay)
        return;
    // Cleared before drawing, so a request made during the draw is kept for the next call.
    mNeedsDisplay = false;
    DrawRect(GetBounds());
}

// With a driver, the whole screen image is redrawn and rect is not used; rect only bounds the
// black clear made when there is no driver or graphics driver.
void GlivOpenGLView::DrawRect(const TRect<float>& rect) {
    // The first draw may be skipped when nothing is due; every later one,
    // asked for by the desktop, presents.
    const bool force = mInitialized;
    mInitialized = true;
    MakeCurrentContext();
    MacosxAppDriver* driver = GetDriver();
    if (driver && mApp->mGraphicsDriver) {
        // Marks all widgets first, so the redraw renews the whole image and not just what had
        // changed.
        if (mApp->mWidgetManager)
            mApp->mWidgetManager->MarkAllDirty();
        driver->Redraw(force);
        // Shows the screen image whether or not the redraw presented.
        mApp->mGraphicsDriver->Redraw(nullptr);
        return;
    }
    if (mContext) {
        mContext->ClearView(TRect<int>(static_cast<int>(rect.mX), static_cast<int>(rect.mY),
                                       static_cast<int>(rect.mWidth), static_cast<int>(rect.mHeight)),
                            0.0f, 0.0f, 0.0f, 1.0f);
        FlushBuffer();
    }
}

int GlivOpenGLView::FlippedX(const GlivEvent& event) const {
    return static_cast<int>(event.mLocationX);
}

int GlivOpenGLView::FlippedY(const GlivEvent& event) const {
    // In a view 600 high, a pointer at y 590, near the top edge, becomes 10. The result is cut to
    // a whole number, so 590.5 gives 9.
    return static_cast<int>(static_cast<float>(mYFlip) - event.mLocationY);
}

void GlivOpenGLView::CursorUpdate(const GlivEvent&) {
    if (MacosxAppDriver* driver = GetDriver())
        driver->UpdateCursor(mApp->mActiveCursor);
}

void GlivOpenGLView::MouseDown(const GlivEvent& event) {
    if (MacosxAppDriver* driver = GetDriver())
        driver->MouseDown(FlippedX(event), FlippedY(event), event.mClickCount);
}

void GlivOpenGLView::RightMouseDown(const GlivEvent& event) {
    // The right button is told apart by -1 in place of the click count; RightMouseUp does the
    // same, so press and release match.
    if (MacosxAppDriver* driver = GetDriver())
        driver->MouseDown(FlippedX(event), FlippedY(event), -1);
}

void GlivOpenGLView::MouseUp(const GlivEvent& event) {
    if (MacosxAppDriver* driver = GetDriver())
        driver->MouseUp(FlippedX(event), FlippedY(event), event.mClickCount);
}

void GlivOpenGLView::RightMouseUp(const GlivEvent& event) {
    if (MacosxAppDriver* driver = GetDriver())
        driver->MouseUp(FlippedX(event), FlippedY(event), -1);
}

void GlivOpenGLView::MouseMoved(const GlivEvent& event) {
    if (MacosxAppDriver* driver = GetDriver())
        driver->MouseMove(FlippedX(event), FlippedY(event));
}

void GlivOpenGLView::MouseDragged(const GlivEvent& event) {
    if (MacosxAppDriver* driver = GetDriver())
        driver->MouseDrag(FlippedX(event), FlippedY(event));
}

void GlivOpenGLView::RightMouseDragged(const GlivEvent&) {
    // A drag with the right button held sends nothing.
}

void GlivOpenGLView::ScrollWheel(const GlivEvent& event) {
    // A delta of 0.5 is sent as 50 and -1 as -100; the cut to a whole number turns deltas smaller
    // than 0.01 into 0.
    if (MacosxAppDriver* driver = GetDriver())
        driver->MouseWheel(static_cast<int>(event.mDeltaY * 100.0f));
}

void GlivOpenGLView::FlagsChanged(const GlivEvent& event) {
    MacosxAppDriver* driver = GetDriver();
    if (!driver)
        return;
    // All four, changed or not, so the held keys always match the modifiers.
    for (const ModifierKey& modifier : kModifierKeys) {
        // With only Shift held, the driver gets up for 18, up for 17, down for 16 and up for 240.
        // It therefore sees repeated downs and ups for keys that did not change.
        if (event.mModifierFlags & modifier.mMask)
            driver->KeyDown(modifier.mKeyCode);
        else
            driver->KeyUp(modifier.mKeyCode);
    }
}

void GlivOpenGLView::KeyDown(const GlivEvent& event) {
    const int key = TranslateKeyCode(event.mKeyCode);
    // Set before the early returns, so that text arriving apart is dropped for a key without a
    // translation, for a missing driver and for Backspace. Only a key that reaches the end of the
    // method clears it again.
    mDropNextText = true;
    if (key < 0)
        return;
    MacosxAppDriver* driver = GetDriver();
    if (!driver)
        return;
    if (key == kKeyD) {
        const uint32_t controlOption = kControlKeyMask | kAlternateKeyMask;
        // Both bits must be set: Control alone gives 0x40000, which differs from 0xC0000. Other
        // modifiers do not matter, and D still goes to the driver as a normal key.
        if ((event.mModifierFlags & controlOption) == controlOption)
            mApp->mDebugKeysOn = !mApp->mDebugKeysOn;
        driver->KeyDown(kKeyD);
    } else {
        driver->KeyDown(key);
        if (key == kKeyBackspace)
            return;
    }
    mDropNextText = false;
    SendCharacters(driver, event);
}

void GlivOpenGLView::KeyUp(const GlivEvent& event) {
    const int key = TranslateKeyCode(event.mKeyCode);
    if (key < 0)
        return;
    if (MacosxAppDriver* driver = GetDriver())
        driver->KeyUp(key);
}

void GlivOpenGLView::InsertText(const GlivEvent& event) {
    // The flag covers one delivery only; the next text passes unless another key press sets it
    // again.
    if (mDropNextText) {
        mDropNextText = false;
        return;
    }
    if (MacosxAppDriver* driver = GetDriver())
        SendCharacters(driver, event);
}

void GlivOpenGLView::SendCharacters(MacosxAppDriver* driver, const GlivEvent& event) {
    // One call for each UTF-16 unit, so a character stored as a surrogate pair makes two calls. An
    // empty string makes none.
    for (const char16_t unit : event.mCharacters)
        driver->KeyChar(static_cast<int>(unit));
}

} // namespace Gliv
