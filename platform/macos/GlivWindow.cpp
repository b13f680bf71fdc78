/*
 * Keeps the window's content at its aspect ratio while it is placed, dragged or resized by the
 * desktop, and routes events to the content view. The free functions do the geometry on plain
 * rectangles; GlivWindow supplies the current content, screen area and size limits, and applies
 * the result to the host window. A corner drag begins in SendEvent, fixes its corner segment once,
 * and then holds back all events from the view until the left button is released. Geometry here
 * has y growing upwards, and the two conversion functions are where it meets the host's downward
 * y. A registry keyed by host window id leads from an id back to its live window.
 */
#include "platform/macos/GlivWindow.h"

#include "foundation/StringUtils.h"
#include "platform/macos/GlivEvent.h"
#include "platform/macos/GlivOpenGLView.h"
#include "platform/sdl/Displays.h"
#include "platform/sdl/HostWindow.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace Gliv {

namespace {

// Never destroyed: a window held by a static object (an application kept
// for the life of the process) goes at exit after every static made before
// it, a registry made by its own first use among them.
std::map<uint32_t, GlivWindow*>& WindowRegistry() {
    // The pointers do not own their windows: the constructor enters a window and the destructor
    // removes it.
    static auto* windows = new std::map<uint32_t, GlivWindow*>();
    return *windows;
}

// A zero or negative side means there is no aspect to keep; FitInside and Cover then return the
// size unchanged and avoid dividing by zero.
bool HasAspect(GlivSize aspect) {
    return aspect.mWidth > 0.0f && aspect.mHeight > 0.0f;
}

GlivSize MinSize(GlivSize a, GlivSize b) {
    return GlivSize{std::min(a.mWidth, b.mWidth), std::min(a.mHeight, b.mHeight)};
}

GlivSize MaxSize(GlivSize a, GlivSize b) {
    return GlivSize{std::max(a.mWidth, b.mWidth), std::max(a.mHeight, b.mHeight)};
}

GlivSize SizeOf(const TRect<float>& rect) {
    return GlivSize{rect.mWidth, rect.mHeight};
}

// Shared edges count as inside, so a frame that exactly fills the area is contained.
bool ContainsRect(const TRect<float>& outer, const TRect<float>& inner) {
    return inner.mX >= outer.mX && inner.mY >= outer.mY && inner.mX + inner.mWidth <= outer.mX + outer.mWidth &&
           inner.mY + inner.mHeight <= outer.mY + outer.mHeight;
}

// Window space has y = 0 at the bottom edge of the first screen.
float DesktopFlipBase() {
    TRect<int> first;
    // Without a first display the base is 0 and y is merely mirrored; the two conversions still
    // undo each other, apart from rounding.
    if (!Host::GetDisplayBounds(0, &first))
        return 0.0f;
    return static_cast<float>(first.mY + first.mHeight);
}

} // namespace

GlivSize FitInside(GlivSize size, GlivSize aspect) {
    if (!HasAspect(aspect))
        return size;
    // The height the full width would need. For aspect 16:9, 800x600 needs only 450 and becomes
    // 800x450, while 800x400 is too low for 450, so the height rules and the width drops to about
    // 711.
    const float e = size.mWidth * aspect.mHeight / aspect.mWidth;
    if (size.mHeight > e)
        return GlivSize{size.mWidth, e};
    return GlivSize{aspect.mWidth * size.mHeight / aspect.mHeight, size.mHeight};
}

GlivSize Cover(GlivSize size, GlivSize aspect) {
    if (!HasAspect(aspect))
        return size;
    // The same height as in FitInside with the opposite choice: for aspect 16:9, 800x400 grows to
    // 800x450, and 800x600 grows to about 1067x600.
    const float e = size.mWidth * aspect.mHeight / aspect.mWidth;
    if (e > size.mHeight)
        return GlivSize{size.mWidth, e};
    return GlivSize{aspect.mWidth * size.mHeight / aspect.mHeight, size.mHeight};
}

