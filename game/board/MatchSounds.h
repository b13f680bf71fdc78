#pragma once

// The sound that tells the player how a pass of matching went.

namespace Gliv {

// The resource id of the sound. combo is 1 for a first match and grows with
// the cascade (capped at 6); while a swap keeps a match chain running, the
// chain's speed sounds play instead.
int ComboSoundResource(bool fromSwap, int matchChainLength, double chainIntensity, int combo, bool gentle);

} // namespace Gliv
