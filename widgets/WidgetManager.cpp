/*
 * Routes input, frame ticks and draw requests to a tree of widgets, with the manager itself as the
 * root container. Input handlers stamp the time of the input, hit-test the tree and call the
 * hovered, pressed, focused or gamepad-selected widget; these few pointers, with the button masks,
 * are the state that the handlers share. Each update or draw first builds the modal flags, then
 * walks the children back to front, switching flag words on reaching the modal widget. Drawing
 * repaints dirty widgets or a single dirty rectangle, then flushes the overlays that widgets
 * queued meanwhile. Callbacks can re-enter the manager, so many methods update its pointers before
 * calling a widget.
 */
#include "widgets/WidgetManager.h"

#include "graphics/DeviceImage.h"
#include "graphics/Graphics.h"
#include "widgets/IWidgetApp.h"
#include "widgets/Widget.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace Gliv {

namespace {

// The signed click count of a mouse event also names its button.
int ButtonBitOf(int clickCount)
{
    // The sign is tested before the value, so -1, -2 and -3 all mean the right button. Of the
    // rest, 3 means the middle button, while 1 and 2 are single and double clicks of the left one.
    if (clickCount < 0)
        return WidgetManager::kRightButton;
    if (clickCount == 3)
        return WidgetManager::kMiddleButton;
    return WidgetManager::kLeftButton;
}

int ButtonCodeOf(int clickCount)
{
    if (clickCount < 0)
        return -1;
    if (clickCount == 3)
        return 2;
    return 1;
}

// Guards the indexing of mKeysHeld. Keys outside the range are still passed to the focus widget;
// they just leave no held state.
bool IsRecordableKey(int key)
{
    return key >= 0 && key < WidgetManager::kKeyCount;
}

// Works on a copy, so the caller's event stays in screen coordinates. Both points are shifted by
// the widget's absolute origin: with the origin at (100, 50), a point at (120, 80) becomes (20,
// 30).
PointerEvent InWidgetSpace(const PointerEvent& event, Widget* widget)
{
    const TPoint<int> origin = widget->GetAbsPos();
    PointerEvent local = event;
    local.mPoint = TPoint<int>(event.mPoint.mX - origin.mX, event.mPoint.mY - origin.mY);
    local.mSecondPoint = TPoint<int>(event.mSecondPoint.mX - origin.mX, event.mSecondPoint.mY - origin.mY);
    return local;
}

// Exactly one of the two sampling modes is on afterwards, unlike DrawChild, which turns one on and
// leaves the other as it was.
void SetSamplingFor3D(Graphics* g, bool is3D)
{
    g->SetFastStretch(!is3D);
    g->SetLinearBlend(is3D);
}

} // namespace

WidgetManager::WidgetManager(IWidgetApp* app) : mApp(app)
{
    // The root counts as its own manager. Focus and gamepad selection compare a widget's mManager
    // with this pointer to tell whether the widget belongs here.
    mManager = this;
    mWidth = 0;
    mHeight = 0;
}

WidgetManager::~WidgetManager() = default;

// Input time is measured in update ticks, not in clock time, so inputs that arrive between two
// calls of UpdateFrame get the same stamp.
void WidgetManager::NoteInput()
{
    mLastInputUpdateCount = mTickCount;
}

// Hit tests use this word as well as updates and draws, so the lost-focus mask can also change
// which widget the mouse finds.
int WidgetManager::GetWidgetFlags()
{
    return mAppHasFocus ? mWidgetFlags : mLostFocusMask.Apply(mWidgetFlags);
}

void WidgetManager::InitModalFlags(ModalFlags* flags)
{
    // Without a modal widget the walk starts as if already past it, so every child gets the above
    // flags. With one, children get the below flags until the walk reaches it.
    flags->mPastModal = mModalWidget == nullptr;
    flags->mAboveFlags = GetWidgetFlags();
    flags->mBelowFlags = mBelowModalMask.Apply(flags->mAboveFlags);
}

bool WidgetManager::UpdateFrame()
{
    ModalFlags flags;
    InitModalFlags(&flags);
    // The tick advances before the walk, so widgets updated in this frame see the new count and
    // stamp. UpdateFrameF leaves both alone, which keeps the count equal to whole frames.
    ++mTickCount;
    mLastUpdateStamp = mTickCount;
    UpdateAll(&flags);
    return mDirty;
}

