/*
 * Defines the one shared history list; the 1 is a frame count.
 */
#include "foundation/HistoryGraph.h"

namespace Gliv {

std::vector<HistoryGraph::Frame> gHistoryFrames(1);

} // namespace Gliv
