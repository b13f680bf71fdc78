// The window's creation, the graphics driver's host, the screen modes, the
// presentation of frames and the developer overlays.

#include "platform/macos/MacosxAppDriver.h"

#include "foundation/HistoryGraph.h"
#include "foundation/PerfProfiler.h"
#include "foundation/StrFormat.h"
#include "foundation/StringUtils.h"
#include "graphics/DeviceImage.h"
#include "graphics/Graphics.h"
#include "graphics/ImageAdjust.h"
#include "graphics/RenderDevice.h"
#include "graphics/fonts/SysFont.h"
#include "graphics/opengl/MacosxGraphicsDriver.h"
#include "graphics/opengl/PresentationGeometry.h"
#include "platform/macos/DriverApp.h"
#include "platform/macos/GlivOpenGLView.h"
#include "platform/macos/MacosxAppDriverHost.h"
#include "platform/sdl/Clock.h"
#include "resources/ResStreamsDriver.h"
#include "widgets/WidgetManager.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Gliv {

namespace {

constexpr int kLabelWidth = 74;
constexpr int kGraphWidth = 1000;
constexpr int kGraphHeight = 200;
// Equal to the graph's width, as each frame takes one pixel column; change the two together.
constexpr size_t kHistoryFrames = 1000;
constexpr int kOverlayMargin = 6;
constexpr unsigned kFlagOverlaysDrawing = 0x1;
constexpr unsigned kFlagDeferredDrawing = 0x2;
constexpr unsigned long kFlushBatch = 1;

struct InfoString {
    std::wstring mText;
    Color mColor;
};

// One set for the process, as the overlays are.
struct OverlayState {
    // Shared by the frame-rate and mouse overlays. Whichever runs first creates it, so both have
    // to use the same size.
    std::unique_ptr<DeviceImage> mLabelImage;
    std::unique_ptr<DeviceImage> mGraphImage;
    std::unique_ptr<SysFont> mFpsFont;
    std::unique_ptr<SysFont> mMouseFont;
    std::unique_ptr<SysFont> mInfoFont;
    std::unique_ptr<SysFont> mRecordFont;
};

OverlayState& GetOverlays()
{
    // Lives until the process ends, longer than the graphics driver, so DestroyGraphicsDriver
    // drops the images while the device still exists.
    static OverlayState state;
    return state;
}

// The size counts only when the font is first made; later calls get the existing font whatever
// they ask for.
SysFont& EnsureFont(std::unique_ptr<SysFont>& font, int size)
{
    if (!font)
        font = std::make_unique<SysFont>("Tahoma", size);
    return *font;
}

// Small images redrawn in software and shown through the device each frame.
std::unique_ptr<DeviceImage> MakeOverlayImage(int width, int height)
{
    auto image = std::make_unique<DeviceImage>();
    image->Create(width, height);
    image->SetImageMode(false, false);
    image->SetSkipTriReps(true);
    image->mWantPurge = false;
    image->mWantDDSurface = true;
    image->PurgeBits();
    return image;
}

void FillImage(DeviceImage* image, const Color& color)
{
    Graphics g(image);
    g.SetColor(color);
    g.FillRect(0, 0, image->mWidth, image->mHeight);
}

std::wstring Widen(const std::string& text)
{
    // One wide character for each byte with no decoding, which suits ASCII text.
    return std::wstring(text.begin(), text.end());
}

// Works with no driver or device: each piece of device text then comes back empty and its line
// shows a replacement or zeros.
std::vector<InfoString> CollectInfoLines(DriverApp& app, MacosxGraphicsDriver* driver)
{
    const Color white(255, 255, 255);
    const Color yellow(255, 255, 0);
    const Color orange(255, 128, 0);
    RenderDevice3D* device = driver ? driver->GetRenderDevice3D() : nullptr;
    // The indexes follow the labels below: 0 adapter, 1 version, 2 display mode, 3 back buffer, 4
    // texture memory, 6 extensions.
    auto info = [device](int which) {
        return device ? Widen(device->GetInfoString(static_cast<RenderDevice3D::EInfoString>(which))) : std::wstring();
    };
    auto orElse = [](const std::wstring& prefix, const std::wstring& text, const wchar_t* missing) {
        return text.empty() ? std::wstring(missing) : prefix + text;
    };

    std::vector<InfoString> lines;
    lines.push_back({L"Game Version: " + Widen(app.mVersionText), white});
    std::wstring mode;
    if (driver && driver->mWideScreen)
        mode += L"Wide ";
    // The && binds before the ?:, so a missing driver reads as Fullscreen.
    mode += driver && driver->mWindowed ? L"Windowed " : L"Fullscreen ";
    lines.push_back({mode + L"HW OpenGL", yellow});
    if (app.Is3DAccelerated()) {
        lines.push_back({L"  BackBuffer: " + info(3) + L"  DisplayMode: " + info(2), yellow});
        const int presentWidth = driver ? driver->mPresentationRect.mWidth : 0;
        const int presentHeight = driver ? driver->mPresentationRect.mHeight : 0;
        DeviceImage* screen = driver ? driver->GetScreenImage() : nullptr;
        lines.push_back({WStrFormat(L"  PresentationRect: %d x %d  DrawSurface: %d x %d", presentWidth, presentHeight,
                                    screen ? screen->mWidth : 0, screen ? screen->mHeight : 0),
                         yellow});
    }
    const std::wstring adapter = info(0);
    lines.push_back({adapter.empty() ? std::wstring(L"No Adapter Info Available") : adapter, orange});
    lines.push_back({orElse(L"OpenGL Extensions: ", info(6), L"No OpenGL Extensions Information Available"), orange});
    lines.push_back({orElse(L"OpenGL Version: ", info(1), L"No OpenGL Version Information Available"), orange});
    lines.push_back({L"Mac OS X " + GetOSVersionText(), Color(255, 128, 255)});
    lines.push_back({L"Model: " + GetHardwareModel(), Color(192, 192, 192)});
    lines.push_back({L"MemLoad: " + GetMemoryLoadText(), Color(0, 255, 255)});
    lines.push_back({orElse(L"OpenGL Texture Memory: ", info(4), L"No OpenGL Texture Memory Information Available"),
                     Color(0, 255, 128)});
    if (app.mSharedRenderTargetPool)
        lines.push_back({L"RTPool: " + Widen(app.mSharedRenderTargetPool->GetInfoString()), Color(0, 255, 192)});
    return lines;
}

} // namespace