float ClampedProjection(TPoint<float> p, TPoint<float> p0, TPoint<float> p1) {
    const TPoint<float> segment = p1 - p0;
    const float lengthSquared = segment.mX * segment.mX + segment.mY * segment.mY;
    // Written as a negated test so that a length that is not a number also returns 0 instead of
    // reaching the division.
    if (!(lengthSquared > 0.0f))
        return 0.0f;
    const TPoint<float> offset = p - p0;
    // For a segment from (0, 0) to (10, 0), the point (4, 7) gives 40 / 100 = 0.4, and (25, 0)
    // gives 2.5, which is clamped to 1.
    const float t = (offset.mX * segment.mX + offset.mY * segment.mY) / lengthSquared;
    // Not a number falls to 0 with the negatives.
    if (!(t > 0.0f))
        return 0.0f;
    return std::min(t, 1.0f);
}

// Growing moves the corner right and down, so the larger size has the smaller y. Take content
// (100, 200, 400, 200), aspect 2:1, available area (0, 0, 1000, 700), minimum 200x100 and maximum
// 1600x800. The top is 400, so the minimum corner is (300, 300). The area left for growth is
// 900x400, which fits 800x400, so the maximum corner is (900, 0).
ResizeCorners ComputeResizeCorners(const TRect<float>& content, const TRect<float>& available, GlivSize aspect,
                                   GlivSize minSize, GlivSize maxSize) {
    const GlivSize largest = FitInside(maxSize, aspect);
    const GlivSize smallest = Cover(minSize, aspect);
    const float top = content.mY + content.mHeight;
    const TRect<float> largestRect(content.mX, top - largest.mHeight, largest.mWidth, largest.mHeight);
    const TRect<float> allowedArea = available.Intersection(largestRect);

    ResizeCorners corners;
    corners.mMinCorner = TPoint<float>(content.mX + smallest.mWidth, top - smallest.mHeight);
    // Off every screen the content cannot grow.
    if (!(allowedArea.mWidth > 0.0f && allowedArea.mHeight > 0.0f)) {
        // Equal ends make a segment of no length, so ResizedContentRect gives the smallest size
        // for every target.
        corners.mMaxCorner = corners.mMinCorner;
        return corners;
    }
    const GlivSize allowed = FitInside(SizeOf(allowedArea), aspect);
    corners.mMaxCorner = TPoint<float>(allowedArea.mX + allowed.mWidth,
                                       allowedArea.mY + allowedArea.mHeight - allowed.mHeight);
    return corners;
}

TRect<float> ResizedContentRect(const TRect<float>& content, const ResizeCorners& corners, TPoint<float> target) {
    // With corners (300, 300) and (900, 0), the target (640, 230) lies off the segment and
    // projects to t = 0.5, the corner (600, 150). Content (100, 200, 400, 200) then becomes (100,
    // 150, 500, 250), with its left edge and its top at 400 unchanged.
    const float t = ClampedProjection(target, corners.mMinCorner, corners.mMaxCorner);
    const TPoint<float> corner = corners.mMinCorner + (corners.mMaxCorner - corners.mMinCorner) * t;
    return TRect<float>(content.mX, corner.mY, corner.mX - content.mX, content.mY + content.mHeight - corner.mY);
}

