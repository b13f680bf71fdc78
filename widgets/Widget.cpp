/*
 * Supplies the default behaviour of a widget: its state, input handlers, text helpers, layout and
 * departure from the manager. Changes of look or geometry mark the widget dirty through its
 * container, and moving or hiding it also has the manager look again at what lies under the mouse.
 * Mouse and pointer events pass from general handlers to more specific overloads that do nothing,
 * so a subclass can override at the level it needs. Gamepad events can follow a link to another
 * widget and then climb the chain of gamepad parents. A widget may have no manager, and the code
 * tests for that before using it.
 */
#include "widgets/Widget.h"

#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "widgets/IWidgetApp.h"
#include "widgets/WidgetManager.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace Gliv {

namespace {

constexpr int kCursorPointer = 0;
constexpr int kCursorHand = 1;

// Turns the context's colour tags on for one call.
class ColorTagsOn {
public:
    // The earlier setting is remembered rather than assumed to be off, so nested uses restore
    // correctly. The context must outlive this object.
    explicit ColorTagsOn(Graphics* g) : mGraphics(g), mWasEnabled(g->mColorTagsEnabled)
    {
        g->mColorTagsEnabled = true;
    }
    ~ColorTagsOn() { mGraphics->mColorTagsEnabled = mWasEnabled; }
    ColorTagsOn(const ColorTagsOn&) = delete;
    ColorTagsOn& operator=(const ColorTagsOn&) = delete;

private:
    Graphics* mGraphics;
    bool mWasEnabled;
};

// Gamepad buttons 0-3 and 16-19 follow links 1-4; -1 for the others.
int GamepadLinkOf(int button)
{
    if (button >= 0 && button <= 3)
        return button + 1;
    // Links count from 1, so button 16 gives 1 and button 19 gives 4; callers subtract 1 to index
    // mGamepadLinks.
    if (button >= 16 && button <= 19)
        return button - 15;
    return -1;
}

} // namespace

Widget::Widget() = default;

Widget::~Widget() = default;

void Widget::OrderChanged() {}

void Widget::SetVisible(bool visible)
{
    if (mVisible == visible)
        return;
    mVisible = visible;
    // A widget that appears needs itself and what overlaps it in front redrawn. One that
    // disappears also uncovers what lies behind, which takes the full marking.
    if (visible)
        MarkDirty();
    else
        MarkDirtyFull();
    if (mManager)
        mManager->RefreshMouseOver();
}

// Replaces the whole list. The closing MarkDirty matters when count is 0, since SetColor is then
// never called although the list was emptied.
void Widget::SetColors(const int (*rgb)[3], int count)
{
    mColors.clear();
    for (int i = 0; i < count; ++i)
        SetColor(i, Color(rgb[i][0], rgb[i][1], rgb[i][2], 255));
    MarkDirty();
}

void Widget::SetColors(const int (*rgba)[4], int count)
{
    mColors.clear();
    for (int i = 0; i < count; ++i)
        SetColor(i, Color(rgba[i][0], rgba[i][1], rgba[i][2], rgba[i][3]));
    MarkDirty();
}

void Widget::SetColor(int index, const Color& color)
{
    if (index < 0)
        return;
    // Setting index 5 in a list of two grows it to six; entries 2 to 4 hold default colours until
    // they are set.
    if (static_cast<size_t>(index) >= mColors.size())
        mColors.resize(static_cast<size_t>(index) + 1);
    mColors[static_cast<size_t>(index)] = color;
    MarkDirty();
}

// The reference points into mColors, so do not keep it across a SetColor or SetColors call, which
// may move the storage.
const Color& Widget::GetColor(int index)
{
    static const Color kDefault;
    if (index < 0 || static_cast<size_t>(index) >= mColors.size())
        return kDefault;
    return mColors[static_cast<size_t>(index)];
}

// Returning by value lets callers pass a temporary as the fallback.
Color Widget::GetColor(int index, const Color& fallback)
{
    if (index < 0 || static_cast<size_t>(index) >= mColors.size())
        return fallback;
    return mColors[static_cast<size_t>(index)];
}

void Widget::SetDisabled(bool disabled)
{
    if (mDisabled == disabled)
        return;
    mDisabled = disabled;
    // The flag is already set when the manager is told, so handlers it may run see the widget as
    // disabled.
    if (disabled) {
        if (mManager)
            mManager->DisableWidget(this);
        MarkDirty();
        return;
    }
    MarkDirty();
    // A still mouse over the widget hovers it at once.
    if (mManager && Contains(mManager->mLastMouseX, mManager->mLastMouseY))
        mManager->MousePosition(mManager->mLastMouseX, mManager->mLastMouseY);
}

void Widget::ShowHandCursor(bool show)
{
    if (mManager && mManager->mApp)
        mManager->mApp->SetCursor(show ? kCursorHand : kCursorPointer);
}

