/*
 * Moves a tree of sprite instances through their frames and runs the commands attached to those
 * frames. A step first advances positions from the root down, then walks the tree again to execute
 * newly entered frames, so commands see positions that are already settled for that step. Poses
 * are computed afterwards in Update, and mPosesStale marks the time in between. Play, Rewind and
 * BlendTo reposition the root and share the blend fields with the stepping code: a pending
 * mBlendHold delays both movement and frame commands. Particle effects started by commands are
 * owned by the instance that ran them and travel with it through a blend.
 */
#include "animation/AnimStrings.h"
#include "animation/AnimTiming.h"
#include "animation/QuilAnim.h"
#include "animation/QuilAnimListener.h"

#include "foundation/PathUtils.h"
#include "foundation/StringUtils.h"
#include "particles/PIEffect.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace Gliv {

namespace {

// Safety net for a main sprite whose loop start lies further away than any
// animation plays before it loops (a tiny frame rate): at 100 updates per
// second this is over a quarter of an hour.
constexpr int kMaxRunToLoopStartUpdates = 100000;
// Warm-up of a new particle effect, in effect updates.
constexpr double kMaxEffectWarmUp = 100000.0;

// Empty pieces are kept, so "a,,b" gives three tokens. Even an empty text gives one token, which
// is why callers may read tokens[0] without a test.
std::vector<std::string> SplitTokens(const std::string& text)
{
    std::vector<std::string> tokens;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        tokens.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            return tokens;
        start = comma + 1;
    }
}

std::string RemoveSpaces(const std::string& text)
{
    std::string result;
    // The cast is needed because isspace is undefined for negative values, which a plain char
    // above 127 can have.
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c)))
            result += c;
    return result;
}

bool StartsWithNoCase(const std::string& text, std::string_view prefix)
{
    return text.size() >= prefix.size() && EqualsNoCase(std::string_view(text).substr(0, prefix.size()), prefix);
}

// The value stays in 64 bits but within int range, so callers can add 1 or subtract two results
// without overflow. Text that is not a number reads as 0.
long long ReadDelayNumber(const std::string& text)
{
    const long long value = std::strtoll(Trim(text).c_str(), nullptr, 10);
    return std::clamp<long long>(value, INT_MIN, INT_MAX);
}

double TokenDouble(const std::string& text, double fallback)
{
    double value = fallback;
    return StringToDouble(text, &value) ? value : fallback;
}

// Moves pos into [lo, lo + count), counting whole wraps.
void WrapPosition(QASpriteInst* instance, float lo, int count)
{
    // Example: lo 4, count 6 and position 23.5 lie 19.5 past the start. That is 3 whole wraps of 6
    // with 1.5 left over, so the new position is 5.5.
    const float span = static_cast<float>(count);
    const float over = instance->mFramePos - lo;
    const double wraps = std::floor(static_cast<double>(over) / span);
    instance->mFramePos = lo + static_cast<float>(over - wraps * span);
    // Rounding may land exactly on the end or just below the start.
    if (!(instance->mFramePos >= lo) || static_cast<int>(instance->mFramePos) >= static_cast<int>(lo) + count)
        instance->mFramePos = lo;
    // At least one wrap is counted, because a caller comes here after passing the end of the
    // range.
    instance->mWrapCount = AddWraps(instance->mWrapCount, static_cast<uint64_t>(std::max(1.0, wraps)));
}

} // namespace

void QuilAnim::Update()
{
    if (!mIsLoaded)
        return;
    Widget::Update();
    if (!EnsureRootInstance(""))
        return;
    // In fractional mode the steps come from separate UpdateF calls. Stepping here as well would
    // advance the animation twice.
    if (!(gAnimApp && gAnimApp->IsFractionalUpdateMode()))
        UpdateF(1.0f);
    ComputeInstancePoses(mRootInstance, nullptr, mTint, false);
    mPosesStale = false;
    if (!mPaused) {
        StepInstanceEffects(mRootInstance, nullptr);
        PruneEffects(mRootInstance, false);
    }
}

void QuilAnim::UpdateF(float frac)
{
    if (mPaused || !mIsLoaded || !EnsureRootInstance(""))
        return;
    AdvancePlayback(frac);
}

