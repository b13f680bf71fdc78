// Reading effect files. Both forms carry the same records in the same order;
// the compact form drops the class tags, stores flags in one byte, encodes
// values more tightly and keeps its textures as image files.

#include "particles/PIEffect.h"

#include "particles/PIDefinition.h"

#include "foundation/DataFile.h"
#include "foundation/StringUtils.h"
#include "graphics/Image.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace Gliv {

namespace {

// Files asking for more pre-roll than this are taken as damaged: the update
// would otherwise step for minutes before the first frame.
constexpr int kMaxPreRollFrames = 10000;

// One key as read, before it is split into a value's key list and its curve. mIn and mOut are
// offsets from mValue, not positions. ReadCurve puts the time into mValue.mX, while ReadCurve2D
// stores a real x and y there.
struct KeyRecord {
    float mTime = 0.0f;
    TPoint<double> mValue;
    TPoint<double> mIn;
    TPoint<double> mOut;
};

// Touches just A to Z, so the result does not depend on the locale and other bytes pass through
// unchanged.
std::string LowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Applied to note keys both when ParseNotes stores them and when FindNote looks them up, which
// makes the lookup ignore ASCII case.
std::string UpperAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Text made up of spaces alone gives an empty string; the early return keeps npos from reaching
// substr, which would throw.
std::string TrimText(const std::string& text)
{
    const char* spaces = " \t\r\n\v\f";
    const size_t first = text.find_first_not_of(spaces);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(spaces) - first + 1);
}

// The point list and control points of a curve through keys, as the readers
// and the tagged writer agree: each key's out-handle and the next key's
// in-handle bound a segment.
template <typename Curve>
void BuildCurve(Curve& curve, const std::vector<KeyRecord>& keys)
{
    std::vector<TPoint<double>> points;
    std::vector<float> times;
    std::vector<TPoint<double>> controls;
    for (size_t i = 0; i < keys.size(); ++i) {
        points.push_back(keys[i].mValue);
        times.push_back(keys[i].mTime);
        // The first key's in-handle and the last key's out-handle bound no segment and are left
        // out, so n keys give 2 * (n - 1) control points. A key at (0, 1) with out-handle (2, 0),
        // followed by one at (10, 5) with in-handle (-3, 0), gives (2, 1) and (7, 5).
        if (i + 1 < keys.size()) {
            controls.push_back(keys[i].mValue + keys[i].mOut);
            controls.push_back(keys[i + 1].mValue + keys[i + 1].mIn);
        }
    }
    curve.mCurve.Init(points.data(), controls.data(), times.data(), static_cast<int>(keys.size()));
    // The move has to follow Init, which is handed a pointer into this vector.
    curve.mControlPoints = std::move(controls);
}

} // namespace

// One load: the open file, the block it is read through and the checksum.
class PIEffectReader {
public:
    // The file must not be null, since its size is asked for here. mFileSize is initialised
    // through the member mFile, which works because mFile is declared before it. The effect is
    // held by reference and must outlive the reader.
    PIEffectReader(PIEffect& effect, std::unique_ptr<DataFile> file)
        : mEffect(effect), mFile(std::move(file)), mFileSize(static_cast<size_t>(mFile->GetSize()))
    {
    }

    void ReadEffect();

private:
    // The min keeps the unsigned subtraction from wrapping round to a huge number.
    size_t BytesLeft() const { return mFileSize - std::min(mFileSize, mConsumed); }
    void ReadFromBlock(void* out, size_t count);
    unsigned char ReadByte();
    int ReadInt16();
    int ReadUInt16();
    int ReadInt32();
    float ReadFloat32();
    bool ReadBool();
    void Skip(size_t count);
    std::string ReadShortString();
    // An int16 count; a count that cannot fit in the bytes left marks the
    // file as damaged and reads as 0.
    int ReadCount(size_t minBytesEach);
    std::string ReadClassTag();
    void RequireClass(const char* name);
    void ReadCurve(PIValue& value);
    void ReadCurve2D(PIValue2D& value);
    void ReadShapeKeys(PIValue2D& value);
    void ReadShapePoints(std::vector<PIValue2D>& points);
    void ReadTexture();
    void ReadEmitterTypeRecord(int index);
    void ReadParticleType(PIParticleDef& type);
    void ReadLayer(int index);
    void ReadEmitter(PILayerDef& layerDef, PILayer& layer, int index);
    void ReadTrailer();
    void DropUnused();
    void ParseNotes();

    PIEffect& mEffect;
    std::unique_ptr<DataFile> mFile;
    size_t mFileSize;
    // Bytes handed to callers, not bytes fetched into mBlock. Setting it to mFileSize is how the
    // reader gives up: later reads then fail and yield zeros.
    size_t mConsumed = 0;
    unsigned char mBlock[1024] = {};
    // Starts at the end of the block so that the first read fetches one.
    size_t mBlockPos = 1024;
    // Runs on across textures, which keeps the shared names built by AddCelImage distinct within a
    // file.
    int mCelNumber = 0;
    // Indexed by the emitter type's position in the file. ReadEmitter sets the marks and
    // DropUnused acts on them.
    std::vector<bool> mUsedEmitters;
};

