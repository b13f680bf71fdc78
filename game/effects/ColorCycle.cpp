#include "game/effects/ColorCycle.h"

#include <algorithm>

namespace Gliv {

ColorCycle::ColorCycle() : mColors(kDefaultCycleColors, kDefaultCycleColors + kDefaultCycleColorCount) {}

void ColorCycle::Update() {
    if (mSpeed == 0)
        return;
    if (mColors.empty()) {
        mColor = Color(0, 0, 0, 0);
        return;
    }
    if (mColors.size() == 1) {
        mColor = mColors[0];
        return;
    }

    mPosition += mSpeed * 0.01f;
    if (mPosition >= 1) {
        if (!mLoop) {
            mPosition = 1;
            mColor = mColors.back();
            return;
        }
        do
            mPosition -= 1;
        while (mPosition >= 1);
    }

    const int n = static_cast<int>(mColors.size());
    const float f = mPosition * static_cast<float>(n);
    const int i = static_cast<int>(f);
    int j = (i + 1) % n;
    // Without looping the last colour is held rather than blended back into the first.
    if (!mLoop && j < i)
        j = i;
    const float t = f - static_cast<float>(i);
    const Color& a = mColors[i];
    const Color& b = mColors[j];
    mColor.mRed = static_cast<int>(static_cast<float>(b.mRed) * t + static_cast<float>(a.mRed) * (1 - t));
    mColor.mGreen = static_cast<int>(static_cast<float>(b.mGreen) * t + static_cast<float>(a.mGreen) * (1 - t));
    mColor.mBlue = static_cast<int>(static_cast<float>(b.mBlue) * t + static_cast<float>(a.mBlue) * (1 - t));
    const int alpha = static_cast<int>(
        (static_cast<float>(b.mAlpha) * t + (1 - t) * static_cast<float>(a.mAlpha)) * mAlphaScale);
    // Popups feed alphas above 255 into the list and scale them further; an
    // alpha past opaque means nothing to the drawing and must not wrap into
    // the packed colour's other channels.
    mColor.mAlpha = std::min(alpha, 255);

    if (mBrightness != 0) {
        const int g = static_cast<int>(mBrightness * 255);
        for (int* channel : {&mColor.mRed, &mColor.mGreen, &mColor.mBlue}) {
            *channel += g;
            if (g <= 0)
                *channel = std::max(*channel, 0);
            else
                *channel = std::min(*channel, 255);
        }
    }
}

void ColorCycle::SetPosition(float pos) {
    while (pos >= 1)
        pos -= 1;
    mPosition = pos;
    Update();
}

void ColorCycle::Reset() {
    mPosition = 0;
    mSpeed = 1;
}

void ColorCycle::SetBrightness(float brightness) { mBrightness = brightness; }

} // namespace Gliv
