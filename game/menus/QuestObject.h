#pragma once

// One of the five relics on the quest map: its fixed data, its state machine
// (ghost, revealing, revealed, completing, completed), the curves that drive
// its drawing, its border effects and light streamers, the two grey copies
// of its image and the quest orbs flying into its sockets.

#include "foundation/CurvedVal.h"
#include "foundation/Point.h"
#include "game/menus/RelicUnderlay.h"
#include "game/menus/StreamerEffect.h"

#include <vector>

namespace Gliv {

class BorderEffect;
class Graphics;
class Image;
class MemoryImage;
class PIEffect;
class QuestMenu;
class StreamerEffect;

// The fixed data of one relic, built afresh on each request.
struct QuestObjectInfo {
    // Outline A, the third list (nothing reads it) and outline B, which is
    // outline A pushed out by about 50 units. Each holds mTrackLength (x, y)
    // pairs in design units around the relic's centre, point 0 at the top.
    const float* mTracks[3] = {};
    int mTrackLength = 0;
    int mImageId = -1;
    Image* mMaskImage = nullptr;
    // The streamers' inner distance before mValueScale.
    double mBaseValue = 0.0;
    // The streamers' distance factor and length factor.
    double mValueScale = 1.0;
    double mSizeScale = 1.0;
    // Design units relative to the relic's position: the relic image's
    // centre, the mask's centre and the origin of the streamers.
    TPoint<int> mOffsetA;
    TPoint<int> mMaskOffset;
    TPoint<int> mOffsetC;

    const float* OutlineA() const { return mTracks[0]; }
    const float* OutlineB() const { return mTracks[2]; }
};

// Relic 0..4; any other index gives an empty record.
QuestObjectInfo GetQuestObjectInfo(int relic);
// The relic's name in image names ("QUESTOBJECT1".."QUESTOBJECT5"); empty
// outside 0..4.
const char* GetQuestObjectName(int relic);

// A quest orb flying from the banner into one of the relic's sockets.
struct FloatyOrb {
    // 0 to 1 over 150 updates: rises, holds, falls once the orb has landed.
    CurvedVal mLifeCurve;
    // 0 to 1 over 100 updates along the flight line.
    CurvedVal mTravelCurve;
    // Sideways swing off the flight line, design units.
    CurvedVal mSwingCurve;
    // Where the flight starts, design units.
    double mStartX = 0.0;
    double mStartY = 0.0;
    // The socket it fills: the relic's done count before the quest was added.
    int mTargetSocket = 0;
    // The arrival burst, a copy owned by the orb.
    PIEffect* mEffect = nullptr;
};

// Deletes each orb with its particle effect and empties the list.
void DeleteFloatyOrbs(std::vector<FloatyOrb*>& orbs);

class QuestObject {
public:
    enum State { kGhost = 0, kRevealing = 1, kRevealed = 2, kCompleting = 3, kCompleted = 4 };

    static constexpr int kRevealUpdates = 230;
    static constexpr int kCompleteUpdates = 430;
    static constexpr int kAmbientStreamers = 150;
    static constexpr int kCompletedStreamers = 70;

    // Built in the state its done count gives.
    QuestObject(QuestMenu* owner, int index, int doneCount);
    ~QuestObject();
    QuestObject(const QuestObject&) = delete;
    QuestObject& operator=(const QuestObject&) = delete;

    // Drops the grey copies, the orbs and every effect, copies the relic's
    // data again and enters the state of the done count.
    void Reset();
    void SetState(int state);
    // One step of the state machine; true when the state changed. Waits
    // while orbs are in flight.
    bool UpdateState();
    // Curves, streamers, borders, the reveal level and the orbs; runs
    // whether or not the relic is near the view.
    void Update();
    void AddStreamer(bool transient);

    // The grey copies, built a slice at a time: spends up to budget (1.0 is
    // one whole image) and returns what is left.
    float MakeGreyImages(float budget);
    // Converts the pixels from..to (fractions of the image, row order).
    static void GreyPixelRange(Image* source, MemoryImage* dest, float brightness, float gamma, float from,
                               float to);
    void FreeGreyImages();
    // Moves the translation to the relic image's top-left corner.
    void TranslateToRelic(Graphics* g);
    // The first group is the transient one, the second the persistent one.
    void ClearEffects(bool first, bool second, bool streamers, bool borders);
    // Orbs in flight, or revealing or completing.
    bool IsBusy();
    // Revealing, revealed, or a ghost one quest short of its reveal.
    bool WantsGreyImages();

