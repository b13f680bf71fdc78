#pragma once

// One collected treasure or artifact unit of the digging goal: it flies from
// its tile along a curved path into the treasure pile beside the board,
// trailing sparks, is counted as it lands and is then painted into the pile's
// picture. An artifact first rises to a showcase with a sunburst, its name
// and value, then flies. The goal owns it, updates it every tick and deletes
// it once it reports itself finished.

#include "foundation/BSpline.h"
#include "foundation/CurvedVal.h"
#include "game/quest/DigGoal.h"

#include <string>
#include <utility>
#include <vector>

namespace Gliv {

class Graphics;
class PIEffect;

class GoldCollectEffect {
public:
    // The tile record is copied without its effects: only the tile frees its
    // diamond and releases its glitter.
    GoldCollectEffect(DigGoal* goal, const DigGoal::TileData& tile);
    ~GoldCollectEffect();
    GoldCollectEffect(const GoldCollectEffect&) = delete;
    GoldCollectEffect& operator=(const GoldCollectEffect&) = delete;

    // Once, after the creator has filled the fields: curves, path, trail.
    void Start();
    // One tick of motion, landing and settling.
    void Update();
    void Draw(Graphics* g);
    // The sunburst behind a glowing picture.
    void DrawRays(Graphics* g);

    // True while the unit is still before its showcase's end or flight.
    bool IsInShowcase() const { return mIsArtifact; }
    // Turns the heading at most 0.03 radians towards the direction of travel.
    void StepHeading();
    // A cubic path through the control points.
    void SetPath(const std::vector<std::pair<float, float>>& points);

    bool mInFront = false;
    float mFrontUntil = 0.78f;
    BSpline mPath;
    int mPathPointCount = 0;
    CurvedVal mProgressCurve;
    CurvedVal mTimerCurve;
    CurvedVal mScaleCurve;
    CurvedVal mTextCurve;
    CurvedVal mRaysCurve;
    CurvedVal mTrailCurve;
    // Owned.
    PIEffect* mTrail = nullptr;
    int mTrailColor = 0xFFFFFF;
    int mTrailColor2 = 0xFFFFFF;
    int mTicks = 0;
    DigGoal* mGoal;
    bool mFinished = false;
    double mPosX = 0;
    double mPosY = 0;
    int mImageId = -1;
    int mSmallImageId = -1;
    int mGlowImageId = -1;
    DigGoal::TileData mTile;
    // An artifact still before its showcase's end.
    bool mIsArtifact = false;
    int mStartX = 0;
    int mStartY = 0;
    int mTargetX = 0;
    int mTargetY = 0;
    int mPrevX = 0;
    int mPrevY = 0;
    double mHeading = 0;
    double mFadeEnd = 1.0;
    float mDelayFraction = 0;
    bool mLanded = false;
    bool mQuestPath = false;
    int mDelayTicks = 0;
    int mCreatedTick = 0;
    int mValue = 0;
    // 0 gold, 1 gems, 2 artifacts: the counter of the goal it adds to.
    int mKindIndex = 0;
    int mArtifactValue = 0;
    std::wstring mArtifactName;
    double mStampScale = 1.0;
    bool mUseBaseTrail = true;
};

} // namespace Gliv
