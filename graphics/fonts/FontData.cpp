/*
 * Holds the character tables and layers of a font and loads them from a descriptor or from an
 * old-style width file. Each load is refused once the font is loaded; the descriptor routes share
 * BeginLoad, which prepares the error text before parsing. LoadLegacy builds a single layer by
 * scanning glyph and width pairs, then maps letters missing in one case to the other. Layers live
 * in a list and are found by name through a map of pointers into it, and each layer keeps its
 * glyph records in a chained hash table.
 */
#include "graphics/fonts/FontData.h"

#include "foundation/Buffer.h"
#include "foundation/DataElement.h"
#include "foundation/DataFile.h"
#include "foundation/StringUtils.h"
#include "graphics/Image.h"
#include "graphics/fonts/IFontApp.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <memory>

namespace Gliv {

// Copied by the constructor, so a change affects only tables created afterwards.
bool CharDataHashTable::sDefaultDirectIndex = false;

// Three-way order by first character, then second: negative, zero or positive.
int SortedKern::Compare(const SortedKern& a, const SortedKern& b)
{
    if (a.mFirstChar != b.mFirstChar)
        return a.mFirstChar < b.mFirstChar ? -1 : 1;
    if (a.mSecondChar != b.mSecondChar)
        return a.mSecondChar < b.mSecondChar ? -1 : 1;
    return 0;
}

// The first kBucketCount entries are the bucket heads; colliding characters are appended behind
// them and linked through mNext.
CharDataHashTable::CharDataHashTable() : mDirectIndex(sDefaultDirectIndex), mHashEntries(kBucketCount) {}

// Returns 0 to 1023, which must lie within the bucket heads. With direct indexing 0x41 and 0x441
// both land in bucket 65; the hashed form shifts high bits down, because only the low ten are
// kept.
int CharDataHashTable::GetBucket(wchar_t ch) const
{
    const std::uint32_t c = static_cast<std::uint32_t>(ch);
    if (mDirectIndex)
        return static_cast<int>(c & 0x3FF);
    std::uint32_t h = (c ^ 0xBEEFCAFEu) * 0x5BD1E995u;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return static_cast<int>(h & 0x3FF);
}

CharData* CharDataHashTable::GetCharData(wchar_t ch, bool create)
{
    // Null is therefore possible even with create set, and callers must allow for it.
    if (!IsStorableChar(ch))
        return nullptr;
    const auto c = static_cast<std::uint16_t>(ch);
    const int bucket = GetBucket(ch);
    CharDataHashEntry& head = mHashEntries[bucket];
    if (head.mChar == c && head.mDataIndex != 0xFFFF)
        return &mCharData[head.mDataIndex];
    // A character of 0 marks a head that is still free, so nothing can be chained behind it and
    // the search ends.
    if (head.mChar == 0) {
        if (!create)
            return nullptr;
        head.mChar = c;
        // The size before the append is the index of the record about to be added.
        head.mDataIndex = static_cast<std::uint16_t>(mCharData.size());
        CharData& record = mCharData.emplace_back();
        record.mHashEntryIndex = bucket;
        return &record;
    }

    // Remembers the tail of the chain, where a new entry is linked if the character is not found.
    int last = bucket;
    for (int next = head.mNext; next != -1; next = mHashEntries[next].mNext) {
        last = next;
        if (mHashEntries[next].mChar == c)
            return &mCharData[mHashEntries[next].mDataIndex];
    }
    if (!create)
        return nullptr;
    const int entryIndex = static_cast<int>(mHashEntries.size());
    mHashEntries.push_back({c, static_cast<std::uint16_t>(mCharData.size()), -1});
    // Linked by index and not through head, so it holds even if the append moved the entries.
    mHashEntries[last].mNext = entryIndex;
    CharData& record = mCharData.emplace_back();
    record.mHashEntryIndex = entryIndex;
    return &record;
}

wchar_t CharDataHashTable::GetRecordChar(const CharData& record) const
{
    // Each record stores the index of its hash entry, which is the way back from a record to its
    // character.
    return static_cast<wchar_t>(mHashEntries[record.mHashEntryIndex].mChar);
}

FontLayer::FontLayer() : FontLayer(nullptr) {}

FontLayer::FontLayer(FontData* owner) : mFontData(owner) {}

// Copies member by member, so a new field has to be added here as well. The owner is copied too;
// AddLayer replaces it.
FontLayer::FontLayer(const FontLayer& other)
    : mFontData(other.mFontData),
      mExInfo(other.mExInfo),
      mLayerName(other.mLayerName),
      mRequiredTags(other.mRequiredTags),
      mExcludedTags(other.mExcludedTags),
      mKerningPairs(other.mKerningPairs),
      mCharTable(other.mCharTable),
      mColorMult(other.mColorMult),
      mColorAdd(other.mColorAdd),
      mImage(other.mImage),
      mImageIsWhite(other.mImageIsWhite),
      mDrawMode(other.mDrawMode),
      mOffset(other.mOffset),
      mSpacing(other.mSpacing),
      mMinPointSize(other.mMinPointSize),
      mMaxPointSize(other.mMaxPointSize),
      mPointSize(other.mPointSize),
      mAscent(other.mAscent),
      mAscentPadding(other.mAscentPadding),
      mHeight(other.mHeight),
      mDefaultHeight(other.mDefaultHeight),
      mLineSpacingOffset(other.mLineSpacingOffset),
      mBaseOrder(other.mBaseOrder),
      mUseAlphaCorrection(other.mUseAlphaCorrection)
{
}

FontLayer::~FontLayer() = default;

FontData::FontData() = default;

FontData::~FontData()
{
    // The map holds owning raw pointers, so the values are deleted before it is cleared.
    for (auto& define : mDefines)
        delete define.second;
    mDefines.clear();
}

bool FontData::BeginLoad(IFontApp* app, const std::string& path)
{
    if (mLoaded)
        return false;
    mApp = app;
    // Error quotes the current command when there is one, so text from an earlier attempt must not
    // remain.
    mCommandText.clear();
    mErrorHeader = L"Font Descriptor Error in " + StringToWString(path) + L"\r\n";
    mDescriptorPath = path;
    return true;
}

// The result only says that loading began; whether the descriptor was accepted is in mLoaded.
bool FontData::Load(IFontApp* app, const std::string& path)
{
    if (!BeginLoad(app, path))
        return false;
    mLoaded = LoadDescriptor(path);
    return true;
}

bool FontData::Load(IFontApp* app, const std::string& path, const Buffer& script)
{
    if (!BeginLoad(app, path))
        return false;
    mLoaded = LoadDescriptorFrom(
        std::make_unique<MemoryDataFile>(script.GetDataPtr(), static_cast<size_t>(script.GetDataLen())), path);
    return true;
}

namespace {

// Far more than any font's characters need.
constexpr int64_t kMaxWidthFileSize = 1 << 20;

// The size limit is checked before the text is allocated. An empty file succeeds with empty text,
// while a short read fails.
bool ReadWidthFile(const std::string& path, std::string* text)
{
    std::unique_ptr<DataFile> file = OpenDataFile(path);
    if (!file)
        return false;
    const int64_t size = file->GetSize();
    if (size < 0 || size > kMaxWidthFileSize)
        return false;
    text->resize(static_cast<size_t>(size));
    return text->empty() || file->Read(text->data(), 1, text->size()) == text->size();
}

// The file's tokens as the C library's "%d" and "%1s" conversions take them
// from a stream, in one pass over the text.
class WidthFileScanner {
public:
    // Keeps a reference, so the text must outlive the scanner.
    explicit WidthFileScanner(const std::string& text) : mText(text) {}

