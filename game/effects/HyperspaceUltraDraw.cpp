/*
 * Draws the transition from the state that Update left. DrawBackground lays down the old picture,
 * DrawOccluder may draw the tube ahead of the board, and Draw adds the rest from back to front:
 * tube, fade or cap, board or shatter picture, then the gems with their effects. In the flight
 * DrawOccluder has to come before Draw within a frame, as it leaves word in mTubeDrawnFirst, which
 * HidesBoard reads and Draw clears. The model passes share one camera through SetCameraTransforms
 * and keep their state changes between PushState and PopState.
 */
#include "animation/QuilAnim.h"
#include "foundation/GlivMatrix.h"
#include "foundation/GlivTransform2D.h"
#include "game/app/HyperspaceAnimData.h"
#include "game/app/OrvoApp.h"
#include "game/app/Utils.h"
#include "game/app/ZarovOred3P3DListener.h"
#include "game/effects/Effect.h"
#include "game/effects/EffectsManager.h"
#include "game/effects/HyperspaceUltra.h"
#include "game/effects/IEffectsBoard.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/RenderDevice.h"
#include "graphics/RenderEffect.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Gliv {

namespace {

// The light's offset is added to the gem's position, so each colour is lit from its own side.
// DrawGem indexes the table below by colour, bounded only by OrvoApp::kGemColors, so the two must
// agree in number.
struct GemLook {
    float mLightOffset[3];
    float mAmbient[4];
    float mSpecularPower;
};

// By gem colour: red, white, green, yellow, purple, orange, blue.
constexpr GemLook kGemLooks[7] = {
    {{50, 150, -200}, {0.6f, 0.6f, 0.6f, 0.6f}, 55}, {{50, 150, -200}, {0.7f, 0.7f, 0.7f, 0.7f}, 55},
    {{50, 150, -200}, {0.7f, 0.7f, 0.7f, 0.7f}, 55}, {{-100, -100, -200}, {0.7f, 0.7f, 0.7f, 0.7f}, 55},
    {{100, 50, 0}, {0.8f, 0.8f, 0.8f, 0.7f}, 55},    {{50, 150, -200}, {0.7f, 0.7f, 0.7f, 0.7f}, 55},
    {{-100, 200, 0}, {0.8f, 0.8f, 0.8f, 0.7f}, 45},
};
constexpr float kWhite[4] = {1, 1, 1, 1};
constexpr float kGemDiffuseLight[4] = {0.6f, 0.6f, 0.6f, 1};
constexpr float kGemSpecularMaterial[4] = {1, 1, 1, 0.6f};
constexpr float kBoardLightPosition[4] = {0, 0, 1000, 1};
constexpr float kBoardSpecularMaterial[4] = {0, 0, 0, 1};
constexpr float kOutlineDistance = 3425.0f;
constexpr unsigned long kFadeVertexFormat = VertexFormat_XYZ | VertexFormat_Diffuse | VertexFormat_Tex1;

// Laid out as kFadeVertexFormat says: three floats of position, a packed colour and two texture
// coordinates, 24 bytes in all. DrawEntryFade hands the vertices over through a cast, so the
// fields must keep this order.
struct FadeVertex {
    float mX, mY, mZ;
    std::uint32_t mDiffuse;
    float mU, mV;
};

// Layout numbers in this code are written for an art height of 1200 and multiplied by art / 1200:
// 160 becomes 80 at a height of 600.
int ArtHeight() { return gOrvoApp != nullptr ? gOrvoApp->mArtRes : 1200; }
int ScreenWidth() { return gOrvoApp != nullptr ? gOrvoApp->mWidth : 1920; }
int ScreenHeight() { return gOrvoApp != nullptr ? gOrvoApp->mHeight : 1200; }

void SetFloats(RenderEffect* effect, const char* name, const float* values, unsigned count)
{
    effect->SetFloatArray(name, values, count);
}

void SetFloat(RenderEffect* effect, const char* name, float value) { effect->SetFloatArray(name, &value, 1); }

// Null when the definition or the device's effect is missing; the callers then leave their pass
// out. The technique is chosen at each call, before Begin.
RenderEffect* EffectOf(Graphics3D* g3d, int id, const char* technique)
{
    RenderEffectDefinition* definition = GetRenderEffectById(id);
    RenderEffect* effect = definition != nullptr ? g3d->GetEffect(definition) : nullptr;
    if (effect != nullptr)
        effect->SetCurrentTechnique(technique);
    return effect;
}

// Runs draw inside one pass of an effect Begun with passes. An effect with no
// passes (the flight's own have none: data/effects) draws its first pass with
// the fixed-function pipeline, the device's state kept around it as a pass
// keeps it.
template <typename Draw>
void DrawPass(Graphics3D* g3d, RenderEffect* effect, const HRenderContext& context, int passes, int pass, Draw draw)
{
    // A pass beyond the effect's count draws nothing: with one pass, asking for pass 1 leaves draw
    // uncalled.
    if (pass < passes) {
        effect->BeginPass(context, pass);
        draw();
        effect->EndPass(context, pass);
    } else if (passes == 0 && pass == 0) {
        g3d->mDevice->PushState();
        draw();
        g3d->mDevice->PopState();
    }
}

// Renders a mesh through pass 0 of an effect.
void RenderInPass(Graphics3D* g3d, RenderEffect* effect, Mesh* mesh, const GlivMatrix4& world)
{
    HRenderContext context;
    // Begin and End enclose the drawing even when Begin reports no passes and DrawPass takes the
    // fixed-function way.
    const int passes = effect->Begin(context, g3d->mRenderContext);
    DrawPass(g3d, effect, context, passes, 0, [&] { g3d->RenderMesh(mesh, world, Color::White, true); });
    effect->End(context);
}

// Takes the closed end of the tube from z = 12000 to -12000. The view matrix negates z as well, so
// the two mirrorings together leave the winding of the triangles as modelled.
GlivMatrix4 TubeWorld()
{
    GlivCoords3 tube;
    tube.mScale = GlivVector3(1.0f, 1.0f, -1.0f);
    GlivMatrix4 world;
    tube.GetMatrix(&world);
    return world;
}

} // namespace