bool WidgetManager::UpdateFrameF(float fraction)
{
    ModalFlags flags;
    InitModalFlags(&flags);
    UpdateAllF(&flags, fraction);
    return mDirty;
}

// Keeps one bounding rectangle rather than a list, so two distant changes also repaint the space
// between them. Merging (0, 0, 10, 10) with (20, 5, 10, 10) gives left 0, top 0, right 30 and
// bottom 15, stored as (0, 0, 30, 15). Empty rectangles are dropped first, as they would stretch
// the union without showing anything.
void WidgetManager::MarkDirtyRect(const TRect<int>& rect)
{
    if (rect.mWidth <= 0 || rect.mHeight <= 0)
        return;
    mDirty = true;
    if (mDirtyArea.mWidth <= 0 || mDirtyArea.mHeight <= 0) {
        mDirtyArea = rect;
        return;
    }
    const int left = std::min(mDirtyArea.mX, rect.mX);
    const int top = std::min(mDirtyArea.mY, rect.mY);
    const int right = std::max(mDirtyArea.mX + mDirtyArea.mWidth, rect.mX + rect.mWidth);
    const int bottom = std::max(mDirtyArea.mY + mDirtyArea.mHeight, rect.mY + rect.mHeight);
    mDirtyArea = TRect<int>(left, top, right - left, bottom - top);
}

// Takes one of two paths: if any visible child is dirty, whole widgets are redrawn; otherwise only
// the dirty rectangle is. Returns whether either path ran, so the caller can tell if the screen
// image was drawn to.
bool WidgetManager::DrawScreen()
{
    ModalFlags flags;
    InitModalFlags(&flags);
    int dirtyCount = 0;
    for (Widget* widget : mChildren) {
        if (widget->mDirty && widget->mVisible)
            ++dirtyCount;
    }
    TRect<int> area = mDirtyArea.Intersection(mVirtualArea);
    // Emptied before any drawing, so a rectangle marked by a widget while it draws is kept for the
    // next call.
    mDirtyArea = TRect<int>();
    // Whole widgets are redrawn anyway: those over the rectangle join them,
    // so that it is repainted whole.
    if (dirtyCount != 0 && area.mWidth > 0 && area.mHeight > 0) {
        for (Widget* widget : mChildren) {
            if (widget->mVisible && !widget->mDirty && widget->GetRect().Intersects(area)) {
                MarkDirty(widget);
                ++dirtyCount;
            }
        }
        area = TRect<int>();
    }
    mMinDeferredPriority = INT_MAX;
    mDeferredOverlays.clear();

    Graphics g(mScreenImage);
    // Points to a local object, so it must be reset before returning. While it is null,
    // FlushDeferredOverlayWidgets does nothing.
    mCurrentGraphics = &g;
    // The whole draw, overlays included, goes into one lock of a device screen.
    auto* deviceScreen = dynamic_cast<DeviceImage*>(mScreenImage);
    const bool locked = deviceScreen && deviceScreen->LockSurface();
    bool drew = false;
    if (dirtyCount != 0) {
        // A separate copy takes the translation, leaving g unshifted: the overlay flush copies g
        // and applies the virtual-area offset itself.
        Graphics screen(g);
        screen.Translate(-mVirtualArea.mX, -mVirtualArea.mY);
        const bool is3D = mApp ? mApp->Is3DAccelerated() : false;
        for (Widget* widget : mChildren) {
            // Checked before the skip below, because a clean or hidden modal widget must still
            // switch the flags for those in front of it.
            if (widget == mModalWidget)
                flags.mPastModal = true;
            if (!widget->mDirty || !widget->mVisible)
                continue;
            DrawChild(&screen, &flags, widget, is3D);
            widget->mDirty = false;
            drew = true;
        }
    } else if (area.mWidth > 0 && area.mHeight > 0) {
        // Overlays deferred by the widgets drawn keep to the rectangle too.
        g.ClipRect(area.mX - mVirtualArea.mX, area.mY - mVirtualArea.mY, area.mWidth, area.mHeight);
        DrawDirtyArea(&g, &flags, area);
        drew = true;
    }
    // Runs after all the children, so overlays land on top of them, and before the unlock, so they
    // share the same surface lock.
    FlushDeferredOverlayWidgets(INT_MAX);
    if (locked)
        deviceScreen->UnlockSurface();
    mCurrentGraphics = nullptr;
    return drew;
}

