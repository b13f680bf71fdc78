#pragma once

// The application window. Its content keeps the application's aspect ratio:
// the user resizes it by dragging the bottom-right corner of the content (or
// the desktop's own frame, whose result is brought back to the aspect), with
// the top-left corner fixed, between a minimum and a maximum size and within
// the screen. Rectangles are (x, y, width, height) on the desktop with y
// growing upwards and (x, y) the bottom-left corner.

#include "foundation/Point.h"
#include "foundation/Rect.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Gliv {

namespace Host {
class HostWindow;
}

class GlivApplicationDelegate;
class GlivOpenGLView;
struct GlivEvent;

struct GlivSize {
    float mWidth = 0.0f;
    float mHeight = 0.0f;

    constexpr bool operator==(const GlivSize&) const = default;
};

// The largest size of aspect within size.
GlivSize FitInside(GlivSize size, GlivSize aspect);
// The smallest size of aspect around size.
GlivSize Cover(GlivSize size, GlivSize aspect);
// The parameter, clamped to 0..1, of the point of the segment p0-p1 nearest to
// p; 0 for a segment of no length.
float ClampedProjection(TPoint<float> p, TPoint<float> p0, TPoint<float> p1);

// The two ends of the segment the content's bottom-right corner moves along,
// for a content rectangle whose top-left corner stays, on a screen whose
// content area is available.
struct ResizeCorners {
    TPoint<float> mMinCorner;
    TPoint<float> mMaxCorner;
};
ResizeCorners ComputeResizeCorners(const TRect<float>& content, const TRect<float>& available, GlivSize aspect,
                                   GlivSize minSize, GlivSize maxSize);
// The content rectangle with its bottom-right corner at the point of the
// segment nearest to target.
TRect<float> ResizedContentRect(const TRect<float>& content, const ResizeCorners& corners, TPoint<float> target);
// Whether a press at (x, y), y from the bottom edge, lies in the triangle at
// the bottom-right corner of content that width wide where a corner drag starts.
bool IsInResizeGrabZone(float width, float x, float y);

class GlivWindow {
public:
    // A hidden window with that content rectangle; null when the host cannot make one.
    static std::unique_ptr<GlivWindow> Create(const TRect<float>& contentRect, const std::wstring& title);
    // The window of a host window id; null when none.
    static GlivWindow* FindWindow(uint32_t hostWindowId);

    // The initial content rectangle: the preferred one, shrunk to the aspect
    // of content and pushed into safe (left and top edges first), or, without
    // a preference (a negative component), the largest rectangle of the
    // aspect that fits content and safe, centred in safe.
    static TRect<float> ContentRectForContent(GlivSize content, const TRect<float>& preferred,
                                              const TRect<float>& safe, GlivSize minSize, GlivSize maxSize);

    ~GlivWindow();
    GlivWindow(const GlivWindow&) = delete;
    GlivWindow& operator=(const GlivWindow&) = delete;

    Host::HostWindow* GetHostWindow() const { return mHostWindow.get(); }
    void SetDelegate(GlivApplicationDelegate* delegate) { mDelegate = delegate; }
    GlivApplicationDelegate* GetDelegate() const { return mDelegate; }
    void SetContentView(GlivOpenGLView* view) { mContentView = view; }
    GlivOpenGLView* GetContentView() const { return mContentView; }

    void SetContentAspectRatio(GlivSize aspect) { mContentAspectRatio = aspect; }
    GlivSize GetContentAspectRatio() const { return mContentAspectRatio; }
    void SetContentMinSize(GlivSize size);
    GlivSize GetContentMinSize() const { return mContentMinSize; }
    void SetContentMaxSize(GlivSize size);
    GlivSize GetContentMaxSize() const { return mContentMaxSize; }

    TRect<float> GetContentRect() const;
    void SetContentRect(const TRect<float>& rect);
    // The content rectangle of the window as it last was in a window of its
    // own (not full screen, not minimised).
    TRect<float> GetWindowedContentRect() const { return mWindowedContentRect; }
    TRect<float> FrameRectForContentRect(const TRect<float>& content) const;
    TRect<float> ContentRectForFrameRect(const TRect<float>& frame) const;
    // The screen the window lies on: its index, frame and frame less the
    // desktop's panels. Index -1 and empty frames without a screen.
    int GetScreenIndex() const;
    TRect<float> GetScreenFrame() const;
    TRect<float> GetScreenVisibleFrame() const;

    // Routes an event to the corner drag or to the content view.
    void SendEvent(const GlivEvent& event);
    bool ShouldBeginResizingWithEvent(const GlivEvent& event) const;
    void BeginResizingWithEvent(const GlivEvent& event);
    void UpdateResizingWithEvent(const GlivEvent& event);

    // The desktop changed the content's size or place.
    void ContentSizeChanged();
    void ContentMoved();

    bool mResizing = false;
    TPoint<float> mResizingMinCorner;
    TPoint<float> mResizingMaxCorner;
    // Content corner minus pointer at the press.
    TPoint<float> mResizingAnchorOffset;

private:
    explicit GlivWindow(std::unique_ptr<Host::HostWindow> hostWindow);
    // The content area available on the window's screen: its visible frame,
    // or its whole frame when the window does not lie within that.
    TRect<float> GetAvailableContentArea() const;
    TPoint<float> LocationOnScreen(const GlivEvent& event) const;
    void DispatchToView(const GlivEvent& event);
    void RememberWindowedRect();

    std::unique_ptr<Host::HostWindow> mHostWindow;
    GlivApplicationDelegate* mDelegate = nullptr;
    GlivOpenGLView* mContentView = nullptr;
    GlivSize mContentAspectRatio{1.0f, 1.0f};
    GlivSize mContentMinSize;
    GlivSize mContentMaxSize{1e9f, 1e9f};
    TRect<float> mWindowedContentRect;
};

// Desktop rectangles between the host's (y down from the top of the first
// screen) and the window's (y up from its bottom).
TRect<float> DesktopToWindowSpace(const TRect<int>& rect);
TRect<int> WindowSpaceToDesktop(const TRect<float>& rect);

} // namespace Gliv
