#pragma once

// The full-screen picture behind the boards and the menus. It shows its still
// image as soon as a worker thread has loaded it, then the .qam animation the
// still was taken from, loaded on a second worker; on request it renders
// itself into a cached picture that the level transitions and menu orbs use.

#include "animation/QuilAnim.h"
#include "animation/QuilAnimListener.h"
#include "foundation/Color.h"
#include "foundation/CurvedVal.h"
#include "game/app/WorkerThread.h"
#include "graphics/SharedImage.h"
#include "graphics/SharedRenderTarget.h"
#include "resources/ResourceRecords.h"
#include "widgets/Widget.h"

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace Gliv {

class Graphics3D;

// The animation player of backgrounds; it finds its images as any player does.
class BkgQuilAnim : public QuilAnim {
public:
    BkgQuilAnim(int id, QuilAnimListener* listener) : QuilAnim(id, listener) {}
};

class Background : public Widget, public QuilAnimListener {
public:
    // What loading a sample gives for a name no sound resource has.
    static constexpr int kNoSound = -2;

    // path: a .qam animation (its still lies beside it under "flattenedqam")
    // or an image. load: load the still now; animate: the owner allows the
    // animation to run.
    Background(const std::wstring& path, bool load, bool animate);
    ~Background() override;
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;

    void Update() override;
    void Draw(Graphics* g) override;

    // Load stage 1: the still image (normally on the first worker).
    virtual void LoadAnimation();
    // The picture of the background: the still, or the animation rendered
    // once. Empty without waiting while the still is loading; releaseAnim
    // freezes the look and deletes the animation.
    virtual SharedImageRef GetBackgroundImage(bool wait, bool releaseAnim);
    void QuilAnimPlaySample(const std::string& name, int pan, double volume, double pitch) override;
    // Behind the occluder, a picture of the animation with no see-through
    // pixel, drawn whole in the normal mode, is laid as a copy rather than
    // blended: the same pixels, without reading those it covers.
    int QuilAnimImagePredraw(QASpriteInst* instance, QAObjectInst* object, QATransform* transform, Image* image,
                             Graphics* g, int drawCount) override;
    using QuilAnimListener::QuilAnimCommand;
    bool QuilAnimCommand(int id, QASpriteInst* instance, const std::string& command,
                         const std::string& param) override;

    // The picture, as GetBackgroundImage gives it, for a keeper that shows
    // it after this background has gone (a finished game's, in the picker's
    // orb): a picture rendered into a target hands the target over to
    // keeper, locked, and this background forgets the picture, rendering
    // afresh when asked again.
    SharedImageRef HandOverPicture(SharedRenderTarget& keeper);
    // The animation; with wait set, loads it first when it is not there.
    QuilAnim* GetAnimation(bool wait);
    // The picture with its device texture made now, so that none is uploaded
    // while a transition flies.
    void PrepareImage();
    // A sound id for a sample of the animation, -1 when it cannot be loaded,
    // kNoSound when no sound resource has the name.
    int LoadBackgroundSound(const std::string& name);

    WorkerThread mStage1Thread;
    WorkerThread mStage2Thread;
    std::wstring mPath;
    SharedRenderTarget mRenderTarget;
    ResourceRef mImageRes;
    SharedImageRef mImage;
    QuilAnim* mAnim = nullptr;
    bool mAnimStarted = false;
    bool mAnimate = false;
    bool mImageRendered = false;
    bool mImageDirty = false;
    double mImgScale = 1.0;
    double mDrawScale = 1.0;
    bool mCentered = true;
    // 0 nothing loaded, 1 still loaded (or skipped), 2 animation queued,
    // 3 animation loaded. Written by the workers.
    std::atomic<int> mLoadStage{0};
    std::vector<std::string> mSoundResIds;
    std::vector<int> mSoundIds;
    int mScoreWaitLimit = 0;
    int mScoreWaitCount = 0;
    float mAnimTime = 0.0f;
    CurvedVal mAnimSpeed;
    CurvedVal mImageAlpha;
    CurvedVal mFlash;
    Color mColor = Color::White;
    // What stands in front of the picture, drawn first through the 3D device
    // when set, writing the depth of what it covers: the picture is then laid
    // only where it left the depth clear, not filled and then covered. Returns
    // false when it drew nothing.
    std::function<bool(Graphics*)> mOccluder;
    // Behind the occluder, an opaque picture and the light added over it
    // next are laid together in one pass where the device can; cleared, they
    // are laid one after the other.
    bool mLightInOnePass = true;
    // In that pass, a light drawn larger than its texels is read at its
    // nearest texel rather than filtered, a glow too soft for the filter to
    // show, and only where it adds at least a quarter of a level; cleared,
    // it is filtered, all over.
    bool mLightReadNearest = true;
    // Without an occluder too, an opaque picture is laid as a copy (and with
    // its light in one pass when mLightInOnePass says so), as behind one: for
    // a sky that covers the screen whatever lies under it.
    bool mCopiesWithoutOccluder = false;

private:
    // An opaque picture held back from its draw until the animation's next
    // draw tells whether it is a light to add over it.
    struct HeldPicture {
        Image* mImage = nullptr;
        // Where its texels land: scaled along the axes, then moved.
        float mScaleX = 1.0f;
        float mScaleY = 1.0f;
        float mX = 0.0f;
        float mY = 0.0f;
        // Unscaled at a whole pixel: copied texel for pixel, else filtered.
        bool mWhole = true;
        Color mColor;
    };

    // Lays the held picture as the animation would have, then lets it go.
    void LayHeldPicture(Graphics* g);
    // Lays the held picture with the light about to be drawn (at transform,
    // additive) added in the same pass; false, drawing nothing, when that
    // cannot be done.
    bool LayHeldPictureWithLight(Graphics* g, Graphics3D* g3d, const QATransform& transform, Image* light);

    // Where a light adds at least a quarter of a level, for the light whose
    // texels were looked at.
    struct LitLight {
        const Image* mSource = nullptr;
        int mSourceWidth = 0;
        int mSourceHeight = 0;
        TRect<int> mLit;
    };

    // The texels of the light that add at least a quarter of a level, looked
    // for when they are not yet known; null when they cannot be.
    const TRect<int>* LitTexelsOf(Image* light);

    // The animation is being drawn behind what the occluder drew, or lays
    // its opaque pictures as copies without one.
    bool mBehindOccluder = false;
    HeldPicture mHeld;
    LitLight mLitLight;

    static void Stage1Proc(void* background);
    static void Stage2Proc(void* background);
    // Load stage 2: the animation and its samples.
    void LoadStage2();
    void PreloadSamples(const QASpriteDef& sprite);
    void DeleteAnimation();

    // Samples loaded straight from their files, by name, so that playing one
    // again reuses its id.
    std::map<std::string, int> mFileSounds;
    // The sound lists are filled by the second worker and by playing.
    std::mutex mSoundLock;
};

} // namespace Gliv
