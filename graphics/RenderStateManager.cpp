/*
 * Tracks state values, journals their changes per context and passes the net differences on
 * through commit functions. SetValue records the old and new value in the current context and puts
 * the state on the dirty list; CommitDirtyStates later empties that list. A context's full state
 * is its ancestors' journals followed by its own, so SetContext switches by undoing and replaying
 * journals. Before a context's journal changes, its children are detached with a copy of it, which
 * keeps their view intact.
 */
#include "graphics/RenderStateManager.h"

#include <algorithm>
#include <cstring>

namespace Gliv {

StateValue StateValue::FromInt(int value)
{
    StateValue v;
    v.mType = Type_Int;
    v.mData[0] = static_cast<std::uint32_t>(value);
    return v;
}

StateValue StateValue::FromFloat(float value)
{
    StateValue v;
    v.mType = Type_Float;
    std::memcpy(&v.mData[0], &value, sizeof(float));
    return v;
}

StateValue StateValue::FromFloat4(float a, float b, float c, float d)
{
    StateValue v;
    v.mType = Type_Float4;
    const float values[4] = {a, b, c, d};
    std::memcpy(v.mData, values, sizeof(values));
    return v;
}

float StateValue::GetFloat(int index) const
{
    float f;
    std::memcpy(&f, &mData[index], sizeof(float));
    return f;
}

// This value's type picks the comparison; the other's type is not checked. Floats compare as
// numbers, so 0 equals -0 and NaN differs even from itself. A type without a case here equals
// nothing.
bool StateValue::Equals(const StateValue& older) const
{
    switch (mType) {
    case Type_Int:
    case Type_Word:
        return mData[0] == older.mData[0];
    case Type_Float:
        return GetFloat(0) == older.GetFloat(0);
    case Type_Float4:
        for (int i = 0; i < 4; ++i) {
            if (GetFloat(i) != older.GetFloat(i))
                return false;
        }
        return true;
    default:
        return false;
    }
}

// --- State

RenderStateManager::State::State(RenderStateManager* manager, std::uint32_t group, std::uint32_t item,
                                 std::uint32_t index, std::uint32_t subIndex)
    : mManager(manager), mGroup(group), mItem(item), mIndex(index), mSubIndex(subIndex), mDirtyPrev(this),
      mDirtyNext(this), mResetPrev(this), mResetNext(this)
{
}

// The links point at the new object itself, so a copy starts outside both the dirty and the reset
// list, even if the source is in them.
RenderStateManager::State::State(const State& other)
    : mManager(other.mManager), mGroup(other.mGroup), mItem(other.mItem), mIndex(other.mIndex),
      mSubIndex(other.mSubIndex), mDirtyPrev(this), mDirtyNext(this), mValue(other.mValue),
      mInitialValue(other.mInitialValue), mDefaultValue(other.mDefaultValue), mCommittedValue(other.mCommittedValue),
      mResetPrev(this), mResetNext(this), mCommitFunc(other.mCommitFunc)
{
}

void RenderStateManager::State::Init(const StateValue& value, const std::string& name)
{
    mValue = value;
    mInitialValue = value;
    mDefaultValue = value;
    mCommittedValue = value;
    mCommitFunc = mManager->GetCommitFunc(this);
    mName = name;
}

// Unlike the other overload, this one also enters the state in the reset list, which is what
// ResetStates walks.
void RenderStateManager::State::Init(const StateValue& value, const StateValue& defaultValue,
                                     const std::string& name)
{
    mValue = value;
    mInitialValue = value;
    mCommittedValue = value;
    mDefaultValue = defaultValue;
    mCommitFunc = mManager->GetCommitFunc(this);
    mName = name;
    // A state linked to itself is not in the list yet; the test keeps a second Init from linking
    // it twice.
    if (mResetPrev == this) {
        State* head = &mManager->mResetHead;
        mResetNext = head->mResetNext;
        mResetPrev = head;
        head->mResetNext->mResetPrev = this;
        head->mResetNext = this;
    }
}

void RenderStateManager::State::SetValue(const StateValue& value)
{
    if (value.Equals(mValue))
        return;
    mManager->PreStateChange();
    Context* context = mManager->mCurrentContext;
    // Must come before the journal grows: children replay on top of this journal and would
    // otherwise pick up the new change.
    context->DetachChildren();
    context->mJournal.push_back({this, mValue, value});
    mValue = value;
    SetDirty();
}

void RenderStateManager::State::SetDirty()
{
    if (IsDirty())
        return;
    State* head = &mManager->mDirtyHead;
    mDirtyNext = head->mDirtyNext;
    mDirtyPrev = head;
    head->mDirtyNext->mDirtyPrev = this;
    head->mDirtyNext = this;
}

void RenderStateManager::State::Unlink()
{
    mDirtyPrev->mDirtyNext = mDirtyNext;
    mDirtyNext->mDirtyPrev = mDirtyPrev;
    mDirtyPrev = this;
    mDirtyNext = this;
}

// Without commit the state leaves the list but keeps its old committed value, so a difference can
// remain that is not looked at until the state is marked dirty again.
void RenderStateManager::State::ClearDirty(bool commit)
{
    if (!IsDirty())
        return;
    if (commit)
        mCommittedValue = mValue;
    Unlink();
}

void RenderStateManager::State::ResetCommittedValue()
{
    mCommittedValue = mInitialValue;
}

// --- Context

RenderStateManager::Context::Context() = default;

RenderStateManager::Context::Context(Context* parent) : mParent(parent)
{
    parent->mChildren.push_back(this);
}

RenderStateManager::Context::~Context()
{
    DetachChildren();
    if (mParent) {
        auto& siblings = mParent->mChildren;
        auto it = std::find(siblings.begin(), siblings.end(), this);
        if (it != siblings.end())
            siblings.erase(it);
    }
}

// The manager is reached through the first journal entry, so callers check for an empty journal
// before using the result.
RenderStateManager* RenderStateManager::Context::GetManager() const
{
    return mJournal.empty() ? nullptr : mJournal.front().mState->mManager;
}

void RenderStateManager::Context::UndoOwn()
{
    if (mJournal.empty())
        return;
    GetManager()->PreStateChange();
    // Newest first, so a state changed several times ends at its oldest value: 1 to 2 and 2 to 3
    // go back to 2, then 1. The entries stay in place for a later replay.
    for (auto it = mJournal.rbegin(); it != mJournal.rend(); ++it) {
        it->mState->mValue = it->mOldValue;
        it->mState->SetDirty();
    }
}

void RenderStateManager::Context::ReplayOwn()
{
    if (mJournal.empty())
        return;
    GetManager()->PreStateChange();
    for (const JournalEntry& entry : mJournal) {
        entry.mState->mValue = entry.mNewValue;
        entry.mState->SetDirty();
    }
}

void RenderStateManager::Context::Undo(bool selfOnly)
{
    UndoOwn();
    if (selfOnly)
        return;
    for (Context* ancestor = mParent; ancestor; ancestor = ancestor->mParent)
        ancestor->UndoOwn();
}

// Recursion applies the root's journal first and this one last, the reverse of the order in Undo.
void RenderStateManager::Context::Replay(bool selfOnly)
{
    if (!selfOnly && mParent)
        mParent->Replay(false);
    ReplayOwn();
}

void RenderStateManager::Context::DetachChildren()
{
    if (mChildren.empty())
        return;
    // Moved out first: re-parenting below may append to our own parent's list,
    // never to ours, but the loop must not see children added meanwhile.
    std::vector<Context*> children;
    children.swap(mChildren);
    const auto n = static_cast<unsigned>(mJournal.size());
    for (Context* child : children) {
        // The child's journal now starts with these n entries, so its restore points move up by n.
        // With n = 3, a restore point of 2 becomes 5 and still marks the same entry.
        if (n != 0) {
            child->mJournal.insert(child->mJournal.begin(), mJournal.begin(), mJournal.end());
            child->mRestorePoint += n;
            for (unsigned& point : child->mRestorePoints)
                point += n;
        }
        // The child moves up to the grandparent, whose journal it still builds on without a copy.
        child->mParent = mParent;
        if (mParent)
            mParent->mChildren.push_back(child);
    }
}

void RenderStateManager::Context::PushState()
{
    DetachChildren();
    // The outer restore point is saved and the current journal length becomes the new one, so
    // pushes can nest.
    mRestorePoints.push_back(mRestorePoint);
    mRestorePoint = static_cast<unsigned>(mJournal.size());
}

void RenderStateManager::Context::RevertState()
{
    DetachChildren();
    if (mJournal.size() <= mRestorePoint)
        return;
    GetManager()->PreStateChange();
    // Unlike UndoOwn, this removes the entries it undoes, so a later replay will not bring them
    // back.
    while (mJournal.size() > mRestorePoint) {
        const JournalEntry& entry = mJournal.back();
        entry.mState->mValue = entry.mOldValue;
        entry.mState->SetDirty();
        mJournal.pop_back();
    }
}

// Needs a matching PushState, since back() on an empty vector is undefined.
void RenderStateManager::Context::PopState()
{
    RevertState();
    mRestorePoint = mRestorePoints.back();
    mRestorePoints.pop_back();
}

// --- Manager

RenderStateManager::RenderStateManager()
    : mDirtyHead(this), mResetHead(this), mDefaultContext(new Context())
{
    mCurrentContext = mDefaultContext;
}

RenderStateManager::~RenderStateManager()
{
    delete mDefaultContext;
}

void RenderStateManager::Cleanup()
{
    mCurrentContext->Undo(false);
}

// Writes the defaults straight into the values, without journal entries, so undoing a context does
// not know about this step.
void RenderStateManager::ResetStates()
{
    for (State* state = mResetHead.mResetNext; state != &mResetHead; state = state->mResetNext) {
        state->mValue = state->mDefaultValue;
        state->SetDirty();
    }
}

bool RenderStateManager::CommitDirtyStates()
{
    bool result = true;
    while (mDirtyHead.mDirtyNext != &mDirtyHead) {
        State* state = mDirtyHead.mDirtyNext;
        if (state->mValue.Equals(state->mCommittedValue)) {
            state->Unlink();
        } else if (state->mCommitFunc) {
            // The function is called before result is tested, so one failure does not keep later
            // states from being committed. The value counts as committed even then. If the state
            // is still listed, the next round normally finds both values equal and unlinks it.
            result = state->mCommitFunc(state) && result;
            state->mCommittedValue = state->mValue;
        } else {
            state->Unlink();
            state->mCommittedValue = state->mValue;
        }
    }
    return result;
}

void RenderStateManager::SetContext(Context* context)
{
    Context* target = context ? context : mDefaultContext;
    Context* current = mCurrentContext;
    if (target == current)
        return;
    // Between parent and child only the child's own journal differs, so one undo or one replay is
    // enough.
    if (target == current->mParent) {
        current->Undo(true);
        mCurrentContext = target;
    } else if (target->mParent == current) {
        mCurrentContext = target;
        target->Replay(true);
    } else {
        // Otherwise the whole old chain is undone, then the whole new chain replayed from its
        // root. Between siblings A and B under P, that undoes A and P, then replays P and B. A
        // shared ancestor that ends at its old value costs no commit, because CommitDirtyStates
        // compares with the committed value.
        current->Undo(true);
        if (current->mParent)
            current->mParent->Undo(false);
        mCurrentContext = target;
        if (target->mParent)
            target->mParent->Replay(false);
        target->Replay(true);
    }
}

} // namespace Gliv
