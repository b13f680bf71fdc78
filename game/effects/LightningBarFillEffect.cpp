/*
 * Draws a jagged bolt through a row of points held in design units. Update advances the progress
 * and, on some updates, lays the points out anew; Draw reads them, scales them to the art size and
 * shows them as textured triangles in 3D or as flat quads otherwise. Both reach the board through
 * the manager and use fixed values when either is null.
 */
#include "game/effects/LightningBarFillEffect.h"

#include "game/app/OrvoApp.h"
#include "game/app/Utils.h"
#include "game/effects/EffectTypes.h"
#include "game/effects/EffectsManager.h"
#include "game/effects/IEffectsBoard.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"
#include "graphics/RenderDevice.h"

#include <algorithm>
#include <cmath>

namespace Gliv {

namespace {

// Progress gained per update: 83 updates reach 0.996 and the 84th passes 1, which marks the effect
// for deletion.
constexpr float kStep = 0.012f;
const Color kBoltColor(255, 200, 100);

float ArtScale() {
    return gOrvoApp != nullptr && gOrvoApp->mArtRes > 0 ? static_cast<float>(gOrvoApp->mArtRes) / 1200.0f : 1.0f;
}

} // namespace

LightningBarFillEffect::LightningBarFillEffect() : Effect(TYPE_CUSTOM) {}

// Full strength up to 0.875, then a straight fall: 0.95 gives 8 * 0.05 = 0.4. The clamp also holds
// the last step, slightly past 1, at zero instead of a negative glow.
float LightningBarFillEffect::GlowAt(float progress) { return std::clamp(8 * (1 - progress), 0.0f, 1.0f); }

void LightningBarFillEffect::Update() {
    const float before = mProgress;
    mProgress += kStep;
    if (mProgress > 1)
        mDeleteMe = true;
    IEffectsBoard* board = mFXManager != nullptr ? mFXManager->mBoard : nullptr;
    const int updates = board != nullptr ? board->GetEffectsUpdateCount() : 0;
    // The test on the old progress makes the first update place the points whatever the board's
    // count is, so a Draw after it has a bolt to show. Without a board the count stays 0 and the
    // points move on every update.
    if (before == 0 || updates % 3 == 0)
        PlacePoints(board != nullptr ? board->GetEffectsLevelBarPct() : 0.0f,
                    mFXManager != nullptr && mFXManager->mIs3D);
}

void LightningBarFillEffect::PlacePoints(float barPct, bool accelerated) {
    const float jitter = accelerated ? 60.0f : 48.0f;
    for (int i = 0; i < kPointCount; ++i) {
        const float f = static_cast<float>(i) / (kPointCount - 1);
        // Zero at both ends and largest in the middle (6/7 at points 3 and 4), so the wander below
        // leaves the two ends fixed.
        const float g = 1 - std::fabs(1 - 2 * f);
        // The centre line runs from (200, 320) to (1000 * barPct + 550, 70); a half-full bar puts
        // its end at x = 1050.
        const float x = Utils::RandFloatSigned() * 60 * g + ((1000 * barPct + 550) * f + 200 * (1 - f));
        const float y = 70 * f + 320 * (1 - f) + Utils::RandFloatSigned() * 60 * g;
        BoltPoint& point = mBoltPoints[i];
        // Both edges meet in one point at the ends, which gives the band its pointed tips.
        if (i == 0 || i == kPointCount - 1) {
            point = BoltPoint{x, y, x, y};
            continue;
        }
        // Each edge gets its own offset, so the band's width changes from point to point as well
        // as its path.
        point.mX0 = x + Utils::RandFloatSigned() * jitter;
        point.mY0 = y + Utils::RandFloatSigned() * jitter;
        point.mX1 = x + Utils::RandFloatSigned() * jitter;
        point.mY1 = y + Utils::RandFloatSigned() * jitter;
    }
}

void LightningBarFillEffect::Draw(Graphics* g) {
    IEffectsBoard* board = mFXManager != nullptr ? mFXManager->mBoard : nullptr;
    const float pieceAlpha = board != nullptr ? board->GetEffectsPieceAlpha() : 1.0f;
    // Grey level of the core pass. Drawing is additive, where black adds nothing, so lowering all
    // three channels together fades the core.
    const int v = static_cast<int>(GlowAt(mProgress) * pieceAlpha * 255);
    const float s = ArtScale();
    const BoltPoint* p = mBoltPoints;
    g->PushState();
    g->SetDrawMode(DrawMode_Additive);
    Image* texture = GetImageById(IMAGE_LIGHTNING_TEX);
    Image* center = GetImageById(IMAGE_LIGHTNING_CENTER);
    if (mFXManager != nullptr && mFXManager->mIs3D && texture != nullptr && center != nullptr) {
        // One triangle for each tip and two for each of the five segments between: 1 + 2 * 5 + 1 =
        // 12. The size is fixed, so raising kPointCount needs a larger array, 2 * (kPointCount -
        // 2).
        GlivVertex2D tris[12][3];
        int n = 0;
        const float last = kPointCount - 1;
        // The increment moves n on to 1 at once, which is why the next two corners name triangle 0
        // directly. The tip takes the middle of the texture's width, and the other coordinate
        // grows by a seventh per point.
        tris[n++][0] = MakeVertex2D(p[0].mX0 * s, p[0].mY0 * s, 0.5f, 0);
        tris[0][1] = MakeVertex2D(p[1].mX0 * s, p[1].mY0 * s, 0, 1 / last);
        tris[0][2] = MakeVertex2D(p[1].mX1 * s, p[1].mY1 * s, 1, 1 / last);
        for (int i = 1; i < kPointCount - 2; ++i) {
            const float v0 = static_cast<float>(i) / last;
            const float v1 = static_cast<float>(i + 1) / last;
            tris[n][0] = MakeVertex2D(p[i].mX0 * s, p[i].mY0 * s, 0, v0);
            tris[n][1] = MakeVertex2D(p[i].mX1 * s, p[i].mY1 * s, 1, v0);
            tris[n++][2] = MakeVertex2D(p[i + 1].mX0 * s, p[i + 1].mY0 * s, 0, v1);
            tris[n][0] = MakeVertex2D(p[i].mX1 * s, p[i].mY1 * s, 1, v0);
            tris[n][1] = MakeVertex2D(p[i + 1].mX1 * s, p[i + 1].mY1 * s, 1, v1);
            tris[n++][2] = MakeVertex2D(p[i + 1].mX0 * s, p[i + 1].mY0 * s, 0, v1);
        }
        const int end = kPointCount - 1;
        tris[n][0] = MakeVertex2D(p[end - 1].mX0 * s, p[end - 1].mY0 * s, 0, (last - 1) / last);
        tris[n][1] = MakeVertex2D(p[end - 1].mX1 * s, p[end - 1].mY1 * s, 1, (last - 1) / last);
        tris[n++][2] = MakeVertex2D(p[end].mX0 * s, p[end].mY0 * s, 0.5f, 1);
        g->SetColorizeImages(true);
        g->SetColor(kBoltColor);
        g->DrawTrianglesTex(texture, tris, n);
        g->SetColor(Color(v, v, v));
        g->DrawTrianglesTex(center, tris, n);
    } else {
        // Flat: the jittered band in the bolt's colour, then its core.
        auto band = [&](float from, float to, const Color& color) {
            // Fills the part of the band between two fractions of its width: 0 to 1 is all of it,
            // 0.3 to 0.7 the middle 40 percent.
            g->SetColor(color);
            for (int i = 0; i + 1 < kPointCount; ++i) {
                const BoltPoint& a = p[i];
                const BoltPoint& b = p[i + 1];
                auto lerp = [](float x0, float x1, float t) { return x0 + (x1 - x0) * t; };
                // The corners go out along one point and back along the next, so the outline
                // doesn't cross itself through their order. At a tip two corners coincide and the
                // quad becomes a triangle.
                const TPoint<int> quad[4] = {
                    {static_cast<int>(lerp(a.mX0, a.mX1, from) * s), static_cast<int>(lerp(a.mY0, a.mY1, from) * s)},
                    {static_cast<int>(lerp(a.mX0, a.mX1, to) * s), static_cast<int>(lerp(a.mY0, a.mY1, to) * s)},
                    {static_cast<int>(lerp(b.mX0, b.mX1, to) * s), static_cast<int>(lerp(b.mY0, b.mY1, to) * s)},
                    {static_cast<int>(lerp(b.mX0, b.mX1, from) * s), static_cast<int>(lerp(b.mY0, b.mY1, from) * s)}};
                g->PolyFill(quad, 4);
            }
        };
        band(0, 1, kBoltColor);
        band(0.3f, 0.7f, Color(v, v, v));
    }
    g->PopState();
}

} // namespace Gliv