// The other read methods end up here. A read past the end records the failure, zeroes the whole
// output and moves to the end of the file, so callers can go on without testing each read: later
// counts come out as 0 and their loops do not run.
void PIEffectReader::ReadFromBlock(void* out, size_t count)
{
    unsigned char* bytes = static_cast<unsigned char*>(out);
    if (count > BytesLeft()) {
        mEffect.Fail("Unexpected end of file");
        std::memset(bytes, 0, count);
        mConsumed = mFileSize;
        return;
    }
    mConsumed += count;
    for (size_t i = 0; i < count; ++i) {
        if (mBlockPos == sizeof(mBlock)) {
            mBlockPos = 0;
            const size_t got = mFile->Read(mBlock, 1, sizeof(mBlock));
            // The checksum is built from whole fetched blocks, including bytes no caller has asked
            // for yet. The word index j starts again at 0 in each block and is mixed in by
            // exclusive or, so word 0x10 at index 3 adds 0x13. One to three bytes left over at the
            // end of a short block do not count.
            for (size_t j = 0; j < got / 4; ++j) {
                const std::uint32_t word = static_cast<std::uint32_t>(mBlock[4 * j]) |
                                           (static_cast<std::uint32_t>(mBlock[4 * j + 1]) << 8) |
                                           (static_cast<std::uint32_t>(mBlock[4 * j + 2]) << 16) |
                                           (static_cast<std::uint32_t>(mBlock[4 * j + 3]) << 24);
                mEffect.mChecksum += static_cast<std::uint32_t>(j) ^ word;
            }
        }
        bytes[i] = mBlock[mBlockPos++];
    }
}

unsigned char PIEffectReader::ReadByte()
{
    unsigned char b = 0;
    ReadFromBlock(&b, 1);
    return b;
}

// Low byte first: 34 12 (hex) reads as 0x1234. Class tags need this unsigned form because their
// top bit carries meaning.
int PIEffectReader::ReadUInt16()
{
    unsigned char b[2];
    ReadFromBlock(b, 2);
    return b[0] | (b[1] << 8);
}

// The cast through 16 bits restores the sign, so FF FF reads as -1 and not 65535.
int PIEffectReader::ReadInt16()
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(ReadUInt16()));
}

int PIEffectReader::ReadInt32()
{
    // The bytes are widened to unsigned before shifting, since moving a high byte into the sign
    // bit of an int is best avoided.
    unsigned char b[4];
    ReadFromBlock(b, 4);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
                                     (static_cast<std::uint32_t>(b[2]) << 16) |
                                     (static_cast<std::uint32_t>(b[3]) << 24));
}

