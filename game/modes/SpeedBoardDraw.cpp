// How the Lightning board looks and sounds: the side panel with its energy
// tube and score, the bar along the top of the board, the "Last Hurrah", the
// panel's animations, the hum, the music's tempo and the shake after time up.

#include "animation/QuilAnim.h"
#include "foundation/GlivTransform2D.h"
#include "foundation/StringUtils.h"
#include "game/app/OrvoApp.h"
#include "game/app/Utils.h"
#include "game/board/BoardDrawSupport.h"
#include "game/effects/EffectsManager.h"
#include "game/effects/ParticleEffect.h"
#include "game/modes/SpeedBoard.h"

#include "graphics/fonts/ImageFont.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/RenderDevice.h"
#include "graphics/fonts/ImageFont.h"
#include "particles/PIDefinition.h"
#include "particles/PIEffect.h"
#include "particles/PILayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace Gliv {

using BoardDraw::AlphaByte;
using BoardDraw::DrawTextCentered;
using BoardDraw::Px;
using BoardDraw::PxF;

namespace {

// The panel's animations, in the order they are updated.
const char* const kPanelAnims[] = {"QUILANIM_ANIMS_GEM_MEGA", "QUILANIM_ANIMS_LIGHTNINGUIBOTTOM",
                                   "QUILANIM_ANIMS_LIGHTNINGUI", "QUILANIM_ANIMS_LIGHTNINGUITOP"};

// The bar over the board, in design units, should its trough's picture be
// missing.
constexpr int kBarWidth = 1024;
constexpr int kBarHeight = 28;
const Color kBarColor(180, 120, 70);
// The screen point the board zooms about while a level changes.
constexpr float kZoomCentreX = 960;
constexpr float kZoomCentreY = 600;

QuilAnim* Anim(const char* name) { return GetQuilAnimById(GetResourceIdByName(name)); }
// The tube's clear glass between its rims, across, in design units, and the
// room the stored time leaves on either side so it reads as written on the
// glass rather than wedged into it.
constexpr float kTubeGlassWidth = 102;
constexpr float kTubeTextMargin = 8;
// How far the score font's glow reaches beyond its letters, in design units
// at full size.
constexpr float kTubeTextGlowReach = 11;
// The width a score's letters may take in the plate's 300-unit window, the
// rest left to the glow around them.
constexpr float kScoreRoom = 240;

PIEffect* Particles(const char* name) { return GetPIEffectById(GetResourceIdByName(name)); }
Image* NamedImage(const char* name) {
    const int id = GetResourceIdByName(name);
    return id >= 0 ? GetImageById(id) : nullptr;
}

// An image at its placement in the resource table moved by (x0, y0), all in
// design units.
void DrawPlaced(Graphics* g, const char* name, int x0, int y0) {
    const int id = GetResourceIdByName(name);
    if (Image* image = id >= 0 ? GetImageById(id) : nullptr)
        g->DrawImage(image, Px(GetImageOffsetXById(id) + x0), Px(GetImageOffsetYById(id) + y0));
}

// The first key of one value track of an emitter instance: the powered
// lightning's tracks are constants the board rewrites every frame.
void SetFirstKey(PILayer* layer, int instance, EmitterInstanceValue track, float value) {
    PIEmitterInstance* emitter = layer != nullptr ? layer->GetEmitter(instance) : nullptr;
    if (emitter == nullptr || emitter->mDef == nullptr)
        return;
    std::vector<PIValuePoint>& keys = emitter->mDef->mValues[track].mKeys;
    if (!keys.empty())
        keys.front().mValue = value;
}

void PlayNamed(const char* name) {
    const int id = GetResourceIdByName(name);
    if (gOrvoApp != nullptr && id >= 0 && GetSoundById(id) >= 0)
        gOrvoApp->PlaySample(GetSoundById(id), 0, 1.0, 0);
}

} // namespace

std::wstring SpeedBoard::TubeText(float energy) {
    const int s = static_cast<int>(energy * 60 + 0.5f);
    wchar_t text[32];
    std::swprintf(text, 32, L"+%d:%02d", s / 60, s % 60);
    return text;
}

std::string SpeedBoard::PulseLabel(int bonusSeconds) {
    return "pulse" + std::to_string(std::min(bonusSeconds / 12 + 1, 5));
}

