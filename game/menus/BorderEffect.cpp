#include "game/menus/BorderEffect.h"

#include "foundation/Color.h"
#include "game/app/OrvoApp.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/RenderDevice.h"
#include "particles/PIDefinition.h"
#include "particles/PIEffect.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace Gliv {

namespace {

int ArtHeight() { return gOrvoApp != nullptr && gOrvoApp->mArtRes > 0 ? gOrvoApp->mArtRes : 1200; }

GlivVertex2D BandVertex(float x, float y, double u, double v) {
    GlivVertex2D vertex;
    vertex.mX = x;
    vertex.mY = y;
    vertex.mU = static_cast<float>(u);
    vertex.mV = static_cast<float>(v);
    return vertex;
}

bool SameVertex(const GlivVertex2D& a, const GlivVertex2D& b) {
    return a.mX == b.mX && a.mY == b.mY && a.mZ == b.mZ && a.mRhw == b.mRhw && a.mDiffuse == b.mDiffuse &&
           a.mSpecular == b.mSpecular && a.mU == b.mU && a.mV == b.mV;
}

bool SameTriangles(const std::vector<BandTriangle>& a, const std::vector<BandTriangle>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const BandTriangle& s, const BandTriangle& t) {
        return SameVertex(s[0], t[0]) && SameVertex(s[1], t[1]) && SameVertex(s[2], t[2]);
    });
}

// The rectangles of a width x height picture whose corner is at (x, y) that
// hold every pixel the triangles fill: in each row of kKeptCell pixels, the
// runs of columns their boxes reach.
std::vector<TRect<int>> CoveringParts(const std::vector<BandTriangle>& triangles, int x, int y, int width,
                                      int height) {
    constexpr int kRow = BorderEffect::kKeptCell;
    const int rows = (height + kRow - 1) / kRow;
    // Each row's column spans, first to one past the last.
    std::vector<std::vector<std::pair<int, int>>> spans(static_cast<size_t>(rows));
    for (const BandTriangle& triangle : triangles) {
        float minX = triangle[0].mX, minY = triangle[0].mY, maxX = minX, maxY = minY;
        for (const GlivVertex2D& vertex : triangle) {
            minX = std::min(minX, vertex.mX);
            minY = std::min(minY, vertex.mY);
            maxX = std::max(maxX, vertex.mX);
            maxY = std::max(maxY, vertex.mY);
        }
        // A pixel is filled when its centre is inside: the pixels from the
        // one before the lowest corner to the one after the highest hold it.
        const int fromX = std::clamp(static_cast<int>(std::floor(minX)) - 1 - x, 0, width);
        const int toX = std::clamp(static_cast<int>(std::ceil(maxX)) + 2 - x, 0, width);
        const int fromRow = std::clamp((static_cast<int>(std::floor(minY)) - 1 - y) / kRow, 0, rows - 1);
        const int toRow = std::clamp((static_cast<int>(std::ceil(maxY)) + 1 - y) / kRow, 0, rows - 1);
        for (int row = fromRow; row <= toRow && fromX < toX; ++row)
            spans[static_cast<size_t>(row)].emplace_back(fromX, toX);
    }
    std::vector<TRect<int>> parts;
    for (int row = 0; row < rows; ++row) {
        std::vector<std::pair<int, int>>& each = spans[static_cast<size_t>(row)];
        std::sort(each.begin(), each.end());
        const int partY = row * kRow;
        const int partHeight = std::min(partY + kRow, height) - partY;
        for (size_t i = 0; i < each.size();) {
            const int first = each[i].first;
            int last = each[i].second;
            for (++i; i < each.size() && each[i].first <= last; ++i)
                last = std::max(last, each[i].second);
            parts.emplace_back(first, partY, last - first, partHeight);
        }
    }
    return parts;
}

} // namespace

