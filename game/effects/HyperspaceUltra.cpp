/*
 * Runs the hyperspace transition's timing and motion: each Update counts a tick, moves through the
 * phases, steps the recorded animation and from it places the camera, the board and the gems for
 * the drawing code. SetPhase does what happens once on entering a phase; RunPhaseChanges decides
 * when one ends, by ticks or a curve at first and by animation frames later. The order inside
 * Update matters: phases, animation step, camera, then gems, which are projected through that
 * camera. The board supplies piece ids and colours and is told of the main steps.
 */
#include "game/effects/HyperspaceUltra.h"

#include "animation/QuilAnim.h"
#include "foundation/GlivMatrix.h"
#include "foundation/StringUtils.h"
#include "game/app/HyperspaceAnimData.h"
#include "game/app/HyperspaceAnimReader.h"
#include "game/app/OrvoApp.h"
#include "game/app/ZarovOred3P3DListener.h"
#include "game/effects/Background.h"
#include "game/effects/EffectsManager.h"
#include "game/effects/IEffectsBoard.h"
#include "game/effects/ParticleEffect.h"
#include "game/resources/ResourceTable.h"
#include "graphics/IGraphicsDriver.h"
#include "graphics/Image.h"
#include "graphics/RenderDevice.h"
#include "widgets/WidgetManager.h"

#include <algorithm>
#include <cmath>

