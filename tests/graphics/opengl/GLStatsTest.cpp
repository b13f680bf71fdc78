// The call counters: each kind of call lands in its counter, uploads are
// sized from their rectangle and format, the counted calls still reach the
// table underneath, and stopping puts that table back.

#include "GLCallRecorder.h"

#include "graphics/opengl/GLStats.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using namespace Gliv;
using Gliv::GLTesting::GLCall;
using Gliv::GLTesting::GLCallRecorder;

namespace {

// Runs calls through the global gGL table while counting is on and compares the tallies in
// gGLStats with figures worked out by hand. The recorder sits underneath the counting layer, so a
// test can tell both that a call was counted and that it was passed on. Table and tallies are
// globals shared by the tests, hence the zeroing before each test and the stop after it. Counting
// has to start after any table entry is replaced, because it wraps what the table holds at that
// moment.
class GLStatsTest : public testing::Test {
protected:
    void SetUp() override { gGLStats = GLStats(); }
    void TearDown() override { StopGLCounting(); }

    GLCallRecorder mRecorder;
};

struct CountCase {
    const char* mName;
    std::function<void()> mCall;
    GLStats mExpected;
};

GLStats Expect(uint64_t draws, uint64_t states, uint64_t uploads, uint64_t bytes, uint64_t other,
               uint64_t copied = 0)
{
    GLStats stats;
    stats.mCopiedPixels = copied;
    stats.mDrawCalls = draws;
    stats.mStateChanges = states;
    stats.mUploads = uploads;
    stats.mUploadBytes = bytes;
    stats.mOtherCalls = other;
    return stats;
}

TEST_F(GLStatsTest, EachCallLandsInItsCounter)
{
    const unsigned char pixels[64] = {};
    // An upload counts twice, as an upload and as an other call; with null pixels just the latter.
    // Bytes are width x height x pixel size without row padding: 4x3x4 = 48, 2x2x3 = 12, and 3x1x2
    // = 6 because 5_6_5 packs a pixel into two bytes. Copied pixels come from the target
    // rectangle, here flipped: |18-2| x |2-10| = 128, not the source's 8x4. A depth copy is a draw
    // with no copied pixels.
    const std::vector<CountCase> cases = {
        {"draw arrays", [] { gGL.DrawArrays(GL_TRIANGLES, 0, 6); }, Expect(1, 0, 0, 0, 0)},
        {"draw elements", [] { gGL.DrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr); },
         Expect(1, 0, 0, 0, 0)},
        {"enable", [] { gGL.Enable(GL_BLEND); }, Expect(0, 1, 0, 0, 0)},
        {"bind texture", [] { gGL.BindTexture(GL_TEXTURE_2D, 3); }, Expect(0, 1, 0, 0, 0)},
        {"blend function", [] { gGL.BlendFunc(GL_ONE, GL_ZERO); }, Expect(0, 1, 0, 0, 0)},
        {"program", [] { gGL.UseProgram(2); }, Expect(0, 1, 0, 0, 0)},
        {"RGBA picture 4x3", [&] { gGL.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 3, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels); },
         Expect(0, 0, 1, 48, 1)},
        {"texture made empty", [] { gGL.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 256, 256, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr); },
         Expect(0, 0, 0, 0, 1)},
        {"RGB part 2x2", [&] { gGL.TexSubImage2D(GL_TEXTURE_2D, 0, 1, 1, 2, 2, GL_RGB, GL_UNSIGNED_BYTE, pixels); },
         Expect(0, 0, 1, 12, 1)},
        {"packed 16-bit 3x1", [&] { gGL.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 3, 1, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, pixels); },
         Expect(0, 0, 1, 6, 1)},
        {"finish", [] { gGL.Finish(); }, Expect(0, 0, 0, 0, 1)},
        {"framebuffer copy", [] { gGL.BlitFramebufferEXT(0, 0, 8, 4, 2, 10, 18, 2, GL_COLOR_BUFFER_BIT, GL_LINEAR); },
         Expect(1, 0, 0, 0, 0, 16 * 8)},
        {"depth copy", [] { gGL.BlitFramebufferEXT(0, 0, 8, 4, 0, 0, 8, 4, GL_DEPTH_BUFFER_BIT, GL_NEAREST); },
         Expect(1, 0, 0, 0, 0)},
    };
    StartGLCounting(false);
    for (const CountCase& c : cases) {
        gGLStats = GLStats();
        c.mCall();
        EXPECT_EQ(gGLStats.mDrawCalls, c.mExpected.mDrawCalls) << c.mName;
        EXPECT_EQ(gGLStats.mStateChanges, c.mExpected.mStateChanges) << c.mName;
        EXPECT_EQ(gGLStats.mUploads, c.mExpected.mUploads) << c.mName;
        EXPECT_EQ(gGLStats.mUploadBytes, c.mExpected.mUploadBytes) << c.mName;
        EXPECT_EQ(gGLStats.mOtherCalls, c.mExpected.mOtherCalls) << c.mName;
        EXPECT_EQ(gGLStats.mCopiedPixels, c.mExpected.mCopiedPixels) << c.mName;
        EXPECT_EQ(gGLStats.mDriverCpuNs, 0) << c.mName << ": timed without being asked";
        // The call reached the table underneath, once.
        EXPECT_EQ(mRecorder.Take().size(), 1u) << c.mName;
    }
}