void MacosxAppDriver::CreateWindowAndDevice()
{
    // May leave no window or view behind; then no driver is made, and UpdatePresentationRect copes
    // without one.
    CreateMainWindow(*this);
    // The device needs the view's OpenGL context.
    if (!mGraphicsDriver && mView && mView->HasContext()) {
        mView->MakeCurrentContext();
        // The driver object owns this and deletes it in DestroyGraphicsDriver; the application
        // only borrows the pointer. A second call keeps the existing one.
        mGraphicsDriver = new MacosxGraphicsDriver(this);
        mApp->mGraphicsDriver = mGraphicsDriver;
    }
    UpdatePresentationRect();
}

void MacosxAppDriver::UpdatePresentationRect()
{
    DriverApp& app = *mApp;
    app.ScreenModeChanged();
    // Comes before the placement below, which reads the sizes, rectangle and screen image from the
    // graphics driver.
    if (mGraphicsDriver)
        mGraphicsDriver->Init();
    if (app.mWindowedOnly)
        app.mWantWindowed = true;
    if (!app.mWantWindowed)
        EnterFullScreen(*this);
    HandGraphicsDriverToResStreams();
    // Placed by the virtual screen's size: the display's would map the mouse
    // onto an area the application never draws.
    if (mGraphicsDriver)
        ScreenBoundsChanged(PlaceVirtualScreen(app.mWidth, app.mHeight, mGraphicsDriver->mAppWidth,
                                               mGraphicsDriver->mAppHeight, app.mCenterScreen),
                            mGraphicsDriver->mPresentationRect, mGraphicsDriver->GetScreenImage());
    // Told last, when the widget manager already has its new bounds.
    app.ScreenBoundsChanged();
}