    // Drawing at the relic's origin (x, y), pixels. wholePixels: the
    // device's transform moves the drawing by whole pixels, so still bands
    // may be laid from their kept pictures. ownIdentity: the device
    // transform on top is an identity the caller pushed for the relic, which
    // the pictures laid at whole pixels leave out.
    void DrawBody(Graphics* g, int x, int y, bool wholePixels = false, bool ownIdentity = false);
    void DrawSockets(Graphics* g, int x, int y);
    void DrawGlow(Graphics* g, float a, float b, float c);
    // What the streamers are cut to, in pixels where DrawBody draws them
    // (the relic's origin moved by its streamer offset): the mask's box and
    // the region round its seen texels. Empty without a mask.
    std::vector<StreamerHalfPlane> RayCut();
    // The shadow and the two tinted copies of the relic under its borders,
    // at the relic's centre (cx, cy), pixels. With withOwn (no border lies
    // between), the relic's own layers (its picture and glows) are laid in
    // the same picture when none of them is changing; true when they were.
    // ownIdentity as DrawBody takes it.
    bool DrawUnderlay(Graphics* g, Image* relic, float cx, float cy, bool withOwn, bool ownIdentity = false);
    // The relic's own layers over its underlay as DrawBody draws them (its
    // picture, brightened, then its glows), placed against (originX,
    // originY); false when one of them is changing or cannot be laid so.
    bool OwnLayers(Image* relic, float cx, float cy, float originX, float originY,
                   std::vector<RelicUnderlay::Layer>* layers);
    // A picture lays an added light as its layers drawn one by one do only
    // when no normal layer follows the light in it: the device clamps the
    // sum over the background at every pass, the picture only once. Moves
    // the layers from the first normal one after a light into over; false
    // when over would itself hold a light under a normal layer.
    static bool SplitAfterLight(std::vector<RelicUnderlay::Layer>* layers, std::vector<RelicUnderlay::Layer>* over);

    int mState = kGhost;
    QuestObjectInfo mInfo;
    // Grey copies of the relic image: pale (x 2, gamma 0.5) and dark (x 1.1,
    // gamma 4), and how much of each is made.
    MemoryImage* mPaleImage = nullptr;
    MemoryImage* mDarkImage = nullptr;
    float mPaleProgress = 0.0f;
    // The still layers under the borders, laid together once, with the
    // relic's own layers up to its added light when they are still too;
    // and its own layers above the light.
    RelicUnderlay mUnderlay;
    RelicUnderlay mOwnOver;
    // Round the seen texels of mMaskScanOf (the mask image both were made
    // from), in the mask's pixels: the rays are cut to it as well as to the
    // mask's box, since none shows outside the mask. Empty when the mask's
    // pixels cannot be read: the box alone cuts them.
    std::vector<StreamerHalfPlane> mMaskRegion;
    // The parts of the mask that hold its seen texels, the only ones
    // written to the mask (RelicUnderlay::SeenParts); empty when its pixels
    // cannot be read: the mask is written whole.
    std::vector<TRect<int>> mMaskParts;
    Image* mMaskScanOf = nullptr;
    float mDarkProgress = 0.0f;
    std::vector<FloatyOrb*> mFloatyOrbs;
    // Completed quests of this relic, 0..8.
    int mDoneCount = 0;
    // Persistent border effects (the second group).
    std::vector<BorderEffect*> mBorders2;
    // Transient border effects (the first group).
    std::vector<BorderEffect*> mBorders1;
    // Transient streamers (first group) and ambient streamers (second).
    std::vector<StreamerEffect*> mStreamers1;
    std::vector<StreamerEffect*> mStreamers2;

    QuestMenu* mOwner = nullptr;
    int mIndex = 0;

    // Each time its value passes a whole number one transient streamer is added.
    CurvedVal mSpawnCurve;
    // Amplitude of the random offset, design units.
    CurvedVal mShakeCurve;
    CurvedVal mGlowCurve;
    // Extra strength of the purple glow layer.
    CurvedVal mFlashCurve;
    // The relic image in its own colours, and again drawn additively.
    CurvedVal mRelicAlphaCurve;
    CurvedVal mBrightenCurve;
    CurvedVal mTransientLengthCurve;
    CurvedVal mAmbientLengthCurve;
    // A black layer over the whole screen.
    CurvedVal mDarkenCurve;
    CurvedVal mTransientColorCurve;
    CurvedVal mAmbientColorCurve;
    CurvedVal mGlintCurve;
    // The mask drawn in black.
    CurvedVal mShadowCurve;

    // 0..1: how far the colours have come through; multiplies the glow.
    double mRevealLevel = 0.0;
    // Updates left while revealing or completing.
    int mStateTimer = 0;
    // Updates before the ambient streamers are topped up again.
    int mAmbientDelay = 0;
    int mAmbientTarget = 0;
    // When A runs out the ambient streamers go, when B runs out the
    // transient ones.
    int mEffectTimerA = 0;
    int mEffectTimerB = 0;
    // Pixels, drawn again each update while the relic shakes.
    int mShakeX = 0;
    int mShakeY = 0;
    // (0.85 - distance from the scroll position) / 0.85; drawn only above 0.
    float mVisibility = 0.0f;
    double mStreamerScale = 0.0;
    int mUpdateCount = 0;

private:
    // mMaskParts and mMaskRegion made from one scan of the mask, when they
    // are not of it already.
    void ScanMask();
    // A border between outline A and outline B, appended to the list: drawn
    // in layer order, with the image as its band (-1 for none) and the
    // relic's particle effect of that name (null for none).
    BorderEffect* NewBorder(std::vector<BorderEffect*>& list, int layer, int imageId, const char* effectName);
};

} // namespace Gliv
