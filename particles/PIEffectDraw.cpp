/*
 * Draws what the last step left behind, without advancing the timeline. Draw goes through the
 * visible layers; DrawLayer puts down each instance's particles and then covers them with blockers
 * and any outlines. DrawParticleChain works in two stages: it collects finished draws in
 * mChainDraws, then may reorder them before sending them to the device. That list is scratch space
 * reused by every chain, and mDrawnArea is summed across all of them until Draw scales it.
 */
#include "particles/PIDefinition.h"
#include "particles/PIEffect.h"
#include "particles/PIMath.h"

#include "foundation/GlivTransform2D.h"
#include "foundation/Transform2D.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/MemoryImage.h"
#include "graphics/RenderDevice.h"
#include "graphics/Triangulate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Gliv {

namespace {

// These limits size the arrays on DrawLayer's stack. Outline points past 512 are ignored. A simple
// polygon of n corners splits into n - 2 triangles, so 258 corners already fill the triangle list.
constexpr size_t kMaxBlockerPoints = 512;
constexpr int kMaxBlockerTriangles = 256;

// Uses the same 0.99 threshold as the instance switch in UpdateInstance.
bool IsSwitchedOn(const PIValue& active, float t)
{
    return GetStepValue(active.mKeys, t) > 0.99f;
}

// Gives 0.25 for 2.25. Because it uses floor, a negative value also lands in [0, 1): -0.25 gives
// 0.75.
float FractionalPart(float value)
{
    return value - std::floor(value);
}

void Line(Graphics* g, const TPoint<double>& a, const TPoint<double>& b)
{
    g->DrawLine(TruncToInt(a.mX), TruncToInt(a.mY), TruncToInt(b.mX), TruncToInt(b.mY));
}

// Keeps the alpha of color and takes the rest: 0xFF112233 with 0x80AABBCC gives 0xFFAABBCC.
std::uint32_t ReplaceLow24(std::uint32_t color, std::uint32_t from)
{
    return (color & 0xFF000000u) | (from & 0x00FFFFFFu);
}

// The counterpart, which takes only the alpha: the same pair gives 0x80112233.
std::uint32_t ReplaceTopByte(std::uint32_t color, std::uint32_t from)
{
    return (color & 0x00FFFFFFu) | (from & 0xFF000000u);
}

} // namespace

int PIEffect::Draw(Graphics* g)
{
    mDrawnArea = 0;
    if (mDef) {
        const size_t count = std::min(mDef->mLayerDefs.size(), mLayers.size());
        for (size_t i = 0; i < count; ++i)
            if (mLayers[i].mVisible)
                DrawLayer(g, &mLayers[i]);
    }
    if (mDebugDraw) {
        g->PushState();
        // Marks the effect's origin with a black square of 8 pixels and a white one of 6 inside
        // it, visible on light and dark backgrounds alike.
        g->SetColor(Color::Black);
        g->FillRect(-4, -4, 8, 8);
        g->SetColor(Color::White);
        g->FillRect(-3, -3, 6, 6);
        g->PopState();
    }
    // The chains add up their areas without the draw transform, so its scale is applied once here,
    // after the last layer. Applying it earlier would scale the first layers repeatedly.
    mDrawnArea = TruncToInt(static_cast<double>(mDrawnArea) * GetMatrixScale(mDrawTransform));
    return mDrawnArea;
}

