/*
 * Tests DrawSoftwareTriangles, the entry that turns a vertex strip into calls of the fillers held
 * in the global SoftwareTriangleTable. EntryTest swaps every slot for a recorder, so a draw writes
 * no pixels and its calls collect in gCalls for comparison. EntryDrawingTest fills the table with
 * the real fillers and looks at the pixels of a guarded canvas instead. Both fixtures hold a
 * SavedTable, which must exist before SetUp changes the table and which puts the old slots back
 * afterwards. gCalls grows until it is cleared, so a test that compares several draws clears it in
 * between.
 */
#include "GuardedCanvas.h"

#include "foundation/Color.h"
#include "foundation/Rect.h"
#include "graphics/MemoryImage.h"
#include "graphics/swraster/SoftwareTriangle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <thread>
#include <utility>
#include <vector>

namespace Gliv {
namespace {

using Testing::GuardedCanvas;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// ---- Recording fillers ------------------------------------------------------

struct FillerCall {
    // The slot the call came through, not a value the filler was given; see RecordCall.
    SoftwareTriangleKey mKey;
    // Held by value, so a later draw cannot change what an earlier call received.
    std::array<SoftwareTriangleVertex, 3> mTriangle;
    SoftwareTriangleTexture mTexture;
    SoftwareTriangleColor mColour;
};

// A filler has no context argument, so the recorders can only hand over their results through a
// global.
std::vector<FillerCall> gCalls;

// A filler is not told its key, so each slot needs its own function with the key fixed as kKey.
// Once SetUp has put RecordCall<k> in slot k, the recorded key tells which slot the entry picked.
template <int kKey>
void RecordCall(const SoftwareTriangleVertex* triangle, void*, int, const SoftwareTriangleTexture* texture,
                const SoftwareTriangleColor* colour)
{
    // Reads through texture and colour without a check, so the entry has to pass a texture record
    // even for an untextured draw.
    gCalls.push_back({static_cast<SoftwareTriangleKey>(kKey), {triangle[0], triangle[1], triangle[2]}, *texture,
                      *colour});
}

// Expands the sequence 0 to kSoftwareTriangleTableSize - 1 into one RecordCall per index, so
// element k records key k. A shorter sequence would leave null slots at the end.
template <int... kKeys>
std::array<SoftwareTriangleFiller, kSoftwareTriangleTableSize> MakeRecorders(std::integer_sequence<int, kKeys...>)
{
    return {&RecordCall<kKeys>...};
}

// Copies the table when built and writes the copy back when destroyed. As a fixture member it is
// built before SetUp runs and destroyed even when an ASSERT ends the test early, so the slots one
// test installs do not reach the next.
class SavedTable {
public:
    SavedTable() { std::copy(std::begin(SoftwareTriangleTable), std::end(SoftwareTriangleTable), mSaved.begin()); }
    ~SavedTable() { std::copy(mSaved.begin(), mSaved.end(), std::begin(SoftwareTriangleTable)); }

private:
    std::array<SoftwareTriangleFiller, kSoftwareTriangleTableSize> mSaved;
};

// A solid-colour image that counts CommitBits and GetBits calls before passing them on. Calls made
// by the test itself count too, so a test that checks mGets must not call GetBits first.
class CountingImage : public MemoryImage {
public:
    CountingImage(int width, int height, std::uint32_t fill) : MemoryImage(nullptr)
    {
        SetSkipTriReps(true);
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, fill);
        SetBits(pixels.data(), width, height, false);
    }
    void CommitBits() override
    {
        ++mCommits;
        MemoryImage::CommitBits();
    }
    std::uint32_t* GetBits() override
    {
        ++mGets;
        return MemoryImage::GetBits();
    }
    int mCommits = 0;
    int mGets = 0;
};

// By default an opaque white vertex at texture coordinates 0, 0, so a test spells out only what it
// is about.
SoftwarePolygonVertex Vertex(float x, float y, float u = 0, float v = 0, std::uint32_t colour = 0xFFFFFFFF)
{
    return {x, y, u, v, colour};
}

// Converts to 16.16 fixed point, dropping what is finer than 1/65536: 1.5 becomes 98304. The value
// must stay within the 32-bit range, that is, from -32768 to just under 32768.
std::int32_t Fixed(float v)
{
    return static_cast<std::int32_t>(v * 65536.0f);
}

std::pair<std::int32_t, std::int32_t> Position(const SoftwareTriangleVertex& v)
{
    return {v.mX, v.mY};
}

using Positions = std::vector<std::array<std::pair<std::int32_t, std::int32_t>, 3>>;

// The expected corners in the order the filler should get them; the comparison is exact, so a
// rotated or mirrored triangle fails.
std::array<std::pair<std::int32_t, std::int32_t>, 3> FixedTriangle(float x0, float y0, float x1, float y1, float x2,
                                                                   float y2)
{
    return {{{Fixed(x0), Fixed(y0)}, {Fixed(x1), Fixed(y1)}, {Fixed(x2), Fixed(y2)}}};
}

// Fixture that records calls instead of drawing.
class EntryTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Slot k gets the recorder for key k; any other order would make the recorded keys
        // meaningless.
        const auto recorders = MakeRecorders(std::make_integer_sequence<int, kSoftwareTriangleTableSize>{});
        std::copy(recorders.begin(), recorders.end(), std::begin(SoftwareTriangleTable));
        gCalls.clear();
    }

    // Draws in mode 0, format 0x8888, without smoothing. The default clip has its last column and
    // row at 99, and the default pitch of 400 fits 100 pixels of four bytes.
    void Draw(const std::vector<SoftwarePolygonVertex>& vertices, MemoryImage* texture = nullptr,
              const TRect<int>& clip = TRect<int>(0, 0, 100, 100), const Color& colour = Color::White,
              bool vertexColours = false, int pitch = 400)
    {
        DrawSoftwareTriangles(vertices.data(), static_cast<int>(vertices.size()), texture, colour, 0, clip,
                              mDestination, pitch, 0x8888, false, vertexColours);
    }

    // Reduces the recorded calls to their corner positions, in call order, so a whole draw can be
    // compared in one expectation.
    static Positions CalledPositions()
    {
        Positions positions;
        for (const FillerCall& call : gCalls)
            positions.push_back({Position(call.mTriangle[0]), Position(call.mTriangle[1]), Position(call.mTriangle[2])});
        return positions;
    }

    SavedTable mSaved;
    // One word is enough despite the pitch, because the recorders ignore the destination.
    std::uint32_t mDestination[1] = {};
};