namespace Gliv {

namespace {

constexpr int kZenType = 1;
// Both the slot of the zen animation and the number of ordinary ones, which fill slots 0 to 3.
constexpr int kZenAnimSlot = 4;
// Counted in updates since the phase began, unlike the frames below, which are positions in the
// animation. With the launch at tick 1, the test for more than 160 first holds at tick 162.
constexpr int kLaunchUpdates = 160;
// Must not exceed kLaunchUpdates: Update looks for this tick only while the launch phase lasts.
constexpr int kPrepareBackgroundUpdate = 66;
// This limit and the three after it are compared with >, so the tube entry ends in the first
// update that finds the animation at frame 20 or later.
constexpr int kTubeEndFrame = 19;
constexpr int kShatterStartFrame = 64;
constexpr int kFlightStartFrame = 94;
constexpr int kLandingStartFrame = 249;
constexpr int kRebindFrame = 67;
constexpr int kBackgroundShowFrame = 176;
constexpr int kFirstLandSoundFrame = 270;
constexpr float kCamSlideOffset = 234.0f;
constexpr float kNearPlane = 100.0f;
constexpr float kFarPlane = 100000.0f;
// Nearer than kFarPlane, yet still well beyond the tube's length of 12000.
constexpr float kTubeFarPlane = 30000.0f;
constexpr float kFieldOfViewDegrees = 19.9f;
// The tube model: open at its mouth, z = 0, and closed at its end, z = 12000,
// radius 900; laid with z negated, so the flight goes down negative z.
constexpr float kTubeRadius = 900.0f;
constexpr float kTubeLength = 12000.0f;
// The view's widest ray is under 20 degrees off its axis (the field of view
// is 19.9 degrees high on a screen at most 1.6 times as wide as high):
// looking no further than 60 degrees off the tube's axis, every ray runs on
// down the tube.
constexpr float kMinLookDownTube = 0.5f;

constexpr const char* kCamSlideCurve = "b+0,-234,0.009091,1,####         ~~auJ";
constexpr const char* kPieceAlphaInCurve = "b-0.02,1,0.2,1,~rgP         ~#DgP";
constexpr const char* kBGZoomCurve = "b+1,8,0.004762,1,####     l#Pr]'#*NA    1}dR)";
constexpr const char* kTubeAlphaACurve = "b+0,1,0.004444,1,####Q####         O}P8x";
constexpr const char* kFadeCurve = "b+0,255,0.004255,1,##xa  @L6zN d~}Q&    I~P## T#<G{";
constexpr const char* kTubeAlphaBCurve = "b+0,1,0.004348,1,####      W+(q>   I~cu?";
constexpr const char* kShatterScaleCurve = "b+0.8,2.4,0.008333,1,#.ov         ~~###";

// Indexed with Rand() & 3, so four entries are needed.
constexpr int kWarpLines[4] = {IMAGE_WARP_LINES_01, IMAGE_WARP_LINES_02, IMAGE_WARP_LINES_03, IMAGE_WARP_LINES_04};
constexpr int kLandSounds[7] = {SOUND_HYPERSPACE_GEM_LAND_1, SOUND_HYPERSPACE_GEM_LAND_2, SOUND_HYPERSPACE_GEM_LAND_3,
                                SOUND_HYPERSPACE_GEM_LAND_4, SOUND_HYPERSPACE_GEM_LAND_5, SOUND_HYPERSPACE_GEM_LAND_6,
                                SOUND_HYPERSPACE_GEM_LAND_7};
constexpr int kZenLandSounds[7] = {SOUND_HYPERSPACE_GEM_LAND_ZEN_1, SOUND_HYPERSPACE_GEM_LAND_ZEN_2,
                                   SOUND_HYPERSPACE_GEM_LAND_ZEN_3, SOUND_HYPERSPACE_GEM_LAND_ZEN_4,
                                   SOUND_HYPERSPACE_GEM_LAND_ZEN_5, SOUND_HYPERSPACE_GEM_LAND_ZEN_6,
                                   SOUND_HYPERSPACE_GEM_LAND_ZEN_7};

// By gem colour: red, white, green, yellow, purple, orange, blue.
constexpr float kColorScale[7] = {1.14f, 1.04f, 1.17f, 1.04f, 1.1f, 1.09f, 1.1f};
constexpr int kLandingTint[7][3] = {{255, 0, 0},     {255, 255, 255}, {0, 255, 0},  {255, 255, 0},
                                    {255, 0, 255},   {255, 128, 0},   {0, 128, 255}};

void PlaySound(int soundId, double pitch = 0.0)
{
    if (gOrvoApp != nullptr)
        gOrvoApp->PlaySample(GetSoundById(soundId), 0, 1.0, pitch);
}

// Axes of the rotation Rz * Ry * Rx, by columns.
GlivAxes3 AxesFromAngles(const float* rot)
{
    // The angles are radians, about x, y and z in that order. A quarter turn about z alone, (0, 0,
    // pi/2), gives the x axis (0, 1, 0) and the y axis (-1, 0, 0).
    const float cx = std::cos(rot[0]);
    const float sx = std::sin(rot[0]);
    const float cy = std::cos(rot[1]);
    const float sy = std::sin(rot[1]);
    const float cz = std::cos(rot[2]);
    const float sz = std::sin(rot[2]);
    return GlivAxes3(GlivVector3(cy * cz, cy * sz, -sy),
                     GlivVector3(sx * sy * cz - cx * sz, sx * sy * sz + cx * cz, sx * cy),
                     GlivVector3(cx * sy * cz + sx * sz, cx * sy * sz - sx * cz, cx * cy));
}

// Serves the board's, the cells' and the camera's tracks alike; UpdateCamera sets the key's scale
// to 1 before it calls this.
GlivCoords3 CoordsFromKey(const HyperspaceKey& key)
{
    GlivCoords3 coords;
    coords.mTranslation = GlivVector3(key.mPos[0], key.mPos[1], key.mPos[2]);
    coords.mRotation = AxesFromAngles(key.mRot);
    coords.mScale = GlivVector3(key.mScale[0], key.mScale[1], key.mScale[2]);
    return coords;
}

Background* BackgroundOf(IEffectsBoard* board)
{
    return board != nullptr ? board->GetEffectsBackground() : nullptr;
}

} // namespace

// Samples the animation at its start, so that the board and the gems have a placement before the
// first Update. An animation passed in is used as it is; otherwise the board's type chooses the
// slot. mAnim can still end up null, which the later methods test for.
HyperspaceUltra::HyperspaceUltra(IEffectsBoard* board, HyperspaceAnimData* anim) : mBoard(board), mAnim(anim)
{
    mCamera.mNear = 1.0f;
    mCamera.mFar = 10000.0f;
    const bool zen = IsZen();
    if (mAnim == nullptr && gOrvoApp != nullptr)
        mAnim = gOrvoApp->mHyperspaceAnims[zen ? kZenAnimSlot : Rand(kZenAnimSlot)];
    // The record is the application's and may still stand where an earlier flight left it, so it
    // is rewound before the first sample.
    if (mAnim != nullptr)
        mAnim->Reset();
    ComputeProjection(mCamera, ScreenAspect(), kFarPlane);
    if (mAnim != nullptr)
        mBoardCoords = CoordsFromKey(mAnim->Sample(mAnim->mBoardTrack));
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col) {
            GemInfo& gem = mGems[row][col];
            gem.mPieceId = mBoard != nullptr ? mBoard->GetEffectsCellPieceId(row, col) : -1;
            if (mAnim != nullptr) {
                gem.mStartFrame = mAnim->mStartFrame[row][col];
                gem.mCoords = CoordsFromKey(mAnim->Sample(mAnim->mCellTracks[row][col]));
            }
        }
    // One entry for each cell at most, so the list does not grow its storage while updates rebuild
    // it.
    mGemList.reserve(64);
    SetTubeTextures(IMAGE_WARP_LINES_01, IMAGE_HYPERSPACE_INITIAL);
    // A copy of its own, so that playing it leaves the resource alone. The destructor deletes it.
    if (QuilAnim* shatter = GetQuilAnimById(QUILANIM_ANIMS_BOARDSHATTER))
        mShatter = new QuilAnim(*shatter);
    // mPhase is still Phase_None here, so SetPhase does not take this for a repeated phase and the
    // reset runs.
    SetPhase(Phase_Reset);
}

