/*
 * Stands in for a renderer where nothing is to be drawn: drawing and state calls return at once
 * without touching their arguments, and the few calls with a result give fixed answers. No state
 * is kept, so calls may come in any order.
 */
#include "graphics/NullRenderDevice.h"

namespace Gliv {

// Callers have to test for null before using 3D drawing.
RenderDevice3D* NullRenderDevice::Get3D()
{
    return nullptr;
}

bool NullRenderDevice::CanFillPoly()
{
    return false;
}

// The handle is the same 1 that GetCurrentContext returns, whatever image is passed, so code that
// saves, sets and restores a context sees one consistent value. Nothing is allocated, which leaves
// DeleteContext nothing to release.
HRenderContext NullRenderDevice::CreateContext(Image*, const HRenderContext&)
{
    return 1;
}

void NullRenderDevice::DeleteContext(const HRenderContext&) {}

void NullRenderDevice::SetCurrentContext(const HRenderContext&) {}

HRenderContext NullRenderDevice::GetCurrentContext() const
{
    return 1;
}

// No stack is kept, so pushes and pops need not balance here.
void NullRenderDevice::PushState() {}
void NullRenderDevice::PopState() {}
void NullRenderDevice::ClearRect(const TRect<int>&) {}
void NullRenderDevice::FillRect(const TRect<int>&, const Color&, int) {}
void NullRenderDevice::FillScanLinesWithCoverage(Span*, int, const Color&, int, const unsigned char*, int, int, int,
                                                 int)
{
}
void NullRenderDevice::FillPoly(const TPoint<int>*, int, const TRect<int>*, const Color&, int, int, int) {}
void NullRenderDevice::DrawLine(double, double, double, double, const Color&, int, bool) {}
void NullRenderDevice::Blt(Image*, int, int, const TRect<int>&, const Color&, int) {}
void NullRenderDevice::BltF(Image*, float, float, const TRect<int>&, const TRect<int>&, const Color&, int) {}
void NullRenderDevice::BltRotated(Image*, float, float, const TRect<int>&, const TRect<int>&, const Color&, int, double,
                                  float, float)
{
}
void NullRenderDevice::BltMatrix(Image*, float, float, const GlivMatrix3&, const TRect<int>&, const Color&, int,
                                 const TRect<int>&, bool)
{
}
void NullRenderDevice::BltTriangles(Image*, const GlivVertex2D (*)[3], int, const Color&, int, float, float, bool,
                                    const TRect<int>*)
{
}
void NullRenderDevice::BltMirror(Image*, int, int, const TRect<int>&, const Color&, int) {}
void NullRenderDevice::BltStretched(Image*, const TRect<int>&, const TRect<int>&, const TRect<int>&, const Color&, int,
                                    bool, bool)
{
}

} // namespace Gliv