// Uses the view and projection that UpdateGems used, so pictures placed by mScreenX and mScreenY
// meet the models on the screen.
void HyperspaceUltra::SetCameraTransforms(Graphics3D* g3d) const
{
    GlivMatrix4 view;
    GetViewMatrix(&view);
    GlivMatrix4 projection;
    mCamera.GetProjectionMatrix(&projection);
    g3d->SetViewTransform(&view);
    g3d->SetProjectionTransform(&projection);
}

void HyperspaceUltra::Draw(Graphics* g)
{
    Graphics3D* g3d = g->Get3D();
    // Read and cleared ahead of the early return, so that a tube drawn in this frame cannot count
    // for a later one.
    const bool tubeDrawn = mTubeDrawnFirst;
    mTubeDrawnFirst = false;
    // Past this point g3d is not null, which the passes called below rely on without testing.
    if (g3d == nullptr || mPhase <= Phase_Reset || mPhase >= Phase_Landed)
        return;
    // If DrawOccluder has run, the depth buffer already holds the tube, and clearing it would let
    // things behind the walls show through.
    if (!tubeDrawn) {
        g3d->ClearDepthBuffer();
        if (mPhase == Phase_Flight)
            DrawTubePass(g);
    }
    const int frame = GetFrame();
    switch (mPhase) {
    case Phase_TubeEntry:
    case Phase_Tube:
        DrawTubePass(g);
        DrawEntryFade(g);
        DrawBoardPass(g);
        break;
    case Phase_Shatter:
        DrawTubePass(g);
        DrawEntryFade(g);
        DrawShatter(g);
        break;
    case Phase_Flight:
        // The tube itself is already drawn, by DrawOccluder or a few lines above, so only the cap
        // is added. From frame 120 to 169 neither the shatter picture nor the board is shown.
        DrawTubeCapPass(g);
        if (frame <= 119)
            DrawShatter(g);
        else if (frame >= 170)
            DrawBoardPass(g);
        break;
    case Phase_Landing:
        DrawTubePass(g);
        DrawTubeCapPass(g);
        break;
    default:
        break;
    }
    // Comes last, over everything else. In the launch and gems-in phases it is the only pass, and
    // in the launch its list is empty because no gem is active.
    DrawGemPass(g);
}

bool HyperspaceUltra::DrawOccluder(Graphics* g)
{
    // In the flight the tube's opaque walls cover most of the board; the cap
    // at its end is added to what lies under it, the board too. Landing, the
    // camera has left the tube, which then covers nothing of the board.
    Graphics3D* g3d = g->Get3D();
    if (g3d == nullptr || mPhase != Phase_Flight)
        return false;
    // This drawing comes before Draw, so the clearing that Draw would do has to happen here.
    g3d->ClearDepthBuffer();
    DrawTubePass(g);
    mTubeDrawnFirst = true;
    return true;
}

