/*
 * Draws a button as layers around its centre and lets its owner open it through mExpand, which
 * stretches the orb, straightens the lens, darkens the effects and fades the label together.
 * Update advances the frame counter, the hover glow and the two effects; Draw reads them, works
 * out one size and hands it with the expansion to DrawLens and DrawLabel. With a 3D device the
 * background picture is a mesh of textured rings, without one a plain image fading in. The effects
 * may be null until their resources are loaded, so they are tested before use.
 */
#include "game/app/CrystalBall.h"

#include "foundation/GlivTransform2D.h"
#include "foundation/StringUtils.h"
#include "foundation/Transform2D.h"
#include "framework/GlivAppBase.h"
#include "widgets/WidgetManager.h"
#include "game/app/GraphicsRecorder.h"
#include "game/app/OrvoApp.h"
#include "game/app/Utils.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"
#include "graphics/Graphics3D.h"
#include "graphics/Image.h"
#include "graphics/RenderDevice.h"
#include "graphics/fonts/ImageFont.h"
#include "particles/PIEffect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Gliv {

namespace {

constexpr char kWobbleXCurve[] = "b;-3,3,0.003333,1,####     $~###    }####";
constexpr char kWobbleYCurve[] = "b;-3,3,0.005,1,####     $~###    }####";
constexpr char kLabelScaleCurve[] = "b+1,1.3,0,1,####         ~~###";
constexpr double kDefaultSize = 0.17;
constexpr int kOrbCels = 40;
constexpr int kUpdatesPerCel = 4;
constexpr float kHoverGlowStep = 0.05f;
// A hidden ball runs its effects' first five seconds all the same: the
// picker's balls, made hidden under the title, open with their sparkle
// already under way.
constexpr int kEffectSettleUpdates = 500;
// Scale steps of the effects (Resize) and of the drawing (Draw) per unit of
// the reference size; the two differ.
constexpr double kEffectSizeRefFactor = 0.00195;
constexpr double kDrawSizeRefFactor = 0.00255;
constexpr double kScaleFactor = 5.3;

// Positions, colour and texture coordinates, as the device reads pixel
// positions with a diffuse and a specular colour and one texture pair.
struct LensVertex {
    float mX, mY, mZ, mRhw;
    std::uint32_t mDiffuse;
    std::uint32_t mSpecular;
    float mU, mV;
};
// The flags must describe LensVertex field for field: DrawLens casts its vertices to GlivVertex,
// so the compiler cannot notice a mismatch.
constexpr unsigned long kLensVertexFormat =
    VertexFormat_XYZRHW | VertexFormat_Diffuse | VertexFormat_Specular | VertexFormat_Tex1;

// The ball outside the game draws at the 1200-line art.
int ArtRes()
{
    return gOrvoApp ? gOrvoApp->mArtRes : 1200;
}

// Returns null while the source effect is not available, which is what lets Update try again
// later. The caller owns the copy and deletes it.
PIEffect* DuplicateEffect(int id)
{
    PIEffect* source = GetPIEffectById(id);
    if (!source)
        return nullptr;
    PIEffect* effect = source->Duplicate();
    // Keeps emitting past its own duration.
    effect->mEmitPastEnd = true;
    return effect;
}

GlivMatrix3 ScaleMatrix(double sx, double sy)
{
    GlivTransform2D scale;
    scale.Scale(static_cast<float>(sx), static_cast<float>(sy));
    return scale;
}

// The clamp matters: DrawLens passes values far outside 0..1, such as -9 for its outer ring, which
// must become 0 and not wrap. Fractions are cut off, so 0.5 gives 127.
int AlphaOf(double fraction)
{
    return std::clamp(static_cast<int>(fraction * 255.0), 0, 255);
}

} // namespace

CrystalBall::CrystalBall(const std::wstring& label, int id, ButtonListener* listener) : ButtonWidget(id, listener)
{
    mLabel = label;
    mHandCursor = !label.empty();
    mClip = false;
    mSize.SetConstant(kDefaultSize);
    mBallEffect = DuplicateEffect(PIEFFECT_CRYSTALBALL);
    mRaysEffect = DuplicateEffect(PIEFFECT_CRYSTALRAYS);
    if (gAppBase && gAppBase->Is3DAccelerated()) {
        mWobbleX.SetCurve(kWobbleXCurve);
        mWobbleY.SetCurve(kWobbleYCurve);
        for (CurvedVal* wobble : {&mWobbleX, &mWobbleY}) {
            wobble->SetMode(CurvedVal::MODE_WRAP);
            // Balls side by side do not float in step.
            wobble->mStartUpdateCount += Rand() % 100;
        }
    }
    mLabelScaleCurve.SetCurve(kLabelScaleCurve);
}

