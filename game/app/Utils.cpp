/*
 * Rounds, blends, draws, recolours fonts and shortens text for the rest of the game. Fractional
 * text and scaling take one of two routes, chosen by DeviceTransforms: a matrix pushed on the 3D
 * device, or whole pixels and the Graphics state. Images go through the global graphics recorder,
 * except the rotated grid, which sends its triangles straight to the Graphics. Font layers are
 * reached either by name or by an index that passes over "__MOD" layers, so callers count only the
 * layers they know.
 */
#include "game/app/Utils.h"

#include "foundation/GlivTransform2D.h"
#include "foundation/StringUtils.h"
#include "foundation/Transform2D.h"
#include "game/app/GraphicsRecorder.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"
#include "graphics/Graphics3D.h"
#include "graphics/Image.h"
#include "graphics/RenderDevice.h"
#include "graphics/fonts/FontData.h"
#include "graphics/fonts/ImageFont.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <cwctype>
#include <iterator>
#include <strings.h>

namespace Gliv {

// Starts on the whole-pixel route; while false, DeviceTransforms returns null even for a Graphics
// that has a 3D device.
bool gUseDeviceTransforms = false;

namespace Utils {

namespace {

constexpr char kModSuffix[] = "__MOD";
// One less than the array size, which includes the terminating zero.
constexpr std::size_t kModSuffixLength = sizeof kModSuffix - 1;

bool IsModLayer(const std::string& name)
{
    // The name must be longer than the suffix, so a layer called just "__MOD" counts as an
    // ordinary one.
    return name.size() > kModSuffixLength && name.compare(name.size() - kModSuffixLength, kModSuffixLength, kModSuffix) == 0;
}

// The device transform stack, when fractional drawing goes through it and g
// draws on a 3D device; a Graphics on a plain image has none.
Graphics3D* DeviceTransforms(Graphics* g) { return gUseDeviceTransforms ? g->Get3D() : nullptr; }

// The index-th layer that is not a "__MOD" layer, or the end.
std::list<FontLayer>::iterator FindCountedLayer(ImageFont* font, int index)
{
    auto& layers = font->mFontData->mLayerList;
    if (index < 0)
        return layers.end();
    // With layers Main, Main__MOD and Glow, index 1 gives Glow: the companion is passed without
    // lowering the index.
    for (auto it = layers.begin(); it != layers.end(); ++it) {
        if (IsModLayer(it->mLayerName))
            continue;
        if (index-- == 0)
            return it;
    }
    return layers.end();
}

} // namespace

float Round(float value)
{
    // The cast cuts toward zero, so the offset takes the sign of the value: -2.5 becomes -3.001
    // and then -3. The result has to fit an int.
    const double shifted = value >= 0.0f ? value + 0.501 : value - 0.501;
    return static_cast<float>(static_cast<int>(shifted));
}

Color LerpColor(Color a, Color b, float t)
{
    // The cast drops the fraction instead of rounding: from 10 to 20 at 0.25 gives 12.5, stored as
    // 12.
    auto lerp = [t](int from, int to) { return static_cast<int>(static_cast<float>(to - from) * t + from); };
    return Color(lerp(a.mRed, b.mRed), lerp(a.mGreen, b.mGreen), lerp(a.mBlue, b.mBlue), lerp(a.mAlpha, b.mAlpha));
}

// Text that does not begin with a number gives 0, and the caller is not told.
void ConvertStr(const std::wstring& text, float* value) { *value = std::wcstof(text.c_str(), nullptr); }

int ConvertStr(const std::wstring& text, int* value)
{
    *value = static_cast<int>(std::wcstol(text.c_str(), nullptr, 10));
    return *value;
}

int WriteStringF(Graphics* g, const std::wstring& text, float x, float y, int width, int justification, bool draw,
                 int offset, int length, int oldColor)
{
    // Cutting toward zero leaves a remainder with the sign of the position: 10.75 splits into 10
    // and 0.75, -0.5 into 0 and -0.5. Whole part and remainder add up to the position again.
    const int ix = static_cast<int>(x);
    const int iy = static_cast<int>(y);
    Graphics3D* device = DeviceTransforms(g);
    if (device != nullptr) {
        GlivTransform2D fraction;
        fraction.Translate(x - static_cast<float>(ix), y - static_cast<float>(iy));
        device->PushTransform(fraction, true);
    }
    const int written = g->WriteString(text, ix, iy, width, justification, draw, offset, length, oldColor);
    // The pop tests the same pointer as the push, so the device stack is balanced whichever route
    // was taken.
    if (device != nullptr)
        device->PopTransform();
    return written;
}

void PushScale(Graphics* g, float sx, float sy, float cx, float cy)
{
    if (Graphics3D* device = DeviceTransforms(g)) {
        // The device matrix acts on positions that already include the Graphics translation, so
        // the centre needs it too. With cx 50 and mTransX 20 the centre is 70, and at scale 2 a
        // point at 80 lands on 90.
        const float ox = cx + g->mTransX;
        const float oy = cy + g->mTransY;
        GlivTransform2D scale;
        scale.Translate(-ox, -oy);
        scale.Scale(sx, sy);
        scale.Translate(ox, oy);
        device->PushTransform(scale, true);
        return;
    }
    // The saved state is what lets PopScale bring back the earlier scale.
    g->PushState();
    g->SetScale(sx, sy, cx, cy);
}

void PopScale(Graphics* g)
{
    // The route is chosen afresh here, so gUseDeviceTransforms must not change between PushScale
    // and PopScale, or the wrong stack would be popped.
    if (Graphics3D* device = DeviceTransforms(g)) {
        device->PopTransform();
        return;
    }
    g->PopState();
}

void DrawImageF(Graphics* g, Image* image, float x, float y, int flags, float sx, float sy)
{
    if (sx != 1.0f && sy != 1.0f && (flags & (Align_HCenter | Align_VCenter)) != 0) {
        // The transform draw centres the image on its origin by itself.
        Transform2D transform;
        transform.Scale(sx, sy);
        transform.Translate(x, y);
        gGraphicsRecorder->DrawImageTransformF(g, image, transform, 0.0f, 0.0f);
        return;
    }
    // Alignment works on the scaled size. An unscaled image 100 wide at x 200 starts at 150 when
    // centred and at 100 when right-aligned.
    const float width = static_cast<float>(image->GetWidth()) * sx;
    const float height = static_cast<float>(image->GetHeight()) * sy;
    if (flags & Align_HCenter)
        x -= width / 2.0f;
    else if (flags & Align_Right)
        x -= width;
    if (flags & Align_VCenter)
        y -= height / 2.0f;
    else if (flags & Align_Bottom)
        y -= height;

    // Scaled images reaching this point are cut to whole pixels in position and size, even when
    // device transforms are on.
    if (sx != 1.0f || sy != 1.0f) {
        gGraphicsRecorder->DrawImage(g, image, static_cast<int>(x), static_cast<int>(y), static_cast<int>(width),
                                     static_cast<int>(height));
    } else if (x == std::trunc(x) && y == std::trunc(y)) {
        // A position without a fraction needs no fractional draw, so it takes the plain one on
        // either route.
        gGraphicsRecorder->DrawImage(g, image, static_cast<int>(x), static_cast<int>(y));
    } else if (gUseDeviceTransforms) {
        gGraphicsRecorder->DrawImageF(g, image, x, y);
    } else {
        gGraphicsRecorder->DrawImage(g, image, static_cast<int>(x), static_cast<int>(y));
    }
}

void DrawImageCentered(Graphics* g, Image* image, float x, float y, float sx, float sy)
{
    DrawImageF(g, image, x, y, Align_HCenter | Align_VCenter, sx, sy);
}

void DrawImageRotated(Graphics* g, Image* image, const TRect<int>& src, float x, float y, double angle, float sx,
                      float sy)
{
    const bool scaled = sx != 1.0f || sy != 1.0f;
    if (angle != 0.0) {
        Transform2D transform;
        // Scaling comes before turning, so sx and sy stretch the image along its own axes and not
        // along the screen's.
        if (scaled)
            transform.Scale(sx, sy);
        transform.RotateRad(static_cast<float>(angle));
        gGraphicsRecorder->DrawImageTransform(g, image, transform, src, x, y);
        return;
    }
    const int width = static_cast<int>(static_cast<float>(image->GetCelWidth()) * sx);
    const int height = static_cast<int>(static_cast<float>(image->GetCelHeight()) * sy);
    const int left = static_cast<int>(x - static_cast<float>(width / 2));
    const int top = static_cast<int>(y - static_cast<float>(height / 2));
    if (scaled)
        gGraphicsRecorder->DrawImage(g, image, TRect<int>(left, top, width, height), src);
    else
        gGraphicsRecorder->DrawImage(g, image, left, top, src);
}

void DrawImageRotated(Graphics* g, Image* image, float x, float y, double angle, float sx, float sy)
{
    DrawImageRotated(g, image, TRect<int>(0, 0, image->GetWidth(), image->GetHeight()), x, y, angle, sx, sy);
}

void DrawImageRotatedGrid(Graphics* g, Image* image, float x, float y, double angle, float sx, float sy,
                          int subdivisions)
{
    // The cap matches the triangle array below: 10 rows of 10 cells with two triangles each fill
    // its 200 entries. Raising one means raising the other.
    const int n = std::min(subdivisions, 10);
    if (n < 1)
        return;
    g->SetLinearBlend(true);
    const double width = static_cast<double>(image->GetWidth()) * sx;
    const double height = static_cast<double>(image->GetHeight()) * sy;
    const double cosA = std::cos(angle);
    const double sinA = std::sin(angle);
    // Taken once and given to every vertex, so the whole image is tinted by the current colour.
    const auto color = static_cast<std::uint32_t>(g->GetColor().ToInt());
    // Maps a texture position, 0 to 1 each way, to the screen by turning its offset from the image
    // centre. As y grows downward, a positive angle turns counter-clockwise: at a quarter turn the
    // middle of the right edge of an image 100 wide ends 50 above the centre.
    auto vertex = [&](double u, double v) {
        GlivVertex2D out;
        out.mX = static_cast<float>(x + (u - 0.5) * width * cosA + (v - 0.5) * height * sinA);
        out.mY = static_cast<float>(y + (v - 0.5) * height * cosA - (u - 0.5) * width * sinA);
        out.mDiffuse = color;
        out.mU = static_cast<float>(u);
        out.mV = static_cast<float>(v);
        return out;
    };
    GlivVertex2D triangles[200][3];
    int count = 0;
    for (int row = 0; row < n; ++row) {
        const double top = static_cast<double>(row) / n;
        // Computed just as the next row computes its top, so neighbouring cells meet without gaps.
        const double bottom = static_cast<double>(row + 1) / n;
        for (int column = 0; column < n; ++column) {
            const double left = static_cast<double>(column) / n;
            const double right = static_cast<double>(column + 1) / n;
            // The two triangles of a cell share the diagonal from its top right to its bottom left
            // corner.
            triangles[count][0] = vertex(left, top);
            triangles[count][1] = vertex(right, top);
            triangles[count][2] = vertex(left, bottom);
            ++count;
            triangles[count][0] = vertex(right, bottom);
            triangles[count][1] = vertex(left, bottom);
            triangles[count][2] = vertex(right, top);
            ++count;
        }
    }
    g->DrawTrianglesTex(image, triangles, count);
}

void SetFontLayerColor(ImageFont* font, const std::string& layer, Color color)
{
    // Popping first keeps repeated calls from piling up colours on the layer.
    font->PopLayerColor(layer);
    font->PushLayerColor(layer, color);
}

void TintSharedFonts()
{
    for (const int fontId : {FONT_MULTIPLIER, FONT_DIALOG_BUTTONS, FONT_DIALOG_HEADER}) {
        // The cast gives null for a missing font as well as for one that is not an ImageFont; both
        // are skipped.
        auto* font = dynamic_cast<ImageFont*>(GetFontById(fontId));
        if (font == nullptr)
            continue;
        SetFontLayerColor(font, "Main", Color(255, 255, 255, 230));
        SetFontLayerColor(font, "Outline", Color(128, 0, 80, 255));
        // Half seen: a stronger glow fills the holes of a small 0, 6, 8 or 9.
        SetFontLayerColor(font, "Glow", Color(255, 0, 160, 64));
    }
}

void SetFontLayerColorByIndex(ImageFont* font, int index, Color color)
{
    auto& layers = font->mFontData->mLayerList;
    const auto layer = FindCountedLayer(font, index);
    if (layer == layers.end())
        return;
    layer->mColorMult = color;
    // Only the layer directly after is checked, so a companion placed elsewhere in the list keeps
    // its colour.
    const auto next = std::next(layer);
    if (next != layers.end() && next->mLayerName == layer->mLayerName + kModSuffix)
        next->mColorMult = color;
}

int GetFontLayerCount(ImageFont* font)
{
    // Counts by the same rule as FindCountedLayer, so valid indexes run from 0 to this count less
    // one.
    const auto& layers = font->mFontData->mLayerList;
    return static_cast<int>(
        std::count_if(layers.begin(), layers.end(), [](const FontLayer& l) { return !IsModLayer(l.mLayerName); }));
}

Color GetFontLayerColor(ImageFont* font, const std::string& layer)
{
    // Searches the active layers, ignoring letter case, and takes the first match; the lookup by
    // index goes through the font data's own list instead.
    for (const ActiveFontLayer& active : font->mActiveLayerList) {
        if (active.mSourceLayer != nullptr && strcasecmp(active.mSourceLayer->mLayerName.c_str(), layer.c_str()) == 0)
            return active.mSourceLayer->mColorMult;
    }
    return Color(0, 0, 0, 0);
}

Color GetFontLayerColorByIndex(ImageFont* font, int index)
{
    const auto layer = FindCountedLayer(font, index);
    return layer == font->mFontData->mLayerList.end() ? Color(0, 0, 0, 0) : layer->mColorMult;
}

float RandFloat() { return static_cast<float>(Rand() % 1000000) / 1000000.0f; }

float RandFloatSigned() { return static_cast<float>(Rand() % 1000000 - 500000) / 500000.0f; }

std::wstring TruncateWithEllipsis(Font* font, const std::wstring& text, int width)
{
    if (font->StringWidth(text) <= width)
        return text;
    std::wstring kept = text;
    // The dots are measured together with the text, so the result fits as a whole. When not even
    // one character fits beside them, the bare dots are returned.
    while (!kept.empty() && font->StringWidth(kept + L"...") > width)
        kept.pop_back();
    return kept + L"...";
}

std::wstring GetFirstCSVField(const std::wstring& text)
{
    std::size_t i = 0;
    while (i < text.size() && std::iswspace(static_cast<wint_t>(text[i])))
        ++i;
    std::wstring field;
    bool quoted = false;
    for (; i < text.size(); ++i) {
        const wchar_t ch = text[i];
        if (ch == L',' && !quoted)
            break;
        // Quotes switch the state but stay in the result: "a,b",c gives "a,b" with its quotes. An
        // unclosed quote makes the field run to the end of the text.
        if (ch == L'"')
            quoted = !quoted;
        field += ch;
    }
    return field;
}

std::wstring RemoveChar(const std::wstring& text, wchar_t ch)
{
    std::wstring out;
    std::copy_if(text.begin(), text.end(), std::back_inserter(out), [ch](wchar_t c) { return c != ch; });
    return out;
}

TPoint<float> CubicBezier::Evaluate(float t) const
{
    // The cubic multiplied out by powers of t. For values 0, 0, 1, 1 at t 0.5 the terms are 0, 0,
    // 0.75 and -0.25, which add up to 0.5.
    auto power = [t](const float* p) {
        return p[0] + 3.0f * t * (p[1] - p[0]) + 3.0f * t * t * (p[0] - 2.0f * p[1] + p[2]) +
               t * t * t * (-p[0] + 3.0f * p[1] - 3.0f * p[2] + p[3]);
    };
    return TPoint<float>(power(mX), power(mY));
}

TPoint<float> CubicBezier::EvaluateBernstein(float t) const
{
    const float s = 1.0f - t;
    auto bernstein = [t, s](const float* p) {
        // The four weights add up to 1, so for t from 0 to 1 the point stays within the range of
        // the control points. The same values 0, 0, 1, 1 at 0.5 give 0.375 + 0.125, again 0.5.
        return s * s * s * p[0] + 3.0f * s * s * t * p[1] + 3.0f * s * t * t * p[2] + t * t * t * p[3];
    };
    return TPoint<float>(bernstein(mX), bernstein(mY));
}

} // namespace Utils

} // namespace Gliv