// ---- Key -------------------------------------------------------------------------

enum class Tex { None, Opaque, OneTransparent, Translucent };

// Runs one triangle per row and checks which table slot it reaches. The triangle lies inside the
// clip, so exactly one call is expected.
TEST_F(EntryTest, KeyComesFromTheDrawArguments)
{
    const struct {
        const char* mWhat;
        Tex mTexture;
        bool mSmoothing;
        Color mColour;
        bool mVertexColours;
        int mDrawMode;
        int mFormat;
        // The expected key is a sum of bits: 0x01 smoothing, 0x02 a draw colour other than opaque
        // white, 0x04 vertex colours, 0x08 alpha, 0x10 textured, 0x20 to 0x60 the format and 0x80
        // draw mode 1. For example, 565 with a red tint and vertex colours gives 0x40 + 0x04 +
        // 0x02 = 0x46. Smoothing brings in the alpha bit only with a texture: 0x19 textured, but
        // 0xE1 untextured.
        int mKey;
    } cases[] = {
        {"opaque texture", Tex::Opaque, false, Color::White, false, 0, 0x8888, 0x10},
        {"white with alpha 254", Tex::Opaque, false, Color(255, 255, 255, 254), false, 0, 0x8888, 0x12},
        {"smoothing sets alpha", Tex::Opaque, true, Color::White, false, 0, 0x8888, 0x19},
        {"one transparent pixel", Tex::OneTransparent, false, Color::White, false, 0, 0x8888, 0x18},
        {"translucent pixel", Tex::Translucent, false, Color::White, false, 0, 0x8888, 0x18},
        {"untextured additive 555", Tex::None, true, Color::White, true, 1, 0x555, 0xE5},
        {"untextured without vertex colours", Tex::None, true, Color::White, false, 1, 0x555, 0xE1},
        {"unknown format is 8888", Tex::Opaque, false, Color::White, false, 0, 0, 0x10},
        {"other unknown format", Tex::Opaque, false, Color::White, false, 0, 0x4444, 0x10},
        {"mode 2 is normal", Tex::Opaque, false, Color::White, false, 2, 0x8888, 0x10},
        {"888", Tex::Opaque, false, Color::White, false, 0, 0x888, 0x30},
        {"565 tinted vertex colours", Tex::None, false, Color(255, 0, 0), true, 0, 0x565, 0x46},
        {"additive textured everything", Tex::Translucent, true, Color::Black, true, 1, 0x8888, 0x9F},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mWhat);
        // Stays null for Tex::None, which makes the draw untextured.
        std::unique_ptr<CountingImage> image;
        if (c.mTexture != Tex::None) {
            image = std::make_unique<CountingImage>(4, 4, 0xFF808080);
            // Index 5 is column 1, row 1 of the 4 x 4 image, so a single inner pixel has to be
            // enough to set the alpha bit.
            std::uint32_t* bits = image->GetBits();
            if (c.mTexture == Tex::OneTransparent)
                bits[5] = 0x00808080;
            if (c.mTexture == Tex::Translucent)
                bits[5] = 0x64808080;
            // Comes after the edits through the pointer and before the draw whose key should
            // reflect them.
            image->BitsChanged();
        }
        gCalls.clear();
        const std::vector<SoftwarePolygonVertex> triangle = {Vertex(1, 1), Vertex(9, 1), Vertex(1, 9)};
        DrawSoftwareTriangles(triangle.data(), 3, image.get(), c.mColour, c.mDrawMode, TRect<int>(0, 0, 100, 100),
                              mDestination, 400, c.mFormat, c.mSmoothing, c.mVertexColours);
        // Fatal on failure, since the next line indexes the first call.
        ASSERT_EQ(gCalls.size(), 1u);
        EXPECT_EQ(gCalls[0].mKey, c.mKey) << std::hex << int(gCalls[0].mKey);
    }
}