// Repaints the rectangle with as few widgets as possible. The first pass finds the frontmost
// visible, opaque widget that covers the whole area; whatever lies behind it cannot show there.
// The second pass draws from that widget forward. If none covers the area, first stays at the back
// of the list and each visible widget touching the area is drawn.
void WidgetManager::DrawDirtyArea(Graphics* g, ModalFlags* flags, const TRect<int>& area)
{
    auto first = mChildren.begin();
    for (auto it = mChildren.begin(); it != mChildren.end(); ++it) {
        Widget* widget = *it;
        // Coverage is tested at two opposite corners. The right and bottom edges are exclusive,
        // hence the -1: an area at (10, 10) of size 5 by 5 is tested at (10, 10) and (14, 14).
        if (widget->mVisible && !widget->mSeeThrough && !widget->mTranslucent &&
            widget->Contains(area.mX, area.mY) &&
            widget->Contains(area.mX + area.mWidth - 1, area.mY + area.mHeight - 1))
            first = it;
    }
    Graphics screen(*g);
    screen.Translate(-mVirtualArea.mX, -mVirtualArea.mY);
    const bool is3D = mApp ? mApp->Is3DAccelerated() : false;
    bool reached = false;
    for (auto it = mChildren.begin(); it != mChildren.end(); ++it) {
        Widget* widget = *it;
        // Must run even for widgets that are skipped, since the modal widget may lie behind the
        // first one drawn.
        if (widget == mModalWidget)
            flags->mPastModal = true;
        reached = reached || it == first;
        if (!reached || !widget->mVisible || !widget->GetRect().Intersects(area))
            continue;
        DrawChild(&screen, flags, widget, is3D);
    }
}

void WidgetManager::DrawChild(Graphics* screen, ModalFlags* flags, Widget* widget, bool is3D)
{
    // The saved state undoes both the sampling mode and the translation, so each child starts from
    // the same origin.
    screen->PushState();
    if (is3D)
        screen->SetLinearBlend(true);
    else
        screen->SetFastStretch(true);
    screen->Translate(widget->mX, widget->mY);
    widget->DrawAll(flags, screen);
    screen->PopState();
}

// Draws every visible child, dirty or not, into the given target and leaves the children's dirty
// marks alone here, so a later DrawScreen still repaints them. The translation put on g at the
// start is not undone; it cancels the negative virtual-area offset applied to each child and
// overlay.
void WidgetManager::DrawWidgetsTo(Graphics* g)
{
    g->Translate(mVirtualArea.mX, mVirtualArea.mY);
    // Copied after the translation, so that overlays get the same offset as the children.
    Graphics overlays(*g);
    mCurrentGraphics = &overlays;
    // Overlays already queued belong to another target. They are set aside with their minimum and
    // put back at the end, so the flush below draws only what this call queued. The clear is
    // needed because a moved-from vector has no guaranteed content.
    std::vector<std::pair<Widget*, int>> setAside = std::move(mDeferredOverlays);
    const int setAsideMinimum = mMinDeferredPriority;
    mDeferredOverlays.clear();
    mMinDeferredPriority = INT_MAX;

    ModalFlags flags;
    InitModalFlags(&flags);
    for (Widget* widget : mChildren) {
        if (!widget->mVisible)
            continue;
        g->PushState();
        SetSamplingFor3D(g, g->Get3D() != nullptr);
        g->Translate(-mVirtualArea.mX + widget->mX, -mVirtualArea.mY + widget->mY);
        widget->DrawAll(&flags, g);
        g->PopState();
    }
    FlushDeferredOverlayWidgets(INT_MAX);
    mDeferredOverlays = std::move(setAside);
    mMinDeferredPriority = setAsideMinimum;
    mCurrentGraphics = nullptr;
}

// Keeps the lowest queued priority up to date, so a flush knows where to start without searching
// the queue.
void WidgetManager::DeferOverlay(Widget* widget, int priority)
{
    mDeferredOverlays.emplace_back(widget, priority);
    if (priority < mMinDeferredPriority)
        mMinDeferredPriority = priority;
}

