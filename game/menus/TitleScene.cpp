// The title screen's scene: the camera, the orbs set on projected scene
// points, and everything the title screen draws.

#include "foundation/MathConstants.h"
#include "game/menus/MainMenu.h"

#include "foundation/GlivCoords3.h"
#include "foundation/GlivMatrix.h"
#include "game/app/CrystalBall.h"
#include "game/app/OrvoApp.h"
#include "game/app/Utils.h"
#include "game/effects/Background.h"
#include "game/menus/CameraScene.h"
#include "game/profile/Profile.h"
#include "game/resources/ResourceTable.h"
#include "framework/GlivAppBase.h"
#include "graphics/DeviceImage.h"
#include "graphics/Graphics.h"
#include "graphics/Graphics3D.h"
#include "graphics/IGraphicsDriver.h"
#include "graphics/Image.h"
#include "graphics/RenderDevice.h"
#include "graphics/fonts/ImageFont.h"
#include "framework/ButtonWidget.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Gliv {

// Lays out and draws the title screen. PlaceScene aims mCamera from the intro and side values and
// projects the fixed anchors below through it to place the three orbs, so it has to run before
// drawing that relies on a current camera. Draw then lays sky, temple, swirl and texts back to
// front, or a partner logo in place of them all. The temple can be rendered once by KeepTemple and
// copied while nothing moves; otherwise its mesh is rendered anew. DrawTempleBeforeSky may lay it
// ahead of the sky, and mTempleDrawnBeforeSky tells DrawScene not to lay it again.
const GlivVector3 MainMenu::kPlayAnchor{0.0f, 2.0f, 0.7f};
const GlivVector3 MainMenu::kOptionsAnchor{-0.802f, 1.93f, 0.64f};
const GlivVector3 MainMenu::kRecordsAnchor{0.802f, 1.93f, 0.64f};
const GlivVector3 MainMenu::kSwirlAnchor{-0.15f, 1.9f, 0.0f};

namespace {

constexpr float kFieldOfViewDegrees = 38.5f;
// Pairs of inner and outer points along the loading ring. 50 pairs leave 49 gaps, the number the
// cap angle in DrawLoadingRing is divided by, so the two must change together.
constexpr int kRingPairs = 50;
constexpr int kDrawNormal = 0;
constexpr int kDrawAdditive = 1;

// The field order and sizes must match kRingVertexFormat, because DrawLoadingRing hands the array
// over through a reinterpret_cast that nothing checks.
struct RingVertex {
    float mX, mY, mZ, mRhw;
    std::uint32_t mDiffuse;
    float mU, mV;
};
constexpr unsigned long kRingVertexFormat = VertexFormat_XYZRHW | VertexFormat_Diffuse | VertexFormat_Tex1;

// Indexed by a star's mKind, which must be 0 to 9. Repeated entries weight the choice: STAR1 and
// STAR4 fill three places each, the other four images one each.
const int kStarImages[10] = {IMAGE_MAIN_MENU_STARS_STAR1, IMAGE_MAIN_MENU_STARS_STAR2, IMAGE_MAIN_MENU_STARS_STAR3,
                             IMAGE_MAIN_MENU_STARS_STAR4, IMAGE_MAIN_MENU_STARS_STAR5, IMAGE_MAIN_MENU_STARS_STAR6,
                             IMAGE_MAIN_MENU_STARS_STAR1, IMAGE_MAIN_MENU_STARS_STAR4, IMAGE_MAIN_MENU_STARS_STAR1,
                             IMAGE_MAIN_MENU_STARS_STAR4};

// Design units, 1200 to the art height, to pixels: at an mArtRes of 600, 180 units give 90. The
// cast cuts towards zero, so a small negative offset moves up or left by less, not more.
int Scaled(double units) {
    return static_cast<int>(units * gOrvoApp->mArtRes / 1200);
}

// Fractions outside 0 to 1 are held to the ends, so 1.2 gives 306 and then 255; 0.5 gives 127.
int AlphaByte(double fraction) {
    return std::clamp(static_cast<int>(fraction * 255.0), 0, 255);
}

// 0xAARRGGBB. Each part is made unsigned before the shift, since an alpha of 128 or more shifted
// by 24 would not fit a signed int.
std::uint32_t Packed(const Color& c) {
    return static_cast<std::uint32_t>(c.mAlpha) << 24 | static_cast<std::uint32_t>(c.mRed) << 16 |
           static_cast<std::uint32_t>(c.mGreen) << 8 | static_cast<std::uint32_t>(c.mBlue);
}

TRect<int> ScreenRect() {
    return TRect<int>(0, 0, gOrvoApp->mWidth, gOrvoApp->mHeight);
}

// Sets the named layer colours of an image font for one drawing and takes
// them back afterwards.
class LayerColors {
public:
    // The cast gives null for a null font or one that is not an ImageFont; then nothing is pushed
    // and the drawing goes on with the font as it is.
    LayerColors(Font* font, std::initializer_list<std::pair<const char*, Color>> colors)
        : mFont(dynamic_cast<ImageFont*>(font)) {
        if (mFont == nullptr)
            return;
        for (const auto& [layer, color] : colors) {
            mFont->PushLayerColor(layer, color);
            mLayers.emplace_back(layer);
        }
    }
    // Pops each layer once for each push, so the object must live until the text is written and
    // the font must outlive the object.
    ~LayerColors() {
        if (mFont != nullptr)
            for (const std::string& layer : mLayers)
                mFont->PopLayerColor(layer);
    }
    // A copy would hold the same layer names and pop them a second time.
    LayerColors(const LayerColors&) = delete;
    LayerColors& operator=(const LayerColors&) = delete;

private:
    ImageFont* mFont;
    std::vector<std::string> mLayers;
};

void WriteCentred(Graphics* g, Font* font, const std::wstring& text, float x, float y) {
    g->SetFont(font);
    Utils::WriteStringF(g, text, x, y, -1, 0, true, 0, -1, -1);
}

} // namespace