void Widget::Resize(int x, int y, int width, int height)
{
    if (mX == x && mY == y && mWidth == width && mHeight == height)
        return;
    // Marking works from the current rectangle, so it must come before the fields change.
    // Otherwise what lay behind the old position would not be redrawn.
    MarkDirtyFull();
    mX = x;
    mY = y;
    mWidth = width;
    mHeight = height;
    MarkDirty();
    if (mManager)
        mManager->RefreshMouseOver();
}

void Widget::Resize(const TRect<int>& rect)
{
    Resize(rect.mX, rect.mY, rect.mWidth, rect.mHeight);
}

// Move, the rectangle overload and Layout all end in the four-integer Resize, so a subclass
// overriding that one sees all of these changes.
void Widget::Move(int x, int y)
{
    Resize(x, y, mWidth, mHeight);
}

bool Widget::WantsFocus()
{
    return mWantsFocus;
}

void Widget::DrawOverlay(Graphics*) {}

void Widget::DrawOverlay(Graphics* g, int)
{
    DrawOverlay(g);
}

void Widget::GotFocus()
{
    mHasFocus = true;
}

void Widget::LostFocus()
{
    mHasFocus = false;
}

void Widget::KeyChar(wchar_t) {}

// Handles Tab only: the previous link with Shift held, the next one without. A null link leaves
// the focus alone, and an override that still wants tabbing must call this version.
void Widget::KeyDown(KeyCode key)
{
    if (key != KeyCode_Tab || !mManager)
        return;
    Widget* target = mManager->mKeysHeld[KeyCode_Shift] ? mPrevTabWidget : mNextTabWidget;
    if (target)
        mManager->SetFocus(target);
}

void Widget::KeyUp(KeyCode) {}
void Widget::MouseEnter() {}
void Widget::MouseLeave() {}
void Widget::MouseMove(int, int) {}

// Splits the signed count into button and clicks: 2 becomes button 0 with two clicks, -2 becomes
// button 1 with two, and 3 becomes button 2 with one. A left triple click therefore cannot be
// expressed.
void Widget::MouseDown(int x, int y, int clickCount)
{
    if (clickCount == 3)
        MouseDown(x, y, 2, 1);
    else if (clickCount < 0)
        MouseDown(x, y, 1, -clickCount);
    else
        MouseDown(x, y, 0, clickCount);
}

void Widget::MouseDown(int, int, int, int) {}
void Widget::MouseUp(int, int) {}

// The plain overload runs first and the button overload second, so a subclass overriding both
// receives each release twice.
void Widget::MouseUp(int x, int y, int clickCount)
{
    MouseUp(x, y);
    if (clickCount == 3)
        MouseUp(x, y, 2, 1);
    else if (clickCount < 0)
        MouseUp(x, y, 1, -clickCount);
    else
        MouseUp(x, y, 0, clickCount);
}

void Widget::MouseUp(int, int, int, int) {}
void Widget::MouseDrag(int, int) {}
void Widget::MouseWheel(int) {}

bool Widget::IsPointVisible(int, int)
{
    return true;
}

// A pointer acts as a single left click at mPoint; mSecondPoint plays no part in these defaults.
void Widget::PointerDown(PointerEvent* event)
{
    MouseDown(event->mPoint.mX, event->mPoint.mY, 1);
}

void Widget::PointerDrag(PointerEvent* event)
{
    MouseDrag(event->mPoint.mX, event->mPoint.mY);
}

void Widget::PointerUp(PointerEvent* event)
{
    MouseUp(event->mPoint.mX, event->mPoint.mY, 1);
}

// No MouseUp is sent on a cancel, so a widget that tracks a press has to end it in its own
// override.
void Widget::PointerCancel() {}

// The links are borrowed pointers, and null means there is nothing to move to. Link n sits in slot
// n - 1.
void Widget::SetGamepadLinks(Widget* link1, Widget* link2, Widget* link3, Widget* link4)
{
    mGamepadLinks[0] = link1;
    mGamepadLinks[1] = link2;
    mGamepadLinks[2] = link3;
    mGamepadLinks[3] = link4;
}

void Widget::SetGamepadParent(Widget* parent)
{
    mGamepadParent = parent;
}

void Widget::GamepadSelected(int)
{
    mGamepadSelected = true;
}

void Widget::GamepadDeselected()
{
    mGamepadSelected = false;
}

