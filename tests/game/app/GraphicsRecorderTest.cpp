/*
 * Checks a recorder that stands between the caller and a Graphics: each draw can go to the screen,
 * be stored as an operation stamped with the current tick, or both. Replay later draws the
 * operations of one tick onto another Graphics. The device double logs blits as text, so a test
 * makes live draws, takes their log, replays and compares the two logs. Recording is off until
 * mRecording is set, and taking the log empties it, so leftover blits must be taken before the
 * next comparison.
 */
#include "foundation/Transform2D.h"
#include "game/app/GraphicsRecorder.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "support/GraphicsTestDoubles.h"
#include "support/RecordingRenderTarget.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Gliv;
using Gliv::Testing::RecordingRenderDevice;

namespace {

using Calls = std::vector<std::string>;

// The tail of a logged blit drawn untinted in draw mode 0; the leading space joins it to the
// coordinates.
const std::string kWhite = " 255,255,255,255 mode 0";

// Fills in only the fields set here and loads no pixels, which is enough because the device just
// logs the blits. The default size is the "40 20" in the expected lines.
Image MakeImage(const std::string& path, int width = 40, int height = 20, int columns = 1, int rows = 1)
{
    Image image;
    image.mNumRows = rows;
    image.mFilePath = path;
    image.mWidth = width;
    image.mHeight = height;
    image.mNumCols = columns;
    return image;
}

// Draws onto a 640 x 480 render target through a device that writes down
// every blit.
class GraphicsRecorderTest : public testing::Test, protected Testing::RecordingRenderTarget<> {
protected:
    GraphicsRecorderTest() : RecordingRenderTarget(640, 480) {}

    // The blits since the last call, without context and state bookkeeping.
    Calls TakeBlits()
    {
        // The prefix test accepts both Blt and BltF lines. The whole log is cleared afterwards,
        // skipped entries included.
        Calls calls;
        for (const std::string& call : mDevice.mCalls)
            if (call.rfind("Blt", 0) == 0)
                calls.push_back(call);
        mDevice.mCalls.clear();
        return calls;
    }