    // An optionally signed decimal; values beyond int saturate.
    bool Int(int* value)
    {
        SkipSpace();
        size_t at = mPos;
        const bool negative = at < mText.size() && mText[at] == '-';
        if (at < mText.size() && (mText[at] == '-' || mText[at] == '+'))
            ++at;
        if (at >= mText.size() || !IsDigit(mText[at]))
            return false;
        // Stopping at INT_MAX + 1 keeps long digit runs from overflowing, yet lets "-2147483648"
        // reach INT_MIN; the clamp brings a positive value back to INT_MAX.
        std::int64_t magnitude = 0;
        for (; at < mText.size() && IsDigit(mText[at]); ++at)
            magnitude = std::min<std::int64_t>(magnitude * 10 + (mText[at] - '0'), std::int64_t{INT_MAX} + 1);
        *value = static_cast<int>(std::clamp<std::int64_t>(negative ? -magnitude : magnitude, INT_MIN, INT_MAX));
        // Moves on only after success, so a failed call consumes white space but neither sign nor
        // digits.
        mPos = at;
        return true;
    }
    // The next character that is not white space.
    bool Char(char* ch)
    {
        SkipSpace();
        if (mPos >= mText.size())
            return false;
        *ch = mText[mPos++];
        return true;
    }

private:
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    void SkipSpace()
    {
        // std::isspace is undefined for negative values, hence the cast.
        while (mPos < mText.size() && std::isspace(static_cast<unsigned char>(mText[mPos])))
            ++mPos;
    }