void MacosxAppDriver::SwitchScreenMode()
{
    SwitchScreenMode(mApp->mWantWindowed, Is3DAccelerated(), true);
}

void MacosxAppDriver::SwitchScreenMode(bool windowed)
{
    SwitchScreenMode(windowed, Is3DAccelerated(), false);
}

// The other overloads end here. The last two arguments are accepted but not read, so only the
// windowed choice has an effect.
void MacosxAppDriver::SwitchScreenMode(bool windowed, bool, bool)
{
    // The view's new size reaches everything else through the resize events.
    const bool wasFullScreen = IsFullScreen(*this);
    // An application that is windowed only overrides a request for full screen.
    mApp->mWantWindowed = windowed || mApp->mWindowedOnly;
    windowed = mApp->mWantWindowed;
    if (windowed && wasFullScreen)
        LeaveFullScreen(*this);
    else if (!windowed && !wasFullScreen)
        EnterFullScreen(*this);
    // Read back from the host, so the setting shows the mode reached, not the one asked for;
    // without a window that is windowed.
    mApp->mWantWindowed = !IsFullScreen(*this);
}

ScreenSettings MacosxAppDriver::GetScreenSettings()
{
    const DriverApp& app = *mApp;
    ScreenSettings settings;
    settings.mWidth = app.mWidth;
    settings.mHeight = app.mHeight;
    settings.mAllowWideScreen = app.mAllowWidescreen;
    settings.mCenterInScreen = app.mCenterScreen;
    settings.mMinAspect = app.mMinAspect;
    settings.mMaxAspect = app.mMaxAspect;
    settings.mFitToWindow = app.mFitToWindow;
    return settings;
}

void MacosxAppDriver::MakeGLContextCurrent()
{
    // The member's name hides the free function inside the class, hence the Gliv:: here and in the
    // forwarders below.
    Gliv::MakeGLContextCurrent(*this);
}

void MacosxAppDriver::FlushOpenGL()
{
    Gliv::FlushOpenGL(*this);
}

void MacosxAppDriver::GetMainScreenSize(int* width, int* height)
{
    Gliv::GetMainScreenSize(width, height);
}

void MacosxAppDriver::GetWindowScreenSize(int* width, int* height)
{
    Gliv::GetWindowScreenSize(*this, width, height);
}

void MacosxAppDriver::GetViewSize(int* width, int* height)
{
    Gliv::GetViewSize(*this, width, height);
}

void MacosxAppDriver::ScreenBoundsChanged(const TRect<int>& screenBounds, const TRect<int>& presentationRect,
                                          DeviceImage* screenImage)
{
    // Kept even without a widget manager, since the corner overlays are placed by it.
    mApp->mScreenPlacement = screenBounds;
    WidgetManager* manager = mApp->mWidgetManager;
    if (!manager)
        return;
    manager->Resize(screenBounds, presentationRect);
    // A borrowed pointer, null when there is no screen image; DestroyGraphicsDriver clears it
    // before the image's owner goes.
    manager->mScreenImage = screenImage;
    manager->MarkAllDirty();
}

