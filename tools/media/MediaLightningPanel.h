#pragma once

// The Lightning side panel's animations: the plate, tube well and board
// frame under the gems, the tube's glass and collars over the tube, the
// frame's corner clamps over everything, and the big gem that sinks into the
// tube as seconds are stored. Each answers the board's states in one segment
// apiece that ends on a held frame.

#include "tools/media/MediaAnims.h"

namespace Gliv::Media {

// Drawn under the board (QUILANIM_ANIMS_LIGHTNINGUIBOTTOM).
NamedAnim LightningPanelBottom();
// Drawn over the tube and the bar (QUILANIM_ANIMS_LIGHTNINGUI).
NamedAnim LightningPanelTube();
// Drawn over the board's own overlay (QUILANIM_ANIMS_LIGHTNINGUITOP); it
// only knows "unpowered" and "death".
NamedAnim LightningPanelTop();
// The big gem (QUILANIM_ANIMS_GEM_MEGA).
NamedAnim LightningMegaGem();

// The panel's animations are authored 160 design units right of the
// screen: the board shifts them back when it draws them.
constexpr float kLightningPanelShift = 160.0f;

} // namespace Gliv::Media