TRect<int> SpeedBoard::ZoomedRect(const TRect<int>& rect, float centreX, float centreY, float zoom) {
    auto along = [zoom](int v, float centre) { return static_cast<int>(centre + (static_cast<float>(v) - centre) * zoom); };
    return TRect<int>(along(rect.mX, centreX), along(rect.mY, centreY),
                      static_cast<int>(static_cast<float>(rect.mWidth) * zoom),
                      static_cast<int>(static_cast<float>(rect.mHeight) * zoom));
}

void SpeedBoard::SetAnimState(const std::string& label, int blendTicks) {
    mAnimState = label;
    for (const char* name : {"QUILANIM_ANIMS_LIGHTNINGUIBOTTOM", "QUILANIM_ANIMS_LIGHTNINGUI"})
        if (QuilAnim* anim = Anim(name))
            anim->BlendTo(label, blendTicks, 0);
    if (QuilAnim* top = Anim("QUILANIM_ANIMS_LIGHTNINGUITOP"))
        top->BlendTo(label == "death" ? label : "unpowered", blendTicks, 0);
    if (QuilAnim* gem = Anim("QUILANIM_ANIMS_GEM_MEGA"))
        gem->BlendTo(label, blendTicks, 0);
}

void SpeedBoard::FillTube(int seconds) {
    PlayNamed(seconds > 5 ? "SOUND_LIGHTNING_TUBE_FILL_10" : "SOUND_LIGHTNING_TUBE_FILL_5");
    const double now = mEnergyCurve.GetOutValue();
    mEnergyCurve.SetCurve("b;0,1,0.02,1,#.^$         ~~###");
    mEnergyCurve.SetOutRange(now, std::min(1.0, mBonusSeconds / 60.0));
    SetAnimState(PulseLabel(mBonusSeconds), 12);
    if (mEnergyCurve.GetOutValue() == 0 && mPostFXManager != nullptr && mPostFXManager->mIs3D) {
        auto* steam = new ParticleEffect(Particles("PIEFFECT_LIGHTNING_STEAMPULSE"));
        steam->mX = 245;
        steam->mY = 255;
        steam->mOverlay = true;
        mPostFXManager->AddEffect(steam);
    }
}

void SpeedBoard::UpdatePresentation() {
    const Color tint(255, 255, 255, AlphaByte(GetBoardAlpha()));
    for (const char* name : kPanelAnims)
        if (QuilAnim* anim = Anim(name)) {
            anim->Update();
            anim->SetTint(tint);
        }
    // The powered lightning follows the energy: the arcs beside the score
    // fly faster, thicker and more often, the crackle in the tube grows; both
    // fall silent while the tube is empty.
    const float e = static_cast<float>(mEnergyCurve.GetOutValue());
    const float p = std::pow(e, 0.7f);
    PIEffect* sides = Particles("PIEFFECT_LIGHTNING_POWERED_LEFTRIGHT");
    PIEffect* shard = Particles("PIEFFECT_LIGHTNING_POWERED_MEGASHARD");
    for (int i = 0; i < 2; ++i) {
        PILayer* arcs = sides != nullptr ? sides->GetLayer(0) : nullptr;
        SetFirstKey(arcs, i, EmitterInstanceValue_Velocity, 1.5f * p + 0.75f);
        SetFirstKey(arcs, i, EmitterInstanceValue_Number, e > 0 ? p + 0.33f : 0.0f);
        SetFirstKey(arcs, i, EmitterInstanceValue_SizeX, 0.5f * p + 0.75f);
        SetFirstKey(arcs, i, EmitterInstanceValue_SizeY, 0.5f * p + 0.75f);
        SetFirstKey(shard != nullptr ? shard->GetLayer(0) : nullptr, i, EmitterInstanceValue_Number,
                    e > 0 ? 0.1f + 0.9f * p : 0.0f);
    }
    for (PIEffect* effect : {shard, sides})
        if (effect != nullptr) {
            effect->mTint = tint;
            effect->Update();
        }
}

// --- Geometry ----------------------------------------------------------------

TRect<int> SpeedBoard::GetLevelBarRect() {
    TRect<int> rect(0, 0, Px(kBarWidth), Px(kBarHeight));
    if (Image* back = NamedImage("IMAGE_INGAMEUI_TOP_BACK_LIGHTNING"))
        rect = back->GetCelRect(0);
    rect.mX = Px(GetBoardMidX()) - rect.mWidth / 2;
    rect.mY = Px(GetBoardY() - 55) - rect.mHeight / 2;
    rect.mWidth -= Px(120);
    return rect;
}

