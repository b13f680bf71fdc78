#pragma once

// What the special-gem and destruction code share: its sounds, the particle
// systems and animations it plays, the colours of gems in effects, and the
// turn of a countdown's digit.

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

// A countdown's digit turns over in 20 steps; the counter drops once the
// turn has passed this step, halfway through.
constexpr float kCounterDropFlip = 5;

// The colour a gem's particles, shards and trails take; white without one.
Color GetGemEffectColor(int gemColor);

} // namespace Gliv