// ---- Strip, clipping, fan ---------------------------------------------------------

TEST_F(EntryTest, InsideTrianglesReachTheFillerInStripOrder)
{
    Draw({Vertex(1, 2), Vertex(30, 4), Vertex(5, 60)});
    EXPECT_EQ(CalledPositions(), Positions{FixedTriangle(1, 2, 30, 4, 5, 60)});

    gCalls.clear();
    // A strip of four gives vertices 0, 1, 2 and then 1, 3, 2. Swapping the last two keeps the
    // second triangle turning the same way as the first.
    Draw({Vertex(10, 10), Vertex(50, 10), Vertex(10, 50), Vertex(50, 50)});
    EXPECT_EQ(CalledPositions(),
              (Positions{FixedTriangle(10, 10, 50, 10, 10, 50), FixedTriangle(50, 10, 50, 50, 10, 50)}));
}

TEST_F(EntryTest, LeftClipMakesAFanAroundTheFirstCorner)
{
    // The clip edge x = 0 cuts the top edge at (0, 0) and the slanted one halfway, at (0, 5). The
    // four corners left over are drawn as two triangles that share (0, 0).
    Draw({Vertex(-10, 0), Vertex(10, 0), Vertex(10, 10)});
    EXPECT_EQ(CalledPositions(), (Positions{FixedTriangle(0, 0, 10, 0, 10, 10), FixedTriangle(0, 0, 10, 10, 0, 5)}));
}

