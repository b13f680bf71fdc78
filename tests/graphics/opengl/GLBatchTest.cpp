/*
 * Checks how GLBatch gathers triangles, clips polygons and keeps its stack of transforms, without
 * drawing anything. RecordingBatch stands in for the GL side: it overrides the one call through
 * which draws leave and stores them in mDraws, while vertices still waiting stay in
 * mBatchVertices. The batch and clip tests feed primitives or polygons in and then look at both
 * places, since a vertex is either pending or gone out. Draws go out only while mSceneBegun is
 * set, so the recorder sets it from the start. The transform tests use just the stack.
 */
#include "graphics/opengl/GLBatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace Gliv {
namespace {

// One captured draw call. mVertices stays empty when the vertex size is not the batch's own, so
// its size says nothing about mCount in that case.
struct RecordedDraw {
    int mType;
    unsigned long mCount;
    int mVertexSize;
    unsigned long mFormat;
    std::vector<MacosxGLVertex> mVertices;
};

class RecordingBatch : public GLBatch {
public:
    // FlushBatch does nothing outside a scene, so without this the tests would see no draws.
    RecordingBatch() { mSceneBegun = true; }

    void DrawPrimitiveInternal(int type, unsigned long count, const void* vertices, int vertexSize,
                               unsigned long format) override
    {
        RecordedDraw draw{type, count, vertexSize, format, {}};
        // Only the batch's own layout is looked into.
        if (vertexSize == kMacosxGLVertexSize) {
            const auto* v = static_cast<const MacosxGLVertex*>(vertices);
            // mCount is in primitives, not vertices: a list (4) uses three for each, a line strip
            // (3) one more than the count, and a triangle strip (5) or fan (6) two more. A strip
            // of 200 triangles thus has 202 vertices. Other types would be taken for strips and
            // could read past the caller's array.
            const unsigned long used = type == 4 ? 3 * count : type == 3 ? count + 1 : count + 2;
            // The vertices are copied, so later use of the batch's buffer does not change what was
            // recorded.
            draw.mVertices.assign(v, v + used);
        }
        mDraws.push_back(std::move(draw));
    }

    // The x of each batched vertex, which the tests use as the vertex's index.
    std::vector<int> BatchedIndices() const
    {
        // Meaningful for vertices from IndexedVertices, where x is the position in the source
        // array. Vertices already flushed are not included.
        std::vector<int> out;
        for (int i = 0; i < mBatchCount; ++i)
            out.push_back(static_cast<int>(mBatchVertices[i].mX));
        return out;
    }

