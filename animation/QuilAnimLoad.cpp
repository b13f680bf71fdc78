/*
 * Reads a .qam animation into a definition made of image entries, sprites, per-frame placements,
 * labels and commands. LoadQam drives the work: BeginQam fills the buffer and checks the header,
 * then the image entries and sprites are read strictly in file order, because each record starts
 * where the last one ended. Reads go through the Load helpers, which keep mLoadRead in step so
 * that counts can be checked against the bytes left. CheckLoadedStructure vets the finished sprite
 * tree before the animation counts as loaded. ListImageFiles shares the header and image entry
 * readers to name image files without loading them.
 */
#include "animation/AnimStrings.h"
#include "animation/QuilAnim.h"

#include "foundation/DataFile.h"
#include "foundation/PathUtils.h"
#include "foundation/StringUtils.h"
#include "graphics/ImageAdjust.h"
#include "graphics/MemoryImage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

namespace Gliv {

namespace {

constexpr unsigned kQamMagic = 0xBAF01954u;
constexpr int kMaxVersion = 5;
// Limits on what a file may make us build: object numbers index a table per
// sprite and per instance, every frame holds a full snapshot of its objects,
// and every nesting level is one level of recursion while playing.
constexpr int kMaxObjectNumber = 65535;
// Summed over all frames of all sprites in one file, 4194304 in total.
constexpr size_t kMaxPlacements = size_t{1} << 22;
// Counted over the expanded tree, so a sprite placed twice counts twice.
constexpr size_t kMaxInstanceObjects = size_t{1} << 20;
// Levels include the outermost sprite.
constexpr int kMaxNesting = 64;

// Cuts out the text between open and close when both occur in that order;
// the rest is returned through outside (before, after).
bool CutBracketed(const std::string& name, char open, char close, std::string& inside, std::string& before,
                  std::string& after)
{
    const size_t start = name.find(open);
    if (start == std::string::npos)
        return false;
    const size_t end = name.find(close, start + 1);
    if (end == std::string::npos)
        return false;
    // "a(b)c" gives inside "b", before "a" and after "c". The outputs are written only on success.
    inside = name.substr(start + 1, end - start - 1);
    before = name.substr(0, start);
    after = name.substr(end + 1);
    return true;
}

} // namespace

// Matches without regard to case. A star counts only at the ends of the pattern: "*text*" finds
// the first occurrence, "*text" an ending, "text*" a beginning and "*" any name. The range from
// start up to end is the matched part, which BuildRemappedName replaces. An empty pattern matches
// nothing, and result is left alone when there is no match.
bool WildcardRemap(const std::string& name, const std::string& pattern, const std::string& replacement,
                   std::string& result)
{
    const size_t n = pattern.size();
    if (n == 0)
        return false;
    const std::string lowerName = StringToLower(name);
    size_t start = 0;
    size_t end = 0;
    if (pattern == "*") {
        end = name.size();
    } else if (n >= 2 && pattern.front() == '*' && pattern.back() == '*') {
        // n - 2 leaves out both stars. The pattern "**" has no text left and matches at position 0
        // with nothing to replace.
        const size_t found = lowerName.find(StringToLower(pattern.substr(1, n - 2)));
        if (found == std::string::npos)
            return false;
        start = found;
        end = found + (n - 2);
    } else if (pattern.front() == '*') {
        const std::string text = pattern.substr(1);
        if (name.size() < text.size() || !EqualsNoCase(std::string_view(name).substr(name.size() - text.size()), text))
            return false;
        start = name.size() - text.size();
        end = name.size();
    } else if (pattern.back() == '*') {
        const std::string text = pattern.substr(0, n - 1);
        if (name.size() < text.size() || !EqualsNoCase(std::string_view(name).substr(0, text.size()), text))
            return false;
        end = text.size();
    } else {
        // Without a star in the pattern, a star in the replacement stands for the whole name:
        // "arm" with "*_new" becomes "arm_new", and with "new_*" becomes "new_arm".
        if (!EqualsNoCase(name, pattern))
            return false;
        if (replacement.empty())
            result.clear();
        else if (replacement.front() == '*')
            result = name + replacement.substr(1);
        else if (replacement.back() == '*')
            result = replacement.substr(0, replacement.size() - 1) + name;
        else
            result = replacement;
        return true;
    }
    result = BuildRemappedName(name, start, end, replacement);
    return true;
}

// A star keeps the text on that side of the match. For "left_arm_01" with "arm" matched at 5 to 8,
// "*leg*" gives "left_leg_01", "*leg" gives "left_leg", "leg*" gives "leg_01" and "leg" replaces
// the whole name. start and end must lie within the name, since substr throws beyond its end.
std::string BuildRemappedName(const std::string& name, size_t start, size_t end, const std::string& replacement)
{
    const size_t n = replacement.size();
    if (n == 0)
        return {};
    // Has to come before the leading star test, which would drop the text after the match.
    if (replacement == "*")
        return name.substr(0, start) + name.substr(end);
    if (n >= 2 && replacement.front() == '*' && replacement.back() == '*')
        return name.substr(0, start) + replacement.substr(1, n - 2) + name.substr(end);
    if (replacement.front() == '*')
        return name.substr(0, start) + replacement.substr(1);
    if (replacement.back() == '*')
        return replacement.substr(0, n - 1) + name.substr(end);
    return replacement;
}

// The first matching rule wins and its result is not remapped again; a name that no rule matches
// comes back unchanged.
std::string QuilAnim::Remap(const std::string& name)
{
    std::string result;
    for (const auto& [pattern, replacement] : mRenameRules)
        if (WildcardRemap(name, pattern, replacement, result))
            return result;
    return name;
}

// Like the other Load helpers, this advances mLoadRead by the size of the read. Reading the buffer
// directly would put LoadBytesLeft, and the count checks built on it, out of step.
int QuilAnim::LoadU8(Buffer& buffer)
{
    ++mLoadRead;
    return buffer.ReadByte();
}

int QuilAnim::LoadS16(Buffer& buffer)
{
    mLoadRead += 2;
    return buffer.ReadShort();
}

// The cast keeps values above 32767 positive: two bytes of 0xFF give 65535, not -1.
int QuilAnim::LoadU16(Buffer& buffer)
{
    mLoadRead += 2;
    return static_cast<unsigned short>(buffer.ReadShort());
}

int QuilAnim::LoadS32(Buffer& buffer)
{
    mLoadRead += 4;
    return buffer.ReadLong();
}

// A byte of 255 is an escape for a longer count in the next two bytes, so 254 takes one byte and
// 255 takes three. The long form is signed; a negative count makes the callers' loops run zero
// times.
int QuilAnim::LoadCount(Buffer& buffer)
{
    const int count = LoadU8(buffer);
    return count == 255 ? LoadS16(buffer) : count;
}

std::string QuilAnim::LoadString(Buffer& buffer)
{
    std::string text = buffer.ReadString();
    // The 2 accounts for the length stored ahead of the text.
    mLoadRead += 2 + static_cast<int>(text.size());
    return text;
}

int QuilAnim::LoadBytesLeft() const
{
    // mLoadRead can pass the end of a truncated file, so the result is clamped to 0.
    return std::max(0, mLoadSize - mLoadRead);
}

// Leaves the buffer at the first image entry, where ReadImageEntry has to take over. The fields
// have no markers, so the reads must stay in this order.
bool QuilAnim::BeginQam(const std::string& path, Buffer& buffer, int* imageCount)
{
    {
        std::unique_ptr<DataFile> file = OpenDataFile(path);
        if (!file)
            return SetError("Unable to load file: " + path);
        std::vector<uchar> bytes(static_cast<size_t>(std::max<int64_t>(0, file->GetSize())));
        // Shrinks to what was really read, so that mLoadSize does not count bytes that never
        // arrived.
        bytes.resize(file->Read(bytes.data(), 1, bytes.size()));
        buffer.SetData(bytes);
        mLoadSize = static_cast<int>(bytes.size());
        mLoadRead = 0;
    }

    if (static_cast<unsigned>(LoadS32(buffer)) != kQamMagic)
        return SetError("Invalid header");
    // Compared as unsigned, so a negative version becomes a huge number and is refused too.
    const unsigned version = static_cast<unsigned>(LoadS32(buffer));
    if (version > kMaxVersion)
        return SetError("Invalid version");
    mFileVersion = static_cast<int>(version);
    mFileFrameRate = LoadU8(buffer);
    // Bounds are stored in twentieths, and integer division drops the fraction: 1010 becomes 50.
    mBounds.mX = LoadS16(buffer) / 20;
    mBounds.mY = LoadS16(buffer) / 20;
    mBounds.mWidth = LoadU16(buffer) / 20;
    mBounds.mHeight = LoadU16(buffer) / 20;

    *imageCount = std::max(0, LoadS16(buffer));
    // Every entry takes at least its name length and translation.
    if (*imageCount > LoadBytesLeft() / 6)
        return SetError("Invalid image count");
    return true;
}

// Takes settings out of the name, then reads the size and transform. "body(add)[4,2]" yields blend
// mode 1, 4 columns, 2 rows and the name "body"; "add$body" is the other way to write a tag.
// Rename rules run first, so they see the name with its settings still in it.
bool QuilAnim::ReadImageEntry(Buffer& buffer, QAImage& entry)
{
    std::string name = Remap(LoadString(buffer));
    std::string tag, before, after, inside;
    if (CutBracketed(name, '(', ')', inside, before, after)) {
        tag = StringToLower(inside);
        name = Trim(before) + after;
    } else if (const size_t dollar = name.find('$'); dollar != std::string::npos) {
        tag = StringToLower(name.substr(0, dollar));
        name = Trim(name.substr(dollar + 1));
    }
    entry.mCelColumns = 1;
    entry.mCelRows = 1;
    if (CutBracketed(name, '[', ']', inside, before, after)) {
        const std::string cels = StringToLower(inside);
        name = Trim(before + after);
        // Brackets without a comma are still cut from the name but leave a grid of 1 by 1. atoi
        // gives 0 for text that is not a number, which the check below refuses.
        if (const size_t comma = cels.find(','); comma != std::string::npos) {
            entry.mCelColumns = std::atoi(cels.substr(0, comma).c_str());
            entry.mCelRows = std::atoi(cels.substr(comma + 1).c_str());
            if (entry.mCelColumns < 1 || entry.mCelRows < 1)
                return SetError("Invalid cel grid: " + name);
        }
    }
    // A substring test, so a longer tag that contains "add" counts as well.
    if (tag.find("add") != std::string::npos)
        entry.mBlendMode = 1;

    // Older files do not store these two values; reading them anyway would shift every later
    // field.
    if (mFileVersion >= 4) {
        entry.mAuthoredWidth = LoadS16(buffer);
        entry.mAuthoredHeight = LoadS16(buffer);
    }
    auto& m = entry.mTransform.m;
    // Version 1 stores a rotation in thousandths of a radian, so 1571 is about a quarter turn. The
    // other versions store four matrix values row by row, divided by 65536 * 20, so 1310720
    // becomes 1.0.
    if (mFileVersion == 1) {
        const float angle = static_cast<float>(LoadS16(buffer)) / 1000.0f;
        m[0][0] = std::cos(angle);
        m[0][1] = -std::sin(angle);
        m[1][0] = std::sin(angle);
        m[1][1] = std::cos(angle);
    } else if (mFileVersion >= 2 || mFileVersion == 0) {
        // Version 0 files lay their images out as version 3 does.
        m[0][0] = static_cast<float>(LoadS32(buffer) / 1310720.0);
        m[0][1] = static_cast<float>(LoadS32(buffer) / 1310720.0);
        m[1][0] = static_cast<float>(LoadS32(buffer) / 1310720.0);
        m[1][1] = static_cast<float>(LoadS32(buffer) / 1310720.0);
    }
    m[0][2] = static_cast<float>(LoadS16(buffer) / 20.0);
    m[1][2] = static_cast<float>(LoadS16(buffer) / 20.0);
    entry.mName = name;
    return true;
}

// "a,b" gives two parts and "a,,b" three with an empty one in the middle. A trailing comma adds
// nothing, an empty name gives no parts, and spaces are kept.
std::vector<std::string> QuilAnim::SplitImageNames(const std::string& name)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start < name.size()) {
        size_t comma = name.find(',', start);
        if (comma == std::string::npos)
            comma = name.size();
        parts.push_back(name.substr(start, comma - start));
        start = comma + 1;
    }
    return parts;
}