// An intro of 0 is the camera at rest, eye height 0.25 looking towards height 2.35; at 1 they are
// 2.25 and 9.35, so the camera rises and tilts up. A side of 1 or -1 turns it about 45 degrees
// (0.78 radians) one way or the other round the world's vertical axis.
void AimTitleCamera(Graphics3D::PerspectiveCamera* camera, const TRect<int>& screen, double intro, double side) {
    const float aspect = static_cast<float>(screen.mWidth) / static_cast<float>(std::max(1, screen.mHeight));
    camera->SetFieldOfView(static_cast<float>(kFieldOfViewDegrees * kPi / 180.0), aspect, 0.1f, 1000.0f);

    const GlivVector3 eye(0.0f, 0.0f, static_cast<float>(2.0 * intro + 0.25));
    const GlivVector3 target(0.0f, 10.0f, static_cast<float>(7.0 * intro + 2.35));
    const GlivVector3 up(0.0f, 0.0f, 1.0f);
    // Points from the target back to the eye, so the camera looks along its negative z axis.
    const GlivVector3 z = (eye - target).GetNormalized();
    camera->mOrigin = eye;
    // With z almost parallel to up, the cross product would be close to zero and could not be
    // normalized; the axes then stay as they were. An intro from 0 to 1 keeps the dot product
    // between about -0.21 and -0.58, far from that limit.
    if (std::abs(z.Dot(up)) <= 0.999f) {
        camera->mZAxis = z;
        camera->mXAxis = up.Cross(z).GetNormalized();
        camera->mYAxis = z.Cross(camera->mXAxis).GetNormalized();
    }
    // Stepping back after the axes are set leaves the view direction alone; stepping back before
    // the turn makes the step swing round with the camera.
    camera->mOrigin = camera->mOrigin + GlivVector3(0.0f, -0.4f, 0.0f);

    const double a = -0.78 * side;
    const float c = static_cast<float>(std::cos(a));
    const float s = static_cast<float>(std::sin(a));
    // Origin and axes turn by the same angle, so the camera circles the world's origin and its
    // axes stay at right angles. At a side of 1 the origin's (0, -0.4) becomes about (-0.28,
    // -0.28).
    for (GlivVector3* v : {&camera->mOrigin, &camera->mXAxis, &camera->mYAxis, &camera->mZAxis}) {
        // Both results are worked out before either is stored, as y needs the old x.
        const float x = v->x * c - v->y * s;
        const float y = v->x * s + v->y * c;
        v->x = x;
        v->y = y;
    }
}