// Can hold only between DrawOccluder and the Draw that follows it, which clears the flag. A camera
// too near the mouth or the wall, or turned too far aside, makes it false even then.
bool HyperspaceUltra::HidesBoard() const { return mTubeDrawnFirst && IsCameraInsideTube(); }

void HyperspaceUltra::DrawGemPass(Graphics* g)
{
    for (const GemInfo* gem : mGemList) {
        if (!gem->mActive)
            continue;
        // Effects of the pre layer go under the model, those of the post layer over it. A piece
        // with a negative colour gets no model; the second call draws its picture instead.
        DrawAttachedEffects(g, *gem, false);
        int color = -1;
        float overlay = 0;
        if (mBoard != nullptr && mBoard->GetEffectsPieceLook(gem->mPieceId, color, overlay) && color >= 0)
            DrawGem(g, *gem, color);
        DrawAttachedEffects(g, *gem, true);
    }
}

void HyperspaceUltra::DrawGem(Graphics* g, const GemInfo& gem, int color)
{
    Graphics3D* g3d = g->Get3D();
    // The colour indexes the meshes here and kGemLooks below. DrawGemPass has ruled out negative
    // values, and this test sets the upper bound.
    Mesh* mesh = gOrvoApp != nullptr && color < OrvoApp::kGemColors ? gOrvoApp->mGemMeshes[color] : nullptr;
    if (mesh == nullptr)
        return;
    g->PushState();
    RenderEffect* effect = EffectOf(g3d, EFFECT_GEM_3D, "Gem3D");
    if (effect == nullptr) {
        g->PopState();
        return;
    }
    HRenderContext context;
    const int passes = effect->Begin(context, g3d->mRenderContext);
    g3d->SetTextureLinearFilter(0, true);
    g3d->SetBlend(Graphics3D::BlendMode_SrcAlpha, Graphics3D::BlendMode_InvSrcAlpha);
    const GlivVector3& eye = mCameraCoords.mTranslation;
    const float camera[4] = {eye.x, eye.y, -eye.z, 1};
    SetFloats(effect, "cameraPosition", camera, 4);
    SetFloats(effect, "ambientLightColor", kWhite, 4);
    SetFloats(effect, "diffuseLightColor", kGemDiffuseLight, 4);
    SetFloats(effect, "specularLightColor", kWhite, 4);
    SetCameraTransforms(g3d);
    const GemLook& look = kGemLooks[color];
    const GlivVector3& at = gem.mCoords.mTranslation;
    // The light travels with the gem, so the shading does not change merely because the gem moves
    // through the scene. For colour 0 at (0, 0, -3000) it stands at (50, 150, -3200).
    const float light[4] = {at.x + look.mLightOffset[0], at.y + look.mLightOffset[1], at.z + look.mLightOffset[2], 1};
    SetFloats(effect, "lightPosition", light, 4);
    SetFloats(effect, "ambientMaterialColor", look.mAmbient, 4);
    SetFloats(effect, "diffuseMaterialColor", kWhite, 4);
    SetFloats(effect, "specularMaterialColor", kGemSpecularMaterial, 4);
    SetFloat(effect, "specularPower", look.mSpecularPower);

    GlivMatrix4 world;
    gem.mCoords.GetMatrix(&world);
    // The outline grows a little with distance so that far gems keep a rim.
    const float k = 0.99f + 0.1f * std::clamp(gem.mDistance / kOutlineDistance, 0.5f, 1.0f);
    // The factor is 1.04 up to a distance of 1712.5, 1.07 at 2740 and 1.09 from 3425 on. Only the
    // scale grows, so the outline stays centred on the gem.
    GlivCoords3 outlineCoords = gem.mCoords;
    outlineCoords.mScale = GlivVector3(outlineCoords.mScale.x * k, outlineCoords.mScale.y * k,
                                       outlineCoords.mScale.z * k);
    GlivMatrix4 outline;
    outlineCoords.GetMatrix(&outline);

    g3d->SetDepthState(Graphics3D::CompareFunc_Less, false);
    g3d->SetBackfaceCulling(false, true);
    const double pieceAlpha = mPieceAlphaCurve.GetOutValue();
    // While the gems come in, the outline appears as the pieces' alpha falls: an alpha of 0.25
    // gives it 0.75. In the other phases it shares the fade of the gem.
    SetFloat(effect, "globalFade", mPhase == Phase_GemsIn ? static_cast<float>(1.0 - pieceAlpha) : mGemFade);
    if (passes == 0) {
        // The fixed-function pipeline has no rim colour to give an outline:
        // the gem alone is drawn, set up as every model is.
        DrawPass(g3d, effect, context, passes, 0, [&] { g3d->RenderMesh(mesh, world, Color::White, true); });
    } else {
        // The outline is the grown gem drawn under the state set here, no
        // depth written, so that the gem's own pass covers all but its rim:
        // the model's own set-up would draw it at the gem's size and depth.
        g3d->SetWorldTransform(&outline);
        effect->BeginPass(context, 0);
        g3d->RenderMesh(mesh, outline, Color::White, false);
        effect->EndPass(context, 0);
    }
    if (passes > 1) {
        // Unlike the outline, the gem writes its depth, so whatever is drawn later is hidden where
        // it lies behind this one.
        g3d->SetDepthState(Graphics3D::CompareFunc_Less, true);
        g3d->SetBackfaceCulling(true, false);
        // Set again because the outline may have used another value; the world matrix is put back
        // from the grown one for the same reason.
        SetFloat(effect, "globalFade", mGemFade);
        g3d->SetWorldTransform(&world);
        effect->BeginPass(context, 1);
        g3d->RenderMesh(mesh, world, Color::White, true);
        effect->EndPass(context, 1);
    }
    effect->End(context);
    g->PopState();
}

