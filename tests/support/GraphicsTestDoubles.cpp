/*
 * Turns each drawing, state or resource call into one line of text and appends it to mCalls
 * through Record, so a test can compare the order and arguments of calls as plain strings. Small
 * helpers format rectangles, colours and floating-point numbers, and the lines built from them
 * share one layout. Most pointer arguments are left out of the text and not read. Plain queries
 * answer with fixed or stored values and record nothing. The only device state kept besides the
 * list is the next context handle and the current one; transforms and pushed states are written
 * down but not tracked.
 */
#include "support/GraphicsTestDoubles.h"

#include "foundation/GlivMatrix.h"
#include "graphics/Image.h"

#include <cstdio>

namespace Gliv::Testing {

namespace {

// Writes position and then size, not two corners: a rectangle at 10,20 that is 6 wide and 1 high
// gives "10 20 6 1". There is no space at either end, so callers add their own.
std::string RectText(const TRect<int>& r)
{
    return std::to_string(r.mX) + " " + std::to_string(r.mY) + " " + std::to_string(r.mWidth) + " " +
           std::to_string(r.mHeight);
}

// Commas instead of spaces keep a colour as a single word in the line, in the order red, green,
// blue, alpha: opaque red is "255,0,0,255".
std::string ColorText(const Color& c)
{
    return std::to_string(c.mRed) + "," + std::to_string(c.mGreen) + "," + std::to_string(c.mBlue) + "," +
           std::to_string(c.mAlpha);
}

// Shortest form of a number: 1.5 not 1.500000.
std::string Num(double value)
{
    // %g keeps at most six significant digits, so 0.1f prints as 0.1 without its float rounding
    // noise, while 1234567 becomes 1.23457e+06. Two values that differ only beyond the sixth digit
    // give the same text. Even the longest such result fits in 32 characters.
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// The result begins with a space, so callers append it directly after the previous field: "
// 255,0,0,255 mode 0".
std::string DrawText(const Color& color, int drawMode)
{
    return " " + ColorText(color) + " mode " + std::to_string(drawMode);
}

} // namespace

// Returns copies in the order the calls were made, so the result stays valid when mCalls grows or
// is cleared.
std::vector<std::string> RecordingRenderDevice::CallsStartingWith(const std::string& prefix) const
{
    std::vector<std::string> calls;
    // compare stops at the end of a shorter call, which then counts as different, and an empty
    // prefix matches every call. The match is on text, not on whole names: "SetTexture" also finds
    // "SetTextureWrap 0 1 1", whereas "SetTexture " with a trailing space does not.
    for (const std::string& call : mCalls)
        if (call.compare(0, prefix.size(), prefix) == 0)
            calls.push_back(call);
    return calls;
}

void RecordingRenderDevice::Record(std::string call)
{
    mCalls.push_back(std::move(call));
}

// The device is its own 3D side, so calls made through the returned pointer land in the same
// mCalls list as the rest.
RenderDevice3D* RecordingRenderDevice::Get3D()
{
    return this;
}

bool RecordingRenderDevice::CanFillPoly()
{
    return mFillsPolygons;
}

HRenderContext RecordingRenderDevice::CreateContext(Image* target, const HRenderContext& parent)
{
    // The target is read only in the RenderTargets setting, where it must not be null; the other
    // two settings decide without looking at it.
    const bool accepted = mAccepts == Accepts::Everything ||
                          (mAccepts == Accepts::RenderTargets && (target->mFlags & ImageFlag_RenderTarget) != 0);
    // A handle is used up only on success. With the starting value of 100, an accepted, a refused
    // and another accepted call return 100, 0 and 101.
    const HRenderContext context = accepted ? mNextContext++ : 0;
    // Refused requests are recorded as well, with 0 as the new handle: "CreateContext 0 parent
    // 100".
    Record("CreateContext " + std::to_string(context) + " parent " + std::to_string(parent));
    return context;
}

void RecordingRenderDevice::DeleteContext(const HRenderContext& context)
{
    // Leaves mCurrentContext alone, so deleting the current context does not change what
    // GetCurrentContext returns.
    Record("DeleteContext " + std::to_string(context));
}

void RecordingRenderDevice::SetCurrentContext(const HRenderContext& context)
{
    // Any handle is taken as given, including 0 or one that CreateContext did not hand out.
    mCurrentContext = context;
    Record("SetCurrentContext " + std::to_string(context));
}

HRenderContext RecordingRenderDevice::GetCurrentContext() const
{
    return mCurrentContext;
}

void RecordingRenderDevice::PushState()
{
    Record("PushState");
}

void RecordingRenderDevice::PopState()
{
    Record("PopState");
}

void RecordingRenderDevice::ClearRect(const TRect<int>& rect)
{
    Record("ClearRect " + RectText(rect));
}

void RecordingRenderDevice::FillRect(const TRect<int>& rect, const Color& color, int drawMode)
{
    // A full line reads "FillRect 10 20 6 1 255,0,0,255 mode 0".
    Record("FillRect " + RectText(rect) + " " + ColorText(color) + " mode " + std::to_string(drawMode));
}

void RecordingRenderDevice::FillScanLinesWithCoverage(Span*, int count, const Color& color, int drawMode,
                                                      const unsigned char*, int coverX, int coverY, int coverWidth,
                                                      int coverHeight)
{
    // Only the number of spans is written; the spans and the coverage bytes are not read. The four
    // cover values are packed into a rectangle so that they print in the usual order.
    Record("FillScanLinesWithCoverage " + std::to_string(count) + DrawText(color, drawMode) + " cover " +
           RectText(TRect<int>(coverX, coverY, coverWidth, coverHeight)));
}

void RecordingRenderDevice::FillPoly(const TPoint<int>*, int count, const TRect<int>* clip, const Color& color,
                                     int drawMode, int tx, int ty)
{
    // The clip is dereferenced without a check, so callers must pass one; BltTriangles, by
    // contrast, accepts null. The points themselves do not appear in the line, only their count
    // and the offset after "by".
    Record("FillPoly " + std::to_string(count) + " clip " + RectText(*clip) + DrawText(color, drawMode) + " by " +
           std::to_string(tx) + " " + std::to_string(ty));
}

void RecordingRenderDevice::DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode,
                                     bool antiAlias)
{
    // The "aa" suffix appears only for antialiased lines; optional flags on the blits work the
    // same way, so their absence means false.
    Record("DrawLine " + Num(x1) + " " + Num(y1) + " " + Num(x2) + " " + Num(y2) + DrawText(color, drawMode) +
           (antiAlias ? " aa" : ""));
}

void RecordingRenderDevice::Blt(Image*, int x, int y, const TRect<int>& src, const Color& color, int drawMode)
{
    // The destination position comes first, then the source rectangle: "Blt 5 6 0 0 32 16" draws a
    // 32 by 16 area at 5,6. Which image was used is not recorded.
    Record("Blt " + std::to_string(x) + " " + std::to_string(y) + " " + RectText(src) + DrawText(color, drawMode));
}

void RecordingRenderDevice::BltF(Image*, float x, float y, const TRect<int>& src, const TRect<int>& clip,
                                 const Color& color, int drawMode)
{
    Record("BltF " + Num(x) + " " + Num(y) + " " + RectText(src) + " clip " + RectText(clip) +
           DrawText(color, drawMode));
}

void RecordingRenderDevice::BltRotated(Image*, float x, float y, const TRect<int>& src, const TRect<int>& clip,
                                       const Color& color, int drawMode, double angle, float centerX, float centerY)
{
    Record("BltRotated " + Num(x) + " " + Num(y) + " " + RectText(src) + " clip " + RectText(clip) +
           DrawText(color, drawMode) + " angle " + Num(angle) + " about " + Num(centerX) + " " + Num(centerY));
}

void RecordingRenderDevice::BltMatrix(Image*, float x, float y, const GlivMatrix3& matrix, const TRect<int>& clip,
                                      const Color& color, int drawMode, const TRect<int>& src, bool smooth)
{
    // The matrix is flattened row by row, each element with its own leading space, and follows
    // directly after the position.
    std::string m;
    for (const auto& row : matrix.m)
        for (float v : row)
            m += " " + Num(v);
    Record("BltMatrix " + Num(x) + " " + Num(y) + m + " clip " + RectText(clip) + " " + RectText(src) +
           DrawText(color, drawMode) + (smooth ? " smooth" : ""));
}

void RecordingRenderDevice::BltTriangles(Image*, const GlivVertex2D (*triangles)[3], int count, const Color& color,
                                         int drawMode, float tx, float ty, bool smooth, const TRect<int>* clip)
{
    std::string first;
    // Only the corner positions of the first triangle are written, which keeps the line short
    // however large the batch is. With a count of 0 the array is not touched, so it may then be
    // null.
    if (count > 0)
        for (const GlivVertex2D& v : triangles[0])
            first += " " + Num(v.mX) + "," + Num(v.mY);
    // A null clip is valid here and is written as "none".
    Record("BltTriangles " + std::to_string(count) + first + DrawText(color, drawMode) + " by " + Num(tx) + " " +
           Num(ty) + (smooth ? " smooth" : "") + " clip " + (clip ? RectText(*clip) : "none"));
}

void RecordingRenderDevice::BltMirror(Image*, int x, int y, const TRect<int>& src, const Color& color,
                                      int drawMode)
{
    Record("BltMirror " + std::to_string(x) + " " + std::to_string(y) + " " + RectText(src) +
           DrawText(color, drawMode));
}

void RecordingRenderDevice::BltStretched(Image*, const TRect<int>& dest, const TRect<int>& src,
                                         const TRect<int>& clip, const Color& color, int drawMode, bool fast,
                                         bool mirror)
{
    // The word "from" separates the destination rectangle from the source, since both are four
    // bare numbers.
    Record("BltStretched " + RectText(dest) + " from " + RectText(src) + " clip " + RectText(clip) +
           DrawText(color, drawMode) + (fast ? " fast" : "") + (mirror ? " mirror" : ""));
}

void RecordingRenderDevice::Flush(unsigned long flags)
{
    Record("Flush " + std::to_string(flags));
}

bool RecordingRenderDevice::Present(const TRect<int>*, const TRect<int>*)
{
    Record("Present");
    // The call reports false even though it was recorded, whichever rectangles are passed.
    return false;
}

unsigned long RecordingRenderDevice::GetCapsFlags()
{
    return 0;
}

int RecordingRenderDevice::GetMaxTextureStages()
{
    return 1;
}

std::string RecordingRenderDevice::GetInfoString(EInfoString)
{
    return {};
}

void RecordingRenderDevice::GetBackBufferDimensions(unsigned long& width, unsigned long& height)
{
    // Both outputs are written, so a caller does not go on with uninitialized sizes, but it has to
    // cope with zero.
    width = 0;
    height = 0;
}

bool RecordingRenderDevice::SceneBegun()
{
    return false;
}

bool RecordingRenderDevice::CreateImageRenderData(MemoryImage*)
{
    Record("CreateImageRenderData");
    // Reports success although nothing is created for the image, so the caller carries on along
    // its normal path.
    return true;
}

void RecordingRenderDevice::RemoveImageRenderData(MemoryImage*)
{
    Record("RemoveImageRenderData");
}

bool RecordingRenderDevice::RecoverImageBitsFromRenderData(MemoryImage*)
{
    Record("RecoverImageBitsFromRenderData");
    // Reports failure because no pixels are held that could be copied back; the image is left
    // unchanged.
    return false;
}

int RecordingRenderDevice::GetTextureMemorySize(MemoryImage*)
{
    return 0;
}

PixelFormat RecordingRenderDevice::GetTextureFormat(MemoryImage*)
{
    // The same format is given for any image, and the pointer is not read.
    return PixelFormat_A8R8G8B8;
}

void RecordingRenderDevice::SwapScreenImage(DeviceImage*&, RenderSurface*&)
{
    // Both references keep the values the caller passed in; nothing is swapped.
    Record("SwapScreenImage");
}

void RecordingRenderDevice::DrawPrimitiveEx(unsigned long vertexFormat, Graphics3D::EPrimitiveType type,
                                            const GlivVertex*, int primitiveCount, const Color&, int, float, float,
                                            bool, unsigned long)
{
    // The primitive type is written as its enum number. Vertices, colour, draw mode and offset are
    // left out, so the line shows what kind and how many, not where.
    Record("DrawPrimitiveEx " + std::to_string(vertexFormat) + " " + std::to_string(type) + " " +
           std::to_string(primitiveCount));
}

void RecordingRenderDevice::SetBltDepth(float depth)
{
    // std::to_string writes floats with six decimals, unlike Num: a depth of 0.5 gives
    // "SetBltDepth 0.500000".
    Record("SetBltDepth " + std::to_string(depth));
}

void RecordingRenderDevice::PushTransform(const GlivMatrix3&, bool concatenate)
{
    // One operand has to be a std::string, since two C strings cannot be joined with +. The matrix
    // values are not written.
    Record(std::string("PushTransform ") + (concatenate ? "concatenate" : "replace"));
}

void RecordingRenderDevice::PopTransform()
{
    Record("PopTransform");
}

void RecordingRenderDevice::PopTransform(GlivMatrix3&)
{
    // The suffix tells this overload apart from the plain one. The caller's matrix is not written
    // to, because no transform stack is kept. A search for "PopTransform" finds both.
    Record("PopTransform out");
}

void RecordingRenderDevice::ClearColorBuffer(const Color& color)
{
    Record("ClearColorBuffer " + ColorText(color));
}

void RecordingRenderDevice::ClearDepthBuffer()
{
    Record("ClearDepthBuffer");
}

void RecordingRenderDevice::SetDepthState(Graphics3D::ECompareFunc compare, bool write)
{
    // Comparison functions appear as enum numbers and flags as 0 or 1, because std::to_string
    // promotes a bool to int.
    Record("SetDepthState " + std::to_string(compare) + " " + std::to_string(write));
}

void RecordingRenderDevice::SetAlphaTest(Graphics3D::ECompareFunc compare, int reference)
{
    Record("SetAlphaTest " + std::to_string(compare) + " " + std::to_string(reference));
}

void RecordingRenderDevice::SetWireframe(bool wireframe)
{
    Record("SetWireframe " + std::to_string(wireframe));
}

void RecordingRenderDevice::SetBlend(Graphics3D::EBlendMode source, Graphics3D::EBlendMode destination)
{
    Record("SetBlend " + std::to_string(source) + " " + std::to_string(destination));
}

void RecordingRenderDevice::SetBackfaceCulling(bool cull, bool counterClockwise)
{
    Record("SetBackfaceCulling " + std::to_string(cull) + " " + std::to_string(counterClockwise));
}

void RecordingRenderDevice::SetLightingEnabled(bool enabled)
{
    Record("SetLightingEnabled " + std::to_string(enabled));
}

void RecordingRenderDevice::SetLightEnabled(int light, bool enabled)
{
    Record("SetLightEnabled " + std::to_string(light) + " " + std::to_string(enabled));
}

void RecordingRenderDevice::SetPointLight(int light, const GlivVector3&, const Graphics3D::LightColors&, float,
                                          const GlivVector3&)
{
    // Only the light's index is recorded; position, colours, range and attenuation are dropped.
    Record("SetPointLight " + std::to_string(light));
}

void RecordingRenderDevice::SetDirectionalLight(int light, const GlivVector3&, const Graphics3D::LightColors&)
{
    Record("SetDirectionalLight " + std::to_string(light));
}

void RecordingRenderDevice::SetGlobalAmbient(const Color& color)
{
    Record("SetGlobalAmbient " + ColorText(color));
}

void RecordingRenderDevice::SetMaterialAmbient(const Color& color, int component)
{
    Record("SetMaterialAmbient " + ColorText(color) + " " + std::to_string(component));
}

void RecordingRenderDevice::SetMaterialDiffuse(const Color& color, int component)
{
    Record("SetMaterialDiffuse " + ColorText(color) + " " + std::to_string(component));
}

void RecordingRenderDevice::SetMaterialSpecular(const Color& color, int component, float power)
{
    // The power is written with six decimals, so 8 appears as "8.000000" in the expected text.
    Record("SetMaterialSpecular " + ColorText(color) + " " + std::to_string(component) + " " +
           std::to_string(power));
}

void RecordingRenderDevice::SetMaterialEmissive(const Color& color, int component)
{
    Record("SetMaterialEmissive " + ColorText(color) + " " + std::to_string(component));
}

void RecordingRenderDevice::SetWorldTransform(const GlivMatrix4*)
{
    // The pointer is not read, so null is accepted. As with the view and projection transforms, a
    // test can check that and when the call came, but not its values.
    Record("SetWorldTransform");
}

void RecordingRenderDevice::SetViewTransform(const GlivMatrix4*)
{
    Record("SetViewTransform");
}

void RecordingRenderDevice::SetProjectionTransform(const GlivMatrix4*)
{
    Record("SetProjectionTransform");
}

void RecordingRenderDevice::SetTextureTransform(int stage, const GlivMatrix4*, int)
{
    Record("SetTextureTransform " + std::to_string(stage));
}

void RecordingRenderDevice::SetViewport(int x, int y, int width, int height, float, float)
{
    // The viewport prints like any rectangle, x, y, width and height; the depth range is dropped.
    Record("SetViewport " + RectText(TRect<int>(x, y, width, height)));
}

bool RecordingRenderDevice::SetTexture(int stage, Image*)
{
    Record("SetTexture " + std::to_string(stage));
    // Reports success for every stage, even with a null image, and does not remember what was
    // bound.
    return true;
}

void RecordingRenderDevice::SetTextureWrap(int stage, bool wrapU, bool wrapV)
{
    Record("SetTextureWrap " + std::to_string(stage) + " " + std::to_string(wrapU) + " " + std::to_string(wrapV));
}

void RecordingRenderDevice::SetTextureLinearFilter(int stage, bool linear)
{
    Record("SetTextureLinearFilter " + std::to_string(stage) + " " + std::to_string(linear));
}

void RecordingRenderDevice::SetTextureCoordSource(int stage, int coordinateSet, Graphics3D::ETexCoordGen source)
{
    Record("SetTextureCoordSource " + std::to_string(stage) + " " + std::to_string(coordinateSet) + " " +
           std::to_string(source));
}

void RecordingRenderDevice::SetTextureFactor(int factor)
{
    Record("SetTextureFactor " + std::to_string(factor));
}

RenderEffect* RecordingRenderDevice::GetEffect(RenderEffectDefinition*)
{
    Record("GetEffect");
    // The request is recorded, but callers get no effect and must handle null.
    return nullptr;
}

bool RecordingRenderDevice::LoadMesh(Mesh*)
{
    Record("LoadMesh");
    // Reports that the mesh was not loaded; RenderMesh still records its call regardless.
    return false;
}

void RecordingRenderDevice::RenderMesh(Mesh*, const GlivMatrix4&, const Color&, bool)
{
    Record("RenderMesh");
}

} // namespace Gliv::Testing
