/*
 * Moves a banner through its states, one step per Update: it slides in from the right edge, stops
 * centred for about 150 updates and leaves to the left. Draw paints it at the top and the bottom,
 * with copies of the glow at the positions kept in mTrail. Once it is off the screen the trail
 * loses one entry per update, and when that is empty the widget removes itself and has the app
 * delete it.
 */
#include "game/modes/SpeedText.h"

#include "game/app/OrvoApp.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/RenderDevice.h"

namespace Gliv {

namespace {

int AppWidth() { return gOrvoApp != nullptr ? gOrvoApp->mWidth : 0; }
int AppHeight() { return gOrvoApp != nullptr ? gOrvoApp->mHeight : 0; }
int ArtHeight() { return gOrvoApp != nullptr && gOrvoApp->mArtRes > 0 ? gOrvoApp->mArtRes : 1200; }

// Per update while entering, in pixels.
constexpr int kEnterStep = 30;
constexpr float kHoldSeconds = 1.5f;
constexpr float kHoldStep = 0.01f;

} // namespace

// Starts just past the right edge. The inset is 5 pixels for 1200-line art and 3 for 768.
SpeedText::SpeedText() : mX(AppWidth()), mYInset(5 * ArtHeight() / 1200) {}

int SpeedText::GlowWidth() const { return mGlowImage != nullptr ? mGlowImage->GetWidth() : 0; }
int SpeedText::GlowHeight() const { return mGlowImage != nullptr ? mGlowImage->GetHeight() : 0; }

void SpeedText::Update()
{
    Widget::Update();
    if (mState == State_Gone)
        return;
    if (static_cast<int>(mTrail.size()) >= kTrailLength)
        mTrail.erase(mTrail.begin());
    // mLeaving is set only when the banner has left the screen, so positions are still recorded
    // while it rests and races out.
    if (!mLeaving)
        mTrail.push_back(mX);

    switch (mState) {
    case State_Entering: {
        mX -= kEnterStep;
        const int rest = AppWidth() / 2 - GlowWidth() / 2;
        if (mX < rest) {
            mX = rest;
            mHoldTimer = kHoldSeconds;
            mState = State_Resting;
        }
        break;
    }
    case State_Resting:
        mHoldTimer -= kHoldStep;
        if (mHoldTimer <= 0)
            mState = State_Leaving;
        break;
    // For 768-line art the step is 768 * 50 / -1200, which is -32; for 1200 lines it is -50.
    case State_Leaving:
        // Faster on taller art, so the exit takes the same share of the screen.
        mX += ArtHeight() * 50 / -1200;
        if (mX < -GlowWidth()) {
            mX = -GlowWidth();
            mLeaving = true;
            if (mTrail.empty()) {
                mState = State_Gone;
                MarkDirty();
                if (mParent != nullptr)
                    mParent->RemoveWidget(this);
                if (gOrvoApp != nullptr)
                    gOrvoApp->SafeDeleteWidget(this);
                return;
            }
            mTrail.erase(mTrail.begin());
        }
        break;
    default:
        break;
    }
    MarkDirty();
}

void SpeedText::Draw(Graphics* g)
{
    if (mGlowImage == nullptr || mBannerImage == nullptr)
        return;
    const int bottomY = AppHeight() - mYInset - GlowHeight();
    g->SetColorizeImages(true);
    g->SetColor(Color(255, 255, 255));
    for (const int y : {mYInset, bottomY}) {
        g->SetDrawMode(DrawMode_Additive);
        g->DrawImage(mGlowImage, mX, y);
        g->SetDrawMode(DrawMode_Normal);
        g->DrawImage(mBannerImage, mX, y);
    }
    g->SetDrawMode(DrawMode_Normal);
    const int count = static_cast<int>(mTrail.size());
    for (int i = 0; i < count && i < kTrailLength + 1; ++i) {
        // Entries at the current position are skipped, or a resting banner would be covered by its
        // own trail.
        if (mTrail[static_cast<size_t>(i)] == mX)
            continue;
        // The loop's limit of 22 entries keeps the alpha above zero: 200 at index 0, 11 at index
        // 21.
        g->SetColor(Color(0, 255, 255, 200 - 9 * i));
        g->DrawImage(mGlowImage, mTrail[static_cast<size_t>(i)], mYInset);
        g->DrawImage(mGlowImage, mTrail[static_cast<size_t>(i)], bottomY);
    }
    g->SetColorizeImages(false);
    g->SetColor(Color(255, 255, 255));
    g->SetDrawMode(DrawMode_Normal);
}

} // namespace Gliv