void HyperspaceUltra::DrawAttachedEffects(Graphics* g, const GemInfo& gem, bool postPass)
{
    // Drops gems beyond the far plane and also those behind the camera, where both z and w are
    // negative. At a depth of -500, z is about -600.6 with the far plane at 100000, and the
    // quotient about 1.2.
    if (gem.mScreenZ >= 1.0f || mBoard == nullptr)
        return;
    EffectsManager* layer = postPass ? mBoard->GetPostEffectsManager() : mBoard->GetPreEffectsManager();
    const int w = ScreenWidth();
    const int h = ScreenHeight();
    const int art = ArtHeight();
    // From -1..1 to pixels. On a screen of 1920 by 1200, x = 0.5 gives 480 + 960 = 1440. The sign
    // of y is turned because screen rows count downwards: y = 0.5 gives -300 + 600 = 300.
    const int screenX = static_cast<int>(w / 2.0f * gem.mScreenX) + w / 2;
    const int screenY = static_cast<int>(-h / 2.0f * gem.mScreenY) + h / 2;
    g->PushState();
    g->Translate(screenX, screenY);
    Graphics3D* g3d = g->Get3D();
    // The depth is tested but not written, and the pictures are given the gem's own depth. Nearer
    // walls and models can then cover them, while they block nothing drawn later.
    g3d->SetDepthState(Graphics3D::CompareFunc_Less, false);
    g3d->SetBltDepth(gem.mScreenZ);
    // Reckoned from the screen's origin, as g->mTransX already includes the translation to the
    // gem. Subtracting g->mTransX again below makes it relative to the translation in force.
    const float left = 160.0f * art / 1200.0f + static_cast<float>(g->mTransX);
    int color = -1;
    float overlay = 0;
    float pieceX = 0;
    float pieceY = 0;
    float alpha = 0;
    const bool known = mBoard->GetEffectsPiece(gem.mPieceId, pieceX, pieceY, alpha);
    if (postPass && known && mBoard->GetEffectsPieceLook(gem.mPieceId, color, overlay) && color < 0) {
        // A colourless piece (a hypercube) has no model: its picture flies.
        g->PushState();
        // Takes away the piece's own place on the board, scaled to the art, so that it is drawn at
        // the gem instead. At an art height of 600 a pieceX of 100 comes to (100 + 64) * 600 /
        // 1200 = 82 pixels.
        g->TranslateF(left - g->mTransX - static_cast<int>((pieceX + 64) * art / 1200.0f),
                      -static_cast<int>((pieceY + 64) * art / 1200.0f));
        mBoard->DrawEffectsPiece(g, gem.mPieceId, gem.mSize);
        g->PopState();
    }
    std::vector<Effect*> bound;
    mBoard->GetEffectsBoundEffects(gem.mPieceId, bound);
    for (Effect* effect : bound) {
        // A piece can have effects in both layers; this call draws those of its own layer only, so
        // none is drawn twice. Without a layer none is drawn.
        if (effect->mFXManager != layer || layer == nullptr)
            continue;
        // Scales about the left margin, the point from which the translation below is measured, so
        // effects grow around the gem and do not drift away from it.
        Utils::PushScale(g, gem.mSize, gem.mSize, left, 0);
        g->PushState();
        g->TranslateF(left - g->mTransX - static_cast<int>(effect->mX * art / 1200.0f),
                      -static_cast<int>(effect->mY * art / 1200.0f));
        effect->Draw(g);
        g->PopState();
        Utils::PopScale(g);
    }
    g->PopState();
}

