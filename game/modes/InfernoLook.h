#pragma once

// The small rules behind the Ice Storm board's look, kept apart from the
// drawing so that each can be checked on its own: the combo ranks and their
// colours, where the multiplier's "x" stands, the colour strip over the
// multiplier banner, how deep a column is drawn and how far the mountain over
// a full column has risen.

#include "foundation/Color.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace Gliv {

namespace InfernoLook {

// The deferred overlay pass that lays the iceberg and the column feet over
// the board's dimming.
constexpr int kIcebergOverlayPriority = 3;
// The Ice Storm pictures are placed for a side panel 160 units further
// right than the board's.
constexpr int kPlacementShiftX = 160;

// The rank before "COMBO" for a combo of count columns: "" for three,
// "COOL " for four, up to "MAX " from thirteen on.
const wchar_t* ComboRankPrefix(int count);

// The three colours of the combo texts and of the points shown during a
// combo: gold up to nine columns, white and blue from ten.
std::array<Color, 3> ComboPalette(int count);

// How much larger the combo texts grow with the combo's count, from 0 at
// three columns to 0.115 once the bonus list is used up. A list of three or
// fewer entries has no span to grow over: 0 at three, 0.115 above.
float ComboSizeBonus(int count, std::size_t bonusEntries);

// The kerning of the multiplier's "x" by the multiplier's last digit, in
// design units before the half scale the "x" is written at.
int MultiplierKerning(int multiplier);

// The x in pixels at which the multiplier's "x" is centred before the half
// scale about (sidePanelX + 248) design units is applied.
int MultiplierXPixels(int sidePanelX, int multiplier, int artHeight);

// The x in pixels at which the "x" lands on the screen once halved about
// (sidePanelX + 248) design units.
float MultiplierXOnScreen(int sidePanelX, int multiplier, int artHeight);

// Tints a rendered banner with a colour strip: each pixel keeps its alpha and
// takes the strip's colour of its row, (y + offset) modulo the strip's length,
// scaled by the pixel's own blue (white text shows the strip's colour). The
// strip is a flat list of pixels; an empty one leaves the banner untouched.
void TintWithStrip(std::uint32_t* pixels, int width, int height, const std::uint32_t* strip, int stripLength,
                   int offset);

// How far below the board's top edge a column's ice is drawn, in design
// units: one row is 128. A risen column never shows less than half a row;
// one that never half-rose sinks out of sight at 1024.
float ColumnDepth(bool active, bool halfRisen, bool crushing, float height);

// How far the mountain over a full column has risen, 0..1, at a lose
// fraction: nothing up to 0.4, all of it from 0.93.
float MountainRise(float loseFraction);

// The lose image's opacity a number of updates after the loss: it fades in
// over one second.
float LoseImageAlpha(int updatesSinceLoss);

} // namespace InfernoLook

} // namespace Gliv
