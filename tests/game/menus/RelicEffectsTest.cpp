// The relic's border band and light streamers: how the band tiles and walks
// a closed outline, how its edges swell and shift, its delay and opacity, and
// the streamer's ray.

#include "foundation/Color.h"
#include "game/menus/BorderEffect.h"
#include "game/menus/StreamerEffect.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "graphics/RenderDevice.h"
#include "particles/PIDefinition.h"
#include "particles/PIEffect.h"
#include "support/GraphicsTestDoubles.h"
#include "support/RecordingRenderTarget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace Gliv {
namespace {

using Testing::RecordingRenderDevice;
using Testing::RecordingRenderTarget;

// Keeps every triangle drawn, with the colour and mode of its call.
class TriangleDevice : public RecordingRenderDevice {
public:
    struct Batch {
        std::vector<GlivVertex2D> mVertices;
        Color mColor;
        int mDrawMode = 0;
        float mTx = 0.0f;
        float mTy = 0.0f;
    };

    void BltTriangles(Image* image, const GlivVertex2D (*triangles)[3], int count, const Color& color, int drawMode,
                      float tx, float ty, bool smooth, const TRect<int>* clip) override {
        RecordingRenderDevice::BltTriangles(image, triangles, count, color, drawMode, tx, ty, smooth, clip);
        Batch batch{{}, color, drawMode, tx, ty};
        for (int i = 0; i < count; ++i)
            for (const GlivVertex2D& v : triangles[i])
                batch.mVertices.push_back(v);
        mBatches.push_back(batch);
    }

    std::vector<Batch> mBatches;
};

// One piece of the band as drawn: where it starts and ends on edge A and the
// stretch of texture it carries.
struct BandPiece {
    float mX0, mY0, mX1, mY1;
    float mU0, mU1;
};

std::vector<BandPiece> Pieces(const TriangleDevice& device) {
    std::vector<BandPiece> pieces;
    // The band may come in one call or in several; each piece is six
    // vertices in order.
    for (const TriangleDevice::Batch& batch : device.mBatches) {
        for (size_t i = 0; i + 6 <= batch.mVertices.size(); i += 6) {
            // (a0, b1, b0) then (b1, a0, a1): a0 is vertex 0, a1 vertex 5.
            const GlivVertex2D& a0 = batch.mVertices[i];
            const GlivVertex2D& a1 = batch.mVertices[i + 5];
            pieces.push_back({a0.mX, a0.mY, a1.mX, a1.mY, a0.mU, a1.mU});
        }
    }
    return pieces;
}

// A square of the given side, clockwise from the top-left corner, and the
// same square pushed out by 10 units.
struct SquareLoop {
    explicit SquareLoop(float side) {
        const float s = side;
        mA = {0, 0, s, 0, s, s, 0, s};
        mB = {-10, -10, s + 10, -10, s + 10, s + 10, -10, s + 10};
    }
    std::vector<float> mA;
    std::vector<float> mB;
};

// A linear curve from `from` to `to` over `updates` updates.
void SetRamp(CurvedVal& curve, double from, double to, int updates) {
    curve.SetConstant(from);
    curve.SetInRange(0.0, 1.0);
    curve.SetOutRange(from, to);
    curve.mIncrement = 1.0 / updates;
}

class BorderBandTest : public testing::Test {
protected:
    BorderBandTest() : mTexture(&mTarget.mApp) { mTexture.Create(100, 16); }

    void Draw(BorderEffect& border) {
        Graphics g(&mTarget.mTarget);
        border.Draw(&g);
    }