GlivVector3 ProjectTitlePoint(const Graphics3D::PerspectiveCamera& camera, const TRect<int>& screen, int artHeight,
                              const GlivVector3& point) {
    // The dot products give the point's place along each camera axis, and dividing by mScale
    // undoes the camera's own scaling before EyeToScreen.
    const GlivVector3 d = point - camera.mOrigin;
    const GlivVector3 eye(d.Dot(camera.mXAxis) / camera.mScale.x, d.Dot(camera.mYAxis) / camera.mScale.y,
                          d.Dot(camera.mZAxis) / camera.mScale.z);
    const GlivVector3 uv = camera.EyeToScreen(eye);
    // EyeToScreen's x and y are used as fractions of the screen. The x also gets 160 design units,
    // 80 pixels at an art height of 600. The z is passed through for PlaceOrb to use as mSizeRef.
    return GlivVector3(static_cast<float>(160 * artHeight / 1200 + screen.mX) + screen.mWidth * uv.x,
                       screen.mHeight * uv.y, uv.z);
}

// A zoom of 0 puts the orb's centre on the projected anchor, 1 on the middle of the widget, and
// values between move it along the straight line joining them. Reads mCamera, so the camera must
// be aimed first.
void MainMenu::PlaceOrb(CrystalBall* orb, const GlivVector3& anchor, int size, double zoom) {
    const GlivVector3 at = ProjectTitlePoint(mCamera, ScreenRect(), gOrvoApp->mArtRes, anchor);
    const double x = at.x * (1.0 - zoom) + mWidth / 2.0 * zoom;
    const double y = at.y * (1.0 - zoom) + mHeight / 2.0 * zoom;
    const int side = Scaled(size);
    const int ix = static_cast<int>(x);
    const int iy = static_cast<int>(y);
    // The rectangle takes whole pixels and the offsets keep the part cut off: with x at 500.75 and
    // a side of 180, the left edge is 410 and mOffsetX is 0.75.
    orb->Resize(ix - side / 2, iy - side / 2, side, side);
    orb->mOffsetX = x - ix;
    orb->mOffsetY = y - iy;
    orb->mSizeRef = at.z;
}

void MainMenu::PlaceScene() {
    OrvoApp* app = gOrvoApp;
    // Must come first: the PlaceOrb calls below project through this camera.
    AimTitleCamera(&mCamera, ScreenRect(), mIntro.GetOutValue(), mSide.GetOutValue());
    PlaceOrb(mPlayOrb, kPlayAnchor, 180, mPlayOrb->mExpand.GetOutValue());
    PlaceOrb(mOptionsOrb, kOptionsAnchor, 120, 0.0);
    PlaceOrb(mRecordsOrb, kRecordsAnchor, 120, 0.0);
    mRecordsOrb->mSize.SetConstant(mOptionsOrb->mSize.GetOutValue());
    // The two side orbs take the mouse just while the camera stands still and no quit is counting
    // down, so a click cannot land on an orb that is moving.
    const bool still = app->mQuitCountdown == 0 && !mSide.IsRunning() && !mIntro.IsRunning();
    mOptionsOrb->mAcceptsMouse = still;
    mRecordsOrb->mAcceptsMouse = still;
    const double side = mSide.GetOutValue();
    // The sign of side picks whose label follows the title's fade. At exactly 0 neither is
    // written, and both keep their last value.
    if (side < 0.0)
        mOptionsOrb->mLabelAlpha = static_cast<float>(mTitleAlpha.GetOutValue());
    if (side > 0.0)
        mRecordsOrb->mLabelAlpha = static_cast<float>(mTitleAlpha.GetOutValue());
}

