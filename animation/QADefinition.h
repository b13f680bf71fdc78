#pragma once

// The records of a loaded animation: the shared definition (sprites, frames,
// placements, commands), the per-player image list, and the per-player
// instance tree that playback fills.

#include "animation/IAnimApp.h"

#include "foundation/Color.h"
#include "foundation/GlivMatrix.h"
#include "foundation/GlivTransform2D.h"
#include "foundation/Rect.h"

#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Gliv {

class PIEffect;
struct QASpriteDef;

struct QACommand {
    std::string mCommand;
    std::string mParam;
};

// The placement of one object in one frame.
struct QAObjectPos {
    const char* mName = nullptr;
    int mObjectIndex = 0;
    bool mIsSprite = false;
    bool mAdditive = false;
    // An image index, or a sprite index when mIsSprite.
    int mSourceIndex = 0;
    // Only the frame that added the object carries it.
    int mWarmUpSteps = 0;
    int mCelIndex = 0;
    float mTimeStretch = 1.0f;
    GlivMatrix3 mTransform{true};
    bool mUseSourceRect = false;
    TRect<int> mSourceRect;
    Color mColor = Color::White;
};

struct QAObjectDef {
    const char* mName = nullptr;
    // Null for an image object.
    QASpriteDef* mSprite = nullptr;
};

struct QAFrame {
    // Sorted by object index; a full snapshot of what the frame shows.
    std::vector<QAObjectPos> mPlacements;
    bool mStop = false;
    std::vector<QACommand> mCommands;
};

struct QASpriteDef {
    const char* mName = nullptr;
    // Never empty once loaded.
    std::vector<QAFrame> mFrames;
    int mLoopStart = 0;
    int mLoopSpan = 0;
    // Upper-cased label -> frame.
    std::map<std::string, int> mLabels;
    std::vector<QAObjectDef> mObjects;
    float mFps = 0.0f;
};

// Shared by every duplicate of one loaded animation.
struct QADefinition {
    std::unique_ptr<QASpriteDef> mRootSprite;
    // Sized once, before any record is read: objects point into it.
    std::vector<QASpriteDef> mSprites;
    // Names point into these; a list never moves its strings.
    std::list<std::string> mNames;
    int mShareCount = 0;

    const char* AddName(const std::string& name);
};

struct QAImage {
    std::vector<SharedImageRef> mImages;
    int mAuthoredWidth = -1;
    int mAuthoredHeight = -1;
    int mCelColumns = 1;
    int mCelRows = 1;
    std::string mName;
    // 1 additive, 0 normal.
    int mBlendMode = 0;
    GlivMatrix3 mTransform{true};
};

// An affine transform; the third row stays (0, 0, 1).
struct QATransform {
    GlivMatrix3 mMatrix{true};

    QATransform() = default;
    explicit QATransform(const GlivMatrix3& matrix) : mMatrix(matrix) {}
    // Component by component, not by angle.
    QATransform Lerp(const QATransform& other, float t) const;
    QATransform operator*(const QATransform& other) const;
};

// A particle effect a frame command attached to a sprite instance. The
// instance owns mEffect; this record owns only the resource hold and name.
struct QAParticleEffect {
    std::shared_ptr<void> mResource;
    PIEffect* mEffect = nullptr;
    std::string mName;
    int mLastUpdate = 0;
    bool mDrawBehind = false;
    bool mFollowSprite = false;
    bool mUseSpriteTransform = false;
    double mOffsetX = 0.0;
    double mOffsetY = 0.0;
};

struct QASpriteInst;

struct QAObjectInst {
    const char* mName = nullptr;
    std::unique_ptr<QASpriteInst> mChildInstance;
    QATransform mBlendFromPose;
    Color mBlendFromColor;
    bool mBlending = false;
    GlivTransform2D mExtraTransform;
    Color mColorFactor = Color::White;
    bool mWantsPredraw = true;
    bool mWantsImagePredraw = true;
    bool mWantsPostdraw = true;
};

// A playing instance of a sprite definition; children mirror the nesting.
struct QASpriteInst {
    QASpriteInst() = default;
    QASpriteInst(const QASpriteInst&) = delete;
    QASpriteInst& operator=(const QASpriteInst&) = delete;
    // Children first, then the effects from the last to the first.
    virtual ~QASpriteInst();

    QASpriteInst* mParent = nullptr;
    int mHoldFrames = 0;
    float mFramePos = 0.0f;
    int mWrapCount = 0;
    bool mEnteredFrame = false;
    int mSeenAtParentFrame = -1;
    QATransform mPose;
    Color mPoseColor = Color::White;
    std::vector<QAObjectInst> mObjectInstances;
    QASpriteDef* mSprite = nullptr;
    std::vector<QAParticleEffect> mEffects;

    int GetFrameIndex() const;
    QAFrame& GetFrame() const;
    // Deletes the PIEffect and drops the record.
    void RemoveEffect(size_t index);
};

} // namespace Gliv