// The listener belongs to the application and outlives this object, so the pointers handed to it
// are cleared: the textures from SetTubeTextures and the Graphics from DrawTubePass.
HyperspaceUltra::~HyperspaceUltra()
{
    delete mShatter;
    mBGImage.Release();
    if (gOrvoApp != nullptr && gOrvoApp->mWarpTubeListener != nullptr) {
        gOrvoApp->mWarpTubeListener->mGraphics = nullptr;
        gOrvoApp->mWarpTubeListener->mTex0 = nullptr;
        gOrvoApp->mWarpTubeListener->mTex1 = nullptr;
    }
}

// An animation is demanded because the phases from the tube entry on end by frame number: with
// none, GetFrame stays 0 and the entry would not end.
bool HyperspaceUltra::CanRun(IEffectsBoard* board)
{
    if (gOrvoApp == nullptr || gOrvoApp->mGraphicsDriver == nullptr)
        return false;
    RenderDevice3D* device = gOrvoApp->mGraphicsDriver->GetRenderDevice3D();
    if (device == nullptr || (device->GetCapsFlags() & RenderDevice3D::Caps_PixelShaders) == 0)
        return false;
    for (Mesh* mesh : gOrvoApp->mGemMeshes)
        if (mesh == nullptr)
            return false;
    if (gOrvoApp->mBoardMesh == nullptr || gOrvoApp->mWarpTubeMesh == nullptr || gOrvoApp->mWarpTubeCapMesh == nullptr)
        return false;
    // Zen always flies the last record; the others pick any of the first four.
    const bool zen = board != nullptr && board->GetEffectsHyperspaceType() == kZenType;
    // An ordinary transition picks its slot at random only when it is built, so all four must be
    // present and long enough beforehand. Zen needs slot 4 alone.
    for (int slot = zen ? kZenAnimSlot : 0; slot <= (zen ? kZenAnimSlot : kZenAnimSlot - 1); ++slot) {
        const HyperspaceAnimData* anim = gOrvoApp->mHyperspaceAnims[slot];
        if (anim == nullptr || anim->mFrameCount < kHyperspaceMinFrameCount)
            return false;
    }
    return true;
}

// Asked of the board at each call and not stored, so the answer must stay the same throughout a
// transition; otherwise the animation of one kind would run with the sounds and textures of the
// other.
bool HyperspaceUltra::IsZen() const
{
    return mBoard != nullptr && mBoard->GetEffectsHyperspaceType() == kZenType;
}

int HyperspaceUltra::FrameCount() const { return mAnim != nullptr ? mAnim->mFrameCount : 0; }

int HyperspaceUltra::GetFrame() const { return mAnim != nullptr ? mAnim->mFrame : 0; }