// Reuses the integer's bits as a float; memcpy does this without breaking the aliasing rules.
float PIEffectReader::ReadFloat32()
{
    const std::uint32_t bits = static_cast<std::uint32_t>(ReadInt32());
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// The tagged form spends four bytes on a flag, so the same call moves the two forms on by
// different amounts. Any non-zero value counts as true.
bool PIEffectReader::ReadBool()
{
    return mEffect.mIsPPF ? ReadByte() != 0 : ReadInt32() != 0;
}

// Reads the bytes and throws them away instead of seeking, so that mConsumed, the block position
// and the checksum stay in step. 150 bytes go in steps of 64, 64 and 22.
void PIEffectReader::Skip(size_t count)
{
    unsigned char scratch[64];
    while (count > 0) {
        const size_t n = std::min(count, sizeof(scratch));
        ReadFromBlock(scratch, n);
        count -= n;
    }
}

// One length byte and then the characters without a terminator, so at most 255 of them. An empty
// string still takes one byte.
std::string PIEffectReader::ReadShortString()
{
    std::string text(ReadByte(), '\0');
    if (!text.empty())
        ReadFromBlock(text.data(), text.size());
    return text;
}

int PIEffectReader::ReadCount(size_t minBytesEach)
{
    // Zero and negative counts read as 0 without an error. The size test comes before callers
    // allocate or loop: 10 records of at least 14 bytes need 140 bytes left. Callers pass a lower
    // bound, which often differs between the two forms because the compact one has no two-byte
    // tags.
    const int count = ReadInt16();
    if (count <= 0)
        return 0;
    if (static_cast<size_t>(count) * minBytesEach > BytesLeft()) {
        mEffect.Fail("Count larger than the file");
        return 0;
    }
    return count;
}

// Reads one of three forms: 0xFFFF, an ignored number, a length and the name; a plain length and
// the name; or a number with the top bit set that refers back to an earlier entry of mClassNames.
// The list must grow exactly as the file's numbering does, or later references pick the wrong
// name.
std::string PIEffectReader::ReadClassTag()
{
    std::vector<std::string>& names = mEffect.mClassNames;
    const int tag = ReadUInt16();
    // 0xFFFF has the top bit set too, but it introduces a new name and must be kept out of this
    // branch.
    if ((tag & 0x8000) && tag != 0xFFFF) {
        const size_t index = static_cast<size_t>(tag & 0x7FFF);
        std::string name = index < names.size() ? names[index] : std::string();
        if (index >= names.size())
            mEffect.Fail("Unknown class number");
        // A reference adds one entry, even when it was unknown and the name is empty, so the
        // numbering moves on.
        names.push_back(name);
        return name;
    }
    int length = tag;
    if (tag == 0xFFFF) {
        ReadUInt16();
        length = ReadUInt16();
    }
    // Cutting the length down to what is left bounds the string and keeps the read below inside
    // the file.
    if (static_cast<size_t>(length) > BytesLeft()) {
        mEffect.Fail("Unexpected end of file");
        length = static_cast<int>(BytesLeft());
    }
    std::string name(static_cast<size_t>(length), '\0');
    if (length > 0)
        ReadFromBlock(name.data(), name.size());
    // A new name takes two entries. If "CKey" comes first it fills 0 and 1; tag 0x8001 then finds
    // it at index 1 and adds entry 2, and the next new name takes 3 and 4.
    names.push_back(name);
    names.push_back(name);
    return name;
}

// The compact form has no tags, so nothing is read there. A wrong name records an error but does
// not stop the reading.
void PIEffectReader::RequireClass(const char* name)
{
    if (mEffect.mIsPPF)
        return;
    if (ReadClassTag() != name)
        mEffect.Fail(std::string("Expected '") + name + "'");
}

void PIEffectReader::ReadCurve(PIValue& value)
{
    std::vector<KeyRecord> keys;
    bool smooth = false;
    if (mEffect.mIsPPF) {
        // The low three bits hold the key count, with 7 meaning that an int16 count follows. 0x08
        // marks a smooth curve, 0x10 a first key at time 0, and 0x60 a first value packed into the
        // byte. Flags 0x51 thus give one key at time 0: 0x40 >> 5 is 2, less 1 is 1.0, and no
        // further bytes are read.
        const int flags = ReadByte();
        int count = flags & 7;
        if (count == 7) {
            count = ReadInt16();
            if (count < 0 || static_cast<size_t>(count) > BytesLeft()) {
                mEffect.Fail("Count larger than the file");
                count = 0;
            }
        }
        // With fewer than two keys there is no segment to shape, and the file then holds no
        // handles even if the bit is set.
        smooth = (flags & 0x08) != 0 && count > 1;
        for (int i = 0; i < count; ++i) {
            KeyRecord key;
            key.mTime = (i == 0 && (flags & 0x10)) ? 0.0f : ReadFloat32();
            // The two bits hold 1, 2 or 3 for the values 0, 1 and 2; when both are clear, the
            // value follows as a float.
            if (i == 0 && (flags & 0x60))
                key.mValue.mY = static_cast<double>((flags & 0x60) >> 5) - 1.0;
            else
                key.mValue.mY = ReadFloat32();
            if (smooth) {
                key.mIn.mX = ReadFloat32();
                key.mIn.mY = ReadFloat32();
                key.mOut.mX = ReadFloat32();
                key.mOut.mY = ReadFloat32();
            }
            key.mValue.mX = key.mTime;
            keys.push_back(key);
        }
    } else {
        const int count = ReadCount(2);
        for (int i = 0; i < count; ++i) {
            const std::string name = ReadClassTag();
            KeyRecord key;
            // Both key classes share one layout except for the time, which is an integer in the
            // first and a float in the second.
            if (name == "CDataKey") {
                key.mTime = static_cast<float>(ReadInt32());
            } else if (name == "CDataOverLifeKey") {
                key.mTime = ReadFloat32();
            } else {
                mEffect.Fail("CDataKey or CDataOverLifeKey expected");
                continue;
            }
            key.mValue = TPoint<double>(key.mTime, ReadFloat32());
            key.mIn.mX = ReadFloat32();
            key.mIn.mY = ReadFloat32();
            key.mOut.mX = ReadFloat32();
            key.mOut.mY = ReadFloat32();
            ReadInt32();
            // One key with bit 0 clear makes the whole curve smooth, so this is known only after
            // the last key.
            if ((ReadInt32() & 1) == 0)
                smooth = true;
            keys.push_back(key);
        }
    }

    // Two equal keys without smoothing are a constant and shrink to the first one: 5 at time 0 and
    // 5 at time 1 become a single 5. A smooth pair stays, because its handles can bend the curve
    // between equal ends.
    if (!smooth && keys.size() == 2 && keys[0].mValue.mY == keys[1].mValue.mY)
        keys.pop_back();
    // Starting from a fresh value drops old keys and any old curve. The key list is filled in
    // every case; the curve is added only for two or more smooth keys.
    value = PIValue();
    for (const KeyRecord& key : keys)
        value.mKeys.push_back({key.mTime, static_cast<float>(key.mValue.mY)});
    if (keys.size() > 1 && smooth)
        BuildCurve(value, keys);
}

void PIEffectReader::ReadCurve2D(PIValue2D& value)
{
    std::vector<KeyRecord> keys;
    bool smooth = false;
    // A compact key takes at least 12 bytes, an int32 time and two floats; the tagged form adds a
    // two-byte tag.
    const int count = ReadCount(mEffect.mIsPPF ? 12 : 14);
    // The compact form keeps one smooth flag for the whole curve, and leaves it out below two
    // keys. The tagged form decides from the flags of its keys, as in ReadCurve.
    if (mEffect.mIsPPF && count >= 2)
        smooth = ReadBool();
    for (int i = 0; i < count; ++i) {
        RequireClass("CKey");
        KeyRecord key;
        key.mTime = static_cast<float>(ReadInt32());
        key.mValue.mX = ReadFloat32();
        key.mValue.mY = ReadFloat32();
        // Tagged keys carry handles whether or not they are used; compact keys carry them only in
        // a smooth curve.
        if (!mEffect.mIsPPF || smooth) {
            key.mIn.mX = ReadFloat32();
            key.mIn.mY = ReadFloat32();
            key.mOut.mX = ReadFloat32();
            key.mOut.mY = ReadFloat32();
        }
        if (!mEffect.mIsPPF) {
            ReadInt32();
            if ((ReadInt32() & 1) == 0)
                smooth = true;
        }
        keys.push_back(key);
    }
    value = PIValue2D();
    for (const KeyRecord& key : keys)
        value.mKeys.push_back({key.mTime, key.mValue});
    if (keys.size() > 1 && smooth)
        BuildCurve(value, keys);
}

// Shape keys have no handles or flags, so no curve is built. The keys are appended, which is why
// ReadShapePoints passes a newly added value.
void PIEffectReader::ReadShapeKeys(PIValue2D& value)
{
    const int count = ReadCount(12);
    for (int i = 0; i < count; ++i) {
        RequireClass("CPointKey");
        PIValuePoint2D key;
        key.mTime = static_cast<float>(ReadInt32());
        key.mValue.mX = ReadFloat32();
        key.mValue.mY = ReadFloat32();
        value.mKeys.push_back(key);
    }
}

void PIEffectReader::ReadShapePoints(std::vector<PIValue2D>& points)
{
    // The ten bytes are the eight skipped for each point and its int16 key count.
    const int count = ReadCount(10);
    for (int i = 0; i < count; ++i) {
        RequireClass("CEPoint");
        Skip(8);
        points.emplace_back();
        ReadShapeKeys(points.back());
    }
}

// The texture joins the list before its contents are read, so a failed one still takes its place
// and the file's texture indexes stay right. The raw pointer stays good when the list grows,
// because the list owns the texture through a unique_ptr.
void PIEffectReader::ReadTexture()
{
    auto owned = std::make_unique<PITexture>();
    PITexture* texture = owned.get();
    mEffect.mDef->mTextures.push_back(std::move(owned));
    if (mEffect.mIsPPF) {
        texture->mName = ReadShortString();
        texture->mCelCount = ReadInt16();
        const int rows = ReadInt16();
        texture->mBordered = ReadBool();
        const std::string imageName = ReadShortString();
        // LoadTextureSheet divides the cel count by the rows, so mCelCount has to be set by now.
        mEffect.LoadTextureSheet(texture, imageName, rows);
        return;
    }
    RequireClass("CMultiTexture");
    texture->mName = ReadShortString();
    texture->mCelCount = ReadCount(22);
    for (int i = 0; i < texture->mCelCount; ++i) {
        RequireClass("CTexture");
        ReadShortString();
        ReadInt32();
        const int width = ReadInt32();
        const int height = ReadInt32();
        // A stored 8 means one byte per pixel; any other number is read as four.
        const bool eightBit = ReadInt32() == 8;
        ReadInt32();
        const size_t bytesPerPixel = eightBit ? 1 : 4;
        // Tested before the pixel buffer is allocated. Even two sizes of 2147483647 times four
        // bytes still fit in 64 unsigned bits, so the product cannot wrap and slip through.
        if (width < 0 || height < 0 ||
            static_cast<unsigned long long>(width) * static_cast<unsigned long long>(height) * bytesPerPixel >
                BytesLeft()) {
            mEffect.Fail("Cel image larger than the file");
            // Where the next record starts is unknown now, so the rest of the file is given up and
            // reads as zeros.
            mConsumed = mFileSize;
            return;
        }
        std::vector<unsigned char> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * bytesPerPixel);
        if (!pixels.empty())
            ReadFromBlock(pixels.data(), pixels.size());
        mEffect.AddCelImage(texture, mCelNumber++, width, height, eightBit, pixels.data(), pixels.size());
    }
}

