#pragma once

// An output colour that walks along a list of colours, blending between
// neighbours, one step per update. The score popups keep one per font layer.

#include "foundation/Color.h"

#include <vector>

namespace Gliv {

// Red, yellow, green, cyan, blue, magenta, all opaque: the list a new cycle
// starts with.
constexpr int kDefaultCycleColorCount = 6;
inline constexpr Color kDefaultCycleColors[kDefaultCycleColorCount] = {
    Color(255, 0, 0, 255), Color(255, 255, 0, 255), Color(0, 255, 0, 255),
    Color(0, 255, 255, 255), Color(0, 0, 255, 255), Color(255, 0, 255, 255),
};

class ColorCycle {
public:
    ColorCycle();

    // One step along the list; the output follows. A speed of exactly 0
    // freezes everything, the output included.
    void Update();
    // Wraps pos into [0, 1), then takes one step from there.
    void SetPosition(float pos);
    // Back to the start at speed 1; the output is left as it is.
    void Reset();
    void SetBrightness(float brightness);

    Color mColor{0, 0, 0, 255};
    float mPosition = 0;
    // Position step per update, in hundredths.
    float mSpeed = 1;
    // Added to red, green and blue as an integer brightness x 255.
    float mBrightness = 0;
    float mAlphaScale = 1;
    // Without looping the cycle stops on the last colour.
    bool mLoop = true;
    std::vector<Color> mColors;
};

} // namespace Gliv
