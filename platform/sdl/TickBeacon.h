#pragma once

// The count of updates the application has made, shown to a program outside
// it: a scripted player waits in the game's own time with it, so a machine
// slow enough to hold the game back holds its player back alike.

#include <cstdint>

namespace Gliv::Host {

// Writes count into the file named by GLIV_TICK_FILE (made if missing, eight
// bytes in the machine's order, read through a shared mapping). Without the
// variable, or when the file cannot be made, it does nothing. The variable is
// read on the first call only.
void PublishTickCount(uint64_t count);

} // namespace Gliv::Host