void MainMenu::Draw(Graphics* g) {
    // A draw that comes before the first update runs one itself, so that the values below have
    // been worked out once. mActive is tested afterwards, as the update may change it.
    if (mUpdateCount == 0)
        Update();
    if (!mActive)
        return;

    if (mLogoBackdropAlpha > 0.0f) {
        g->SetColor(Color(0, 0, 0, AlphaByte(mLogoBackdropAlpha)));
        g->FillRect(0, 0, mWidth, mHeight);
    }
    // Only the front logo shows, and the return keeps the rest of the title screen from being
    // drawn while any logo is left.
    if (!mLogos.empty()) {
        const PartnerLogo& logo = mLogos.front();
        g->PushState();
        g->SetColorizeImages(logo.mAlpha != 255);
        g->SetColor(Color(255, 255, 255, logo.mAlpha));
        g->DrawImage(logo.mImage, Scaled(160), 0, Scaled(1600), Scaled(1200));
        g->PopState();
        return;
    }

    if (mIntro.GetOutValue() > 0.0)
        DrawSky(g);
    DrawScene(g);
    DrawTexts(g);
}

void MainMenu::DrawSky(Graphics* g) {
    OrvoApp* app = gOrvoApp;
    const double intro = mIntro.GetOutValue();
    const int top = app->mAnimateBackground ? 0 : 12;
    g->PushState();
    // Slides the sky with the intro: with top at 0, an intro of 1 puts it in place, 0.5 moves it
    // up 750 units and 0 the full 1500, off the screen.
    g->TranslateF(0.0f, static_cast<float>(Scaled(top + (1500.0 - top) * (intro - 1.0))));
    g->SetColorizeImages(true);
    g->SetDrawMode(kDrawNormal);
    // Black until the progress passes about 0.53, then brightening to full at about 0.87.
    const int c = AlphaByte(std::clamp(3.0 * mSmoothedProgress - 1.6, 0.0, 1.0));
    g->SetColor(Color(c, c, c, 255));
    if (Image* sky = GetImageById(IMAGE_MAIN_MENU_STARS_BKG)) {
        const int x = Scaled(GetImageOffsetXById(IMAGE_MAIN_MENU_STARS_BKG));
        const int y = Scaled(GetImageOffsetYById(IMAGE_MAIN_MENU_STARS_BKG) - top);
        if (app->mArtRes == 600)
            g->DrawImage(sky, x, y);
        else
            g->DrawImage(sky, x, y, Scaled(1920), Scaled(1500));
    }
    g->SetDrawMode(kDrawAdditive);
    for (const MainMenuStar& star : mStars) {
        Image* image = GetImageById(kStarImages[star.mKind]);
        if (image == nullptr)
            continue;
        // The first factor is 1 at an intro of 1, 0 at one third and -0.5 at 0, so stars of
        // positive brightness are gone before the sky has slid away. The const_cast is there
        // because GetOutValue is not const.
        const double a = ((1.0 - intro) * -1.5 + 1.0) * (star.mBrightness + const_cast<CurvedVal&>(star.mTwinkle).GetOutValue());
        if (a <= 0.0)
            continue;
        const float x = static_cast<float>(Scaled(star.mX));
        const float y = static_cast<float>(Scaled(star.mY));
        g->SetColor(Color(255, 255, 255, std::min(255, static_cast<int>(a * 255.0))));
        Utils::DrawImageF(g, image, x, y, Utils::Align_HCenter | Utils::Align_VCenter);
        // One drawing can add no more than alpha 255, so brightness above 1 is added by a second:
        // 1.5 draws at 255 and then at 127.
        if (a - 1.0 > 0.0) {
            g->SetColor(Color(255, 255, 255, std::min(255, static_cast<int>((a - 1.0) * 255.0))));
            Utils::DrawImageF(g, image, x, y, Utils::Align_HCenter | Utils::Align_VCenter);
        }
    }
    g->PopState();
}

