/*
 * Drives a render state manager through a small subclass whose commits only log names, and checks
 * what gets journaled, flagged and sent. Setting a state changes its pending value, adds an entry
 * to the current context's journal and flags the state dirty; a commit then sends flagged states
 * whose pending value differs from the committed one. Switching contexts undoes and redoes
 * journals, so the same states show other values. The log is static and shared by all managers, so
 * the fixture clears it before each test and each commit. Tests that make a context current on
 * their own stack switch back to the default one before it goes away.
 */
#include "graphics/RenderStateManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>
#include <string>
#include <vector>

namespace Gliv {
namespace {

using State = RenderStateManager::State;
using Context = RenderStateManager::Context;

// Four int states "A" to "D" (A and B with reset defaults), one float state
// "F"; commits are logged by name, and state "D" fails its commit.
class TestStateManager : public RenderStateManager {
public:
    // The states have to be built from this body: a virtual call made while the base class is
    // constructed would not reach the override of Init here.
    TestStateManager() { Init(); }

    CommitFunc GetCommitFunc(State* state) override
    {
        // Init numbers the states from 0 in deque order, so item 3 is "D".
        return state->mItem == 3 ? &CommitFailing : &CommitLogged;
    }
    void Init() override
    {
        // The item number equals the position in the deque, which lets Get(i) and GetCommitFunc
        // speak of the same state.
        for (std::uint32_t item = 0; item < 5; ++item)
            mStates.emplace_back(this, 0, item);
        // The first value is the initial one, the second the reset default: "A" starts at 1 and
        // goes to 10 on ResetStates.
        mStates[0].Init(StateValue::FromInt(1), StateValue::FromInt(10), "A");
        mStates[1].Init(StateValue::FromInt(2), StateValue::FromInt(20), "B");
        mStates[2].Init(StateValue::FromInt(3), "C");
        mStates[3].Init(StateValue::FromInt(4), "D");
        mStates[4].Init(StateValue::FromFloat(0.5f), "F");
    }
    // Puts back only what counts as sent; pending values stay, so a state changed earlier may
    // differ from its committed value again.
    void Reset() override
    {
        for (State& state : mStates)
            state.ResetCommittedValue();
    }
    // Counting the calls lets a test tell a change that went through from one that was dropped
    // early.
    void PreStateChange() override { ++mPreStateChanges; }

    State& Get(int i) { return mStates[static_cast<std::size_t>(i)]; }
    int Value(int i) { return Get(i).GetInt(); }

    // The commit functions are static and get only the state, so the log can't live in a manager
    // object.
    static std::vector<std::string>& Sent()
    {
        static std::vector<std::string> sent;
        return sent;
    }

    int mPreStateChanges = 0;

private:
    static bool CommitLogged(State* state)
    {
        Sent().push_back(state->mName);
        state->ClearDirty(true);
        return true;
    }
    // Clears the flag just as the successful commit does; only the result differs, so the failure
    // is reported once and the state is not sent again.
    static bool CommitFailing(State* state)
    {
        Sent().push_back(state->mName);
        state->ClearDirty(true);
        return false;
    }

    // A deque keeps its elements in place while it grows at the end. Relocating a state would copy
    // it, and a copy has neither the name nor the list membership.
    std::deque<State> mStates;
};

class RenderStateManagerTest : public ::testing::Test {
protected:
    void SetUp() override { TestStateManager::Sent().clear(); }

    // Empties the log first, so the returned names are those of this one commit, in sending order;
    // the expected result is false only when "D" is among them.
    std::vector<std::string> Commit(bool expected = true)
    {
        TestStateManager::Sent().clear();
        EXPECT_EQ(expected, mManager.CommitDirtyStates());
        return TestStateManager::Sent();
    }

