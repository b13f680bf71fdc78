#pragma once

// Batched 2D drawing of the OpenGL device: its vertex, the batch that gathers
// whole triangles until something forces them out, a small vertex list and
// the polygon clipper, and the device's stack of 2D transforms.

#include "foundation/GlivMatrix.h"
#include "foundation/Rect.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Gliv {

// The device's 2D vertex: 32 bytes, vertex-format mask 0x1C4.
struct MacosxGLVertex {
    float mX;
    float mY;
    float mZ = 0.0f;
    float mRhw = 1.0f;
    // The bytes red, green, blue, alpha in memory order:
    // alpha << 24 | blue << 16 | green << 8 | red.
    std::uint32_t mDiffuse = 0;
    std::uint32_t mSpecular = 0;
    float mU;
    float mV;

    MacosxGLVertex() {}

    // Coordinate n of the clipper: 0 x, 1 y, 2 z, 3 u, 4 v; x for anything else.
    float GetCoord(int n) const;
};
static_assert(sizeof(MacosxGLVertex) == 32);

// The vertex-format word and stride of MacosxGLVertex.
constexpr unsigned long kMacosxGLVertexFormat = 0x1C4;
constexpr int kMacosxGLVertexSize = 32;

// Packs an 0xAARRGGBB colour into the vertex's byte order (red and blue exchanged).
std::uint32_t ToGLVertexColor(std::uint32_t argb);

// A growable vertex array that keeps up to 100 vertices without the heap.
class VertexTList {
public:
    static constexpr int kInlineCapacity = 100;

    VertexTList();
    VertexTList(const VertexTList&) = delete;
    VertexTList& operator=(const VertexTList&) = delete;
    ~VertexTList();

    void push_back(const MacosxGLVertex& vertex);
    void clear() { mSize = 0; }
    // Grows the storage to hold at least capacity vertices.
    void reserve(int capacity);
    int size() const { return mSize; }
    int capacity() const { return mCapacity; }
    MacosxGLVertex* data() { return mData; }
    const MacosxGLVertex* data() const { return mData; }
    MacosxGLVertex& operator[](int i) { return mData[i]; }
    const MacosxGLVertex& operator[](int i) const { return mData[i]; }

private:
    void Grow(int capacity);

    MacosxGLVertex mInline[kInlineCapacity];
    MacosxGLVertex* mData;
    int mSize = 0;
    int mCapacity = kInlineCapacity;
};

// One Sutherland-Hodgman step against the line where coordinate n equals the
// clip value; a vertex is outside when Pred(coordinate, clipValue) holds.
template <typename Pred>
struct PointClipper {
    static void ClipPoint(int n, float clipValue, const MacosxGLVertex& start, const MacosxGLVertex& end,
                          VertexTList& out);
};

struct ClipLess {
    bool operator()(float a, float b) const { return a < b; }
};
struct ClipGreaterEqual {
    bool operator()(float a, float b) const { return a >= b; }
};

// The batch and transform stack of the OpenGL device, which derives from this
// and draws through DrawPrimitiveInternal. Strips and fans are stored as
// independent triangles, so many small draws reach OpenGL as one.
class GLBatch {
public:
    static constexpr int kBatchCapacity = 600;

    GLBatch();
    GLBatch(const GLBatch&) = delete;
    GLBatch& operator=(const GLBatch&) = delete;
    virtual ~GLBatch();

    // Commits the pending states and draws at once. Types are those of
    // Graphics3D::EPrimitiveType: 3 line strip, 4 list, 5 strip, 6 fan.
    virtual void DrawPrimitiveInternal(int primitiveType, unsigned long primitiveCount, const void* vertices,
                                       int vertexSize, unsigned long vertexFormat) = 0;

    void BufferedDrawPrimitive(int primitiveType, unsigned long primitiveCount, const MacosxGLVertex* vertices,
                               int vertexSize, unsigned long vertexFormat);
    void FlushBatch();
    // clip must not be null; the polygon must be convex to be covered.
    void DrawPolyClipped(const TRect<int>* clip, const VertexTList& polygon);

    void PushTransform(const GlivMatrix3& matrix, bool concatenate);
    void PopTransform();
    void PopTransform(GlivMatrix3& out);
    // Null on an empty stack.
    const GlivMatrix3* GetTopTransform() const;

    std::unique_ptr<MacosxGLVertex[]> mBatchVertices;
    // Always a multiple of 3.
    int mBatchCount = 0;
    int mBatchCapacity = kBatchCapacity;
    int mBatchVertexSize = kMacosxGLVertexSize;
    unsigned long mBatchVertexFormat = 0;
    bool mSceneBegun = false;
    std::vector<GlivMatrix3> mTransformStack;

private:
    bool CanTakeTriangles(unsigned long count) const;
    void AppendTriangle(const MacosxGLVertex& a, const MacosxGLVertex& b, const MacosxGLVertex& c);
};

} // namespace Gliv
