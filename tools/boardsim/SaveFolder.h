#pragma once

// Where the simulator's application keeps saves and preferences: never the
// player's own folders. Without a folder chosen, a temporary one made for the
// process and removed when it ends.

#include <string>

namespace Gliv::BoardSim {

// Points the data and configuration folders of the applications the
// simulator makes at the chosen folder, or at the process's temporary one
// when none is chosen. Call before the application is made: the file driver
// keeps the save folder it first finds.
void UseSaveFolder(const std::string& chosen);

} // namespace Gliv::BoardSim
