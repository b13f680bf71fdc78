/*
 * Runs and paints one score popup. The constructor leaves it without a size, so its creator has to
 * fill in the target scale, the spring values and the colour lists before the first update. Update
 * moves the spring, the rise and the life on by one tick and raises mDead when the fade is over;
 * deleting the popup is left to its owner. Draw reads the same fields, colours the font through
 * SetupColors, and paints straight to the target or by way of an image. Positions are kept in a
 * layout 1200 units high and turned into pixels at drawing time.
 */
#include "game/effects/Points.h"

#include "foundation/GlivTransform2D.h"
#include "foundation/Transform2D.h"
#include "foundation/StringUtils.h"
#include "game/app/OrvoApp.h"
#include "game/app/Utils.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Graphics3D.h"
#include "graphics/MemoryImage.h"
#include "graphics/fonts/ImageFont.h"

#include <cmath>

namespace Gliv {

namespace {

bool Is3D(OrvoApp* app) { return app != nullptr && app->Is3DAccelerated(); }

} // namespace

int PointsArtHeight(OrvoApp* app) { return app != nullptr ? app->mArtRes : 1200; }

// The rise speed is worked out from the parameter app, not from mApp: mRiseSpeed is declared
// before mApp, so mApp is not yet set at that point. An art height of 1200 gives 1.2 per tick, 600
// gives 0.6.
Points::Points(OrvoApp* app, Font* font, const std::string& text, int x, int y, float life, const Color& color)
    : mX(static_cast<float>(x)), mY(static_cast<float>(y)),
      mRiseSpeed(1.2f * static_cast<float>(PointsArtHeight(app)) / 1200.0f), mApp(app), mLife(life),
      mText(StringToWString(text)), mFont(font), mColor(color)
{
    for (ColorCycle& cycle : mColorCycles) {
        cycle.mColors.clear();
        cycle.mColor = Color(0, 0, 0, 0);
        cycle.mSpeed = 1.8f;
    }
    mColorCycles[0].SetPosition(0.25f);
    mColorCycles[2].SetPosition(0.5f);
}

Points::~Points() { delete mImage; }

void Points::Update()
{
    ++mUpdateCount;

    // Keep a wide number inside the right edge of the layout.
    const int halfWidth = mFont != nullptr ? mFont->StringWidth(mText) / 2 : 0;
    // The half width counts one and a half times, which leaves room for the overshoot. A text 200
    // wide gives 100 * 1.5 = 150, so mX is held at 1770 or less.
    if (static_cast<float>(halfWidth) * 1.5f + mX > 1920.0f)
        mX = 1920.0f - static_cast<float>(halfWidth) * 1.5f;

    // These are the three cycles that PointsManager fills with colours. Cycles 3 and 4 stay as the
    // constructor left them, with alpha 0.
    for (int i = 0; i < 3; ++i)
        mColorCycles[i].Update();

    switch (mState) {
    case STATE_SHOWING:
        // With target 0.6, scale 0.06, stiffness 0.15 and damping 0.5 the velocity becomes 0.54 *
        // 0.15 * 0.5 = 0.0405. The scale is then lifted to 0.6, and the next tick carries it on to
        // about 0.62.
        mScaleVelocity = ((mTargetScale - mScale) * mScaleStiffness + mScaleVelocity) * mScaleDamping;
        mScale += mScaleVelocity;
        // The popup jumps to its target; the carried velocity makes it
        // overshoot and spring back.
        if (mTargetScale > mScale)
            mScale = mTargetScale;
        break;
    case STATE_FADING:
        // Whichever runs out first ends the popup: full alpha lasts about 20 ticks, while a scale
        // of 0.3 is used up in about 10.
        mAlpha -= 0.05f;
        mScale -= 0.03f;
        if (mScale <= 0 || mAlpha <= 0)
            mDead = true;
        break;
    default:
        break;
    }

    // The rise slows as the popup nears the top of the screen.
    const float f = mY / 50.0f < 1.0f ? mY / 50.0f : 1.0f;
    mRiseSpeed = static_cast<float>(mRiseSpeed * std::pow(static_cast<double>(f), static_cast<double>(0.015f)));
    mY -= mRiseSpeed;
    mY = std::max(75.0f, mY);

    // A life of 1 lasts about 100 ticks. It goes on falling in the other states, but the state
    // test below keeps it from cutting a tumble short.
    mLife -= 0.01f;
    if (mLife <= 0 && mState == STATE_SHOWING)
        mState = STATE_FADING;
}

void Points::SetupColors(Graphics* g)
{
    g->SetColorizeImages(true);
    g->SetDrawMode(0);
    g->SetFont(mFont);
    if (!Is3D(mApp))
        g->SetFastStretch(true);

    // The layer colours are stored on the font, which the popups share, so they have to be set
    // again before each popup's text is drawn. A popup with another font gets no layer colours.
    if (mFont != nullptr && mFont == GetFontById(FONT_FLOATERS)) {
        if (auto* imageFont = dynamic_cast<ImageFont*>(mFont)) {
            // The cap keeps the index inside mColorCycles when a font has more than five layers.
            const int layers = std::min(Utils::GetFontLayerCount(imageFont), kColorCycleCount);
            for (int i = 0; i < layers; ++i) {
                Color color = (i == 2 && !mRainbow) ? mColor : mColorCycles[i].mColor;
                color.mAlpha = static_cast<int>(static_cast<float>(color.mAlpha) * mAlpha);
                Utils::SetFontLayerColorByIndex(imageFont, i, color);
            }
        }
    }
    g->SetColor(Color::White);
}

void Points::RenderToImage()
{
    if (mFont == nullptr)
        return;
    const int width = mFont->StringWidth(mText);
    const int height = mFont->GetAscent();
    if (mImage == nullptr) {
        mImage = new MemoryImage();
        mImage->Create(static_cast<int>(static_cast<float>(width) * 1.1f),
                       static_cast<int>(static_cast<float>(height) * 1.1f));
        mImage->mSkipTriReps = true;
        mImage->SetImageMode(true, true);
    }
    // The image is reused from draw to draw, so without the clear the last text would show through
    // the new one.
    mImage->Clear();
    Graphics g(mImage);
    SetupColors(&g);
    g.WriteString(mText, 0, PointsArtHeight(mApp) * 24 / 1200 + mImage->mHeight / 2, mImage->mWidth, 0, true, 0, -1,
                  -1);
}

void Points::Draw(Graphics* g)
{
    g->PushState();
    const float artHeight = static_cast<float>(PointsArtHeight(mApp));
    const float s = mScale;
    // Layout units become pixels here: at an art height of 600, an mX of 400 lands on 200.
    const float px = artHeight * mX / 1200.0f;
    const float py = artHeight * mY / 1200.0f;

    if (mRenderToImage) {
        RenderToImage();
        if (mImage != nullptr) {
            Transform2D transform;
            transform.Scale(s, s);
            transform.RotateRad(mRotation);
            g->DrawImageTransform(mImage, transform, px, py);
        }
    } else if (mFont != nullptr) {
        Graphics3D* device = g->Get3D();
        bool rotated = false;
        if (mRotation != 0 && device != nullptr && Is3D(mApp)) {
            const float qx = artHeight * (g->mTransX + mX) / 1200.0f;
            const float qy = (g->mTransY + mY) * artHeight / 1200.0f;
            GlivTransform2D rotation;
            // Moving the popup's point to the origin, turning, and moving back makes the text spin
            // about itself instead of the screen corner.
            rotation.Translate(-qx, -qy);
            rotation.RotateRad(mRotation);
            rotation.Translate(qx, qy);
            device->PushTransform(rotation, true);
            rotated = true;
        }
        g->PushState();
        SetupColors(g);
        const int width = mFont->StringWidth(mText);
        const int ascent = mFont->GetAscent();
        if (Is3D(mApp)) {
            // Scaled text may reach past the widget; only the target bounds it.
            const TRect<int> clip = g->mClipRect;
            g->SetClipRect(clip.mX - static_cast<int>(g->mTransX), clip.mY - static_cast<int>(g->mTransY),
                           clip.mWidth + 1000, clip.mHeight);
        }
        Utils::PushScale(g, s, s, px, py);
        // The text is centred on px, with its baseline a fifth of the ascent below py. The scale
        // is pushed about the same point, so the number grows in place.
        g->DrawString(mText, static_cast<int>(px - static_cast<float>(width / 2)),
                      static_cast<int>(py + 0.2f * static_cast<float>(ascent)));
        Utils::PopScale(g);
        if (rotated)
            device->PopTransform();
        g->PopState();
    }

    g->PopState();
    if (!Is3D(mApp))
        g->SetFastStretch(false);
    g->SetColorizeImages(false);
    // AddPoints reads this flag: a popup that has been drawn is no longer moved when a score is
    // merged into it.
    mDrawn = true;
}

} // namespace Gliv