// The calls follow the order of the fields in the file and cannot be rearranged. Textures must
// have been read already, because the anchor of the tagged form depends on them.
void PIEffectReader::ReadParticleType(PIParticleDef& type)
{
    RequireClass("CEmParticleType");
    Skip(64);
    type.mAdditive = ReadBool();
    type.mFixedPerPoint = ReadBool();
    type.mDarkPass = ReadBool();
    type.mFollowEmitter = ReadBool();
    type.mFollowAmount = ReadFloat32();
    type.mFlipX = ReadBool();
    type.mFlipY = ReadBool();
    type.mRandomStartFrame = ReadBool();
    type.mColorRepeats = ReadInt32();
    type.mAlphaRepeats = ReadInt32();
    type.mArchiveFlag = ReadBool();
    type.mName = ReadShortString();
    type.mAlignToMotion = ReadBool();
    type.mRandomStartRotation = ReadBool();
    type.mKeepAligned = ReadBool();
    type.mStartRotation = ReadInt32();
    type.mAlignOffset = ReadInt32();
    type.mFramesPerImage = ReadInt32();
    type.mColorOncePerParticle = ReadBool();
    ReadInt32();
    type.mTextureIndex = ReadInt32();
    // Three colour bytes and a float make 7, or 9 with a tag. Alpha points below have one byte and
    // a float: 5 or 7.
    const int colorCount = ReadCount(mEffect.mIsPPF ? 7 : 9);
    for (int i = 0; i < colorCount; ++i) {
        RequireClass("CColorPoint");
        // One statement per byte fixes the order; inside a single sum the compiler could call the
        // reads in any order. Red 1, green 2 and blue 3 give 0xFF010203.
        const std::uint32_t red = ReadByte();
        const std::uint32_t green = ReadByte();
        const std::uint32_t blue = ReadByte();
        type.mColorKeys.push_back({0xFF000000u + red * 65536u + green * 256u + blue, ReadFloat32()});
    }
    const int alphaCount = ReadCount(mEffect.mIsPPF ? 5 : 7);
    for (int i = 0; i < alphaCount; ++i) {
        RequireClass("CAlphaPoint");
        const std::uint32_t alpha = ReadByte();
        type.mAlphaKeys.push_back({alpha, ReadFloat32()});
    }
    // The file does not keep the curves in array order: after this run come 25 to 27, and 23 and
    // 24 follow further down.
    for (int i = 0; i <= ParticleValue_Visibility; ++i)
        ReadCurve(type.mValues[static_cast<size_t>(i)]);
    type.mImageAnchor.mX = ReadFloat32();
    type.mImageAnchor.mY = ReadFloat32();
    // The tagged form gives the anchor in pixels of the first cel, so 16 on a cel 64 wide becomes
    // 0.25. Compact values are taken as they are. Without a usable cel the division is left out,
    // which also avoids dividing by zero.
    if (!mEffect.mIsPPF) {
        const PITexture* texture = mEffect.GetTexture(type.mTextureIndex);
        const Image* cel = texture && !texture->mCelImages.empty() ? texture->mCelImages[0].GetImage() : nullptr;
        if (cel && cel->mWidth > 0 && cel->mHeight > 0) {
            type.mImageAnchor.mX /= static_cast<float>(cel->mWidth);
            type.mImageAnchor.mY /= static_cast<float>(cel->mHeight);
        }
    }
    Skip(8);
    type.mUniformSize = ReadBool();
    for (size_t i = 25; i <= 27; ++i)
        ReadCurve(type.mValues[i]);
    type.mStartRotationRange = ReadInt32();
    type.mStartRotationCentre = ReadInt32();
    type.mImageRGBAtBirth = ReadBool();
    type.mImageRGBAlways = ReadBool();
    type.mUseEmitterDirection = ReadBool();
    ReadCurve(type.mValues[23]);
    ReadCurve(type.mValues[24]);
    ReadInt32();
    // This curve is not kept, but its length varies, so it has to be parsed to find the next
    // field.
    PIValue dropped;
    ReadCurve(dropped);
    type.mColorPickKey = ReadBool();
    type.mImageAlphaAlways = ReadBool();
    type.mColorBySerial = ReadBool();
    type.mColorSerialStep = ReadInt32();
    type.mImageAlphaAtBirth = ReadBool();
}

