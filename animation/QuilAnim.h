#pragma once

// The player of one loaded .qam animation: a widget that owners usually hold
// and update and draw themselves.

#include "animation/QADefinition.h"

#include "foundation/Buffer.h"
#include "foundation/MersenneTwister.h"
#include "widgets/Widget.h"

#include <string>
#include <utility>
#include <vector>

namespace Gliv {

class QAStateReader;
class QuilAnimListener;

class QuilAnim : public Widget {
public:
    QuilAnim(int id, QuilAnimListener* listener);
    // Shares the definition; playback starts afresh at frame 0.
    QuilAnim(const QuilAnim& other);
    QuilAnim& operator=(const QuilAnim&) = delete;
    ~QuilAnim() override;

    void Update() override;
    void UpdateF(float frac) override;
    void Draw(Graphics* g) override;

    virtual void DrawSprite(Graphics* g, QASpriteInst* instance, const QATransform* parent, const Color& color,
                            bool additive, bool frozen);
    virtual void DrawSpriteMirrored(Graphics* g, QASpriteInst* instance, const QATransform* parent,
                                    const Color& color, bool additive, bool frozen);
    virtual void Clear();
    virtual void SetName(const std::string& name);
    virtual void AddRemap(const std::string& pattern, const std::string& replacement);
    virtual bool LoadQam(const std::string& path);
    virtual bool LoadModFile(const std::string& path);
    virtual SharedImageRef Load_GetImageHook(const std::string& folder, const std::string& entryName,
                                         const std::string& fileName);
    virtual bool LoadImageFile(QAImage& entry, const std::string& folder, const std::string& entryName,
                               const std::string& fileName);
    virtual void ImageLoaded(QAImage& entry);

    // A new copy the caller owns.
    QuilAnim* Duplicate();
    // ".qam", ".txt" (a modification script), or no extension: both tried.
    bool LoadFile(const std::string& fileName, bool mirror);
    // The image files LoadFile would look for, in its order, every search
    // folder's path of each image name; only the animation file itself is
    // read, and only up to its first faulty image entry. None for a
    // modification script. Leaves the animation cleared, as LoadFile starts.
    std::vector<std::string> ListImageFiles(const std::string& fileName);
    bool SetError(const std::string& error);
    std::string Remap(const std::string& name);
    bool IsActive();
    QASpriteDef* FindSpriteDef(const char* name);
    void SetTint(const Color& color);

    // --- Playback.
    bool Play(int frameNum, bool resetAnim);
    bool Play(const std::string& frameLabel, bool resetAnim);
    bool BlendTo(const std::string& frameLabel, int blendTicks, int delayTicks);
    void Rewind();
    int FindLabelFrame(const std::string& label);
    static int FindLabelFrame(const QASpriteDef* sprite, const std::string& label);
    static void FindLabelSpan(const QASpriteDef* sprite, const std::string& label, int& start, int& end);
    void RunToLoopStart();

    // --- Instances and poses.
    bool EnsureRootInstance(const std::string& spriteName);
    void BindInstance(QASpriteInst* instance, QASpriteDef* sprite);
    void RewindInstance(QASpriteInst* instance);
    void ComputeObjectPose(QASpriteInst* instance, int placementIndex, bool frozen, QATransform& transform,
                           Color& color);
    void ComputeInstancePoses(QASpriteInst* instance, const QATransform* parent, const Color& color, bool frozen);
    void StepInstanceEffects(QASpriteInst* instance, const QAObjectPos* placement);
    void PruneEffects(QASpriteInst* instance, bool force);
    static bool InstanceHasEffects(const QASpriteInst* instance);

    void DrawInstanceEffects(Graphics* g, QASpriteInst* instance, const QATransform* parent, const Color& color,
                             bool front);

    // --- Saved playback state.
    bool WritePlaybackState(Buffer& buffer);
    bool ReadPlaybackState(Buffer& buffer);
    void WriteInstanceState(Buffer& buffer, QASpriteInst* instance);
    bool ReadInstanceState(Buffer& buffer, QASpriteInst* instance);