// Width over height. Without an application, or with a height that is not positive, it is 1.6,
// which also keeps the division from meeting zero.
float HyperspaceUltra::ScreenAspect() const
{
    if (gOrvoApp == nullptr || gOrvoApp->mHeight <= 0)
        return 1920.0f / 1200.0f;
    return static_cast<float>(gOrvoApp->mWidth) / static_cast<float>(gOrvoApp->mHeight);
}

void HyperspaceUltra::ComputeProjection(Graphics3D::PerspectiveCamera& camera, float aspect, float farPlane)
{
    // The half angle goes through the aspect and back, as the screen's shape
    // once entered the field of view.
    const float half = aspect * kFieldOfViewDegrees * 0.5f * 3.14159265f / 180.0f / aspect;
    // The cotangent of half the vertical field: 9.95 degrees give about 5.70. On a screen of
    // aspect 1.6 mXScale is then about 3.56, which keeps shapes in proportion.
    const float k = std::cos(half) / std::sin(half);
    camera.mYScale = k;
    camera.mXScale = k / aspect;
    // After division by depth, the near plane maps to 0 and the far plane to 1. For a far plane of
    // 100000 the scale is about 1.001 and the offset about -100.1, so depth 100 gives (100.1 -
    // 100.1) / 100 = 0.
    camera.mZScale = farPlane / (farPlane - kNearPlane);
    camera.mZOffset = -kNearPlane * farPlane / (farPlane - kNearPlane);
    camera.mNear = kNearPlane;
    camera.mFar = farPlane;
}

void HyperspaceUltra::GetViewMatrix(GlivMatrix4* view) const
{
    // The flip is made on a copy, so mCameraCoords keeps its own scale. It turns points along the
    // camera's negative z axis into positive depths: an unrotated camera at the origin sees z =
    // -1000 at depth 1000.
    GlivCoords3 flipped = mCameraCoords;
    flipped.mScale = GlivVector3(1.0f, 1.0f, -1.0f);
    flipped.GetInverseMatrix(view);
}

void HyperspaceUltra::SetTubeTextures(int warpImage, int hyperspaceImage)
{
    if (gOrvoApp == nullptr || gOrvoApp->mWarpTubeListener == nullptr)
        return;
    ZarovOred3P3DListener* listener = gOrvoApp->mWarpTubeListener;
    listener->mTex0 = GetImageById(warpImage);
    listener->mTex1 = GetImageById(hyperspaceImage);
    // Their device data now, so that no upload falls in the flight.
    for (Image* image : {listener->mTex0, listener->mTex1})
        if (image != nullptr)
            image->CreateRenderData();
}