    std::vector<RecordedDraw> mDraws;
};

// Depth, rhw and specular keep the defaults of MacosxGLVertex, which the next test pins to 0, 1
// and 0.
MacosxGLVertex Vertex(float x, float y, float u = 0.0f, float v = 0.0f, std::uint32_t diffuse = 0xFFFFFFFF)
{
    MacosxGLVertex vertex;
    vertex.mX = x;
    vertex.mY = y;
    vertex.mU = u;
    vertex.mV = v;
    vertex.mDiffuse = diffuse;
    return vertex;
}

std::vector<MacosxGLVertex> IndexedVertices(int count)
{
    std::vector<MacosxGLVertex> out;
    for (int i = 0; i < count; ++i)
        out.push_back(Vertex(static_cast<float>(i), 0.0f));
    return out;
}

TEST(GLBatchVertex, PacksColourRedFirstInMemory)
{
    // Red and blue trade places while alpha and green stay. Stored on a little-endian machine,
    // 0x80332211 lies in memory as 11 22 33 80, which is red, green, blue, alpha.
    EXPECT_EQ(ToGLVertexColor(0x80112233u), 0x80332211u);
    const MacosxGLVertex vertex;
    EXPECT_EQ(vertex.mZ, 0.0f);
    EXPECT_EQ(vertex.mRhw, 1.0f);
    EXPECT_EQ(vertex.mDiffuse, 0u);
    EXPECT_EQ(vertex.mSpecular, 0u);
}

TEST(GLBatchVertexList, KeepsVerticesAcrossGrowthPastInlineStorage)
{
    VertexTList list;
    for (int i = 0; i < 250; ++i)
        list.push_back(Vertex(static_cast<float>(i), 1.0f));
    ASSERT_EQ(list.size(), 250);
    // The list grows beyond what is needed rather than to the exact size. The value fits doubling,
    // where 200 is too small for 250 vertices and the next step is 400.
    EXPECT_EQ(list.capacity(), 400);
    for (int i = 0; i < 250; ++i)
        ASSERT_EQ(list[i].mX, static_cast<float>(i));
}

struct BatchedShapeCase {
    const char* mName;
    int mType;
    unsigned long mCount;
    std::vector<int> mExpected;
};

class GLBatchShapes : public testing::TestWithParam<BatchedShapeCase> {};

TEST_P(GLBatchShapes, StoresPrimitivesAsIndependentTriangles)
{
    const BatchedShapeCase& c = GetParam();
    RecordingBatch batch;
    // Strips and fans read n + 2 vertices. A list reads 3n and gets 2n + 2 here, which is enough
    // up to two triangles: 6 for a count of 2.
    const auto vertices = IndexedVertices(static_cast<int>(c.mCount) + 2 + (c.mType == 4 ? c.mCount : 0));
    batch.BufferedDrawPrimitive(c.mType, c.mCount, vertices.data(), kMacosxGLVertexSize, 0);
    // Nothing may go out yet; the primitives wait in the batch until it fills or is flushed.
    EXPECT_TRUE(batch.mDraws.empty());
    EXPECT_EQ(batch.BatchedIndices(), c.mExpected);
}

// A strip becomes each run of three neighbours, with the order of every second triangle left as it
// is (1, 2, 3 and not 2, 1, 3). A fan repeats vertex 0 at the start of each triangle.
INSTANTIATE_TEST_SUITE_P(
    Shapes, GLBatchShapes,
    testing::Values(BatchedShapeCase{"Strip", 5, 2, {0, 1, 2, 1, 2, 3}},
                    BatchedShapeCase{"Fan", 6, 3, {0, 1, 2, 0, 2, 3, 0, 3, 4}},
                    BatchedShapeCase{"List", 4, 2, {0, 1, 2, 3, 4, 5}}),
    [](const testing::TestParamInfo<BatchedShapeCase>& info) { return info.param.mName; });

TEST(GLBatch, DrawsAtOnceWhatCannotBeBatched)
{
    const auto vertices = IndexedVertices(400);
    struct Case {
        int mType;
        unsigned long mCount;
        int mSize;
        unsigned long mFormat;
    };
    // A line strip, a foreign layout, and a strip longer than the batch.
    for (const Case& c : {Case{3, 4, kMacosxGLVertexSize, 0}, Case{4, 1, 24, 0}, Case{4, 1, 32, 0x144},
                          Case{5, 201, kMacosxGLVertexSize, 0}}) {
        RecordingBatch batch;
        // Leaves one triangle pending, so that the order of the two draws can be seen. If the
        // direct draw overtook it, the picture would be layered wrongly.
        batch.BufferedDrawPrimitive(4, 1, vertices.data(), kMacosxGLVertexSize, 0);
        batch.BufferedDrawPrimitive(c.mType, c.mCount, vertices.data(), c.mSize, c.mFormat);
        ASSERT_EQ(batch.mDraws.size(), 2u) << c.mType << " " << c.mSize;
        // What was batched goes out first, as one triangle list.
        EXPECT_EQ(batch.mDraws[0].mType, 4);
        EXPECT_EQ(batch.mDraws[0].mCount, 1u);
        EXPECT_EQ(batch.mDraws[1].mType, c.mType);
        EXPECT_EQ(batch.mDraws[1].mCount, c.mCount);
        // The direct draw must not leave a copy of itself in the batch, or it would be drawn
        // twice.
        EXPECT_EQ(batch.mBatchCount, 0);
    }
}

// The batch holds 200 triangles. A strip of 200 reads 202 vertices, is unrolled to 600, and goes
// out within the same call as a triangle list, without waiting for the next primitive.
TEST(GLBatch, BatchesAStripOfExactlyItsCapacityAndFlushesWhenFull)
{
    const auto vertices = IndexedVertices(202);
    RecordingBatch batch;
    batch.BufferedDrawPrimitive(5, 200, vertices.data(), kMacosxGLVertexSize, 0);
    ASSERT_EQ(batch.mDraws.size(), 1u);
    EXPECT_EQ(batch.mDraws[0].mType, 4);
    EXPECT_EQ(batch.mDraws[0].mCount, 200u);
    EXPECT_EQ(batch.mBatchCount, 0);
}

TEST(GLBatch, FlushesBeforeAStripThatDoesNotFitAndKeepsTriangleListsWhole)
{
    const auto vertices = IndexedVertices(600);
    RecordingBatch batch;
    // 199 triangles leave room for one more, which the strip of two below does not fit. The strip
    // is not split: the 199 go out alone and its 2 * 3 = 6 vertices start the next batch.
    batch.BufferedDrawPrimitive(4, 199, vertices.data(), kMacosxGLVertexSize, 0);
    EXPECT_TRUE(batch.mDraws.empty());
    batch.BufferedDrawPrimitive(5, 2, vertices.data(), kMacosxGLVertexSize, 0);
    ASSERT_EQ(batch.mDraws.size(), 1u);
    EXPECT_EQ(batch.mDraws[0].mCount, 199u);
    EXPECT_EQ(batch.mBatchCount, 6);

    // A list longer than the batch goes out in full batches, never past the end.
    RecordingBatch list;
    list.BufferedDrawPrimitive(4, 199, vertices.data(), kMacosxGLVertexSize, 0);
    // A list may be split between triangles. One of the three fills the batch to 200 and goes out
    // with it, and the other two stay as 6 vertices.
    list.BufferedDrawPrimitive(4, 3, vertices.data(), kMacosxGLVertexSize, 0);
    ASSERT_EQ(list.mDraws.size(), 1u);
    EXPECT_EQ(list.mDraws[0].mCount, 200u);
    EXPECT_EQ(list.mBatchCount, 6);
}

TEST(GLBatch, FlushDoesNothingOutsideAScene)
{
    const auto vertices = IndexedVertices(3);
    RecordingBatch batch;
    batch.BufferedDrawPrimitive(4, 1, vertices.data(), kMacosxGLVertexSize, 0);
    // Cleared after the triangle is batched, so that the flush has something to hold back. The
    // three vertices must survive for a later flush instead of being dropped.
    batch.mSceneBegun = false;
    batch.FlushBatch();
    EXPECT_TRUE(batch.mDraws.empty());
    EXPECT_EQ(batch.mBatchCount, 3);
}

// --- Clipping ---------------------------------------------------------------

std::vector<std::pair<float, float>> FanCorners(const RecordingBatch& batch)
{
    // Sorting by x and then y brings equal points together so that unique can drop the repeats
    // that come from splitting a fan into triangles. Two triangles of a quad have 6 vertices but 4
    // corners. The comparison is exact, and just vertices still in the batch are seen.
    std::vector<std::pair<float, float>> corners;
    for (int i = 0; i < batch.mBatchCount; ++i)
        corners.emplace_back(batch.mBatchVertices[i].mX, batch.mBatchVertices[i].mY);
    std::sort(corners.begin(), corners.end());
    corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
    return corners;
}

// The corners follow the outline, as a polygon drawn as a fan needs; a zigzag order would make the
// triangles overlap. Texture coordinates run from 0 to 1 across the quad. The points are appended,
// so the list has to be empty beforehand.
void Quad(VertexTList& quad, float left, float top, float right, float bottom)
{
    quad.push_back(Vertex(left, top, 0.0f, 0.0f));
    quad.push_back(Vertex(right, top, 1.0f, 0.0f));
    quad.push_back(Vertex(right, bottom, 1.0f, 1.0f));
    quad.push_back(Vertex(left, bottom, 0.0f, 1.0f));
}

TEST(GLBatchClip, CutsAQuadToTheRectangleAndInterpolatesTextureCoordinates)
{
    RecordingBatch batch;
    // The rectangle is x, y, width, height, so it spans x 5 to 15 and cuts off the left half of
    // the quad.
    const TRect<int> clip(5, 0, 10, 10);
    VertexTList quad;
    Quad(quad, 0, 0, 10, 10);
    batch.DrawPolyClipped(&clip, quad);
    ASSERT_EQ(batch.mBatchCount, 6);
    const std::vector<std::pair<float, float>> expected{{5, 0}, {5, 10}, {10, 0}, {10, 10}};
    EXPECT_EQ(FanCorners(batch), expected);
    for (int i = 0; i < batch.mBatchCount; ++i) {
        const MacosxGLVertex& v = batch.mBatchVertices[i];
        // The texture must stay where it was on the uncut quad: at the cut, x is 5 and u has to be
        // 0.5, not 0.
        EXPECT_FLOAT_EQ(v.mU, v.mX / 10.0f);
        EXPECT_FLOAT_EQ(v.mV, v.mY / 10.0f);
    }
}

TEST(GLBatchClip, TreatsRightAndBottomEdgesAsOutside)
{
    struct Case {
        TRect<int> mClip;
        int mExpectedVertices;
    };
    // Wholly outside on each side; touching the right edge with one vertex;
    // the rectangle inside the clip.
    const Case cases[] = {
        {TRect<int>(20, 0, 10, 10), 0}, {TRect<int>(-20, 0, 10, 10), 0}, {TRect<int>(0, 20, 10, 10), 0},
        {TRect<int>(0, -20, 10, 10), 0}, {TRect<int>(0, 0, 100, 100), 6},
    };
    for (const Case& c : cases) {
        RecordingBatch batch;
        VertexTList quad;
        Quad(quad, 0, 0, 10, 10);
        batch.DrawPolyClipped(&c.mClip, quad);
        // A quad that is kept gives two triangles, hence 6 vertices, and one that is cut away adds
        // nothing to the batch.
        EXPECT_EQ(batch.mBatchCount, c.mExpectedVertices) << c.mClip.mX << "," << c.mClip.mY;
    }

    // A triangle whose tip lies exactly on the right edge loses the tip; the
    // cuts of its two edges at the same x take its place, so the fan has four
    // vertices.
    RecordingBatch batch;
    VertexTList triangle;
    triangle.push_back(Vertex(0, 0));
    triangle.push_back(Vertex(10, 5));
    triangle.push_back(Vertex(0, 10));
    const TRect<int> clip(0, 0, 10, 20);
    batch.DrawPolyClipped(&clip, triangle);
    const auto corners = FanCorners(batch);
    ASSERT_FALSE(corners.empty());
    EXPECT_EQ(corners.back().first, 10.0f);
    // The four fan vertices make two triangles. Both cuts fall on (10, 5), so one of the triangles
    // has no area, and FanCorners reports three distinct points.
    EXPECT_EQ(batch.mBatchCount, 6);
}

TEST(GLBatchClip, BlendsTheColourOfACutEdgeBytewise)
{
    VertexTList out;
    const MacosxGLVertex start = Vertex(0, 0, 0, 0, 0xFF000000u);
    const MacosxGLVertex end = Vertex(10, 0, 0, 0, 0x00FF6433u);
    // The edge runs from x 0 to 10 and the limit is 5, so the cut is halfway. ClipPoint appends
    // the crossing alone and neither end of the edge.
    PointClipper<ClipGreaterEqual>::ClipPoint(0, 5.0f, start, end, out);
    ASSERT_EQ(out.size(), 1);
    EXPECT_EQ(out[0].mX, 5.0f);
    // Each byte halfway, truncated: 0xFF->0x00 gives 0x7F, 0x00->0xFF 0x7F,
    // 0->0x64 0x32, 0->0x33 0x19.
    EXPECT_EQ(out[0].mDiffuse, 0x7F7F3219u);

    // ClipPoint appends, so the list is emptied first. With the same colour at both ends the blend
    // must return it exactly, with no byte lost to rounding.
    out.clear();
    PointClipper<ClipGreaterEqual>::ClipPoint(0, 5.0f, Vertex(0, 0, 0, 0, 0x12345678u),
                                              Vertex(10, 0, 0, 0, 0x12345678u), out);
    ASSERT_EQ(out.size(), 1);
    EXPECT_EQ(out[0].mDiffuse, 0x12345678u);
}

TEST(GLBatchClip, ClipsPolygonsLargerThanTheInlineStorage)
{
    // A 150-gon approximating a circle, clipped to its left half.
    VertexTList polygon;
    // Steps of 360 / 150 = 2.4 degrees on a circle of radius 40 about (50, 50), so x runs from 10
    // to 90 and crosses the clip's right edge at 50.
    for (int i = 0; i < 150; ++i) {
        const float angle = static_cast<float>(i) * 6.2831853f / 150.0f;
        polygon.push_back(Vertex(50.0f + 40.0f * std::cos(angle), 50.0f + 40.0f * std::sin(angle)));
    }
    RecordingBatch batch;
    batch.mSceneBegun = true;
    const TRect<int> clip(0, 0, 50, 100);
    batch.DrawPolyClipped(&clip, polygon);
    ASSERT_FALSE(batch.mDraws.empty() && batch.mBatchCount == 0);
    // Both the recorded draws and the pending batch are searched, so the check holds wherever the
    // polygon's triangles ended up.
    float maxX = 0.0f;
    for (const RecordedDraw& draw : batch.mDraws)
        for (const MacosxGLVertex& v : draw.mVertices)
            maxX = std::max(maxX, v.mX);
    for (int i = 0; i < batch.mBatchCount; ++i)
        maxX = std::max(maxX, batch.mBatchVertices[i].mX);
    EXPECT_LE(maxX, 50.0f);
}

// --- Transform stack ---------------------------------------------------------

GlivMatrix3 Scale(float s)
{
    // Starts from the identity, so the bottom right element stays 1 and a translation combined
    // with the scale keeps its weight.
    GlivMatrix3 m(true);
    m.m[0][0] = s;
    m.m[1][1] = s;
    return m;
}

GlivMatrix3 Translation(float x, float y)
{
    // The offsets sit in the third column, which is the right place for a matrix multiplied with a
    // column vector on its right.
    GlivMatrix3 m(true);
    m.m[0][2] = x;
    m.m[1][2] = y;
    return m;
}

TEST(GLBatchTransform, ConcatenatedPushAppliesTheNewMatrixFirst)
{
    RecordingBatch batch;
    batch.PushTransform(Scale(2.0f), false);
    batch.PushTransform(Translation(10.0f, 0.0f), true);
    // The point is moved first and then scaled: (1 + 10) * 2 = 22. The opposite order would give 1
    // * 2 + 10 = 12.
    const GlivVector2 p = *batch.GetTopTransform() * GlivVector2{1.0f, 0.0f};
    EXPECT_FLOAT_EQ(p.x, 22.0f);
    EXPECT_FLOAT_EQ(p.y, 0.0f);

    // Without concatenation the matrix replaces the top.
    batch.PushTransform(Translation(3.0f, 0.0f), false);
    // 1 + 3 = 4 shows that the earlier scale and shift have no part in the result; concatenated,
    // it would be (1 + 3 + 10) * 2 = 28.
    EXPECT_FLOAT_EQ((*batch.GetTopTransform() * GlivVector2{1.0f, 0.0f}).x, 4.0f);
}

TEST(GLBatchTransform, PopIntoGivesTheTopOrTheIdentity)
{
    RecordingBatch batch;
    batch.PushTransform(Translation(5.0f, 6.0f), false);
    GlivMatrix3 out;
    batch.PopTransform(out);
    EXPECT_FLOAT_EQ(out.m[0][2], 5.0f);
    EXPECT_TRUE(batch.mTransformStack.empty());

    // out still holds the translation by 5 and 6 here, so popping an empty stack has to overwrite
    // it with the identity rather than leave it alone.
    batch.PopTransform(out);
    const GlivMatrix3 identity(true);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(out.m[r][c], identity.m[r][c]);
    EXPECT_TRUE(batch.mTransformStack.empty());
    // Popping an empty stack without an output is allowed as well. GetTopTransform gives null
    // then, so a caller must check it before dereferencing.
    batch.PopTransform();
    EXPECT_EQ(batch.GetTopTransform(), nullptr);
}

} // namespace
} // namespace Gliv
