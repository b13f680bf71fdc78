#pragma once

// What the poker board's source files share: statistic and dialog numbers,
// the sounds and the gem tints.

#include "foundation/Color.h"

namespace Gliv {

// The skull hint's tutorial.
constexpr int kPokerSkullTutorial = 14;

// Plays the sound of a resource name centred at full volume; nothing when
// the data has no such sound.
void PlayPokerSound(const char* name);
// The tint of a gem colour; white for one without a colour (a hypercube made
// from a gem that had none).
Color PokerGemTint(int color);

} // namespace Gliv