BorderEffect::BorderEffect(const float* edgeA, const float* edgeB, int count) {
    if (count > 0) {
        mEdgeA.assign(edgeA, edgeA + 2 * count);
        mEdgeB.assign(edgeB, edgeB + 2 * count);
        mCount = count;
        mSegLengths.resize(count);
        for (int i = 0; i < count; ++i) {
            const int j = (i + 1) % count;
            const float dx = mEdgeA[2 * j] - mEdgeA[2 * i];
            const float dy = mEdgeA[2 * j + 1] - mEdgeA[2 * i + 1];
            mSegLengths[i] = std::sqrt(dx * dx + dy * dy);
            mTotalLength += mSegLengths[i];
        }
    }
    mScrollCurve.SetConstant(0.0);
    mWaveCurve.SetConstant(1.0);
    mWaveAmpCurve.SetConstant(1.0);
    mSpreadCurve.SetConstant(1.0);
    mShiftCurve.SetConstant(1.0);
    mAlphaCurve.SetConstant(1.0);
}

BorderEffect::~BorderEffect() = default;

bool BorderEffect::CompareSortKey(const BorderEffect* a, const BorderEffect* b) { return a->mSortKey < b->mSortKey; }

void BorderEffect::SetEffect(PIEffect* effect) {
    mParticles = effect;
    if (mParticles == nullptr)
        return;
    mParticles->ResetAnim();
    const float scale = static_cast<float>(ArtHeight()) / 1200.0f;
    GlivMatrix3 transform(true);
    transform.m[0][0] = scale;
    transform.m[1][1] = scale;
    mParticles->mDrawTransform = transform;
    mParticles->mEmitPastEnd = true;
    SetEmitterPoints();
}

void BorderEffect::SetEmitterPoints() {
    if (mParticles == nullptr || mCount <= 0)
        return;
    for (PILayer& layer : mParticles->mLayers) {
        for (PIEmitterInstance& emitter : layer.mEmitterInstances) {
            // Every shape point starts as a copy of the first; an emitter the
            // artist gave no shape points has nothing to copy from.
            std::vector<PIValue2D>& points = emitter.mDef->mPoints;
            if (points.empty())
                continue;
            PIValue2D first = points[0];
            if (first.mKeys.empty())
                first.mKeys.emplace_back();
            // The copies must not answer with the first point's cached place.
            first.mCachedTime = std::numeric_limits<float>::quiet_NaN();
            first.mCachedVelocityTime = std::numeric_limits<float>::quiet_NaN();
            points.assign(mCount, first);
            for (int k = 0; k < mCount; ++k)
                points[k].mKeys[0].mValue = TPoint<double>(mEdgeA[2 * k], mEdgeA[2 * k + 1]);
        }
    }
}

void BorderEffect::Update() {
    if (mDelay > 0) {
        --mDelay;
        return;
    }
    mScrollCurve.IncInValue();
    mSpreadCurve.IncInValue();
    mShiftCurve.IncInValue();
    mAlphaCurve.IncInValue();
    mWaveAmpCurve.IncInValue();
    mWaveCurve.mOutMax = mWaveAmpCurve.GetOutValue();
    if (mParticles != nullptr)
        mParticles->Update();
}

void BorderEffect::GetTiling(double* tiles, double* repeats, double* tileLength, double* scrollOffset) {
    const double width = mTexture != nullptr ? mTexture->GetWidth() : 0;
    const double a = width > 0 ? mTotalLength / width : 0.0;
    double n = std::floor(a);
    if (a - n >= 0.5)
        n += 1.0;
    // A loop shorter than half a texture still carries one whole tile; no
    // texture width means no band at all.
    if (width > 0 && n < 1.0)
        n = 1.0;
    *tiles = a;
    *repeats = n;
    *tileLength = n > 0 ? width * a / n : 0.0;
    *scrollOffset = mScrollCurve.GetOutValue() * *tileLength;
}