void QuilAnim::AdvancePlayback(float frac)
{
    if (!mPlaying)
        return;
    // The blend clock also runs while the hold below is pending. With 10 blend ticks and whole
    // steps, the tenth call reaches the length and sets it to 0, which ends the blend.
    if (mBlendLength > 0.0f) {
        mBlendElapsed += frac;
        if (mBlendLength <= mBlendElapsed)
            mBlendLength = 0.0f;
    }
    mPosesStale = true;
    // Play leaves out the frame commands while a hold is pending, so they are run here once it
    // expires. The root and its placed children do not advance during the hold, nor in the step
    // that ends it.
    if (mBlendHold > 0.0f) {
        mBlendHold -= frac;
        if (mBlendHold <= 0.0f) {
            mBlendHold = 0.0f;
            ExecuteFrame(mRootInstance, mRootInstance->GetFrame(), nullptr);
            for (const QAObjectPos& p : mRootInstance->GetFrame().mPlacements)
                if (p.mIsSprite)
                    if (QASpriteInst* child =
                            mRootInstance->mObjectInstances[static_cast<size_t>(p.mObjectIndex)].mChildInstance.get())
                        ExecuteFrameTree(child, &p);
        }
        return;
    }
    AdvanceInstance(mRootInstance, nullptr, frac);
    ProcessNewFrames(mRootInstance, nullptr);
    MarkDirty();
}

// Moves one instance and then the children placed on its current frame. Positions are fractional
// frame numbers, and their integer part is the frame shown. Commands are not run here;
// mEnteredFrame is left for ProcessNewFrames to pick up.
void QuilAnim::AdvanceInstance(QASpriteInst* instance, const QAObjectPos* placement, float frac)
{
    const QASpriteDef& sprite = *instance->mSprite;
    const float cur = instance->mFramePos;
    const int index = static_cast<int>(cur);
    const QAFrame& frame = sprite.mFrames[static_cast<size_t>(index)];
    // A stop frame also freezes its children, since the loop that advances them is not reached.
    if (frame.mStop)
        return;
    const float timeScale = GetTimeStretch(placement);
    // Frames per update are the frame rate divided by updates per second. At 30 frames per second
    // and a frame time of 10 that is 30 / 100, or 0.3 frames for a whole step; a time stretch of 2
    // halves it to 0.15.
    float advance = sprite.mFps / (1000.0f / static_cast<float>(GetAnimFrameTime())) * frac / timeScale;
    // A negative or endless advance (a file's frame rate, a caller's step)
    // leaves the position where it is.
    if (!(advance >= 0.0f) || !std::isfinite(advance))
        advance = 0.0f;
    instance->mFramePos = advance + cur;
    const int frameCount = static_cast<int>(sprite.mFrames.size());

    if (instance != mRootInstance) {
        if (static_cast<int>(instance->mFramePos) >= frameCount || !std::isfinite(instance->mFramePos))
            WrapPosition(instance, 0.0f, frameCount);
    } else {
        // The loop range includes its last frame: a start of 10 and a span of 5 cover frames 10 to
        // 15, which makes six frames. Hence the + 1 in the wrapping case below.
        const int end = sprite.mLoopStart + sprite.mLoopSpan;
        if (sprite.mFrames.back().mStop) {
            if (static_cast<int>(instance->mFramePos) >= end || !std::isfinite(instance->mFramePos)) {
                // The position is pinned to the last frame and marked as entered, so
                // ProcessNewFrames still runs that frame's commands although playback stops here.
                instance->mEnteredFrame = true;
                instance->mFramePos = static_cast<float>(end);
                if (sprite.mLoopSpan != 0) {
                    mPlaying = false;
                    if (mListener)
                        mListener->QuilAnimStopped(mAnimId);
                    return;
                }
                instance->mWrapCount = AddWraps(instance->mWrapCount, 1);
            }
        } else if (static_cast<int>(instance->mFramePos) >= end + 1 || !std::isfinite(instance->mFramePos)) {
            WrapPosition(instance, static_cast<float>(sprite.mLoopStart), sprite.mLoopSpan + 1);
        }
    }

    instance->mEnteredFrame = static_cast<int>(instance->mFramePos) != index;
    // A hold sends the instance back to the start of its frame each time it is about to leave.
    // With a hold of 2 on frame 7, the first two crossings return to 7.0 and the third goes
    // through. Children are not advanced in a step that is sent back.
    if (instance->mEnteredFrame && instance->mHoldFrames > 0) {
        instance->mEnteredFrame = false;
        instance->mFramePos = static_cast<float>(index);
        --instance->mHoldFrames;
        return;
    }
    // The children come from the frame held at the start of the step, even if the position has
    // just moved on to another one.
    for (const QAObjectPos& p : frame.mPlacements) {
        if (!p.mIsSprite)
            continue;
        if (QASpriteInst* child = instance->mObjectInstances[static_cast<size_t>(p.mObjectIndex)].mChildInstance.get())
            AdvanceInstance(child, &p, frac / timeScale);
    }
}