    RecordingRenderTarget<TriangleDevice> mTarget{800, 600};
    MemoryImage mTexture;
};

TEST_F(BorderBandTest, TilingFitsWholeTilesRoundTheLoop) {
    struct Case {
        float side;
        double tiles, repeats, tileLength;
    };
    // Side x 4 is the loop; the texture is 100 wide. A loop shorter than half
    // a texture still gets one tile.
    const Case cases[] = {{60, 2.4, 2, 120}, {62.5, 2.5, 3, 250.0 / 3}, {25, 1.0, 1, 100}, {5, 0.2, 1, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        SquareLoop loop(c.side);
        BorderEffect border(loop.mA.data(), loop.mB.data(), 4);
        border.mTexture = &mTexture;
        border.mScrollCurve.SetConstant(0.5);
        double tiles = 0, repeats = 0, tileLength = 0, scroll = 0;
        border.GetTiling(&tiles, &repeats, &tileLength, &scroll);
        EXPECT_NEAR(tiles, c.tiles, 1e-6);
        EXPECT_EQ(repeats, c.repeats);
        EXPECT_NEAR(tileLength, c.tileLength, 1e-4);
        EXPECT_NEAR(scroll, 0.5 * c.tileLength, 1e-4);
    }
}

TEST_F(BorderBandTest, BandRepeatsItsTextureWholeTimesAndClosesTheLoop) {
    SquareLoop loop(60);
    BorderEffect border(loop.mA.data(), loop.mB.data(), 4);
    border.mTexture = &mTexture;
    Draw(border);
    const std::vector<BandPiece> pieces = Pieces(mTarget.mDevice);
    ASSERT_FALSE(pieces.empty());
    // Starts at point 0 with u 0; corners at 60, 120 (a tile end), 180.
    EXPECT_FLOAT_EQ(pieces.front().mX0, 0.0f);
    EXPECT_FLOAT_EQ(pieces.front().mY0, 0.0f);
    EXPECT_FLOAT_EQ(pieces.front().mU0, 0.0f);
    int tileStarts = 0;
    double length = 0;
    for (const BandPiece& piece : pieces) {
        tileStarts += piece.mU0 == 0.0f ? 1 : 0;
        EXPECT_LT(piece.mU0, piece.mU1);
        length += std::hypot(piece.mX1 - piece.mX0, piece.mY1 - piece.mY0);
        // Each piece's texture stretch matches its length along the loop.
        EXPECT_NEAR((piece.mU1 - piece.mU0) * 120.0, std::hypot(piece.mX1 - piece.mX0, piece.mY1 - piece.mY0), 1e-3);
    }
    EXPECT_EQ(tileStarts, 2);
    EXPECT_EQ(pieces.size(), 4u);
    // Every piece in one call.
    EXPECT_EQ(mTarget.mDevice.mBatches.size(), 1u);
    EXPECT_NEAR(length, 240.0, 1e-3);
    EXPECT_FLOAT_EQ(pieces.back().mX1, 0.0f);
    EXPECT_FLOAT_EQ(pieces.back().mY1, 0.0f);
    EXPECT_FLOAT_EQ(pieces.back().mU1, 1.0f);
    // Edge B is the outer square: the first piece's far side lies on it.
    const GlivVertex2D& b0 = mTarget.mDevice.mBatches.front().mVertices[2];
    EXPECT_FLOAT_EQ(b0.mX, -10.0f);
    EXPECT_FLOAT_EQ(b0.mV, 0.0f);
}

TEST_F(BorderBandTest, ScrollStartsTheFirstTileFurtherAlong) {
    SquareLoop loop(60);
    BorderEffect border(loop.mA.data(), loop.mB.data(), 4);
    border.mTexture = &mTexture;
    border.mScrollCurve.SetConstant(0.5);
    Draw(border);
    const std::vector<BandPiece> pieces = Pieces(mTarget.mDevice);
    ASSERT_FALSE(pieces.empty());
    // Half a tile is 60 units: the second corner, with u 0 there.
    EXPECT_FLOAT_EQ(pieces.front().mX0, 60.0f);
    EXPECT_FLOAT_EQ(pieces.front().mY0, 0.0f);
    EXPECT_FLOAT_EQ(pieces.front().mU0, 0.0f);
    EXPECT_FLOAT_EQ(pieces.back().mX1, 60.0f);
    EXPECT_FLOAT_EQ(pieces.back().mY1, 0.0f);
    double length = 0;
    for (const BandPiece& piece : pieces)
        length += std::hypot(piece.mX1 - piece.mX0, piece.mY1 - piece.mY0);
    EXPECT_NEAR(length, 240.0, 1e-3);

    // A scroll inside a segment cuts it: a quarter tile is 30 units along.
    mTarget.mDevice.mBatches.clear();
    border.mScrollCurve.SetConstant(0.25);
    Draw(border);
    const std::vector<BandPiece> cut = Pieces(mTarget.mDevice);
    ASSERT_GE(cut.size(), 2u);
    EXPECT_FLOAT_EQ(cut.front().mX0, 30.0f);
    EXPECT_FLOAT_EQ(cut.back().mX1, 30.0f);
    EXPECT_FLOAT_EQ(cut.back().mX0, 0.0f);
}

TEST_F(BorderBandTest, DegenerateLoopsFinish) {
    const std::vector<float> one = {5, 5};
    const std::vector<float> same = {3, 3, 3, 3, 3, 3};
    const std::vector<float> tiny = {0, 0, 0.001f, 0, 0, 0.001f};
    struct Case {
        const std::vector<float>* points;
        int count;
        bool draws;
    };
    for (const Case& c : {Case{&one, 1, false}, Case{&same, 3, false}, Case{&tiny, 3, true}}) {
        SCOPED_TRACE(c.count);
        mTarget.mDevice.mBatches.clear();
        BorderEffect border(c.points->data(), c.points->data(), c.count);
        border.mTexture = &mTexture;
        border.mScrollCurve.SetConstant(0.7);
        Draw(border);
        EXPECT_EQ(!mTarget.mDevice.mBatches.empty(), c.draws);
        for (const BandPiece& piece : Pieces(mTarget.mDevice)) {
            EXPECT_FALSE(std::isnan(piece.mX0) || std::isnan(piece.mU1));
            EXPECT_LE(piece.mU1, 1.0f + 1e-4f);
        }
    }
    // Without a texture width there is no band.
    MemoryImage empty(&mTarget.mApp);
    SquareLoop loop(60);
    BorderEffect border(loop.mA.data(), loop.mB.data(), 4);
    border.mTexture = &empty;
    mTarget.mDevice.mBatches.clear();
    Draw(border);
    EXPECT_TRUE(mTarget.mDevice.mBatches.empty());
}

TEST_F(BorderBandTest, OpacityFadesBandAndNothingIsDrawnAtZero) {
    SquareLoop loop(60);
    BorderEffect border(loop.mA.data(), loop.mB.data(), 4);
    border.mTexture = &mTexture;
    border.mAlphaCurve.SetConstant(0.0);
    Draw(border);
    EXPECT_TRUE(mTarget.mDevice.mCalls.empty() || mTarget.mDevice.CallsStartingWith("BltTriangles").empty());
    EXPECT_TRUE(mTarget.mDevice.mBatches.empty());

    border.mAlphaCurve.SetConstant(0.5);
    border.mX = 100;
    border.mY = -40;
    Graphics g(&mTarget.mTarget);
    border.Draw(&g);
    ASSERT_FALSE(mTarget.mDevice.mBatches.empty());
    for (const TriangleDevice::Batch& batch : mTarget.mDevice.mBatches) {
        EXPECT_EQ(batch.mColor.mAlpha, Color::WhiteWithAlpha(0.5f).mAlpha);
        EXPECT_EQ(batch.mTx, 100.0f);
        EXPECT_EQ(batch.mTy, -40.0f);
    }
    // The colour and translation are handed back as they were found.
    EXPECT_EQ(g.mColor, Color::White);
    EXPECT_FALSE(g.mColorizeImages);
    EXPECT_EQ(g.mTransX, 0.0f);
}

TEST(BorderEdgeTest, MorphAndShiftMoveTheEdgesFromTheirBase) {
    SquareLoop loop(60);
    BorderEffect border(loop.mA.data(), loop.mB.data(), 4);
    // Morph(0) lays edge B on edge A's base.
    border.Morph(0.0);
    EXPECT_EQ(border.mEdgeB, loop.mA);
    EXPECT_EQ(border.mBaseEdgeB, loop.mB);
    // Half the spread: half way out.
    border.Morph(0.5);
    EXPECT_FLOAT_EQ(border.mEdgeB[0], -5.0f);
    EXPECT_FLOAT_EQ(border.mEdgeB[2], 65.0f);

    // Shift(1) leaves edge A on its base; smaller pulls it away from edge B.
    border.Morph(1.0);
    border.Shift(1.0);
    EXPECT_EQ(border.mEdgeA, loop.mA);
    border.Shift(0.5);
    EXPECT_FLOAT_EQ(border.mEdgeA[0], 5.0f);
    EXPECT_FLOAT_EQ(border.mEdgeA[2], 55.0f);
    EXPECT_EQ(border.mBaseEdgeA, loop.mA);
    EXPECT_EQ(border.mLastShift, 0.5);

    // A shift with no spread keeps a direction and stays a number.
    border.Morph(0.0);
    border.Shift(0.5);
    for (float value : border.mEdgeA)
        EXPECT_FALSE(std::isnan(value));
    EXPECT_FLOAT_EQ(border.mEdgeA[0], 5.0f);
}

TEST(BorderEdgeTest, DrawMorphsOnlyWhenTheSpreadChanges) {
    SquareLoop loop(60);
    BorderEffect border(loop.mA.data(), loop.mB.data(), 4);
    Graphics g(nullptr);
    border.Draw(&g);
    EXPECT_TRUE(border.mBaseEdgeB.empty());
    border.mSpreadCurve.SetConstant(0.0);
    border.mShiftCurve.SetConstant(0.5);
    border.Draw(&g);
    EXPECT_EQ(border.mEdgeB, loop.mA);
    EXPECT_EQ(border.mLastSpread, 0.0);
    EXPECT_EQ(border.mLastShift, 0.5);
}

TEST(BorderUpdateTest, DelayHoldsTheCurves) {
    SquareLoop loop(60);
    BorderEffect border(loop.mA.data(), loop.mB.data(), 4);
    border.mDelay = 300;
    SetRamp(border.mAlphaCurve, 0.0, 1.0, 100);
    SetRamp(border.mScrollCurve, 0.0, 1.0, 100);
    SetRamp(border.mWaveAmpCurve, 0.0, 2.0, 100);
    for (int i = 0; i < 300; ++i)
        border.Update();
    EXPECT_EQ(border.mDelay, 0);
    EXPECT_EQ(border.mAlphaCurve.GetInValue(), 0.0);
    EXPECT_EQ(border.mScrollCurve.GetInValue(), 0.0);
    border.Update();
    EXPECT_NEAR(border.mAlphaCurve.GetOutValue(), 0.01, 1e-9);
    EXPECT_NEAR(border.mScrollCurve.GetOutValue(), 0.01, 1e-9);
    // The wave's height follows its amplitude curve.
    EXPECT_NEAR(border.mWaveCurve.mOutMax, 0.02, 1e-9);
}

TEST(BorderParticlesTest, EmittersGetOneShapePointPerOutlinePoint) {
    // One emitter with a shaped first point, one the artist left without.
    PIEmitterInstanceDef shaped;
    shaped.mPoints.resize(2);
    shaped.mPoints[0].mKeys = {{0.0f, TPoint<double>(7, 7)}, {1.0f, TPoint<double>(9, 9)}};
    shaped.mPoints[0].GetValueAt(0.0f);
    PIEmitterInstanceDef bare;
    PIEffect effect;
    effect.mLayers.resize(1);
    effect.mLayers[0].mEmitterInstances.resize(2);
    effect.mLayers[0].mEmitterInstances[0].mDef = &shaped;
    effect.mLayers[0].mEmitterInstances[1].mDef = &bare;

    SquareLoop loop(60);
    BorderEffect border(loop.mA.data(), loop.mB.data(), 4);
    border.SetEffect(&effect);
    ASSERT_EQ(shaped.mPoints.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        ASSERT_EQ(shaped.mPoints[k].mKeys.size(), 2u);
        // Only the first key moves; the copy answers with its own place.
        EXPECT_EQ(shaped.mPoints[k].GetValueAt(0.0f), TPoint<double>(loop.mA[2 * k], loop.mA[2 * k + 1]));
        EXPECT_EQ(shaped.mPoints[k].mKeys[1].mValue, TPoint<double>(9, 9));
    }
    EXPECT_TRUE(bare.mPoints.empty());
    EXPECT_TRUE(effect.mEmitPastEnd);
    EXPECT_FLOAT_EQ(effect.mDrawTransform.m[0][0], 1.0f);

    // A shift moves the emitters with edge A.
    border.Morph(1.0);
    border.Shift(0.5);
    EXPECT_EQ(shaped.mPoints[1].mKeys[0].mValue, TPoint<double>(55, 5));
    effect.mLayers.clear();
}

TEST(BorderSortTest, SortKeyOrders) {
    const float point[2] = {0, 0};
    BorderEffect low(point, point, 1);
    BorderEffect high(point, point, 1);
    low.mSortKey = 1;
    high.mSortKey = 3;
    EXPECT_TRUE(BorderEffect::CompareSortKey(&low, &high));
    EXPECT_FALSE(BorderEffect::CompareSortKey(&high, &low));
    EXPECT_FALSE(BorderEffect::CompareSortKey(&low, &low));
}

TEST(StreamerTest, QuadTapersFromTheNearEndToTheFarEnd) {
    StreamerEffect streamer;
    streamer.mAngle = 0.0;
    streamer.mX = 10;
    streamer.mY = 20;
    GlivVertex2D v[6];
    streamer.GetQuad(v, 50.0);
    // Pointing along x; the side direction is -y. Far end 1050 out, 1000
    // wide; near end 50 out, 100 wide.
    const float expected[6][4] = {{1060, 520, 0, 0}, {60, -30, 1, 1}, {60, 70, 0, 1},
                                  {60, -30, 1, 1},   {1060, 520, 0, 0}, {1060, -480, 1, 0}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(v[i].mX, expected[i][0], 1e-3);
        EXPECT_NEAR(v[i].mY, expected[i][1], 1e-3);
        EXPECT_EQ(v[i].mU, expected[i][2]);
        EXPECT_EQ(v[i].mV, expected[i][3]);
        EXPECT_EQ(v[i].mZ, 0.0f);
        EXPECT_EQ(v[i].mRhw, 1.0f);
        EXPECT_EQ(v[i].mDiffuse, 0u);
    }
    // The swing turns it: a quarter turn points it down the screen.
    streamer.mAngleOffsetCurve.SetConstant(std::numbers::pi / 2);
    streamer.mLengthScale = 0.5;
    streamer.GetQuad(v, 0.0);
    EXPECT_NEAR(v[5].mY, 20 + 500, 1e-3);
    EXPECT_NEAR(v[5].mX, 10 + 500, 1e-3);
}

TEST(StreamerTest, ReversedStreamerSpinsTheOtherWay) {
    StreamerEffect forward;
    StreamerEffect backward;
    backward.mReversed = true;
    for (StreamerEffect* s : {&forward, &backward}) {
        s->mAngle = 1.0;
        s->mSpinCurve.SetConstant(0.125);
    }
    for (int i = 0; i < 4; ++i) {
        forward.Spin();
        backward.Spin();
    }
    EXPECT_DOUBLE_EQ(forward.mAngle, 1.5);
    EXPECT_DOUBLE_EQ(backward.mAngle, 0.5);
    // A fresh streamer points somewhere on the circle.
    StreamerEffect fresh;
    EXPECT_GE(fresh.mAngle, 0.0);
    EXPECT_LE(fresh.mAngle, 2 * std::numbers::pi);
}

TEST(StreamerTest, DrawBlendsColoursAddsAndStartsAtTheOriginWithout3D) {
    for (bool device3D : {true, false}) {
        SCOPED_TRACE(device3D);
        RecordingRenderTarget<TriangleDevice> target(800, 600);
        if (!device3D)
            target.mDriver.mDevice3D = nullptr;
        StreamerEffect streamer;
        streamer.mAngle = 0.0;
        streamer.mInnerRadius = 200.0;
        streamer.mColor = 0xFF0000;
        streamer.mColor2 = 0x0000FF;
        streamer.mColorMix = 0.5;
        streamer.mAlphaCurve.SetConstant(0.5);
        Graphics g(&target.mTarget);
        ASSERT_EQ(g.Get3D() != nullptr, device3D);
        streamer.Draw(&g);
        ASSERT_EQ(target.mDevice.mBatches.size(), 1u);
        const TriangleDevice::Batch& batch = target.mDevice.mBatches[0];
        ASSERT_EQ(batch.mVertices.size(), 6u);
        EXPECT_EQ(batch.mColor, Color(127, 0, 127, 127));
        EXPECT_EQ(batch.mDrawMode, DrawMode_Additive);
        // The near end's middle: the inner radius only through the 3D device.
        const float nearX = (batch.mVertices[1].mX + batch.mVertices[2].mX) / 2;
        EXPECT_NEAR(nearX, device3D ? 200.0f : 0.0f, 1e-3);
        EXPECT_NEAR(batch.mVertices[1].mY + batch.mVertices[2].mY, 0.0f, 1e-3);
        EXPECT_EQ(g.mColor, Color::White);
        EXPECT_EQ(g.mDrawMode, DrawMode_Normal);
        EXPECT_FALSE(g.mColorizeImages);
    }
}

} // namespace
} // namespace Gliv