TEST_F(EntryTest, RightAndBottomBoundsAreTheLastColumnAndRow)
{
    // The clip starts at (20, 30) and is 50 x 40, so its last column is 20 + 50 - 1 = 69 and its
    // last row 30 + 40 - 1 = 69. Corners exactly on them must pass unchanged.
    const TRect<int> clip(20, 30, 50, 40);
    Draw({Vertex(20, 30), Vertex(69, 30), Vertex(20, 69)}, nullptr, clip);
    EXPECT_EQ(CalledPositions(), Positions{FixedTriangle(20, 30, 69, 30, 20, 69)});

    gCalls.clear();
    // Half a pixel past the last column is already too far and has to be cut back to 69.
    Draw({Vertex(20, 30), Vertex(69.5f, 30), Vertex(20, 69)}, nullptr, clip);
    std::int32_t maxX = 0;
    for (const FillerCall& call : gCalls)
        for (const SoftwareTriangleVertex& v : call.mTriangle)
            maxX = std::max(maxX, v.mX);
    // Without this check an entry that drew nothing would be reported only as a wrong maximum.
    EXPECT_FALSE(gCalls.empty());
    EXPECT_EQ(maxX, Fixed(69));
}

TEST_F(EntryTest, ClippedVertexColoursTruncate)
{
    // The top edge runs from transparent black at x = -10 to opaque white at x = 10, so the cut at
    // x = 0 falls midway: 127.5 in every channel.
    Draw({Vertex(-10, 0, 0, 0, 0x00000000), Vertex(10, 0, 0, 0, 0xFFFFFFFF), Vertex(10, 10, 0, 0, 0xFFFFFFFF)},
         nullptr, TRect<int>(0, 0, 100, 100), Color::White, true);
    ASSERT_EQ(gCalls.size(), 2u);
    // The corner made halfway along the top edge.
    const SoftwareTriangleVertex& made = gCalls[0].mTriangle[0];
    EXPECT_EQ(Position(made), std::make_pair(0, 0));
    // 127.5 is cut to 127 and only then shifted, so the fixed-point value has no fraction;
    // rounding would give 128.
    EXPECT_EQ(made.mAlpha, 127 << 16);
    EXPECT_EQ(made.mRed, 127 << 16);
    // A corner that was not made by clipping keeps its full colour.
    EXPECT_EQ(gCalls[0].mTriangle[1].mBlue, 255 << 16);
}

// Each row alone must be enough to stop the draw. In the row below the clip, the topmost corner is
// at y = 100, one past the last row 99.
TEST_F(EntryTest, TrianglesOutsideOrWithoutRoomDrawNothing)
{
    const std::vector<SoftwarePolygonVertex> triangle = {Vertex(1, 1), Vertex(9, 1), Vertex(1, 9)};
    const struct {
        const char* mWhat;
        std::vector<SoftwarePolygonVertex> mVertices;
        TRect<int> mClip;
        int mPitch;
    } cases[] = {
        {"wholly left", {Vertex(-9, 1), Vertex(-1, 1), Vertex(-5, 9)}, TRect<int>(0, 0, 100, 100), 400},
        {"wholly below", {Vertex(1, 100), Vertex(9, 120), Vertex(1, 130)}, TRect<int>(0, 0, 100, 100), 400},
        {"empty clip", triangle, TRect<int>(0, 0, 0, 100), 400},
        {"negative clip height", triangle, TRect<int>(0, 0, 100, -5), 400},
        {"negative pitch", triangle, TRect<int>(0, 0, 100, 100), -400},
        {"two vertices", {Vertex(1, 1), Vertex(9, 1)}, TRect<int>(0, 0, 100, 100), 400},
    };
    for (const auto& c : cases) {
        gCalls.clear();
        Draw(c.mVertices, nullptr, c.mClip, Color::White, false, c.mPitch);
        EXPECT_TRUE(gCalls.empty()) << c.mWhat;
    }
}