// The order of the blocks is the stacking order: particles at the bottom, then blockers,
// deflectors and forces. The missing-definition check returns before PushState; a return added
// later would have to restore the graphics state first.
void PIEffect::DrawLayer(Graphics* g, PILayer* layer)
{
    PILayerDef* layerDef = layer->mDef;
    if (!layerDef)
        return;
    const float t = mFrame;

    g->PushState();
    g->SetColorizeImages(true);

    for (PIEmitterInstance& instance : layer->mEmitterInstances) {
        if (!instance.mVisible || !instance.mDef)
            continue;
        const PIEmitterInstanceDef& def = *instance.mDef;
        // The dark pass covers the whole instance before the light pass begins, so the black
        // copies lie beneath all of that instance's normal draws instead of darkening them.
        for (const bool darkPass : {true, false}) {
            if (def.mEmitsSubEmitters && !def.mSubEmitterTypes.empty()) {
                for (PIParticle* record = instance.mSubEmitters.mHead; record; record = record->mNext) {
                    auto* subEmitter = static_cast<PISubEmitter*>(record);
                    DrawParticleChain(g, layer, &instance, &subEmitter->mParticles, darkPass);
                    if (mDebugDraw) {
                        // The chain just drawn may have left the additive mode set, which would
                        // make the black marker invisible.
                        g->SetDrawMode(0);
                        const TPoint<double> at =
                            TransformPoint(subEmitter->mTransform.GetMatrix(), TPoint<double>());
                        g->SetColor(Color::Black);
                        g->DrawRect(TruncToInt(at.mX - 3.0), TruncToInt(at.mY - 3.0), 3, 3);
                        g->SetColor(Color::White);
                        g->DrawRect(TruncToInt(at.mX - 2.0), TruncToInt(at.mY - 2.0), 3, 3);
                    }
                }
            } else {
                DrawParticleChain(g, layer, &instance, &instance.mParticles, darkPass);
            }
        }
    }

    // Particles leave the mode of their last draw behind; blockers must cover what is beneath
    // them, so normal drawing is restored.
    g->SetDrawMode(0);

    const TPoint<double> layerOffset = layerDef->mOffset.GetValueAt(t);
    const float layerAngle = layerDef->mAngle.GetValueAt(t, 0.0f);

    TPoint<double> points[kMaxBlockerPoints];
    TPoint<double> triangles[kMaxBlockerTriangles][3];
    for (PIBlocker& blocker : layerDef->mBlockers) {
        const bool active = IsSwitchedOn(blocker.mActive, t);
        // A blocker that is switched off is still processed in debug drawing, for its outline
        // alone.
        if (!active && !mDebugDraw)
            continue;
        GlivTransform2D transform;
        PlaceInLayer(transform, blocker.mAngle.GetValueAt(t, 0.0f), blocker.mPosition.GetValueAt(t), layerOffset,
                     layerAngle);
        const GlivMatrix3 world = mDrawTransform * transform;

        const size_t count = std::min(blocker.mPoints.size(), kMaxBlockerPoints);
        for (size_t k = 0; k < count; ++k)
            points[k] = TransformPoint(world, blocker.mPoints[k].GetValueAt(t));

        // A blocker hides particles by painting the background over them, either from the layer's
        // sample image or as a plain colour.
        if (active) {
            int triangleCount = 0;
            // A polygon it cannot finish still leaves the triangles it found.
            TriangulatePolygon(points, static_cast<int>(count), triangles, kMaxBlockerTriangles, triangleCount);
            MemoryImage* background = layer->mSampleImage;
            // An empty background has no texture coordinates to give.
            if (background && background->GetWidth() > 0 && background->GetHeight() > 0) {
                const float width = static_cast<float>(background->GetWidth());
                const float height = static_cast<float>(background->GetHeight());
                g->SetColor(Color::White);
                for (int i = 0; i < triangleCount; ++i) {
                    GlivVertex2D v[3];
                    for (int k = 0; k < 3; ++k) {
                        const float x = static_cast<float>(triangles[i][k].mX);
                        const float y = static_cast<float>(triangles[i][k].mY);
                        v[k].mX = x;
                        v[k].mY = y;
                        // Texture coordinates come from the drawn position, so the picture lines
                        // up with the background whatever the blocker's shape. At x = 50 with an
                        // offset of 14 and a width of 128, U is 64 / 128 = 0.5.
                        v[k].mU = (x + static_cast<float>(layer->mSampleOffsetX)) / width;
                        v[k].mV = (y + static_cast<float>(layer->mSampleOffsetY)) / height;
                    }
                    g->DrawTriangleTex(background, v[0], v[1], v[2]);
                }
            } else {
                // Without a usable sample image the triangles are filled with the effect's
                // background colour.
                g->SetColor(mBackgroundColor);
                for (int i = 0; i < triangleCount; ++i) {
                    TPoint<int> corners[3];
                    for (int k = 0; k < 3; ++k)
                        corners[k] = TPoint<int>(TruncToInt(triangles[i][k].mX), TruncToInt(triangles[i][k].mY));
                    g->PolyFill(corners, 3, true);
                }
            }
        }

        if (mDebugDraw && count > 0) {
            g->SetColor(active ? Color(0, 255, 255) : Color(0, 64, 64));
            // The remainder joins the last point back to the first: with four points, 3 connects
            // to 0.
            for (size_t k = 0; k < count; ++k)
                Line(g, points[k], points[(k + 1) % count]);
        }
    }

    // The points were placed by UpdateLayerGeometry during the last step and are not recomputed
    // here. An active deflector with its outline enabled is shown even without debug drawing.
    for (PIDeflector& deflector : layerDef->mDeflectors) {
        const bool active = IsSwitchedOn(deflector.mActive, t);
        if (active && deflector.mShowOutline)
            g->SetColor(Color(255, 0, 0));
        else if (mDebugDraw)
            g->SetColor(active ? Color(255, 0, 0) : Color(64, 0, 0));
        else
            continue;
        const std::vector<TPoint<double>>& world = deflector.mWorldPoints;
        // Written as k + 1 < size because size - 1 would wrap round for an empty list. The line
        // stays open: unlike a blocker, the last point is not joined to the first.
        for (size_t k = 0; k + 1 < world.size(); ++k) {
            const TPoint<double>& a = world[k];
            const TPoint<double>& b = world[k + 1];
            if (deflector.mThickness <= 1.5f) {
                Line(g, a, b);
                continue;
            }
            const TPoint<double> d = b - a;
            // Turns the segment by a right angle: d = (10, 0) gives (0, 10), which becomes (0, 1)
            // once divided by its length.
            TPoint<double> n(-d.mY, d.mX);
            const double length = std::sqrt(n.mX * n.mX + n.mY * n.mY);
            // Two equal points have no direction. The offset then stays zero and the box shrinks
            // to a point instead of dividing by zero.
            if (length != 0.0)
                n = TPoint<double>(n.mX / length, n.mY / length);
            const GlivMatrix3& m = mDrawTransform;
            // The world points already contain the draw transform but this offset does not. It is
            // a direction, so only the 2 x 2 part applies and the translation is left out. A
            // thickness of 3 reaches 3 units to each side before scaling.
            const TPoint<double> e(
                (m.m[0][0] * n.mX + m.m[0][1] * n.mY) * static_cast<double>(deflector.mThickness),
                (m.m[1][0] * n.mX + m.m[1][1] * n.mY) * static_cast<double>(deflector.mThickness));
            Line(g, a + e, b + e);
            Line(g, b + e, b - e);
            Line(g, b - e, a - e);
            Line(g, a - e, a + e);
        }
    }

    // Follows the same colour rule as the deflectors: full colour when active, a darker one in
    // debug drawing when off.
    for (PIForce& force : layerDef->mForces) {
        const bool active = IsSwitchedOn(force.mValues[ForceValue_Active], t);
        if (active && force.mShowOutline)
            g->SetColor(Color(255, 0, 255));
        else if (mDebugDraw)
            g->SetColor(active ? Color(255, 0, 255) : Color(64, 0, 64));
        else
            continue;
        // Only the first four entries form the outline; the fifth is the centre used below.
        for (size_t k = 0; k < 4; ++k)
            Line(g, force.mCorners[k], force.mCorners[(k + 1) % 4]);
        Transform2D arrow;
        // The two angles are added in degrees and then converted: 90 + 90 becomes pi.
        arrow.RotateRad((force.mValues[ForceValue_Direction].GetValueAt(t, 0.0f) +
                         force.mValues[ForceValue_Angle].GetValueAt(t, 0.0f)) *
                        kPIPi / 180.0f);
        const TPoint<double>& centre = force.mCorners[4];
        static constexpr double kHead[3][2] = {{5, 0}, {-5, -10}, {-5, 10}};
        TPoint<double> head[3];
        // The centre is added after the rotation, so the arrow turns about its own middle. It
        // keeps its pixel size however large the force is.
        for (int k = 0; k < 3; ++k)
            head[k] = TransformPoint(arrow.GetMatrix(), TPoint<double>(kHead[k][0], kHead[k][1])) + centre;
        Line(g, head[0], head[1]);
        Line(g, head[1], head[2]);
        Line(g, head[2], head[0]);
    }

    g->PopState();
}

