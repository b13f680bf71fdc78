#pragma once

#include <cstdint>

namespace Gliv {

class Color;
template <typename T>
struct TRect;

// Destination pixel layouts the rasteriser knows. Any other code is drawn as
// 0x8888.
enum SoftwarePixelFormat : int {
    SoftwarePixelFormat_8888 = 0x8888,
    SoftwarePixelFormat_888 = 0x888,
    SoftwarePixelFormat_565 = 0x565,
    SoftwarePixelFormat_555 = 0x555,
};

// One corner of the polygon a caller hands to DrawSoftwareTriangles.
struct SoftwarePolygonVertex {
    float mX;
    float mY;
    // Normalised: 0 at the texture's left (top) edge, 1 at its right (bottom) edge.
    float mU;
    float mV;
    // 0xAARRGGBB.
    std::uint32_t mColor;
};
static_assert(sizeof(SoftwarePolygonVertex) == 20, "callers pass packed arrays of five 32-bit words");

// One corner as a span filler receives it; every word is 16.16 fixed point.
struct SoftwareTriangleVertex {
    std::int32_t mX;
    std::int32_t mY;
    // 0 to 255; set only for draws with vertex colours.
    std::int32_t mAlpha;
    std::int32_t mRed;
    std::int32_t mGreen;
    std::int32_t mBlue;
    // In texels; set only for textured draws.
    std::int32_t mU;
    std::int32_t mV;
};

// The texture of a textured draw.
struct SoftwareTriangleTexture {
    // 0xAARRGGBB, row after row without gaps.
    const std::uint32_t* mPixels;
    // 16 - floor(log2(width)).
    int mShift;
    // (width - 1) and (height - 1) in 16.16.
    int mULimit;
    int mVLimit;
    int mWidth;
    int mPixelCount;
    int mHeight;
};

// The constant colour of a draw, unclamped.
struct SoftwareTriangleColor {
    int mAlpha;
    int mRed;
    int mGreen;
    int mBlue;
};

// Scan-converts one triangle into the destination. The three vertices may come
// in any order and must lie inside the clip rectangle the entry was given; a
// filler checks no bounds and changes neither the vertices nor the records.
using SoftwareTriangleFiller = void (*)(const SoftwareTriangleVertex* triangle, void* destination, int pitch,
                                        const SoftwareTriangleTexture* texture, const SoftwareTriangleColor* colour);

// Index into SoftwareTriangleTable, built from the draw's arguments.
using SoftwareTriangleKey = std::uint8_t;

enum SoftwareTriangleKeyBit : SoftwareTriangleKey {
    SoftwareTriangleKey_Smoothing = 0x01,
    SoftwareTriangleKey_Colour = 0x02,
    SoftwareTriangleKey_VertexColours = 0x04,
    SoftwareTriangleKey_Alpha = 0x08,
    SoftwareTriangleKey_Textured = 0x10,
    SoftwareTriangleKey_FormatMask = 0x60,
    SoftwareTriangleKey_Additive = 0x80,
};

inline constexpr int kSoftwareTriangleTableSize = 256;

// Null slots until InitSoftwareTriangleTable; a null slot draws nothing.
// Filled once at start-up and only read afterwards: no lock.
extern SoftwareTriangleFiller SoftwareTriangleTable[kSoftwareTriangleTableSize];

// The filler of every key that draws nothing.
void NullSoftwareTriangleFiller(const SoftwareTriangleVertex* triangle, void* destination, int pitch,
                                const SoftwareTriangleTexture* texture, const SoftwareTriangleColor* colour);

void InitSoftwareTriangleTable();

// Replaces the slot of the key made from the arguments; extraBits carries the
// smoothing and additive bits unchanged.
void RegisterSoftwareTriangleFunc(bool textured, bool alpha, bool vertexColours, bool colour, int pixelFormat,
                                  std::uint8_t extraBits, SoftwareTriangleFiller filler);

// Draws one triangle with the filler of the key the flags and the pixel
// format make, for a caller that has worked them out itself; it can reach
// every key. Draws nothing before InitSoftwareTriangleTable. The triangle must
// lie inside the destination.
void DispatchSoftwareTriangle(bool textured, bool blended, bool vertexColours, bool tinted,
                              const SoftwareTriangleVertex* triangle, void* destination, int pitch,
                              const SoftwareTriangleTexture* texture, const SoftwareTriangleColor* colour,
                              int pixelFormat, bool bilinear, bool additive);

// 0x20 for 0x888, 0x40 for 0x565, 0x60 for 0x555, 0x00 for anything else.
SoftwareTriangleKey GetSoftwareTriangleFormatBits(int pixelFormat);

// The texture of a draw: 0xAARRGGBB pixels, row after row without gaps. With
// mFetchPixels set, the pixels are asked of mOwner for each triangle that
// survives clipping, so an image that builds them on demand builds them only
// when they are drawn; otherwise mPixels holds them.
struct SoftwareTextureSource {
    const std::uint32_t* mPixels = nullptr;
    const std::uint32_t* (*mFetchPixels)(void* owner) = nullptr;
    void* mOwner = nullptr;
    int mWidth = 0;
    int mHeight = 0;
    // Some pixel is transparent or translucent, so the draw blends.
    bool mBlends = false;
};

// The destination of a draw: pixel (0, 0) at mPixels, rows mPitch bytes apart,
// laid out as mFormat (a SoftwarePixelFormat).
struct SoftwareDestination {
    void* mPixels = nullptr;
    int mPitch = 0;
    int mFormat = SoftwarePixelFormat_8888;
};

// Clips the polygon (a strip of count vertices) to clip and draws it into the
// destination; a null texture draws untextured. The clip rectangle must lie
// inside the destination. Draw mode 1 is additive, anything else normal. Keeps
// no shared scratch, so draws may run on several threads at once.
void DrawSoftwareTriangles(const SoftwarePolygonVertex* vertices, int count, const SoftwareTextureSource* texture,
                           const Color& colour, int drawMode, const TRect<int>& clip,
                           const SoftwareDestination& destination, bool smoothing, bool vertexColours);

} // namespace Gliv
