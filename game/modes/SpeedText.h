#pragma once

// A banner that sweeps in along the top and bottom edges of the screen,
// rests in the middle, then races off to the left dragging a cyan trail of
// its glow. Whoever creates it sets the glow and banner pictures and adds it
// to a parent; once gone it removes and deletes itself.

#include "widgets/Widget.h"

#include <vector>

namespace Gliv {

class Graphics;
class Image;

class SpeedText : public Widget {
public:
    enum State { State_Entering = 0, State_Resting = 1, State_Leaving = 2, State_Gone = 3 };

    // Trail positions kept before the newest is added.
    static constexpr int kTrailLength = 21;

    SpeedText();

    void Update() override;
    void Draw(Graphics* g) override;

    // Earlier x positions, oldest first.
    std::vector<int> mTrail;
    // Off the screen: the trail stops growing and runs out.
    bool mLeaving = false;
    Image* mGlowImage = nullptr;
    Image* mBannerImage = nullptr;
    float mHoldTimer = 0;
    int mX = 0;
    int mYInset = 0;
    int mState = State_Entering;

private:
    int GlowWidth() const;
    int GlowHeight() const;
};

} // namespace Gliv