void MainMenu::DrawScene(Graphics* g) {
    OrvoApp* app = gOrvoApp;
    const double intro = mIntro.GetOutValue();
    const double side = mSide.GetOutValue();
    Graphics3D* g3d = g->Get3D();
    if (g3d == nullptr) {
        if (Image* foreground = GetImageById(IMAGE_2DONLY_MAINMENU_FOREGROUND)) {
            g->SetColor(Color::White);
            // Stands in for the temple when there is no 3D device. A side of -1, 0 or 1 puts its
            // left edge at 0, -600 or -1200, and the intro pushes it down by up to 1500.
            g->DrawImage(foreground, static_cast<int>(-600.0 * side - 600.0),
                         static_cast<int>(GetImageOffsetYById(IMAGE_2DONLY_MAINMENU_FOREGROUND) + 1500.0 * intro));
        }
        return;
    }

    // The flag holds for one drawing: it is cleared here, so the next frame lays the temple again
    // unless DrawTempleBeforeSky has done so first.
    if (mTempleDrawnBeforeSky)
        mTempleDrawnBeforeSky = false;
    else
        DrawTemple(g);

    if (mOptionsOrb->mVisible) {
        if (Image* swirl = GetImageById(IMAGE_CRYSTAL_SHADOW)) {
            const GlivVector3 at = ProjectTitlePoint(mCamera, ScreenRect(), app->mArtRes, kSwirlAnchor);
            g->PushState();
            g->SetDrawMode(kDrawAdditive);
            g->SetColor(Color::White);
            const double t = mUpdateCount;
            // The two copies turn at 0.3 and 0.1 degrees an update, so they drift against each
            // other: after 100 updates they stand at 210 and 190 degrees.
            Utils::DrawImageRotated(g, swirl, at.x, at.y, (0.3 * t + 180.0) * kPi / 180.0, 2.0f, 0.3f);
            Utils::DrawImageRotated(g, swirl, at.x, at.y, (0.1 * t + 180.0) * kPi / 180.0, -2.0f, 0.3f);
            g->PopState();
        }
    }
}

// Returns whether the temple was laid, which DrawTempleBeforeSky relies on. Nothing is laid until
// mSmoothedProgress passes about 0.43 (0.9 / 2.1). The kept picture is tried first, and the mesh
// is rendered when that cannot be used.
bool MainMenu::DrawTemple(Graphics* g) {
    OrvoApp* app = gOrvoApp;
    Graphics3D* g3d = g->Get3D();
    if (g3d == nullptr || !(1.9 - 2.1 * mSmoothedProgress < 1.0) || app->mTempleMesh == nullptr)
        return false;
    if (LayKeptTemple(g))
        return true;
    g->PushState();
    LookThroughCamera(g3d, mCamera);
    const GlivMatrix4 identity(true);
    g3d->RenderMesh(app->mTempleMesh, identity, Color::White, true);
    g->PopState();
    return true;
}

// True when the view matches the one KeepTemple renders, with intro and side at exactly 0 and
// neither running. Anything new that moves the camera must be tested here too, or a stale picture
// would be laid.
bool MainMenu::TempleAtRest() {
    OrvoApp* app = gOrvoApp;
    return mActive && mVisible && mReady && !mIntro.IsRunning() && mIntro.GetOutValue() == 0.0 && !mSide.IsRunning() &&
           mSide.GetOutValue() == 0.0 && 1.9 - 2.1 * mSmoothedProgress < 1.0 && app->mTempleMesh != nullptr;
}

