/*
 * Buffers the main thread's section events and later folds them into one tree of nodes per frame,
 * plus totals per scope. AddItem only appends until a flush has been requested and the outermost
 * section closes; Flush then replays the buffer in order. Waiting for that moment keeps a section
 * from being split between two frames.
 */
#include "foundation/PerfJournal.h"

#include "foundation/PerfProfiler.h"

namespace Gliv {

PerfJournal::PerfJournal()
{
    mItems.reserve(65536);
    mStartTime = PerfProfiler::GetNow();
    // A sentinel that is never popped: its node -1 serves as the parent of outermost sections, and
    // a stack of size 1 means nothing is open.
    mStack.push_back({-1, 0.0});
    if (PerfProfiler::IsMainThread())
        AppendFrameItem();
}

void PerfJournal::AppendFrameItem()
{
    mItems.push_back({nullptr, PerfProfiler::GetNow() - mStartTime, false});
}

void PerfJournal::AddItem(const PerfRecord* record)
{
    if (!PerfProfiler::IsMainThread())
        return;
    if (!record) {
        AppendFrameItem();
        return;
    }
    mItems.push_back({record->mName, record->mTime - mStartTime, record->mIsStart});
    if (record->mIsStart) {
        ++mDepth;
        return;
    }
    // The test sees the depth before the decrement, so 1 means this end closed the outermost
    // section.
    if (mDepth-- == 1 && mFlushRequested) {
        mFlushRequested = false;
        Flush();
        AppendFrameItem();
    }
}

int PerfJournal::FindOrAddScope(const char* name)
{
    // Keyed by the pointer, not the text: equal names at different addresses get separate scopes.
    auto [it, added] = mScopeIndex.try_emplace(name, static_cast<int>(mScopes.size()));
    if (added)
        mScopes.push_back({name, 0.0, 0.0f, 0});
    return it->second;
}

void PerfJournal::Flush()
{
    const double f = static_cast<double>(PerfProfiler::GetFrequency());
    for (const MemItem& item : mItems) {
        double t = 1000.0 * static_cast<double>(item.mTime) / f;
        if (!item.mName) {
            mFrames.push_back({t / 1000.0, 0.0f, 0, 0});
            // Nodes merge only within a frame. If A calls B twice there, B has one node with two
            // calls; the next frame starts a new one.
            mNodeIndex.clear();
            continue;
        }
        // Events before the first frame, or ends with nothing open, have no place to go.
        if (mFrames.empty())
            continue;
        if (item.mIsStart) {
            int scope = FindOrAddScope(item.mName);
            int parent = mStack.back().mNode;
            auto [it, added] = mNodeIndex.try_emplace({parent, scope}, static_cast<int>(mNodes.size()));
            int node = it->second;
            if (added) {
                DiskFrame& frame = mFrames.back();
                mNodes.push_back({0.0f, static_cast<int16_t>(scope), -1, 0});
                if (frame.mNodeCount == 0)
                    frame.mFirstNode = node;
                ++frame.mNodeCount;
                // Stored relative to the frame: with first node 10 and parent 12 the offset is 2.
                if (parent >= 0)
                    mNodes[node].mParentOffset = static_cast<int16_t>(parent - frame.mFirstNode);
            }
            ++mScopes[scope].mCalls;
            ++mNodes[node].mCalls;
            mStack.push_back({node, t});
        } else {
            if (mStack.size() < 2)
                continue;
            int scope = FindOrAddScope(item.mName);
            // The innermost open section is closed whatever the name says; the name only selects
            // the scope that receives the time.
            const DiskStackItem top = mStack.back();
            float d = static_cast<float>(t - top.mStartTime);
            mNodes[top.mNode].mTime += d;
            Scope& s = mScopes[scope];
            s.mTotal += d;
            if (d > s.mLongest)
                s.mLongest = d;
            mStack.pop_back();
            // Only outermost sections add to the frame total, since nested time is already inside
            // theirs.
            if (mStack.size() == 1)
                mFrames.back().mTotal += d;
        }
    }
    mItems.clear();
}

} // namespace Gliv