    TestStateManager mManager;
    using Names = std::vector<std::string>;
};

// The newer value's type picks the comparison. As floats, 0.0 equals -0.0 although the bits
// differ, and NaN differs from itself although they match. In the last row the newer value is an
// int, so raw words are compared, and 0x3F800000 is the bit pattern of 1.0f.
TEST(StateValueTest, ComparesByTheNewerValuesType)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        StateValue newer;
        StateValue older;
        bool equal;
    } cases[] = {
        {StateValue::FromInt(3), StateValue::FromInt(3), true},
        {StateValue::FromInt(3), StateValue::FromInt(4), false},
        {StateValue::FromFloat(0.0f), StateValue::FromFloat(-0.0f), true},
        {StateValue::FromFloat(nan), StateValue::FromFloat(nan), false},
        {StateValue::FromFloat4(1, 2, 3, 4), StateValue::FromFloat4(1, 2, 3, 4), true},
        {StateValue::FromFloat4(1, 2, 3, 4), StateValue::FromFloat4(1, 2, 3, 5), false},
        // The older value's type word is not looked at.
        {StateValue::FromInt(0x3F800000), StateValue::FromFloat(1.0f), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.equal, c.newer.Equals(c.older)) << c.newer.mType << " " << c.newer.mData[0];

    StateValue unknown = StateValue::FromInt(1);
    // With a type word that no comparison handles, even the same object counts as different.
    unknown.mType = 7;
    EXPECT_FALSE(unknown.Equals(unknown));
}

// "C" starts at 3, so setting 3 must stop before the journal, the hook and the dirty flag.
TEST_F(RenderStateManagerTest, SettingThePendingValueAgainChangesNothing)
{
    mManager.Get(2).SetValue(StateValue::FromInt(3));
    EXPECT_FALSE(mManager.Get(2).IsDirty());
    EXPECT_TRUE(mManager.GetContext()->mJournal.empty());
    EXPECT_EQ(0, mManager.mPreStateChanges);
    EXPECT_FALSE(mManager.HasDirtyStates());
}

TEST_F(RenderStateManagerTest, NaNCountsAsChangedEveryTime)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    mManager.Get(4).SetValue(StateValue::FromFloat(nan));
    mManager.Get(4).SetValue(StateValue::FromFloat(nan));
    EXPECT_EQ(2u, mManager.GetContext()->mJournal.size());
    EXPECT_EQ(2, mManager.mPreStateChanges);
    // Two journal entries still make one send, because a state is flagged only once.
    EXPECT_EQ(Names{"F"}, Commit());
    // Pending and committed value are now both NaN, yet compare as different, so the state is sent
    // again.
    mManager.Get(4).SetValue(StateValue::FromFloat(nan));
    EXPECT_EQ(Names{"F"}, Commit());
}

// Both calls change the pending value, 3 to 7 and 7 to 3, so the state is flagged. The commit
// finds 3 already committed, skips the commit function and still clears the flag.
TEST_F(RenderStateManagerTest, ChangeAndChangeBackSendsNothing)
{
    mManager.Get(2).SetValue(StateValue::FromInt(7));
    mManager.Get(2).SetValue(StateValue::FromInt(3));
    EXPECT_TRUE(mManager.Get(2).IsDirty());
    EXPECT_TRUE(Commit().empty());
    EXPECT_FALSE(mManager.Get(2).IsDirty());
}

TEST_F(RenderStateManagerTest, CommitSendsMostRecentlyFlaggedFirstAndOnlyOnce)
{
    EXPECT_TRUE(Commit().empty());
    mManager.Get(0).SetValue(StateValue::FromInt(5));
    mManager.Get(1).SetValue(StateValue::FromInt(6));
    // "A" is already flagged and keeps its place behind "B"; only its value moves on, from 5 to 7.
    mManager.Get(0).SetValue(StateValue::FromInt(7));
    EXPECT_EQ((Names{"B", "A"}), Commit());
    EXPECT_EQ(7, mManager.Get(0).mCommittedValue.GetInt());
    EXPECT_TRUE(Commit().empty());
}

// "D" is flagged first and therefore sent last. Its 9 becomes the committed value despite the
// failure, so the second commit has nothing to send and succeeds.
TEST_F(RenderStateManagerTest, FailedCommitIsReportedButCountsAsSent)
{
    mManager.Get(3).SetValue(StateValue::FromInt(9));
    mManager.Get(2).SetValue(StateValue::FromInt(8));
    EXPECT_EQ((Names{"C", "D"}), Commit(false));
    EXPECT_EQ(9, mManager.Get(3).mCommittedValue.GetInt());
    EXPECT_TRUE(Commit().empty());
}