void BorderEffect::TakeBaseEdges() {
    if (mBaseEdgeA.empty())
        mBaseEdgeA = mEdgeA;
    if (mBaseEdgeB.empty())
        mBaseEdgeB = mEdgeB;
}

void BorderEffect::Morph(double t) {
    TakeBaseEdges();
    double tiles = 0.0;
    double repeats = 0.0;
    double tileLength = 0.0;
    double scroll = 0.0;
    GetTiling(&tiles, &repeats, &tileLength, &scroll);
    const double waveEnd = mWaveCurve.mInMax;
    const double period = waveEnd * tileLength;
    // Without a positive period the wave could never be wrapped into one.
    const bool wave = mWaveCurve.IsRunning() && waveEnd != 0.0 && period > 0.0;

    double d = scroll;
    double w = 1.0;
    for (int i = 0; i <= mCount && mCount > 0; ++i) {
        const int j = i % mCount;
        const double x = mBaseEdgeA[2 * j];
        const double y = mBaseEdgeA[2 * j + 1];
        if (wave && i > 0) {
            const int prev = (i - 1) % mCount;
            d += std::hypot(x - mBaseEdgeA[2 * prev], y - mBaseEdgeA[2 * prev + 1]);
            if (d > period) {
                d = std::fmod(d, period);
                if (d == 0.0)
                    d = period;
            }
            w = mWaveCurve.GetOutValue(d / period);
        }
        const double bx = mBaseEdgeB[2 * j];
        const double by = mBaseEdgeB[2 * j + 1];
        mEdgeB[2 * j] = static_cast<float>(x + (bx - x) * t * w);
        mEdgeB[2 * j + 1] = static_cast<float>(y + (by - y) * t * w);
    }
    mLastSpread = t;
    mKeptCurrent = false;
}

void BorderEffect::Shift(double s) {
    TakeBaseEdges();
    for (int i = 0; i < 2 * mCount; ++i) {
        const double a = mBaseEdgeA[i];
        // With no spread edge B lies on edge A's base and gives no direction;
        // the base edges give the one it would have had.
        const double towardsB = mLastSpread != 0.0 ? (mEdgeB[i] - a) / mLastSpread : mBaseEdgeB[i] - a;
        mEdgeA[i] = static_cast<float>(a + towardsB * (s - 1.0));
    }
    mLastShift = s;
    mKeptCurrent = false;
    SetEmitterPoints();
}

void BorderEffect::DrawParticles(Graphics* g) {
    if (mParticles == nullptr)
        return;
    const bool faded = mAlphaCurve.GetOutValue() != 1.0;
    if (faded)
        g->PushColorMult();
    g->Translate(mParticleOffsetX, mParticleOffsetY);
    mParticles->Draw(g);
    g->Translate(-mParticleOffsetX, -mParticleOffsetY);
    if (faded)
        g->PopColorMult();
}

void BorderEffect::Settle() {
    const double spread = mSpreadCurve.GetOutValue();
    if (spread != mLastSpread || mWaveCurve.IsRunning())
        Morph(spread);
    const double shift = mShiftCurve.GetOutValue();
    if (shift != mLastShift)
        Shift(shift);
}

bool BorderEffect::IsStill() {
    return mDelay == 0 && !mScrollCurve.IsRunning() && !mSpreadCurve.IsRunning() && !mShiftCurve.IsRunning() &&
           !mAlphaCurve.IsRunning() && !mWaveCurve.IsRunning() && mAlphaCurve.GetOutValue() == 1.0;
}

bool BorderEffect::KeptIsCurrent() {
    return mKeptCurrent && mKeptBand.GetImage() != nullptr && mKeptSmooth == mSmooth && mKeptTexture == mTexture &&
           mTexture != nullptr && mKeptTextureWidth == mTexture->GetWidth() &&
           mKeptScroll == mScrollCurve.GetOutValue() && mKeptArtHeight == ArtHeight();
}