void Widget::GamepadButtonDown(int button, int player, int flags)
{
    const int link = GamepadLinkOf(button);
    if (link > 0 && mManager && mGamepadLinks[link - 1]) {
        // Hidden widgets are passed over; a chain of hidden widgets that loops
        // back on itself selects nothing.
        std::vector<Widget*> passed;
        Widget* target = mGamepadLinks[link - 1];
        // The search keeps using the same slot: if link 2 leads to a hidden widget, that widget's
        // own link 2 is tried next.
        while (target && !target->mVisible) {
            if (std::find(passed.begin(), passed.end(), target) != passed.end()) {
                target = nullptr;
                break;
            }
            passed.push_back(target);
            target = target->mGamepadLinks[link - 1];
        }
        if (target)
            mManager->SetGamepadSelection(target, link);
    }
    // The parent receives the event whether or not a link was followed, and applies its own links
    // to it.
    if (mGamepadParent)
        mGamepadParent->GamepadButtonDown(button, player, flags);
}

void Widget::GamepadButtonUp(int button, int player, int flags)
{
    if (mGamepadParent)
        mGamepadParent->GamepadButtonUp(button, player, flags);
}

void Widget::GamepadAxisMove(int axis, int player, float value)
{
    if (mGamepadParent)
        mGamepadParent->GamepadAxisMove(axis, player, value);
}

// Centres within the widget's own width: text 41 wide in a widget 100 wide starts at 29. Text
// wider than the widget gets a negative x and sticks out on both sides. Without a font nothing is
// drawn and the returned rectangle is empty.
TRect<int> Widget::DrawCenteredText(Graphics* g, int y, const std::wstring& text)
{
    Font* font = g->GetFont();
    if (!font)
        return TRect<int>(mWidth / 2, y, 0, 0);
    const int width = font->StringWidth(text);
    const int x = (mWidth - width) / 2;
    g->DrawString(text, x, y);
    return TRect<int>(x, y - font->GetAscent(), width, font->GetHeight());
}

TRect<int> Widget::DrawCenteredText(Graphics* g, int y, const std::wstring& text, const Color& textColor,
                                    const Color& shadowColor, const TPoint<int>& shadowOffset)
{
    Font* font = g->GetFont();
    if (!font)
        return TRect<int>(mWidth / 2, y, 0, 0);
    const int width = font->StringWidth(text);
    const int x = (mWidth - width) / 2;
    // The shadow goes first so that the text covers it. The context is left with textColor set.
    g->SetColor(shadowColor);
    g->DrawString(text, x + shadowOffset.mX, y + shadowOffset.mY);
    g->SetColor(textColor);
    g->DrawString(text, x, y);
    // The rectangle spans text and shadow. An offset of (-2, 3) moves the left edge by 2, keeps
    // the top, and adds 2 to the width and 3 to the height.
    return TRect<int>(x + std::min(shadowOffset.mX, 0), y + std::min(shadowOffset.mY, 0) - font->GetAscent(),
                      width + std::abs(shadowOffset.mX), font->GetHeight() + std::abs(shadowOffset.mY));
}

int Widget::WriteString(Graphics* g, const std::wstring& text, int x, int y, int width, int justification,
                        bool draw, int offset, int length)
{
    ColorTagsOn tags(g);
    return g->WriteString(text, x, y, width, justification, draw, offset, length, -1);
}

int Widget::WriteWordWrapped(Graphics* g, const TRect<int>& rect, const std::wstring& text, int lineSpacing,
                             int justification)
{
    ColorTagsOn tags(g);
    return g->WriteWordWrapped(rect, text, lineSpacing, justification, nullptr, -1, nullptr, nullptr);
}

int Widget::GetWordWrappedHeight(Graphics* g, int width, const std::wstring& text, int lineSpacing)
{
    return g->GetWordWrappedHeight(width, text, lineSpacing, nullptr, nullptr);
}

// Zero counts as one digit, and so does any negative number.
int Widget::CountDigits(int number)
{
    int digits = 1;
    for (long long rest = number; rest > 9; rest /= 10)
        ++digits;
    return digits;
}

void Widget::DrawNumberFromStrip(Graphics* g, int number, int x, int y, Image* strip, int spacing)
{
    const int digitWidth = strip->GetWidth() / 10;
    const int stripHeight = strip->GetHeight();
    // Ten digits need a divisor of 10^10, past any 32-bit int.
    int64_t divisor = 1;
    for (int i = CountDigits(number); i > 0; --i)
        divisor *= 10;
    // For 407 the divisor starts at 1000, and the passes at 100, 10 and 1 draw 4, 0 and 7.
    while (divisor > 1) {
        divisor /= 10;
        const int digit = static_cast<int>((number / divisor) % 10);
        // The clip opens a window one digit wide, and the strip is slid left until the wanted
        // digit lies in it: digit 4 at width 8 draws the strip at x - 32. PopState removes that
        // clip before the next digit.
        g->PushState();
        g->ClipRect(x, y, digitWidth, stripHeight);
        g->DrawImage(strip, x - digit * digitWidth, y);
        g->PopState();
        x += digitWidth + spacing;
    }
}

