// The rate stage against a plain one-frame-at-a-time model of it: the model
// pulls each source frame only when an output first needs it, from blocks
// sized by what the render still owes, and carries its position from one
// render to the next.

#include "audio/host/Varispeed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace Gliv {
namespace {

using AudioHost::SampleBufferList;

// A value depends only on frame index and channel, so source and model can compute it
// independently. The second channel falls by 0.001 a frame, which makes a skipped or repeated
// frame visible, and the two differ so that a swap shows.
float SourceValue(uint64_t index, uint32_t channel) {
    const double x = static_cast<double>(index);
    return static_cast<float>(channel == 0 ? 0.8 * std::sin(x * 0.37) : 0.25 - 0.001 * x);
}

// Serves the source frames in order, one block per call; fails the calls
// whose numbers are listed, leaving their frames unwritten.
struct Source {
    uint64_t mNext = 0;
    uint32_t mCalls = 0;
    // Call numbers count from 0 over the life of the source, not per render.
    std::vector<uint32_t> mFailing;
    std::vector<uint32_t> mRequests;

    static int Render(void* ref, uint32_t*, uint32_t, uint32_t frames, SampleBufferList* buffers) {
        auto* source = static_cast<Source*>(ref);
        source->mRequests.push_back(frames);
        const bool fails = std::count(source->mFailing.begin(), source->mFailing.end(), source->mCalls++) > 0;
        // mNext moves on even when the call fails: those frames are lost, not served again later.
        // As the buffers stay unwritten, the stage has to put the silence there itself.
        for (uint32_t i = 0; i < frames; ++i, ++source->mNext) {
            if (fails)
                continue;
            for (uint32_t c = 0; c < 2; ++c)
                static_cast<float*>((*buffers)[c].mData)[i] = SourceValue(source->mNext, c);
        }
        return fails ? -1 : 0;
    }
};

// The read position is mNext plus mFrac, kept between renders. Render interpolates there, and
// Value pulls blocks when a frame is first touched and notes their sizes in mRequests, to be
// compared with what the stage asked of its source.
class Model {
public:
    explicit Model(std::vector<uint32_t> failing) : mFailing(std::move(failing)) {}

    void Render(float rate, uint32_t frames, std::vector<float>* left, std::vector<float>* right) {
        const double step = rate;
        for (uint32_t i = 0; i < frames; ++i) {
            // frames - i counts the output still owed including this one; it decides the size of a
            // block pulled here.
            const float a0 = Value(mNext, 0, frames - i, step);
            const float a1 = Value(mNext, 1, frames - i, step);
            const auto t = static_cast<float>(mFrac);
            // Exactly on a source frame the next one must not be touched, since that could pull a
            // block earlier than needed and change the list of requests.
            if (mFrac == 0.0) {
                left->push_back(a0);
                right->push_back(a1);
            } else {
                const float b0 = Value(mNext + 1, 0, frames - i, step);
                const float b1 = Value(mNext + 1, 1, frames - i, step);
                left->push_back(t == 0.0f ? a0 : a0 + (b0 - a0) * t);
                right->push_back(t == 0.0f ? a1 : a1 + (b1 - a1) * t);
            }
            mFrac += step;
            // A step above 1 can pass several source frames. At 1.5 the positions are 0, 1.5 and
            // 3: mNext goes 0, 1, 3 and mFrac 0, 0.5, 0.
            while (mFrac >= 1.0) {
                mFrac -= 1.0;
                ++mNext;
            }
        }
    }

    std::vector<uint32_t> mRequests;

private:
    // Pulls up to frame index, asking for a new block when the last is used up.
    float Value(uint64_t index, uint32_t channel, uint32_t owed, double step) {
        while (mPulled <= index) {
            if (mPulled == mBlockEnd) {
                // One frame beyond the need is asked for, as interpolation reads the following
                // frame, and a block is held to 256. With 300 frames at rate 1, the first request
                // is 301 cut to 256; at output 256 there are 44 owed, so the second is 45.
                const double wanted = std::ceil(owed * step) + 1.0;
                const auto count = static_cast<uint32_t>(std::min(256.0, std::max(1.0, wanted)));
                mRequests.push_back(count);
                mBlockEnd += count;
                mBlockFails = std::count(mFailing.begin(), mFailing.end(), mBlocks++) > 0;
            }
            // One entry per pulled frame keeps mSilent as long as mPulled, so any index below
            // mPulled can be looked up.
            mSilent.push_back(mBlockFails);
            ++mPulled;
        }
        return mSilent[index] ? 0.0f : SourceValue(index, channel);
    }