// Does the entry work of a phase once; a call with the current phase changes nothing. mPhaseStart
// takes the tick of the change, from which the launch and landed phases measure their length.
void HyperspaceUltra::SetPhase(int phase)
{
    if (phase == mPhase)
        return;
    mPhaseStart = mTicks;
    mPhase = phase;
    const bool zen = IsZen();
    switch (phase) {
    case Phase_Reset:
        mTicks = 0;
        if (mAnim != nullptr)
            mAnim->Reset();
        mTubeAlphaCurveA.SetConstant(0);
        mCamSlideCurve.SetConstant(0);
        mFadeCurve.SetConstant(0);
        mTubeAlphaCurveB.SetConstant(1);
        mBGZoomCurve.SetConstant(1);
        mShatterScaleCurve.SetConstant(1);
        mPieceAlphaCurve.SetConstant(1);
        mGemFade = 1;
        mLandSoundCount = 0;
        mLastLandSoundTick = mTicks;
        for (auto& row : mGems)
            for (GemInfo& gem : row)
                gem.mActive = false;
        break;
    case Phase_Launch:
        if (mManager != nullptr)
            mManager->SetFocus(this);
        // The fade climbs again in Phase_GemsIn; during the launch no gem is active, so nothing is
        // drawn with it.
        mGemFade = 0;
        mCamSlideCurve.SetCurve(kCamSlideCurve);
        if (mBoard != nullptr)
            mBoard->EffectsHyperspaceEvent(0);
        break;
    case Phase_GemsIn:
        mPieceAlphaCurve.SetCurve(kPieceAlphaInCurve);
        // From here on UpdateGems places the gems and puts them in the draw list.
        for (auto& row : mGems)
            for (GemInfo& gem : row)
                gem.mActive = true;
        break;
    case Phase_TubeEntry:
        PlaySound(SOUND_HYPERSPACE);
        if (mBoard != nullptr)
            mBoard->EffectsHyperspaceEvent(1);
        mTubeTicks = 0;
        mBGZoomCurve.SetCurve(kBGZoomCurve);
        mTubeAlphaCurveA.SetCurve(kTubeAlphaACurve);
        mFadeCurve.SetCurve(kFadeCurve);
        mTubeAlphaCurveB.SetCurve(kTubeAlphaBCurve);
        // The mask leaves 0 to 3 whatever Rand returns, one of the four warp line pictures.
        SetTubeTextures(kWarpLines[Rand() & 3], zen ? IMAGE_HYPERSPAZEN_INITIAL : IMAGE_HYPERSPACE_INITIAL);
        break;
    case Phase_Tube:
        mCamSlideCurve.SetConstant(0);
        mPieceAlphaCurve.SetConstant(1);
        break;
    case Phase_Shatter:
        mShatterScaleCurve.SetCurve(kShatterScaleCurve);
        if (mShatter != nullptr)
            mShatter->Play(zen ? "zen" : "shatter", true);
        PlaySound(zen ? SOUND_HYPERSPACE_SHATTER_ZEN : SOUND_HYPERSPACE_SHATTER_1);
        break;
    case Phase_Flight:
        if (mBoard != nullptr)
            mBoard->EffectsHyperspaceEvent(2);
        // Update does not step these curves from this phase on, so they are set to the constant
        // values they keep for the rest of the way.
        mBGZoomCurve.SetConstant(1);
        mTubeAlphaCurveA.SetConstant(1);
        mTubeAlphaCurveB.SetConstant(1);
        mFadeCurve.SetConstant(0);
        if (gOrvoApp != nullptr && gOrvoApp->mWarpTubeListener != nullptr) {
            // Only the second texture changes; the warp lines chosen at the tube entry stay. Its
            // device data is made here, ahead of the flight's first drawing.
            Image* image = GetImageById(zen ? IMAGE_HYPERSPAZEN : IMAGE_HYPERSPACE);
            if (image != nullptr)
                image->CreateRenderData();
            gOrvoApp->mWarpTubeListener->mTex1 = image;
        }
        break;
    case Phase_Landing:
        for (auto& row : mGems)
            for (GemInfo& gem : row) {
                // A gem still to land keeps its model, so the board's own piece is hidden until
                // LandGem shows it. One whose frame has come is dropped with no sound or effect:
                // at frame 250 a start frame of 250 is dropped, while 251 flies on.
                if (GetFrame() < gem.mStartFrame) {
                    if (mBoard != nullptr)
                        mBoard->SetEffectsPieceOwnAlpha(gem.mPieceId, 0.0f);
                } else {
                    gem.mActive = false;
                }
            }
        if (mBoard != nullptr)
            mBoard->EffectsHyperspaceEvent(3);
        break;
    case Phase_Landed:
        for (auto& row : mGems)
            for (GemInfo& gem : row) {
                // Shows the pieces of any gems still in flight, so none stays hidden because its
                // landing frame lay beyond the animation's end.
                if (mBoard != nullptr)
                    mBoard->SetEffectsPieceOwnAlpha(gem.mPieceId, 1.0f);
                gem.mActive = false;
            }
        if (mBoard != nullptr)
            mBoard->EffectsHyperspaceEvent(4);
        break;
    case Phase_Done:
        // Returns the focus that the launch took.
        if (mManager != nullptr && mBoard != nullptr)
            mManager->SetFocus(mBoard->GetEffectsBoardWidget());
        if (mBoard != nullptr)
            mBoard->EffectsHyperspaceEvent(5);
        break;
    default:
        break;
    }
}

