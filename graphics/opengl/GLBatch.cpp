/*
 * Collects triangles of one stride and format in a fixed array and sends them on as a single
 * triangle list. BufferedDrawPrimitive unrolls strips and fans into that array; a draw that cannot
 * join it calls FlushBatch and then goes straight to DrawPrimitiveInternal, which keeps the
 * drawing order within a begun scene. DrawPolyClipped cuts a polygon against the four sides of a
 * rectangle and sends the rest down the same path as a fan. The transform stack stands apart: no
 * drawing code here reads it.
 */
#include "graphics/opengl/GLBatch.h"

#include <algorithm>

namespace Gliv {

namespace {

constexpr int kTriangleList = 4;
constexpr int kTriangleStrip = 5;
constexpr int kTriangleFan = 6;

// Blends the four bytes separately, so the channel order does not matter. The cast truncates:
// bytes 0 and 255 at t = 0.5 give 127.5, stored as 127.
std::uint32_t LerpColor(std::uint32_t start, std::uint32_t end, float t)
{
    if (start == end)
        return start;
    std::uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float a = static_cast<float>((start >> shift) & 0xFF);
        const float b = static_cast<float>((end >> shift) & 0xFF);
        const auto byte = static_cast<std::uint32_t>(static_cast<int>(a + t * (b - a)));
        result |= (byte & 0xFF) << shift;
    }
    return result;
}

// ClipPoint calls this only when exactly one end is outside, so the two coordinates differ and the
// divisor is not zero. With start x 10, end x 30 and clip value 15, t is 0.25.
MacosxGLVertex Intersect(int n, float clipValue, const MacosxGLVertex& start, const MacosxGLVertex& end)
{
    const float t = (clipValue - start.GetCoord(n)) / (end.GetCoord(n) - start.GetCoord(n));
    // Copying start first gives the cut its z, rhw and specular, which are not interpolated.
    MacosxGLVertex cut = start;
    cut.mX = start.mX + t * (end.mX - start.mX);
    cut.mY = start.mY + t * (end.mY - start.mY);
    cut.mU = start.mU + t * (end.mU - start.mU);
    cut.mV = start.mV + t * (end.mV - start.mV);
    cut.mDiffuse = LerpColor(start.mDiffuse, end.mDiffuse, t);
    return cut;
}

template <typename Pred>
void ClipPass(int n, float clipValue, const VertexTList& in, VertexTList& out)
{
    // in and out must be different lists, because out is emptied before in is read.
    out.clear();
    const int count = in.size();
    if (count < 2)
        return;
    // The closing edge, from the last vertex back to the first, goes first; with it every vertex
    // is the end of exactly one edge.
    PointClipper<Pred>::ClipPoint(n, clipValue, in[count - 1], in[0], out);
    for (int i = 0; i + 1 < count; ++i)
        PointClipper<Pred>::ClipPoint(n, clipValue, in[i], in[i + 1], out);
}

} // namespace

float MacosxGLVertex::GetCoord(int n) const
{
    switch (n) {
        case 1: return mY;
        case 2: return mZ;
        case 3: return mU;
        case 4: return mV;
        default: return mX;
    }
}

// Alpha and green stay in place: 0x80FF4020 becomes 0x802040FF. Applying it twice gives the
// original value back.
std::uint32_t ToGLVertexColor(std::uint32_t argb)
{
    return (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16);
}

// --- VertexTList ------------------------------------------------------------

VertexTList::VertexTList() : mData(mInline) {}

VertexTList::~VertexTList()
{
    // mData points either at the inline array, which is part of the object, or at a heap array
    // owned by the list.
    if (mData != mInline)
        delete[] mData;
}

// Pointers taken from data() go stale here. The new capacity must be at least mSize, since all
// live vertices are copied over.
void VertexTList::Grow(int capacity)
{
    auto* grown = new MacosxGLVertex[static_cast<std::size_t>(capacity)];
    std::copy(mData, mData + mSize, grown);
    if (mData != mInline)
        delete[] mData;
    mData = grown;
    mCapacity = capacity;
}

void VertexTList::reserve(int capacity)
{
    if (capacity > mCapacity)
        Grow(capacity);
}

void VertexTList::push_back(const MacosxGLVertex& vertex)
{
    if (mSize == mCapacity)
        Grow(mCapacity * 2);
    mData[mSize++] = vertex;
}

// --- PointClipper -----------------------------------------------------------

template <typename Pred>
void PointClipper<Pred>::ClipPoint(int n, float clipValue, const MacosxGLVertex& start, const MacosxGLVertex& end,
                                   VertexTList& out)
{
    const Pred outside;
    const bool startOut = outside(start.GetCoord(n), clipValue);
    const bool endOut = outside(end.GetCoord(n), clipValue);
    // The start vertex is never emitted, as the previous edge already emitted it if it was inside.
    if (!startOut && !endOut) {
        out.push_back(end);
    } else if (!startOut) {
        out.push_back(Intersect(n, clipValue, start, end));
    } else if (!endOut) {
        // An edge coming back inside yields two vertices, the cut before the end, to keep the
        // outline in order.
        out.push_back(Intersect(n, clipValue, start, end));
        out.push_back(end);
    }
}

// The template's body is in this source file, so other files can link only against the predicates
// instantiated here.
template struct PointClipper<ClipLess>;
template struct PointClipper<ClipGreaterEqual>;

// --- GLBatch ----------------------------------------------------------------

GLBatch::GLBatch() : mBatchVertices(new MacosxGLVertex[kBatchCapacity]) {}

GLBatch::~GLBatch() = default;

