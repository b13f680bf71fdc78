#pragma once

// What the special-gem and destruction code share: its sounds, the particle
// systems and animations it plays, and the colours of gems in effects.

#include "foundation/Color.h"

namespace Gliv {

class PIEffect;
class QuilAnim;

// Plays a sound resource once; nothing without an application or while the
// sound is not loaded.
void PlaySpecialSound(int resourceId, int pan, double volume, double pitch = 0);

// A particle system or animation of the resource table, by name, so that
// one our data does not carry is simply not shown; null while not loaded.
PIEffect* GetSpecialParticles(const char* name);
QuilAnim* GetSpecialAnim(const char* name);

// The colour a gem's particles, shards and trails take; white without one.
Color GetGemEffectColor(int gemColor);

} // namespace Gliv
