#pragma once

// The particle effects of the hidden-object quest.

namespace Gliv {
class PIEffect;
}

namespace Gliv::Media {

// Sand thrown up out of a dug cell with a puff of dust, centred on (0, 0).
void SandDig(PIEffect& effect);

} // namespace Gliv::Media