void BorderEffect::NoteKeptInputs() {
    mKeptCurrent = true;
    mKeptTexture = mTexture;
    mKeptTextureWidth = mTexture != nullptr ? mTexture->GetWidth() : 0;
    mKeptScroll = mScrollCurve.GetOutValue();
    mKeptArtHeight = ArtHeight();
}

void BorderEffect::KeepStillBand() {
    if (mTexture == nullptr || !IsStill()) {
        mKeptBand.Drop();
        mKeptFrom.clear();
        mKeptCurrent = false;
        return;
    }
    Settle();
    if (KeptIsCurrent())
        return;
    std::vector<BandTriangle> triangles = BandTriangles();
    if (mKeptBand.GetImage() != nullptr && mKeptSmooth == mSmooth && SameTriangles(triangles, mKeptFrom)) {
        NoteKeptInputs();
        return;
    }
    mKeptBand.Drop();
    mKeptFrom.clear();
    mKeptCurrent = false;
    if (triangles.empty())
        return;
    float left = triangles[0][0].mX, top = triangles[0][0].mY;
    float right = left, bottom = top;
    for (const BandTriangle& triangle : triangles)
        for (const GlivVertex2D& vertex : triangle) {
            left = std::min(left, vertex.mX);
            top = std::min(top, vertex.mY);
            right = std::max(right, vertex.mX);
            bottom = std::max(bottom, vertex.mY);
        }
    // Whole pixels round every corner, so that the picture laid at a whole
    // pixel holds each pixel the triangles cover where they would cover it.
    const int x = static_cast<int>(std::floor(left)) - 1;
    const int y = static_cast<int>(std::floor(top)) - 1;
    const int width = static_cast<int>(std::ceil(right)) + 1 - x;
    const int height = static_cast<int>(std::ceil(bottom)) + 1 - y;
    const bool smooth = mSmooth;
    const bool kept = mKeptBand.Keep(width, height, [&](Graphics* picture) {
        picture->SetLinearBlend(smooth);
        picture->Translate(-x, -y);
        picture->DrawTrianglesTex(mTexture, reinterpret_cast<const GlivVertex2D(*)[3]>(triangles.data()),
                                  static_cast<int>(triangles.size()));
    });
    if (!kept)
        return;
    // The band is a thin ring round the relic: most of its box is the relic
    // inside it, which the picture leaves whole and need not be filled.
    mKeptParts = CoveringParts(triangles, x, y, width, height);
    mKeptFrom = std::move(triangles);
    mKeptSmooth = smooth;
    mKeptLeft = x;
    mKeptTop = y;
    NoteKeptInputs();
}

void BorderEffect::Draw(Graphics* g, bool wholePixels) {
    Settle();
    const double alpha = mAlphaCurve.GetOutValue();
    if (alpha == 0.0)
        return;
    if (alpha != 1.0) {
        g->SetColorizeImages(true);
        g->SetColor(Color::WhiteWithAlpha(static_cast<float>(alpha)));
    }
    const int k = ArtHeight();
    g->PushState();
    g->Translate(k * mX / 1200, k * mY / 1200);
    if (!mParticlesOnTop)
        DrawParticles(g);
    if (mTexture != nullptr)
        DrawBand(g, wholePixels);
    if (mParticlesOnTop)
        DrawParticles(g);
    g->PopState();
    g->SetColor(Color::White);
    g->SetColorizeImages(false);
}