TRect<float> GlivWindow::ContentRectForContent(GlivSize content, const TRect<float>& preferred,
                                               const TRect<float>& safe, GlivSize minSize, GlivSize maxSize) {
    const GlivSize safeSize = SizeOf(safe);
    // One negative component is enough to discard the whole preference. The minimum and maximum
    // sizes play no part in this branch: content 1600x1200 in a safe area (0, 0, 1440, 900)
    // becomes 1200x900 at (120, 0).
    if (preferred.mX < 0.0f || preferred.mY < 0.0f || preferred.mWidth < 0.0f || preferred.mHeight < 0.0f) {
        const GlivSize size = FitInside(MinSize(content, safeSize), content);
        return TRect<float>(safe.mX + (safe.mWidth - size.mWidth) * 0.5f,
                            safe.mY + (safe.mHeight - size.mHeight) * 0.5f, size.mWidth, size.mHeight);
    }

    GlivSize size = FitInside(MinSize(SizeOf(preferred), maxSize), content);
    // Shrinking keeps the top-left corner of the preferred rectangle, so the bottom edge moves up.
    const TRect<float> kept(preferred.mX, preferred.mY + preferred.mHeight - size.mHeight, size.mWidth, size.mHeight);

    // Where the safe area is smaller than the minimum size, the limits use the minimum, which
    // moves the bottom and right bounds outwards.
    const float limitHeight = std::max(safe.mHeight, minSize.mHeight);
    const float limitWidth = std::max(safe.mWidth, minSize.mWidth);
    const float bottomLimit = safe.mY + safe.mHeight - limitHeight;
    // Raised to the minimum first and cut to the safe area last, so the safe area wins when the
    // two conflict.
    size = Cover(MaxSize(SizeOf(kept), minSize), content);
    size = FitInside(MinSize(size, safeSize), content);

    // Holds the top edge again, since the two steps above may have changed the height.
    float y = kept.mY + kept.mHeight - size.mHeight;
    float x = kept.mX;
    // In this order, so the left and top edges win when the rectangle does not fit.
    x = std::min(x, safe.mX + limitWidth - size.mWidth);
    // For content 800x600, a preferred (1000, 50, 800, 600) and a safe area (0, 0, 1440, 900), x
    // was just pulled back to 640, and y stays 50 because it lies between 0 and 300.
    y = std::max(y, bottomLimit);
    x = std::max(x, safe.mX);
    y = std::min(y, safe.mY + safe.mHeight - size.mHeight);
    return TRect<float>(x, y, size.mWidth, size.mHeight);
}

TRect<float> DesktopToWindowSpace(const TRect<int>& rect) {
    const float base = DesktopFlipBase();
    // The rectangle's bottom edge on the desktop becomes its y here. With a first screen 1080 high
    // starting at 0, (100, 50, 800, 600) gives y = 1080 - 650 = 430.
    return TRect<float>(static_cast<float>(rect.mX), base - static_cast<float>(rect.mY + rect.mHeight),
                        static_cast<float>(rect.mWidth), static_cast<float>(rect.mHeight));
}

TRect<int> WindowSpaceToDesktop(const TRect<float>& rect) {
    const float base = DesktopFlipBase();
    // Rounded to the nearest whole number rather than cut, so small float errors do not shift the
    // window by a pixel.
    return TRect<int>(static_cast<int>(std::lround(rect.mX)),
                      static_cast<int>(std::lround(base - (rect.mY + rect.mHeight))),
                      static_cast<int>(std::lround(rect.mWidth)), static_cast<int>(std::lround(rect.mHeight)));
}

std::unique_ptr<GlivWindow> GlivWindow::Create(const TRect<float>& contentRect, const std::wstring& title) {
    std::unique_ptr<Host::HostWindow> host =
        Host::HostWindow::Create(WStringToUTF8(title), WindowSpaceToDesktop(contentRect));
    if (!host)
        return nullptr;
    // The constructor is private, so make_unique cannot be used here.
    return std::unique_ptr<GlivWindow>(new GlivWindow(std::move(host)));
}

GlivWindow* GlivWindow::FindWindow(uint32_t hostWindowId) {
    auto found = WindowRegistry().find(hostWindowId);
    return found == WindowRegistry().end() ? nullptr : found->second;
}

GlivWindow::GlivWindow(std::unique_ptr<Host::HostWindow> hostWindow) : mHostWindow(std::move(hostWindow)) {
    // Read through the member, because the parameter is empty once it has been moved from.
    WindowRegistry()[mHostWindow->GetId()] = this;
    mWindowedContentRect = GetContentRect();
}

GlivWindow::~GlivWindow() {
    // The host window is still alive here, as members are destroyed after this body, so its id can
    // be read.
    WindowRegistry().erase(mHostWindow->GetId());
}

void GlivWindow::SetContentMinSize(GlivSize size) {
    mContentMinSize = size;
    // The host gets whole numbers with the fraction cut off; the corner computation uses the exact
    // size kept in the member.
    mHostWindow->SetMinimumSize(static_cast<int>(size.mWidth), static_cast<int>(size.mHeight));
}

void GlivWindow::SetContentMaxSize(GlivSize size) {
    mContentMaxSize = size;
    mHostWindow->SetMaximumSize(static_cast<int>(size.mWidth), static_cast<int>(size.mHeight));
}

TRect<float> GlivWindow::GetContentRect() const {
    return DesktopToWindowSpace(mHostWindow->GetContentRect());
}

