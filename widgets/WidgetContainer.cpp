/*
 * Keeps child widgets in a list sorted by z-order, back to front, and walks that tree to update,
 * draw, hit-test and mark for redrawing. Updating and drawing run from back to front, while the
 * hit test runs from the front. A shared flag record travels down the update and draw walks; each
 * container masks it for its own subtree and restores it afterwards. Update handlers may change
 * the list, so those walks keep their position in a member that removal adjusts. Dirty marks climb
 * to the container without a parent, which works out the overlapping children to redraw.
 */
#include "widgets/WidgetContainer.h"

#include "graphics/Graphics.h"
#include "widgets/Widget.h"
#include "widgets/WidgetManager.h"

#include <algorithm>
#include <iterator>

namespace Gliv {

namespace {

// Puts a traversal record's two words back when a walk of one container ends.
class SavedFlagWords {
public:
    // Both words are masked, and the destructor restores them on every return path. mPastModal is
    // deliberately outside this: once set, it stays set for the rest of the walk.
    SavedFlagWords(ModalFlags* flags, const FlagMask& mask)
        : mFlags(flags), mAbove(flags->mAboveFlags), mBelow(flags->mBelowFlags)
    {
        flags->mAboveFlags = mask.Apply(flags->mAboveFlags);
        flags->mBelowFlags = mask.Apply(flags->mBelowFlags);
    }
    ~SavedFlagWords()
    {
        mFlags->mAboveFlags = mAbove;
        mFlags->mBelowFlags = mBelow;
    }
    SavedFlagWords(const SavedFlagWords&) = delete;
    SavedFlagWords& operator=(const SavedFlagWords&) = delete;

private:
    ModalFlags* mFlags;
    int mAbove;
    int mBelow;
};

Widget* ModalWidgetOf(WidgetManager* manager)
{
    return manager ? manager->mModalWidget : nullptr;
}

} // namespace

// Between walks the cursor rests at end(), which never equals a node being unlinked.
WidgetContainer::WidgetContainer() : mUpdateCursor(mChildren.end()) {}

WidgetContainer::~WidgetContainer() = default;

TRect<int> WidgetContainer::GetRect()
{
    return TRect<int>(mX, mY, mWidth, mHeight);
}

bool WidgetContainer::Intersects(WidgetContainer* other)
{
    const TRect<int> a = other->GetRect();
    const TRect<int> b = GetRect();
    // An empty rectangle covers no pixel, even one lying inside the other.
    if (a.mWidth <= 0 || a.mHeight <= 0 || b.mWidth <= 0 || b.mHeight <= 0)
        return false;
    // The comparisons are strict, so rectangles that only share an edge do not intersect: one
    // covering 0 to 9 misses one starting at 10.
    return a.mX + a.mWidth > b.mX && a.mY + a.mHeight > b.mY && a.mX < b.mX + b.mWidth && a.mY < b.mY + b.mHeight;
}

WidgetContainer::WidgetList::iterator WidgetContainer::Find(Widget* widget)
{
    return std::find(mChildren.begin(), mChildren.end(), widget);
}

// Keeps mChildren sorted by mZOrder; the hint decides the place among equals. With z-orders 0, 5,
// 5, 9 and a new 5, a hint of end() puts it after both fives and a hint of begin() before them.
void WidgetContainer::InsertByZOrder(WidgetList::iterator hint, Widget* widget)
{
    const int z = widget->mZOrder;
    // Inserts directly after the nearest node before p whose z-order is not
    // greater than z, or at the front.
    auto walkBackFrom = [&](WidgetList::iterator p) {
        while (p != mChildren.begin() && (*std::prev(p))->mZOrder > z)
            --p;
        mChildren.insert(p, widget);
    };

    if (hint == mChildren.end()) {
        walkBackFrom(hint);
        return;
    }
    // The hint lies too far back, so move forward to the first child whose z-order is not smaller.
    // An equal one gets the new widget directly behind it.
    if ((*hint)->mZOrder < z) {
        auto m = hint;
        while (m != mChildren.end() && (*m)->mZOrder < z)
            ++m;
        if (m == mChildren.end())
            walkBackFrom(m);
        else if (m == mChildren.begin() || z == (*m)->mZOrder)
            mChildren.insert(m, widget);
        else
            walkBackFrom(m);
        return;
    }
    if (hint == mChildren.begin() || z == (*hint)->mZOrder)
        mChildren.insert(hint, widget);
    else
        walkBackFrom(hint);
}

// A widget already in this list is ignored. Nothing here takes it out of another container, so
// remove it there first. It enters in front of children with equal z-order, and its manager and
// parent are set before AddedToManager runs.
void WidgetContainer::AddWidget(Widget* widget)
{
    if (Find(widget) != mChildren.end())
        return;
    InsertByZOrder(mChildren.end(), widget);
    widget->mManager = mManager;
    widget->mParent = this;
    if (mManager) {
        widget->AddedToManager(mManager);
        widget->MarkDirtyFull();
        mManager->RefreshMouseOver();
    }
    MarkDirty();
}

// Keeps a running update walk on a valid node. With children A, B, C and B removing itself, the
// cursor steps to C and mCursorMoved stops the loop from stepping again, so C is not skipped.
// Erase children only through here.
void WidgetContainer::Unlink(WidgetList::iterator node)
{
    if (mUpdateCursor == node) {
        ++mUpdateCursor;
        mCursorMoved = true;
    }
    mChildren.erase(node);
}

void WidgetContainer::RemoveWidget(Widget* widget)
{
    if (Find(widget) == mChildren.end())
        return;
    // Detaching runs with the widget still linked, because its redraw marking looks it up in this
    // list.
    widget->DetachFromManager();
    widget->mParent = nullptr;
    // The handlers run while detaching may have taken the widget out already.
    auto node = Find(widget);
    if (node != mChildren.end())
        Unlink(node);
}

bool WidgetContainer::HasWidget(Widget* widget)
{
    return Find(widget) != mChildren.end();
}

void WidgetContainer::DisableWidget(Widget*) {}

void WidgetContainer::RemoveAllWidgets(bool doDelete, bool recursive)
{
    // Taking the front child anew each time tolerates handlers that change the list during
    // removal.
    while (!mChildren.empty()) {
        Widget* child = mChildren.front();
        RemoveWidget(child);
        // Deleting a child does not delete its children, so they must be handled while the child
        // still exists. Without recursive they stay linked to it.
        if (recursive)
            child->RemoveAllWidgets(doDelete, true);
        if (doDelete)
            delete child;
    }
}

void WidgetContainer::SetFocus(Widget*) {}

// Searches in drawing order, each child before its own children: 1 when a comes first, 2 when b
// does, 0 when neither is found. A parent thus counts as below its descendants. Testing b first
// makes IsBelow false for a widget and itself.
int WidgetContainer::FindFirstOf(Widget* a, Widget* b)
{
    for (Widget* child : mChildren) {
        if (child == b)
            return 2;
        if (child == a)
            return 1;
        if (const int found = child->FindFirstOf(a, b))
            return found;
    }
    return 0;
}

bool WidgetContainer::IsBelow(Widget* a, Widget* b)
{
    return FindFirstOf(a, b) == 1;
}

void WidgetContainer::MarkAllDirty()
{
    MarkDirty();
    for (Widget* child : mChildren) {
        // Setting the flag directly skips the overlap search, which is pointless when everything
        // is marked; the child's own MarkDirty then returns early.
        child->mDirty = true;
        child->MarkAllDirty();
    }
}

// The hint is chosen by a callback after the unlink, since an iterator fetched earlier could be
// the very node being erased. OrderChanged is called only for a widget that is a child here.
template <typename ChooseHint>
void WidgetContainer::Reinsert(Widget* widget, ChooseHint chooseHint)
{
    auto node = Find(widget);
    if (node == mChildren.end())
        return;
    Unlink(node);
    InsertByZOrder(chooseHint(), widget);
    widget->OrderChanged();
}

// Moves the widget only among those with its own z-order; higher ones stay in front.
void WidgetContainer::BringToFront(Widget* widget)
{
    Reinsert(widget, [this] { return mChildren.end(); });
}

void WidgetContainer::BringToBack(Widget* widget)
{
    Reinsert(widget, [this] { return mChildren.begin(); });
}

// Taking over the reference's z-order is what lets the insertion land directly behind it. A null
// reference keeps the z-order and moves the widget to the front of its equals.
void WidgetContainer::PutBehind(Widget* widget, Widget* reference)
{
    if (reference)
        widget->mZOrder = reference->mZOrder;
    Reinsert(widget, [this, reference] { return reference ? Find(reference) : mChildren.end(); });
}

void WidgetContainer::PutInFront(Widget* widget, Widget* reference)
{
    if (reference)
        widget->mZOrder = reference->mZOrder;
    // The hint is the node after the reference, so the widget lands between the two. A reference
    // that is not a child here yields end().
    Reinsert(widget, [this, reference] {
        auto node = reference ? Find(reference) : mChildren.end();
        return node == mChildren.end() ? node : std::next(node);
    });
}

TPoint<int> WidgetContainer::GetAbsPos()
{
    if (!mParent)
        return TPoint<int>(mX, mY);
    const TPoint<int> parent = mParent->GetAbsPos();
    return TPoint<int>(mX + parent.mX, mY + parent.mY);
}

// Only a widget has a parent, so the casts below hold.
void WidgetContainer::MarkDirty()
{
    if (mParent)
        mParent->MarkDirty(static_cast<Widget*>(this));
    else
        mDirty = true;
}

void WidgetContainer::MarkDirtyFull()
{
    if (mParent)
        mParent->MarkDirtyFull(static_cast<Widget*>(this));
    else
        mDirty = true;
}

void WidgetContainer::MarkDirtyFull(Widget* child)
{
    MarkDirtyFull();
    child->mDirty = true;
    // Only the outermost container compares siblings; deeper ones have already passed the mark up.
    if (mParent)
        return;
    const auto node = Find(child);
    if (node == mChildren.end())
        return;

    // What lies behind the child shows through where it was: redraw it, down
    // to the first opaque widget that covers the child's whole area.
    const TRect<int> area = child->GetRect().Intersection(TRect<int>(0, 0, mWidth, mHeight));
    for (auto behind = std::make_reverse_iterator(node); behind != mChildren.rend(); ++behind) {
        Widget* b = *behind;
        if (!b->mVisible)
            continue;
        // Two opposite corners are enough to show that a rectangle is covered. The -1 picks the
        // last pixel inside, as right and bottom edges are exclusive.
        if (!b->mSeeThrough && !b->mTranslucent && b->Contains(area.mX, area.mY) &&
            b->Contains(area.mX + area.mWidth - 1, area.mY + area.mHeight - 1)) {
            b->MarkDirty();
            break;
        }
        if (b->Intersects(child))
            MarkDirty(b);
    }
    // Starting at the child itself is harmless: its flag is already set, so MarkDirty returns at
    // once.
    for (auto front = node; front != mChildren.end(); ++front) {
        if ((*front)->mVisible && (*front)->Intersects(child))
            MarkDirty(*front);
    }
}

void WidgetContainer::MarkDirty(Widget* child)
{
    // This early return also ends the recursion between overlapping siblings, which is why the
    // flag is set before any of them is visited.
    if (child->mDirty)
        return;
    MarkDirty();
    child->mDirty = true;
    if (mParent)
        return;
    // A translucent child shows what lies behind it, so that has to be redrawn as well.
    if (child->mTranslucent) {
        MarkDirtyFull(child);
        return;
    }
    const auto node = Find(child);
    if (node == mChildren.end())
        return;
    for (auto front = std::next(node); front != mChildren.end(); ++front) {
        if ((*front)->mVisible && (*front)->Intersects(child))
            MarkDirty(*front);
    }
}

// Takes a rectangle in this container's coordinates and shifts it on the way up: (5,5) in a
// container at (20,30) becomes (25,35). An area clipped to nothing stops the climb, and the
// outermost container records only that it is dirty.
void WidgetContainer::MarkDirtyRect(const TRect<int>& rect)
{
    if (rect.mWidth <= 0 || rect.mHeight <= 0)
        return;
    if (!mParent) {
        mDirty = true;
        return;
    }
    TRect<int> inParent(rect.mX + mX, rect.mY + mY, rect.mWidth, rect.mHeight);
    if (mClip)
        inParent = inParent.Intersection(GetRect());
    mParent->MarkDirtyRect(inParent);
}

// Each child gets its manager pointer before its handler runs. An override must call this version,
// or the subtree below is left without a manager.
void WidgetContainer::AddedToManager(WidgetManager* manager)
{
    for (Widget* child : mChildren) {
        child->mManager = manager;
        child->AddedToManager(manager);
        MarkDirty();
    }
}

// The manager comes as an argument because children detached earlier have already lost their own
// pointer to it.
void WidgetContainer::RemovedFromManager(WidgetManager* manager)
{
    for (Widget* child : mChildren) {
        manager->DisableWidget(child);
        child->RemovedFromManager(manager);
        child->mManager = nullptr;
    }
    if (manager->mPopupWidget == this)
        manager->mPopupWidget = nullptr;
}

void WidgetContainer::Update()
{
    ++mTickCount;
}

void WidgetContainer::UpdateAll(ModalFlags* flags)
{
    SavedFlagWords saved(flags, mFlagMask);
    const int word = flags->GetFlags();
    if (word & kFlagMarkDirty)
        MarkDirty();
    if (!mManager)
        return;
    // The stamp limits Update to once per manager tick, even if a widget is reached twice, for
    // example after being brought to the front during the walk.
    if ((word & kFlagUpdate) && mLastUpdateStamp != mManager->mTickCount) {
        mLastUpdateStamp = mManager->mTickCount;
        Update();
    }

    // A child may remove itself or a sibling, or run a nested walk of this
    // container; the cursor protocol keeps the walk on valid nodes.
    mUpdateCursor = mChildren.begin();
    while (mUpdateCursor != mChildren.end()) {
        mCursorMoved = false;
        Widget* child = *mUpdateCursor;
        // Set before descending, so the modal child itself and whatever the walk reaches after it
        // see the flag.
        if (child == ModalWidgetOf(mManager))
            flags->mPastModal = true;
        child->UpdateAll(flags);
        if (!mCursorMoved)
            ++mUpdateCursor;
    }
    // A nested walk of this container leaves the cursor at end(). Reporting it as moved stops the
    // outer loop from stepping past the end.
    mCursorMoved = true;
}

void WidgetContainer::UpdateF(float) {}

// Shares the cursor with UpdateAll, but has no tick stamp and also runs without a manager.
void WidgetContainer::UpdateAllF(ModalFlags* flags, float fraction)
{
    SavedFlagWords saved(flags, mFlagMask);
    if (flags->GetFlags() & kFlagUpdate)
        UpdateF(fraction);

    mUpdateCursor = mChildren.begin();
    while (mUpdateCursor != mChildren.end()) {
        mCursorMoved = false;
        Widget* child = *mUpdateCursor;
        if (child == ModalWidgetOf(mManager))
            flags->mPastModal = true;
        child->UpdateAllF(flags, fraction);
        if (!mCursorMoved)
            ++mUpdateCursor;
    }
    mCursorMoved = true;
}

void WidgetContainer::Draw(Graphics*) {}

void WidgetContainer::DrawAll(ModalFlags* flags, Graphics* g)
{
    // Overlays deferred at a lower priority must be painted before this container draws over them.
    if (mManager && mDrawPriority > mManager->mMinDeferredPriority)
        mManager->FlushDeferredOverlayWidgets(mDrawPriority);

    SavedFlagWords saved(flags, mFlagMask);
    const int word = flags->GetFlags();
    // The clip also applies to the children; the parent's PopState ends it.
    if (mClip && (word & kFlagClip))
        g->ClipRect(0, 0, mWidth, mHeight);

    if (mChildren.empty()) {
        if (word & kFlagDraw)
            Draw(g);
        return;
    }
    if (word & kFlagDraw) {
        // Keeps the state Draw changes, such as colour or clip, from reaching the children.
        g->PushState();
        Draw(g);
        g->PopState();
    }
    for (Widget* child : mChildren) {
        if (!child->mVisible)
            continue;
        if (child == ModalWidgetOf(mManager))
            flags->mPastModal = true;
        g->PushState();
        // Moves the origin to the child's corner, so it draws in its own coordinates.
        g->Translate(child->mX, child->mY);
        child->DrawAll(flags, g);
        child->mDirty = false;
        g->PopState();
    }
}

void WidgetContainer::NotifyTree()
{
    TreeNotified();
    for (Widget* child : mChildren)
        child->NotifyTree();
}

void WidgetContainer::TreeNotified() {}

// Searches front to back and returns the deepest widget that accepts the point. On a miss localX
// and localY keep their values; the three out pointers may be null.
Widget* WidgetContainer::FindWidgetAt(int x, int y, int flags, bool* found, int* localX, int* localY)
{
    const int word = mFlagMask.Apply(flags);
    Widget* modal = ModalWidgetOf(mManager);
    bool pastModal = false;
    for (auto it = mChildren.rbegin(); it != mChildren.rend(); ++it) {
        Widget* child = *it;
        int childWord = child->mFlagMask.Apply(word);
        // Children behind the modal one get the extra mask. The modal child is compared only after
        // this step, so it escapes the mask itself.
        if (pastModal)
            childWord = mManager->mBelowModalMask.Apply(childWord);
        if (child == modal)
            pastModal = true;
        if (!(childWord & kFlagMouse) || !child->mVisible)
            continue;

        // Children lie in front of their parent, even outside its rectangle.
        if (Widget* inner = child->FindWidgetAt(x - child->mX, y - child->mY, childWord, found, localX, localY))
            return inner;
        // The inset rectangle is in this container's coordinates, while IsPointVisible expects the
        // child's.
        if (child->mAcceptsMouse && child->GetInsetRect().Contains(x, y) &&
            child->IsPointVisible(x - child->mX, y - child->mY)) {
            if (localX)
                *localX = x - child->mX;
            if (localY)
                *localY = y - child->mY;
            // Needed even if the caller preset it, since the failed search among the child's
            // children has just written false.
            if (found)
                *found = true;
            return child;
        }
    }
    if (found)
        *found = false;
    return nullptr;
}

} // namespace Gliv