std::vector<BandTriangle> BorderEffect::BandTriangles() {
    ++mBandBuilds;
    std::vector<BandTriangle> out;
    const int segments = static_cast<int>(mSegLengths.size());
    double tiles = 0.0;
    double repeats = 0.0;
    double tileLength = 0.0;
    double scroll = 0.0;
    GetTiling(&tiles, &repeats, &tileLength, &scroll);
    // A loop of coincident points has nowhere to lay a tile.
    if (segments == 0 || segments > mCount || repeats < 1.0 || !(mTotalLength > 0.0) || !(tileLength > 0.0))
        return out;

    // The scroll may run past one lap (or below zero); the walk below only
    // needs where it lands on the loop.
    scroll = std::fmod(scroll, mTotalLength);
    if (scroll < 0.0)
        scroll += mTotalLength;
    int o = 0;
    double p = scroll;
    while (p >= mSegLengths[o]) {
        p -= mSegLengths[o];
        o = (o + 1) % segments;
    }

    const float pixels = static_cast<float>(ArtHeight()) / 1200.0f;
    const double start = p;
    const double invTile = 1.0 / tileLength;
    double tileStart = 0.0;
    int startSegment = -1;
    for (;;) {
        const double length = mSegLengths[o];
        const bool back = o == startSegment;
        double step = std::min(tileLength - tileStart, length - p);
        bool toEnd = step == length - p;
        if (back && start - p >= 0.0 && start - p <= step) {
            step = start - p;
            toEnd = false;
        }
        const double tileEnd = tileStart + step;
        if (step > 0.0) {
            const double f0 = p / length;
            const double f1 = (p + step) / length;
            const int next = (o + 1) % mCount;
            const auto lerp = [pixels](const std::vector<float>& edge, int from, int to, double f, int axis) {
                const double a = edge[2 * from + axis];
                return static_cast<float>((a + f * (edge[2 * to + axis] - a)) * pixels);
            };
            const float a0x = lerp(mEdgeA, o, next, f0, 0), a0y = lerp(mEdgeA, o, next, f0, 1);
            const float a1x = lerp(mEdgeA, o, next, f1, 0), a1y = lerp(mEdgeA, o, next, f1, 1);
            const float b0x = lerp(mEdgeB, o, next, f0, 0), b0y = lerp(mEdgeB, o, next, f0, 1);
            const float b1x = lerp(mEdgeB, o, next, f1, 0), b1y = lerp(mEdgeB, o, next, f1, 1);
            const double u0 = tileStart * invTile;
            const double u1 = tileEnd * invTile;
            out.push_back(
                {BandVertex(a0x, a0y, u0, 1.0), BandVertex(b1x, b1y, u1, 0.0), BandVertex(b0x, b0y, u0, 0.0)});
            out.push_back(
                {BandVertex(b1x, b1y, u1, 0.0), BandVertex(a0x, a0y, u0, 1.0), BandVertex(a1x, a1y, u1, 1.0)});
        }
        // Snap to the limit that cut the step, so rounding never leaves a
        // sliver that keeps the walk going.
        p = toEnd ? length : p + step;
        if (back && start - p <= 0.0)
            return out;
        if (p >= length) {
            if (startSegment < 0)
                startSegment = o;
            o = (o + 1) % segments;
            p = 0.0;
        }
        tileStart = tileEnd < tileLength ? tileEnd : 0.0;
    }
}

void BorderEffect::DrawBand(Graphics* g, bool wholePixels) {
    mSmooth = g->GetLinearBlend();
    // The kept picture holds the band as drawn over any screen; it is laid
    // only where it lands on the pixels it was drawn on, in the colour it
    // was drawn in.
    if (wholePixels && g->GetImageColor() == Color::White && KeptIsCurrent()) {
        g->Translate(mKeptLeft, mKeptTop);
        const bool laid = mKeptBand.Lay(g, mKeptParts);
        g->Translate(-mKeptLeft, -mKeptTop);
        if (laid)
            return;
    }
    const std::vector<BandTriangle> triangles = BandTriangles();
    if (triangles.empty())
        return;
    // Every piece of the band in one call: the device lays them in order,
    // as it would lay them one call each.
    g->DrawTrianglesTex(mTexture, reinterpret_cast<const GlivVertex2D(*)[3]>(triangles.data()),
                        static_cast<int>(triangles.size()));
}

} // namespace Gliv
