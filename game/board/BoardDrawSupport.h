#pragma once

// What the board's drawing sources share: design units to pixels at the art
// height and centred text.

#include "foundation/Color.h"

#include <string>

namespace Gliv {

class Font;
class Graphics;

namespace BoardDraw {

int ArtHeight();
// Design units to pixels, whole-number arithmetic as the layout does it.
int Px(int designUnits);
float PxF(float designUnits);
// 0..1 to a colour's alpha byte, clamped.
int AlphaByte(float alpha);
// Text centred on (x, y) in pixels, scaled about that point; nothing without
// a font.
void DrawTextCentered(Graphics* g, Font* font, const std::wstring& text, float x, float y, float scale,
                      const Color& color);
// A gem colour's body colour, as our gem art paints it.
Color GemBodyColor(int color);
// The tint of a flame gem's heat: its own body colour, so the halo reads as
// that gem's fire.
Color FlameGlowColor(int gemColor);
// The strongest the flame's halo gets, of the gem's own brightness.
constexpr float kFlameGlowPeak = 0.6f;
// The halo is the gem's own shape, this much larger, behind it.
constexpr float kFlameHaloScale = 1.3f;
// The most an effect's light adds to a gem, of the gem's own brightness.
constexpr float kLightShare = 0.35f;
// The hint's arrow stands this many units above its gem's top, bobbing this
// many up and down; the board repaints that span alone while a hint shows.
constexpr float kHintArrowRise = 40.0f;
constexpr float kHintArrowBob = 12.0f;

} // namespace BoardDraw

} // namespace Gliv