// Repeats until the current phase has no reason to end. Several phases can pass in one update,
// each still getting its entry work from SetPhase, in order. The loop ends because phases only
// move forward here and Phase_Done has no successor.
void HyperspaceUltra::RunPhaseChanges()
{
    const int frameCount = FrameCount();
    for (;;) {
        const int frame = GetFrame();
        int next = mPhase;
        switch (mPhase) {
        case Phase_Reset:
            next = Phase_Launch;
            break;
        case Phase_Launch:
            if (mTicks - mPhaseStart > kLaunchUpdates)
                next = Phase_GemsIn;
            break;
        case Phase_GemsIn:
            // Update starts this curve only once the gems' fade is full, so the phase lasts for
            // the fade and the curve together.
            if (mPieceAlphaCurve.HasReachedEnd())
                next = Phase_TubeEntry;
            break;
        case Phase_TubeEntry:
            if (frame > kTubeEndFrame)
                next = Phase_Tube;
            break;
        case Phase_Tube:
            if (frame > kShatterStartFrame)
                next = Phase_Shatter;
            break;
        case Phase_Shatter:
            if (frame > kFlightStartFrame)
                next = Phase_Flight;
            break;
        case Phase_Flight:
            if (frame > kLandingStartFrame)
                next = Phase_Landing;
            break;
        case Phase_Landing:
            // Frames count from 0: with 300 of them the landing ends at frame 299.
            if (frame >= frameCount - 1)
                next = Phase_Landed;
            break;
        case Phase_Landed:
            // Not true in the update that entered the phase, so the board hears of landed and done
            // in separate updates.
            if (mTicks - mPhaseStart > 0)
                next = Phase_Done;
            break;
        default:
            break;
        }
        if (next == mPhase)
            return;
        SetPhase(next);
    }
}

void HyperspaceUltra::Update()
{
    Widget::Update();
    ++mTicks;
    RunPhaseChanges();
    // The animation stands still through the launch and while the gems fade in. It first steps in
    // the same update that enters the tube.
    if (mPhase != Phase_Reset && mPhase != Phase_Launch && mPhase != Phase_GemsIn && mAnim != nullptr)
        mAnim->Step();
    UpdateCamera();
    if (mPhase == Phase_GemsIn) {
        // Six steps give 0.9 and the seventh 1.05, so the pieces' alpha curve starts to move in
        // the seventh update of this phase.
        mGemFade += 0.15f;
        if (mGemFade >= 1.0f)
            mPieceAlphaCurve.IncInValue();
    } else if (mPhase == Phase_Launch && mTicks == mPhaseStart + kPrepareBackgroundUpdate) {
        // The equality picks one single update of the launch: begun at tick 1, it comes at tick
        // 67.
        if (Background* background = BackgroundOf(mBoard))
            background->PrepareImage();
        if (gOrvoApp != nullptr)
            gOrvoApp->ResetUpdateTimers(false);
    }
    const int frame = GetFrame();
    // Holds in each update from then on, not only when the frame is first passed.
    if (frame > kBackgroundShowFrame)
        if (Background* background = BackgroundOf(mBoard))
            background->SetVisible(true);
    if (mPhase == Phase_TubeEntry || mPhase == Phase_Tube || mPhase == Phase_Shatter)
        mBGZoomCurve.IncInValue();
    UpdateGems();
    // Sampled after the step, so that the board stands at the same frame as the camera and the
    // gems.
    if (mAnim != nullptr)
        mBoardCoords = CoordsFromKey(mAnim->Sample(mAnim->mBoardTrack));
    if (mShatter != nullptr && mShatter->IsActive())
        mShatter->Update();
    switch (mPhase) {
    case Phase_TubeEntry:
        // The entry runs the tube's clocks at double speed.
        ++mTubeTicks;
        // These three curves advance here and again in the shared case below, two steps an update.
        // mShatterScaleCurve advances only once.
        mTubeAlphaCurveA.IncInValue();
        mFadeCurve.IncInValue();
        mTubeAlphaCurveB.IncInValue();
        [[fallthrough]];
    case Phase_Tube:
    case Phase_Shatter:
        ++mTubeTicks;
        mTubeAlphaCurveA.IncInValue();
        mShatterScaleCurve.IncInValue();
        mFadeCurve.IncInValue();
        mTubeAlphaCurveB.IncInValue();
        break;
    case Phase_Flight:
        // The curves are constant by now, but the tube's clock still runs, as DrawTubePass and
        // DrawTubeCapPass pass it to their effects as the time. In the landing it stands still.
        ++mTubeTicks;
        break;
    default:
        break;
    }
    // Both frames fall in the shatter phase, which has already played its own sound on entry. Zen
    // goes without these two.
    if (!IsZen() && (frame == 68 || frame == 76))
        PlaySound(SOUND_HYPERSPACE_SHATTER_2);
}