    std::vector<uint32_t> mFailing;
    double mFrac = 0.0;
    uint64_t mNext = 0;
    uint64_t mPulled = 0;
    uint64_t mBlockEnd = 0;
    uint32_t mBlocks = 0;
    bool mBlockFails = false;
    // Whether each source frame pulled came from a failed refill.
    std::vector<bool> mSilent;
};

struct Render {
    float mRate;
    uint32_t mFrames;
};

struct Case {
    const char* mName;
    std::vector<Render> mRenders;
    std::vector<uint32_t> mFailing;
};

TEST(Varispeed, MatchesAFrameAtATimeModel) {
    const std::vector<Case> cases = {
        {"steady fast", {{1.37f, 512}, {1.37f, 512}, {1.37f, 512}}, {}},
        {"steady slow", {{0.61f, 512}, {0.61f, 333}, {0.61f, 1024}}, {}},
        {"unity", {{1.0f, 300}, {1.0f, 300}}, {}},
        {"slowest", {{0.25f, 1024}, {0.25f, 5}}, {}},
        {"fastest drops frames", {{4.0f, 100}, {4.0f, 1}, {4.0f, 257}, {3.9f, 64}}, {}},
        {"single frames", {{1.37f, 1}, {1.37f, 1}, {2.5f, 1}, {0.3f, 1}, {1.37f, 2}, {1.0f, 1}}, {}},
        {"rate changes between renders", {{1.37f, 200}, {0.5f, 77}, {3.3f, 130}, {1.0f, 64}, {0.8f, 512}}, {}},
        {"odd sizes", {{1.7f, 7}, {1.7f, 255}, {1.7f, 256}, {1.7f, 257}, {1.1f, 1000}}, {}},
        {"failing refills are silent", {{1.37f, 512}, {0.7f, 512}, {2.2f, 512}}, {1, 3, 4}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.mName);
        // One stage serves all renders of a case, so position and frames left over must carry
        // across changes of rate and size.
        AudioHost::Varispeed stage(AudioHost::MakeMixerFormat(44100.0));
        Source source;
        source.mFailing = test.mFailing;
        stage.SetInputCallback(&Source::Render, &source);
        Model model(test.mFailing);
        for (size_t r = 0; r < test.mRenders.size(); ++r) {
            const Render& render = test.mRenders[r];
            SCOPED_TRACE(r);
            stage.SetPlaybackRate(render.mRate);
            // 9 lies outside what the source can produce, so a frame the stage leaves unwritten
            // fails the comparison.
            std::vector<float> left(render.mFrames, 9.0f);
            std::vector<float> right(render.mFrames, 9.0f);
            SampleBufferList buffers = {{1, static_cast<uint32_t>(render.mFrames * sizeof(float)), left.data()},
                                        {1, static_cast<uint32_t>(render.mFrames * sizeof(float)), right.data()}};
            uint32_t flags = 0;
            // A failing refill must not fail the render: the result stays 0 and the lost frames
            // are heard as silence.
            ASSERT_EQ(stage.Render(&flags, render.mFrames, &buffers), 0);
            std::vector<float> wantLeft;
            std::vector<float> wantRight;
            model.Render(render.mRate, render.mFrames, &wantLeft, &wantRight);
            for (uint32_t i = 0; i < render.mFrames; ++i) {
                ASSERT_FLOAT_EQ(left[i], wantLeft[i]) << "left frame " << i;
                ASSERT_FLOAT_EQ(right[i], wantRight[i]) << "right frame " << i;
            }
            // Both lists grow over the whole case, so each check covers the number, order and size
            // of all refills so far.
            ASSERT_EQ(source.mRequests, model.mRequests);
        }
    }
}

TEST(Varispeed, ResetStartsAgainFromTheNextSourceFrame) {
    AudioHost::Varispeed stage(AudioHost::MakeMixerFormat(44100.0));
    Source source;
    stage.SetInputCallback(&Source::Render, &source);
    stage.SetPlaybackRate(1.5f);
    std::vector<float> left(10);
    std::vector<float> right(10);
    SampleBufferList buffers = {{1, 10 * sizeof(float), left.data()}, {1, 10 * sizeof(float), right.data()}};
    uint32_t flags = 0;
    ASSERT_EQ(stage.Render(&flags, 10, &buffers), 0);
    stage.Reset();
    // Reset drops the frames already pulled but not used, so output restarts at the next frame the
    // source will serve. The callback and the rate of 1.5 are not set again and must survive the
    // reset.
    const uint64_t next = source.mNext;
    ASSERT_EQ(stage.Render(&flags, 10, &buffers), 0);
    // Output k lies 1.5 k source frames after the first frame pulled anew.
    for (uint32_t k = 0; k < 10; ++k) {
        // 3 * k is divided as an integer: k = 3 gives 4 with a half left over, so odd outputs lie
        // midway between two frames and even ones exactly on a frame.
        const uint64_t whole = next + 3 * k / 2;
        const float a = SourceValue(whole, 0);
        const float expected = k % 2 == 0 ? a : a + (SourceValue(whole + 1, 0) - a) * 0.5f;
        EXPECT_FLOAT_EQ(left[k], expected) << k;
    }
}

} // namespace
} // namespace Gliv