void QuilAnim::ProcessNewFrames(QASpriteInst* instance, const QAObjectPos* placement)
{
    if (instance->mEnteredFrame)
        ExecuteFrame(instance, instance->GetFrame(), placement);
    const QAFrame& frame = instance->GetFrame();
    if (!frame.mStop) {
        // A running frame number that keeps rising across loops: 20 frames, 2 wraps and frame 5
        // give 45 before masking. A looping parent therefore does not look as if it had jumped
        // back.
        const uint64_t running = (static_cast<uint64_t>(instance->mSprite->mFrames.size()) *
                                      static_cast<uint64_t>(static_cast<uint32_t>(instance->mWrapCount)) +
                                  static_cast<uint64_t>(instance->GetFrameIndex())) &
                                 kWrapMask;
        const int seen = static_cast<int>(running);
        const int before = static_cast<int>((running - 1) & kWrapMask);
        for (const QAObjectPos& p : frame.mPlacements) {
            if (!p.mIsSprite)
                continue;
            QASpriteInst* child = instance->mObjectInstances[static_cast<size_t>(p.mObjectIndex)].mChildInstance.get();
            if (!child)
                continue;
            // A child last seen at the current or the previous running number carries on. With the
            // parent at 45, a child marked 44 continues, while one marked 43 was off the frame in
            // between and restarts. Setting mEnteredFrame makes the recursive call run the
            // commands of its first frame.
            if (child->mSeenAtParentFrame != before && child->mSeenAtParentFrame != seen) {
                child->mFramePos = 0.0f;
                child->mWrapCount = 0;
                child->mHoldFrames = 0;
                child->mEnteredFrame = true;
            }
            ProcessNewFrames(child, &p);
            child->mSeenAtParentFrame = seen;
        }
    } else if (instance == mRootInstance && mPlaying) {
        // Reaching the end of the loop range may have stopped it in this step already.
        mPlaying = false;
        if (mListener)
            mListener->QuilAnimStopped(mAnimId);
    }
}

// Executes the current frame at every level regardless of mEnteredFrame. This serves jumps and the
// end of a hold, where no crossing was detected by a normal step.
void QuilAnim::ExecuteFrameTree(QASpriteInst* instance, const QAObjectPos* placement)
{
    ExecuteFrame(instance, instance->GetFrame(), placement);
    for (const QAObjectPos& p : instance->GetFrame().mPlacements) {
        if (!p.mIsSprite)
            continue;
        if (QASpriteInst* child = instance->mObjectInstances[static_cast<size_t>(p.mObjectIndex)].mChildInstance.get())
            ExecuteFrameTree(child, &p);
    }
}

