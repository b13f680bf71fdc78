#pragma once

// The sounds of special gems and detonations.

namespace Gliv {

// Plays a sound resource once; nothing without an application or while the
// sound is not loaded.
void PlaySpecialSound(int resourceId, int pan, double volume, double pitch = 0);

} // namespace Gliv
