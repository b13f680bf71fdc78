#pragma once

// The Diamond Mine's drill beside the board, as a .qam animation with the
// segments the digging goal plays: "idle" (the drill hums at rest),
// "predrill" (it spins up), "drill" (it bores down and comes back up) and
// "death" (it winds down and sinks). Each segment ends on a held frame.

#include "tools/media/MediaAnims.h"

namespace Gliv::Media {

NamedAnim DigAnim();

} // namespace Gliv::Media