    const std::string& mText;
    size_t mPos = 0;
};

} // namespace

// The file holds the space width, the ascent, then pairs of glyph and width. "6 12 A 10 B 8" gives
// a space of 6, an ascent of 12, A at x = 0 and B at x = 10.
bool FontData::LoadLegacy(Image* image, const std::string& path)
{
    if (mLoaded)
        return false;
    FontLayer* layer = AddLayer("MAIN", nullptr, nullptr);
    layer->mImage = MakeUnownedImageRef(image);
    const int imageHeight = image ? image->mHeight : 0;
    layer->mDefaultHeight = imageHeight;
    layer->mAscent = imageHeight;

    // Through the data files, as a descriptor is: backslashes, the data
    // folder and the case-blind lookup all apply.
    std::string text;
    if (!ReadWidthFile(path, &text))
        return false;
    mDescriptorPath = path;

    WidthFileScanner scan(text);
    int spaceWidth = 0;
    int ascent = 0;
    // Both numbers are optional: if the text starts with something else, the pairs are read from
    // there and the ascent stays at the image height.
    if (scan.Int(&spaceWidth)) {
        layer->mCharTable.GetCharData(L' ', true)->mWidth = spaceWidth;
        if (scan.Int(&ascent))
            layer->mAscent = ascent;
    }

    // Glyphs lie side by side from the left edge. A width that is negative
    // or runs the position past the int range ends the list: what follows
    // cannot be placed.
    int x = 0;
    for (;;) {
        char glyph = 0;
        int width = 0;
        if (!scan.Char(&glyph) || !scan.Int(&width))
            break;
        // Compared by subtraction, because x + width could itself overflow.
        if (width < 0 || x > INT_MAX - width)
            break;
        // Bytes are characters of the same value, as the framework widens text.
        const auto ch = static_cast<wchar_t>(static_cast<unsigned char>(glyph));
        if (CharData* record = layer->mCharTable.GetCharData(ch, true)) {
            record->mImageRect = TRect<int>(x, 0, width, imageHeight);
            record->mWidth = width;
        }
        // Advances even when the character could not be stored, so the glyphs after it keep their
        // places.
        x += width;
    }

    CharDataHashTable& table = layer->mCharTable;
    // A letter without width borrows the other case if that has one. Only mCharMap changes, not
    // the widths, so the second loop sees the same values and at most one letter of a pair is
    // mapped.
    for (wchar_t upper = L'A'; upper <= L'Z'; ++upper) {
        const wchar_t lower = upper + (L'a' - L'A');
        const int upperWidth = table.GetCharData(upper, true)->mWidth;
        const int lowerWidth = table.GetCharData(lower, true)->mWidth;
        if (upperWidth == 0 && lowerWidth != 0)
            mCharMap[upper] = lower;
    }
    for (wchar_t lower = L'a'; lower <= L'z'; ++lower) {
        const wchar_t upper = lower - (L'a' - L'A');
        const int lowerWidth = table.GetCharData(lower, true)->mWidth;
        const int upperWidth = table.GetCharData(upper, true)->mWidth;
        if (lowerWidth == 0 && upperWidth != 0)
            mCharMap[lower] = upper;
    }

    mLoaded = true;
    return true;
}

// Always returns false, so a caller can report and fail in one statement. The line and command are
// added only while a command is being handled.
bool FontData::Error(const std::wstring& text)
{
    std::wstring report = mErrorHeader + text;
    if (!mCommandText.empty())
        report += L" on Line " + std::to_wstring(mCommandLineNum) + L":\r\n\r\n" + mCommandText;
    if (mApp)
        mApp->ShowFatalError(report);
    return false;
}

// Null, a list or an element with a value fails silently; only an unknown name is reported. The
// output is null after every failure.
bool FontData::GetLayerFromDataElement(DataElement* source, FontLayer** layer)
{
    *layer = nullptr;
    if (!source || source->mIsList)
        return false;
    auto* single = static_cast<SingleDataElement*>(source);
    if (single->mValue)
        return false;
    // Names are looked up in upper case but AddLayer stores them as given, so layers must be added
    // under upper-case names to be found here.
    auto it = mLayerMap.find(WStringToString(StringToUpper(single->mToken)));
    if (it == mLayerMap.end()) {
        Error(L"Undefined Layer");
        return false;
    }
    *layer = it->second;
    return true;
}

namespace {

// Products of colour fractions far outside 0..1 are pinned to the int range.
int ScaleColorChannel(double fraction)
{
    // The limits are tested on the double, as converting an out-of-range value to int is
    // undefined. Others truncate: 0.5 gives 127.5 and becomes 127.
    const double value = fraction * 255.0;
    if (value >= 2147483647.0)
        return INT_MAX;
    if (value <= -2147483648.0)
        return INT_MIN;
    return static_cast<int>(value);
}

} // namespace

// Accepts a list of exactly four fractions, where 1, 0.5, 0, 1 becomes 255, 127, 0, 255, or a
// single packed integer. On failure the colour is left unchanged.
bool FontData::DataToColor(DataElement* source, Color* color)
{
    if (!source)
        return false;
    if (source->mIsList) {
        std::vector<double> channels;
        if (!DataToDoubleVector(source, &channels) || channels.size() != 4)
            return false;
        *color = Color(ScaleColorChannel(channels[0]), ScaleColorChannel(channels[1]),
                       ScaleColorChannel(channels[2]), ScaleColorChannel(channels[3]));
        return true;
    }
    auto* single = static_cast<SingleDataElement*>(source);
    int packed = 0;
    if (single->mValue || !StringToInt(single->mToken, &packed))
        return false;
    *color = Color(packed);
    return true;
}

// The map stores the layer's address, so mLayerList must never move its elements.
FontLayer* FontData::AddLayer(const std::string& name, const FontLayer* copyOf, bool* nameTaken)
{
    FontLayer& layer = copyOf ? mLayerList.emplace_back(*copyOf) : mLayerList.emplace_back(this);
    // A copied layer still carries the owner of its model, so it is set again here.
    layer.mFontData = this;
    layer.mLayerName = name;
    layer.mBaseOrder = static_cast<int>(mLayerList.size()) - 1;
    // emplace keeps an existing entry: with a name already taken, the new layer joins the list but
    // lookups still find the older one.
    const bool taken = !mLayerMap.emplace(name, &layer).second;
    if (nameTaken)
        *nameTaken = taken;
    return &layer;
}

} // namespace Gliv