// Adds a separator only when the folder lacks one; an empty folder path leaves the bare file name.
std::string QuilAnim::ImageSearchPath(const std::string& searchFolder, const std::string& folder,
                                      const std::string& fileName)
{
    std::string path = ResolvePath(searchFolder, folder);
    if (!path.empty() && path.back() != '\\' && path.back() != '/')
        path += "\\";
    return path + fileName;
}

// Shared by ListImageFiles and Load_GetImageHook, so names refused for loading are not listed
// either.
bool QuilAnim::IsSearchableImageName(const std::string& fileName)
{
    return !fileName.empty() && IsConfinedPath(fileName);
}

// Clears the current animation first. The result holds candidates, one path per search folder for
// each image name, whether or not the file exists. An unreadable entry ends the list but keeps
// what came before it.
std::vector<std::string> QuilAnim::ListImageFiles(const std::string& fileName)
{
    Clear();
    std::string path;
    const std::string extension = LoadExtension(fileName);
    if (extension == ".qam")
        path = fileName;
    else if (extension.empty())
        path = fileName + ".qam";
    std::vector<std::string> files;
    Buffer buffer;
    int imageCount = 0;
    if (path.empty() || !BeginQam(path, buffer, &imageCount))
        return files;
    const std::string folder = GetFileDir(path, false);
    for (int i = 0; i < imageCount; ++i) {
        QAImage entry;
        if (!ReadImageEntry(buffer, entry))
            break;
        for (const std::string& part : SplitImageNames(entry.mName)) {
            if (!IsSearchableImageName(part))
                continue;
            for (const std::string& searchFolder : mSearchFolders)
                files.push_back(ImageSearchPath(searchFolder, folder, part));
        }
    }
    return files;
}

