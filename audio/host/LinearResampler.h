#pragma once

// Streams frames through linear interpolation at a fixed step of source
// frames per output frame: the rate stage of the format converter and of the
// varispeed unit. A step of exactly 1 passes frames through unchanged.

#include <cstdint>
#include <utility>
#include <vector>

namespace Gliv::AudioHost {

class LinearResampler {
public:
    // Allocates; call before rendering starts.
    void SetChannels(uint32_t channels) {
        mA.assign(channels, 0.0f);
        mB.assign(channels, 0.0f);
        Reset();
    }

    void SetStep(double step) { mStep = step; }

    // The next output frame is the next source frame.
    void Reset() {
        mHave = 0;
        mSkip = 0;
        mFrac = 0.0;
    }

    // Produces up to frames output frames and returns how many it produced,
    // fewer once pull runs dry. pull(float* frame) fills the next source frame
    // or answers false; emit(index, a, b, t) writes output frame index as
    // a + (b - a) * t, where b is meaningless when t is 0.
    template <typename Pull, typename Emit>
    uint32_t Produce(uint32_t frames, Pull&& pull, Emit&& emit) {
        uint32_t done = 0;
        while (done < frames) {
            if (mHave == 0) {
                if (!FetchFirst(pull))
                    break;
                mHave = 1;
            }
            if (mFrac == 0.0) {
                emit(done, mA.data(), mA.data(), 0.0f);
            } else {
                if (mHave < 2) {
                    if (!pull(mB.data()))
                        break;
                    mHave = 2;
                }
                emit(done, mA.data(), mB.data(), static_cast<float>(mFrac));
            }
            ++done;
            mFrac += mStep;
            while (mFrac >= 1.0) {
                mFrac -= 1.0;
                if (mHave == 2) {
                    std::swap(mA, mB);
                    mHave = 1;
                } else if (mHave == 1) {
                    mHave = 0;
                } else {
                    ++mSkip;
                }
            }
        }
        return done;
    }

private:
    // The varispeed unit reads the frames held here straight from its source
    // block while the block has them, and sets them as pulling would have.
    friend class Varispeed;

    template <typename Pull>
    bool FetchFirst(Pull& pull) {
        for (; mSkip > 0; --mSkip) {
            if (!pull(mA.data()))
                return false;
        }
        return pull(mA.data());
    }

    std::vector<float> mA;
    std::vector<float> mB;
    // Source frames held: 0 none, 1 mA, 2 mA and mB.
    uint32_t mHave = 0;
    // Source frames to drop before the next one is held.
    uint64_t mSkip = 0;
    double mFrac = 0.0;
    double mStep = 1.0;
};

} // namespace Gliv::AudioHost