// Draws queued overlays in ascending priority, up to and including maxPriority, and in queue order
// within one priority. With priorities 3, 1, 3 and a maximum of 2, only the 1 is drawn; the
// minimum becomes 3 and the loop ends, leaving both 3s for a later flush.
void WidgetManager::FlushDeferredOverlayWidgets(int maxPriority)
{
    if (!mCurrentGraphics)
        return;
    Graphics g(*mCurrentGraphics);
    const bool is3D = g.Get3D() != nullptr;
    while (mMinDeferredPriority <= maxPriority) {
        const int priority = mMinDeferredPriority;
        // An overlay drawn here may queue more, so the length is read anew.
        for (size_t i = 0; i < mDeferredOverlays.size(); ++i) {
            // Entries are reached by index because an overlay that queues another can make the
            // vector reallocate, which would invalidate iterators and references.
            Widget* widget = mDeferredOverlays[i].first;
            if (!widget || mDeferredOverlays[i].second != priority)
                continue;
            g.PushState();
            g.Translate(-mVirtualArea.mX + widget->mX, -mVirtualArea.mY + widget->mY);
            SetSamplingFor3D(&g, is3D);
            // Marked as done before the call, so a nested flush from DrawOverlay cannot draw it a
            // second time. Erasing it instead would shift the indexes of this loop.
            mDeferredOverlays[i].first = nullptr;
            widget->DrawOverlay(&g, priority);
            g.PopState();
        }
        // Searched afresh, since an overlay just drawn may have queued one of lower priority: if
        // one at 5 queues one at 2, the next pass handles 2.
        int nextMinimum = INT_MAX;
        for (const auto& [widget, queuedPriority] : mDeferredOverlays) {
            if (widget && queuedPriority < nextMinimum)
                nextMinimum = queuedPriority;
        }
        mMinDeferredPriority = nextMinimum;
        // The explicit break matters when maxPriority is INT_MAX, as the loop condition would then
        // hold even for an empty queue.
        if (nextMinimum == INT_MAX) {
            mDeferredOverlays.clear();
            break;
        }
    }
}

// The old widget is told before the pointer changes. A null widget, or one that belongs to another
// manager, clears the focus. While the application is unfocused the new widget is only remembered,
// and the manager's GotFocus tells it later.
void WidgetManager::SetFocus(Widget* widget)
{
    if (widget == mFocusWidget)
        return;
    if (mFocusWidget)
        mFocusWidget->LostFocus();
    if (widget && widget->mManager == this) {
        mFocusWidget = widget;
        if (mAppHasFocus)
            widget->GotFocus();
    } else {
        mFocusWidget = nullptr;
    }
}

void WidgetManager::GotFocus()
{
    if (mAppHasFocus)
        return;
    mAppHasFocus = true;
    if (mFocusWidget)
        mFocusWidget->GotFocus();
}

// Releases every recorded key on the focus widget, because the real key-ups may go to another
// window. The widget gets these before its own LostFocus, while the application still counts as
// focused.
void WidgetManager::LostFocus()
{
    if (!mAppHasFocus)
        return;
    mHeldButtons = 0;
    for (int key = 0; key < kKeyCount; ++key) {
        if (!mKeysHeld[key])
            continue;
        mKeysHeld[key] = false;
        NoteInput();
        if (key == KeyCode_Tab && mKeysHeld[KeyCode_Control])
            continue;
        if (mFocusWidget)
            mFocusWidget->KeyUp(static_cast<KeyCode>(key));
    }
    mAppHasFocus = false;
    if (mFocusWidget)
        mFocusWidget->LostFocus();
}

bool WidgetManager::KeyChar(wchar_t ch)
{
    NoteInput();
    // Tab typed with Control held goes to mCtrlTabWidget alone and is swallowed if there is none.
    // KeyUp withholds the matching release from the focus widget.
    if (ch == L'\t' && mKeysHeld[KeyCode_Control]) {
        if (mCtrlTabWidget)
            mCtrlTabWidget->KeyChar(ch);
        return true;
    }
    if (mFocusWidget)
        mFocusWidget->KeyChar(ch);
    return true;
}

bool WidgetManager::KeyDown(KeyCode key)
{
    NoteInput();
    if (IsRecordableKey(key))
        mKeysHeld[key] = true;
    if (mFocusWidget)
        mFocusWidget->KeyDown(key);
    return true;
}