// Puts the bad value in the fourth corner, so the refusal must be per triangle and not for the
// whole strip.
TEST_F(EntryTest, NonFiniteCornersAreRefusedBeforeClipping)
{
    CountingImage image(4, 4, 0xFF000000);
    const struct {
        const char* mWhat;
        SoftwarePolygonVertex mBad;
        bool mTextured;
    } cases[] = {
        {"NaN x", Vertex(kNaN, 5), false},
        {"infinite y", Vertex(5, -kInf), false},
        {"NaN u on a texture", Vertex(5, 5, kNaN, 0), true},
        {"infinite v on a texture", Vertex(5, 5, 0, kInf), true},
    };
    for (const auto& c : cases) {
        gCalls.clear();
        // The quad's second triangle uses the bad corner, the first does not.
        Draw({Vertex(1, 1), Vertex(20, 1), Vertex(1, 20), c.mBad}, c.mTextured ? &image : nullptr);
        // Only vertices 0, 1 and 2 were drawn; the triangle 1, 3, 2 was dropped whole rather than
        // clipped.
        EXPECT_EQ(CalledPositions(), Positions{FixedTriangle(1, 1, 20, 1, 1, 20)}) << c.mWhat;
    }
    gCalls.clear();
    Draw({Vertex(1, 1), Vertex(20, 1), Vertex(1, 20), Vertex(5, 5, kNaN, kNaN)});
    EXPECT_EQ(gCalls.size(), 2u) << "texture coordinates of an untextured draw are not looked at";
}

// ---- Texture --------------------------------------------------------------------------

TEST_F(EntryTest, TextureIsCommittedPerDrawAndFetchedPerSurvivingTriangle)
{
    CountingImage image(8, 8, 0xFF000000);
    Draw({Vertex(1, 1), Vertex(9, 1)}, &image);
    EXPECT_EQ(image.mCommits, 1);
    EXPECT_EQ(image.mGets, 0);
    EXPECT_TRUE(gCalls.empty());

    // Of the quad, only the first strip triangle lies in the clip.
    Draw({Vertex(1, 1), Vertex(40, 1), Vertex(1, 40), Vertex(300, 300)}, &image, TRect<int>(0, 0, 20, 20));
    // The counts run on from the first draw. The second triangle lies beyond the line x + y = 41,
    // while the clip's far corner (19, 19) only reaches 38, so one fetch is expected.
    EXPECT_EQ(image.mCommits, 2);
    EXPECT_EQ(image.mGets, 1);
}

TEST_F(EntryTest, TextureRecordAndCoordinatesFollowTheTextureSize)
{
    const struct {
        int mWidth;
        int mHeight;
        float mU;
        float mV;
        // 16 minus the whole part of log2 of the width: 8 for 256, 10 for 64 and also 10 for 100,
        // which lies between 64 and 128.
        int mShift;
        // The coordinate times the texture size in 16.16: v = 0.5 on height 3 is 1.5 texels, or
        // 98304. Values too large for 32 bits stop at the ends of the range instead of wrapping.
        std::int32_t mFixedU;
        std::int32_t mFixedV;
    } cases[] = {
        {256, 2, 0.5f, 1.0f, 8, 128 << 16, 2 << 16},
        {100, 3, 0.25f, 0.5f, 10, 25 << 16, 98304},
        {1, 1, 1.0f, 0.0f, 16, 1 << 16, 0},
        // Not clamped: u = 1 lies one texel past the last.
        {64, 4, 1.0f, -0.5f, 10, 64 << 16, -(2 << 16)},
        {64, 4, 1e30f, -1e30f, 10, std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min()},
    };
    for (const auto& c : cases) {
        CountingImage image(c.mWidth, c.mHeight, 0xFF000000);
        gCalls.clear();
        Draw({Vertex(1, 1, c.mU, c.mV), Vertex(9, 1, c.mU, c.mV), Vertex(1, 9, c.mU, c.mV)}, &image);
        ASSERT_EQ(gCalls.size(), 1u);
        const SoftwareTriangleTexture& record = gCalls[0].mTexture;
        SCOPED_TRACE(testing::Message() << "width " << c.mWidth);
        EXPECT_EQ(record.mPixels, image.GetBits());
        EXPECT_EQ(record.mShift, c.mShift);
        // The limits are the last texel's index in 16.16, so a texture one texel wide has a limit
        // of 0.
        EXPECT_EQ(record.mULimit, (c.mWidth - 1) << 16);
        EXPECT_EQ(record.mVLimit, (c.mHeight - 1) << 16);
        EXPECT_EQ(record.mWidth, c.mWidth);
        EXPECT_EQ(record.mHeight, c.mHeight);
        EXPECT_EQ(record.mPixelCount, c.mWidth * c.mHeight);
        // All three corners carry the same coordinates, so looking at one of them is enough.
        EXPECT_EQ(gCalls[0].mTriangle[1].mU, c.mFixedU);
        EXPECT_EQ(gCalls[0].mTriangle[1].mV, c.mFixedV);
    }
}