CrystalBall::~CrystalBall()
{
    delete mBallEffect;
    delete mRaysEffect;
    ReleaseBackground();
}

// The picture is let go before its target is unlocked, so the lens no longer holds it once the
// target can be lent out again.
void CrystalBall::ReleaseBackground()
{
    mBackground.Release();
    mBackgroundTarget.Unlock();
}

void CrystalBall::Update()
{
    ButtonWidget::Update();
    ++mFrameCount;
    // The title screen's balls are made before loading ends: their effects
    // join them once the effects are loaded.
    if (!mBallEffect)
        mBallEffect = DuplicateEffect(PIEFFECT_CRYSTALBALL);
    if (!mRaysEffect)
        mRaysEffect = DuplicateEffect(PIEFFECT_CRYSTALRAYS);
    // The title's and the picker's balls stay in the tree under every
    // screen after them, each running its two effects every update.
    if (mEffectUpdates < kEffectSettleUpdates || Shown()) {
        for (PIEffect* effect : {mBallEffect, mRaysEffect})
            if (effect)
                effect->Update();
        // Counts only updates in which an effect existed, so time spent waiting for the resources
        // does not use up the settling period.
        if (mBallEffect || mRaysEffect)
            ++mEffectUpdates;
    }
    // The glow takes 20 updates from one end to the other and turns back from wherever it stands,
    // so a brief hover causes no jump in the label's size.
    if (mIsOver)
        mHoverGlow = std::min(1.0f, mHoverGlow + kHoverGlowStep);
    else
        mHoverGlow = std::max(0.0f, mHoverGlow - kHoverGlowStep);
}

bool CrystalBall::Shown() const
{
    // Containers that are not widgets have no visibility of their own and are passed over; the
    // walk goes on to their parents.
    for (const WidgetContainer* at = this; at != nullptr; at = at->mParent)
        if (const auto* widget = dynamic_cast<const Widget*>(at); widget != nullptr && !widget->mVisible)
            return false;
    return true;
}

void CrystalBall::Resize(int x, int y, int width, int height)
{
    ButtonWidget::Resize(x, y, width, height);
    double b = mSize.GetOutValue();
    if (mSizeRef > 0.0f)
        b = b * kEffectSizeRefFactor / mSizeRef;
    b *= kScaleFactor;
    const double e = mExpand.GetOutValue();
    // Opening stretches the width by 50% and the height by 20%. At size 0.17 with no reference
    // size, the scale goes from 0.901 both ways to about 1.35 by 1.08.
    const GlivMatrix3 transform = ScaleMatrix(b * (1.0 + 0.5 * e), b * (1.0 + 0.2 * e));
    for (PIEffect* effect : {mBallEffect, mRaysEffect})
        if (effect)
            effect->mDrawTransform = transform;
}