bool WidgetManager::KeyUp(KeyCode key)
{
    NoteInput();
    if (IsRecordableKey(key))
        mKeysHeld[key] = false;
    if (key == KeyCode_Tab && mKeysHeld[KeyCode_Control])
        return true;
    if (mFocusWidget)
        mFocusWidget->KeyUp(key);
    return true;
}

// The hover pointer and mIsOver are set before the callback, so code run from MouseEnter already
// sees the widget as hovered.
void WidgetManager::EnterWidget(Widget* widget)
{
    mHoverWidget = widget;
    widget->mIsOver = true;
    widget->MouseEnter();
    if (widget->mHandCursor)
        widget->ShowHandCursor(true);
}

void WidgetManager::LeaveWidget(Widget* widget)
{
    widget->mIsOver = false;
    widget->MouseLeave();
    if (widget->mHandCursor)
        widget->ShowHandCursor(false);
    mHoverWidget = nullptr;
}

Widget* WidgetManager::GetAnyWidgetAt(int x, int y, int* localX, int* localY)
{
    bool found = false;
    return FindWidgetAt(x, y, GetWidgetFlags(), &found, localX, localY);
}

// A disabled widget gives null rather than the widget behind it, so it still blocks the mouse for
// what it covers.
Widget* WidgetManager::GetWidgetAt(int x, int y, int* localX, int* localY)
{
    Widget* widget = GetAnyWidgetAt(x, y, localX, localY);
    return widget && widget->mDisabled ? nullptr : widget;
}

// Brings the hover state in line with the point. The old widget is left before the new one is
// entered, and the new one also gets a first MouseMove. An unchanged widget gets a move only if
// the point changed, so the method can be called again at the same position without sending false
// moves.
void WidgetManager::MousePosition(int x, int y)
{
    const int oldX = mLastMouseX;
    const int oldY = mLastMouseY;
    mLastMouseX = x;
    mLastMouseY = y;
    int localX = 0;
    int localY = 0;
    Widget* under = GetWidgetAt(x, y, &localX, &localY);
    if (under != mHoverWidget) {
        if (mHoverWidget)
            LeaveWidget(mHoverWidget);
        if (under) {
            EnterWidget(under);
            under->MouseMove(localX, localY);
        }
    } else if (under && (x != oldX || y != oldY)) {
        under->MouseMove(localX, localY);
    }
}

bool WidgetManager::MouseMove(int x, int y)
{
    NoteInput();
    // With any button captured, a move is a drag for the pressed widget, not a change of hover.
    if (mButtonsDown)
        return MouseDrag(x, y);
    mMouseInside = true;
    MousePosition(x, y);
    return true;
}

// During a press only the pressed widget may be hovered. It is entered again when the pointer
// returns to it and left when the pointer is over anything else or over nothing.
void WidgetManager::HoverCaptureOnly(Widget* under)
{
    if (mPressedWidget && under == mPressedWidget) {
        if (!mHoverWidget)
            EnterWidget(under);
    } else if (mHoverWidget) {
        LeaveWidget(mHoverWidget);
    }
}

bool WidgetManager::MouseDrag(int x, int y)
{
    NoteInput();
    mMouseInside = true;
    mLastMouseX = x;
    mLastMouseY = y;
    if (mHoverWidget && mHoverWidget != mPressedWidget)
        LeaveWidget(mHoverWidget);
    if (!mPressedWidget)
        return true;
    const TPoint<int> origin = mPressedWidget->GetAbsPos();
    mPressedWidget->MouseDrag(x - origin.mX, y - origin.mY);
    // The hit test follows the callback, as the pressed widget may have moved itself in response
    // to the drag.
    HoverCaptureOnly(GetWidgetAt(x, y, nullptr, nullptr));
    return true;
}

// A popup is closed by a press outside it before the receiver is looked up, so the same click
// reaches what the popup covered. If a widget is already pressed, it also receives any further
// button, wherever the pointer is.
bool WidgetManager::MouseDown(int x, int y, int clickCount)
{
    NoteInput();
    const int bit = ButtonBitOf(clickCount);
    // mHeldButtons records the button itself, while mButtonsDown records the press being tracked
    // for a widget. They can differ: ReleaseMouseCapture clears the second and leaves the first.
    mHeldButtons |= bit;
    MousePosition(x, y);
    if (mPopupWidget && !mPopupWidget->Contains(x, y))
        RemovePopupWidget();

    Widget* receiver = GetWidgetAt(x, y, nullptr, nullptr);
    if (mPressedWidget)
        receiver = mPressedWidget;
    mPressedButtonCode = ButtonCodeOf(clickCount);
    mButtonsDown |= bit;
    mPressedWidget = receiver;
    if (!receiver)
        return true;
    if (receiver->WantsFocus())
        SetFocus(receiver);
    receiver->mIsDown = true;
    const TPoint<int> origin = receiver->GetAbsPos();
    receiver->MouseDown(x - origin.mX, y - origin.mY, clickCount);
    return true;
}

