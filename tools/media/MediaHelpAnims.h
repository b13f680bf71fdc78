#pragma once

// The seventeen help animations of HOW TO PLAY, one per move a help page
// shows, played with the game's own gems on a small field of 6 x 5 cells.

#include "tools/media/MediaAnims.h"

#include <vector>

namespace Gliv::Media {

// In the order of the help pages.
std::vector<NamedAnim> HelpAnims();

// Every help animation's field, in 1200-line units, inside a small margin.
constexpr int kHelpCell = 64;
constexpr int kHelpCols = 6;
constexpr int kHelpRows = 5;

} // namespace Gliv::Media