TEST_F(GLStatsTest, CountedCallsReachTheTableUnderneathWithTheirArguments)
{
    StartGLCounting(false);
    gGL.Viewport(1, 2, 30, 40);
    gGL.BindTexture(GL_TEXTURE_2D, 9);
    // Comparing the whole list also shows that the counting layer adds no calls of its own.
    EXPECT_EQ(mRecorder.Take(), (std::vector<std::string>{GLCall("Viewport", 1, 2, 30, 40),
                                                          GLCall("BindTexture", GL_TEXTURE_2D, 9)}));
}

TEST_F(GLStatsTest, StoppingPutsBackTheTableAndCountsNoMore)
{
    const auto before = gGL.DrawArrays;
    StartGLCounting(false);
    EXPECT_TRUE(IsGLCounting());
    EXPECT_NE(gGL.DrawArrays, before);
    // Starting again does not wrap the wrapper: each call still counts once.
    StartGLCounting(false);
    gGL.DrawArrays(GL_TRIANGLES, 0, 3);
    EXPECT_EQ(gGLStats.mDrawCalls, 1u);
    EXPECT_EQ(mRecorder.Take().size(), 1u);
    StopGLCounting();
    EXPECT_FALSE(IsGLCounting());
    EXPECT_EQ(gGL.DrawArrays, before);
    gGL.DrawArrays(GL_TRIANGLES, 0, 3);
    EXPECT_EQ(gGLStats.mDrawCalls, 1u);
}

TEST_F(GLStatsTest, TimedCallsAddTheirThreadTimeToTheDriversShare)
{
    // A call that burns CPU inside the table shows up as the driver's time.
    gGL.Finish = [] {
        const int64_t start = ThreadCpuNs();
        // The loop waits on the thread's CPU clock, so time spent descheduled does not shorten the
        // work; volatile keeps the compiler from dropping the additions.
        volatile uint64_t sink = 0;
        while (ThreadCpuNs() - start < 2000000)
            sink = sink + 1;
    };
    StartGLCounting(true);
    gGL.Finish();
    // The spin of 2 ms lies wholly inside the timed call, which gives the floor; the ceiling of
    // 200 ms leaves a hundredfold margin.
    EXPECT_GE(gGLStats.mDriverCpuNs, 2000000);
    EXPECT_LT(gGLStats.mDriverCpuNs, 200000000);
}

} // namespace