void MacosxAppDriver::PresentFrame()
{
    DriverApp& app = *mApp;
    // A present asked for while the widgets are still drawing is refused, so a half-drawn frame is
    // not shown. Redraw clears the flag before it calls here.
    if (app.mDrawing || app.mQuitting || app.mMinimized || !mGraphicsDriver)
        return;
    DeviceImage* screen = mGraphicsDriver->GetScreenImage();
    if (app.mDebugDisplayMode != 0 && screen) {
        SysFont& font = EnsureFont(GetOverlays().mInfoFont, 12);
        const std::vector<InfoString> lines = CollectInfoLines(app, mGraphicsDriver);
        int width = 0;
        for (const InfoString& line : lines)
            width = std::max(width, font.StringWidth(line.mText));
        width += 10;
        const int count = static_cast<int>(lines.size());
        // Mode 1 puts the panel at the bottom, other modes at the top. With 12 lines and a height
        // of 600 the top is 387 and the box 208 high, so it ends at 595, 5 pixels above the edge.
        const int top = app.mDebugDisplayMode == 1 ? app.mHeight - count * 16 - 21 : 5;
        Graphics g(screen);
        g.SetColor(Color(0, 0, 0, 160));
        g.FillRect(5, top, width, (count + 1) * 16);
        g.SetFont(&font);
        for (int i = 0; i < count; ++i) {
            g.SetColor(lines[i].mColor);
            // Text is placed by its baseline, so the first line sits 16 below the top, and the box
            // is one row taller than the lines need.
            g.DrawString(lines[i].mText, 10, top + 16 * (i + 1));
        }
    }
    mGraphicsDriver->Redraw(nullptr);
}

// Draws the overlays onto the finished screen image just before it is presented. The label and
// graph were filled earlier by DrawFPSOverlay or DrawMousePosOverlay; here they are only copied.
void MacosxAppDriver::DrawCornerOverlays()
{
    DriverApp& app = *mApp;
    if (!mGraphicsDriver || !mGraphicsDriver->GetScreenImage())
        return;
    RenderDevice3D* device = mGraphicsDriver->GetRenderDevice3D();
    const unsigned flagsBefore = mGraphicsDriver->GetFlags();
    const bool deferred = (flagsBefore & kFlagDeferredDrawing) != 0;
    if (deferred) {
        // Batched drawing goes out first, or it would land over the overlays, which are drawn with
        // deferring switched off.
        device->Flush(kFlushBatch);
        mGraphicsDriver->SetFlags((flagsBefore & ~kFlagDeferredDrawing) | kFlagOverlaysDrawing);
    }

    {
        // The block ends the Graphics before the flags are put back.
        OverlayState& overlays = GetOverlays();
        const TRect<int>& placement = app.mScreenPlacement;
        Graphics g(mGraphicsDriver->GetScreenImage());
        DeviceImage* label = overlays.mLabelImage.get();
        if (app.mFpsOverlayOn && label) {
            g.DrawImage(label, placement.mWidth - label->mWidth - kOverlayMargin,
                        placement.mHeight - label->mHeight - kOverlayMargin);
            DeviceImage* graph = overlays.mGraphImage.get();
            if (graph && app.mFPSMode == 1) {
                g.PushState();
                g.SetColorizeImages(true);
                g.SetColor(Color(255, 255, 255, 128));
                // The 16 leaves 10 pixels between the graph and the label, whose own margin is 6.
                // The colour's alpha of 128 makes the graph half transparent.
                g.DrawImage(graph, placement.mWidth - graph->mWidth - kOverlayMargin,
                            placement.mHeight - graph->mHeight - label->mHeight - 16);
                g.PopState();
            }
        }
        // Bit 0x40 of the tick count makes the text blink: 64 ticks hidden, then 64 shown.
        if (PerfProfiler::IsRunning() && PerfProfiler::IsJournalActive() && (app.mTickCount & 0x40) != 0) {
            g.PushState();
            g.SetFont(&EnsureFont(overlays.mRecordFont, 12));
            g.SetColor(Color(255, 0, 0));
            g.DrawString(L"PERF RECORD", 10, placement.mHeight - 15);
            g.PopState();
        }
    }

    if (deferred) {
        device->Flush(kFlushBatch);
        // The flags are read again so that other changes made meanwhile survive; the overlay flag
        // is cleared only if it was clear before.
        unsigned flags = mGraphicsDriver->GetFlags() | kFlagDeferredDrawing;
        if ((flagsBefore & kFlagOverlaysDrawing) == 0)
            flags &= ~kFlagOverlaysDrawing;
        mGraphicsDriver->SetFlags(flags);
    }
}