// Handles one chain in one pass. Records that cannot or need not be drawn are skipped one by one,
// so a missing texture or image costs only the particles that use it.
void PIEffect::DrawParticleChain(Graphics* g, PILayer* layer, PIEmitterInstance* instance, PIParticleChain* chain,
                                 bool darkPass)
{
    // mWasActive holds the switch of the last step. Once the instance is off its particles
    // disappear at once, though UpdateInstance keeps ageing them.
    if (!instance->mWasActive || !instance->mDef)
        return;
    const float t = mFrame;
    PIEmitterInstanceDef& def = *instance->mDef;

    // Tints multiply per channel with 255 as full strength: 128 with 255 stays 128, and 128 with
    // 128 becomes 64.
    const Color layerTint((layer->mTint.mRed * mTint.mRed) / 255, (layer->mTint.mGreen * mTint.mGreen) / 255,
                          (layer->mTint.mBlue * mTint.mBlue) / 255, (layer->mTint.mAlpha * mTint.mAlpha) / 255);
    const bool tinted = layerTint != Color::White;
    const float instanceTintStrength = def.mValues[EmitterInstanceValue_TintStrength].GetValueAt(t, 1.0f);
    const float instanceVisibility = def.mValues[EmitterInstanceValue_Visibility].GetValueAt(t, 1.0f);
    const auto instanceTint = static_cast<std::uint32_t>(instance->mTint.ToInt());

    mChainDraws.clear();
    for (PIParticle* p = chain->mHead; p; p = p->mNext) {
        PIParticleDef* type = p->mParticleDef;
        PIEmitter* emitter = p->mEmitter;
        if (!type || !emitter)
            continue;

        int drawMode;
        // A type with both flags is drawn twice, in normal mode during the dark pass and
        // additively in the light pass. Other types appear in the light pass only.
        if (type->mAdditive && type->mDarkPass)
            drawMode = darkPass ? 0 : 1;
        else if (darkPass)
            continue;
        else
            drawMode = type->mAdditive ? 1 : 0;

        PITexture* texture = GetTexture(type->mTextureIndex);
        if (!texture)
            continue;
        Image* image = nullptr;
        TRect<int> src;
        // Without separate cels the frame selects a rectangle of the sheet; otherwise it selects a
        // whole image. A frame outside the list leaves image null and the particle is skipped.
        if (texture->mCelImages.empty()) {
            image = texture->mSheet.GetImage();
            if (image)
                src = image->GetCelRect(p->mImageFrame);
        } else if (p->mImageFrame >= 0 && static_cast<size_t>(p->mImageFrame) < texture->mCelImages.size()) {
            image = texture->mCelImages[static_cast<size_t>(p->mImageFrame)].GetImage();
            if (image)
                src = TRect<int>(0, 0, image->GetWidth(), image->GetHeight());
        }
        if (!image)
            continue;

        const float f = p->mLifePct;
        const std::vector<PIInterpolatorPoint>& colorKeys = type->mColorKeys;
        std::uint32_t c;
        if (type->mColorOncePerParticle) {
            if (type->mColorPickKey) {
                const float n = static_cast<float>(colorKeys.size());
                // Picks one key without blending. With 4 keys, 0.6 gives 2.4 and so key 2; the
                // upper limit of n - 1 turns a value of 1.0 into key 3 instead of 4.
                c = GetKeyColorByIndex(
                    colorKeys, static_cast<unsigned>(TruncToInt(std::min(n * p->mColorRand, n - 1.0f))));
            } else {
                c = GetInterpolatedColor(colorKeys, p->mColorRand);
            }
        } else if (type->mColorBySerial) {
            // Effect data always has a step of at least 1; 0 would divide by zero.
            const int step = std::max(type->mColorSerialStep, 1);
            // Integer division gives neighbours the same key: with a step of 3, serials 6 to 8 all
            // use index 2.
            c = GetKeyColorByIndex(colorKeys, static_cast<unsigned>(p->mSerial / step));
        } else {
            // Runs through the keys repeats + 1 times in a life: with 2 repeats, 0.5 becomes 1.5
            // and then 0.5. Without repeats the life value is used directly, so 1.0 stays at the
            // end instead of wrapping to 0.
            const float at = type->mColorRepeats != 0
                                 ? FractionalPart(static_cast<float>(type->mColorRepeats + 1) * f)
                                 : f;
            c = GetInterpolatedColor(colorKeys, at);
        }

        // The sampled colour goes in before the tint, so the tint acts on it as well.
        if (type->mImageRGBAtBirth)
            c = ReplaceLow24(c, p->mSampledColor);
        if (type->mImageAlphaAtBirth)
            c = ReplaceTopByte(c, p->mSampledColor);

        // The strengths of instance and emitter multiply, so a zero in either one switches the
        // tint off. A negative product is treated as 0.
        const float tintStrength =
            instanceTintStrength * emitter->mValues[EmitterValue_TintStrength].GetValueAt(t, 1.0f);
        if (tintStrength != 0.0f)
            c = InterpolateARGB(c, instanceTint, std::max(tintStrength, 0.0f));

        const float alphaAt = type->mAlphaRepeats != 0
                                  ? FractionalPart(static_cast<float>(type->mAlphaRepeats + 1) * f)
                                  : f;
        // Alpha keys carry their value in the lowest byte of the colour, hence the mask.
        const auto k = static_cast<float>(GetInterpolatedColor(type->mAlphaKeys, alphaAt) & 0xFFu);
        const float visibility = instanceVisibility * type->mValues[ParticleValue_Visibility].GetValueAt(t, 1.0f) *
                                 emitter->mValues[EmitterValue_Visibility].GetValueAt(t, 1.0f);
        // Clamped at both ends: a key value of 200 at visibility 0.5 gives 100, and at visibility
        // 2 it gives 400, cut to 255.
        const int alpha = std::min(TruncToInt(std::max(0.0f, visibility * k)), 255);

        Color color = Color::FromARGB(c);
        color.mAlpha = alpha;
        // The dark copy keeps the alpha and loses its colour. The tint below leaves black
        // unchanged but can still lower the alpha.
        if (darkPass)
            color.mRed = color.mGreen = color.mBlue = 0;
        if (tinted)
            color = Color((layerTint.mRed * color.mRed) / 255, (layerTint.mGreen * color.mGreen) / 255,
                          (layerTint.mBlue * color.mBlue) / 255, (layerTint.mAlpha * color.mAlpha) / 255);
        // An invisible particle adds nothing to the drawn area and is not marked as drawn.
        if (color.mAlpha == 0)
            continue;

        mChainDraws.push_back({image, src, color, drawMode, mDrawTransform * p->mTransform.GetMatrix()});
        // The sign of mArea is dropped so that a negative value cannot reduce the total. An image
        // of 64 x 32 with an area of 0.25 adds 512.
        mDrawnArea = TruncToInt(static_cast<double>(mDrawnArea) +
                                static_cast<double>(image->GetWidth()) * static_cast<double>(image->GetHeight()) *
                                    std::fabs(static_cast<double>(p->mArea)));
        p->mDrawn = true;
    }

    // Added light sums the same in any order, so a chain drawn all additive
    // goes a picture at a time: the device then lays each picture's
    // particles as one batch, where a chain of mixed types would switch
    // pictures at nearly every particle.
    const bool allAdded = std::all_of(mChainDraws.begin(), mChainDraws.end(),
                                      [](const ParticleDraw& draw) { return draw.mDrawMode == 1; });
    // With one or two draws no order saves a picture change. The size test also excludes an empty
    // list, for which all_of returns true.
    if (allAdded && mChainDraws.size() > 2) {
        // Pictures are ranked by first appearance, which gives the same grouping each time for the
        // same chain. Pictures A, B, A, C, B are drawn as A, A, B, B, C.
        std::vector<Image*> firstSeen;
        const auto rank = [&firstSeen](const Image* image) {
            return std::find(firstSeen.begin(), firstSeen.end(), image) - firstSeen.begin();
        };
        for (const ParticleDraw& draw : mChainDraws)
            if (std::find(firstSeen.begin(), firstSeen.end(), draw.mImage) == firstSeen.end())
                firstSeen.push_back(draw.mImage);
        // A single picture already forms one batch. The stable sort keeps chain order among
        // particles that share a picture.
        if (firstSeen.size() > 1)
            std::stable_sort(mChainDraws.begin(), mChainDraws.end(),
                             [&rank](const ParticleDraw& a, const ParticleDraw& b) {
                                 return rank(a.mImage) < rank(b.mImage);
                             });
    }
    for (const ParticleDraw& draw : mChainDraws) {
        g->SetDrawMode(draw.mDrawMode);
        g->SetColor(draw.mColor);
        // The stored value is a plain matrix, so it is copied into the base part of a
        // GlivTransform2D, the type passed on to Transform2D.
        GlivTransform2D matrix;
        static_cast<GlivMatrix3&>(matrix) = draw.mMatrix;
        g->DrawImageTransform(draw.mImage, Transform2D(matrix), draw.mSrc, 0.0f, 0.0f);
    }
}

} // namespace Gliv
