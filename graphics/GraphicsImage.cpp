/*
 * Turns image drawing requests into calls on the render device, using the colour, draw mode,
 * translation, scale and clip held in the graphics state. The simpler overloads supply a
 * whole-image or cel rectangle and hand over to a fuller one, which applies the translation,
 * selects the render context and issues the blit. Unscaled whole-pixel draws are clipped here,
 * while stretched, rotated, matrix and fractional-position blits pass the clip rectangle on to the
 * device. Transform draws are sorted into the simplest call that can express them, and box draws
 * are split into nine slices that go back through DrawImage.
 */
#include "foundation/Transform2D.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsMath.h"
#include "graphics/Image.h"
#include "graphics/RenderDevice.h"

#include <algorithm>
#include <cmath>

namespace Gliv {

using GraphicsMath::ClampToInt;
using GraphicsMath::TruncateToInt;

namespace {

// Triangles gathered per device call by DrawTrianglesTexStrip. It also sizes the array that
// function keeps on the stack, so a larger value costs stack space.
constexpr int kStripBatch = 100;

TRect<int> WholeImage(const Image& image)
{
    return TRect<int>(0, 0, image.GetWidth(), image.GetHeight());
}

// The sums are taken in 64 bits, because a large offset plus a width could overflow an int and
// then appear to fit. A rectangle that ends exactly on the image edge is accepted.
bool FitsImage(const Image& image, const TRect<int>& src)
{
    return static_cast<long long>(src.mX) + src.mWidth <= image.GetWidth() &&
           static_cast<long long>(src.mY) + src.mHeight <= image.GetHeight();
}

bool IsScaled(const GraphicsState& state)
{
    // The comparison is exact: a scale of 0.999 already sends a draw down the stretched path, and
    // only 1 on both axes keeps the pixel-for-pixel one.
    return state.mScaleX != 1.0f || state.mScaleY != 1.0f;
}

int GridColumns(const Image& image)
{
    // A column count of zero or less is treated as one column, so column 0 stays valid for an
    // image without a grid.
    return std::max(image.mNumCols, 1);
}

int GridRows(const Image& image)
{
    return std::max(image.mNumRows, 1);
}

// Rounds toward minus infinity, where C++ division rounds toward zero. For a = -5 and b = 32 the
// quotient is 0, but the remainder is non-zero and the signs differ, so the result is -1. Tile
// indexes left of the origin depend on this. b must not be 0.
long long FloorDiv(long long a, long long b)
{
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

// The tiles i in [first, last) of `count` tiles of `size` from `origin` that
// reach into [low, high); tiles outside draw nothing.
struct TileRange {
    long long mFirst;
    long long mLast;
};

TileRange VisibleTiles(long long count, long long origin, long long size, long long low, long long high)
{
    // With 5 tiles of 32 from origin 10 and a range of [50, 100), the first is 40 / 32 = 1 and the
    // end is 89 / 32 + 1 = 3, so tiles 1 and 2 remain. When nothing is visible mFirst is not below
    // mLast, which callers must treat as an empty range.
    return {std::max(0LL, FloorDiv(low - origin, size)), std::min(count, FloorDiv(high - origin - 1, size) + 1)};
}

} // namespace

// With an empty stack an image is drawn in mColor or, if not colorized, in plain white. Once the
// stack has entries, a colorized image takes mEffectiveColor and any other takes the top entry.
// The early return also keeps back() from being called on an empty stack.
Color Graphics::GetImageColor() const
{
    if (mColorMultStack.empty())
        return mColorizeImages ? mColor : Color::White;
    return mColorizeImages ? mEffectiveColor : mColorMultStack.back();
}

// Scales about the scale origin, rounding positions down and sizes up so that neighbouring pieces
// leave no gap. At scale 1.5 and origin 0, a piece at 3 of width 3 becomes position 4 and width 5;
// it ends at 9, where a neighbour at 6 lands. The input must already include the translation.
TRect<int> Graphics::ScaleRect(int x, int y, int width, int height) const
{
    const float scaledX = std::floor((static_cast<float>(x) - mScaleOrigX) * mScaleX);
    const float scaledY = std::floor((static_cast<float>(y) - mScaleOrigY) * mScaleY);
    return TRect<int>(TruncateToInt(static_cast<double>(scaledX) + mScaleOrigX),
                      TruncateToInt(static_cast<double>(scaledY) + mScaleOrigY),
                      TruncateToInt(std::ceil(static_cast<float>(width) * mScaleX)),
                      TruncateToInt(std::ceil(static_cast<float>(height) * mScaleY)));
}

// Draws at source size by intersecting the translated target with the clip and cutting the source
// rectangle to match. The state's scale plays no part, so callers that need it must take the
// stretched path instead.
void Graphics::DrawImageClipped(Image* image, int x, int y, const TRect<int>& src, bool mirror)
{
    // The translation is truncated to whole pixels before it is added, and the edges stay in 64
    // bits so that extreme positions cannot overflow.
    const long long left0 = static_cast<long long>(x) + TruncateToInt(mTransX);
    const long long top0 = static_cast<long long>(y) + TruncateToInt(mTransY);
    const long long clipRight = static_cast<long long>(mClipRect.mX) + mClipRect.mWidth;
    const long long clipBottom = static_cast<long long>(mClipRect.mY) + mClipRect.mHeight;
    const long long left = std::max<long long>(left0, mClipRect.mX);
    const long long width = std::min(clipRight, left0 + src.mWidth) - left;
    const long long top = std::max<long long>(top0, mClipRect.mY);
    const long long height = std::min(clipBottom, top0 + src.mHeight) - top;
    // An empty intersection ends the draw before the device is touched. It also ensures that the
    // width and height narrowed to int below are positive.
    if (width <= 0 || height <= 0)
        return;
    // A mirrored piece loses source columns from the opposite side. For a source 10 wide at 0,
    // drawn at 0 under a clip of 3 to 8, left is 3 and width is 5: the plain source starts at 3,
    // the mirrored one at 10 - 5 - 3 = 2.
    const long long srcX = mirror ? static_cast<long long>(src.mX) + src.mWidth - width - (left - left0)
                                  : static_cast<long long>(src.mX) + left - left0;
    const TRect<int> piece(ClampToInt(srcX), ClampToInt(static_cast<long long>(src.mY) + top - top0),
                           static_cast<int>(width), static_cast<int>(height));
    // Each draw selects this object's context just before its device call, and any new device call
    // here needs the same step first.
    mRenderDevice->SetCurrentContext(mRenderContext);
    if (mirror)
        mRenderDevice->BltMirror(image, static_cast<int>(left), static_cast<int>(top), piece, GetImageColor(),
                                 mDrawMode);
    else
        mRenderDevice->Blt(image, static_cast<int>(left), static_cast<int>(top), piece, GetImageColor(), mDrawMode);
}

void Graphics::DrawImage(Image* image, int x, int y)
{
    if (!image)
        return;
    if (IsScaled(*this))
        DrawImage(image, x, y, WholeImage(*image));
    else
        DrawImageClipped(image, x, y, WholeImage(*image), false);
}

// A source rectangle reaching past the right or bottom of the image draws nothing at all; it is
// not trimmed to fit.
void Graphics::DrawImage(Image* image, int x, int y, const TRect<int>& src)
{
    if (!image || !FitsImage(*image, src))
        return;
    if (!IsScaled(*this)) {
        DrawImageClipped(image, x, y, src, false);
        return;
    }
    // The translation goes in before the scaling, so it is scaled too, and the scale origin is
    // measured in translated coordinates.
    const TRect<int> dest = ScaleRect(ClampToInt(static_cast<long long>(x) + TruncateToInt(mTransX)),
                                      ClampToInt(static_cast<long long>(y) + TruncateToInt(mTransY)), src.mWidth,
                                      src.mHeight);
    mRenderDevice->SetCurrentContext(mRenderContext);
    mRenderDevice->BltStretched(image, dest, src, mClipRect, GetImageColor(), mDrawMode, mFastStretch, false);
}

// Stretches the source to the target rectangle. Translation is added first and the scale, if there
// is one, is then applied to the translated rectangle, the same order as in the position-only
// overload.
void Graphics::DrawImage(Image* image, const TRect<int>& dest, const TRect<int>& src)
{
    if (!image)
        return;
    TRect<int> target(ClampToInt(static_cast<long long>(dest.mX) + TruncateToInt(mTransX)),
                      ClampToInt(static_cast<long long>(dest.mY) + TruncateToInt(mTransY)), dest.mWidth,
                      dest.mHeight);
    if (IsScaled(*this))
        target = ScaleRect(target.mX, target.mY, target.mWidth, target.mHeight);
    mRenderDevice->SetCurrentContext(mRenderContext);
    mRenderDevice->BltStretched(image, target, src, mClipRect, GetImageColor(), mDrawMode, mFastStretch, false);
}

// The width and height given are the final size: this overload adds the translation but does not
// run the target through ScaleRect.
void Graphics::DrawImage(Image* image, int x, int y, int width, int height)
{
    if (!image)
        return;
    const TRect<int> target(ClampToInt(static_cast<long long>(x) + TruncateToInt(mTransX)),
                            ClampToInt(static_cast<long long>(y) + TruncateToInt(mTransY)), width, height);
    mRenderDevice->SetCurrentContext(mRenderContext);
    mRenderDevice->BltStretched(image, target, WholeImage(*image), mClipRect, GetImageColor(), mDrawMode,
                                mFastStretch, false);
}

void Graphics::DrawImageF(Image* image, float x, float y)
{
    if (image)
        DrawImageF(image, x, y, WholeImage(*image));
}

// Keeps the fractions of both the position and the translation, unlike the integer overloads,
// which truncate the translation to whole pixels.
void Graphics::DrawImageF(Image* image, float x, float y, const TRect<int>& src)
{
    if (!image)
        return;
    mRenderDevice->SetCurrentContext(mRenderContext);
    mRenderDevice->BltF(image, x + mTransX, y + mTransY, src, mClipRect, GetImageColor(), mDrawMode);
}

// A cel number outside 0 to the cel count draws nothing, so callers may pass an index without
// checking it first.
void Graphics::DrawImageCel(Image* image, int x, int y, int cel)
{
    if (image && cel >= 0 && cel < image->GetCelCount())
        DrawImage(image, x, y, image->GetCelRect(cel));
}

void Graphics::DrawImageCel(Image* image, const TRect<int>& dest, int cel)
{
    if (image && cel >= 0 && cel < image->GetCelCount())
        DrawImage(image, dest, image->GetCelRect(cel));
}

// Column and row are tested separately, since a column past the end could otherwise still name a
// cel in the next row.
void Graphics::DrawImageCel(Image* image, int x, int y, int column, int row)
{
    if (image && column >= 0 && column < GridColumns(*image) && row >= 0 && row < GridRows(*image))
        DrawImage(image, x, y, image->GetCelRect(column, row));
}

void Graphics::DrawImageCel(Image* image, const TRect<int>& dest, int column, int row)
{
    if (image && column >= 0 && column < GridColumns(*image) && row >= 0 && row < GridRows(*image))
        DrawImage(image, dest, image->GetCelRect(column, row));
}

// The cel chosen for the time goes through the range check in DrawImageCel, so an index outside
// the image's cels draws nothing.
void Graphics::DrawImageAnim(Image* image, int x, int y, int time)
{
    if (image)
        DrawImageCel(image, x, y, image->GetAnimCel(time));
}

void Graphics::DrawImageMirror(Image* image, int x, int y, bool mirror)
{
    if (image)
        DrawImageMirror(image, x, y, WholeImage(*image), mirror);
}

// The unmirrored case leaves the null and bounds checks to DrawImage. The mirrored one makes them
// itself, because DrawImageClipped dereferences neither check's result and assumes a valid image
// and source.
void Graphics::DrawImageMirror(Image* image, int x, int y, const TRect<int>& src, bool mirror)
{
    if (!mirror) {
        DrawImage(image, x, y, src);
        return;
    }
    if (image && FitsImage(*image, src))
        DrawImageClipped(image, x, y, src, true);
}

// Without mirroring this is an ordinary stretched draw, scale included. The mirrored target gets
// the translation only, and the final argument tells the device to flip.
void Graphics::DrawImageMirror(Image* image, const TRect<int>& dest, const TRect<int>& src, bool mirror)
{
    if (!mirror) {
        DrawImage(image, dest, src);
        return;
    }
    if (!image)
        return;
    const TRect<int> target(ClampToInt(static_cast<long long>(dest.mX) + TruncateToInt(mTransX)),
                            ClampToInt(static_cast<long long>(dest.mY) + TruncateToInt(mTransY)), dest.mWidth,
                            dest.mHeight);
    mRenderDevice->SetCurrentContext(mRenderContext);
    mRenderDevice->BltStretched(image, target, src, mClipRect, GetImageColor(), mDrawMode, mFastStretch, true);
}

// A null src selects the whole image. Position and translation keep their fractions, and the angle
// and centre reach the device unchanged.
void Graphics::DrawImageRotatedF(Image* image, float x, float y, double angle, float centerX, float centerY,
                                 const TRect<int>* src)
{
    if (!image)
        return;
    mRenderDevice->SetCurrentContext(mRenderContext);
    mRenderDevice->BltRotated(image, x + mTransX, y + mTransY, src ? *src : WholeImage(*image), mClipRect,
                              GetImageColor(), mDrawMode, angle, centerX, centerY);
}

void Graphics::DrawImageRotated(Image* image, int x, int y, double angle, int centerX, int centerY,
                                const TRect<int>* src)
{
    DrawImageRotatedF(image, static_cast<float>(x), static_cast<float>(y), angle, static_cast<float>(centerX),
                      static_cast<float>(centerY), src);
}

// Supplies the middle of the source as the centre, so a source 5 wide turns about 2.5. src is
// passed on as given, and a null is resolved again by the fuller overload.
void Graphics::DrawImageRotatedF(Image* image, float x, float y, double angle, const TRect<int>* src)
{
    if (!image)
        return;
    const TRect<int> rect = src ? *src : WholeImage(*image);
    DrawImageRotatedF(image, x, y, angle, static_cast<float>(rect.mWidth) * 0.5f,
                      static_cast<float>(rect.mHeight) * 0.5f, src);
}

// The centre here is a whole pixel: integer division gives 2 for a source 5 wide, where the float
// overload uses 2.5.
void Graphics::DrawImageRotated(Image* image, int x, int y, double angle, const TRect<int>* src)
{
    if (!image)
        return;
    const TRect<int> rect = src ? *src : WholeImage(*image);
    DrawImageRotated(image, x, y, angle, rect.mWidth / 2, rect.mHeight / 2, src);
}

void Graphics::DrawImageMatrix(Image* image, const GlivMatrix3& matrix, float x, float y)
{
    if (image)
        DrawImageMatrix(image, matrix, WholeImage(*image), x, y);
}

// The translation is added to the position and not folded into the matrix, so the caller's matrix
// is used untouched.
void Graphics::DrawImageMatrix(Image* image, const GlivMatrix3& matrix, const TRect<int>& src, float x, float y)
{
    if (!image)
        return;
    mRenderDevice->SetCurrentContext(mRenderContext);
    mRenderDevice->BltMatrix(image, x + mTransX, y + mTransY, matrix, mClipRect, GetImageColor(), mDrawMode, src,
                             mLinearBlend);
}

void Graphics::DrawImageTransform(Image* image, const Transform2D& transform, float x, float y)
{
    if (image)
        DrawImageTransformed(image, transform, WholeImage(*image), x, y, false);
}

void Graphics::DrawImageTransform(Image* image, const Transform2D& transform, const TRect<int>& src, float x,
                                  float y)
{
    if (image)
        DrawImageTransformed(image, transform, src, x, y, false);
}

void Graphics::DrawImageTransformF(Image* image, const Transform2D& transform, float x, float y)
{
    if (image)
        DrawImageTransformed(image, transform, WholeImage(*image), x, y, true);
}

void Graphics::DrawImageTransformF(Image* image, const Transform2D& transform, const TRect<int>& src, float x,
                                   float y)
{
    if (image)
        DrawImageTransformed(image, transform, src, x, y, true);
}

// Treats x and y as where the middle of the source goes and picks the simplest draw for the
// transform, testing matrix, rotation, scale and plain translation in that order. The callers here
// check the image for null, which matters because the last sub-pixel branch hands it straight to
// the device.
void Graphics::DrawImageTransformed(Image* image, const Transform2D& t, const TRect<int>& src, float x, float y,
                                    bool subPixel)
{
    const float halfWidth = static_cast<float>(src.mWidth) * 0.5f;
    const float halfHeight = static_cast<float>(src.mHeight) * 0.5f;

    // The matrix path receives x and y as they are; the half-size shift to a top-left corner is
    // made only in the branches below.
    if (t.mMatrixMode || (mGraphics3D && subPixel)) {
        DrawImageMatrix(image, t.GetMatrix(), src, x, y);
        return;
    }
    if (t.mHasRotation) {
        // The pre-translation moves the pivot inside the source and the position moves back by the
        // same amount. For a source 10 wide, a pre-translation of 2 and x = 100, the centre is 3
        // and atX is 97.5, so the pivot stays at 100.5 whatever the pre-translation is.
        const float centerX = halfWidth - t.mPreTransX;
        const float centerY = halfHeight - t.mPreTransY;
        const float atX = x + t.mPostTransX - centerX + 0.5f;
        const float atY = y + t.mPostTransY - centerY + 0.5f;
        if (subPixel)
            DrawImageRotatedF(image, atX, atY, t.mAngle, centerX, centerY, &src);
        else
            DrawImageRotated(image, TruncateToInt(atX), TruncateToInt(atY), t.mAngle, TruncateToInt(centerX),
                             TruncateToInt(centerY), &src);
        return;
    }
    if (t.mHasScale) {
        // An exact horizontal flip needs no resampling, so it is drawn at source size. The
        // position is a whole pixel even when subPixel is set; adding 0.5 before truncating rounds
        // non-negative values to the nearest pixel.
        if (t.mScaleX == -1.0f && t.mScaleY == 1.0f) {
            DrawImageMirror(image, TruncateToInt(x + t.mPreTransX + t.mPostTransX - halfWidth + 0.5f),
                            TruncateToInt(y + t.mPreTransY + t.mPostTransY - halfHeight + 0.5f), src, true);
            return;
        }
        // Half the scaled size on each axis, so the target spreads evenly about the centre. A
        // source 20 wide at scale 1.5 gives dx = 15: the target starts 15 left of the centre and
        // is 30 wide.
        const float dx = halfWidth * t.mScaleX;
        const float dy = halfHeight * t.mScaleY;
        DrawImageMirror(image,
                        TRect<int>(TruncateToInt(x + t.mPostTransX - dx), TruncateToInt(y + t.mPostTransY - dy),
                                   TruncateToInt(2.0f * dx), TruncateToInt(2.0f * dy)),
                        src, t.mScaleX == -1.0f);
        return;
    }
    // With neither rotation nor scale the two translations simply add up, and subtracting half the
    // size turns the centre into a top-left corner.
    const float atX = x + t.mPreTransX + t.mPostTransX - halfWidth + 0.5f;
    const float atY = y + t.mPreTransY + t.mPostTransY - halfHeight + 0.5f;
    if (subPixel) {
        mRenderDevice->SetCurrentContext(mRenderContext);
        mRenderDevice->BltF(image, atX + mTransX, atY + mTransY, src, mClipRect, GetImageColor(), mDrawMode);
    } else {
        DrawImage(image, TruncateToInt(atX), TruncateToInt(atY), src);
    }
}

void Graphics::DrawTrianglesTex(Image* image, const GlivVertex2D (*triangles)[3], int count)
{
    mRenderDevice->SetCurrentContext(mRenderContext);
    mRenderDevice->BltTriangles(image, triangles, count, GetImageColor(), mDrawMode, mTransX, mTransY, mLinearBlend,
                                &mClipRect);
}

// Colour, draw mode, offset, smoothing and clip all come from the caller. The state's own
// translation and clip are not added, so a caller that wants them must pass them in.
void Graphics::DrawTrianglesTex(Image* image, const GlivVertex2D (*triangles)[3], int count, const Color& color,
                                int drawMode, float tx, float ty, bool smooth, const TRect<int>* clip)
{
    mRenderDevice->SetCurrentContext(mRenderContext);
    mRenderDevice->BltTriangles(image, triangles, count, color, drawMode, tx, ty, smooth, clip);
}

void Graphics::DrawTriangleTex(Image* image, const GlivVertex2D& a, const GlivVertex2D& b, const GlivVertex2D& c)
{
    const GlivVertex2D triangle[1][3] = {{a, b, c}};
    DrawTrianglesTex(image, triangle, 1);
}

// count is the number of triangles, not vertices: the array must hold count + 2 vertices, as
// triangle i uses vertices i, i + 1 and i + 2. A count of 250 goes out in batches of 100, 100 and
// 50.
void Graphics::DrawTrianglesTexStrip(Image* image, const GlivVertex2D* vertices, int count)
{
    GlivVertex2D batch[kStripBatch][3];
    const Color color = GetImageColor();
    for (int start = 0; start < count; start += kStripBatch) {
        const int size = std::min(kStripBatch, count - start);
        // Indexing from start carries the strip across batches: the second one begins with
        // vertices 100, 101 and 102, the first two of which also belong to the last triangle of
        // the first batch.
        for (int i = 0; i < size; ++i)
            for (int k = 0; k < 3; ++k)
                batch[i][k] = vertices[start + i + k];
        mRenderDevice->SetCurrentContext(mRenderContext);
        mRenderDevice->BltTriangles(image, batch, size, color, mDrawMode, mTransX, mTransY, mLinearBlend, nullptr);
    }
}

// --- Nine-slice boxes --------------------------------------------------------

void Graphics::DrawImageBox(const TRect<int>& src, const TRect<int>& dest, Image* image)
{
    DrawImageBoxPieces(src, dest, image, false);
}

void Graphics::DrawImageBox(const TRect<int>& dest, Image* image)
{
    if (image)
        DrawImageBoxPieces(WholeImage(*image), dest, image, false);
}

void Graphics::DrawImageBoxStretch(const TRect<int>& src, const TRect<int>& dest, Image* image)
{
    DrawImageBoxPieces(src, dest, image, true);
}

void Graphics::DrawImageBoxStretch(const TRect<int>& dest, Image* image)
{
    if (image)
        DrawImageBoxPieces(WholeImage(*image), dest, image, true);
}

// Draws a box from nine slices of src: corners, edges and a centre. The stretching form fills the
// gaps with enlarged slices, the other one repeats them. All output goes through DrawImage, which
// applies translation and scale, so positions here stay untranslated.
void Graphics::DrawImageBoxPieces(const TRect<int>& src, const TRect<int>& dest, Image* image, bool stretch)
{
    if (!image || src.mWidth < 1 || src.mHeight < 1)
        return;
    // The middle slice takes what the division by three leaves over: a source 10 wide splits into
    // 3, 4 and 3. For any width of at least 1 the middle is at least 1, which keeps the tile
    // counts below from dividing by zero.
    const int cw = src.mWidth / 3;
    const int ch = src.mHeight / 3;
    const int mw = src.mWidth - 2 * cw;
    const int mh = src.mHeight - 2 * ch;
    // Source slices by column (left, middle, right) and row (top, middle, bottom).
    const int sliceX[3] = {src.mX, ClampToInt(static_cast<long long>(src.mX) + cw),
                           ClampToInt(static_cast<long long>(src.mX) + cw + mw)};
    const int sliceY[3] = {src.mY, ClampToInt(static_cast<long long>(src.mY) + ch),
                           ClampToInt(static_cast<long long>(src.mY) + ch + mh)};
    const int sliceW[3] = {cw, mw, cw};
    const int sliceH[3] = {ch, mh, ch};
    auto piece = [&](int column, int row) {
        return TRect<int>(sliceX[column], sliceY[row], sliceW[column], sliceH[row]);
    };

    // A target too small for two full corners shares its size between them, rounding up. With a
    // width of 5 and corners of 3, cornerW is 2 + 1 = 3, the corners overlap by one column and
    // innerW becomes -1, so no middle part is left.
    const bool shrinkW = dest.mWidth < 2 * cw;
    const bool shrinkH = dest.mHeight < 2 * ch;
    const int cornerW = shrinkW ? dest.mWidth / 2 + (dest.mWidth & 1) : cw;
    const int cornerH = shrinkH ? dest.mHeight / 2 + (dest.mHeight & 1) : ch;
    const int right = ClampToInt(static_cast<long long>(dest.mX) + dest.mWidth - cornerW);
    const int bottom = ClampToInt(static_cast<long long>(dest.mY) + dest.mHeight - cornerH);
    const int innerW = ClampToInt(static_cast<long long>(dest.mWidth) - 2LL * cornerW);
    const int innerH = ClampToInt(static_cast<long long>(dest.mHeight) - 2LL * cornerH);

    if (stretch) {
        DrawImage(image, TRect<int>(dest.mX, dest.mY, cornerW, cornerH), piece(0, 0));
        DrawImage(image, TRect<int>(right, dest.mY, cornerW, cornerH), piece(2, 0));
        DrawImage(image, TRect<int>(dest.mX, bottom, cornerW, cornerH), piece(0, 2));
        DrawImage(image, TRect<int>(right, bottom, cornerW, cornerH), piece(2, 2));
        const int innerX = ClampToInt(static_cast<long long>(dest.mX) + cornerW);
        const int innerY = ClampToInt(static_cast<long long>(dest.mY) + cornerH);
        // A shrunk or exactly filled axis leaves an inner size of zero or less, and its edge and
        // centre pieces are skipped.
        if (innerW > 0) {
            DrawImage(image, TRect<int>(innerX, dest.mY, innerW, cornerH), piece(1, 0));
            DrawImage(image, TRect<int>(innerX, bottom, innerW, cornerH), piece(1, 2));
        }
        if (innerH > 0) {
            DrawImage(image, TRect<int>(dest.mX, innerY, cornerW, innerH), piece(0, 1));
            DrawImage(image, TRect<int>(right, innerY, cornerW, innerH), piece(2, 1));
        }
        if (innerW > 0 && innerH > 0)
            DrawImage(image, TRect<int>(innerX, innerY, innerW, innerH), piece(1, 1));
        return;
    }

    // One shrunk axis is enough to switch off tiling for the corners and edges, because the corner
    // size then no longer matches the source slice.
    const bool tiled = !shrinkW && !shrinkH;
    // The tiled form draws every piece at its own size; the shrunk one
    // stretches the corners and edges to the shrunk corner size.
    auto draw = [&](long long x, long long y, int width, int height, int column, int row) {
        const int atX = ClampToInt(x);
        const int atY = ClampToInt(y);
        if (tiled)
            DrawImage(image, atX, atY, piece(column, row));
        else
            DrawImage(image, TRect<int>(atX, atY, width, height), piece(column, row));
    };
    // Rounds up so that the tiles cover the whole gap. For a target of 100, corners of 10 and
    // tiles of 12 this is 91 / 12 = 7 tiles, or 84 pixels for a gap of 80; the clip set later cuts
    // off the surplus 4.
    const long long columns = (static_cast<long long>(dest.mWidth) - 2 * cw + mw - 1) / mw;
    const long long rows = (static_cast<long long>(dest.mHeight) - 2 * ch + mh - 1) / mh;
    const long long tileLeft = static_cast<long long>(dest.mX) + cornerW;
    const long long tileTop = static_cast<long long>(dest.mY) + cornerH;
    // Only the tiles that can reach into the clip are drawn; under a scale the
    // clip is taken back to unscaled positions, with a tile to spare each side.
    auto visible = [](long long count, long long origin, long long size, float scale, float scaleOrigin,
                          long long low, long long high) {
        if (scale == 1.0f)
            return VisibleTiles(count, origin, size, low, high);
        // Inverts the mapping of ScaleRect: at scale 2 about origin 0, a clip from 100 to 200
        // becomes 50 to 100 in unscaled positions.
        double from = scaleOrigin + (static_cast<double>(low) - scaleOrigin) / scale;
        double to = scaleOrigin + (static_cast<double>(high) - scaleOrigin) / scale;
        // A vanishing or broken scale places every tile nowhere.
        if (!(scale != 0.0f) || !std::isfinite(scale) || !std::isfinite(from) || !std::isfinite(to))
            return TileRange{0, 0};
        // Bounds the values before they are cast, since converting a double outside the range of
        // long long is undefined.
        constexpr double kLimit = 1.0e15;
        // A negative scale reverses the two ends, while VisibleTiles expects the lower one first.
        if (from > to)
            std::swap(from, to);
        from = std::clamp(std::floor(from), -kLimit, kLimit);
        to = std::clamp(std::ceil(to), -kLimit, kLimit);
        return VisibleTiles(count, origin, size, static_cast<long long>(from) - size - 1,
                            static_cast<long long>(to) + size + 1);
    };
    // across and down read mClipRect when they are called, so they must run after ClipRect to see
    // the clip then in force. The origin includes the truncated translation because the clip is
    // held in translated coordinates.
    auto across = [&]() {
        return visible(columns, tileLeft + TruncateToInt(mTransX), mw, mScaleX, mScaleOrigX, mClipRect.mX,
                       static_cast<long long>(mClipRect.mX) + mClipRect.mWidth);
    };
    auto down = [&]() {
        return visible(rows, tileTop + TruncateToInt(mTransY), mh, mScaleY, mScaleOrigY, mClipRect.mY,
                       static_cast<long long>(mClipRect.mY) + mClipRect.mHeight);
    };

    // The corners are drawn before the clip is narrowed to the gap between them, which would
    // otherwise cut them away.
    draw(dest.mX, dest.mY, cornerW, cornerH, 0, 0);
    draw(right, dest.mY, cornerW, cornerH, 2, 0);
    draw(dest.mX, bottom, cornerW, cornerH, 0, 2);
    draw(right, bottom, cornerW, cornerH, 2, 2);

    // Each band sets its own clip between PushState and PopState. The pairs must stay balanced, or
    // one band's clip would carry over into the next and into the caller's drawing.
    PushState();
    // Cuts the last column of tiles where it overhangs, keeping the top and bottom edges off the
    // right-hand corners.
    ClipRect(ClampToInt(tileLeft), dest.mY, innerW, dest.mHeight);
    for (TileRange i = across(); i.mFirst < i.mLast; ++i.mFirst) {
        draw(tileLeft + i.mFirst * mw, dest.mY, mw, cornerH, 1, 0);
        draw(tileLeft + i.mFirst * mw, bottom, mw, cornerH, 1, 2);
    }
    PopState();

    PushState();
    // Does the same for the side edges, whose last row may reach past the start of the bottom
    // corners.
    ClipRect(dest.mX, ClampToInt(tileTop), dest.mWidth, innerH);
    for (TileRange j = down(); j.mFirst < j.mLast; ++j.mFirst) {
        draw(dest.mX, tileTop + j.mFirst * mh, cornerW, mh, 0, 1);
        draw(right, tileTop + j.mFirst * mh, cornerW, mh, 2, 1);
    }
    PopState();

    PushState();
    ClipRect(ClampToInt(tileLeft), ClampToInt(tileTop), innerW, innerH);
    // The clip does not change during the loops, so one row range serves every column. The centre
    // can be drawn at its own size without a stretched form, because a shrunk axis has a tile
    // count of zero or less and leaves these loops nothing to draw.
    const TileRange centreRows = down();
    for (TileRange i = across(); i.mFirst < i.mLast; ++i.mFirst)
        for (long long j = centreRows.mFirst; j < centreRows.mLast; ++j)
            DrawImage(image, ClampToInt(tileLeft + i.mFirst * mw), ClampToInt(tileTop + j * mh), piece(1, 1));
    PopState();
}

} // namespace Gliv