void MainMenu::KeepTemple() {
    OrvoApp* app = gOrvoApp;
    const bool device = app->mGraphicsDriver != nullptr && app->mGraphicsDriver->GetRenderDevice3D() != nullptr;
    // The picture is dropped as soon as the temple moves or the device is gone, and made again
    // once it rests.
    if (!TempleAtRest() || !device) {
        mKeptTemple.reset();
        return;
    }
    // Kept as long as it fits the screen and still has its device data; a change of size or lost
    // data has it rendered anew.
    if (mKeptTemple != nullptr && mKeptTemple->mWidth == app->mWidth && mKeptTemple->mHeight == app->mHeight &&
        mKeptTemple->mRenderData != nullptr)
        return;
    mKeptTemple = std::make_unique<DeviceImage>(static_cast<IGraphicsApp*>(gAppBase));
    mKeptTemple->mFlags |= ImageFlag_RenderTarget;
    mKeptTemple->Create(app->mWidth, app->mHeight);
    mKeptTemple->CreateRenderData();
    Graphics picture(mKeptTemple.get());
    Graphics3D* g3d = picture.Get3D();
    // Without a 3D context nothing can be rendered, so the picture is dropped and DrawTemple falls
    // back to the mesh.
    if (g3d == nullptr) {
        mKeptTemple.reset();
        return;
    }
    // Clear and see-through where the temple leaves the sky seen; its
    // opaque pieces blended over that lay their own colours, wholly opaque.
    g3d->ClearColorBuffer(Color(0, 0, 0, 0));
    // The camera at rest, for the screen as it is now.
    AimTitleCamera(&mCamera, ScreenRect(), 0.0, 0.0);
    LookThroughCamera(g3d, mCamera);
    const GlivMatrix4 identity(true);
    g3d->RenderMesh(app->mTempleMesh, identity, Color::White, true);
}

// Returning false leaves everything undrawn and sends DrawTemple to the mesh. The size is tested
// again here because the screen may have changed since KeepTemple ran.
bool MainMenu::LayKeptTemple(Graphics* g) {
    OrvoApp* app = gOrvoApp;
    Graphics3D* g3d = g->Get3D();
    if (g3d == nullptr || mKeptTemple == nullptr || !TempleAtRest() || mKeptTemple->mWidth != app->mWidth ||
        mKeptTemple->mHeight != app->mHeight || mKeptTemple->mRenderData == nullptr)
        return false;
    // Copied where the temple stands, with the depth written there as the
    // temple's own would be, so that the sky behind it is laid only where
    // the temple leaves it seen.
    constexpr float kTempleDepth = 0.5f;
    g->PushState();
    g->SetColorizeImages(false);
    g3d->ClearDepthBuffer();
    g3d->SetDepthState(Graphics3D::CompareFunc_Always, true);
    g3d->SetBltDepth(kTempleDepth);
    // Drops the clear pixels, which would otherwise write depth too and keep the sky from showing
    // around the temple.
    g3d->SetAlphaTest(Graphics3D::CompareFunc_Greater, 0);
    // One and zero copy the picture's colours as they are, without mixing in what is already on
    // the screen.
    g3d->SetBlend(Graphics3D::BlendMode_One, Graphics3D::BlendMode_Zero);
    // Taking away the current translation puts the picture at the screen's corner, where it was
    // rendered.
    g->DrawImage(mKeptTemple.get(), static_cast<int>(-g->mTransX), static_cast<int>(-g->mTransY));
    // Blending, alpha test and depth writing are set back so that later drawing is not filtered or
    // written to depth like this copy.
    g3d->SetBlend(Graphics3D::BlendMode_Default, Graphics3D::BlendMode_Default);
    g3d->SetAlphaTest(Graphics3D::CompareFunc_Always, 0);
    g3d->SetDepthState(Graphics3D::CompareFunc_Always, false);
    g->PopState();
    return true;
}

// What Draw lays between the sky's widget and the temple: the logos, or the
// stars while the intro runs, would then land over a temple drawn first.
bool MainMenu::TempleOverSky() {
    // An mUpdateCount of 0 is ruled out because Draw would then run Update first, which could
    // change the values tested here.
    return mActive && mVisible && mUpdateCount != 0 && mLogos.empty() && mLogoBackdropAlpha <= 0.0f &&
           mIntro.GetOutValue() <= 0.0;
}

bool MainMenu::DrawTempleBeforeSky(Graphics* g) {
    // When the sky must come first, DrawTemple is not called at all. The flag is set just when the
    // temple was really laid, so DrawScene still draws it after a failure.
    mTempleDrawnBeforeSky = TempleOverSky() && DrawTemple(g);
    return mTempleDrawnBeforeSky;
}