TRect<int> SpeedBoard::GetCountdownBarRect() { return GetLevelBarRect(); }

int SpeedBoard::GetBarFillEndX() {
    const TRect<int> bar = GetLevelBarRect();
    return bar.mX + Px(64) + static_cast<int>(static_cast<float>(bar.mWidth) * mLevelBarPct);
}

int SpeedBoard::GetBoardCenterX() {
    return static_cast<int>(std::lround(static_cast<double>(GetBarFillEndX()) * 1200.0 / BoardDraw::ArtHeight()));
}

// --- Drawing -----------------------------------------------------------------

// The board's own drawing already draws the game elements once.
void SpeedBoard::Draw(Graphics* g) { Board::Draw(g); }

void SpeedBoard::DrawHUD(Graphics* g) { DrawBottomWidget(g); }

// The bar over the board is the side panel's: the frame draws none.
bool SpeedBoard::WantLevelBar() { return false; }

// The panel's animations, the arcs and sparks, the flying time gems and the
// "Last Hurrah" move on their own while they play; the draining bar and the
// tube are listed among what the board shows.
bool SpeedBoard::DrawsMotion() {
    if (Board::DrawsMotion() || mLastHurrahCurve.GetOutValue() != 0 ||
        (mCollectFXManager != nullptr && !mCollectFXManager->mEffectMap.empty()))
        return true;
    for (const char* name : kPanelAnims)
        if (QuilAnim* anim = Anim(name); anim != nullptr && anim->IsActive())
            return true;
    for (const char* name :
         {"PIEFFECT_LIGHTNING_POWERED_LEFTRIGHT", "PIEFFECT_LIGHTNING_POWERED_MEGASHARD", "PIEFFECT_COUNTDOWNBAR"})
        if (PIEffect* effect = Particles(name); effect != nullptr && effect->mParticleCount > 0)
            return true;
    return false;
}

void SpeedBoard::ListShown(std::vector<double>& shown) {
    Board::ListShown(shown);
    shown.insert(shown.end(), {mEnergyCurve.GetOutValue(), mTimeTextCurve.GetOutValue(),
                               mEnergizeFlash.IsInitialized() ? mEnergizeFlash.GetOutValue() : 0.0,
                               static_cast<double>(mBarPixelOffset), static_cast<double>(GetLevelPct()),
                               static_cast<double>(IsTimeRunningOut())});
}
bool SpeedBoard::WantCountdownBar() { return false; }

void SpeedBoard::DrawFrame(Graphics* g) {
    QuilAnim* bottom = Anim("QUILANIM_ANIMS_LIGHTNINGUIBOTTOM");
    if (bottom == nullptr)
        return;
    g->PushState();
    g->Translate(-Px(160), 0);
    bottom->Draw(g);
    g->PopState();
}

void SpeedBoard::DrawOverlay(Graphics* g, int priority) {
    if (IsHiddenUnderBackdrop())
        return;
    DrawLightningHUD(g);
    if (mCollectFXManager != nullptr)
        mCollectFXManager->Draw(g);
    Board::DrawOverlay(g, priority);
    if (QuilAnim* top = Anim("QUILANIM_ANIMS_LIGHTNINGUITOP")) {
        g->PushState();
        g->Translate(-Px(160), 0);
        top->Draw(g);
        g->PopState();
    }
}

