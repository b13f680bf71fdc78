// The prepared-font cache: a descriptor font written in prepared form beside
// the MD5 digest of its script, and read back instead of the script while the
// digest matches. Cache files lie in the user's save folder, so everything
// read from one is checked; a cache that fails a check is rebuilt.

#include "foundation/Buffer.h"
#include "foundation/Md5.h"
#include "foundation/PathUtils.h"
#include "foundation/StringUtils.h"
#include "graphics/DeviceImage.h"
#include "graphics/IGraphicsApp.h"
#include "graphics/MemoryImage.h"
#include "graphics/fonts/FontData.h"
#include "graphics/fonts/IFontApp.h"
#include "graphics/fonts/ImageFont.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

namespace Gliv {

namespace {

// Length of an MD5 digest in bytes. A cache file is this digest followed at once by the bytes
// SerializeTo produces, so the body starts at offset 16.
constexpr int kDigestSize = 16;
// Size of a layer with nothing in it: five empty strings or lists at the front (4 bytes each, 20),
// two colours (32), an empty image name (4) and thirteen ints (52) make 108. Change it together
// with WriteLayer, or the layer count check refuses good files or lets impossible counts through.
constexpr int kLayerRecordMinSize = 108;
// One character as WriteLayer stores it: the code (2), the image rectangle (16), the offset (8),
// the two kerning fields (4), then width and order (8), which makes 38.
constexpr int kCharRecordSize = 38;

// Appends values back to back, without padding, tags or a version, so the order of the calls is
// the whole file format. Each method has a counterpart in CacheReader that must take the same
// number of bytes.
class CacheWriter {
public:
    void Int(int value) { Bytes(&value, 4); }
    // Keeps the low 16 bits only. A negative kerning offset survives the trip: -3 is stored as
    // 0xFFFD and CacheReader::I16 reads it back as -3.
    void U16(std::uint32_t value)
    {
        const auto half = static_cast<std::uint16_t>(value);
        Bytes(&half, 2);
    }
    void Bool(bool value) { mBytes.push_back(value ? 1 : 0); }
    void Double(double value) { Bytes(&value, 8); }
    // A length in bytes, then the text without a terminator; an empty string is just four zero
    // bytes.
    void String(const std::string& text)
    {
        Int(static_cast<int>(text.size()));
        Bytes(text.data(), text.size());
    }
    void Color4(const Color& color)
    {
        Int(color.mRed);
        Int(color.mGreen);
        Int(color.mBlue);
        Int(color.mAlpha);
    }

    std::vector<unsigned char> mBytes;

private:
    // The host is little-endian, as the file is.
    void Bytes(const void* data, size_t count)
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        mBytes.insert(mBytes.end(), bytes, bytes + count);
    }
};

// Every read fails once the bytes run out; counts are checked against what
// their records need of the bytes left.
class CacheReader {
public:
    // The size must not be negative, since the cast would turn it into a huge count; ReadCache
    // rules that out first. The bytes are borrowed and must outlive the reader.
    CacheReader(const unsigned char* data, int size) : mData(data), mLeft(static_cast<size_t>(size)) {}

    bool Int(int* value) { return Bytes(value, 4); }
    bool U16(std::uint16_t* value) { return Bytes(value, 2); }
    bool I16(std::int16_t* value) { return Bytes(value, 2); }
    // Accepts just the two values CacheWriter::Bool writes; a byte of 2 or more fails the read and
    // leaves *value as it was.
    bool Bool(bool* value)
    {
        unsigned char byte = 0;
        if (!Bytes(&byte, 1) || byte > 1)
            return false;
        *value = byte == 1;
        return true;
    }
    bool Double(double* value) { return Bytes(value, 8); }
    // The count is read first, so mLeft no longer includes it. Dividing the bytes left, rather
    // than multiplying the count, cannot overflow: with 100 bytes left and records of 38, a count
    // of 2 passes and 3 fails. This keeps a damaged count from causing a huge allocation. The
    // record size must not be zero.
    bool Count(int* count, size_t recordSize)
    {
        return Int(count) && *count >= 0 && static_cast<size_t>(*count) <= mLeft / recordSize;
    }
    bool String(std::string* text)
    {
        int length = 0;
        // With a record size of 1, Count proves that the whole text lies within the bytes left, so
        // the assign and the Skip below need no further check.
        if (!Count(&length, 1))
            return false;
        text->assign(reinterpret_cast<const char*>(mData), static_cast<size_t>(length));
        Skip(static_cast<size_t>(length));
        return true;
    }
    bool Color4(Color* color)
    {
        return Int(&color->mRed) && Int(&color->mGreen) && Int(&color->mBlue) && Int(&color->mAlpha);
    }
    bool AtEnd() const { return mLeft == 0; }

private:
    // Copies with memcpy because values in the file have no alignment. When too few bytes are
    // left, neither the output nor the position changes.
    bool Bytes(void* out, size_t count)
    {
        if (count > mLeft)
            return false;
        std::memcpy(out, mData, count);
        Skip(count);
        return true;
    }
    void Skip(size_t count)
    {
        mData += count;
        mLeft -= count;
    }