void QuilAnim::ExecuteFrame(QASpriteInst* instance, QAFrame& frame, const QAObjectPos* placement)
{
    instance->mEnteredFrame = false;
    // Undoes the rate factor in AdvanceInstance. One warm-up step moves a child by its own rate
    // over this sprite's rate, divided by the time stretch, which is exactly one frame if the
    // rates are equal and the stretch is 1.
    const float step = (1000.0f / static_cast<float>(GetAnimFrameTime())) / instance->mSprite->mFps;
    for (const QAObjectPos& p : frame.mPlacements) {
        if (!p.mIsSprite || p.mWarmUpSteps <= 0)
            continue;
        QASpriteInst* child = instance->mObjectInstances[static_cast<size_t>(p.mObjectIndex)].mChildInstance.get();
        if (!child)
            continue;
        for (int i = 0; i < p.mWarmUpSteps; ++i)
            AdvanceInstance(child, &p, step);
    }
    for (size_t i = 0; i < frame.mCommands.size(); ++i) {
        const QACommand& command = frame.mCommands[i];
        // The listener sees the command first. A true answer means it has been dealt with, and the
        // built-in handling is skipped.
        if (mListener && mListener->QuilAnimCommand(mAnimId, instance, command.mCommand, command.mParam))
            continue;
        const std::string word = StringToLower(command.mCommand);
        if (word == "delay") {
            const std::string& param = command.mParam;
            const size_t comma = param.find(',');
            if (comma == std::string::npos) {
                instance->mHoldFrames = static_cast<int>(ReadDelayNumber(param));
            } else {
                const long long lo = ReadDelayNumber(param.substr(0, comma));
                long long hi = ReadDelayNumber(param.substr(comma + 1));
                // The upper bound is excluded, so an equal or reversed pair is widened to one
                // possible value: "5,5" becomes the range 5 to 6 and gives 5. For "3,7" the
                // remainder is taken by 4, so non-negative random numbers give holds of 3 to 6.
                if (hi <= lo)
                    hi = lo + 1;
                const long long hold = static_cast<long long>(Rand()) % (hi - lo) + lo;
                instance->mHoldFrames = static_cast<int>(std::clamp<long long>(hold, INT_MIN, INT_MAX));
            }
        } else if (word == "playsample") {
            RunPlaySample(command.mParam);
        } else if (word == "addparticleeffect") {
            RunAddParticleEffect(instance, command.mParam, placement);
        }
    }
}

// The first token names the sample and is passed on unchanged. The others are options in any
// order, with spaces removed so that "volume = 0.5" is recognised too. An option that does not
// parse falls back to its default.
void QuilAnim::RunPlaySample(const std::string& param)
{
    const std::vector<std::string> tokens = SplitTokens(param);
    double volume = 1.0;
    int pan = 0;
    double steps = 0.0;
    for (size_t i = 1; i < tokens.size(); ++i) {
        const std::string token = RemoveSpaces(tokens[i]);
        if (StartsWithNoCase(token, "volume=")) {
            volume = TokenDouble(token.substr(7), 1.0);
        } else if (StartsWithNoCase(token, "pan=")) {
            if (!StringToInt(token.substr(4), &pan))
                pan = 0;
        } else if (StartsWithNoCase(token, "steps=")) {
            steps = TokenDouble(token.substr(6), 0.0);
        }
    }
    if (mListener)
        mListener->QuilAnimPlaySample(tokens[0], pan, volume, steps);
}