void SpeedBoard::DrawLightningHUD(Graphics* g) {
    const float e = static_cast<float>(mEnergyCurve.GetOutValue());
    const float hud = GetHudAlpha();
    const bool runningOut = IsTimeRunningOut();
    g->PushState();
    g->SetColorizeImages(true);
    g->SetColor(Color(255, 255, 255, AlphaByte(hud)));

    g->PushState();
    g->ClipRect(0, Px(300), mWidth, mHeight);
    // The big gem sinks into the tube as the energy rises.
    if (QuilAnim* gem = Anim("QUILANIM_ANIMS_GEM_MEGA")) {
        g->PushState();
        const float u = e > 0 ? std::sqrt(e) : 0.0f;
        g->TranslateF(PxF(56), -PxF(22) + PxF(280) * u);
        gem->Draw(g);
        g->PopState();
    }
    if (PIEffect* shard = Particles("PIEFFECT_LIGHTNING_POWERED_MEGASHARD")) {
        g->PushState();
        g->ClipRect(Px(68), 0, Px(236), Px(396));
        g->Translate(Px(170), Px(300));
        shard->Draw(g);
        g->PopState();
    }
    if (runningOut)
        if (Image* red = NamedImage("IMAGE_INGAMEUI_MEGASHARD_RED_LIGHTNING")) {
            g->SetColor(GetTimeWarningColor());
            g->DrawImage(red, Px(45), Px(34));
        }
    const float textAlpha = GetBoardAlpha() * static_cast<float>(mTimeTextCurve.GetOutValue());
    // A dark glow keeps the stored time readable over the bright tube.
    Font* tubeFont = GetFontById(FONT_SCORE);
    auto* tubeLayers = dynamic_cast<ImageFont*>(tubeFont);
    if (tubeLayers != nullptr)
        tubeLayers->PushLayerColor("GLOW", Color(0, 0, 0, 159));
    // The stored time, its glow included, stays inside the tube's glass
    // with a margin: a wider text is narrowed to fit.
    const std::wstring tubeText = TubeText(e);
    const int tubeTextWidth = tubeFont != nullptr ? tubeFont->StringWidth(tubeText) : 0;
    const float tubeTextExtent = static_cast<float>(tubeTextWidth) + 2 * PxF(kTubeTextGlowReach);
    const float tubeTextScale =
        tubeTextWidth > 0 ? std::min(1.0f, PxF(kTubeGlassWidth - 2 * kTubeTextMargin) / tubeTextExtent) : 1.0f;
    DrawTextCentered(g, tubeFont, tubeText, PxF(186), PxF(442), tubeTextScale,
                     Color(255, 255, 255, AlphaByte(textAlpha)));
    if (tubeLayers != nullptr)
        tubeLayers->PopLayerColor("GLOW");
    g->PopState();

    const int x0 = GetBoardX() - 683;
    const int y0 = GetBoardY() - 130;
    g->SetColor(Color(255, 255, 255, AlphaByte(hud)));
    DrawPlaced(g, "IMAGE_INGAMEUI_TOP_BACK_LIGHTNING", x0, y0);
    DrawLevelBar(g);
    if (QuilAnim* ui = Anim("QUILANIM_ANIMS_LIGHTNINGUI")) {
        g->PushState();
        g->Translate(-Px(160), 0);
        ui->Draw(g);
        g->PopState();
    }

    const float h = static_cast<float>(mLastHurrahCurve.GetOutValue());
    if (h != 0) {
        const float w = std::sin(static_cast<float>(mLastHurrahTicks) * 0.06f);
        Font* font = GetFontById(FONT_SPEED_TEXT);
        auto* layered = dynamic_cast<ImageFont*>(font);
        if (layered != nullptr) {
            layered->PushLayerColor("GLOW", Color(0, 0, 0, 0));
            layered->PushLayerColor("OUTLINE", Color(0, 0, 0, 0));
        }
        DrawTextCentered(g, font, L"Last Hurrah", PxF(static_cast<float>(GetBoardMidX())), PxF(98),
                         1.25f + 0.15f * w, Color(255, 255, 255, AlphaByte(GetPieceAlpha() * h)));
        if (layered != nullptr) {
            layered->PopLayerColor("OUTLINE");
            layered->PopLayerColor("GLOW");
        }
    }

    // The marker at the bar's fill end, flashing gold as a round begins.
    const float markerX = static_cast<float>(GetBarFillEndX()) - PxF(2);
    const float markerY = PxF(76);
    g->SetColor(Color(255, 255, 255, AlphaByte(GetBoardAlpha())));
    if (Image* marker = NamedImage("IMAGE_INGAMEUI_TIMER_LIGHTNING"))
        Utils::DrawImageF(g, marker, markerX, markerY, Utils::Align_HCenter | Utils::Align_VCenter);
    const float flash = mEnergizeFlash.IsInitialized() ? static_cast<float>(mEnergizeFlash.GetOutValue()) : 0.0f;
    if (flash != 0)
        if (Image* gold = NamedImage("IMAGE_INGAMEUI_TIMER_GOLD_LIGHTNING")) {
            g->SetColor(Color(255, 255, 255, AlphaByte(flash)));
            Utils::DrawImageF(g, gold, markerX, markerY, Utils::Align_HCenter | Utils::Align_VCenter);
        }
    // The level's gem belongs to the top panel of the other modes; here that
    // spot is the score's box, where the gem would stick out behind the score.
    if (PIEffect* sides = Particles("PIEFFECT_LIGHTNING_POWERED_LEFTRIGHT")) {
        g->PushState();
        g->Translate(Px(240), Px(240));
        sides->Draw(g);
        g->PopState();
    }
    if (runningOut) {
        g->PushState();
        g->SetColor(GetTimeWarningColor());
        if (Image* red = NamedImage("IMAGE_INGAMEUI_TIMER_RED_LIGHTNING"))
            Utils::DrawImageF(g, red, markerX, markerY, Utils::Align_HCenter | Utils::Align_VCenter);
        g->SetDrawMode(DrawMode_Additive);
        DrawPlaced(g, "IMAGE_INGAMEUI_TOP_RED_LIGHTNING", x0, y0);
        DrawPlaced(g, "IMAGE_INGAMEUI_BOTTOM_RED_LIGHTNING", x0, y0);
        g->PopState();
    }
    g->PopState();
    DrawScore(g);
}

