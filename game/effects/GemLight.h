#pragma once

// The glow a special gem casts on the board now and then: a light that
// swells and fades once where it is placed.

#include "foundation/Color.h"

namespace Gliv {

class Effect;
class EffectsManager;

// A light of the colour at (x, y), made by the manager and not yet added to
// it, so that the caller can still tie it to its gem.
Effect* MakeGemLight(EffectsManager* manager, float x, float y, const Color& color);

} // namespace Gliv