    const unsigned char* mData;
    size_t mLeft;
};

// The order here is the format of a layer and ReadLayer repeats it step by step. A field added,
// dropped or moved must change in both, as must kLayerRecordMinSize or kCharRecordSize.
void WriteLayer(CacheWriter& out, const FontLayer& layer)
{
    out.String(layer.mLayerName);
    out.Int(static_cast<int>(layer.mRequiredTags.size()));
    for (const std::string& tag : layer.mRequiredTags)
        out.String(tag);
    out.Int(static_cast<int>(layer.mExcludedTags.size()));
    for (const std::string& tag : layer.mExcludedTags)
        out.String(tag);
    out.Int(static_cast<int>(layer.mKerningPairs.size()));
    for (const KerningPair& pair : layer.mKerningPairs) {
        out.U16(pair.mChar);
        out.U16(static_cast<std::uint16_t>(pair.mOffset));
    }
    out.Int(static_cast<int>(layer.mCharTable.mCharData.size()));
    for (const CharData& record : layer.mCharTable.mCharData) {
        out.U16(static_cast<std::uint32_t>(layer.mCharTable.GetRecordChar(record)));
        out.Int(record.mImageRect.mX);
        out.Int(record.mImageRect.mY);
        out.Int(record.mImageRect.mWidth);
        out.Int(record.mImageRect.mHeight);
        out.Int(record.mOffset.mX);
        out.Int(record.mOffset.mY);
        out.U16(record.mKerningFirst);
        out.U16(record.mKerningCount);
        out.Int(record.mWidth);
        out.Int(record.mOrder);
    }
    out.Color4(layer.mColorMult);
    out.Color4(layer.mColorAdd);
    out.String(layer.mImageFileName);
    // These thirteen ints match the fields array in ReadLayer entry for entry; a swap on one side
    // alone would go unnoticed, as nearly any int is accepted there.
    for (int value : {layer.mDrawMode, layer.mOffset.mX, layer.mOffset.mY, layer.mSpacing, layer.mMinPointSize,
                      layer.mMaxPointSize, layer.mPointSize, layer.mAscent, layer.mAscentPadding, layer.mHeight,
                      layer.mDefaultHeight, layer.mLineSpacingOffset, layer.mBaseOrder})
        out.Int(value);
}

bool ReadTags(CacheReader& in, std::vector<std::string>* tags)
{
    int count = 0;
    // Four bytes is the least a tag can take, its length alone.
    if (!in.Count(&count, 4))
        return false;
    for (int i = 0; i < count; ++i) {
        std::string tag;
        if (!in.String(&tag))
            return false;
        tags->push_back(std::move(tag));
    }
    return true;
}

// Adds the layer to data before the rest of it has been read, so a failure leaves a half-filled
// layer behind. That is acceptable because ReadCache then discards the whole FontData.
bool ReadLayer(CacheReader& in, FontData& data)
{
    std::string name;
    if (!in.String(&name))
        return false;
    FontLayer& layer = *data.AddLayer(name, nullptr, nullptr);
    if (!ReadTags(in, &layer.mRequiredTags) || !ReadTags(in, &layer.mExcludedTags))
        return false;

    int kerningCount = 0;
    // A pair takes four bytes. The limit of 0xFFFF matches the 16-bit fields with which a
    // character record names its first pair and its number of pairs.
    if (!in.Count(&kerningCount, 4) || kerningCount > 0xFFFF)
        return false;
    layer.mKerningPairs.resize(static_cast<size_t>(kerningCount));
    for (KerningPair& pair : layer.mKerningPairs) {
        if (!in.U16(&pair.mChar) || !in.I16(&pair.mOffset))
            return false;
    }

    int recordCount = 0;
    if (!in.Count(&recordCount, kCharRecordSize))
        return false;
    for (int i = 0; i < recordCount; ++i) {
        std::uint16_t ch = 0;
        if (!in.U16(&ch))
            return false;
        // The size before the lookup shows whether GetCharData made a new record or found one
        // already there.
        const size_t before = layer.mCharTable.mCharData.size();
        CharData* record = layer.mCharTable.GetCharData(ch, true);
        // A character stored twice (or the empty character) is not a font we wrote.
        if (!record || layer.mCharTable.mCharData.size() == before)
            return false;
        TRect<int>& rect = record->mImageRect;
        if (!in.Int(&rect.mX) || !in.Int(&rect.mY) || !in.Int(&rect.mWidth) || !in.Int(&rect.mHeight) ||
            !in.Int(&record->mOffset.mX) || !in.Int(&record->mOffset.mY) || !in.U16(&record->mKerningFirst) ||
            !in.U16(&record->mKerningCount) || !in.Int(&record->mWidth) || !in.Int(&record->mOrder))
            return false;
        // Each record's run of pairs must lie inside the list read above. Both fields are 16 bits
        // and are added as ints, so the sum cannot wrap: with 10 pairs, first 8 and count 2 pass,
        // first 8 and count 3 fail.
        if (record->mKerningFirst + record->mKerningCount > kerningCount)
            return false;
    }

    if (!in.Color4(&layer.mColorMult) || !in.Color4(&layer.mColorAdd) || !in.String(&layer.mImageFileName))
        return false;
    // Image names resolve under the data folder only.
    if (!layer.mImageFileName.empty() && !IsConfinedPath(layer.mImageFileName))
        return false;
    // Same order as the list at the end of WriteLayer.
    int* fields[] = {&layer.mDrawMode,      &layer.mOffset.mX,       &layer.mOffset.mY,     &layer.mSpacing,
                     &layer.mMinPointSize,  &layer.mMaxPointSize,    &layer.mPointSize,     &layer.mAscent,
                     &layer.mAscentPadding, &layer.mHeight,          &layer.mDefaultHeight, &layer.mLineSpacingOffset,
                     &layer.mBaseOrder};
    for (int* field : fields) {
        if (!in.Int(field))
            return false;
    }
    return layer.mDrawMode >= -1 && layer.mDrawMode <= 1;
}

// Writes 16 bytes to digest, so the caller must provide kDigestSize bytes. An empty buffer skips
// the update and yields the digest of no data.
void Digest(const Buffer& buffer, unsigned char* digest)
{
    MD5Context context;
    MD5Init(&context);
    if (buffer.GetDataLen() > 0)
        MD5Update(&context, buffer.GetDataPtr(), static_cast<unsigned>(buffer.GetDataLen()));
    MD5Final(digest, &context);
}

} // namespace

