/*
 * Looks up the fixed data of a relic and puts a relic into its starting state. The data joins a
 * row of a constant table (images, centres, streamer distance) with outlines fetched by the same
 * index, and Reset copies it into the relic. The constructor stores its arguments and leaves the
 * rest to Reset; the destructor frees the same orbs, effects and grey copies that Reset drops.
 * Reset must empty the lists and load the data before it enters a state, because SetState appends
 * borders built from that data.
 */
#include "game/menus/QuestObject.h"

#include "game/menus/RelicOutlines.h"
#include "game/resources/ResourceTable.h"

namespace Gliv {

namespace {

struct RelicRow {
    const char* mName;
    int mImageId;
    int mMaskId;
    double mStreamerScale;
    TPoint<int> mImageCentre;
    TPoint<int> mMaskCentre;
    TPoint<int> mStreamerOrigin;
};

const RelicRow kRelicRows[] = {
    {"QUESTOBJECT1", IMAGE_QUESTOBJECT_QUESTOBJECT1_OBJECT, IMAGE_QUESTOBJECT_MASK1, 210.0, {0, 125}, {-12, 92},
     {-12, 280}},
    {"QUESTOBJECT2", IMAGE_QUESTOBJECT_QUESTOBJECT2_OBJECT, IMAGE_QUESTOBJECT_MASK2, 230.0, {-6, 90}, {-10, 90},
     {-10, 75}},
    {"QUESTOBJECT3", IMAGE_QUESTOBJECT_QUESTOBJECT3_OBJECT, IMAGE_QUESTOBJECT_MASK3, 165.0, {10, 90}, {8, 90},
     {7, -130}},
    {"QUESTOBJECT4", IMAGE_QUESTOBJECT_QUESTOBJECT4_OBJECT, IMAGE_QUESTOBJECT_MASK4, 225.0, {-2, -28}, {0, -28},
     {0, 70}},
    {"QUESTOBJECT5", IMAGE_QUESTOBJECT_QUESTOBJECT5_OBJECT, IMAGE_QUESTOBJECT_MASK5, 150.0, {0, 50}, {0, 126},
     {0, 120}},
};

constexpr int kRows = static_cast<int>(sizeof(kRelicRows) / sizeof(kRelicRows[0]));

} // namespace

QuestObjectInfo GetQuestObjectInfo(int relic) {
    QuestObjectInfo info;
    // Outside the table the default record goes back: null outlines, a track length of 0 and an
    // image id of -1.
    if (relic < 0 || relic >= kRows)
        return info;
    const RelicRow& row = kRelicRows[relic];
    const RelicOutline& outline = GetRelicOutline(relic);
    info.mTracks[0] = outline.mOutline;
    info.mTracks[1] = outline.mInner;
    info.mTracks[2] = outline.mPushed;
    info.mTrackLength = outline.mCount;
    info.mImageId = row.mImageId;
    info.mMaskImage = GetImageById(row.mMaskId);
    info.mBaseValue = row.mStreamerScale;
    info.mValueScale = 1.0;
    info.mSizeScale = 1.0;
    info.mOffsetA = row.mImageCentre;
    info.mMaskOffset = row.mMaskCentre;
    info.mOffsetC = row.mStreamerOrigin;
    return info;
}

const char* GetQuestObjectName(int relic) {
    return relic >= 0 && relic < kRows ? kRelicRows[relic].mName : "";
}

QuestObject::QuestObject(QuestMenu* owner, int index, int doneCount)
    : mDoneCount(doneCount), mOwner(owner), mIndex(index) {
    Reset();
}

QuestObject::~QuestObject() {
    DeleteFloatyOrbs(mFloatyOrbs);
    ClearEffects(true, true, true, true);
    FreeGreyImages();
}

void QuestObject::Reset() {
    FreeGreyImages();
    DeleteFloatyOrbs(mFloatyOrbs);
    ClearEffects(true, true, true, true);
    mInfo = GetQuestObjectInfo(mIndex);

    // SetState writes only the curves its state cares about, so each one needs a resting value
    // first: 1.0 for the two length factors, 0.0 for the others.
    mGlowCurve.SetConstant(0.0);
    mTransientLengthCurve.SetConstant(1.0);
    mTransientColorCurve.SetConstant(0.0);
    mFlashCurve.SetConstant(0.0);
    mShakeCurve.SetConstant(0.0);
    mRelicAlphaCurve.SetConstant(0.0);
    mBrightenCurve.SetConstant(0.0);
    mAmbientLengthCurve.SetConstant(1.0);
    mAmbientColorCurve.SetConstant(0.0);
    mDarkenCurve.SetConstant(0.0);
    mShadowCurve.SetConstant(0.0);
    mGlintCurve.SetConstant(0.0);
    mSpawnCurve.SetConstant(0.0);
    mStateTimer = 0;
    mAmbientDelay = 0;
    mEffectTimerA = 0;
    mEffectTimerB = 0;
    mVisibility = 0.0f;
    mAmbientTarget = 0;
    mStreamerScale = 0.0;
    mRevealLevel = 0.0;

    // A count of 0..3 starts as a ghost, 4..7 as revealed and 8 as completed. The revealing and
    // completing sequences are skipped here; they are entered through UpdateState.
    SetState(mDoneCount > 7 ? kCompleted : mDoneCount > 3 ? kRevealed : kGhost);
}

} // namespace Gliv