// Refuses to run while a definition exists, so the animation has to be cleared between loads.
// After a failure the partly filled definition stays behind and mIsLoaded is not set here.
bool QuilAnim::LoadQam(const std::string& path)
{
    mSourcePath = path;
    if (mDefinition)
        return false;
    // The root is owned through a raw pointer, so pointers to the old one die here.
    // EnsureRootInstance gives the new one its sprite later.
    delete mRootInstance;
    mRootInstance = new QASpriteInst();
    mDefinition = new QADefinition();
    mLoadedPlacements = 0;

    Buffer buffer;
    int imageCount = 0;
    if (!BeginQam(path, buffer, &imageCount))
        return false;
    mImageEntries.assign(static_cast<size_t>(imageCount), QAImage());
    const std::string folder = GetFileDir(path, false);
    for (QAImage& entry : mImageEntries) {
        if (!ReadImageEntry(buffer, entry))
            return false;

        // Load_GetImageHook sets this flag. Resetting it keeps an entry that loads no file from
        // inheriting the previous entry's value.
        mLastImageCreated = false;
        if (!entry.mName.empty()) {
            for (const std::string& part : SplitImageNames(entry.mName))
                LoadImageFile(entry, folder, part, part);
        } else if (gAnimApp) {
            // An entry without a name shows a shared white pixel. Its bits are written only by
            // whoever creates it; later users find it filled.
            bool created = false;
            SharedImageRef white = gAnimApp->GetSharedImage("!whitepixel", "", &created, true);
            if (MemoryImage* image = created ? white.GetMemoryImage() : nullptr) {
                image->Create(1, 1);
                image->SetImageMode(false, false);
                image->GetBits()[0] = 0xFFFFFFFFu;
                image->BitsChanged();
            }
            if (white.GetImage())
                entry.mImages.push_back(std::move(white));
        }
        // The result of LoadImageFile is not looked at above; a failed image shows up here through
        // the error text.
        if (!mErrorText.empty())
            return false;
        // An image that was already shared has been flipped before, and flipping it again would
        // undo that.
        if (mMirrored && mLastImageCreated)
            for (const SharedImageRef& image : entry.mImages)
                MirrorImage(image.GetImage());
        ImageLoaded(entry);
    }

    // The division by 2 reflects the frame count, which every sprite record holds at least.
    const int spriteCount = std::max(0, LoadS16(buffer));
    if (spriteCount > LoadBytesLeft() / 2)
        return SetError("Invalid sprite count");
    // Sized once, before any sprite is read, because objects keep pointers into this vector and
    // growing it later would move its elements. It also lets a sprite refer to one that comes
    // later in the file.
    mDefinition->mSprites.resize(static_cast<size_t>(spriteCount));
    for (QASpriteDef& sprite : mDefinition->mSprites)
        if (!LoadSpriteDef(buffer, sprite))
            return false;
    // Up to version 3 a root sprite always follows. From version 4 a byte says whether one does,
    // and the short circuit keeps that byte from being read in older files.
    if (mFileVersion <= 3 || (LoadU8(buffer) != 0)) {
        mDefinition->mRootSprite = std::make_unique<QASpriteDef>();
        if (!LoadSpriteDef(buffer, *mDefinition->mRootSprite))
            return false;
    }
    if (!CheckLoadedStructure())
        return false;

    mIsLoaded = true;
    mEffectRandomSeeded = false;
    return true;
}

