/*
 * Overrides each pure virtual function of RenderDevice, so an object of this class can be created
 * and used through that interface. The class adds no fields, so it keeps no state of its own
 * between calls. DrawRect and FillScanLines are inherited, and both split their work into FillRect
 * calls that land in the override here. The base destructor is protected and not virtual, so an
 * instance has to be deleted as a NullRenderDevice.
 */
#pragma once

#include "graphics/RenderDevice.h"

namespace Gliv {

// Draws nothing: the last device a Graphics falls back to. Every context it
// hands out is 1.
class NullRenderDevice : public RenderDevice {
public:
    RenderDevice3D* Get3D() override;
    bool CanFillPoly() override;
    // By the interface's rule a result of 0 means that target cannot be drawn into; the 1 handed
    // out here passes a caller's test for that.
    HRenderContext CreateContext(Image* target, const HRenderContext& parent) override;
    void DeleteContext(const HRenderContext& context) override;
    void SetCurrentContext(const HRenderContext& context) override;
    // Since its contexts share one value, comparing handles from this device cannot tell two
    // targets apart.
    HRenderContext GetCurrentContext() const override;
    void PushState() override;
    void PopState() override;
    void ClearRect(const TRect<int>& rect) override;
    void FillRect(const TRect<int>& rect, const Color& color, int drawMode) override;
    void FillScanLinesWithCoverage(Span* spans, int count, const Color& color, int drawMode,
                                   const unsigned char* coverage, int coverX, int coverY, int coverWidth,
                                   int coverHeight) override;
    void FillPoly(const TPoint<int>* points, int count, const TRect<int>* clip, const Color& color, int drawMode,
                  int tx, int ty) override;
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode,
                  bool antiAlias) override;
    void Blt(Image* image, int x, int y, const TRect<int>& src, const Color& color, int drawMode) override;
    void BltF(Image* image, float x, float y, const TRect<int>& src, const TRect<int>& clip, const Color& color,
              int drawMode) override;
    void BltRotated(Image* image, float x, float y, const TRect<int>& src, const TRect<int>& clip, const Color& color,
                    int drawMode, double angle, float centerX, float centerY) override;
    void BltMatrix(Image* image, float x, float y, const GlivMatrix3& matrix, const TRect<int>& clip,
                   const Color& color, int drawMode, const TRect<int>& src, bool smooth) override;
    void BltTriangles(Image* image, const GlivVertex2D (*triangles)[3], int count, const Color& color, int drawMode,
                      float tx, float ty, bool smooth, const TRect<int>* clip) override;
    void BltMirror(Image* image, int x, int y, const TRect<int>& src, const Color& color, int drawMode) override;
    void BltStretched(Image* image, const TRect<int>& dest, const TRect<int>& src, const TRect<int>& clip,
                      const Color& color, int drawMode, bool fast, bool mirror) override;
};

} // namespace Gliv