// Fills the emitter that ReadEffect has already created at this index.
void PIEffectReader::ReadEmitterTypeRecord(int index)
{
    PIEmitter& emitter = *mEffect.mDef->mEmitters[static_cast<size_t>(index)];
    ReadInt32();
    emitter.mName = ReadShortString();
    emitter.mArchiveFlag = ReadBool();
    ReadInt32();
    emitter.mNewestFirst = ReadBool();
    const int typeCount = ReadCount(100);
    for (int i = 0; i < typeCount; ++i) {
        PIParticleDef type;
        ReadParticleType(type);
        // Inserting at the front reverses the file's order: types A, B, C end up as C, B, A.
        if (emitter.mNewestFirst)
            emitter.mParticleDefs.insert(emitter.mParticleDefs.begin(), std::move(type));
        else
            emitter.mParticleDefs.push_back(std::move(type));
    }
    ReadInt32();
    for (PIValue& value : emitter.mValues)
        ReadCurve(value);
    Skip(8);
}

void PIEffectReader::ReadEmitter(PILayerDef& layerDef, PILayer& layer, int index)
{
    PIEmitterInstanceDef& def = layerDef.mEmitterInstanceDefs[static_cast<size_t>(index)];
    PIEmitterInstance& instance = layer.mEmitterInstances[static_cast<size_t>(index)];
    // Points into a vector that ReadLayer has sized beforehand; growing that vector later would
    // leave the pointer dangling.
    instance.mDef = &def;
    RequireClass("CEmitter");
    Skip(56);
    def.mWarmUpFrames = ReadInt32();
    // Both ends are checked: a negative number fails, and 10000 is still accepted.
    if (def.mWarmUpFrames < 0 || def.mWarmUpFrames > kMaxPreRollFrames)
        mEffect.Fail("Warm-up frames out of range");
    ReadInt32();
    def.mName = ReadShortString();
    def.mShape = ReadInt32();
    Skip(8);
    // ReadBool must stay on the left of the &&: the flag is in the file for every shape, and
    // skipping the read would shift all the fields after it.
    if (ReadBool() && def.mShape == EmitterShape_Ellipse)
        def.mShape = EmitterShape_Circle;
    def.mFlipEmitSide = ReadBool();
    def.mRandomEmitSide = ReadBool();
    // Each channel takes four bytes in the file but counts only through its low byte, so 0x1FF
    // gives 255.
    const int red = ReadInt32() & 0xFF;
    const int green = ReadInt32() & 0xFF;
    const int blue = ReadInt32() & 0xFF;
    instance.mTint = Color(red, green, blue, 255);
    ReadInt32();
    def.mPointsAcross = ReadInt32();
    def.mEmitterTypeIdx = ReadInt32();
    const PIEmitter* type = mEffect.GetEmitterType(def.mEmitterTypeIdx);
    if (!type)
        mEffect.Fail("Emitter type index out of range");
    else
        mUsedEmitters[static_cast<size_t>(def.mEmitterTypeIdx)] = true;
    // One entry per particle type of the emitter type, so the type records must be read before the
    // layers. An unknown type leaves the list empty.
    instance.mParticleDefInstances.assign(type ? type->mParticleDefs.size() : 0, PIParticleDefInstance());
    ReadCurve2D(def.mPosition);
    ReadShapePoints(def.mPoints);
    for (size_t i = 0; i <= 16; ++i)
        ReadCurve(def.mValues[i]);
    def.mPointsDown = ReadInt32();
    ReadInt32();
    ReadCurve(def.mValues[17]);
    ReadInt32();
    ReadCurve(def.mValues[18]);
    const int maskNameCount = ReadCount(1);
    std::string maskFile;
    // If several names are stored, the last one wins.
    for (int i = 0; i < maskNameCount; ++i)
        maskFile = ReadShortString();
    const bool hasMask = ReadBool();
    const std::string maskLabel = ReadShortString();
    // The label is read whether or not there is a mask, to keep the position right; the flag
    // decides only about loading the image.
    if (hasMask)
        mEffect.LoadMask(&instance, maskLabel, maskFile);
    Skip(8);
    def.mMaskInverted = ReadBool();
    Skip(8);
    def.mEmitsSubEmitters = ReadBool();
    const int subCount = ReadCount(2);
    for (int i = 0; i < subCount; ++i) {
        const int reference = ReadInt16();
        int typeIndex = 0;
        // Compact files store the emitter type's index itself. Tagged files store an object
        // number, which ReadEffect has entered in mObjectIdMap with the matching index.
        if (mEffect.mIsPPF) {
            typeIndex = reference;
        } else {
            auto found = mEffect.mDef->mObjectIdMap.find(reference);
            if (found == mEffect.mDef->mObjectIdMap.end())
                mEffect.mDef->mObjectIdMap[reference] = 0;
            else
                typeIndex = found->second;
        }
        // DropUnused later uses these numbers as indexes without another test, so a bad one must
        // not reach mSubEmitterTypes.
        if (typeIndex < 0 || static_cast<size_t>(typeIndex) >= mUsedEmitters.size()) {
            mEffect.Fail("Sub-emitter type index out of range");
            continue;
        }
        // A type that is used only as a sub-emitter has to survive DropUnused as well.
        mUsedEmitters[static_cast<size_t>(typeIndex)] = true;
        def.mSubEmitterTypes.push_back(typeIndex);
    }
    instance.mSubEmitterDefInstances.assign(def.mSubEmitterTypes.size(), PIParticleDefInstance());
    Skip(12);
}