TEST_F(EntryTest, ColourRecordCopiesTheDrawColourUnclamped)
{
    // 300 and -2 lie outside 0 to 255 on purpose: they must arrive as given.
    Draw({Vertex(1, 1), Vertex(9, 1), Vertex(1, 9)}, nullptr, TRect<int>(0, 0, 100, 100), Color(300, -2, 7, 128),
         true);
    ASSERT_EQ(gCalls.size(), 1u);
    EXPECT_EQ(gCalls[0].mColour.mAlpha, 128);
    EXPECT_EQ(gCalls[0].mColour.mRed, 300);
    EXPECT_EQ(gCalls[0].mColour.mGreen, -2);
    EXPECT_EQ(gCalls[0].mColour.mBlue, 7);
}

// ---- Corners always inside the clip --------------------------------------------

TEST_F(EntryTest, FillerCornersLieInsideTheClipWhateverTheInput)
{
    // The fixed seed makes every run draw the same numbers, so a reported round can be repeated.
    std::mt19937 random(99);
    // The largest scale is close to the float maximum of about 3.4e38, so the difference of two
    // corners can overflow to infinity inside the clipper.
    const float kScales[] = {1.0f, 150.0f, 1e5f, 1e12f, 3e38f};
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (int round = 0; round < 2000; ++round) {
        // Origins run from -100 to 99 and sizes from 1 to 150. At size 1 the first and last column
        // are the same, leaving a single allowed x.
        const TRect<int> clip(static_cast<int>(random() % 200) - 100, static_cast<int>(random() % 200) - 100,
                              1 + static_cast<int>(random() % 150), 1 + static_cast<int>(random() % 150));
        std::vector<SoftwarePolygonVertex> vertices;
        const int count = 3 + static_cast<int>(random() % 2);
        for (int i = 0; i < count; ++i) {
            // Chosen anew for each vertex, so one triangle can mix tiny and huge coordinates.
            const float scale = kScales[random() % std::size(kScales)];
            vertices.push_back(Vertex(unit(random) * scale, unit(random) * scale, unit(random) * scale,
                                      unit(random) * scale, static_cast<std::uint32_t>(random())));
        }
        CountingImage image(3, 3, 0xFF000000);
        gCalls.clear();
        DrawSoftwareTriangles(vertices.data(), count, random() % 2 ? &image : nullptr, Color::White, 0, clip,
                              mDestination, 400, 0x8888, false, true);
        for (const FillerCall& call : gCalls) {
            for (const SoftwareTriangleVertex& v : call.mTriangle) {
                EXPECT_GE(v.mX, clip.mX * 65536);
                // The upper bound is the last column itself, not the clip's right edge one pixel
                // further.
                EXPECT_LE(v.mX, (clip.mX + clip.mWidth - 1) * 65536);
                EXPECT_GE(v.mY, clip.mY * 65536);
                EXPECT_LE(v.mY, (clip.mY + clip.mHeight - 1) * 65536);
                // Each channel must be a whole number from 0 to 255 with no fraction bits, as the
                // cut colours are truncated before the shift.
                for (std::int32_t channel : {v.mAlpha, v.mRed, v.mGreen, v.mBlue})
                    EXPECT_TRUE(channel >= 0 && channel <= (255 << 16) && (channel & 0xFFFF) == 0);
            }
        }
        // Stops at the first bad round, as thousands of similar messages would hide its number.
        if (HasFailure()) {
            ADD_FAILURE() << "round " << round;
            break;
        }
    }
}