// Reads one sprite. A frame record holds only changes, applied in file order: removals, additions,
// then moves. placed carries the running state from frame to frame, and each frame receives a full
// copy of it, so playback can jump to a frame without replaying earlier ones. Names, frame counts
// and which objects are sprites also go into mFingerprint.
bool QuilAnim::LoadSpriteDef(Buffer& buffer, QASpriteDef& sprite)
{
    if (mFileVersion >= 4) {
        const std::string name = LoadString(buffer);
        sprite.mName = mDefinition->AddName(name);
        sprite.mFps = static_cast<float>(LoadS32(buffer) / 65536.0);
        mFingerprint.WriteString(name);
    } else {
        sprite.mFps = static_cast<float>(mFileFrameRate);
    }
    const int frameCount = LoadS16(buffer);
    if (mFileVersion == 5) {
        sprite.mLoopStart = LoadS16(buffer);
        sprite.mLoopSpan = LoadS16(buffer);
    } else {
        // Before version 5 the whole sprite loops: 10 frames give start 0 and span 9. The span
        // counts the frames after the first, so the loop is one frame longer than the span.
        sprite.mLoopStart = 0;
        sprite.mLoopSpan = frameCount - 1;
    }
    mFingerprint.WriteShort(static_cast<short>(frameCount));
    // Every frame record holds at least its flag byte.
    if (frameCount < 0 || frameCount > LoadBytesLeft())
        return SetError("Invalid frame count");
    // Taking at least 1 makes the last frame 0 for an empty sprite. The span is cut to fit below:
    // start 5 and span 20 in 10 frames give min(25, 9) - 5 = 4.
    const int lastFrame = std::max(frameCount, 1) - 1;
    if (sprite.mLoopStart < 0 || sprite.mLoopStart > lastFrame)
        return SetError("Invalid loop range");
    // A sprite without frames gets one, and a loop range of that one frame.
    sprite.mLoopSpan = std::max(0, std::min(sprite.mLoopStart + sprite.mLoopSpan, lastFrame) - sprite.mLoopStart);
    sprite.mFrames.assign(static_cast<size_t>(frameCount), QAFrame());

    const int imageCount = static_cast<int>(mImageEntries.size());
    const int spriteCount = static_cast<int>(mDefinition->mSprites.size());
    // The map is ordered by object number, so the copied placements come out sorted, as the binary
    // search in FindNeighbour requires.
    std::map<int, QAObjectPos> placed;
    for (int f = 0; f < frameCount; ++f) {
        QAFrame& frame = sprite.mFrames[static_cast<size_t>(f)];
        const int flags = LoadU8(buffer);
        if (flags & 0x01) {
            const int count = LoadCount(buffer);
            // Also stops when the bytes run out, so a large count in a cut-off file does not keep
            // the loop going.
            for (int i = 0; i < count && LoadBytesLeft() > 0; ++i) {
                int object = LoadS16(buffer);
                // 2047 or more means the real number follows in four bytes. Removing an object
                // that is not placed does nothing.
                if (object > 2046)
                    object = LoadS32(buffer);
                placed.erase(object);
            }
        }
        if (flags & 0x02) {
            const int count = LoadCount(buffer);
            for (int i = 0; i < count && LoadBytesLeft() > 0; ++i) {
                const int addFlags = LoadU16(buffer);
                QAObjectPos pos;
                // The low 11 bits are the object number, with 0x7ff as the escape to a four-byte
                // one. The bits above say what the entry is and which optional fields follow:
                // 0x9005 is object 5, a sprite, with a name.
                pos.mObjectIndex = addFlags & 0x7ff;
                if (pos.mObjectIndex == 0x7ff)
                    pos.mObjectIndex = LoadS32(buffer);
                pos.mAdditive = (addFlags & 0x4000) != 0;
                pos.mIsSprite = (addFlags & 0x8000) != 0;
                pos.mSourceIndex = LoadU8(buffer);
                if (addFlags & 0x2000)
                    pos.mWarmUpSteps = LoadS16(buffer);
                if (addFlags & 0x1000)
                    pos.mName = mDefinition->AddName(Remap(LoadString(buffer)));
                if (addFlags & 0x800)
                    pos.mTimeStretch = static_cast<float>(LoadS32(buffer) / 65536.0);
                // Must come before the number is used to size the object table; it also catches
                // negative values from the four-byte form.
                if (pos.mObjectIndex < 0 || pos.mObjectIndex > kMaxObjectNumber)
                    return SetError("Invalid object number");
                // Later code indexes sprites and images by this value without checking again.
                if (pos.mSourceIndex >= (pos.mIsSprite ? spriteCount : imageCount))
                    return SetError(pos.mIsSprite ? "Invalid sprite index" : "Invalid image index");
                const size_t index = static_cast<size_t>(pos.mObjectIndex);
                // Object numbers may have gaps; the skipped ones get default entries.
                if (sprite.mObjects.size() <= index)
                    sprite.mObjects.resize(index + 1);
                sprite.mObjects[index].mName = pos.mName;
                if (pos.mIsSprite)
                    sprite.mObjects[index].mSprite = &mDefinition->mSprites[static_cast<size_t>(pos.mSourceIndex)];
                // emplace leaves an object that is already placed as it is, so its earlier
                // placement holds until it is removed.
                placed.emplace(pos.mObjectIndex, pos);
            }
        }
        if (flags & 0x04) {
            const int count = LoadCount(buffer);
            for (int i = 0; i < count && LoadBytesLeft() > 0; ++i) {
                const int moveFlags = LoadU16(buffer);
                // Only 10 bits hold the number here, since 0x400 marks a cel index. The escape is
                // therefore 0x3ff instead of 0x7ff.
                int object = moveFlags & 0x3ff;
                if (object == 0x3ff)
                    object = LoadS32(buffer);
                GlivMatrix3 transform(true);
                auto& m = transform.m;
                // A full matrix takes precedence over an angle; with neither flag the identity
                // stays and only the translation applies.
                if (moveFlags & 0x1000) {
                    m[0][0] = static_cast<float>(LoadS32(buffer) / 65536.0);
                    m[0][1] = static_cast<float>(LoadS32(buffer) / 65536.0);
                    m[1][0] = static_cast<float>(LoadS32(buffer) / 65536.0);
                    m[1][1] = static_cast<float>(LoadS32(buffer) / 65536.0);
                } else if (moveFlags & 0x4000) {
                    const float angle = static_cast<float>(LoadS16(buffer)) / 1000.0f;
                    const float s = std::sin(angle);
                    m[0][0] = m[1][1] = std::cos(angle);
                    // Version 2 angles turn the opposite way, so the sign of the sine is swapped.
                    m[0][1] = mFileVersion == 2 ? s : -s;
                    m[1][0] = mFileVersion == 2 ? -s : s;
                }
                const bool longCoords = (moveFlags & 0x800) != 0;
                const int tx = longCoords ? LoadS32(buffer) : LoadS16(buffer);
                const int ty = longCoords ? LoadS32(buffer) : LoadS16(buffer);
                m[0][2] = static_cast<float>(tx / 20.0);
                m[1][2] = static_cast<float>(ty / 20.0);
                TRect<int> source;
                if (moveFlags & 0x8000) {
                    source.mX = LoadS16(buffer) / 20;
                    source.mY = LoadS16(buffer) / 20;
                    source.mWidth = LoadS16(buffer) / 20;
                    source.mHeight = LoadS16(buffer) / 20;
                }
                Color color = Color::White;
                if (moveFlags & 0x2000) {
                    color.mRed = LoadU8(buffer);
                    color.mGreen = LoadU8(buffer);
                    color.mBlue = LoadU8(buffer);
                    color.mAlpha = LoadU8(buffer);
                }
                const int cel = (moveFlags & 0x400) ? LoadS16(buffer) : 0;
                // Looked up only after all fields are read, so that a move for an object that is
                // not placed still leaves the buffer at the next entry.
                auto found = placed.find(object);
                if (found == placed.end())
                    continue;
                QAObjectPos& pos = found->second;
                pos.mTransform = transform;
                // The source rectangle is set anew by every move, so a move without one turns it
                // off. Colour and cel stay as they were when a move leaves them out.
                pos.mUseSourceRect = (moveFlags & 0x8000) != 0;
                if (pos.mUseSourceRect)
                    pos.mSourceRect = source;
                if (moveFlags & 0x2000)
                    pos.mColor = color;
                if (moveFlags & 0x400) {
                    if (!pos.mIsSprite) {
                        const QAImage& entry = mImageEntries[static_cast<size_t>(pos.mSourceIndex)];
                        // Several images count as one cel each; a single image is divided by its
                        // grid, so 4 by 2 allows cels 0 to 7.
                        const int cels = entry.mImages.size() > 1 ? static_cast<int>(entry.mImages.size())
                                                                  : entry.mCelColumns * entry.mCelRows;
                        if (cel < 0 || cel >= cels)
                            return SetError("Invalid cel index");
                    }
                    pos.mCelIndex = cel;
                }
            }
        }
        if (flags & 0x08) {
            // Labels are stored in upper case after remapping, so lookups must use upper case too.
            const std::string label = StringToUpper(Remap(LoadString(buffer)));
            sprite.mLabels.emplace(label, f);
        }
        if (flags & 0x10)
            frame.mStop = true;
        if (flags & 0x20) {
            const int count = LoadU8(buffer);
            for (int i = 0; i < count; ++i) {
                QACommand command;
                command.mCommand = Remap(LoadString(buffer));
                command.mParam = Remap(LoadString(buffer));
                frame.mCommands.push_back(std::move(command));
            }
        }
        // Unchanged objects count again on every frame because each frame copies them: 1000
        // objects over 5000 frames make 5000000, which is over the limit.
        mLoadedPlacements += placed.size();
        if (mLoadedPlacements > kMaxPlacements)
            return SetError("Too many placements");
        frame.mPlacements.reserve(placed.size());
        // The warm-up count is cleared after the copy, so only the frame that adds the object
        // carries it.
        for (auto& [object, pos] : placed) {
            frame.mPlacements.push_back(pos);
            pos.mWarmUpSteps = 0;
        }
    }
    if (frameCount == 0)
        sprite.mFrames.resize(1);
    // Has to wait until all frames are read, since additions on later frames can still extend the
    // table.
    for (const QAObjectDef& object : sprite.mObjects)
        mFingerprint.WriteBoolean(object.mSprite != nullptr);
    return true;
}