// Looks for the effect in a fixed order: the listener, the application's resources, then files on
// disk. The first hit wins, and nothing is added if they all fail.
void QuilAnim::RunAddParticleEffect(QASpriteInst* instance, const std::string& param, const QAObjectPos* placement)
{
    std::vector<std::string> tokens = SplitTokens(param);
    for (std::string& token : tokens)
        token = Trim(token);
    const std::string& name = tokens[0];
    QAParticleEffect record;
    bool once = false;
    for (size_t i = 1; i < tokens.size(); ++i) {
        const std::string token = RemoveSpaces(tokens[i]);
        if (StartsWithNoCase(token, "x="))
            record.mOffsetX = TokenDouble(token.substr(2), 0.0);
        else if (StartsWithNoCase(token, "y="))
            record.mOffsetY = TokenDouble(token.substr(2), 0.0);
        else if (EqualsNoCase(token, "attachemitter"))
            record.mFollowSprite = true;
        else if (EqualsNoCase(token, "once"))
            once = true;
        else if (EqualsNoCase(token, "behind"))
            record.mDrawBehind = true;
        else if (EqualsNoCase(token, "transform"))
            record.mUseSpriteTransform = true;
    }
    // The test covers just the effects on this instance and compares names exactly, so another
    // instance of the same sprite can still start its own.
    if (once)
        for (const QAParticleEffect& e : instance->mEffects)
            if (e.mName == name)
                return;

    const std::string folder = GetFileDir(mSourcePath, false);
    const std::string here = ResolvePath(name + "\\" + name, folder);
    const std::string up = ResolvePath("..\\" + name + "\\" + name, folder);
    // The name comes from a data file: file and resource paths built from it
    // must stay below the data folder; "up" climbs out of the animation's own
    // folder only.
    const bool confined = IsConfinedPath(name);
    const bool upConfined = confined && !folder.empty();

    std::unique_ptr<PIEffect> effect;
    if (mListener)
        effect.reset(mListener->QuilAnimLoadParticleEffect(name));
    if (!effect && gAnimApp) {
        AnimEffectResource resource;
        if (confined)
            resource = gAnimApp->GetEffectResourceByPath(here + ".ppf");
        if (!resource.mEffect && upConfined)
            resource = gAnimApp->GetEffectResourceByPath(up + ".ppf");
        if (!resource.mEffect)
            resource = gAnimApp->GetEffectResource("PIEFFECT_" + StringToUpper(name));
        if (resource.mEffect) {
            // The instance gets a copy, since each running effect is seeded and updated
            // separately. The hold is stored in the same record as the copy.
            effect.reset(resource.mEffect->Duplicate());
            record.mResource = resource.mHold;
        }
    }
    if (!effect && confined) {
        std::vector<std::string> paths{here + ".ppf"};
        if (upConfined)
            paths.push_back(up + ".ppf");
        paths.push_back(here + ".ip3");
        for (const std::string& searchFolder : mSearchFolders)
            paths.push_back(searchFolder + name + ".ip3");
        for (const std::string& path : paths) {
            // Each path gets a fresh object, so a load that fails halfway leaves nothing behind
            // for the next attempt.
            auto candidate = std::make_unique<PIEffect>();
            if (candidate->LoadEffect(path)) {
                effect = std::move(candidate);
                break;
            }
        }
    }
    if (!effect)
        return;

    if (!mEffectRandomSeeded) {
        mEffectRandomSeeded = true;
        mEffectRandom.Seed(static_cast<unsigned>(Rand()));
    }
    // One number is drawn whether or not the effect lists its own seeds. With a list of 4 seeds, a
    // draw of 10 picks index 2.
    const uint32_t draw = mEffectRandom.Next();
    if (effect->mSeeds.empty())
        effect->mRandom.Seed(draw);
    else
        effect->mRandom.Seed(static_cast<unsigned>(effect->mSeeds[draw % effect->mSeeds.size()]));
    effect->mReseedPending = false;

    if (placement) {
        const float perStep = static_cast<float>(placement->mWarmUpSteps) / GetTimeStretch(placement) /
                              instance->mSprite->mFps;
        // Brings the effect to the age it would have after the placement's warm-up, at 100 updates
        // per second. For example, 15 steps at 30 frames per second without stretch are 0.5
        // seconds; with the 0.5 added for rounding that is 50.5, so 50 updates run.
        const double updates = static_cast<double>(perStep) * 100.0 + 0.5;
        if (std::isfinite(updates) && updates >= 1.0) {
            const int count = static_cast<int>(std::min(updates, kMaxEffectWarmUp));
            for (int i = 0; i < count; ++i)
                effect->Update();
        }
    }
    // Ownership passes to the record as a plain pointer. Records must be moved on and not
    // duplicated, because BlendTo deletes through this pointer.
    record.mEffect = effect.release();
    record.mName = name;
    record.mLastUpdate = mTickCount;
    instance->mEffects.push_back(std::move(record));
}

bool QuilAnim::Play(int frameNum, bool resetAnim)
{
    if (!EnsureRootInstance(""))
        return false;
    QASpriteInst* root = mRootInstance;
    if (frameNum < 0 || frameNum >= static_cast<int>(root->mSprite->mFrames.size())) {
        mPlaying = false;
        return false;
    }
    // Run after any repositioning, because RunToLoopStart leaves its own frame position, wrap
    // count and holds behind.
    auto start = [&] {
        mPaused = false;
        mPlaying = true;
        root->mHoldFrames = 0;
        root->mFramePos = static_cast<float>(frameNum);
        root->mWrapCount = 0;
    };
    if (static_cast<float>(frameNum) == root->mFramePos) {
        start();
        if (resetAnim)
            PruneEffects(root, true);
    } else if (resetAnim) {
        RewindInstance(root);
        PruneEffects(root, true);
        mPlaying = false;
        RunToLoopStart();
        mBlendLength = mBlendElapsed = mBlendHold = 0.0f;
        start();
        // Pruned a second time because the frames executed on the way to the loop start can have
        // added effects.
        PruneEffects(root, true);
    } else {
        start();
    }
    // BlendTo sets the hold before it calls Play. In that case the commands wait for
    // AdvancePlayback to run them when the hold ends.
    if (mBlendHold == 0.0f) {
        ExecuteFrame(root, root->GetFrame(), nullptr);
        for (const QAObjectPos& p : root->GetFrame().mPlacements)
            if (p.mIsSprite)
                if (QASpriteInst* child = root->mObjectInstances[static_cast<size_t>(p.mObjectIndex)].mChildInstance.get())
                    ExecuteFrameTree(child, &p);
    }
    MarkDirty();
    return true;
}