// ---- Drawing through the real fillers ------------------------------------------

class EntryDrawingTest : public testing::Test {
protected:
    // mSaved has already copied the old table by now, so overwriting it here is undone later.
    void SetUp() override { InitSoftwareTriangleTable(); }
    SavedTable mSaved;
};

// Clipping moves the quad's outline to 0 and 99, and the fillers leave out pixels on the right and
// bottom edges. So columns and rows 0 to 98 turn white while 99 stays as it was.
TEST_F(EntryDrawingTest, PolygonOverTheWholeClipLeavesItsLastColumnAndRow)
{
    GuardedCanvas canvas(100, 100, 4);
    canvas.Fill(0);
    const std::vector<SoftwarePolygonVertex> quad = {Vertex(-50, -50), Vertex(200, -50), Vertex(-50, 200),
                                                     Vertex(200, 200)};
    DrawSoftwareTriangles(quad.data(), 4, nullptr, Color::White, 0, TRect<int>(0, 0, 100, 100), canvas.Origin(),
                          canvas.Pitch(), 0x8888, false, true);
    // Starts at -4 and ends at 103 to take in the guard band, which must still be 0.
    for (int y = -4; y < 104; ++y)
        for (int x = -4; x < 104; ++x)
            ASSERT_EQ(canvas.At(x, y), (x >= 0 && x < 99 && y >= 0 && y < 99) ? 0xFFFFFFFFu : 0u) << x << "," << y;
}

// Throws wild vertices, clips and draw settings at the real fillers and compares the whole buffer,
// guard band included, with a copy taken just before.
TEST_F(EntryDrawingTest, NothingIsWrittenOutsideTheClipWhateverTheVertices)
{
    constexpr int kWidth = 90;
    constexpr int kHeight = 70;
    GuardedCanvas canvas(kWidth, kHeight, 8);
    std::mt19937 random(31337);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    const float kScales[] = {60.0f, 1000.0f, 1e9f, 3e38f};
    CountingImage texture(5, 3, 0x80C0FFEE);
    for (int round = 0; round < 1500; ++round) {
        const int x = static_cast<int>(random() % kWidth);
        const int y = static_cast<int>(random() % kHeight);
        // The size is limited by the room left, so the clip always fits the canvas: at x = 89 of
        // 90 the width can only be 1.
        const TRect<int> clip(x, y, 1 + static_cast<int>(random() % (kWidth - x)),
                              1 + static_cast<int>(random() % (kHeight - y)));
        std::vector<SoftwarePolygonVertex> vertices;
        for (int i = 0; i < 4; ++i) {
            const float scale = kScales[random() % std::size(kScales)];
            // Positions scatter around (45, 35), the middle of the canvas, and the texture
            // coordinates reach from -2 to 2, well past the texture's edges.
            SoftwarePolygonVertex v = Vertex(45 + unit(random) * scale, 35 + unit(random) * scale, unit(random) * 2,
                                             unit(random) * 2, static_cast<std::uint32_t>(random()));
            // About one corner in sixteen is NaN, which costs the triangles that use it.
            if (random() % 16 == 0)
                v.mX = kNaN;
            vertices.push_back(v);
        }
        // With a random background a stray write shows unless it happens to store the value
        // already there.
        canvas.FillRandom(random);
        const std::vector<std::uint32_t> before = canvas.Words();
        const Color colour(static_cast<int>(random() % 256), 255, static_cast<int>(random() % 256),
                           static_cast<int>(random() % 256));
        DrawSoftwareTriangles(vertices.data(), 4, random() % 2 ? &texture : nullptr, colour, 0, clip, canvas.Origin(),
                              canvas.Pitch(), 0x8888, random() % 2 == 0, random() % 2 == 0);
        // Right and bottom are exclusive here, hence no - 1 as in the corner checks above.
        ASSERT_EQ(canvas.CountChangedOutside(before, clip.mX, clip.mY, clip.mX + clip.mWidth, clip.mY + clip.mHeight),
                  0)
            << "round " << round;
    }
}

