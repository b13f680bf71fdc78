/*
 * Chooses the path for each fill, line and blit on a device image. FillRect, DrawLine and Blt hand
 * over to MemoryImage when UsesMemoryDrawing() says so; otherwise mode 0 selects the normal
 * routine and mode 1 the additive one. Horizontal and vertical lines come back through FillRect,
 * and BltF joins the rotated path with zero rotation values. Coverage spans go straight to the
 * surface routine.
 */
#include "graphics/DeviceImage.h"
#include "graphics/DeviceImageSurfaceDraw.h"
#include "graphics/IGraphicsDriver.h"

#include <algorithm>

// Each drawing operation goes either to the memory image's software drawing
// or to the routines that draw into the device surface. Those routines drop
// the memory copies themselves once they have drawn, so a failed lock or an
// unknown draw mode leaves the memory pixels as they were.

namespace Gliv {

namespace {

// Drops the fraction towards zero, so 2.7 gives 2 and -0.5 gives 0.
int Trunc(double value)
{
    return static_cast<int>(value);
}

} // namespace

void DeviceImage::FillRect(const TRect<int>& rect, const Color& color, int drawMode)
{
    // Runs ahead of both branches. DrawLine relies on this, as it hands over its straight lines
    // without committing first.
    CommitBits();
    if (UsesMemoryDrawing()) {
        MemoryImage::FillRect(rect, color, drawMode);
        return;
    }
    if (drawMode == 0)
        NormalFillRect(rect, color);
    else if (drawMode == 1)
        AdditiveFillRect(rect, color);
}

void DeviceImage::FillScanLinesWithCoverage(Span* spans, int count, const Color& color, int, const unsigned char* coverage,
                                            int coverX, int coverY, int coverWidth, int)
{
    // The last argument is ignored and no bounds are tested, so the spans must already lie within
    // the coverage.
    SurfaceDraw::FillSpansWithCoverage(*this, spans, count, color, coverage, coverX, coverY, coverWidth);
}

void DeviceImage::DrawLine(double startX, double startY, double endX, double endY, const Color& color, int drawMode,
                           bool antiAlias)
{
    if (UsesMemoryDrawing()) {
        MemoryImage::DrawLine(startX, startY, endX, endY, color, drawMode, antiAlias);
        return;
    }
    // Both end pixels count: x from 2.7 to 5.2 gives left 2, right 5 and width 4. The height works
    // out as 1, and antiAlias has no effect here. A single point also ends up here, as a 1 by 1
    // rectangle.
    if (startY == endY) {
        const int left = Trunc(std::min(startX, endX));
        const int right = Trunc(std::max(startX, endX));
        FillRect(TRect<int>(left, Trunc(startY), right - left + 1, Trunc(endY - startY + 1.0)), color, drawMode);
        return;
    }
    if (startX == endX) {
        const int top = Trunc(std::min(startY, endY));
        const int bottom = Trunc(std::max(startY, endY));
        FillRect(TRect<int>(Trunc(startX), top, Trunc(endX - startX + 1.0), bottom - top + 1), color, drawMode);
        return;
    }
    CommitBits();
    if (antiAlias) {
        if (drawMode == 0)
            NormalDrawLineAA(startX, startY, endX, endY, color);
        else if (drawMode == 1)
            AdditiveDrawLineAA(startX, startY, endX, endY, color);
    } else {
        if (drawMode == 0)
            NormalDrawLine(startX, startY, endX, endY, color);
        else if (drawMode == 1)
            AdditiveDrawLine(startX, startY, endX, endY, color);
    }
}

void DeviceImage::Blt(Image* src, int x, int y, const TRect<int>& srcRect, const Color& color, int drawMode)
{
    // Set before the path is chosen, so a memory blit marks the source too. src must not be null.
    src->mDrawn = true;
    CommitBits();
    if (UsesMemoryDrawing()) {
        MemoryImage::Blt(src, x, y, srcRect, color, drawMode);
        return;
    }
    if (drawMode == 0)
        NormalBlt(src, x, y, srcRect, color);
    else if (drawMode == 1)
        AdditiveBlt(src, x, y, srcRect, color);
}

void DeviceImage::BltF(Image* src, float x, float y, const TRect<int>& srcRect, const TRect<int>& clipRect,
                       const Color& color, int drawMode)
{
    src->mDrawn = true;
    CommitBits();
    BltRotated(src, x, y, srcRect, clipRect, color, drawMode, 0.0, 0.0f, 0.0f);
}

// No memory fallback: a memory image draws nothing mirrored.
void DeviceImage::BltMirror(Image* src, int x, int y, const TRect<int>& srcRect, const Color& color, int drawMode)
{
    CommitBits();
    if (drawMode == 0)
        NormalBltMirror(src, x, y, srcRect, color);
    else if (drawMode == 1)
        AdditiveBltMirror(src, x, y, srcRect, color);
}

} // namespace Gliv
