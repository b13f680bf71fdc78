#pragma once

// The game's small helpers: number rounding and colour blending, image and
// text drawing at fractional positions (images through the application's
// GraphicsRecorder), font layer colours, text shortening and random fractions.

#include "foundation/Color.h"
#include "foundation/Point.h"
#include "foundation/Rect.h"

#include <string>

namespace Gliv {

class Font;
class Graphics;
class Image;
class ImageFont;

// Whether fractional positions and scales go through the render device's
// transform stack (true once the platform's application driver exists) or
// are realised with whole pixels and the Graphics scale.
extern bool gUseDeviceTransforms;

namespace Utils {

// Alignment flags of DrawImageF.
enum DrawImageAlign : int {
    Align_HCenter = 0x01,
    Align_VCenter = 0x02,
    // Bottom edge at y; ignored with Align_VCenter.
    Align_Bottom = 0x04,
    // Right edge at x; ignored with Align_HCenter.
    Align_Right = 0x10,
};

// Half away from zero, with 0.501 so that 2.499 already gives 3.
float Round(float value);
// Channel by channel, unclamped: t outside [0, 1] leaves 0..255.
Color LerpColor(Color a, Color b, float t);
// Text after the number is ignored.
void ConvertStr(const std::wstring& text, float* value);
int ConvertStr(const std::wstring& text, int* value);

// Graphics::WriteString at (x, y) with the fraction kept when the device
// transforms; the other arguments are WriteString's own.
int WriteStringF(Graphics* g, const std::wstring& text, float x, float y, int width, int justification, bool draw,
                 int offset, int length, int oldColor);
// Draws scaled by (sx, sy) about (cx, cy) until the matching PopScale.
void PushScale(Graphics* g, float sx, float sy, float cx, float cy);
void PopScale(Graphics* g);

// The image scaled by (sx, sy) and placed by the alignment flags at (x, y).
void DrawImageF(Graphics* g, Image* image, float x, float y, int flags, float sx = 1.0f, float sy = 1.0f);
void DrawImageCentered(Graphics* g, Image* image, float x, float y, float sx = 1.0f, float sy = 1.0f);
// The source rectangle, scaled, turned by angle (radians) and centred on (x, y).
void DrawImageRotated(Graphics* g, Image* image, const TRect<int>& src, float x, float y, double angle,
                      float sx = 1.0f, float sy = 1.0f);
void DrawImageRotated(Graphics* g, Image* image, float x, float y, double angle, float sx = 1.0f, float sy = 1.0f);
// As DrawImageRotated with the image cut into a grid of subdivisions squared
// (at most 10) textured cells, drawn filtered in one call.
void DrawImageRotatedGrid(Graphics* g, Image* image, float x, float y, double angle, float sx, float sy,
                          int subdivisions);

// Replaces the colour pushed on the named layer (and its "__MOD" companion).
void SetFontLayerColor(ImageFont* font, const std::string& layer, Color color);
// Sets the base colour of the index-th layer, "__MOD" layers not counted, and
// of its "__MOD" companion right after it; an index past the end does nothing.
void SetFontLayerColorByIndex(ImageFont* font, int index, Color color);
int GetFontLayerCount(ImageFont* font);
// (0, 0, 0, 0) when there is no such layer.
Color GetFontLayerColor(ImageFont* font, const std::string& layer);
Color GetFontLayerColorByIndex(ImageFont* font, int index);
// The pink rim and glow and the slightly see-through face the game gives the
// fonts its dialogs, headings and multiplier share, once they are loaded.
void TintSharedFonts();

// From the global generator: [0, 1) and [-1, 1) in steps of a millionth.
float RandFloat();
float RandFloatSigned();

// The text, or as much of it as fits the width with "..." after it.
std::wstring TruncateWithEllipsis(Font* font, const std::wstring& text, int width);
// Up to the first comma outside double quotes, leading white space skipped.
std::wstring GetFirstCSVField(const std::wstring& text);
std::wstring RemoveChar(const std::wstring& text, wchar_t ch);

// A cubic Bezier curve through control points 0 to 3.
struct CubicBezier {
    float mX[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float mY[4] = {0.0f, 0.0f, 0.0f, 0.0f};

    // The point at t in power form and in Bernstein form; equal up to rounding.
    TPoint<float> Evaluate(float t) const;
    TPoint<float> EvaluateBernstein(float t) const;
};

} // namespace Utils

} // namespace Gliv