// Called before the frame is drawn. It updates the measurements and repaints the images only when
// needed, leaving it to DrawCornerOverlays to show them.
void MacosxAppDriver::DrawFPSOverlay(bool withGraph)
{
    DriverApp& app = *mApp;
    FrameRateMeasurement& fps = GetFrameRateMeasurement();
    OverlayState& overlays = GetOverlays();
    ++fps.mFramesCounted;

    // After 75 updates with fewer than 5 draws there is too little to judge, so the estimate
    // becomes 0 and shows as a dash. With 50 updates and 5 draws it is computed; short of both,
    // the samples keep adding up.
    if (app.mFPSUpdateSamples > 74 && app.mFPSDrawSamples <= 4) {
        app.mFPSUpdateMs = 0.0;
        app.mFPSUpdateSamples = 0;
        app.mFPSDrawMs = 0.0;
        app.mFPSDrawSamples = 0;
        app.mVirtualFPS = 0.0f;
        fps.mChanged = true;
    } else if (app.mFPSUpdateSamples > 49 && app.mFPSDrawSamples > 4) {
        const float perUpdate = static_cast<float>(app.mFPSUpdateMs) / static_cast<float>(app.mFPSUpdateSamples);
        const float perDraw = static_cast<float>(app.mFPSDrawMs) / static_cast<float>(app.mFPSDrawSamples);
        // The rate possible if nothing waited: 2 ms per update and 3 ms per draw give 200. The cap
        // keeps the text short and also absorbs a division by zero when both times are 0.
        app.mVirtualFPS = std::min(1000.0f / (perUpdate + perDraw), 999.9f);
        app.mFPSUpdateMs = 0.0;
        app.mFPSUpdateSamples = 0;
        app.mFPSDrawMs = 0.0;
        app.mFPSDrawSamples = 0;
        fps.mChanged = true;
    }

    SysFont& font = EnsureFont(overlays.mFpsFont, 8);
    if (!overlays.mLabelImage)
        overlays.mLabelImage = MakeOverlayImage(kLabelWidth, 2 * font.GetHeight() + 2);

    const uint64_t now = Host::GetClockMs();
    if (fps.mStopwatchRunning)
        fps.mStopwatchElapsedMs = static_cast<double>(now - fps.mStopwatchStartMs);
    // The graph needs fresher figures, so it measures every 100 ms instead of every second.
    const double interval = withGraph ? 100.0 : 1000.0;
    if (fps.mStopwatchElapsedMs >= interval) {
        fps.mStopwatchElapsedMs = static_cast<double>(now - fps.mStopwatchStartMs);
        fps.mMeasuredFps =
            static_cast<int>(static_cast<double>(fps.mFramesCounted) * 1000.0 / fps.mStopwatchElapsedMs + 0.5);
        fps.mMsPerFrame = fps.mStopwatchElapsedMs / fps.mFramesCounted;
        fps.mStopwatchStartMs = now;
        fps.mStopwatchElapsedMs = 0.0;
        fps.mStopwatchRunning = true;
        // The label keeps its old pixels when no figure changed. With the graph on, work goes on
        // every frame, as the history gains one column per call.
        fps.mFramesCounted = 0;
    } else if (!fps.mChanged && !withGraph) {
        return;
    }
    fps.mChanged = false;

    if (withGraph) {
        // Room is made before the push, so the history holds at most 1000 frames and the oldest
        // leaves first.
        if (gHistoryFrames.size() > kHistoryFrames - 1)
            gHistoryFrames.erase(gHistoryFrames.begin());
        const double ms = fps.mMsPerFrame;
        // The hue falls as frames get slower: 16.7 ms gives 84, 98 ms gives 2, and anything slower
        // stays at 1.
        const int hue = ms <= 98.0 ? 100 - static_cast<int>(ms) : 1;
        HistoryGraph::Frame frame;
        frame.mItems.push_back({ms, static_cast<int>(HSLToRGB(hue, 255, 128))});
        gHistoryFrames.push_back(frame);

        if (!overlays.mGraphImage)
            overlays.mGraphImage = MakeOverlayImage(kGraphWidth, kGraphHeight);
        DeviceImage* graph = overlays.mGraphImage.get();
        FillImage(graph, Color(0, 0, 0));
        Graphics g(graph);
        for (size_t i = 0; i < gHistoryFrames.size(); ++i) {
            const int x = static_cast<int>(i);
            int total = 0;
            for (const HistoryGraph::Frame::FrameItem& item : gHistoryFrames[i].mItems) {
                const int top = total + static_cast<int>(item.mValue);
                g.SetColor(Color::FromARGB(static_cast<std::uint32_t>(item.mColor)));
                // Two pixels per millisecond, upwards from the bottom at 200: a 16 ms item runs
                // from 200 to 168, and 100 ms fills the height. Further items stack on top.
                g.DrawLine(x, 2 * (100 - total), x, 2 * (100 - top));
                total = top;
            }
        }
        graph->BitsChanged();
    }

    DeviceImage* label = overlays.mLabelImage.get();
    FillImage(label, Color(0, 0, 0));
    Graphics g(label);
    g.SetFont(&font);
    g.SetColor(Color(255, 255, 255));
    g.DrawString(WStrFormat(L"ActFPS: %d", fps.mMeasuredFps), 3, font.GetAscent() + 1);
    // Exactly 0 is the mark set above for "no estimate", not a measured rate.
    const std::wstring virtualText =
        app.mVirtualFPS == 0.0f ? std::wstring(L"VirtFPS: -") : WStrFormat(L"VirtFPS: %.1f", app.mVirtualFPS);
    g.DrawString(virtualText, 3, font.GetAscent() + font.GetHeight());
    label->BitsChanged();
}