// Refuses sprite trees that contain themselves, nest too deeply or would
// build too many instances.
bool QuilAnim::CheckLoadedStructure()
{
    // A depth-first walk that finishes each sprite once and reuses its totals, so sprites shared
    // by many parents do not multiply the work. It keeps its own stack, so deep nesting does not
    // use up the call stack before it is refused.
    std::vector<QASpriteDef>& sprites = mDefinition->mSprites;
    const size_t count = sprites.size();
    // 0 unvisited, 1 on the walk, 2 done.
    std::vector<int> state(count, 0);
    // Totals for the sprite and everything below it, final once its state is 2. A sprite without
    // children has depth 1.
    std::vector<size_t> objects(count, 0);
    std::vector<int> depth(count, 1);
    // Works because object sprites point into this one vector.
    auto indexOf = [&](const QASpriteDef* sprite) { return static_cast<size_t>(sprite - sprites.data()); };

    struct Step {
        size_t mSprite;
        size_t mNext;
    };
    auto visit = [&](size_t root) -> bool {
        std::vector<Step> stack{{root, 0}};
        state[root] = 1;
        while (!stack.empty()) {
            // push_back below may move the stack, so this reference is taken anew on each round.
            Step& step = stack.back();
            QASpriteDef& sprite = sprites[step.mSprite];
            if (step.mNext < sprite.mObjects.size()) {
                QASpriteDef* child = sprite.mObjects[step.mNext++].mSprite;
                if (!child)
                    continue;
                const size_t c = indexOf(child);
                // A child still on the walk is an ancestor of this sprite or the sprite itself,
                // which means a cycle.
                if (state[c] == 1)
                    return SetError("Sprite contains itself");
                if (state[c] == 0) {
                    state[c] = 1;
                    stack.push_back({c, 0});
                }
                continue;
            }
            // Reached only when all children are done, so their totals can be added up.
            size_t total = sprite.mObjects.size();
            int deepest = 1;
            for (const QAObjectDef& object : sprite.mObjects) {
                if (!object.mSprite)
                    continue;
                const size_t c = indexOf(object.mSprite);
                // Capping at one above the limit still reads as too large but stops runaway
                // growth: 40 sprites that each place the next one twice would otherwise reach
                // about 2 to the power of 40.
                total = std::min(total + objects[c], kMaxInstanceObjects + 1);
                deepest = std::max(deepest, depth[c] + 1);
            }
            objects[step.mSprite] = total;
            depth[step.mSprite] = deepest;
            state[step.mSprite] = 2;
            stack.pop_back();
        }
        return true;
    };
    for (size_t i = 0; i < count; ++i)
        if (state[i] == 0 && !visit(i))
            return false;

    // Works from the children's totals instead of the sprite's own, so it also serves the root
    // sprite, which has no entry in the tables.
    auto tooBig = [&](const QASpriteDef& sprite) {
        size_t total = sprite.mObjects.size();
        for (const QAObjectDef& object : sprite.mObjects)
            if (object.mSprite) {
                const size_t c = indexOf(object.mSprite);
                if (depth[c] + 1 > kMaxNesting)
                    return true;
                total += objects[c];
            }
        return total > kMaxInstanceObjects;
    };
    for (const QASpriteDef& sprite : sprites)
        if (tooBig(sprite))
            return SetError("Sprite tree too large");
    // No object can point to the root sprite, as it lies outside the vector, so it needs no cycle
    // check.
    if (mDefinition->mRootSprite && tooBig(*mDefinition->mRootSprite))
        return SetError("Sprite tree too large");
    return true;
}