bool WidgetManager::MouseUp(int x, int y, int clickCount)
{
    NoteInput();
    const int bit = ButtonBitOf(clickCount);
    mHeldButtons &= ~bit;
    if (mPressedWidget && (mButtonsDown & bit)) {
        Widget* receiver = mPressedWidget;
        mButtonsDown &= ~bit;
        // The capture lasts until the last button is up. With left and right down, releasing left
        // keeps the widget pressed and releasing right frees it. The pointer is cleared before the
        // callback, so MouseUp can start something new.
        if (!mButtonsDown)
            mPressedWidget = nullptr;
        receiver->mIsDown = false;
        const TPoint<int> origin = receiver->GetAbsPos();
        receiver->MouseUp(x - origin.mX, y - origin.mY, clickCount);
    } else {
        mButtonsDown &= ~bit;
    }
    MousePosition(x, y);
    return true;
}

bool WidgetManager::MouseWheel(int delta)
{
    NoteInput();
    // The wheel follows the keyboard focus, not the widget under the pointer.
    if (mFocusWidget)
        mFocusWidget->MouseWheel(delta);
    return true;
}

void WidgetManager::MouseExit()
{
    NoteInput();
    mMouseInside = false;
    if (mHoverWidget)
        LeaveWidget(mHoverWidget);
}

// Sends made-up releases at the last known mouse position, one for each bit set. The click counts
// 1, -1 and 3 are those that ButtonBitOf maps back to the same buttons. Callers clear the capture
// state themselves.
void WidgetManager::DoMouseUps(Widget* widget, int bits)
{
    static constexpr std::pair<int, int> kReleases[] = {{kLeftButton, 1}, {kRightButton, -1}, {kMiddleButton, 3}};
    for (const auto& [bit, clickCount] : kReleases) {
        if (!(bits & bit))
            continue;
        widget->mIsDown = false;
        widget->MouseUp(mLastMouseX - widget->mX, mLastMouseY - widget->mY, clickCount);
    }
}

void WidgetManager::ReleaseMouseCapture()
{
    if (!mPressedWidget || !mButtonsDown)
        return;
    DoMouseUps(mPressedWidget, mButtonsDown);
    mPressedWidget = nullptr;
    mButtonsDown = 0;
}

// Re-evaluates the hover at the last position, for when the widgets rather than the mouse have
// changed. During a press it can only end a hover, and once the mouse has left the window it does
// nothing.
void WidgetManager::RefreshMouseOver()
{
    if (mPressedWidget) {
        if (mHoverWidget && GetWidgetAt(mLastMouseX, mLastMouseY, nullptr, nullptr) != mPressedWidget)
            LeaveWidget(mHoverWidget);
    } else if (mMouseInside) {
        MousePosition(mLastMouseX, mLastMouseY);
    }
}

// Withdraws the widget from hover, press, focus and modal roles. Each pointer is cleared before
// the matching callback, so a callback does not find the widget still in that role.
void WidgetManager::DisableWidget(Widget* widget)
{
    if (widget == mHoverWidget) {
        mHoverWidget = nullptr;
        LeaveWidget(widget);
    }
    if (widget == mPressedWidget) {
        mPressedWidget = nullptr;
        DoMouseUps(widget, mButtonsDown);
        mButtonsDown = 0;
    }
    if (widget == mFocusWidget) {
        mFocusWidget = nullptr;
        widget->LostFocus();
    }
    if (widget == mModalWidget)
        mModalWidget = nullptr;
}