void GLBatch::FlushBatch()
{
    // Before the scene has begun the pending triangles are kept, not discarded.
    if (!mSceneBegun || mBatchCount == 0)
        return;
    DrawPrimitiveInternal(kTriangleList, static_cast<unsigned long>(mBatchCount / 3), mBatchVertices.get(),
                          mBatchVertexSize, mBatchVertexFormat);
    mBatchCount = 0;
}

// With 594 vertices pending there is room for 6 more, so two triangles fit and three do not.
bool GLBatch::CanTakeTriangles(unsigned long count) const
{
    return static_cast<unsigned long>(mBatchCapacity - mBatchCount) >= 3 * count;
}

void GLBatch::AppendTriangle(const MacosxGLVertex& a, const MacosxGLVertex& b, const MacosxGLVertex& c)
{
    // Outside a begun scene nothing may flush; dropping beats writing past the end.
    if (mBatchCount + 3 > mBatchCapacity)
        return;
    MacosxGLVertex* slot = mBatchVertices.get() + mBatchCount;
    slot[0] = a;
    slot[1] = b;
    slot[2] = c;
    mBatchCount += 3;
}

void GLBatch::BufferedDrawPrimitive(int primitiveType, unsigned long primitiveCount, const MacosxGLVertex* vertices,
                                    int vertexSize, unsigned long vertexFormat)
{
    const bool isTriangles =
        primitiveType == kTriangleList || primitiveType == kTriangleStrip || primitiveType == kTriangleFan;
    // A strip or fan gets only one flush before it is unrolled, so it must fit an empty batch: 200
    // triangles need 600 vertices and fit, 201 need 603 and are drawn directly. A list is exempt
    // because it can flush between triangles.
    const bool tooLong = primitiveType != kTriangleList &&
                         3 * primitiveCount > static_cast<unsigned long>(mBatchCapacity);
    if (vertexSize != mBatchVertexSize || vertexFormat != mBatchVertexFormat || !isTriangles || tooLong) {
        // Triangles gathered earlier must go out before this draw, or they would land on top of
        // it.
        FlushBatch();
        DrawPrimitiveInternal(primitiveType, primitiveCount, vertices, vertexSize, vertexFormat);
        return;
    }
    // The strip and fan path reads three vertices before its loop, so an empty draw has to leave
    // here.
    if (primitiveCount == 0)
        return;

    if (primitiveType == kTriangleList) {
        for (unsigned long i = 0; i < primitiveCount; ++i) {
            if (mBatchCount > mBatchCapacity - 3)
                FlushBatch();
            AppendTriangle(vertices[3 * i], vertices[3 * i + 1], vertices[3 * i + 2]);
        }
    } else {
        if (!CanTakeTriangles(primitiveCount))
            FlushBatch();
        const MacosxGLVertex* first = &vertices[0];
        const MacosxGLVertex* second = &vertices[1];
        const MacosxGLVertex* third = &vertices[2];
        AppendTriangle(*first, *second, *third);
        // A strip or fan of n triangles has n + 2 vertices and the first three are used already;
        // two triangles leave just k = 3.
        for (unsigned long k = 3; k < primitiveCount + 2; ++k) {
            if (primitiveType == kTriangleStrip) {
                // A strip slides along by one vertex: 0 1 2, then 1 2 3.
                first = second;
                second = third;
            } else {
                // A fan keeps vertex 0 in first: 0 1 2, then 0 2 3.
                second = third;
            }
            third = &vertices[k];
            AppendTriangle(*first, *second, *third);
        }
    }
    if (mBatchCount + 3 > mBatchCapacity)
        FlushBatch();
}

void GLBatch::DrawPolyClipped(const TRect<int>* clip, const VertexTList& polygon)
{
    VertexTList a;
    VertexTList b;
    a.reserve(polygon.size());
    for (int i = 0; i < polygon.size(); ++i)
        a.push_back(polygon[i]);

    // The passes swap the two lists as source and target, so after four of them the result is back
    // in a. For mX 10 and mWidth 20, x below 10 is cut first and x from 30 upwards in the third
    // pass.
    ClipPass<ClipLess>(0, static_cast<float>(clip->mX), a, b);
    ClipPass<ClipLess>(1, static_cast<float>(clip->mY), b, a);
    ClipPass<ClipGreaterEqual>(0, static_cast<float>(clip->mX + clip->mWidth), a, b);
    ClipPass<ClipGreaterEqual>(1, static_cast<float>(clip->mY + clip->mHeight), b, a);

    // Fewer than three vertices cover no area. A fan of five vertices makes three triangles, hence
    // the size less 2.
    if (a.size() > 2)
        BufferedDrawPrimitive(kTriangleFan, static_cast<unsigned long>(a.size() - 2), a.data(), mBatchVertexSize,
                              mBatchVertexFormat);
}

// --- Transform stack --------------------------------------------------------

void GLBatch::PushTransform(const GlivMatrix3& matrix, bool concatenate)
{
    // Each entry holds the full product up to its level, so popping needs no recalculation.
    // Without concatenate the new matrix stands alone until it is popped.
    if (!mTransformStack.empty() && concatenate)
        mTransformStack.push_back(mTransformStack.back() * matrix);
    else
        mTransformStack.push_back(matrix);
}

void GLBatch::PopTransform()
{
    if (!mTransformStack.empty())
        mTransformStack.pop_back();
}

// Hands out the top before removing it; an empty stack gives the identity and stays empty.
void GLBatch::PopTransform(GlivMatrix3& out)
{
    if (mTransformStack.empty())
        out.LoadIdentity();
    else
        out = mTransformStack.back();
    PopTransform();
}

// The pointer refers into the vector, so use it before the next push or pop.
const GlivMatrix3* GLBatch::GetTopTransform() const
{
    return mTransformStack.empty() ? nullptr : &mTransformStack.back();
}

} // namespace Gliv