ImageFont::ImageFont(IFontApp* app, const std::string& descriptorPath)
{
    LoadDescriptorFont(app, descriptorPath, nullptr);
}

ImageFont::ImageFont(IFontApp* app, const std::string& descriptorPath, const Buffer& script)
{
    LoadDescriptorFont(app, descriptorPath, &script);
}

// Tries a prepared file first and falls back to the script, then writes a fresh cache. The
// FontData made here is what LoadFromDescriptor fills; a successful ReadCache releases it and puts
// its own in its place.
void ImageFont::LoadDescriptorFont(IFontApp* app, const std::string& descriptorPath, const Buffer* script)
{
    mFontData = new FontData();
    mFontData->mRefCount = 1;
    // The script for the digests, read here once when the caller has not.
    Buffer readHere;
    // Empty means not tried yet, so a failed read is remembered as well as a good one and the file
    // is opened at most once here. The lambda uses app unchecked, since both of its calls come
    // after app was tested.
    std::optional<bool> readHereOk;
    const auto readScript = [&]() -> const Buffer* {
        if (script)
            return script;
        if (!readHereOk)
            readHereOk = app->ReadBufferFromFile(descriptorPath, &readHere);
        return *readHereOk ? &readHere : nullptr;
    };

    // For a descriptor "fonts\A.txt" the candidates are "fonts\A.txt.cfw2",
    // "cached\fonts\A.txt.cfw2" and that second name under the save folder. Only the last is ever
    // written here.
    const std::string besideScript = descriptorPath + ".cfw2";
    const std::string inDataFolder = "cached\\" + besideScript;
    const std::string inSaveFolder = GetSaveDataPath() + inDataFolder;
    // An application that keeps no cache reads none either.
    if (app && app->IsFontCacheOn()) {
        Buffer candidate;
        bool taken = false;
        for (const std::string* name : {&besideScript, &inDataFolder, &inSaveFolder}) {
            // The first file that can be read and could hold a digest ends the search. A file of
            // exactly 16 bytes passes, and ReadCache then reports its empty body as Damaged.
            if (app->ReadBufferFromFile(*name, &candidate) && candidate.GetDataLen() >= kDigestSize) {
                taken = true;
                break;
            }
        }
        if (taken) {
            const unsigned char* bytes = candidate.GetDataPtr();
            // With resource streams active the digest is not compared and the script is not read
            // for it. Otherwise a script that cannot be read leaves the cache unused.
            bool trusted = app->IsResStreamsActive();
            if (!trusted) {
                unsigned char digest[kDigestSize];
                if (const Buffer* scriptBytes = readScript()) {
                    Digest(*scriptBytes, digest);
                    trusted = std::memcmp(digest, bytes, kDigestSize) == 0;
                }
            }
            // RestoredWithoutImages also counts as loaded; only Damaged goes on to the script.
            // ReadCache changes nothing in this font before its last check, so the fallback starts
            // from the untouched FontData.
            if (trusted && ReadCache(bytes + kDigestSize, candidate.GetDataLen() - kDigestSize) !=
                               CacheReadResult::Damaged)
                return;
        }
    }
    LoadFromDescriptor(app, descriptorPath, script);

    // The cache goes under the save folder only when its name stays there.
    if (!app || !app->IsFontCacheOn() || !IsConfinedPath(inDataFolder))
        return;
    const Buffer* scriptBytes = readScript();
    if (!scriptBytes)
        return;
    // The first call only measures. The block then holds the digest in its first 16 bytes and the
    // serialized font after them, the layout the reading side above expects.
    const int size = SerializeTo(nullptr, 0);
    std::vector<unsigned char> block(static_cast<size_t>(size) + kDigestSize);
    Digest(*scriptBytes, block.data());
    SerializeTo(block.data() + kDigestSize, size);
    // The descriptor path may bring folders of its own, so they are made before the write. The
    // result of the write is not examined; the font in memory is complete already.
    MakeFolders(GetFileDir(inSaveFolder, false));
    app->WriteBytesToFile(inSaveFolder, block.data(), static_cast<int>(block.size()));
}