void HyperspaceUltra::UpdateCamera()
{
    const bool tube = mPhase == Phase_TubeEntry || mPhase == Phase_Tube || mPhase == Phase_Shatter;
    // Computed anew in each update, so a change of the screen's shape or of the phase takes effect
    // at once.
    ComputeProjection(mCamera, ScreenAspect(), tube ? kTubeFarPlane : kFarPlane);
    float slide = 0.0f;
    if (mPhase == Phase_Launch || mPhase == Phase_GemsIn || mPhase == Phase_TubeEntry) {
        mCamSlideCurve.IncInValue();
        // A curve value of 0 puts the camera 234 to the left of its track, and -234 puts it on the
        // track. The slide is dropped after the tube entry, so the curve must have come to -234 by
        // then or the view jumps.
        slide = static_cast<float>(mCamSlideCurve.GetOutValue()) + kCamSlideOffset;
    }
    if (mAnim == nullptr)
        return;
    HyperspaceKey key = mAnim->Sample(mAnim->mCameraTrack);
    key.mPos[0] -= slide;
    // Only the position and angles of the track are wanted, so that mCameraCoords holds a
    // placement without stretching.
    key.mScale[0] = key.mScale[1] = key.mScale[2] = 1.0f;
    mCameraCoords = CoordsFromKey(key);
    // mCamera repeats the placement held in mCameraCoords, from which GetViewMatrix works; the two
    // must be changed together.
    mCamera.mOrigin = mCameraCoords.mTranslation;
    mCamera.mXAxis = mCameraCoords.mRotation.mXAxis;
    mCamera.mYAxis = mCameraCoords.mRotation.mYAxis;
    mCamera.mZAxis = mCameraCoords.mRotation.mZAxis;
}

bool HyperspaceUltra::IsCameraInsideTube() const
{
    const GlivVector3& eye = mCameraCoords.mTranslation;
    const float margin = 2 * kNearPlane;
    // Leaves a reach of 700 and a z from 0 down to -11800. An eye at x = 300, y = 600 is inside
    // (450000 against 490000), one at 500, 500 is not (500000). The camera looks along its
    // negative z axis, so an axis z of 1 is a view straight down the tube.
    const float reach = kTubeRadius - margin;
    return eye.z <= 0.0f && eye.z >= -(kTubeLength - margin) && eye.x * eye.x + eye.y * eye.y <= reach * reach &&
           mCameraCoords.mRotation.mZAxis.z >= kMinLookDownTube;
}

// Trades the flying model for the board's own piece in one update: UpdateGems calls this before it
// lists the gem, which is then left out as inactive.
void HyperspaceUltra::LandGem(GemInfo& gem)
{
    if (mBoard != nullptr)
        mBoard->SetEffectsPieceOwnAlpha(gem.mPieceId, 1.0f);
    gem.mActive = false;
    const bool zen = IsZen();
    const int* sounds = zen ? kZenLandSounds : kLandSounds;
    // At least three ticks lie between two sounds, so gems landing together are heard as one. A
    // silent landing does not raise the count.
    if (GetFrame() > kFirstLandSoundFrame && mTicks - mLastLandSoundTick > 2) {
        // The sounds come in turn and each full round raises the pitch by one: count 6 plays the
        // seventh sound at pitch 0, count 7 the first at pitch 1, count 15 the second at pitch 2.
        PlaySound(sounds[mLandSoundCount % 7], mLandSoundCount / 7);
        mLastLandSoundTick = mTicks;
        ++mLandSoundCount;
    }
    EffectsManager* layer = mBoard != nullptr ? mBoard->GetPreEffectsManager() : nullptr;
    PIEffect* definition = GetPIEffectById(zen ? PIEFFECT_GEM_LANDING_ZEN_FX : PIEFFECT_GEM_LANDING_FX);
    // Leaves before the effect is created, so there is nothing to free. A layer that is not null
    // also means that mBoard is not null below.
    if (layer == nullptr || definition == nullptr)
        return;
    auto* effect = new ParticleEffect(definition);
    int color = -1;
    float overlay = 0;
    // A piece without a colour from 0 to 6 leaves the emitters' colours as the definition has
    // them.
    if (mBoard->GetEffectsPieceLook(gem.mPieceId, color, overlay) && color >= 0 && color < 7)
        for (int emitter = 0; emitter < 3; ++emitter)
            effect->SetEmitterColor(0, emitter,
                                    Color(kLandingTint[color][0], kLandingTint[color][1], kLandingTint[color][2]));
    mBoard->BindEffectsPieceEffect(gem.mPieceId, effect);
    layer->AddEffect(effect);
}