// Widgets behind the new modal one lose the hover, press or focus that the mask now denies them;
// those in front keep theirs. A mask that clears neither the mouse nor the focus flag leaves all
// three alone.
void WidgetManager::SetBaseModal(Widget* widget, const FlagMask& belowMask)
{
    mModalWidget = widget;
    mBelowModalMask = belowMask;
    if (belowMask.mClear & kFlagMouse) {
        if (mHoverWidget && IsBelow(mHoverWidget, widget))
            LeaveWidget(mHoverWidget);
        if (mPressedWidget && IsBelow(mPressedWidget, widget)) {
            // The capture is saved and cleared first, so the release callbacks run with no press
            // pending.
            Widget* pressed = mPressedWidget;
            const int bits = mButtonsDown;
            mButtonsDown = 0;
            mPressedWidget = nullptr;
            DoMouseUps(pressed, bits);
        }
    }
    if ((belowMask.mClear & kFlagFocus) && mFocusWidget && IsBelow(mFocusWidget, widget)) {
        Widget* focus = mFocusWidget;
        mFocusWidget = nullptr;
        focus->LostFocus();
    }
}

void WidgetManager::AddBaseModal(Widget* widget)
{
    AddBaseModal(widget, mDefaultBelowModalMask);
}

void WidgetManager::AddBaseModal(Widget* widget, const FlagMask& belowMask)
{
    // Saved before SetBaseModal, which overwrites the modal widget and mask and may drop the
    // focus.
    mModalLayers.push_back(ModalLayer{widget, mModalWidget, mFocusWidget, mBelowModalMask});
    SetBaseModal(widget, belowMask);
}

// Layers come off strictly from the top: a widget that is not the topmost layer is ignored. Each
// step restores the modal widget and mask saved beneath, and then the saved focus, unless some
// widget holds the focus already.
void WidgetManager::RemoveBaseModal(Widget* widget)
{
    if (mModalLayers.empty() || mModalLayers.back().mModalWidget != widget)
        return;
    while (!mModalLayers.empty()) {
        const ModalLayer layer = mModalLayers.back();
        mModalLayers.pop_back();
        SetBaseModal(layer.mPrevModalWidget, layer.mPrevBelowModalMask);
        if (!mFocusWidget) {
            mFocusWidget = layer.mPrevFocusWidget;
            if (mFocusWidget)
                mFocusWidget->GotFocus();
        }
        // A layer whose previous modal widget has gone takes the older layer with it.
        if (layer.mPrevModalWidget)
            break;
    }
}

void WidgetManager::AddPopupWidget(Widget* widget)
{
    mPopupWidget = widget;
    AddWidget(widget);
}

// The pointer is cleared before the removal, so a nested call finds no popup and does nothing.
void WidgetManager::RemovePopupWidget()
{
    Widget* popup = mPopupWidget;
    mPopupWidget = nullptr;
    if (popup)
        RemoveWidget(popup);
}

// Follows the same pattern as SetFocus: the old selection is told first, and a null or foreign
// widget clears it. The new widget is told only while the application has focus.
void WidgetManager::SetGamepadSelection(Widget* widget, int direction)
{
    if (widget == mGamepadSelection)
        return;
    if (mGamepadSelection)
        mGamepadSelection->GamepadDeselected();
    if (widget && widget->mManager == this) {
        mGamepadSelection = widget;
        if (mAppHasFocus)
            widget->GamepadSelected(direction);
    } else {
        mGamepadSelection = nullptr;
    }
}

Widget* WidgetManager::GetGamepadSelection()
{
    return mGamepadSelection;
}

// A player number of -1 from the application accepts every gamepad, as does having no application.
// Events from a refused player do not count as input either, because callers check this before
// NoteInput.
bool WidgetManager::AcceptsGamepadPlayer(int player)
{
    return !mApp || mApp->GetGamepadPlayer() == -1 || mApp->GetGamepadPlayer() == player;
}

void WidgetManager::GamepadButtonDown(int button, int player, int flags)
{
    if (!AcceptsGamepadPlayer(player))
        return;
    NoteInput();
    if (mGamepadSelection)
        mGamepadSelection->GamepadButtonDown(button, player, flags);
}

void WidgetManager::GamepadButtonUp(int button, int player, int flags)
{
    if (!AcceptsGamepadPlayer(player))
        return;
    NoteInput();
    if (mGamepadSelection)
        mGamepadSelection->GamepadButtonUp(button, player, flags);
}

void WidgetManager::GamepadAxisMove(int axis, int player, float value)
{
    if (!AcceptsGamepadPlayer(player))
        return;
    NoteInput();
    if (mGamepadSelection)
        mGamepadSelection->GamepadAxisMove(axis, player, value);
}