void PIEffectReader::ReadLayer(int index)
{
    PILayerDef& layerDef = mEffect.mDef->mLayerDefs[static_cast<size_t>(index)];
    PILayer& layer = mEffect.mLayers[static_cast<size_t>(index)];
    // Stays good because ReadEffect gives mLayerDefs its final size before the first layer is
    // read.
    layer.mDef = &layerDef;
    RequireClass("CLayer");
    layerDef.mName = ReadShortString();
    const int emitterCount = ReadCount(100);
    // Both lists get their full size before the loop, since ReadEmitter works by index and stores
    // pointers into the first.
    layerDef.mEmitterInstanceDefs.assign(static_cast<size_t>(emitterCount), PIEmitterInstanceDef());
    layer.mEmitterInstances.resize(static_cast<size_t>(emitterCount));
    for (int i = 0; i < emitterCount; ++i)
        ReadEmitter(layerDef, layer, i);

    const int deflectorCount = ReadCount(20);
    for (int i = 0; i < deflectorCount; ++i) {
        RequireClass("CDeflector");
        PIDeflector& deflector = layerDef.mDeflectors.emplace_back();
        deflector.mName = ReadShortString();
        deflector.mBounce = ReadFloat32();
        deflector.mHitChance = ReadFloat32();
        deflector.mThickness = ReadFloat32();
        deflector.mShowOutline = ReadBool();
        ReadCurve2D(deflector.mPosition);
        ReadShapePoints(deflector.mPoints);
        // One world point for each shape point, so this has to follow ReadShapePoints.
        deflector.mWorldPoints.assign(deflector.mPoints.size(), TPoint<double>());
        ReadCurve(deflector.mActive);
        ReadCurve(deflector.mAngle);
    }
    const int blockerCount = ReadCount(26);
    for (int i = 0; i < blockerCount; ++i) {
        RequireClass("CBlocker");
        PIBlocker& blocker = layerDef.mBlockers.emplace_back();
        blocker.mName = ReadShortString();
        Skip(20);
        ReadCurve2D(blocker.mPosition);
        ReadShapePoints(blocker.mPoints);
        ReadCurve(blocker.mActive);
        ReadCurve(blocker.mAngle);
    }
    ReadCurve2D(layerDef.mOffset);
    // The origin is the offset at time 0 and needs the curve from the line before.
    layerDef.mOrigin = layerDef.mOffset.GetValueAt(0.0f);
    ReadCurve(layerDef.mAngle);
    ReadShortString();
    Skip(32);
    // These names are not kept, but their lengths vary, so they are read one by one to reach the
    // next field.
    const int unusedNames = ReadCount(1);
    for (int i = 0; i < unusedNames; ++i)
        ReadShortString();
    Skip(36);
    const int forceCount = ReadCount(10);
    for (int i = 0; i < forceCount; ++i) {
        RequireClass("CForce");
        PIForce& force = layerDef.mForces.emplace_back();
        force.mName = ReadShortString();
        force.mShowOutline = ReadBool();
        ReadCurve2D(force.mPosition);
        ReadCurve(force.mValues[ForceValue_Active]);
        // The second curve of a force is read to move past it and then discarded.
        PIValue dropped;
        ReadCurve(dropped);
        ReadCurve(force.mValues[ForceValue_Strength]);
        ReadCurve(force.mValues[ForceValue_Width]);
        ReadCurve(force.mValues[ForceValue_Height]);
        ReadCurve(force.mValues[ForceValue_Angle]);
        ReadCurve(force.mValues[ForceValue_Direction]);
    }
    Skip(28);
}