// With a root sprite the label is a frame inside it. Without one the label selects which sprite
// becomes the root, and playback begins at that sprite's loop start. Playback is stopped first, so
// an unknown label leaves the animation standing still.
bool QuilAnim::Play(const std::string& frameLabel, bool resetAnim)
{
    mPlaying = false;
    if (!mIsLoaded || !mDefinition)
        return false;
    if (!mDefinition->mRootSprite) {
        if (!EnsureRootInstance(frameLabel))
            return false;
        return Play(mRootInstance->mSprite->mLoopStart, resetAnim);
    }
    if (!EnsureRootInstance(""))
        return false;
    const int frame = FindLabelFrame(frameLabel);
    if (frame < 0)
        return false;
    mCurrentLabel = frameLabel;
    return Play(frame, resetAnim);
}

int QuilAnim::FindLabelFrame(const std::string& label)
{
    if (!mDefinition)
        return -1;
    return FindLabelFrame(mDefinition->mRootSprite.get(), label);
}

int QuilAnim::FindLabelFrame(const QASpriteDef* sprite, const std::string& label)
{
    if (!sprite)
        return -1;
    // The label is looked up in upper case, so the caller's spelling may use either case as long
    // as the map keys are upper case.
    auto found = sprite->mLabels.find(StringToUpper(label));
    return found == sprite->mLabels.end() ? -1 : found->second;
}

// The span runs up to the frame before the nearest later label, or to the last frame. With labels
// at 0, 10 and 25 in 40 frames, the label at 10 spans 10 to 24 and the one at 25 spans 25 to 39.
// An unknown label gives -1 for both ends.
void QuilAnim::FindLabelSpan(const QASpriteDef* sprite, const std::string& label, int& start, int& end)
{
    start = FindLabelFrame(sprite, label);
    end = -1;
    if (start < 0)
        return;
    int next = -1;
    // The map is ordered by name rather than by frame, so all labels have to be checked to find
    // the nearest one.
    for (const auto& [name, frame] : sprite->mLabels)
        if (frame > start && (next < 0 || frame < next))
            next = frame;
    end = next >= 0 ? next - 1 : static_cast<int>(sprite->mFrames.size()) - 1;
}

