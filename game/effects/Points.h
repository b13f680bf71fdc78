#pragma once

// One floating score popup: a number that springs to its size, rises, and
// fades once its life is spent, its font layers coloured by colour cycles.
// Game modes read and write its fields directly to fade, move or tumble it.

#include "foundation/Color.h"
#include "game/effects/ColorCycle.h"

#include <string>

namespace Gliv {

class Font;
class Graphics;
class MemoryImage;
class OrvoApp;

class Points {
public:
    static constexpr int kColorCycleCount = 5;

    // The creator sets mTargetScale, mScaleStiffness and mScaleDamping
    // before the first update.
    Points(OrvoApp* app, Font* font, const std::string& text, int x, int y, float life, const Color& color);
    virtual ~Points();
    Points(const Points&) = delete;
    Points& operator=(const Points&) = delete;

    virtual void Update();
    virtual void Draw(Graphics* g);

    // Font layer colours: the cycles' outputs on the popup font, with layer
    // 2 in mColor unless the popup is a rainbow; every alpha times mAlpha.
    void SetupColors(Graphics* g);
    // Redraws the text into mImage, made on first use at that first size.
    void RenderToImage();

    enum State { STATE_SHOWING = 0, STATE_FADING = 1, STATE_TUMBLING = 2 };

    float mX;
    float mY;
    float mRiseSpeed;
    int mState = STATE_SHOWING;
    int mPointsSum = 0;
    int mWeightedSum = 0;
    OrvoApp* mApp;
    float mLife;
    std::wstring mText;
    Font* mFont;
    float mScale = 0;
    float mTargetScale = 0;
    float mScaleVelocity = 0;
    float mScaleDamping = 0;
    float mScaleStiffness = 0;
    ColorCycle mColorCycles[kColorCycleCount];
    bool mRainbow = false;
    int mUpdateCount = 0;
    Color mColor;
    float mAlpha = 1;
    bool mRenderToImage = false;
    MemoryImage* mImage = nullptr;
    float mRotation = 0;
    int mId = -1;
    int mTag = -1;
    int mTotal = 0;
    bool mDrawn = false;
    bool mDead = false;
};

// The art height the popups are laid out for: the application's, or the
// design height without one.
int PointsArtHeight(OrvoApp* app);

} // namespace Gliv
