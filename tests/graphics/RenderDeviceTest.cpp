/*
 * Tests the drawing helpers that RenderDevice builds on FillRect, the two functions that size
 * vertex data, and the fixed answers of NullRenderDevice. The drawing tests run against a
 * recording device that turns each FillRect into a line of text in mCalls, so they compare
 * position, size, colour, mode and order all at once. The sizing tests walk tables of inputs and
 * expected results.
 */
#include "graphics/Image.h"
#include "graphics/NullRenderDevice.h"
#include "graphics/RenderDevice.h"
#include "support/GraphicsTestDoubles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Gliv;
using Gliv::Testing::RecordingRenderDevice;

namespace {

struct DrawRectCase {
    TRect<int> rect;
    std::vector<std::string> fills;
};

class DrawRectOutline : public testing::TestWithParam<DrawRectCase> {};

// The edges are filled in the order top, bottom, left, right. For {10, 20, 5, 3} the horizontal
// ones are 5 + 1 wide, on rows 20 and 20 + 3. The side ones start a row lower, at 21, and are 3 -
// 1 high, so they don't fill the corners again.
TEST_P(DrawRectOutline, FillsFourEdgesReachingOnePastTheSize)
{
    RecordingRenderDevice device;
    device.DrawRect(GetParam().rect, Color(1, 2, 3, 4), 1);
    EXPECT_EQ(device.mCalls, GetParam().fills);
}

INSTANTIATE_TEST_SUITE_P(
    RenderDevice, DrawRectOutline,
    testing::Values(DrawRectCase{{10, 20, 5, 3},
                                 {"FillRect 10 20 6 1 1,2,3,4 mode 1", "FillRect 10 23 6 1 1,2,3,4 mode 1",
                                  "FillRect 10 21 1 2 1,2,3,4 mode 1", "FillRect 15 21 1 2 1,2,3,4 mode 1"}},
                    // Zero height: both horizontal edges on one row, side edges of height -1.
                    DrawRectCase{{0, 7, 4, 0},
                                 {"FillRect 0 7 5 1 1,2,3,4 mode 1", "FillRect 0 7 5 1 1,2,3,4 mode 1",
                                  "FillRect 0 8 1 -1 1,2,3,4 mode 1", "FillRect 4 8 1 -1 1,2,3,4 mode 1"}}));

TEST(RenderDevice, FillScanLinesFillsOneRowPerSpanInOrder)
{
    RecordingRenderDevice device;
    // A span lists its row first, then x and width, while FillRect takes x first: {7, 3, 4}
    // becomes "3 7 4 1". The negative x of the second span is passed on unclipped.
    RenderDevice::Span spans[] = {{7, 3, 4}, {8, -2, 1}};
    device.FillScanLines(spans, 2, Color(9, 9, 9, 9), 0);
    EXPECT_EQ(device.mCalls,
              (std::vector<std::string>{"FillRect 3 7 4 1 9,9,9,9 mode 0", "FillRect -2 8 1 1 9,9,9,9 mode 0"}));

    // Start from an empty record, so that any fill made for a zero or negative count would show.
    device.mCalls.clear();
    device.FillScanLines(spans, 0, Color(), 0);
    device.FillScanLines(spans, -3, Color(), 0);
    EXPECT_TRUE(device.mCalls.empty());
}

TEST(RenderDevice, SpanKeepsTheRowFirstInItsPlainLayout)
{
    const RenderDevice::Span span{7, 3, 4};
    // Reading the struct as consecutive ints holds only while there is no padding and the order is
    // row, x, width, which is why the size is checked as well.
    const int* words = &span.mY;
    EXPECT_EQ(sizeof(RenderDevice::Span), 3 * sizeof(int));
    EXPECT_EQ(words[0], 7);
    EXPECT_EQ(words[1], 3);
    EXPECT_EQ(words[2], 4);
}

TEST(RenderDevice, VertexStrideFollowsTheFormatMask)
{
    const struct {
        unsigned long mask;
        int stride;
    } cases[] = {
        {0x1C4, 32}, // the 2D vertex layout
        {0x2C4, 40}, {0x142, 24}, {0x300, 16}, {0x10, 12}, {0, 0},
    };
    // The mask is printed in hex on failure, to match the way the table is written.
    for (const auto& c : cases)
        EXPECT_EQ(GetVertexStride(c.mask), c.stride) << std::hex << c.mask;
    // Ties the struct to its mask: a field added to GlivVertex2D without a matching change of
    // stride fails here.
    EXPECT_EQ(GetVertexStride(0x1C4), static_cast<int>(sizeof(GlivVertex2D)));
}

TEST(RenderDevice, PrimitiveCountGivesVerticesPerType)
{
    const struct {
        // Kept as int so that the table can also hold 2 and 7, which must give 0 vertices.
        int type;
        int primitives;
        int vertices;
    } cases[] = {
        {Graphics3D::PrimitiveType_LineStrip, 2, 3},
        {Graphics3D::PrimitiveType_TriangleList, 2, 6},
        {Graphics3D::PrimitiveType_TriangleStrip, 2, 4},
        {Graphics3D::PrimitiveType_TriangleFan, 3, 5},
        {2, 2, 0},
        {7, 2, 0},
        {Graphics3D::PrimitiveType_TriangleStrip, 0, 0},
        {Graphics3D::PrimitiveType_TriangleList, -1, 0},
    };
    // For n primitives a line strip needs n + 1 vertices, a triangle list 3n, and a strip or fan n
    // + 2. Counts of zero or less give 0 before any formula applies; otherwise an empty triangle
    // strip would come out as 2.
    for (const auto& c : cases)
        EXPECT_EQ(GetPrimitiveVertexCount(static_cast<Graphics3D::EPrimitiveType>(c.type), c.primitives), c.vertices)
            << "type " << c.type << " count " << c.primitives;
}

TEST(NullRenderDevice, HandsOutContextOneForAnyTargetAndHasNoExtras)
{
    NullRenderDevice device;
    Image image;
    EXPECT_EQ(device.CreateContext(&image, 0), 1u);
    EXPECT_EQ(device.CreateContext(nullptr, 55), 1u);
    // Selecting another context has no effect: the current one is still 1 afterwards.
    device.SetCurrentContext(7);
    EXPECT_EQ(device.GetCurrentContext(), 1u);
    EXPECT_EQ(device.Get3D(), nullptr);
    EXPECT_FALSE(device.CanFillPoly());
}

} // namespace
