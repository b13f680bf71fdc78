#pragma once

// The interpreted font descriptor: layers of glyph rectangles cut from layer
// images, with per-character widths, offsets, orders and kerning. Read from a
// descriptor script, a legacy width file, or the prepared-font cache; shared
// by every ImageFont made from it.

#include "foundation/Color.h"
#include "foundation/DescParser.h"
#include "foundation/Point.h"
#include "foundation/Rect.h"
#include "graphics/fonts/FontImages.h"

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

namespace Gliv {

class Buffer;
class FontData;
class IFontApp;

struct KerningPair {
    std::uint16_t mChar = 0; // the second character of the pair
    std::int16_t mOffset = 0;
};

// Only while kerning pairs are being sorted.
struct SortedKern {
    int mFirstChar = 0;
    int mSecondChar = 0;
    int mOffset = 0;

    static int Compare(const SortedKern& a, const SortedKern& b);
};

struct CharData {
    TRect<int> mImageRect;
    TPoint<int> mOffset;
    // The pairs that start with this character: mKerningCount entries of the
    // layer's mKerningPairs from mKerningFirst.
    std::uint16_t mKerningFirst = 0;
    std::uint16_t mKerningCount = 0;
    int mWidth = 0;
    int mOrder = 0;
    int mHashEntryIndex = 0;
};

struct CharDataHashEntry {
    std::uint16_t mChar = 0; // 0: a free bucket head
    std::uint16_t mDataIndex = 0xFFFF;
    std::int32_t mNext = -1;
};

// A layer's character records, found through 1024 hashed buckets with
// overflow chains. Records are never removed.
class CharDataHashTable {
public:
    static constexpr int kBucketCount = 1024;
    // Taken by every new table; off, so tables hash.
    static bool sDefaultDirectIndex;

    CharDataHashTable();

    // Characters 1 to 0xFFFF have records; any other gives null. With create
    // an absent character gets a zeroed record. A returned pointer is valid
    // only until the next record is created.
    CharData* GetCharData(wchar_t ch, bool create);
    // The character a record belongs to.
    wchar_t GetRecordChar(const CharData& record) const;
    static bool IsStorableChar(wchar_t ch) { return ch > 0 && ch <= 0xFFFF; }

    bool mDirectIndex;
    std::vector<CharData> mCharData;
    std::vector<CharDataHashEntry> mHashEntries;

private:
    int GetBucket(wchar_t ch) const;
};

class FontLayer {
public:
    FontLayer();
    explicit FontLayer(FontData* owner);
    // Copies everything but the image file name, which starts empty.
    FontLayer(const FontLayer& other);
    FontLayer& operator=(const FontLayer&) = delete;
    ~FontLayer();

    FontData* mFontData;
    // Kept only in memory, never cached.
    std::map<std::wstring, std::wstring> mExInfo;
    std::string mLayerName;
    std::vector<std::string> mRequiredTags;
    std::vector<std::string> mExcludedTags;
    std::vector<KerningPair> mKerningPairs;
    CharDataHashTable mCharTable;
    Color mColorMult{255, 255, 255, 255};
    Color mColorAdd{0, 0, 0, 0};
    FontImageRef mImage;
    // Every palette entry of the image is white or zero; nothing draws differently for it.
    bool mImageIsWhite = false;
    std::string mImageFileName;
    int mDrawMode = -1; // -1 unset, 0 normal, 1 additive
    TPoint<int> mOffset;
    int mSpacing = 0;
    int mMinPointSize = -1;
    int mMaxPointSize = -1;
    int mPointSize = 0; // the size the glyphs were drawn at; 0 unset
    int mAscent = 0;
    int mAscentPadding = 0;
    int mHeight = 0; // 0: mDefaultHeight serves
    int mDefaultHeight = 0;
    int mLineSpacingOffset = 0;
    int mBaseOrder = 0;
    // Stored only; drawing makes no use of it.
    bool mUseAlphaCorrection = true;
};

class FontData : public DescParser {
public:
    FontData();
    ~FontData() override;

    // Reads a descriptor script; true once it was read, whatever the outcome,
    // which is in mLoaded. False without change when already loaded.
    bool Load(IFontApp* app, const std::string& path);
    // The same from the script's bytes, read from path already.
    bool Load(IFontApp* app, const std::string& path, const Buffer& script);
    // One layer "MAIN" over the image (not owned), its glyphs laid side by
    // side as a width file lists them.
    bool LoadLegacy(Image* image, const std::string& path);

    // Shows the report and returns false.
    bool Error(const std::wstring& text) override;
    bool HandleCommand(ListDataElement* command) override;

    // False for a list or an unknown layer (which is reported).
    bool GetLayerFromDataElement(DataElement* source, FontLayer** layer);
    bool DataToColor(DataElement* source, Color* color);

    // Appends a layer owned by this font data and enters its name, unless the
    // name is taken.
    FontLayer* AddLayer(const std::string& name, const FontLayer* copyOf, bool* nameTaken);

    bool mLoaded = false;
    int mRefCount = 0;
    IFontApp* mApp = nullptr;
    int mDefaultPointSize = 0;
    std::map<wchar_t, wchar_t> mCharMap;
    std::list<FontLayer> mLayerList;
    std::map<std::string, FontLayer*> mLayerMap;
    std::string mDescriptorPath;
    std::wstring mErrorHeader;

private:
    // Takes the application and path of a first load; false when loaded already.
    bool BeginLoad(IFontApp* app, const std::string& path);
    // Every command of the script language; each checks its parameters.
    bool CommandDefine(ListDataElement* command);
    bool CommandCreateHorzSpanRectList(ListDataElement* command);
    bool CommandSetDefaultPointSize(ListDataElement* command);
    bool CommandSetCharMap(ListDataElement* command);
    bool CommandCreateLayer(ListDataElement* command);
    bool CommandCreateLayerFrom(ListDataElement* command);
    bool CommandLayerRequireTags(ListDataElement* command);
    bool CommandLayerExcludeTags(ListDataElement* command);
    bool CommandLayerTags(ListDataElement* command, bool required);
    bool CommandLayerPointRange(ListDataElement* command);
    bool CommandLayerInt(ListDataElement* command, int FontLayer::*field);
    bool CommandLayerSetImage(ListDataElement* command);
    bool CommandLayerSetDrawMode(ListDataElement* command);
    bool CommandLayerColor(ListDataElement* command, Color FontLayer::*field);
    bool CommandLayerSetOffset(ListDataElement* command);
    bool CommandLayerCharInts(ListDataElement* command, int CharData::*field);
    bool CommandLayerSetImageMap(ListDataElement* command);
    bool CommandLayerSetCharOffsets(ListDataElement* command);
    bool CommandLayerSetKerningPairs(ListDataElement* command);
    bool CommandLayerSetExInfo(ListDataElement* command);
    bool CommandLayerSetAlphaCorrection(ListDataElement* command);

    bool ParamToLayer(DataElement* source, FontLayer** layer);
    bool ParamToInt(DataElement* source, int* value);
    bool ParamToName(DataElement* source, std::wstring* name);
    bool ParamToTextList(DataElement* source, std::vector<std::wstring>* texts);
    bool ParamToIntList(DataElement* source, std::vector<int>* values);
    // Items that are not lists of integers come back empty and unusable.
    bool ParamToIntLists(DataElement* source, std::vector<std::vector<int>>* lists, std::vector<bool>* usable);
    void SetDefine(const std::wstring& name, DataElement* value);
};

} // namespace Gliv
