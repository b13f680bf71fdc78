#pragma once

// Small sparkles that ride other pictures: the glints of a gem flying to a
// card slot, the gold glitter that trails a collected time gem, and the
// sparks at the growing end of the level bar.

namespace Gliv {
class PIEffect;
}

namespace Gliv::Media {

// Emitter 0 of layer 0 takes its tint from the game (the gem's colour).
void CardGemSparkle(PIEffect& effect);
// A gold trail from a point that the game moves along a flight.
void CollectGoldSparkle(PIEffect& effect);
// Sparks thrown back from the fill end of a bar, the origin being that end;
// the bar runs to the left of it.
void LevelBarSparks(PIEffect& effect);

} // namespace Gliv::Media