TEST_F(RenderStateManagerTest, PopStateRestoresValuesJournalAndRestorePoint)
{
    Context* context = mManager.GetContext();
    mManager.Get(0).SetValue(StateValue::FromInt(100));
    Commit();
    // The restore point is the journal's length at the push, here 1, so the entry for 100 lies
    // below it and survives the pop.
    context->PushState();
    EXPECT_EQ(1u, context->mRestorePoint);
    mManager.Get(0).SetValue(StateValue::FromInt(101));
    mManager.Get(1).SetValue(StateValue::FromInt(102));
    mManager.Get(2).SetValue(StateValue::FromInt(103));
    // Sending the new values first makes the reverted ones differ from what was committed, so all
    // three go out again.
    Commit();
    context->PopState();
    EXPECT_EQ(100, mManager.Value(0));
    EXPECT_EQ(2, mManager.Value(1));
    EXPECT_EQ(3, mManager.Value(2));
    EXPECT_EQ(1u, context->mJournal.size());
    EXPECT_EQ(0u, context->mRestorePoint);
    EXPECT_TRUE(context->mRestorePoints.empty());
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(mManager.Get(i).IsDirty()) << i;
    // Reverted newest first, so the oldest change is flagged last and sent first.
    EXPECT_EQ((Names{"A", "B", "C"}), Commit());
}

TEST_F(RenderStateManagerTest, RevertWithNothingAfterTheRestorePointDoesNothing)
{
    Context* context = mManager.GetContext();
    mManager.Get(0).SetValue(StateValue::FromInt(5));
    // Empties the dirty list, so that a flag seen at the end could only come from RevertState.
    Commit();
    context->PushState();
    const int calls = mManager.mPreStateChanges;
    context->RevertState();
    EXPECT_EQ(calls, mManager.mPreStateChanges);
    EXPECT_EQ(5, mManager.Value(0));
    EXPECT_FALSE(mManager.HasDirtyStates());
}

TEST_F(RenderStateManagerTest, ChildKeepsThePendingValuesOfWhenItWasMade)
{
    Context parent(mManager.GetDefaultContext());
    mManager.SetContext(&parent);
    mManager.Get(0).SetValue(StateValue::FromInt(50));
    Context child(&parent);
    // Changing a context that has a child detaches the child first: it gets a copy of the journal
    // holding 50 and moves up to the parent's own parent.
    mManager.Get(0).SetValue(StateValue::FromInt(60));
    EXPECT_TRUE(parent.mChildren.empty());
    EXPECT_EQ(mManager.GetDefaultContext(), child.mParent);

    mManager.SetContext(&child);
    EXPECT_EQ(50, mManager.Value(0));
    mManager.Get(1).SetValue(StateValue::FromInt(70));
    mManager.SetContext(&parent);
    EXPECT_EQ(60, mManager.Value(0));
    EXPECT_EQ(2, mManager.Value(1));
    mManager.SetContext(nullptr);
    EXPECT_EQ(1, mManager.Value(0));
    mManager.SetContext(&child);
    EXPECT_EQ(50, mManager.Value(0));
    EXPECT_EQ(70, mManager.Value(1));
    mManager.SetContext(nullptr);
}

// The child pushes while its own journal is empty, at position 0. Detaching puts the parent's two
// entries in front, so the restore points move to 2 and the journal grows to 3. Unshifted, the pop
// would also undo the inherited 11.
TEST_F(RenderStateManagerTest, DetachingCarriesRestorePointsWithTheCopiedJournal)
{
    Context parent(mManager.GetDefaultContext());
    mManager.SetContext(&parent);
    mManager.Get(0).SetValue(StateValue::FromInt(11));
    mManager.Get(1).SetValue(StateValue::FromInt(12));
    Context child(&parent);
    mManager.SetContext(&child);
    child.PushState();
    mManager.Get(2).SetValue(StateValue::FromInt(13));
    mManager.SetContext(&parent);
    parent.PushState();
    EXPECT_EQ((std::vector<unsigned>{2}), child.mRestorePoints);
    EXPECT_EQ(2u, child.mRestorePoint);
    EXPECT_EQ(3u, child.mJournal.size());
    mManager.SetContext(&child);
    child.PopState();
    EXPECT_EQ(11, mManager.Value(0));
    EXPECT_EQ(3, mManager.Value(2));
    mManager.SetContext(nullptr);
}

