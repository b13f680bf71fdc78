#pragma once

#include <vector>

namespace Gliv {

// Frames of values the frame-rate overlay records and draws.
struct HistoryGraph {
    struct Frame {
        struct FrameItem {
            double mValue = 0.0;
            int mColor = 0; // packed 0xAARRGGBB
        };
        std::vector<FrameItem> mItems;
    };
};

// Holds one empty frame at program start.
extern std::vector<HistoryGraph::Frame> gHistoryFrames;

} // namespace Gliv