void CrystalBall::Draw(Graphics* g)
{
    // A ball in the tree that has no width yet is skipped; one without a parent is drawn at any
    // width.
    if (mParent && mWidth == 0)
        return;
    const double e = mExpand.GetOutValue();
    const int artRes = ArtRes();
    const float unit = static_cast<float>(artRes) / 1200.0f;
    Graphics3D* g3d = g->Get3D();

    if (g3d) {
        GlivTransform2D offset;
        offset.Translate(static_cast<float>(mOffsetX), static_cast<float>(mOffsetY));
        // Pushed only with a 3D device, and popped under the same condition after the lens and
        // effects; the two must stay paired.
        g3d->PushTransform(offset, true);
    }
    g->PushState();
    // From here to the matching PopState, 0,0 is the centre of the ball.
    g->TranslateF(static_cast<float>(mWidth) * 0.5f, static_cast<float>(mHeight) * 0.5f);
    if (!mFlat && mWobble) {
        const double wx = mWobbleX.GetOutValue() * unit;
        const double wy = mWobbleY.GetOutValue() * unit;
        // The floating shrinks as the ball opens and is gone at 1, so the opened picture stands
        // still.
        g->TranslateF(static_cast<float>(wx * (1.0 - e)), static_cast<float>(wy * (1.0 - e)));
    }

    double s = mSize.GetOutValue();
    if (mSizeRef > 0.0f)
        s = kDrawSizeRefFactor / mSizeRef * s;
    const double sx = kScaleFactor * s * (1.0 + 0.5 * e);
    const double sy = kScaleFactor * s * (1.0 + 0.2 * e);

    // The effects darken to black as the ball opens: 0.5 gives 127. The lower bound keeps an
    // expansion above 1 from giving a negative colour.
    const int grey = std::max(0, static_cast<int>((1.0 - e) * 255.0));
    for (PIEffect* effect : {mBallEffect, mRaysEffect})
        if (effect)
            effect->mTint = Color(grey, grey, grey);
    // The effects' scale includes the art resolution, while the orb's images use sx and sy alone.
    // At 600 lines the effects get half of sx and sy.
    const GlivMatrix3 effectTransform = ScaleMatrix(artRes * sx / 1200.0, artRes * sy / 1200.0);
    if (!mFlat && mRaysEffect) {
        mRaysEffect->mDrawTransform = effectTransform;
        mRaysEffect->Draw(g);
    }

    Color color = mTint;
    if (mFlat)
        color.mAlpha /= 2;
    g->SetColor(color);
    if (color != Color::White)
        g->SetColorizeImages(true);
    g->SetDrawMode(0);

    Transform2D orbScale;
    orbScale.Scale(static_cast<float>(sx), static_cast<float>(sy));
    if (Image* shadow = GetImageById(IMAGE_CRYSTALBALL_SHADOW))
        g->DrawImageTransformF(shadow, orbScale, 0.0f, 0.0f);
    if (Image* orb = GetImageById(IMAGE_CRYSTALBALL)) {
        // One turn of the animation takes 160 updates: at frame 170, 170 / 4 is 42, which wraps to
        // cel 2.
        const int cel = mFlat ? 0 : (mFrameCount / kUpdatesPerCel) % kOrbCels;
        g->DrawImageTransformF(orb, orbScale, orb->GetCelRect(cel), 0.0f, 0.0f);
    }
    if (IsButtonDown()) {
        if (Image* glow = GetImageById(IMAGE_CRYSTALBALL_GLOW)) {
            g->SetDrawMode(1);
            g->DrawImageTransformF(glow, orbScale, 0.0f, 0.0f);
            g->SetDrawMode(0);
        }
    }

    if (!mFlat) {
        // The lens covers the orb, and the ball effect comes after it so that it stays visible
        // over the picture.
        DrawLens(g, e, s, unit);
        if (mBallEffect) {
            mBallEffect->mDrawTransform = effectTransform;
            mBallEffect->Draw(g);
        }
    }

    if (g3d) {
        g3d->PopTransform();
    } else if (e != 0.0) {
        // Without the lens, the picture fades in over the whole screen.
        if (Image* picture = mBackground.GetImage()) {
            g->SetColorizeImages(true);
            g->SetColor(Color(255, 255, 255, AlphaOf(e)));
            // Subtracting the current translation puts the picture in screen coordinates, wherever
            // the ball is. A picture 800 wide is drawn at its own size; another is stretched to
            // 960 by 600 and moved left. At 600 lines the shift is 80, so it spans -80 to 880.
            const int tx = static_cast<int>(g->mTransX);
            const int ty = static_cast<int>(g->mTransY);
            if (picture->GetWidth() == 800)
                g->DrawImage(picture, -tx, -ty);
            else
                g->DrawImage(picture, static_cast<int>(-160 * unit) - tx, -ty, 960, 600);
        }
    }
    g->PopState();

    // Runs after PopState, so the label works in the widget's own coordinates and neither floats
    // with the orb nor takes its tint.
    DrawLabel(g, e, s, unit);

    if (mManager)
        mManager->FlushDeferredOverlayWidgets(mOverlayFlushPriority);
}