void HyperspaceUltra::DrawBoardPass(Graphics* g)
{
    Graphics3D* g3d = g->Get3D();
    Mesh* mesh = gOrvoApp != nullptr ? gOrvoApp->mBoardMesh : nullptr;
    RenderEffect* effect = mesh != nullptr ? EffectOf(g3d, EFFECT_BOARD_3D, "Board3D") : nullptr;
    if (effect == nullptr)
        return;
    g->PushState();
    // The board leaves no depth behind, so it cannot hide the gems drawn after it, but is itself
    // hidden by nearer parts of the tube.
    g3d->SetDepthState(Graphics3D::CompareFunc_Less, false);
    g3d->SetTextureWrap(0, true);
    g3d->SetTextureLinearFilter(0, true);
    g3d->SetBlend(Graphics3D::BlendMode_Default, Graphics3D::BlendMode_Default);
    const GlivVector3& eye = mCameraCoords.mTranslation;
    const float camera[4] = {eye.x, eye.y, eye.z, 1};
    SetFloats(effect, "cameraPosition", camera, 4);
    SetFloats(effect, "lightPosition", kBoardLightPosition, 4);
    SetFloats(effect, "ambientLightColor", kWhite, 4);
    SetFloats(effect, "diffuseLightColor", kWhite, 4);
    SetFloats(effect, "specularLightColor", kWhite, 4);
    SetCameraTransforms(g3d);
    GlivMatrix4 world;
    mBoardCoords.GetMatrix(&world);
    g3d->SetWorldTransform(&world);
    // The same fade as the gems have. It has passed 1 by the time the tube is entered, before the
    // board model is first drawn.
    SetFloat(effect, "globalFade", mGemFade);
    SetFloats(effect, "ambientMaterialColor", kWhite, 4);
    SetFloats(effect, "diffuseMaterialColor", kWhite, 4);
    SetFloat(effect, "specularPower", 5.0f);
    SetFloats(effect, "specularMaterialColor", kBoardSpecularMaterial, 4);
    HRenderContext context;
    const int passes = effect->Begin(context, g3d->mRenderContext);
    DrawPass(g3d, effect, context, passes, 0, [&] {
        // The first drawing leaves out the faces that culling removes; the second has culling off
        // and takes in both sides. Both run inside one pass and so share its parameters.
        g3d->SetBackfaceCulling(true, false);
        g3d->RenderMesh(mesh, world, Color::White, true);
        g3d->SetBackfaceCulling(false, false);
        g3d->RenderMesh(mesh, world, Color::White, true);
    });
    effect->End(context);
    g->PopState();
}