// Removes emitter types no layer refers to, then textures no remaining type refers to, and
// renumbers the references. It must wait until the layers are read, as the marks in mUsedEmitters
// and the sub-emitter numbers use file positions. Emitters go first, because a dropped one must
// not keep its textures alive.
void PIEffectReader::DropUnused()
{
    PIDefinition& def = *mEffect.mDef;
    std::vector<int> newEmitterIndex(def.mEmitters.size(), -1);
    std::vector<std::unique_ptr<PIEmitter>> keptEmitters;
    for (size_t i = 0; i < def.mEmitters.size(); ++i) {
        if (!mUsedEmitters[i])
            continue;
        // With types 0 and 2 used out of three, the table becomes 0, -1, 1.
        newEmitterIndex[i] = static_cast<int>(keptEmitters.size());
        keptEmitters.push_back(std::move(def.mEmitters[i]));
    }
    def.mEmitters = std::move(keptEmitters);
    for (PILayerDef& layerDef : def.mLayerDefs)
        for (PIEmitterInstanceDef& instanceDef : layerDef.mEmitterInstanceDefs) {
            // An instance with an unknown type can still be here, as its failed load goes on
            // reading; its index is left alone.
            if (instanceDef.mEmitterTypeIdx >= 0 &&
                static_cast<size_t>(instanceDef.mEmitterTypeIdx) < newEmitterIndex.size())
                instanceDef.mEmitterTypeIdx = newEmitterIndex[static_cast<size_t>(instanceDef.mEmitterTypeIdx)];
            // No test is needed: ReadEmitter let in only indexes within range and marked them as
            // used, so none of them maps to -1.
            for (int& sub : instanceDef.mSubEmitterTypes)
                sub = newEmitterIndex[static_cast<size_t>(sub)];
        }

    std::vector<int> newTextureIndex(def.mTextures.size(), -1);
    for (const auto& emitter : def.mEmitters)
        for (const PIParticleDef& type : emitter->mParticleDefs)
            if (type.mTextureIndex >= 0 && static_cast<size_t>(type.mTextureIndex) < newTextureIndex.size())
                newTextureIndex[static_cast<size_t>(type.mTextureIndex)] = 0;
    std::vector<std::unique_ptr<PITexture>> keptTextures;
    for (size_t i = 0; i < def.mTextures.size(); ++i) {
        if (newTextureIndex[i] < 0)
            continue;
        newTextureIndex[i] = static_cast<int>(keptTextures.size());
        keptTextures.push_back(std::move(def.mTextures[i]));
    }
    def.mTextures = std::move(keptTextures);
    // An index that is within range was marked above and so has a new position. Anything outside
    // the old list becomes -1.
    for (const auto& emitter : def.mEmitters)
        for (PIParticleDef& type : emitter->mParticleDefs)
            if (type.mTextureIndex >= 0 && static_cast<size_t>(type.mTextureIndex) < newTextureIndex.size())
                type.mTextureIndex = newTextureIndex[static_cast<size_t>(type.mTextureIndex)];
            else
                type.mTextureIndex = -1;
}

void PIEffectReader::ReadTrailer()
{
    const int red = ReadInt32() & 0xFF;
    const int green = ReadInt32() & 0xFF;
    const int blue = ReadInt32() & 0xFF;
    mEffect.mBackgroundColor = Color(red, green, blue, 255);
    Skip(8);
    mEffect.mFrameRate = ReadInt16();
    Skip(6);
    mEffect.mWidth = ReadInt32();
    mEffect.mHeight = ReadInt32();
    Skip(20);
    mEffect.mStartFrame = ReadInt32();
    mEffect.mEndFrame = ReadInt32();
    // Only the upper end is tested here; a negative start frame passes.
    if (mEffect.mStartFrame > kMaxPreRollFrames)
        mEffect.Fail("Start frame out of range");
    ReadShortString();
    Skip(5);

    // Emptied first, so a file without saved state does not keep the one from an earlier load.
    mEffect.mStateBuffer.Clear();
    // Only compact files with a version above 0 carry a saved state. Its length is checked against
    // the bytes left before the buffer is allocated, and a length of zero or less leaves the state
    // empty.
    if (mEffect.mIsPPF && mEffect.mVersion > 0) {
        const int length = ReadInt32();
        if (length > 0 && static_cast<size_t>(length) > BytesLeft()) {
            mEffect.Fail("Saved state larger than the file");
        } else if (length > 0) {
            std::vector<unsigned char> state(static_cast<size_t>(length));
            ReadFromBlock(state.data(), state.size());
            mEffect.mStateBuffer.SetData(state.data(), length);
        }
    }
}