void CrystalBall::DrawLens(Graphics* g, double expand, double size, float unit)
{
    const float e = static_cast<float>(expand);
    const float s = static_cast<float>(size);
    const float baseAlpha = mLensBaseAlpha;

    float ringRadius[kRings];
    float ringTexture[kRings];
    float ringAlpha[kRings];
    for (int i = 0; i < kRings; ++i) {
        const float r = static_cast<float>(i) / 7.5f;
        // A fish-eye at rest, straight once expanded.
        float t = std::pow(r, 2.0f - e);
        ringRadius[i] = s * r;
        // At rest the alpha starts at mLensBaseAlpha in the centre and falls off outwards; fully
        // open, it is 1 on each ring.
        ringAlpha[i] = baseAlpha + (1.0f - baseAlpha) * e + (1.0f - e) * (-0.5f * t);
        // The outermost ring stays transparent until the expansion passes 0.9, then reaches 0.5 at
        // 0.95 and 1 at 1. This keeps a soft edge until the lens is nearly open.
        if (i == kRings - 1)
            ringAlpha[i] = (1.0f - e) * -10.0f + 1.0f;
        ringTexture[i] = t * (0.75f + 0.25f * e);
    }

    float bump[kAngleSteps];
    float sine[kAngleSteps];
    float cosine[kAngleSteps];
    for (int j = 0; j < kAngleSteps; ++j) {
        // The angle used is twice theta, starting at 6 degrees in steps of 12. Step 30 lands on
        // step 0 again after a full turn, which closes the strip without a special case.
        const float theta = (0.5f + static_cast<float>(j)) / 30.0f * 3.14159f;
        sine[j] = std::sin(2.0f * theta);
        cosine[j] = std::cos(2.0f * theta);
        // Four soft bulges that appear as the ball expands.
        bump[j] = 1.0f + 0.2f * e * std::pow(std::fabs(std::sin(4.0f * theta)), 6.0f);
    }

    Image* picture = mBackground.GetImage();
    if (!picture || picture->GetWidth() <= 0 || picture->GetHeight() <= 0)
        return;
    const float width = static_cast<float>(picture->GetWidth());
    const float height = static_cast<float>(picture->GetHeight());
    const float radiusX = 600.0f + 360.0f * e;
    const float radiusY = 600.0f;
    // Grows from 0.625 to 1 with the radius, so the wider lens shows more of the picture and does
    // not stretch it sideways.
    float q = radiusX / 600.0f / 1.6f;
    float vertical = 1.0f;
    float offset = 0.0f;
    if (mBackgroundSrcWidth != 0) {
        q = q * (height / width) / (1200.0f / 1920.0f);
        // Moves the texture centre to the middle of the chosen part. In a picture 2400 wide, a
        // part at 0 with width 1920 gives 960 / 2400 - 0.5 = -0.1.
        offset = (static_cast<float>(mBackgroundSrcWidth) / 2.0f + static_cast<float>(mBackgroundSrcX)) / width - 0.5f;
    } else if (picture->GetWidth() == static_cast<int>(1600 * unit)) {
        q = 1.2f * q;
    } else if (width > 1920.0f * unit) {
        // Limits an oversized picture to its middle 1920 by 1200 units. At unit 1, a 2560 by 1600
        // picture gets a factor of 0.75 both ways.
        q = q * 1920.0f * unit / width;
        vertical = 1200.0f * unit / height;
    }

    Graphics3D* g3d = g->Get3D();
    if (!g3d)
        return;
    auto vertexAt = [&](int i, int j) {
        // The bulge scales position and texture alike, so it uncovers more of the picture and does
        // not bend it.
        const float d = ringRadius[i] * bump[j];
        const float t = ringTexture[i] * bump[j];
        LensVertex v;
        v.mX = radiusX * unit * cosine[j] * d;
        v.mY = radiusY * unit * sine[j] * d;
        v.mZ = 0.0f;
        v.mRhw = 1.0f;
        v.mDiffuse = static_cast<std::uint32_t>(AlphaOf(ringAlpha[i])) << 24 | 0xFFFFFFu;
        v.mSpecular = 0;
        v.mU = 0.5f + 0.5f * cosine[j] * t * q + offset;
        v.mV = 0.5f + 0.5f * sine[j] * t * vertical;
        return v;
    };

    LensVertex strip[kStripVertices];
    g3d->SetTexture(0, picture);
    for (int i = 0; i + 1 < kRings; ++i) {
        // Vertices alternate between the inner and the outer ring, as a triangle strip needs: 31
        // pairs make 62 vertices and 60 triangles for each of the 9 bands.
        for (int j = 0; j < kAngleSteps; ++j) {
            strip[2 * j] = vertexAt(i, j);
            strip[2 * j + 1] = vertexAt(i + 1, j);
        }
        g3d->DrawPrimitiveEx(kLensVertexFormat, Graphics3D::PrimitiveType_TriangleStrip,
                             reinterpret_cast<const GlivVertex*>(strip), kStripVertices - 2, Color::White, 0,
                             g->mTransX, g->mTransY, true, 0);
    }
}

