#pragma once

// The base of every widget and of the widget manager: an ordered list of child
// widgets (back to front), dirty marking, and the update, draw and hit-test
// walks of the widget tree.

#include "foundation/Point.h"
#include "foundation/Rect.h"

#include <list>

namespace Gliv {

class Graphics;
class Widget;
class WidgetManager;

// Bits of a widget flag word.
enum WidgetFlag : int {
    kFlagUpdate = 0x01,
    kFlagMarkDirty = 0x02,
    kFlagDraw = 0x04,
    kFlagClip = 0x08,
    kFlagMouse = 0x10,
    kFlagFocus = 0x20,
};

// Bits forced on and off in a flag word.
struct FlagMask {
    int mSet = 0;
    int mClear = 0;

    constexpr int Apply(int flags) const { return (flags | mSet) & ~mClear; }
};

// The flag words carried down one traversal of the tree: one for the manager's
// modal widget and what lies in front of it, one for what lies behind it.
struct ModalFlags {
    int mAboveFlags = 0;
    int mBelowFlags = 0;
    bool mPastModal = false;

    int GetFlags() const { return mPastModal ? mAboveFlags : mBelowFlags; }
};

class WidgetContainer {
public:
    // Positions stay valid across unrelated insertions and removals, which the
    // update cursor relies on.
    using WidgetList = std::list<Widget*>;

    WidgetContainer();
    // Frees only the list; the children belong to whoever created them.
    virtual ~WidgetContainer();
    WidgetContainer(const WidgetContainer&) = delete;
    WidgetContainer& operator=(const WidgetContainer&) = delete;

    virtual TRect<int> GetRect();
    // Rectangles that only touch do not intersect.
    virtual bool Intersects(WidgetContainer* other);
    virtual void AddWidget(Widget* widget);
    // Does not delete the widget.
    virtual void RemoveWidget(Widget* widget);
    virtual bool HasWidget(Widget* widget);
    virtual void DisableWidget(Widget* widget);
    virtual void RemoveAllWidgets(bool doDelete = false, bool recursive = false);
    virtual void SetFocus(Widget* widget);
    // True when a is drawn before (behind) b in this subtree.
    virtual bool IsBelow(Widget* a, Widget* b);
    virtual void MarkAllDirty();
    virtual void BringToFront(Widget* widget);
    virtual void BringToBack(Widget* widget);
    virtual void PutBehind(Widget* widget, Widget* reference);
    virtual void PutInFront(Widget* widget, Widget* reference);
    virtual TPoint<int> GetAbsPos();
    virtual void MarkDirty();
    virtual void MarkDirtyFull();
    virtual void MarkDirtyFull(Widget* child);
    virtual void MarkDirty(Widget* child);
    // Only the rectangle, in this container's coordinates, shows otherwise:
    // the next screen draw repaints that part of the screen alone, every
    // widget over it drawn clipped to it, unless something else asks for a
    // whole widget's redraw.
    virtual void MarkDirtyRect(const TRect<int>& rect);
    virtual void AddedToManager(WidgetManager* manager);
    virtual void RemovedFromManager(WidgetManager* manager);
    virtual void Update();
    virtual void UpdateAll(ModalFlags* flags);
    virtual void UpdateF(float fraction);
    virtual void UpdateAllF(ModalFlags* flags, float fraction);
    virtual void Draw(Graphics* g);
    virtual void DrawAll(ModalFlags* flags, Graphics* g);
    virtual void NotifyTree();
    virtual void TreeNotified();

    // Keeps the list in ascending z-order; the hint decides where the widget
    // goes among those of equal z-order.
    void InsertByZOrder(WidgetList::iterator hint, Widget* widget);
    // The frontmost widget under (x, y), given in this container's
    // coordinates, under the flag word; localX and localY (may be null) get
    // the point in that widget's coordinates.
    Widget* FindWidgetAt(int x, int y, int flags, bool* found, int* localX, int* localY);

    WidgetList mChildren;
    WidgetManager* mManager = nullptr;
    WidgetContainer* mParent = nullptr;
    bool mCursorMoved = false;
    WidgetList::iterator mUpdateCursor;
    int mLastUpdateStamp = 0;
    int mTickCount = 0;
    bool mDirty = false;
    int mX = 0;
    int mY = 0;
    int mWidth = 0;
    int mHeight = 0;
    bool mTranslucent = false;
    bool mClip = true;
    FlagMask mFlagMask;
    int mDrawPriority = 0;
    int mZOrder = 0;

private:
    WidgetList::iterator Find(Widget* widget);
    // Takes the widget's node out of the list, moving the update cursor past it.
    void Unlink(WidgetList::iterator node);
    // Relinks a child by z-order with the hint chosen once it is out of the list.
    template <typename ChooseHint>
    void Reinsert(Widget* widget, ChooseHint chooseHint);
    // 0: neither met; 1: a met first; 2: b met first.
    int FindFirstOf(Widget* a, Widget* b);
};

} // namespace Gliv