// Splits the notes into lines and each line at its first colon, so "a:b:c" stores "b:c" under "A".
// A line without a colon becomes a key with an empty value, blank lines are passed over, and a
// repeated key takes the later value.
void PIEffectReader::ParseNotes()
{
    const std::string& text = mEffect.mNotesText;
    size_t start = 0;
    // At the end of the text, end is its size and start becomes one more, which ends the loop. An
    // empty text runs through once with an empty line.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = TrimText(text.substr(start, end - start));
        start = end + 1;
        if (line.empty())
            continue;
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            mEffect.mNotes[UpperAscii(line)] = std::string();
        else
            mEffect.mNotes[UpperAscii(line.substr(0, colon))] = TrimText(line.substr(colon + 1));
    }

    // A list such as "3, 7,12" gives the seeds 3, 7 and 12. A piece that is not a number adds a 0,
    // as strtol does.
    const std::string seeds = mEffect.FindNote("Rand", "");
    if (!seeds.empty()) {
        size_t pos = 0;
        while (pos < seeds.size()) {
            size_t comma = seeds.find(',', pos);
            if (comma == std::string::npos)
                comma = seeds.size();
            const std::string piece = TrimText(seeds.substr(pos, comma - pos));
            mEffect.mSeeds.push_back(static_cast<int>(std::strtol(piece.c_str(), nullptr, 10)));
            pos = comma + 1;
        }
    }
    // Off when the note is absent or exactly "no". Any other text turns it on, including "No" and
    // the empty value of a note without a colon.
    mEffect.mEmitPastEnd = mEffect.FindNote("EmitAfter", "no") != "no";
}

// Reads the parts in file order, which also meets their needs: particle types look at textures,
// and layers look at emitter types. Errors do not stop the run; they collect in the effect, and
// LoadEffect decides at the end.
void PIEffectReader::ReadEffect()
{
    PIEffect& e = mEffect;
    PIDefinition& def = *e.mDef;
    ReadShortString();
    if (e.mIsPPF) {
        e.mVersion = ReadInt32();
        if (e.mVersion < 0)
            e.Fail("PPF version too old");
    }
    e.mNotesText = ReadShortString();

    const int textureCount = ReadCount(e.mIsPPF ? 7 : 5);
    for (int i = 0; i < textureCount; ++i)
        ReadTexture();

    const int emitterCount = ReadCount(e.mIsPPF ? 60 : 100);
    def.mEmitters.clear();
    // The emitters are created up front because ReadEmitterTypeRecord fills them by index, and
    // mUsedEmitters needs their number.
    for (int i = 0; i < emitterCount; ++i)
        def.mEmitters.push_back(std::make_unique<PIEmitter>());
    mUsedEmitters.assign(def.mEmitters.size(), false);
    for (int i = 0; i < emitterCount; ++i) {
        RequireClass("CEmitterType");
        // Must come right after the tag is read: the length of mClassNames is then this record's
        // object number. If "CEmitterType" is the first tag of a file, it leaves two entries and
        // the number is 2. Compact files never look at this map.
        def.mObjectIdMap[static_cast<int>(e.mClassNames.size())] = i;
        ReadEmitterTypeRecord(i);
    }

    const int layerCount = ReadCount(100);
    def.mLayerDefs.assign(static_cast<size_t>(layerCount), PILayerDef());
    e.mLayers.resize(static_cast<size_t>(layerCount));
    for (int i = 0; i < layerCount; ++i)
        ReadLayer(i);
    DropUnused();
    ReadTrailer();
    mFile.reset();
    ParseNotes();
}

// The default applies only when the key is missing; a note with an empty value returns the empty
// string.
std::string PIEffect::FindNote(const std::string& key, const std::string& defaultValue)
{
    auto found = mNotes.find(UpperAscii(key));
    return found == mNotes.end() ? defaultValue : found->second;
}

// Needs a definition in mDef that no other effect shares, since its lists are emptied in place.
// LoadEffect sees to both before calling.
void PIEffect::ClearForLoad()
{
    mError.clear();
    ResetAnim();
    mClassNames.clear();
    mNotes.clear();
    mDef->mEmitters.clear();
    mDef->mTextures.clear();
    mDef->mLayerDefs.clear();
    mDef->mObjectIdMap.clear();
    mSeeds.clear();
    mVersion = 0;
    mLoaded = false;
}

// Returns true only if no error was recorded on the way. After a failure the effect may be partly
// filled, with mLoaded false.
bool PIEffect::LoadEffect(const std::string& fileName)
{
    // A definition with other users must not be refilled under them, so this effect lets go of it
    // and starts its own.
    if (!mDef || mDef->mShareCount > 1) {
        ReleaseDef();
        mDef = new PIDefinition();
    }
    // The layers point into the definition that is about to be refilled.
    for (PILayer& layer : mLayers) {
        layer.mDef = nullptr;
        for (PIEmitterInstance& instance : layer.mEmitterInstances)
            instance.mDef = nullptr;
    }
    ClearForLoad();
    // Set before reading, because image paths and the names of shared cels are built from it.
    mFileName = fileName;
    mChecksum = 0;
    // The form is chosen by name alone, ignoring case, and ".ppf" may stand anywhere in the path,
    // not just at its end. The choice decides how nearly every record is read.
    mIsPPF = LowerAscii(fileName).find(".ppf") != std::string::npos;
    std::unique_ptr<DataFile> file = OpenDataFile(fileName);
    if (!file) {
        Fail("Unable to open file: " + fileName);
        return false;
    }
    PIEffectReader reader(*this, std::move(file));
    reader.ReadEffect();
    // Has to follow ReadEffect and come before mError is tested, so that its findings count
    // towards the result.
    CheckTextures();
    mLoaded = mError.empty();
    return mLoaded;
}

} // namespace Gliv