TEST_F(RenderStateManagerTest, SetContextToNullOrToTheCurrentOne)
{
    Context other;
    mManager.SetContext(&other);
    EXPECT_EQ(&other, mManager.GetContext());
    const int calls = mManager.mPreStateChanges;
    mManager.SetContext(&other);
    EXPECT_EQ(calls, mManager.mPreStateChanges);
    mManager.SetContext(nullptr);
    EXPECT_EQ(mManager.GetDefaultContext(), mManager.GetContext());
}

// Going from a to b undoes 31 and then the default context's 30, as b shares no ancestor with a;
// going back replays both.
TEST_F(RenderStateManagerTest, SwitchingBetweenUnrelatedContextsUndoesDownToTheRoot)
{
    mManager.Get(2).SetValue(StateValue::FromInt(30));
    Context a(mManager.GetDefaultContext());
    Context b;
    mManager.SetContext(&a);
    mManager.Get(0).SetValue(StateValue::FromInt(31));
    mManager.SetContext(&b);
    EXPECT_EQ(1, mManager.Value(0));
    EXPECT_EQ(3, mManager.Value(2));
    mManager.SetContext(&a);
    EXPECT_EQ(31, mManager.Value(0));
    EXPECT_EQ(30, mManager.Value(2));
    mManager.SetContext(nullptr);
}

// "C" has no default and keeps 33. The defaults add no journal entry, and "A" going out first
// shows that "B" was flagged before it.
TEST_F(RenderStateManagerTest, ResetStatesRestoresOnlyRegisteredDefaults)
{
    mManager.Get(2).SetValue(StateValue::FromInt(33));
    Commit();
    mManager.ResetStates();
    EXPECT_EQ(10, mManager.Value(0));
    EXPECT_EQ(20, mManager.Value(1));
    EXPECT_EQ(33, mManager.Value(2));
    EXPECT_EQ(1u, mManager.GetContext()->mJournal.size());
    EXPECT_EQ((Names{"A", "B"}), Commit());
}

TEST_F(RenderStateManagerTest, CleanupUndoesEveryJournalOfTheChainButKeepsThem)
{
    Context child(mManager.GetDefaultContext());
    mManager.Get(0).SetValue(StateValue::FromInt(40));
    mManager.SetContext(&child);
    mManager.Get(1).SetValue(StateValue::FromInt(41));
    mManager.Cleanup();
    EXPECT_EQ(1, mManager.Value(0));
    EXPECT_EQ(2, mManager.Value(1));
    EXPECT_EQ(&child, mManager.GetContext());
    EXPECT_EQ(1u, child.mJournal.size());
    EXPECT_EQ(1u, mManager.GetDefaultContext()->mJournal.size());
    mManager.SetContext(nullptr);
}

TEST_F(RenderStateManagerTest, ResetMakesInitialValuesCountAsSent)
{
    mManager.Get(2).SetValue(StateValue::FromInt(50));
    Commit();
    mManager.Reset();
    // Flags "C" without changing it. The commit compares 50 with the initial 3 and sends; without
    // the Reset it would find 50 on both sides and skip it.
    mManager.Get(2).SetDirty();
    EXPECT_EQ(Names{"C"}, Commit());
}

TEST_F(RenderStateManagerTest, DestroyingAContextLeavesItsChildrenAsRoots)
{
    auto* parent = new Context();
    mManager.SetContext(parent);
    mManager.Get(0).SetValue(StateValue::FromInt(77));
    // The manager must leave the parent before it is deleted below.
    mManager.SetContext(nullptr);
    Context child(parent);
    EXPECT_TRUE(child.mJournal.empty());
    delete parent;
    EXPECT_EQ(nullptr, child.mParent);
    ASSERT_EQ(1u, child.mJournal.size());
    EXPECT_EQ(77, child.mJournal[0].mNewValue.GetInt());
}

TEST_F(RenderStateManagerTest, CopiedStateIsOnNoListAndUnnamed)
{
    mManager.Get(0).SetValue(StateValue::FromInt(8));
    State copy(mManager.Get(0));
    EXPECT_FALSE(copy.IsDirty());
    EXPECT_TRUE(copy.mName.empty());
    EXPECT_EQ(8, copy.GetInt());
    EXPECT_EQ(mManager.Get(0).mCommitFunc, copy.mCommitFunc);
}

} // namespace
} // namespace Gliv
