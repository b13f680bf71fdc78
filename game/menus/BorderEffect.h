#pragma once

// A textured band that runs round a relic's outline, between edge A (texture
// v = 1) and edge B (v = 0), with a particle effect spawned along edge A. The
// band can swell (spread), move edge A (shift), wave and scroll; its texture
// repeats a whole number of times round the closed loop.

#include "foundation/CurvedVal.h"

#include <vector>

namespace Gliv {

class Graphics;
class Image;
class PIEffect;

class BorderEffect {
public:
    // Two tracks of count (x, y) pairs in design units; nothing is read when
    // count is not positive.
    BorderEffect(const float* edgeA, const float* edgeB, int count);
    // The particle effect belongs to the application and is left alone.
    ~BorderEffect();
    BorderEffect(const BorderEffect&) = delete;
    BorderEffect& operator=(const BorderEffect&) = delete;

    // Once, right after construction: resets the effect, scales it to the art
    // height and spreads its emitters along edge A.
    void SetEffect(PIEffect* effect);
    // Every emitter of the effect gets one shape point per point of edge A.
    void SetEmitterPoints();
    void Update();
    void Draw(Graphics* g);
    void DrawParticles(Graphics* g);

    // Edge B from its base, spread by t (and the wave, while it runs).
    void Morph(double t);
    // Edge A moved relative to its base; at s = 1 it lies on its base.
    void Shift(double s);
    // tiles = loop length / texture width; repeats = tiles rounded half up
    // (at least 1); tileLength = loop length / repeats; scrollOffset = scroll
    // value x tileLength. A texture without width gives 0 repeats.
    void GetTiling(double* tiles, double* repeats, double* tileLength, double* scrollOffset);

    static bool CompareSortKey(const BorderEffect* a, const BorderEffect* b);

    std::vector<float> mSegLengths;
    double mTotalLength = 0.0;
    int mX = 0;
    int mY = 0;
    int mParticleOffsetX = 0;
    int mParticleOffsetY = 0;
    PIEffect* mParticles = nullptr;
    Image* mTexture = nullptr;
    int mSortKey = 0;
    bool mParticlesOnTop = false;
    CurvedVal mScrollCurve;
    CurvedVal mWaveCurve;
    CurvedVal mWaveAmpCurve;
    CurvedVal mSpreadCurve;
    CurvedVal mShiftCurve;
    CurvedVal mAlphaCurve;
    std::vector<float> mEdgeA;
    std::vector<float> mBaseEdgeA;
    std::vector<float> mEdgeB;
    std::vector<float> mBaseEdgeB;
    int mCount = 0;
    int mDelay = 0;
    bool mCounted = false;
    double mLastSpread = 1.0;
    double mLastShift = 1.0;

private:
    void TakeBaseEdges();
    void DrawBand(Graphics* g);
};

} // namespace Gliv