void HyperspaceUltra::UpdateGems()
{
    const int frame = GetFrame();
    // Until then the ids read in the constructor stay, and a gem goes on standing for the piece it
    // began as. Afterwards it follows whatever piece its cell holds at the moment.
    if (frame > kRebindFrame && mBoard != nullptr)
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col)
                mGems[row][col].mPieceId = mBoard->GetEffectsCellPieceId(row, col);
    mGemList.clear();
    const GlivVector3 eye = mCameraCoords.mTranslation;
    GlivMatrix4 view;
    GetViewMatrix(&view);
    GlivMatrix4 projection;
    mCamera.GetProjectionMatrix(&projection);
    // Points are row vectors, so the order is world, view, projection. The last two are multiplied
    // once for all the gems.
    const GlivMatrix4 viewProjection = view * projection;
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col) {
            GemInfo& gem = mGems[row][col];
            // Comes before the test for activity, so that a gem landing now is already missing
            // from this update's list.
            if (mPhase == Phase_Landing && gem.mActive && frame >= gem.mStartFrame)
                LandGem(gem);
            if (!gem.mActive || mAnim == nullptr)
                continue;
            int color = -1;
            float overlay = 0;
            // Such a gem stays in the list, at its track's own scale, since a piece without a
            // colour can fly as a picture.
            if (mBoard == nullptr || !mBoard->GetEffectsPieceLook(gem.mPieceId, color, overlay))
                color = -1;
            HyperspaceKey key = mAnim->Sample(mAnim->mCellTracks[row][col]);
            if (color >= 0 && color < 7)
                for (float& scale : key.mScale)
                    scale *= kColorScale[color];
            gem.mCoords = CoordsFromKey(key);
            GlivMatrix4 world;
            gem.mCoords.GetMatrix(&world);
            const GlivMatrix4 m = world * viewProjection;
            // The last row is where the gem's own centre goes: w is its depth in front of the
            // camera, z the projected depth before division. At w = 0 the previous screen position
            // is kept.
            const float w = m.m[3][3];
            const float z = m.m[3][2];
            if (w != 0.0f) {
                gem.mScreenX = m.m[3][0] / w;
                gem.mScreenY = m.m[3][1] / w;
                gem.mScreenZ = z / w;
            }
            // The nearer the gem, the larger its effects: z = 3225 gives 1, 1075 gives 3 and 500
            // gives 6.45. Below 500 the size is a fixed 3, which keeps the quotient from growing
            // without bound.
            gem.mSize = z >= 500.0f ? 3225.0f / z : 3.0f;
            const GlivVector3 d = gem.mCoords.mTranslation - eye;
            gem.mDistance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            mGemList.push_back(&gem);
        }
    // Far to near, so that rims and effects are blended over what lies behind them. The sort is
    // stable: gems at equal distance keep the order of their cells and do not swap places between
    // updates.
    std::stable_sort(mGemList.begin(), mGemList.end(),
                     [](const GemInfo* a, const GemInfo* b) { return a->mDistance > b->mDistance; });
}

float HyperspaceUltra::GetPieceAlpha() { return static_cast<float>(mPieceAlphaCurve.GetOutValue()); }

void HyperspaceUltra::SetBGImage(SharedImageRef image) { mBGImage = image; }

} // namespace Gliv