void MainMenu::DrawTexts(Graphics* g) {
    OrvoApp* app = gOrvoApp;
    const float midX = static_cast<float>(mWidth) / 2.0f;

    if (mReady && mTitleAlpha.GetOutValue() > 0.0) {
        if (Image* title = GetImageById(IMAGE_MAIN_MENU_ORVOLITE)) {
            g->PushState();
            g->SetColorizeImages(true);
            g->SetColor(Color(255, 255, 255, AlphaByte(mTitleAlpha.GetOutValue())));
            g->DrawImage(title, Scaled(GetImageOffsetXById(IMAGE_MAIN_MENU_ORVOLITE)),
                         Scaled(GetImageOffsetYById(IMAGE_MAIN_MENU_ORVOLITE)));
            g->PopState();
        }
    }

    if (mReady && mUserNameAlpha.GetOutValue() > 0.0 && mChangeUserButton != nullptr) {
        const int alpha = AlphaByte(mUserNameAlpha.GetOutValue());
        // The name and the link hang 45 and 85 design units below the button's top, so they move
        // with it.
        const float top = static_cast<float>(mChangeUserButton->mY);
        if (Font* header = GetFontById(FONT_DIALOG_HEADER)) {
            // Lives to the end of this block, so the layer colours hold through WriteCentred and
            // are gone before the link is written.
            LayerColors colors(header, {{"OUTLINE", Color(64, 0, 32)}, {"GLOW", Color(224, 64, 160)}});
            g->SetColor(Color(255, 255, 255, alpha));
            const std::wstring name = app->mProfile != nullptr ? app->mProfile->mUserName : std::wstring();
            WriteCentred(g, header, name, midX, top + Scaled(45));
        }
        if (Font* link = GetFontById(FONT_LINK)) {
            LayerColors colors(link, {{"OUTLINE", Color::Black}, {"OUTLINE_DROP", Color::Black}});
            const Color base = mChangeUserButton->mIsOver ? Color(255, 200, 255) : Color::White;
            g->SetColor(Color(base.mRed, base.mGreen, base.mBlue, alpha));
            WriteCentred(g, link, L"Click here to change user", midX, top + Scaled(85));
        }
    }

    if (mLoaderLogoAlpha.GetOutValue() != 0.0) {
        if (Image* logo = GetImageById(IMAGE_LOADER_VORPEX)) {
            g->PushState();
            g->SetColorizeImages(true);
            g->SetColor(Color(255, 255, 255, AlphaByte(mLoaderLogoAlpha.GetOutValue())));
            g->DrawImage(logo, (mWidth - logo->GetWidth()) / 2, Scaled(300));
            g->PopState();
        }
    }

    Font* tipFont = GetFontById(FONT_LOADER_TIP);
    // Swings between 0.625 and 0.875, once round in about 209 updates. DrawLoadingRing uses the
    // same formula.
    const double pulse = std::sin(0.03 * mUpdateCount) * 0.125 + 0.75;
    if (!app->Is3DAccelerated()) {
        if (tipFont != nullptr && mLoadingTextAlpha.GetOutValue() > 0.0) {
            LayerColors colors(tipFont, {{"GLOW", Color(64, 0, 32, 128)}, {"OUTLINE", Color(0, 0, 0, 0)}});
            g->SetColor(Color(255, 255, 255, AlphaByte(pulse * mLoadingTextAlpha.GetOutValue())));
            WriteCentred(g, tipFont, L"Loading...", midX, static_cast<float>(Scaled(850)));
        }
    } else if (g->Get3D() != nullptr && mLoadingTextAlpha.GetOutValue() > 0.0) {
        DrawLoadingRing(g);
    }

    const std::vector<std::wstring>& tips = app->mTips;
    // mTipIndex counts from 1, and 0 or less shows no tip. The remainder below wraps it: with five
    // tips, 1 and 6 both show the first.
    if (tipFont != nullptr && !tips.empty() && app->mTipIndex > 0) {
        // Clear until the progress reaches 0.075 and full from 0.575, before mTipAlpha is applied.
        const double opacity = std::clamp(2.0 * mSmoothedProgress - 0.15, 0.0, 1.0) * mTipAlpha.GetOutValue();
        LayerColors colors(tipFont, {{"GLOW", Color(64, 0, 32, 128)}, {"OUTLINE", Color(0, 0, 0, 0)}});
        g->SetColor(Color(255, 255, 255, AlphaByte(opacity)));
        const size_t index = static_cast<size_t>(app->mTipIndex - 1) % tips.size();
        WriteCentred(g, tipFont, tips[index], midX, static_cast<float>(Scaled(1165)));
    }

    // Hands the picture over once: after the orb has an image this test fails.
    if (mReady && mVisible && mOverworldBackground->mLoadStage == 3 && mPlayOrb->mBackground.GetImage() == nullptr)
        mPlayOrb->mBackground = mOverworldBackground->GetBackgroundImage(true, false);
}