void GlivWindow::SetContentRect(const TRect<float>& rect) {
    mHostWindow->SetContentRect(WindowSpaceToDesktop(rect));
}

TRect<float> GlivWindow::FrameRectForContentRect(const TRect<float>& content) const {
    const Insets insets = mHostWindow->GetFrameInsets();
    // With y growing upwards, the bottom inset lowers y and the top inset only adds height. Insets
    // of 1 at the left, right and bottom and 28 at the top turn (100, 100, 800, 600) into (99, 99,
    // 802, 629). ContentRectForFrameRect reverses this.
    return TRect<float>(content.mX - insets.mLeft, content.mY - insets.mBottom,
                        content.mWidth + insets.mLeft + insets.mRight, content.mHeight + insets.mTop + insets.mBottom);
}

TRect<float> GlivWindow::ContentRectForFrameRect(const TRect<float>& frame) const {
    const Insets insets = mHostWindow->GetFrameInsets();
    return TRect<float>(frame.mX + insets.mLeft, frame.mY + insets.mBottom,
                        frame.mWidth - insets.mLeft - insets.mRight, frame.mHeight - insets.mTop - insets.mBottom);
}

int GlivWindow::GetScreenIndex() const {
    return mHostWindow->GetDisplayIndex();
}

TRect<float> GlivWindow::GetScreenFrame() const {
    TRect<int> bounds;
    if (!Host::GetDisplayBounds(GetScreenIndex(), &bounds))
        return TRect<float>();
    return DesktopToWindowSpace(bounds);
}

TRect<float> GlivWindow::GetScreenVisibleFrame() const {
    TRect<int> bounds;
    if (!Host::GetDisplayUsableBounds(GetScreenIndex(), &bounds))
        return TRect<float>();
    return DesktopToWindowSpace(bounds);
}

TRect<float> GlivWindow::GetAvailableContentArea() const {
    const TRect<float> frame = FrameRectForContentRect(GetContentRect());
    TRect<float> visible = GetScreenVisibleFrame();
    // A window already reaching over a desktop panel may use the whole screen; otherwise its own
    // rectangle would lie partly outside the area it is resized in.
    if (!ContainsRect(visible, frame))
        visible = GetScreenFrame();
    return ContentRectForFrameRect(visible);
}

// Event positions are relative to the content's bottom-left corner, which moves during a corner
// drag, so the drag works with screen positions instead.
TPoint<float> GlivWindow::LocationOnScreen(const GlivEvent& event) const {
    const TRect<float> content = GetContentRect();
    return TPoint<float>(content.mX + event.mLocationX, content.mY + event.mLocationY);
}

void GlivWindow::SendEvent(const GlivEvent& event) {
    // During a drag even key and wheel events stop here, and the release that ends the drag is not
    // passed to the view.
    if (mResizing) {
        if (event.mType == GlivEventType::kLeftMouseDragged)
            UpdateResizingWithEvent(event);
        else if (event.mType == GlivEventType::kLeftMouseUp)
            mResizing = false;
        return;
    }
    if (ShouldBeginResizingWithEvent(event))
        BeginResizingWithEvent(event);
    DispatchToView(event);
}

bool IsInResizeGrabZone(float width, float x, float y) {
    // A width of 800 gives 20, and widths below 680 give 16. At width 800, a press at (790, 5) has
    // distance 10 + 5 = 15 and is inside; (785, 5) has exactly 20 and is outside.
    const int threshold = std::max(16, static_cast<int>(width / 40.0f));
    return static_cast<float>(threshold) > (width - x) + y;
}

bool GlivWindow::ShouldBeginResizingWithEvent(const GlivEvent& event) const {
    return event.mType == GlivEventType::kLeftMouseDown &&
           IsInResizeGrabZone(GetContentRect().mWidth, event.mLocationX, event.mLocationY);
}