    Image mNamed = MakeImage("images/gem");
    // An image without a file path is still drawn but never gets an operation in these tests.
    Image mUnnamed = MakeImage("");
    GraphicsRecorder mRecorder;
};

TEST_F(GraphicsRecorderTest, DrawsWithoutRecordingUntilAskedTo)
{
    Graphics g(&mTarget);
    mRecorder.DrawImage(&g, &mNamed, 3, 4);
    EXPECT_EQ(TakeBlits(), Calls{"Blt 3 4 0 0 40 20" + kWhite});
    EXPECT_EQ(mRecorder.GetOpCount(), 0);
    // With nothing recorded the last tick reads -1.
    EXPECT_EQ(mRecorder.GetLastTick(), -1);

    mRecorder.mRecording = true;
    mRecorder.SetCurrentTick(12);
    mRecorder.DrawImage(&g, &mNamed, 3, 4);
    mRecorder.DrawImage(&g, &mUnnamed, 3, 4);
    // Both images reach the screen, but only the one with a path adds an operation.
    EXPECT_EQ(TakeBlits().size(), 2u);
    EXPECT_EQ(mRecorder.GetOpCount(), 1);
    EXPECT_EQ(mRecorder.GetLastTick(), 12);
    // The operation keeps the image's address, not a copy, so the image has to live as long as its
    // recording may be replayed.
    EXPECT_EQ(mRecorder.mOperations.back().mOpImage, &mNamed);
}

TEST_F(GraphicsRecorderTest, SuppressedDrawsAreRecordedButOnlyTheAlwaysDrawnFormsReachTheScreen)
{
    Graphics g(&mTarget);
    mRecorder.mRecording = true;
    mRecorder.mSuppressDrawing = true;
    Transform2D rotate;
    rotate.RotateRad(0.5f);
    Transform2D mirror;
    mirror.Scale(-1.0f, 1.0f);
    Transform2D mirrorScaled;
    mirrorScaled.Scale(-1.0f, 2.0f);

    // The flags give the outcome while drawing is suppressed. For an image with a path, each form
    // here is either recorded or drawn, never both: the mirrored and sub-pixel transforms are
    // drawn and leave no operation. The stretched form is the one that treats the two images
    // differently, since it draws the image that cannot be recorded.
    struct Case {
        const char* name;
        std::function<void(Image*)> draw;
        bool drawsNamed;
        bool drawsUnnamed;
        bool records;
    };
    const TRect<int> src(0, 0, 10, 10);
    const Case cases[] = {
        {"point", [&](Image* i) { mRecorder.DrawImage(&g, i, 1, 2); }, false, false, true},
        {"sub-pixel point", [&](Image* i) { mRecorder.DrawImageF(&g, i, 1.5f, 2.0f); }, false, false, true},
        {"stretched", [&](Image* i) { mRecorder.DrawImage(&g, i, 1, 2, 30, 30); }, false, true, true},
        {"source at point", [&](Image* i) { mRecorder.DrawImage(&g, i, 1, 2, src); }, false, false, true},
        {"source into rect", [&](Image* i) { mRecorder.DrawImage(&g, i, TRect<int>(1, 2, 5, 5), src); }, false,
         false, true},
        {"cel", [&](Image* i) { mRecorder.DrawImageCel(&g, i, 1, 2, 0); }, false, false, true},
        {"cel into rect", [&](Image* i) { mRecorder.DrawImageCel(&g, i, TRect<int>(1, 2, 5, 5), 0); }, false, false,
         true},
        {"rotated", [&](Image* i) { mRecorder.DrawImageRotated(&g, i, 1, 2, 0.3); }, false, false, true},
        {"rotated about", [&](Image* i) { mRecorder.DrawImageRotated(&g, i, 1, 2, 0.3, 4, 4); }, false, false, true},
        {"transform rotated", [&](Image* i) { mRecorder.DrawImageTransform(&g, i, rotate, 50, 50); }, false, false,
         true},
        {"sub-pixel transform rotated", [&](Image* i) { mRecorder.DrawImageTransformF(&g, i, rotate, 50, 50); },
         true, true, false},
        {"transform mirrored", [&](Image* i) { mRecorder.DrawImageTransform(&g, i, mirror, 50, 50); }, true, true,
         false},
        {"transform mirrored and scaled",
         [&](Image* i) { mRecorder.DrawImageTransform(&g, i, mirrorScaled, 50, 50); }, true, true, false},
        {"sub-pixel transform moved", [&](Image* i) { mRecorder.DrawImageTransformF(&g, i, Transform2D(), 50, 50); },
         true, true, false},
        {"transform moved", [&](Image* i) { mRecorder.DrawImageTransform(&g, i, Transform2D(), 50, 50); }, false,
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mRecorder.mOperations.clear();
        c.draw(&mNamed);
        EXPECT_EQ(TakeBlits().size(), c.drawsNamed ? 1u : 0u);
        EXPECT_EQ(mRecorder.GetOpCount(), c.records ? 1 : 0);
        c.draw(&mUnnamed);
        EXPECT_EQ(TakeBlits().size(), c.drawsUnnamed ? 1u : 0u);
        // The count is not reset between the two draws, so an unchanged value shows that the image
        // without a path added nothing.
        EXPECT_EQ(mRecorder.GetOpCount(), c.records ? 1 : 0);
    }
}

TEST_F(GraphicsRecorderTest, ReplayDrawsTheBlockOfTheTickOrTheNextNewer)
{
    Graphics g(&mTarget);
    mRecorder.mRecording = true;
    mRecorder.mSuppressDrawing = true;
    // The x values tell the operations apart in the log, and two of them share tick 10 to form one
    // block.
    const std::pair<int, int> ticksAndX[] = {{10, 1}, {10, 2}, {20, 3}, {30, 4}};
    for (auto [tick, x] : ticksAndX) {
        mRecorder.SetCurrentTick(tick);
        mRecorder.DrawImage(&g, &mNamed, x, 0);
    }

    Graphics replay(&mTarget);
    // Nothing was recorded at 15, so the next newer block, tick 20 with x 3, is drawn, and the one
    // at 30 is left alone.
    mRecorder.Replay(&replay, 15);
    EXPECT_EQ(TakeBlits(), Calls{"BltF 3 0 0 0 40 20 clip 0 0 640 480" + kWhite});
    mRecorder.Replay(&replay, 10);
    EXPECT_EQ(TakeBlits(), (Calls{"BltF 1 0 0 0 40 20 clip 0 0 640 480" + kWhite,
                                  "BltF 2 0 0 0 40 20 clip 0 0 640 480" + kWhite}));
    // No block is as new as 31, so nothing is drawn; there is no falling back to the last one.
    mRecorder.Replay(&replay, 31);
    EXPECT_TRUE(TakeBlits().empty());
    // A tick before the first block picks that block, here the two operations of tick 10.
    mRecorder.Replay(&replay, -5);
    EXPECT_EQ(TakeBlits().size(), 2u);
    // Replay leaves the Graphics as it found it.
    EXPECT_FALSE(replay.GetColorizeImages());
}

TEST_F(GraphicsRecorderTest, DiscardsByTickFromEitherEnd)
{
    Graphics g(&mTarget);
    mRecorder.mRecording = true;
    for (int tick : {10, 20, 30}) {
        mRecorder.SetCurrentTick(tick);
        mRecorder.DrawImage(&g, &mNamed, 0, 0);
    }
    // Only the operations are copied, which is enough for the copy to be trimmed from the other
    // end.
    GraphicsRecorder copy;
    copy.mOperations = mRecorder.mOperations;

    // Both discards include the tick they are given: this one drops 20 and 30 and leaves 10, while
    // DiscardUpToTick(20) drops 10 and 20 and leaves 30.
    mRecorder.DiscardFromTick(20);
    ASSERT_EQ(mRecorder.GetOpCount(), 1);
    EXPECT_EQ(mRecorder.GetLastTick(), 10);
    copy.DiscardUpToTick(20);
    ASSERT_EQ(copy.GetOpCount(), 1);
    EXPECT_EQ(copy.GetLastTick(), 30);
    copy.DiscardUpToTick(30);
    EXPECT_EQ(copy.GetLastTick(), -1);
}

// Each kind replayed on an untranslated Graphics draws what the live draw on a
// translated one drew.
TEST_F(GraphicsRecorderTest, ReplayRedrawsEveryKindWhereItWasDrawn)
{
    // Four columns by two rows make eight cels of 16 x 16, so the cels 6 and 2 used below both
    // exist.
    Image sheet = MakeImage("images/sheet", 64, 32, 4, 2);
    const TRect<int> src(8, 4, 16, 12);
    Transform2D rotate;
    rotate.RotateRad(0.25f);
    Transform2D scale;
    scale.Scale(2.0f, 3.0f);
    scale.Translate(1.0f, 2.0f);
    Transform2D move;
    move.Translate(3.0f, 4.0f);

    struct Case {
        const char* name;
        std::function<void(Graphics*)> draw;
    };
    // The plain point draw is left out because it is logged as Blt live but as BltF on replay, so
    // the two logs would not be equal.
    const Case cases[] = {
        {"stretched", [&](Graphics* g) { mRecorder.DrawImage(g, &sheet, 1, 2, 30, 40); }},
        {"source at point", [&](Graphics* g) { mRecorder.DrawImage(g, &sheet, 1, 2, src); }},
        {"source into rect", [&](Graphics* g) { mRecorder.DrawImage(g, &sheet, TRect<int>(1, 2, 50, 60), src); }},
        {"cel", [&](Graphics* g) { mRecorder.DrawImageCel(g, &sheet, 1, 2, 6); }},
        {"cel into rect", [&](Graphics* g) { mRecorder.DrawImageCel(g, &sheet, TRect<int>(1, 2, 50, 60), 2); }},
        {"rotated", [&](Graphics* g) { mRecorder.DrawImageRotated(g, &sheet, 1, 2, 0.5); }},
        {"rotated source", [&](Graphics* g) { mRecorder.DrawImageRotated(g, &sheet, 1, 2, 0.5, &src); }},
        {"rotated about", [&](Graphics* g) { mRecorder.DrawImageRotated(g, &sheet, 1, 2, 0.5, 7, 9, &src); }},
        {"transform rotated", [&](Graphics* g) { mRecorder.DrawImageTransform(g, &sheet, rotate, src, 30, 40); }},
        {"transform scaled", [&](Graphics* g) { mRecorder.DrawImageTransform(g, &sheet, scale, src, 30, 40); }},
        {"transform moved", [&](Graphics* g) { mRecorder.DrawImageTransform(g, &sheet, move, 30, 40); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mRecorder.mOperations.clear();
        mRecorder.mRecording = true;
        Graphics live(&mTarget);
        // The replaying Graphics has no such offset, so the logs match only if the operation holds
        // the position with 5, 7 already added.
        live.Translate(5, 7);
        c.draw(&live);
        const Calls drawn = TakeBlits();
        // Without this check, two empty logs would also compare equal.
        ASSERT_EQ(drawn.size(), 1u);
        ASSERT_EQ(mRecorder.GetOpCount(), 1);

        Graphics replay(&mTarget);
        // No tick was set in this test, and a replay at 0 still finds the operation.
        mRecorder.Replay(&replay, 0);
        EXPECT_EQ(TakeBlits(), drawn);
    }
}

TEST_F(GraphicsRecorderTest, ReplayKeepsTheRecordedColourAndDrawMode)
{
    Graphics g(&mTarget);
    mRecorder.mRecording = true;
    g.SetColor(Color(10, 20, 30, 40));
    g.SetDrawMode(1);
    // The same draw is made twice with only the colorize switch changed. The colour is already set
    // for the first, yet that one is logged white; the draw mode applies to both.
    mRecorder.DrawImage(&g, &mNamed, 0, 0, TRect<int>(0, 0, 8, 8));
    g.SetColorizeImages(true);
    mRecorder.DrawImage(&g, &mNamed, 0, 0, TRect<int>(0, 0, 8, 8));
    const Calls live = TakeBlits();
    ASSERT_EQ(live, (Calls{"Blt 0 0 0 0 8 8 255,255,255,255 mode 1", "Blt 0 0 0 0 8 8 10,20,30,40 mode 1"}));

    // Replay tints images; the one recorded untinted still draws white.
    Graphics replay(&mTarget);
    // This colour must not show up in the log, which proves that the replay uses the recorded one.
    replay.SetColor(Color(1, 2, 3, 4));
    mRecorder.Replay(&replay, 0);
    EXPECT_EQ(TakeBlits(), live);
}

TEST_F(GraphicsRecorderTest, RecordedScaleIsNotReplayed)
{
    Graphics g(&mTarget);
    mRecorder.mRecording = true;
    mRecorder.SetScale(&g, 2.0f, 2.0f, 0.0f, 0.0f);
    mRecorder.DrawImage(&g, &mNamed, 10, 10, TRect<int>(0, 0, 8, 8));
    // The scale takes an operation of its own ahead of the image, so one draw call leaves two.
    ASSERT_EQ(mRecorder.GetOpCount(), 2);
    EXPECT_EQ(mRecorder.mOperations.front().mKind, GraphicsOperation::Kind_Scale);
    EXPECT_EQ(mRecorder.mOperations.front().mOpScaleX, 2.0);
    // Throws away the live blit so that the comparison below sees only the replay.
    TakeBlits();

    Graphics replay(&mTarget);
    mRecorder.Replay(&replay, 0);
    // The position 10, 10 and the size 8 x 8 come back unscaled although a factor of 2 is stored.
    EXPECT_EQ(TakeBlits(), Calls{"Blt 10 10 0 0 8 8" + kWhite});
}

} // namespace