void HyperspaceUltra::DrawTubePass(Graphics* g)
{
    Graphics3D* g3d = g->Get3D();
    Mesh* mesh = gOrvoApp != nullptr ? gOrvoApp->mWarpTubeMesh : nullptr;
    RenderEffect* effect = mesh != nullptr ? EffectOf(g3d, EFFECT_TUBE_3D, "Tube3D") : nullptr;
    if (effect == nullptr)
        return;
    g->PushState();
    g3d->SetBackfaceCulling(true, false);
    // The tube writes its depth, and the passes after it depend on that: they test against the
    // walls but write no depth of their own, apart from the gems' bodies.
    g3d->SetDepthState(Graphics3D::CompareFunc_Less, true);
    g3d->SetBlend(Graphics3D::BlendMode_Default, Graphics3D::BlendMode_Default);
    g3d->SetTextureWrap(0, true);
    g3d->SetTextureLinearFilter(0, true);
    g3d->SetTextureLinearFilter(1, true);
    const bool tube = mPhase == Phase_TubeEntry || mPhase == Phase_Tube || mPhase == Phase_Shatter;
    // The last argument is false while the entry's picture is the second texture, and true from
    // the flight on, when SetPhase has put another in its place. A change to one of the two has to
    // take in the other.
    g3d->SetTextureWrap(1, true, !tube);
    // Hundredths of a tick count: 250 tube ticks give 2.5. The entry counts two ticks an update,
    // so whatever follows this time runs twice as fast there.
    SetFloat(effect, "time", static_cast<float>(mTubeTicks) / 100.0f);
    const bool zen = mBoard != nullptr && mBoard->GetEffectsHyperspaceType() == 1;
    // Four values packed for one parameter: the two alpha curves, both constant at 1 from the
    // flight on, then two fixed numbers that depend on the kind of transition.
    const float alphaVals[4] = {static_cast<float>(mTubeAlphaCurveA.GetOutValue()),
                                static_cast<float>(mTubeAlphaCurveB.GetOutValue()), zen ? 1.0f : 0.5f,
                                zen ? 0.85f : 1.0f};
    SetFloats(effect, "alphaVals", alphaVals, 4);
    SetCameraTransforms(g3d);
    const GlivMatrix4 world = TubeWorld();
    g3d->SetWorldTransform(&world);
    // The listener is shared, so it gets this frame's Graphics before the mesh is rendered. A mesh
    // that is not null implies an application, hence no test for gOrvoApp here.
    if (gOrvoApp->mWarpTubeListener != nullptr)
        gOrvoApp->mWarpTubeListener->mGraphics = g;
    RenderInPass(g3d, effect, mesh, world);
    g->PopState();
}

void HyperspaceUltra::DrawTubeCapPass(Graphics* g)
{
    Graphics3D* g3d = g->Get3D();
    Mesh* mesh = gOrvoApp != nullptr ? gOrvoApp->mWarpTubeCapMesh : nullptr;
    RenderEffect* effect = mesh != nullptr ? EffectOf(g3d, EFFECT_TUBECAP_3D, "TubeCap3D") : nullptr;
    if (effect == nullptr)
        return;
    g->PushState();
    g3d->SetBackfaceCulling(true, false);
    g3d->SetDepthState(Graphics3D::CompareFunc_Less, false);
    // The source is multiplied by itself and added to what is there: black adds nothing, and 0.5
    // adds 0.25. With no depth written either, the cap only brightens and hides nothing.
    g3d->SetBlend(Graphics3D::BlendMode_SrcColor, Graphics3D::BlendMode_One);
    g3d->SetTextureWrap(0, true);
    g3d->SetTextureLinearFilter(0, true);
    SetFloat(effect, "time", static_cast<float>(mTubeTicks) / 100.0f);
    SetCameraTransforms(g3d);
    const GlivMatrix4 world = TubeWorld();
    g3d->SetWorldTransform(&world);
    RenderInPass(g3d, effect, mesh, world);
    g->PopState();
}

void HyperspaceUltra::DrawEntryFade(Graphics* g)
{
    Graphics3D* g3d = g->Get3D();
    // In the shatter phase the sheet is fully opaque whatever the curve says; in the entry and the
    // tube it follows the curve.
    const int alpha = mPhase == Phase_Shatter ? 255 : static_cast<int>(mFadeCurve.GetOutValue());
    // The alpha goes into the top byte and the colour bytes stay 0, so the sheet is black: an
    // alpha of 128 packs to 0x80000000. The clamp keeps a curve value outside 0 to 255 from
    // spoiling the shift.
    const std::uint32_t packed = static_cast<std::uint32_t>(std::clamp(alpha, 0, 255)) << 24;
    // A square 10000 on a side, standing at z = 140, just before the tube's mouth at z = 0, with
    // its middle at y = 20. The corners run left to right, top then bottom, as a strip of two
    // triangles needs.
    const FadeVertex strip[4] = {{-5000, 5020, 140, packed, 0, 0},
                                 {5000, 5020, 140, packed, 0, 0},
                                 {-5000, -4980, 140, packed, 0, 0},
                                 {5000, -4980, 140, packed, 0, 0}};
    g->PushState();
    g3d->SetDepthState(Graphics3D::CompareFunc_Less, false);
    g3d->SetBackfaceCulling(false, false);
    const GlivMatrix4 identity(true);
    // The corners are given in world coordinates already, so the world matrix that the tube's pass
    // may have left is replaced by the identity.
    g3d->SetWorldTransform(&identity);
    SetCameraTransforms(g3d);
    g3d->DrawPrimitiveEx(kFadeVertexFormat, Graphics3D::PrimitiveType_TriangleStrip,
                         reinterpret_cast<const GlivVertex*>(strip), 2, Color(128, 128, 128, 255), 0, 0, 0, true, 0);
    g->PopState();

    // The fire ring at the tube's mouth brightens with the fade.
    Image* ring = GetImageById(IMAGE_FIRE_RING);
    if (ring == nullptr)
        return;
    // Read from the curve in the shatter phase as well, where the sheet above does not use it.
    // Drawn additively, a value of 0 leaves the ring invisible.
    const int v = std::clamp(static_cast<int>(mFadeCurve.GetOutValue()), 0, 255);
    g->SetDrawMode(DrawMode_Additive);
    g->SetColorizeImages(true);
    g->SetColor(Color(v, v, v));
    // Each of the ten cels stays for two ticks, so the ring repeats after 20: tick 23 shows cel 1.
    const int cel = (mTickCount / 2) % 10;
    g->DrawImageCel(ring, TRect<int>(mWidth / 2 - 75, mHeight / 2 + 20 - 75, 150, 150), cel);
    // The ring is drawn outside PushState and PopState, so the colouring and the draw mode are put
    // back by hand; otherwise later drawing would be tinted and added too.
    g->SetColorizeImages(false);
    g->SetDrawMode(DrawMode_Normal);
}