IGamepad* WidgetManager::GetGamepad(int index)
{
    return mApp ? mApp->GetGamepad(index) : nullptr;
}

// Treats a pointer press as the left button and shares the capture state with the mouse handlers,
// so a later mouse-up of the left button would end it too.
void WidgetManager::PointerDown(PointerEvent* event)
{
    NoteInput();
    mHeldButtons |= kLeftButton;
    MousePosition(event->mPoint.mX, event->mPoint.mY);
    Widget* receiver = GetWidgetAt(event->mPoint.mX, event->mPoint.mY, nullptr, nullptr);
    if (mPressedWidget)
        receiver = mPressedWidget;
    mPressedButtonCode = 1;
    mButtonsDown |= kLeftButton;
    mPressedWidget = receiver;
    if (!receiver)
        return;
    // Converted before SetFocus, so the point refers to where the widget was when pressed, even if
    // a focus callback moves it.
    PointerEvent local = InWidgetSpace(*event, receiver);
    if (receiver->WantsFocus())
        SetFocus(receiver);
    receiver->mIsDown = true;
    receiver->PointerDown(&local);
}

void WidgetManager::PointerDrag(PointerEvent* event)
{
    NoteInput();
    mMouseInside = true;
    mLastMouseX = event->mPoint.mX;
    mLastMouseY = event->mPoint.mY;
    if (!mPressedWidget)
        return;
    Widget* under = GetWidgetAt(event->mPoint.mX, event->mPoint.mY, nullptr, nullptr);
    PointerEvent local = InWidgetSpace(*event, mPressedWidget);
    mPressedWidget->PointerDrag(&local);
    HoverCaptureOnly(under);
}

void WidgetManager::PointerUp(PointerEvent* event)
{
    NoteInput();
    mHeldButtons &= ~kLeftButton;
    if (mPressedWidget && (mButtonsDown & kLeftButton)) {
        Widget* receiver = mPressedWidget;
        mButtonsDown &= ~kLeftButton;
        if (!mButtonsDown)
            mPressedWidget = nullptr;
        receiver->mIsDown = false;
        PointerEvent local = InWidgetSpace(*event, receiver);
        receiver->PointerUp(&local);
    } else {
        mButtonsDown &= ~kLeftButton;
    }
    // Off the screen, so nothing stays hovered.
    MousePosition(-1, -1);
}

// Doubling the offset leaves equal margins on both sides: a visible area at (160, 0) of size 1280
// by 960 gives a virtual screen of 1600 by 960.
void WidgetManager::Resize(const TRect<int>& virtualArea, const TRect<int>& windowArea)
{
    // The visible area is centred in the virtual screen.
    mWidth = 2 * virtualArea.mX + virtualArea.mWidth;
    mHeight = 2 * virtualArea.mY + virtualArea.mHeight;
    mVirtualArea = virtualArea;
    mWindowArea = windowArea;
}

// Converts window coordinates to virtual ones in place. With a window area of (0, 0, 400, 300) and
// a virtual area of (100, 0, 800, 600), x 50 becomes 50 * 800 / 400 + 100 = 200. An empty window
// area would divide by zero, so the point is then left unchanged.
void WidgetManager::RemapMouse(int& x, int& y)
{
    if (mWindowArea.mWidth == 0 || mWindowArea.mHeight == 0)
        return;
    // Multiplying before dividing keeps the precision, and 64 bits keep the product from
    // overflowing an int.
    const int64_t mappedX =
        (int64_t{x} - mWindowArea.mX) * mVirtualArea.mWidth / mWindowArea.mWidth + mVirtualArea.mX;
    const int64_t mappedY =
        (int64_t{y} - mWindowArea.mY) * mVirtualArea.mHeight / mWindowArea.mHeight + mVirtualArea.mY;
    x = static_cast<int>(mappedX);
    y = static_cast<int>(mappedY);
}

// Reads the held mask, not the capture, so it is also true for a press that landed on no widget.
bool WidgetManager::IsLeftButtonDown()
{
    return (mHeldButtons & kLeftButton) != 0;
}

bool WidgetManager::IsRightButtonDown()
{
    return (mHeldButtons & kRightButton) != 0;
}

bool WidgetManager::IsMiddleButtonDown()
{
    return (mHeldButtons & kMiddleButton) != 0;
}

} // namespace Gliv
