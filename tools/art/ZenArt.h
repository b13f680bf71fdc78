#pragma once

// The Zen board's images: the necklace that counts the levels and the
// breathe words of the breath guide.

#include "tools/art/ArtCanvas.h"

namespace Gliv::Tools {

ArtCanvas RenderZenNecklaceScore(int height);
// string is 1..4.
ArtCanvas RenderZenNecklaceString(int height, int string);
ArtCanvas RenderZenNecklaceJewel(int height, int string);
ArtCanvas RenderZenNecklaceScoreJewel(int height);
ArtCanvas RenderZenBreatheInText(int height);
ArtCanvas RenderZenBreatheOutText(int height);

} // namespace Gliv::Tools
