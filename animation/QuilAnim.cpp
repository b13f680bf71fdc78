/*
 * Manages the life of an animation player: construction, sharing copies, clearing, choosing a
 * loader by extension, and lookups by name. Copies share one definition, whose share count is the
 * number of holders beyond the first, while each player has its own instance tree. LoadFile clears
 * the player before it reads anything, so state meant for the new animation must be set after
 * that. The script lookups walk the instance tree for objects and the frame lists for commands.
 */
#include "animation/QuilAnim.h"

#include "animation/AnimStrings.h"
#include "foundation/StringUtils.h"

#include <cstring>

namespace Gliv {

QuilAnim::QuilAnim(int id, QuilAnimListener* listener)
{
    if (gAnimApp)
        gAnimApp->AddQuilAnim(this);
    mAnimId = id;
    mListener = listener;
    // A virtual call during construction runs this class's Clear, not an override. The same holds
    // in the destructor.
    Clear();
    mSearchFolders = {"images\\", ""};
}

// The Widget base is default-constructed here, so of its state just the fields assigned below
// carry over. A new member of this class needs its own line too.
QuilAnim::QuilAnim(const QuilAnim& other)
{
    mX = other.mX;
    mY = other.mY;
    mWidth = other.mWidth;
    mHeight = other.mHeight;
    mVisible = other.mVisible;
    mAcceptsMouse = other.mAcceptsMouse;
    mDisabled = other.mDisabled;
    mSeeThrough = other.mSeeThrough;
    mColors = other.mColors;
    mFlagMask = other.mFlagMask;
    mZOrder = other.mZOrder;
    mDrawPriority = other.mDrawPriority;
    if (gAnimApp)
        gAnimApp->AddQuilAnim(this);

    mAnimId = other.mAnimId;
    mListener = other.mListener;
    mSearchFolders = other.mSearchFolders;
    mFileVersion = other.mFileVersion;
    mFingerprint = other.mFingerprint;
    mSceneScale = other.mSceneScale;
    mArtScale = other.mArtScale;
    mIsLoaded = other.mIsLoaded;
    mName = other.mName;
    mSourcePath = other.mSourcePath;
    mRenameRules = other.mRenameRules;
    mFileFrameRate = other.mFileFrameRate;
    mBounds = other.mBounds;
    mErrorText = other.mErrorText;
    mCurrentLabel = other.mCurrentLabel;
    mImageEntries = other.mImageEntries;
    mDefinition = other.mDefinition;
    // Pairs with the decrement in Clear: two copies of one original bring the count to 2, and the
    // last of the three holders deletes the definition.
    if (mDefinition)
        ++mDefinition->mShareCount;
    // Just a blank instance: frame position, children and effects of the original are not carried
    // over.
    if (other.mRootInstance)
        mRootInstance = new QASpriteInst();
    mBlendLength = other.mBlendLength;
    mBlendElapsed = other.mBlendElapsed;
    mBlendHold = other.mBlendHold;
    // The copy continues from the same random state, so both players draw the same sequence from
    // here on.
    mEffectRandom.SetState(other.mEffectRandom.GetState());
    mEffectRandomSeeded = other.mEffectRandomSeeded;
    mPlacement = other.mPlacement;
    mTint = other.mTint;
    mPosesStale = true;
    mPlaying = other.mPlaying;
    mMirrored = other.mMirrored;
    mPaused = other.mPaused;
}

QuilAnim::~QuilAnim()
{
    if (gAnimApp)
        gAnimApp->RemoveQuilAnim(this);
    Clear();
}

QuilAnim* QuilAnim::Duplicate()
{
    return new QuilAnim(*this);
}

// The id, listener, search folders, placement and scales are left alone and survive a reload.
void QuilAnim::Clear()
{
    mMirrored = false;
    mTint = Color::White;
    mIsLoaded = false;
    mEffectRandomSeeded = false;
    mPlaying = false;
    mFileFrameRate = 0;
    mErrorText.clear();
    mImageEntries.clear();
    mName.clear();
    mRenameRules.clear();
    mFingerprint.Clear();
    if (mDefinition) {
        if (mDefinition->mShareCount > 0)
            --mDefinition->mShareCount;
        else
            delete mDefinition;
        mDefinition = nullptr;
    }
    mPosesStale = true;
    // The tree goes after the definition, which may already be deleted, so the instance destructor
    // must not read mSprite or the names.
    delete mRootInstance;
    mRootInstance = nullptr;
}

void QuilAnim::SetName(const std::string& name)
{
    mName = name;
}

void QuilAnim::AddRemap(const std::string& pattern, const std::string& replacement)
{
    mRenameRules.emplace_back(pattern, replacement);
}

// Returns false so that a failing loader can report and leave in one statement.
bool QuilAnim::SetError(const std::string& error)
{
    mErrorText = error;
    return false;
}

void QuilAnim::SetTint(const Color& color)
{
    mTint = color;
    MarkDirty();
}

std::string QuilAnim::LoadExtension(const std::string& fileName)
{
    const size_t dot = fileName.rfind('.');
    return dot == std::string::npos ? std::string() : StringToLower(fileName.substr(dot));
}

bool QuilAnim::LoadFile(const std::string& fileName, bool mirror)
{
    Clear();
    // Must follow Clear, which resets the flag.
    mMirrored = mirror;
    const std::string extension = LoadExtension(fileName);
    if (extension == ".qam")
        return LoadQam(fileName);
    if (extension == ".txt") {
        const bool loaded = LoadModFile(fileName);
        // Fills in a general message if the script loader failed without leaving its own.
        if (!loaded && mErrorText.empty())
            mErrorText = "Mod file loading error";
        return loaded;
    }
    if (extension.empty()) {
        if (LoadQam(fileName + ".qam"))
            return true;
        return LoadModFile(fileName + ".txt");
    }
    return false;
}

bool QuilAnim::InstanceHasEffects(const QASpriteInst* instance)
{
    if (!instance)
        return false;
    if (!instance->mEffects.empty())
        return true;
    for (const QAObjectInst& object : instance->mObjectInstances)
        if (InstanceHasEffects(object.mChildInstance.get()))
            return true;
    return false;
}

// A stopped animation stays active while an effect remains on any instance of the tree.
bool QuilAnim::IsActive()
{
    if (mPlaying)
        return true;
    return InstanceHasEffects(mRootInstance);
}

// The first match wins. The root sprite is not searched, and the result points into the shared
// definition.
QASpriteDef* QuilAnim::FindSpriteDef(const char* name)
{
    if (!mDefinition || !name)
        return nullptr;
    for (QASpriteDef& sprite : mDefinition->mSprites)
        if (sprite.mName && EqualsNoCase(sprite.mName, name))
            return &sprite;
    return nullptr;
}

// An empty pattern matches nothing. Without a star the match is exact, case included; the star
// forms ignore case. "go*" compares the first two characters, "*.wav" the last four, and "*ab*"
// looks for "ab" anywhere.
bool MatchNamePattern(const std::string& text, const std::string& pattern)
{
    const size_t n = pattern.size();
    if (n == 0)
        return false;
    auto equalBlind = [](const std::string& a, const std::string& b) { return EqualsNoCase(a, b); };
    if (pattern[0] != '*') {
        if (pattern[n - 1] == '*')
            return text.size() >= n - 1 && equalBlind(text.substr(0, n - 1), pattern.substr(0, n - 1));
        return text == pattern;
    }
    if (n == 1)
        return true;
    if (pattern[n - 1] != '*')
        return text.size() >= n - 1 && equalBlind(text.substr(text.size() - (n - 1)), pattern.substr(1));
    return StringToLower(text).find(StringToLower(pattern.substr(1, n - 2))) != std::string::npos;
}

// The pattern is tested against the command, not its parameter. The counter belongs to the caller
// and carries over between calls: starting at 2, the first match lowers it to 1, the second is set
// and leaves 0, and further calls return at once. A negative counter never reaches 1, so every
// match is set.
void QuilAnim::ReplaceCommandParam(std::vector<QAFrame>& frames, const std::string& pattern, int& occurrence,
                                   const std::string& value)
{
    if (occurrence == 0)
        return;
    for (QAFrame& frame : frames) {
        for (QACommand& command : frame.mCommands) {
            if (!MatchNamePattern(command.mCommand, pattern))
                continue;
            if (occurrence <= 1)
                command.mParam = value;
            const int before = occurrence--;
            if (before == 1)
                return;
        }
    }
}

// The result points into the instance tree and dies with it, for example in Clear.
QAObjectInst* QuilAnim::FindObjectByPath(const std::string& path)
{
    EnsureRootInstance("");
    if (!mRootInstance)
        return nullptr;
    return FindObjectBelow(mRootInstance, path);
}

QAObjectInst* QuilAnim::FindObjectBelow(QASpriteInst* instance, const std::string& path)
{
    if (!instance)
        return nullptr;
    const size_t split = path.find('\\');
    const std::string head = path.substr(0, split);
    // The path "body\arm" finds "body" here, then "arm" in its child instance. The first object
    // with a matching name decides; a later one of the same name is not tried.
    for (QAObjectInst& object : instance->mObjectInstances) {
        if (!object.mName || !EqualsNoCase(object.mName, head))
            continue;
        if (split == std::string::npos)
            return &object;
        return object.mChildInstance ? FindObjectBelow(object.mChildInstance.get(), path.substr(split + 1)) : nullptr;
    }
    return nullptr;
}

} // namespace Gliv
