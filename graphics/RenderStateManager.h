#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Gliv {

// A render-state value: an int, a float, an int-like word or four floats.
struct StateValue {
    enum Type : std::uint32_t {
        Type_Int = 0,
        Type_Float = 1,
        Type_Word = 2,
        Type_Float4 = 3,
    };

    // Any other type number denotes a value that never compares equal.
    std::uint32_t mType = Type_Int;
    std::uint32_t mData[4] = {0, 0, 0, 0};

    static StateValue FromInt(int value);
    static StateValue FromFloat(float value);
    static StateValue FromFloat4(float a, float b, float c, float d);

    int GetInt() const { return static_cast<int>(mData[0]); }
    unsigned GetUnsigned() const { return mData[0]; }
    float GetFloat(int index = 0) const;

    // Decided by this value's type alone: this is the newer value, older the
    // one it would replace.
    bool Equals(const StateValue& older) const;
};

// The device-independent cache of render states between a 3D device and its
// graphics API: only changed states are sent, and contexts journal their
// changes so render targets can be switched and states pushed and popped.
class RenderStateManager {
public:
    class State;
    using CommitFunc = bool (*)(State* state);

    class State {
    public:
        RenderStateManager* mManager;
        std::uint32_t mGroup;
        std::uint32_t mItem;
        std::uint32_t mIndex;
        std::uint32_t mSubIndex;
        State* mDirtyPrev;
        State* mDirtyNext;
        StateValue mValue;
        StateValue mInitialValue;
        StateValue mDefaultValue;
        StateValue mCommittedValue;
        State* mResetPrev;
        State* mResetNext;
        CommitFunc mCommitFunc = nullptr;
        std::string mName;

        State(RenderStateManager* manager = nullptr, std::uint32_t group = 0, std::uint32_t item = 0,
              std::uint32_t index = 0, std::uint32_t subIndex = 0);
        // The copy is on neither list and has no name.
        State(const State& other);
        State& operator=(const State&) = delete;

        void Init(const StateValue& value, const std::string& name);
        // Also registers the state for ResetStates.
        void Init(const StateValue& value, const StateValue& defaultValue, const std::string& name);
        void SetValue(const StateValue& value);
        void SetDirty();
        void ClearDirty(bool commit);
        void ResetCommittedValue();
        bool IsDirty() const { return mDirtyPrev != this; }

        int GetInt() const { return mValue.GetInt(); }
        float GetFloat(int index = 0) const { return mValue.GetFloat(index); }

    private:
        void Unlink();
        friend class RenderStateManager;
    };

    // A journal of pending-value changes relative to a parent context.
    class Context {
    public:
        struct JournalEntry {
            State* mState;
            StateValue mOldValue;
            StateValue mNewValue;
        };

        std::vector<JournalEntry> mJournal;
        unsigned mRestorePoint = 0;
        std::vector<unsigned> mRestorePoints;
        Context* mParent = nullptr;
        std::vector<Context*> mChildren;

        Context();
        explicit Context(Context* parent);
        Context(const Context&) = delete;
        Context& operator=(const Context&) = delete;
        ~Context();

        void PushState();
        void RevertState();
        // Needs a matching PushState.
        void PopState();
        void Undo(bool selfOnly);
        void Replay(bool selfOnly);
        // Children keep the values their parent had when they were made.
        void DetachChildren();

    private:
        void UndoOwn();
        void ReplayOwn();
        // The manager whose states this journal touches; null while empty.
        RenderStateManager* GetManager() const;
    };

    RenderStateManager();
    RenderStateManager(const RenderStateManager&) = delete;
    RenderStateManager& operator=(const RenderStateManager&) = delete;

    virtual CommitFunc GetCommitFunc(State* state) = 0;
    virtual ~RenderStateManager();
    virtual void Init() = 0;
    virtual void Reset() = 0;
    virtual void Cleanup();
    virtual void PreStateChange() {}

    void ResetStates();
    bool CommitDirtyStates();
    // Null selects the default context.
    void SetContext(Context* context);
    Context* GetContext() const { return mCurrentContext; }
    Context* GetDefaultContext() const { return mDefaultContext; }
    bool HasDirtyStates() const { return mDirtyHead.mDirtyNext != &mDirtyHead; }

private:
    friend class State;

    State mDirtyHead;
    State mResetHead;
    Context* mCurrentContext;
    Context* mDefaultContext;
};

} // namespace Gliv