void CrystalBall::DrawLabel(Graphics* g, double expand, double size, float unit)
{
    const double grow = mLabelScaleCurve.GetOutValue(mHoverGlow);
    const float m = static_cast<float>((mLabelGrow + 4.0 * grow) * size);
    // The label is gone at half expansion; a quarter leaves 0.5 of mLabelAlpha. The arrows take
    // the complement and so appear as the label fades.
    const double opacity = (1.0 - 2.0 * expand) * mLabelAlpha;
    const float centerX = static_cast<float>(mWidth) / 2.0f;
    const float centerY = static_cast<float>(mHeight) / 2.0f;

    if (opacity < 1.0) {
        g->PushState();
        g->SetColorizeImages(true);
        g->SetColor(Color(255, 255, 255, AlphaOf(1.0 - opacity)));
        Image* arrow = GetImageById(IMAGE_MENU_ARROW);
        const double right = mRightArrow.GetOutValue();
        const double left = mLeftArrow.GetOutValue();
        if (arrow && right > 0.0) {
            Transform2D mirrored;
            mirrored.Scale(-m, m);
            // The arrow slides in towards the centre as its curve rises: at 0.25 and unit 0.5 it
            // is still 75 pixels to the right. If both curves are above 0, only the right arrow is
            // drawn.
            g->DrawImageTransformF(arrow, mirrored, centerX + static_cast<float>((1.0 - right) * 200.0 * unit),
                                   centerY);
        } else if (arrow && left > 0.0) {
            Transform2D scale;
            scale.Scale(m, m);
            g->DrawImageTransformF(arrow, scale, centerX - static_cast<float>((1.0 - left) * 200.0 * unit), centerY);
        }
        g->PopState();
    }

    if (mShowQueryIcon) {
        g->SetColor(Color(255, 255, 255, AlphaOf(opacity)));
        Utils::PushScale(g, m, m, centerX, centerY);
        if (Image* icon = GetImageById(IMAGE_OVERWORLD_QUESTIONMARK)) {
            if (gGraphicsRecorder)
                Utils::DrawImageF(g, icon, centerX, centerY, Utils::Align_HCenter | Utils::Align_VCenter);
            else
                g->DrawImageF(icon, centerX - icon->GetWidth() / 2.0f, centerY - icon->GetHeight() / 2.0f);
        }
        Utils::PopScale(g);
        g->SetColorizeImages(false);
        g->SetColor(Color::White);
        return;
    }
    if (mLabel.empty() || opacity <= 0.0)
        return;
    auto* font = dynamic_cast<ImageFont*>(GetFontById(FONT_PLAYBUTTONS));
    if (!font)
        return;
    // The colours are pushed onto the font itself, which other users may share. Each push needs
    // its pop below, so an early return must stay above this line.
    font->PushLayerColor("GLOWOUTLINE", Color::White);
    font->PushLayerColor("BOTTOMGLOW", Color(224, 64, 160));
    font->PushLayerColor("MAIN", mLabelColor);
    g->SetFont(font);
    g->SetColor(Color(255, 255, 255, AlphaOf(opacity)));
    Utils::PushScale(g, m, m, centerX, centerY);
    Graphics3D* g3d = g->Get3D();
    if (g3d) {
        // The glow layers reach past the ball's sides.
        g->PushState();
        g->mClipRect.mX -= 100;
        g->mClipRect.mWidth += 200;
    }
    // Centred by the unscaled width, because the pushed scale already enlarges the text about the
    // ball's centre.
    const int x = mWidth / 2 - font->StringWidth(mLabel) / 2;
    const int y = mHeight / 2 + static_cast<int>(34 * unit);
    g->DrawString(mLabel, x, y);
    if (g3d)
        g->PopState();
    font->PopLayerColor("MAIN");
    font->PopLayerColor("BOTTOMGLOW");
    font->PopLayerColor("GLOWOUTLINE");
    Utils::PopScale(g);
}

} // namespace Gliv