void GlivWindow::BeginResizingWithEvent(const GlivEvent& event) {
    const TRect<float> content = GetContentRect();
    // Computed once at the press, so the limits and the path of the corner stay the same for the
    // whole drag.
    const ResizeCorners corners = ComputeResizeCorners(content, GetAvailableContentArea(), mContentAspectRatio,
                                                       mContentMinSize, mContentMaxSize);
    mResizingMinCorner = corners.mMinCorner;
    mResizingMaxCorner = corners.mMaxCorner;
    const TPoint<float> pointer = LocationOnScreen(event);
    // Keeps the corner from jumping to the pointer. With the corner at (500, 200) and a press at
    // (495, 203), the offset is (5, -3); a later pointer at (595, 153) then gives the target (600,
    // 150).
    mResizingAnchorOffset = TPoint<float>(content.mX + content.mWidth - pointer.mX, content.mY - pointer.mY);
    mResizing = true;
}

void GlivWindow::UpdateResizingWithEvent(const GlivEvent& event) {
    const TPoint<float> target = LocationOnScreen(event) + mResizingAnchorOffset;
    // Only the left and top edges of the current rectangle enter the result, and the drag leaves
    // both in place, so repeated updates do not drift.
    SetContentRect(ResizedContentRect(GetContentRect(), ResizeCorners{mResizingMinCorner, mResizingMaxCorner}, target));
}

void GlivWindow::ContentSizeChanged() {
    // A corner drag already follows the segment, and the size of a full-screen or minimised window
    // must not be corrected to the aspect.
    if (!mResizing && !mHostWindow->IsFullScreen() && !mHostWindow->IsMinimized()) {
        // The desktop's own resizing knows no aspect: its bottom-right corner
        // is brought onto the corner segment a drag would follow.
        const TRect<float> content = GetContentRect();
        const ResizeCorners corners = ComputeResizeCorners(content, GetAvailableContentArea(), mContentAspectRatio,
                                                           mContentMinSize, mContentMaxSize);
        const TRect<float> kept =
            ResizedContentRect(content, corners, TPoint<float>(content.mX + content.mWidth, content.mY));
        // Differences below one point are left alone: setting the rectangle rounds to whole
        // pixels, and correcting such remainders could set off one size change after another.
        if (std::fabs(kept.mWidth - content.mWidth) >= 1.0f || std::fabs(kept.mHeight - content.mHeight) >= 1.0f)
            SetContentRect(kept);
    }
    // Runs after the correction, so it reads the rectangle the host window has by then.
    RememberWindowedRect();
}

void GlivWindow::ContentMoved() {
    RememberWindowedRect();
}

void GlivWindow::RememberWindowedRect() {
    // Skipping these states keeps the last windowed rectangle available for when the window leaves
    // them.
    if (!mHostWindow->IsFullScreen() && !mHostWindow->IsMinimized())
        mWindowedContentRect = GetContentRect();
}

void GlivWindow::DispatchToView(const GlivEvent& event) {
    GlivOpenGLView* view = mContentView;
    // Without a content view the event is dropped; the corner drag in SendEvent works all the
    // same.
    if (!view)
        return;
    switch (event.mType) {
    case GlivEventType::kLeftMouseDown:
        view->MouseDown(event);
        break;
    case GlivEventType::kLeftMouseUp:
        view->MouseUp(event);
        break;
    case GlivEventType::kRightMouseDown:
        view->RightMouseDown(event);
        break;
    case GlivEventType::kRightMouseUp:
        view->RightMouseUp(event);
        break;
    case GlivEventType::kMouseMoved:
        view->MouseMoved(event);
        break;
    case GlivEventType::kLeftMouseDragged:
        view->MouseDragged(event);
        break;
    case GlivEventType::kRightMouseDragged:
        view->RightMouseDragged(event);
        break;
    case GlivEventType::kKeyDown:
        view->KeyDown(event);
        break;
    case GlivEventType::kKeyUp:
        view->KeyUp(event);
        break;
    case GlivEventType::kFlagsChanged:
        view->FlagsChanged(event);
        break;
    case GlivEventType::kCursorUpdate:
        view->CursorUpdate(event);
        break;
    case GlivEventType::kScrollWheel:
        view->ScrollWheel(event);
        break;
    // InsertText depends on the flag left by the last KeyDown, so a key press must be dispatched
    // before the text it types.
    case GlivEventType::kText:
        view->InsertText(event);
        break;
    case GlivEventType::kOtherMouseDown:
    case GlivEventType::kOtherMouseUp:
    case GlivEventType::kOtherMouseDragged:
        // The view takes no middle-button events.
        break;
    }
}

} // namespace Gliv