void SpeedBoard::DrawLevelBar(Graphics* g) {
    TRect<int> r = GetLevelBarRect();
    const int a = static_cast<int>(std::pow(GetHudAlpha(), 4.0f) * 255);
    g->PushState();
    g->SetColor(Color(kBarColor.mRed, kBarColor.mGreen, kBarColor.mBlue, a));
    TRect<int> fill = r;
    fill.mWidth = std::max(0, static_cast<int>(static_cast<float>(r.mWidth) * mLevelBarPct + mBarPixelOffset));
    g->FillRect(fill);
    const float c = mCountdownBarCurve.IsInitialized() ? static_cast<float>(mCountdownBarCurve.GetOutValue()) : 0.0f;
    if (c > 0) {
        TRect<int> level = r;
        level.mWidth = static_cast<int>(static_cast<float>(r.mWidth) * GetLevelPct());
        g->SetColor(Color(240, 255, 200, AlphaByte(c)));
        g->FillRect(level);
    }
    // The current along the bar, clipped to its fill. Its emitters are in
    // design units; while the board zooms in or out of a level change, the
    // clip and the current zoom with it about the screen's centre.
    if (PIEffect* sparks = Particles("PIEFFECT_COUNTDOWNBAR")) {
        const GlivMatrix3 kept = sparks->mDrawTransform;
        const float scale = PxF(1.0f);
        GlivTransform2D transform;
        transform.Scale(scale, scale);
        TRect<int> clip = fill;
        if (g->Get3D() != nullptr) {
            const float z = static_cast<float>(mBoardZoomCurve.GetOutValue());
            clip = ZoomedRect(fill, PxF(kZoomCentreX), PxF(kZoomCentreY), z);
            transform.Translate(-PxF(kZoomCentreX), -PxF(kZoomCentreY));
            transform.Scale(z, z);
            transform.Translate(PxF(kZoomCentreX), PxF(kZoomCentreY));
        }
        sparks->mDrawTransform = transform;
        g->ClipRect(clip.mX, clip.mY, clip.mWidth, clip.mHeight);
        sparks->mTint = Color(255, 255, 255, a);
        sparks->Draw(g);
        sparks->mDrawTransform = kept;
    }
    g->PopState();
}

void SpeedBoard::DrawScore(Graphics* g) {
    Font* font = GetFontById(FONT_SCORE_LARGE);
    auto* layered = dynamic_cast<ImageFont*>(font);
    if (layered != nullptr)
        layered->PushLayerColor("GLOW", Color(0, 0, 0, 159));
    // The plate's window is 300 units wide about the score's centre; a long
    // score shrinks so that its glow stays off the window's rim.
    const std::wstring text = FormatNumber(mDispPoints);
    const float width = font != nullptr ? static_cast<float>(font->StringWidth(text)) : 0.0f;
    const float room = PxF(kScoreRoom);
    DrawTextCentered(g, font, text, PxF(242), PxF(210), width > room ? room / width : 1.0f,
                     Color(255, 255, 255, AlphaByte(GetBoardAlpha())));
    if (layered != nullptr)
        layered->PopLayerColor("GLOW");
}

} // namespace Gliv