// Captures the pose, colour and effects of the named objects on the current frame, switches to the
// new label, then pairs objects by name so they can blend from the captured state. Unnamed objects
// take no part.
bool QuilAnim::BlendTo(const std::string& frameLabel, int blendTicks, int delayTicks)
{
    if (!EnsureRootInstance(""))
        return false;
    // The captured child poses are read straight from the instances, so they must match the
    // present frame first.
    if (mPosesStale) {
        ComputeInstancePoses(mRootInstance, nullptr, mTint, false);
        mPosesStale = false;
    }
    struct BlendSrcData {
        std::string mName;
        QATransform mPose;
        Color mColor;
        std::vector<QAParticleEffect> mEffects;
    };
    std::vector<BlendSrcData> sources;
    QASpriteInst* root = mRootInstance;
    const QAFrame& current = root->GetFrame();
    for (size_t k = 0; k < current.mPlacements.size(); ++k) {
        const QAObjectPos& p = current.mPlacements[k];
        QAObjectInst& object = root->mObjectInstances[static_cast<size_t>(p.mObjectIndex)];
        if (!object.mName || !*object.mName)
            continue;
        BlendSrcData source;
        source.mName = object.mName;
        if (p.mIsSprite && object.mChildInstance) {
            source.mPose = object.mChildInstance->mPose;
            source.mColor = object.mChildInstance->mPoseColor;
            // The effects are taken out of the tree while the frame changes. From here on each one
            // has to be either handed back or deleted, or it leaks.
            source.mEffects = std::move(object.mChildInstance->mEffects);
            object.mChildInstance->mEffects.clear();
        } else {
            ComputeObjectPose(root, static_cast<int>(k), false, source.mPose, source.mColor);
        }
        sources.push_back(std::move(source));
    }
    std::vector<QAParticleEffect> rootEffects = std::move(root->mEffects);
    root->mEffects.clear();
    auto deleteEffects = [](std::vector<QAParticleEffect>& effects) {
        for (QAParticleEffect& e : effects)
            delete e.mEffect;
        effects.clear();
    };

    // These must be set before Play, which looks at the hold. Play is called without a reset below
    // because a reset would clear all three again.
    mBlendLength = static_cast<float>(blendTicks);
    mBlendElapsed = 0.0f;
    mBlendHold = static_cast<float>(delayTicks);

    if (mDefinition->mRootSprite) {
        const int frame = FindLabelFrame(frameLabel);
        if (frame < 0) {
            for (BlendSrcData& source : sources)
                deleteEffects(source.mEffects);
            deleteEffects(rootEffects);
            return false;
        }
        mCurrentLabel = frameLabel;
        Play(frame, false);
        mPosesStale = true;
    } else {
        EnsureRootInstance(frameLabel);
        Play(root->mSprite->mLoopStart, false);
    }

    // Carried-over effects go in front, so they keep their place ahead of the ones the new frame's
    // commands may have added.
    root->mEffects.insert(root->mEffects.begin(), std::make_move_iterator(rootEffects.begin()),
                          std::make_move_iterator(rootEffects.end()));
    for (QAObjectInst& object : root->mObjectInstances) {
        if (!object.mName || !*object.mName)
            continue;
        auto found = std::find_if(sources.begin(), sources.end(),
                                  [&](const BlendSrcData& s) { return s.mName == object.mName; });
        if (found == sources.end()) {
            object.mBlending = false;
            continue;
        }
        object.mBlending = true;
        object.mBlendFromPose = found->mPose;
        object.mBlendFromColor = found->mColor;
        if (object.mChildInstance) {
            auto& effects = object.mChildInstance->mEffects;
            effects.insert(effects.end(), std::make_move_iterator(found->mEffects.begin()),
                           std::make_move_iterator(found->mEffects.end()));
            found->mEffects.clear();
        } else {
            // The new object has no child instance to carry effects, so they end here.
            deleteEffects(found->mEffects);
        }
        // A source is used once. If two objects share a name, the first takes the first source and
        // the second takes the next one.
        sources.erase(found);
    }
    for (BlendSrcData& source : sources)
        deleteEffects(source.mEffects);
    return true;
}

void QuilAnim::Rewind()
{
    if (!EnsureRootInstance(""))
        return;
    RewindInstance(mRootInstance);
    PruneEffects(mRootInstance, true);
    mPlaying = false;
    RunToLoopStart();
    mBlendLength = mBlendElapsed = mBlendHold = 0.0f;
}

// Plays forward in whole steps instead of jumping, so that child instances and effects reach the
// state they have when the loop begins. A loop start of 0 returns at once.
void QuilAnim::RunToLoopStart()
{
    for (int i = 0; i < kMaxRunToLoopStartUpdates; ++i) {
        QASpriteInst* root = mRootInstance;
        if (!root || !root->mSprite || !(root->mFramePos < static_cast<float>(root->mSprite->mLoopStart)))
            return;
        const float pos = root->mFramePos;
        const int hold = root->mHoldFrames;
        const bool playing = mPlaying;
        const bool paused = mPaused;
        // Stepping does nothing while stopped or paused, so both flags are forced for one step and
        // then put back.
        mPlaying = true;
        mPaused = false;
        Update();
        // Update does not advance in fractional mode, so the step is made here.
        if (gAnimApp && gAnimApp->IsFractionalUpdateMode())
            UpdateF(1.0f);
        mPlaying = playing;
        mPaused = paused;
        // A stop frame or a frame rate of 0 before the loop start.
        if (mRootInstance == root && root->mFramePos == pos && root->mHoldFrames == hold)
            return;
    }
}

} // namespace Gliv