void HyperspaceUltra::DrawShatter(Graphics* g)
{
    if (mShatter == nullptr || !mShatter->IsActive())
        return;
    const int art = ArtHeight();
    // Multiplied before it is divided, so that whole numbers lose no more than a fraction of a
    // pixel. The side is 1500 at an art height of 1200 and 750 at 600.
    const int s = 1500 * art / 1200;
    g->PushState();
    // Centres the square on the screen and moves it right by the scaled margin of 160. At 1920 by
    // 1200 that is 160 + 210 = 370 across and -150 down, so the picture runs over the top and
    // bottom.
    g->Translate(160 * art / 1200 + (ScreenWidth() - s) / 2, (ScreenHeight() - s) / 2);
    const float k = static_cast<float>(mShatterScaleCurve.GetOutValue());
    // Scales about the middle of the square, so the picture grows in place. The matching PopScale
    // comes before PopState.
    Utils::PushScale(g, k, k, s / 2.0f, s / 2.0f);
    mShatter->Draw(g);
    Utils::PopScale(g);
    g->PopState();
}

void HyperspaceUltra::DrawBackground(Graphics* g)
{
    // Only from the launch to the end of the shatter phase; in the flight and after it this draws
    // nothing.
    if (mPhase < Phase_Launch || mPhase > Phase_Shatter)
        return;
    const int art = ArtHeight();
    const int width = 1920 * art / 1200;
    // The black ground fills the art's area first, so there is something behind a missing picture
    // or one that does not cover it.
    g->SetColor(Color::Black);
    g->FillRect(0, 0, width, art);
    Image* image = mBGImage.GetImage();
    if (image == nullptr)
        return;
    const double zoom = mBGZoomCurve.GetOutValue();
    Graphics3D* g3d = g->Get3D();
    // At a zoom of exactly 1, or without a 3D device, the picture is drawn plainly. The flag is
    // kept so that PopTransform matches the push.
    const bool zoomed = zoom != 1.0 && g3d != nullptr;
    if (zoomed) {
        GlivTransform2D transform;
        // Moves the middle to the origin, scales, and moves it back, so that the middle stays
        // fixed. With a width of 1920 and a zoom of 2, x = 960 stays and x = 1440 goes to 1920.
        transform.Translate(static_cast<float>(-(mWidth / 2)), static_cast<float>(-(mHeight / 2)));
        transform.Scale(static_cast<float>(zoom), static_cast<float>(zoom));
        transform.Translate(static_cast<float>(mWidth / 2), static_cast<float>(mHeight / 2));
        g3d->PushTransform(transform, true);
    }
    g->PushState();
    // Centred across the art's width; a wider picture starts left of 0 and loses the same on both
    // sides: 2200 against 1920 starts at -140.
    g->DrawImage(image, (width - image->GetWidth()) / 2, 0);
    g->ClearClipRect();
    g->PopState();
    if (zoomed)
        g3d->PopTransform();
}

} // namespace Gliv
