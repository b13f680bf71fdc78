/*
 * Stores raw section events and the frame trees built from them. AddItem fills mItems, and Flush
 * empties it into mFrames, mNodes and mScopes. These refer to one another by index, so links
 * survive when a vector grows.
 */
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace Gliv {

struct PerfRecord;

// Frame-by-frame record of how the main thread's profiler sections nest.
class PerfJournal {
public:
    struct MemItem {
        const char* mName; // null: a frame item, which opens a new frame
        int64_t mTime;     // milliseconds since mStartTime
        bool mIsStart;
    };
    struct DiskNode {
        float mTime;
        int16_t mScope;
        // Counted from the frame's mFirstNode; -1 for a section without a parent.
        int16_t mParentOffset;
        int mCalls;
    };
    struct DiskFrame {
        double mStart;
        float mTotal;
        int mFirstNode;
        int16_t mNodeCount;
    };
    struct DiskStackItem {
        int mNode;
        double mStartTime;
    };
    struct Scope {
        // Borrowed pointer, which must stay valid as long as the journal is used.
        const char* mName;
        double mTotal;
        float mLongest;
        int mCalls;
    };

    PerfJournal();

    void AddItem(const PerfRecord* record);
    void Flush();

    std::vector<MemItem> mItems;
    std::vector<DiskNode> mNodes;
    std::vector<DiskFrame> mFrames;
    std::vector<DiskStackItem> mStack;
    std::vector<Scope> mScopes;
    std::map<const char*, int> mScopeIndex;
    // Maps parent node and scope to a node of the current frame.
    std::map<std::pair<int, int>, int> mNodeIndex;
    int64_t mStartTime = 0;
    int mDepth = 0;
    bool mFlushRequested = false;

private:
    void AppendFrameItem();
    int FindOrAddScope(const char* name);
};

} // namespace Gliv
