#pragma once

// A widget that can say where, this frame, its drawing covers the screen
// wholly, so that what lies beneath there need not be drawn.

#include "foundation/Rect.h"

namespace Gliv {

class IOpaqueArea {
public:
    virtual ~IOpaqueArea() = default;

    // The rectangle, in its parent's coordinates, that this frame's drawing
    // leaves opaque whatever lay beneath; false when there is none.
    virtual bool GetOpaqueArea(TRect<int>* area) = 0;
};

} // namespace Gliv