TEST_F(EntryDrawingTest, NullSlotsDrawNothing)
{
    // The entry has to test a slot before calling it; otherwise this draw would jump through a
    // null pointer.
    std::fill(std::begin(SoftwareTriangleTable), std::end(SoftwareTriangleTable), nullptr);
    GuardedCanvas canvas(20, 20, 2);
    canvas.Fill(0x01020304);
    const std::vector<SoftwarePolygonVertex> triangle = {Vertex(1, 1), Vertex(18, 1), Vertex(1, 18)};
    DrawSoftwareTriangles(triangle.data(), 3, nullptr, Color::White, 0, TRect<int>(0, 0, 20, 20), canvas.Origin(),
                          canvas.Pitch(), 0x8888, false, true);
    // Words also covers the guard band, so the whole buffer must be untouched.
    for (std::uint32_t word : canvas.Words())
        ASSERT_EQ(word, 0x01020304u);
}

TEST_F(EntryDrawingTest, DrawsOnSeveralThreadsAtOnce)
{
    // Each thread clips its own polygons; shared clip storage would mix them.
    auto draw = [](int seed) {
        // Canvas and random generator are local to the call, so the result depends on the seed
        // alone and the threads share only the entry and its table.
        GuardedCanvas canvas(64, 64, 0);
        canvas.Fill(0);
        std::mt19937 random(static_cast<unsigned>(seed));
        // Reaches beyond 0 to 64 on both sides, so many quads need clipping.
        std::uniform_real_distribution<float> spread(-80.0f, 150.0f);
        for (int i = 0; i < 400; ++i) {
            const std::vector<SoftwarePolygonVertex> quad = {
                Vertex(spread(random), spread(random), 0, 0, static_cast<std::uint32_t>(random())),
                Vertex(spread(random), spread(random), 0, 0, static_cast<std::uint32_t>(random())),
                Vertex(spread(random), spread(random), 0, 0, static_cast<std::uint32_t>(random())),
                Vertex(spread(random), spread(random), 0, 0, static_cast<std::uint32_t>(random()))};
            DrawSoftwareTriangles(quad.data(), 4, nullptr, Color::White, 0, TRect<int>(0, 0, 64, 64), canvas.Origin(),
                                  canvas.Pitch(), 0x8888, false, true);
        }
        return canvas.Pixels();
    };
    // The reference images, drawn one after the other before a second thread exists.
    const std::vector<std::uint32_t> alone[2] = {draw(1), draw(2)};
    // Interference depends on timing, so one clean attempt would say little.
    for (int attempt = 0; attempt < 4; ++attempt) {
        std::vector<std::uint32_t> together[2];
        std::thread first([&] { together[0] = draw(1); });
        std::thread second([&] { together[1] = draw(2); });
        // Both threads must be joined before the comparison: they write to together, and a failed
        // ASSERT returns from the test, where destroying a running std::thread would end the
        // program.
        first.join();
        second.join();
        ASSERT_EQ(together[0], alone[0]);
        ASSERT_EQ(together[1], alone[1]);
    }
}

} // namespace
} // namespace Gliv
