#pragma once

// The spider that hangs over the butterfly board, as a .qam animation with
// the segments the board plays: "DROP" (it lowers itself on its thread; the
// first frame is still above the screen), "IDLE" (a slow bob), "WALK" (legs
// stepping, body swaying) and "GRAB" (it lunges at the butterfly below and
// holds it). Each segment ends on a held frame.

#include "tools/media/MediaAnims.h"

namespace Gliv::Media {

NamedAnim SpiderAnim();

} // namespace Gliv::Media