// Tries the search folders in order and returns the first image found, palettized. On failure it
// sets the error text and returns an empty reference.
SharedImageRef QuilAnim::Load_GetImageHook(const std::string& folder, const std::string& entryName,
                                           const std::string& fileName)
{
    if (fileName.empty()) {
        SetError("No image file name specified");
        return {};
    }
    // The name comes from a data file: it may only name a file below the data folder.
    if (gAnimApp && IsSearchableImageName(fileName)) {
        for (const std::string& searchFolder : mSearchFolders) {
            const std::string path = ImageSearchPath(searchFolder, folder, fileName);
            bool created = false;
            // The variant string keeps flipped copies apart from plain ones of the same file, so
            // mirrored and normal animations can be loaded side by side.
            SharedImageRef image = gAnimApp->GetSharedImage(path, mMirrored ? "MIRRORED" : "", &created, true);
            mLastImageCreated = created;
            if (MemoryImage* memory = image.GetMemoryImage()) {
                memory->Palettize();
                return image;
            }
        }
    }
    SetError("Unable to load image: " + fileName + " (" + entryName + ")");
    return {};
}

// On failure the entry is unchanged and the error text is already set by Load_GetImageHook.
bool QuilAnim::LoadImageFile(QAImage& entry, const std::string& folder, const std::string& entryName,
                             const std::string& fileName)
{
    SharedImageRef loaded = Load_GetImageHook(folder, entryName, fileName);
    Image* image = loaded.GetImage();
    if (!image)
        return false;
    image->mNumCols = entry.mCelColumns;
    image->mNumRows = entry.mCelRows;
    // Shifts the entry to make up for art whose size differs from the authored one: 110 wide
    // against 100 at scale 1 with one column moves it by 10 / 2 = 5. Only the first image does
    // this, or each further part would shift the entry again. A size of -1 means none is known.
    if (entry.mImages.empty() && entry.mAuthoredWidth != -1 && entry.mAuthoredHeight != -1) {
        entry.mTransform.m[0][2] -= (static_cast<float>(image->GetWidth()) -
                                     static_cast<float>(entry.mAuthoredWidth) * mArtScale) /
                                    static_cast<float>(entry.mCelColumns + 1);
        entry.mTransform.m[1][2] -= (static_cast<float>(image->GetHeight()) -
                                     static_cast<float>(entry.mAuthoredHeight) * mArtScale) /
                                    static_cast<float>(entry.mCelRows + 1);
    }
    entry.mImages.push_back(std::move(loaded));
    return true;
}

// Does nothing here. LoadQam calls it for each entry once its images are loaded and, if needed,
// mirrored.
void QuilAnim::ImageLoaded(QAImage&) {}

} // namespace Gliv