// Builds the active layers at once and marks them valid, whereas ReadCache leaves the list marked
// invalid.
void ImageFont::LoadFromDescriptor(IFontApp* app, const std::string& descriptorPath, const Buffer* script)
{
    if (script)
        mFontData->Load(app, descriptorPath, *script);
    else
        mFontData->Load(app, descriptorPath);
    mPointSize = mFontData->mDefaultPointSize;
    mActivateAllLayers = false;
    BuildActiveLayers();
    mActiveListValid = true;
    mForceScaledImagesWhite = false;
}

// Serializes into a temporary buffer on each call, even when only asked for the size. Without a
// destination or with a size of zero or less it returns the bytes needed; otherwise it copies no
// more than size bytes and returns size itself. ReadCache reads the same order.
int ImageFont::SerializeTo(unsigned char* dest, int size)
{
    CacheWriter out;
    out.Int(mAscent);
    out.Int(mAscentPadding);
    out.Int(mHeight);
    out.Int(mLineSpacingOffset);
    out.Bool(mFontData->mLoaded);
    out.Int(mFontData->mDefaultPointSize);
    out.Int(static_cast<int>(mFontData->mCharMap.size()));
    // The reader insists on strictly rising keys, so this walk depends on mCharMap being an
    // ordered map.
    for (const auto& [source, target] : mFontData->mCharMap) {
        out.U16(static_cast<std::uint32_t>(source));
        out.U16(static_cast<std::uint32_t>(target));
    }
    out.Int(static_cast<int>(mFontData->mLayerList.size()));
    for (const FontLayer& layer : mFontData->mLayerList)
        WriteLayer(out, layer);
    out.String(mFontData->mDescriptorPath);
    out.String(WStringToString(mFontData->mErrorHeader));
    out.Int(mPointSize);
    out.Int(static_cast<int>(mTags.size()));
    for (const std::string& tag : mTags)
        out.String(tag);
    out.Double(mScale);
    out.Bool(mForceScaledImagesWhite);
    out.Bool(mActivateAllLayers);

    const int needed = static_cast<int>(out.mBytes.size());
    if (!dest || size <= 0)
        return needed;
    std::memcpy(dest, out.mBytes.data(), static_cast<size_t>(std::min(size, needed)));
    return size;
}

// False does not mean that the font is unchanged: when only images were missing, the contents have
// been replaced all the same.
bool ImageFont::DeserializeFrom(const unsigned char* source, int size)
{
    return ReadCache(source, size) == CacheReadResult::Restored;
}

