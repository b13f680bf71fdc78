#pragma once

// One of the eight ice columns of the Ice Storm board. A group is one column
// or two neighbours (a double column) led by its first column: the leader
// carries the group's height, timers and flags, while each column keeps its
// own push. The column also owns its presentation: two snow effects and the
// single, double and panic-overlay animations.

#include "foundation/CurvedVal.h"

#include <string>

namespace Gliv {

class InfernoBoard;
class PIEffect;
class QuilAnim;

class IceColumn {
public:
    static constexpr float kTopHeight = 8.0f;
    static constexpr float kLowestHeight = -0.2f;

    // Copies of the shared snow effects and column animations; any the
    // resource set lacks stays null and is skipped.
    IceColumn(InfernoBoard* board, int index);
    ~IceColumn();
    IceColumn(const IceColumn&) = delete;
    IceColumn& operator=(const IceColumn&) = delete;

    // Every field back to its reset value, curves driven by the board's
    // column ticks, "idle" and "blue" playing, emitters 128 wide.
    void Reset(int index);
    // The animation of the group's width: the double one for width 2.
    QuilAnim* GetWidthAnim();
    // Resizes the snow emitters and restarts the animation for a new width.
    void ApplyWidth(int width);

    double mFreezeTime = 0;
    float mPrevHeight = 0;
    float mHeight = 0;
    float mPush = 0;
    float mSpeedDelta = 0;
    float mCrushHeight = 0;
    int mLeader = 0;
    int mLayoutLeader = 0;
    int mWidth = 1;
    int mSpawnDelay = 0;
    int mShakeX = 0;
    int mShakeY = 0;
    int mTopTicks = -1;
    int mReprieveDelay = 0;
    int mSlowDelay = 0;
    int mLayoutWidth = 1;
    bool mHalfRisen = false;
    bool mActive = false;
    bool mCrushing = false;
    double mLoseTimeMult = 1.0;
    // The panic overlay's scale, 1.0 .. 1.5.
    double mScale = 1.0;
    // The four column curves, saved in this order; the third fades the
    // bottom frost in at activation and out after a crush.
    CurvedVal mTopOffsetCurve;
    CurvedVal mFrostCurve;
    CurvedVal mBottomFrostCurve;
    CurvedVal mOffsetCurve;
    // The rise factor after a multiplier rise.
    CurvedVal mSlowCurve;
    // Column glow; unset until first raised, not saved.
    CurvedVal mGlowCurve;
    std::string mColumnAnimLabel = "idle";
    std::string mOverlayAnimLabel = "blue";
    PIEffect* mHardTopSnow = nullptr;
    PIEffect* mSoftSnow = nullptr;
    QuilAnim* mSingleAnim = nullptr;
    QuilAnim* mDoubleAnim = nullptr;
    QuilAnim* mOverlayAnim = nullptr;
    InfernoBoard* mBoard = nullptr;
};

} // namespace Gliv