    // --- Lookups for the modification scripts.
    QAObjectInst* FindObjectByPath(const std::string& path);
    QAObjectInst* FindObjectBelow(QASpriteInst* instance, const std::string& path);
    // Sets the occurrence-th match (every match for a negative counter).
    static void ReplaceCommandParam(std::vector<QAFrame>& frames, const std::string& pattern, int& occurrence,
                                    const std::string& value);

    int mAnimId = 0;
    QuilAnimListener* mListener = nullptr;
    std::vector<std::string> mSearchFolders;
    int mFileVersion = 0;
    Buffer mFingerprint;
    float mSceneScale = 1.0f;
    float mArtScale = 1.0f;
    bool mIsLoaded = false;
    std::string mName;
    std::string mSourcePath;
    std::vector<std::pair<std::string, std::string>> mRenameRules;
    int mFileFrameRate = 0;
    TRect<int> mBounds;
    std::string mErrorText;
    std::string mCurrentLabel;
    std::vector<QAImage> mImageEntries;
    QASpriteInst* mRootInstance = nullptr;
    QADefinition* mDefinition = nullptr;
    float mBlendLength = 0.0f;
    float mBlendElapsed = 0.0f;
    float mBlendHold = 0.0f;
    MersenneTwister mEffectRandom;
    bool mEffectRandomSeeded = false;
    GlivTransform2D mPlacement;
    Color mTint = Color::White;
    bool mPosesStale = true;
    bool mPlaying = false;
    bool mMirrored = false;
    bool mPaused = false;

    // --- Steps of playback.
    void AdvancePlayback(float frac);
    void AdvanceInstance(QASpriteInst* instance, const QAObjectPos* placement, float frac);
    void ProcessNewFrames(QASpriteInst* instance, const QAObjectPos* placement);
    void ExecuteFrame(QASpriteInst* instance, QAFrame& frame, const QAObjectPos* placement);
    void ExecuteFrameTree(QASpriteInst* instance, const QAObjectPos* placement);

protected:
    bool LoadSpriteDef(Buffer& buffer, QASpriteDef& sprite);

private:
    // Whether the last image lookup created its image.
    bool mLastImageCreated = false;
    // While loading: the file size, the bytes read and the placements built.
    int mLoadSize = 0;
    int mLoadRead = 0;
    size_t mLoadedPlacements = 0;

    int LoadU8(Buffer& buffer);
    int LoadS16(Buffer& buffer);
    int LoadU16(Buffer& buffer);
    int LoadS32(Buffer& buffer);
    int LoadCount(Buffer& buffer);
    std::string LoadString(Buffer& buffer);
    int LoadBytesLeft() const;

    // The file's bytes and its header up to the image count, checked.
    bool BeginQam(const std::string& path, Buffer& buffer, int* imageCount);
    // One image entry: its name as renamed, without tag and cel grid, and
    // its cels, blending and placement.
    bool ReadImageEntry(Buffer& buffer, QAImage& entry);
    // The image file names of an entry's name, which separates them by commas.
    static std::vector<std::string> SplitImageNames(const std::string& name);
    // Where a search folder puts an image file of an animation in folder.
    static std::string ImageSearchPath(const std::string& searchFolder, const std::string& folder,
                                       const std::string& fileName);
    // A name from a data file is looked for only below the data folder.
    static bool IsSearchableImageName(const std::string& fileName);
    // Lower case, with its dot; empty for none.
    static std::string LoadExtension(const std::string& fileName);
    bool CheckLoadedStructure();
    void RunAddParticleEffect(QASpriteInst* instance, const std::string& param, const QAObjectPos* placement);
    void RunPlaySample(const std::string& param);
    void DrawImagePlacement(Graphics* g, QASpriteInst* instance, QAObjectInst* object, const QAObjectPos& placement,
                            QATransform matrix, const Color& color, bool additive, bool mirrored);
    void RewindRootForRestore();
    bool ReadInstanceState(QAStateReader& reader, QASpriteInst* instance);
};

// The name matcher of the modification scripts: "*" wildcards at either end.
bool MatchNamePattern(const std::string& text, const std::string& pattern);
// One remap rule: whether pattern matches name, and the result in result.
bool WildcardRemap(const std::string& name, const std::string& pattern, const std::string& replacement,
                   std::string& result);
std::string BuildRemappedName(const std::string& name, size_t start, size_t end, const std::string& replacement);

} // namespace Gliv
