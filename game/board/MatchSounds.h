#pragma once

// The sounds of matching: played by name, and chosen for a pass of matches.

#include <string>

namespace Gliv {

// Plays a loaded sound resource by its name ("SOUND_BOMB_EXPLODE"); nothing
// without an application, a resource manager or that sound.
void PlayBoardSound(const std::string& name, int pan, double volume, double pitch = 0);

// The resource id of the sound. combo is 1 for a first match and grows with
// the cascade (capped at 6); while a swap keeps a match chain running, the
// chain's speed sounds play instead.
int ComboSoundResource(bool fromSwap, int matchChainLength, double chainIntensity, int combo, bool gentle);

} // namespace Gliv