// Reads into a separate FontData and local variables, then loads the images, and only then takes
// everything over. Each Damaged return therefore leaves the font as it was, and the unique_ptr
// frees the partial data.
ImageFont::CacheReadResult ImageFont::ReadCache(const unsigned char* source, int size)
{
    if (!source || size < 0)
        return CacheReadResult::Damaged;
    CacheReader in(source, size);
    auto data = std::make_unique<FontData>();
    int metrics[4] = {};
    for (int& metric : metrics) {
        if (!in.Int(&metric))
            return CacheReadResult::Damaged;
    }
    bool loaded = false;
    int mapCount = 0;
    if (!in.Bool(&loaded) || !in.Int(&data->mDefaultPointSize) || !in.Count(&mapCount, 4))
        return CacheReadResult::Damaged;
    for (int i = 0; i < mapCount; ++i) {
        std::uint16_t source16 = 0;
        std::uint16_t target16 = 0;
        if (!in.U16(&source16) || !in.U16(&target16))
            return CacheReadResult::Damaged;
        // The writer walks the map in ascending order of its keys.
        if (!data->mCharMap.empty() && static_cast<wchar_t>(source16) <= data->mCharMap.rbegin()->first)
            return CacheReadResult::Damaged;
        // Since keys must rise strictly, a repeated key has been refused by now and this emplace
        // inserts each time.
        data->mCharMap.emplace(static_cast<wchar_t>(source16), static_cast<wchar_t>(target16));
    }
    int layerCount = 0;
    // With 300 bytes left, for example, no more than two layers of at least 108 bytes can follow,
    // so a count of 3 is refused.
    if (!in.Count(&layerCount, kLayerRecordMinSize))
        return CacheReadResult::Damaged;
    for (int i = 0; i < layerCount; ++i) {
        if (!ReadLayer(in, *data))
            return CacheReadResult::Damaged;
    }
    std::string errorHeader;
    int pointSize = 0;
    std::vector<std::string> tags;
    double scale = 1.0;
    bool forceWhite = false;
    bool activateAll = false;
    // Bytes left over after the last field also make the file Damaged: a body of the wrong length
    // was not written in this layout.
    if (!in.String(&data->mDescriptorPath) || !in.String(&errorHeader) || !in.Int(&pointSize) ||
        !ReadTags(in, &tags) || !in.Double(&scale) || !in.Bool(&forceWhite) || !in.Bool(&activateAll) ||
        !in.AtEnd())
        return CacheReadResult::Damaged;
    // Any eight bytes read as some double, so NaN, infinities, zero and negative scales have to be
    // refused by value.
    if (!std::isfinite(scale) || scale <= 0.0)
        return CacheReadResult::Damaged;

    // Images are requested only now that the whole file has passed, so a damaged one loads none. A
    // missing image does not stop the restore; it only changes the result.
    bool imagesLoaded = true;
    for (FontLayer& layer : data->mLayerList) {
        SharedImageRef reference;
        if (!layer.mImageFileName.empty() && gGraphicsApp)
            reference = gGraphicsApp->GetSharedImage(layer.mImageFileName, "", nullptr, true);
        // The pointer is fetched before the reference is moved away in the next statement.
        DeviceImage* image = reference.GetDeviceImage();
        layer.mImage = HoldSharedImage(std::move(reference));
        if (!image) {
            imagesLoaded = false;
            continue;
        }
        image->mWantPurge = true;
    }

    data->mApp = gFontApp;
    data->mLoaded = loaded;
    data->mErrorHeader = StringToWString(errorHeader);
    data->mRefCount = 1;
    // From here on nothing can fail. The active list made from the old data goes first, then this
    // font's share of that data, which is deleted only if no other font counts on it. The new data
    // arrives with a count of 1 for this font.
    mActiveLayerList.clear();
    if (--mFontData->mRefCount <= 0)
        delete mFontData;
    mFontData = data.release();
    mAscent = metrics[0];
    mAscentPadding = metrics[1];
    mHeight = metrics[2];
    mLineSpacingOffset = metrics[3];
    mPointSize = pointSize;
    mTags = std::move(tags);
    mScale = scale;
    mForceScaledImagesWhite = forceWhite;
    mActivateAllLayers = activateAll;
    // The list was emptied above, so it must be rebuilt from the new layers before use.
    mActiveListValid = false;
    return imagesLoaded ? CacheReadResult::Restored : CacheReadResult::RestoredWithoutImages;
}

} // namespace Gliv