// The right and bottom edges are excluded: x 10 with width 5 covers 10 to 14, and a widget of zero
// size contains nothing.
bool Widget::Contains(int x, int y)
{
    return x >= mX && x < mX + mWidth && y >= mY && y < mY + mHeight;
}

TRect<int> Widget::GetInsetRect()
{
    return TRect<int>(mX + mHitInsets.mLeft, mY + mHitInsets.mTop, mWidth - mHitInsets.mLeft - mHitInsets.mRight,
                      mHeight - mHitInsets.mTop - mHitInsets.mBottom);
}

// Later bits read the x, y, w and h left by earlier ones, so sizes settle before the positions
// that depend on them. Without a reference, relative bits measure from an empty rectangle at the
// origin.
void Widget::Layout(int flags, Widget* reference, int dx, int dy, int dw, int dh)
{
    TRect<int> r = reference ? reference->GetRect() : TRect<int>();
    // A child's position is relative to its parent, so the parent as reference starts at (0, 0).
    // Any other reference should be a sibling, whose rectangle uses the same coordinates.
    if (reference && reference == mParent) {
        r.mX = 0;
        r.mY = 0;
    }
    int x = mX;
    int y = mY;
    int w = mWidth;
    int h = mHeight;
    if (flags & LayoutFlag_SameWidth)
        w = r.mWidth + dw;
    if (flags & LayoutFlag_SameHeight)
        h = r.mHeight + dh;
    if (flags & LayoutFlag_SetLeft)
        x = dx;
    if (flags & LayoutFlag_SetTop)
        y = dy;
    if (flags & LayoutFlag_SetWidth)
        w = dw;
    if (flags & LayoutFlag_SetHeight)
        h = dh;
    // With a reference at y 30 and height 40, dy 5 and h 20, Above gives 30 + 5 - 20 = 15 and
    // Below gives 30 + 40 + 5 = 75.
    if (flags & LayoutFlag_Above)
        y = r.mY + dy - h;
    if (flags & LayoutFlag_Below)
        y = r.mY + r.mHeight + dy;
    if (flags & LayoutFlag_Right)
        x = r.mX + r.mWidth + dx;
    if (flags & LayoutFlag_Left)
        x = r.mX + dx - w;
    if (flags & LayoutFlag_SameLeft)
        x = r.mX + dx;
    if (flags & LayoutFlag_SameRight)
        x = r.mX + r.mWidth + dx - w;
    if (flags & LayoutFlag_SameTop)
        y = r.mY + dy;
    if (flags & LayoutFlag_SameBottom)
        y = r.mY + r.mHeight + dy - h;
    // The grow bits keep x and y and move the far edge: with the reference's right edge at 120, dw
    // 0 and x 20, the width becomes 100.
    if (flags & LayoutFlag_GrowToRight)
        w = r.mX + r.mWidth + dw - x;
    if (flags & LayoutFlag_GrowToLeft)
        w = r.mX + dw - x;
    if (flags & LayoutFlag_GrowToTop)
        h = r.mY + dh - y;
    if (flags & LayoutFlag_GrowToBottom)
        h = r.mY + r.mHeight + dh - y;
    // Centring comes last because it needs the final size: 40 inside 100 is offset by 30.
    if (flags & LayoutFlag_HCenter)
        x = r.mX + dx + (r.mWidth - w) / 2;
    if (flags & LayoutFlag_VCenter)
        y = r.mY + dy + (r.mHeight - h) / 2;
    Resize(x, y, w, h);
}

void Widget::DeferOverlay(int priority)
{
    if (mManager)
        mManager->DeferOverlay(this, priority);
}

// Does nothing without a manager, so a second call is harmless. Children go first, while this
// widget is still attached.
void Widget::DetachFromManager()
{
    WidgetManager* manager = mManager;
    if (!manager)
        return;
    for (Widget* child : mChildren)
        child->DetachFromManager();
    manager->DisableWidget(this);
    // Modal layers remember widgets by plain pointer, so a departing widget has to be erased from
    // them or they would refer to it later.
    for (ModalLayer& layer : manager->mModalLayers) {
        if (layer.mPrevModalWidget == this)
            layer.mPrevModalWidget = nullptr;
        if (layer.mPrevFocusWidget == this)
            layer.mPrevFocusWidget = nullptr;
    }
    RemovedFromManager(manager);
    // The widget must still have its parent and its place in the list here; RemoveWidget clears
    // both only afterwards, so that what lies behind gets redrawn.
    MarkDirtyFull(this);
    if (manager->GetGamepadSelection() == this)
        manager->SetGamepadSelection(nullptr, 0);
    // Cleared last, so handlers run by the steps above still find the manager.
    mManager = nullptr;
}

} // namespace Gliv