// Repaints the shared label on every call, replacing whatever the frame-rate overlay had left in
// it.
void MacosxAppDriver::DrawMousePosOverlay(int x, int y)
{
    OverlayState& overlays = GetOverlays();
    SysFont& font = EnsureFont(overlays.mMouseFont, 8);
    if (!overlays.mLabelImage)
        overlays.mLabelImage = MakeOverlayImage(kLabelWidth, 2 * font.GetHeight() + 2);
    DeviceImage* label = overlays.mLabelImage.get();
    FillImage(label, Color(0, 0, 0));
    Graphics g(label);
    g.SetFont(&font);
    g.SetColor(Color(255, 255, 255));
    g.DrawString(WStrFormat(L"%d,%d", x, y), 2, font.GetAscent());
    label->BitsChanged();
}

void MacosxAppDriver::DestroyGraphicsDriver()
{
    // The context has to be current while images and device are released, so this runs before
    // CloseMainWindow: without a view the call does nothing.
    MakeGLContextCurrent();
    DeleteOverlayImages();
    if (!mGraphicsDriver)
        return;
    // Cleared only if the application still uses this driver, so that another one set there is
    // left in place.
    if (mApp->mGraphicsDriver == mGraphicsDriver)
        mApp->mGraphicsDriver = nullptr;
    if (mApp->mWidgetManager)
        mApp->mWidgetManager->mScreenImage = nullptr;
    // Nothing may reach the context or the device once they are gone.
    if (mApp->mResStreamsDriver)
        mApp->mResStreamsDriver->SetDevice(nullptr);
    // A default-constructed table replaces the function pointers before the driver is deleted.
    gResStreamsGL = ResStreamsGLFunctions();
    delete mGraphicsDriver;
    mGraphicsDriver = nullptr;
}

// The fonts stay; the images are made again the next time an overlay is drawn.
void MacosxAppDriver::DeleteOverlayImages()
{
    OverlayState& overlays = GetOverlays();
    overlays.mLabelImage.reset();
    overlays.mGraphImage.reset();
}

} // namespace Gliv