// Draws the progress as an arc, a strip of triangles whose length grows with mSmoothedProgress,
// round the middle of the loader logo.
void MainMenu::DrawLoadingRing(Graphics* g) {
    Graphics3D* g3d = g->Get3D();
    Image* dot = GetImageById(IMAGE_LOADER_WHITEDOT);
    Image* logo = GetImageById(IMAGE_LOADER_VORPEX);
    if (g3d == nullptr || dot == nullptr)
        return;
    const double pulse = std::sin(0.03 * mUpdateCount) * 0.125 + 0.75;
    const Color color(255, 255, 128, AlphaByte(pulse * mLoadingTextAlpha.GetOutValue()));
    // The vertices are already in screen pixels, so the translation held by g has to be added by
    // hand.
    const float centreX = static_cast<float>(mWidth / 2) + g->mTransX;
    const float centreY = g->mTransY + static_cast<float>(Scaled(300) + (logo != nullptr ? logo->GetHeight() / 2 : 0));
    const float inner = static_cast<float>(Scaled(180));
    const float outer = static_cast<float>(Scaled(240));
    // One of 49 equal gaps that together make 1.022 turns, so that the full ring slightly overlaps
    // its own start.
    const double cap = 1.022 / 49.0;

    RingVertex strip[2 * kRingPairs];
    double turn = 0.0;
    for (int j = 0; j < kRingPairs; ++j) {
        // The first and last gaps keep their full width and the 47 between shrink with the
        // progress. The arc is about 0.04 of a turn (15 degrees) at 0, 0.53 at one half and 1.022
        // at 1.
        if (j == 1 || j == kRingPairs - 1)
            turn += cap;
        else if (j > 1)
            turn += mSmoothedProgress * cap;
        // Taking off a quarter turn starts the arc at the top; as y grows downwards, it runs
        // clockwise.
        const double angle = 2.0 * kPi * turn - kPi / 2.0;
        const float cx = static_cast<float>(std::cos(angle));
        const float sy = static_cast<float>(std::sin(angle));
        // The end gaps take the left and right halves of the dot image, giving the arc the dot's
        // own ends, while the gaps between stretch its middle column.
        const float u = j == 0 ? 0.0f : j == kRingPairs - 1 ? 1.0f : 0.5f;
        strip[2 * j] = {centreX + inner * cx, centreY + inner * sy, 0.0f, 1.0f, Packed(color), u, 0.0f};
        strip[2 * j + 1] = {centreX + outer * cx, centreY + outer * sy, 0.0f, 1.0f, Packed(color), u, 1.0f};
    }
    g3d->SetTexture(0, dot);
    // A strip of 100 vertices makes 98 triangles, since each vertex after the first two adds one.
    g3d->DrawPrimitiveEx(kRingVertexFormat, Graphics3D::PrimitiveType_TriangleStrip,
                         reinterpret_cast<const GlivVertex*>(strip), 2 * kRingPairs - 2, color, kDrawAdditive, 0.0f,
                         0.0f, true, 0);
}

} // namespace Gliv
