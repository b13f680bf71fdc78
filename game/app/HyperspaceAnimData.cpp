/*
 * Keeps one playback position, moved by Reset and Step, which Sample applies to whichever track it
 * is handed, so tracks sampled between two steps agree in time.
 */
#include "game/app/HyperspaceAnimData.h"

#include "foundation/MathConstants.h"

#include <cmath>

namespace Gliv {

namespace {

float HalfWayAngle(float from, float to)
{
    // From 6.0 to 0.2 the raw turn of -5.8 wraps to 0.48, giving about 6.24, where a plain average
    // would give 3.1.
    double turn = std::fmod(static_cast<double>(to) - from, static_cast<double>(kTwoPiF));
    if (turn < 0)
        turn += kTwoPiF;
    if (turn > kTwoPiF / 2.0)
        turn -= kTwoPiF;
    double angle = std::fmod(from + turn * 0.5, static_cast<double>(kTwoPiF));
    if (angle < 0)
        angle += kTwoPiF;
    return static_cast<float>(angle);
}

} // namespace

void HyperspaceAnimData::Reset()
{
    mStepCount = 0;
    mFrame = 0;
}

void HyperspaceAnimData::Step()
{
    ++mStepCount;
    if (mStepCount % 2 == 0 && mFrame < mFrameCount - 1)
        ++mFrame;
}

HyperspaceKey HyperspaceAnimData::Sample(const Track& track) const
{
    const int count = static_cast<int>(track.size());
    if (count == 0)
        return {};
    // A track shorter than the playback holds its last key; an empty one has already given zeros,
    // scale included.
    const int frame = mFrame < count ? mFrame : count - 1;
    const HyperspaceKey& a = track[static_cast<std::size_t>(frame)];
    if (mStepCount % 2 == 0 || frame >= count - 1)
        return a;
    const HyperspaceKey& b = track[static_cast<std::size_t>(frame + 1)];
    HyperspaceKey key;
    for (int i = 0; i < 3; ++i) {
        key.mPos[i] = (a.mPos[i] + b.mPos[i]) * 0.5f;
        key.mScale[i] = (a.mScale[i] + b.mScale[i]) * 0.5f;
        key.mRot[i] = HalfWayAngle(a.mRot[i], b.mRot[i]);
    }
    return key;
}

void HyperspaceAnimData::SetStartFrame(int row, int col, int frame)
{
    // A cell off the board is ignored, leaving the table unchanged.
    if (row >= 0 && row < kBoardSize && col >= 0 && col < kBoardSize)
        mStartFrame[row][col] = frame;
}

} // namespace Gliv
