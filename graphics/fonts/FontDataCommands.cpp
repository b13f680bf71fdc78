// The commands of the font descriptor language.

#include "foundation/DataElement.h"
#include "foundation/PathUtils.h"
#include "foundation/StringUtils.h"
#include "graphics/IGraphicsApp.h"
#include "graphics/MemoryImage.h"
#include "graphics/fonts/FontData.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace Gliv {

namespace {

// Shared by the handlers below so that the same kind of failure is reported in the same words
// whichever command meets it.
const wchar_t* const kInvalidParamType = L"Invalid Paramater Type";
const wchar_t* const kListSizeMismatch = L"List Size Mismatch";

using Items = std::vector<std::unique_ptr<DataElement>>;

// Gives the element as a plain word or number, or null when it is missing, a list, or a single
// that carries an attached value. mIsList must be tested before the cast, because it is what tells
// the two element classes apart.
SingleDataElement* AsSingle(DataElement* element)
{
    if (!element || element->mIsList)
        return nullptr;
    auto* single = static_cast<SingleDataElement*>(element);
    return single->mValue ? nullptr : single;
}

// Brings a 64-bit sum back into int range by saturating instead of wrapping: 2147483647 + 1 comes
// back as 2147483647.
int ClampToInt(std::int64_t value)
{
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

// Command words match without regard to ASCII case.
bool IsCommandWord(const std::wstring& word, const char* name)
{
    size_t i = 0;
    for (; name[i] != 0; ++i) {
        if (i >= word.size() || ToUpperChar(word[i]) != static_cast<wchar_t>(ToUpperChar(name[i])))
            return false;
    }
    // Reaching the end of the name is not enough, since the word may go on. "CreateLayerFrom"
    // agrees with all 11 letters of "CreateLayer" but has 15, so it fails here and goes on to its
    // own entry.
    return i == word.size();
}

// A text that holds exactly one character the tables can store.
bool IsOneStorableChar(const std::wstring& text)
{
    return text.size() == 1 && CharDataHashTable::IsStorableChar(text[0]);
}

} // namespace

// Dispatches one parsed command: the first item is looked up in a static table, the item count is
// checked, and the rest is left to the entry's handler or to one of three generic setters. The
// handlers read their parameters through the ParamTo and DataTo helpers and then change the
// layers, the character map or the defines. A false result means the command was reported or could
// not be resolved. Commands run in script order, so a layer must be created before it is named,
// and its image set before its image map.
bool FontData::HandleCommand(ListDataElement* command)
{
    // One entry per command; the commands that only set a field share a
    // handler and name the field.
    using Handler = bool (FontData::*)(ListDataElement*);
    // Each entry fills exactly one of the last four members, and the dispatch at the end of the
    // method relies on that. An entry with none of them would reach CommandLayerCharInts with a
    // null member pointer.
    struct Entry {
        const char* mName;
        size_t mElementCount; // the command word included
        Handler mHandler;
        int FontLayer::*mIntField;
        Color FontLayer::*mColorField;
        int CharData::*mCharField;
    };
    static const Entry kCommands[] = {
        {"Define", 3, &FontData::CommandDefine, nullptr, nullptr, nullptr},
        {"CreateHorzSpanRectList", 4, &FontData::CommandCreateHorzSpanRectList, nullptr, nullptr, nullptr},
        {"SetDefaultPointSize", 2, &FontData::CommandSetDefaultPointSize, nullptr, nullptr, nullptr},
        {"SetCharMap", 3, &FontData::CommandSetCharMap, nullptr, nullptr, nullptr},
        {"CreateLayer", 2, &FontData::CommandCreateLayer, nullptr, nullptr, nullptr},
        {"CreateLayerFrom", 3, &FontData::CommandCreateLayerFrom, nullptr, nullptr, nullptr},
        {"LayerRequireTags", 3, &FontData::CommandLayerRequireTags, nullptr, nullptr, nullptr},
        {"LayerExcludeTags", 3, &FontData::CommandLayerExcludeTags, nullptr, nullptr, nullptr},
        {"LayerPointRange", 4, &FontData::CommandLayerPointRange, nullptr, nullptr, nullptr},
        {"LayerSetPointSize", 3, nullptr, &FontLayer::mPointSize, nullptr, nullptr},
        {"LayerSetHeight", 3, nullptr, &FontLayer::mHeight, nullptr, nullptr},
        {"LayerSetImage", 3, &FontData::CommandLayerSetImage, nullptr, nullptr, nullptr},
        {"LayerSetDrawMode", 3, &FontData::CommandLayerSetDrawMode, nullptr, nullptr, nullptr},
        {"LayerSetColorMult", 3, nullptr, nullptr, &FontLayer::mColorMult, nullptr},
        {"LayerSetColorAdd", 3, nullptr, nullptr, &FontLayer::mColorAdd, nullptr},
        {"LayerSetAscent", 3, nullptr, &FontLayer::mAscent, nullptr, nullptr},
        {"LayerSetAscentPadding", 3, nullptr, &FontLayer::mAscentPadding, nullptr, nullptr},
        {"LayerSetLineSpacingOffset", 3, nullptr, &FontLayer::mLineSpacingOffset, nullptr, nullptr},
        {"LayerSetOffset", 3, &FontData::CommandLayerSetOffset, nullptr, nullptr, nullptr},
        {"LayerSetCharWidths", 4, nullptr, nullptr, nullptr, &CharData::mWidth},
        {"LayerSetSpacing", 3, nullptr, &FontLayer::mSpacing, nullptr, nullptr},
        {"LayerSetImageMap", 4, &FontData::CommandLayerSetImageMap, nullptr, nullptr, nullptr},
        {"LayerSetCharOffsets", 4, &FontData::CommandLayerSetCharOffsets, nullptr, nullptr, nullptr},
        {"LayerSetKerningPairs", 4, &FontData::CommandLayerSetKerningPairs, nullptr, nullptr, nullptr},
        {"LayerSetBaseOrder", 3, nullptr, &FontLayer::mBaseOrder, nullptr, nullptr},
        {"LayerSetCharOrders", 4, nullptr, nullptr, nullptr, &CharData::mOrder},
        {"LayerSetExInfo", 4, &FontData::CommandLayerSetExInfo, nullptr, nullptr, nullptr},
        {"LayerSetAlphaCorrection", 3, &FontData::CommandLayerSetAlphaCorrection, nullptr, nullptr, nullptr},
    };

    if (command->mItems.empty() || command->mItems[0]->mIsList)
        return Error(L"Unknown Command");
    // The cast holds because a list in first place was turned away just above.
    const std::wstring& word = static_cast<SingleDataElement*>(command->mItems[0].get())->mToken;
    const Entry* entry = nullptr;
    for (const Entry& candidate : kCommands) {
        if (IsCommandWord(word, candidate.mName)) {
            entry = &candidate;
            break;
        }
    }
    if (!entry)
        return Error(L"Unknown Command");
    // The count must match exactly, which is what lets the handlers index mItems without checks of
    // their own. LayerPointRange, for instance, has 4 elements, so items 1 to 3 are there when it
    // runs.
    if (command->mItems.size() != entry->mElementCount)
        return Error(L"Invalid Number of Parameters");

    if (entry->mHandler)
        return (this->*entry->mHandler)(command);
    if (entry->mIntField)
        return CommandLayerInt(command, entry->mIntField);
    if (entry->mColorField)
        return CommandLayerColor(command, entry->mColorField);
    // Only the per-character commands are left here, LayerSetCharWidths and LayerSetCharOrders, so
    // mCharField is set.
    return CommandLayerCharInts(command, entry->mCharField);
}

bool FontData::ParamToLayer(DataElement* source, FontLayer** layer)
{
    return GetLayerFromDataElement(source, layer);
}

// Reads the token directly as a number, without looking it up among the defines here. The value is
// zeroed first, so a list or a missing element leaves 0 behind along with the false result.
bool FontData::ParamToInt(DataElement* source, int* value)
{
    *value = 0;
    SingleDataElement* single = AsSingle(source);
    return single && StringToInt(single->mToken, value);
}

// Names are folded to upper case here, so defines and layers made through it are entered in one
// spelling: "Main" and "MAIN" are the same name.
bool FontData::ParamToName(DataElement* source, std::wstring* name)
{
    SingleDataElement* single = AsSingle(source);
    if (!single)
        return false;
    *name = StringToUpper(single->mToken);
    return true;
}

bool FontData::ParamToTextList(DataElement* source, std::vector<std::wstring>* texts)
{
    return DataToWStringVector(source, texts);
}

bool FontData::ParamToIntList(DataElement* source, std::vector<int>* values)
{
    return DataToIntVector(source, values);
}

// Fills two parallel vectors with one entry for each item of the source, so index i still pairs
// with character i in the caller. Items (1 2), x, (3) give {1,2}, {}, {3} with usable true, false,
// true. It fails only when the source itself cannot be had as a list; bad items are left for the
// caller to skip.
bool FontData::ParamToIntLists(DataElement* source, std::vector<std::vector<int>>* lists, std::vector<bool>* usable)
{
    ListDataElement resolved;
    if (!DataToList(source, &resolved))
        return false;
    // The items are resolved already: bare words inside them were replaced by
    // their defines, so only plain numbers remain to be read.
    for (const auto& item : resolved.mItems) {
        std::vector<int> values;
        // An empty list stays usable with no values. Only the flag tells it from an unusable item,
        // so callers must test both the flag and the size.
        bool ok = item->mIsList;
        if (ok) {
            for (const auto& value : static_cast<ListDataElement*>(item.get())->mItems) {
                SingleDataElement* single = AsSingle(value.get());
                int number = 0;
                if (!single || !StringToInt(single->mToken, &number)) {
                    ok = false;
                    break;
                }
                values.push_back(number);
            }
        }
        lists->push_back(ok ? std::move(values) : std::vector<int>());
        usable->push_back(ok);
    }
    return true;
}

// Takes ownership of value. mDefines holds raw pointers, so the element being replaced has to be
// deleted here or it would leak, and the value passed in must not belong to anything else. Both
// callers pass the name in upper case already.
void FontData::SetDefine(const std::wstring& name, DataElement* value)
{
    auto it = mDefines.find(name);
    if (it != mDefines.end()) {
        delete it->second;
        it->second = value;
    } else {
        mDefines.emplace(name, value);
    }
}

// Binds a name to a copy of its value as it resolves now. With A defined as 5, defining L as (A 2)
// stores (5 2), and redefining A later does not change L.
bool FontData::CommandDefine(ListDataElement* command)
{
    Items& items = command->mItems;
    SingleDataElement* nameToken = AsSingle(items[1].get());
    // A token that reads as a value cannot serve as a name.
    if (!nameToken || IsValueToken(nameToken->mToken))
        return Error(kInvalidParamType);
    const std::wstring name = StringToUpper(nameToken->mToken);
    // The old definition is removed before the new value is looked at, so a list that fails to
    // resolve leaves the name undefined.
    auto old = mDefines.find(name);
    if (old != mDefines.end()) {
        delete old->second;
        mDefines.erase(old);
    }

    DataElement* value = items[2].get();
    if (value->mIsList) {
        auto copy = std::make_unique<ListDataElement>();
        // An unresolvable name was reported by the reader already.
        if (!DataToList(value, copy.get()))
            return false;
        SetDefine(name, copy.release());
        return true;
    }
    auto* single = static_cast<SingleDataElement*>(value);
    // A bare word that names a define takes over that define's value; any other word or number is
    // stored as written. Both branches duplicate, because each define deletes its own element and
    // two names sharing one would delete it twice.
    DataElement* existing = single->mValue ? nullptr : GetDefine(single->mToken);
    SetDefine(name, (existing ? existing->Duplicate() : value->Duplicate()).release());
    return true;
}

// Builds a list of rectangles laid side by side and stores it as a define, ready to be used as an
// image map. The start rectangle gives x, y and height, while its third number is not used. From
// (10 5 0 20) and widths (8 6) come (10 5 8 20) and (18 5 6 20).
bool FontData::CommandCreateHorzSpanRectList(ListDataElement* command)
{
    Items& items = command->mItems;
    std::wstring name;
    std::vector<int> rect;
    std::vector<int> widths;
    if (!ParamToName(items[1].get(), &name) || !ParamToIntList(items[2].get(), &rect) || rect.size() != 4 ||
        !ParamToIntList(items[3].get(), &widths))
        return Error(kInvalidParamType);

    auto list = std::make_unique<ListDataElement>();
    // The running x is 64 bits wide, so adding up many widths cannot overflow an int.
    std::int64_t x = rect[0];
    for (int width : widths) {
        auto span = std::make_unique<ListDataElement>();
        // The numbers go back into text tokens because a define holds script elements, which a
        // later command parses again like any written list.
        for (std::int64_t value : {x, std::int64_t{rect[1]}, std::int64_t{width}, std::int64_t{rect[3]}})
            span->mItems.push_back(std::make_unique<SingleDataElement>(std::to_wstring(value)));
        list->mItems.push_back(std::move(span));
        x += width;
    }
    SetDefine(name, list.release());
    return true;
}

bool FontData::CommandSetDefaultPointSize(ListDataElement* command)
{
    if (!ParamToInt(command->mItems[1].get(), &mDefaultPointSize))
        return Error(kInvalidParamType);
    return true;
}

// Pairs the two text lists by index. The mapping entered first for a character stays: emplace does
// nothing for one that is already a key, whether from this command or an earlier one.
bool FontData::CommandSetCharMap(ListDataElement* command)
{
    Items& items = command->mItems;
    std::vector<std::wstring> sources;
    std::vector<std::wstring> targets;
    if (!ParamToTextList(items[1].get(), &sources) || !ParamToTextList(items[2].get(), &targets))
        return Error(kInvalidParamType);
    if (sources.size() != targets.size())
        return Error(kListSizeMismatch);
    // Unusable pairs are passed over so that the good ones still take effect, and the command then
    // reports once and returns false. The per-character commands below work the same way, so a
    // false result does not mean that nothing changed.
    bool skipped = false;
    for (size_t i = 0; i < sources.size(); ++i) {
        // Only characters the tables (and the cache) can hold are mapped.
        if (!IsOneStorableChar(sources[i]) || !IsOneStorableChar(targets[i])) {
            skipped = true;
            continue;
        }
        mCharMap.emplace(sources[i][0], targets[i][0]);
    }
    return skipped ? Error(kInvalidParamType) : true;
}

// A name already taken is reported, but the command still returns true, so it does not count as
// failed. CreateLayerFrom treats it the same way.
bool FontData::CommandCreateLayer(ListDataElement* command)
{
    std::wstring name;
    if (!ParamToName(command->mItems[1].get(), &name))
        return Error(kInvalidParamType);
    bool taken = false;
    AddLayer(WStringToString(name), nullptr, &taken);
    if (taken)
        Error(L"Layer Already Exists");
    return true;
}

// Both parameters are read before anything is added, so the source must be a layer that exists
// already. AddLayer makes the new layer as a copy, and later commands on either one leave the
// other's own fields alone.
bool FontData::CommandCreateLayerFrom(ListDataElement* command)
{
    std::wstring name;
    FontLayer* source = nullptr;
    if (!ParamToName(command->mItems[1].get(), &name) || !ParamToLayer(command->mItems[2].get(), &source))
        return Error(kInvalidParamType);
    bool taken = false;
    AddLayer(WStringToString(name), source, &taken);
    if (taken)
        Error(L"Layer Already Exists");
    return true;
}

bool FontData::CommandLayerRequireTags(ListDataElement* command)
{
    return CommandLayerTags(command, true);
}

bool FontData::CommandLayerExcludeTags(ListDataElement* command)
{
    return CommandLayerTags(command, false);
}

// Tags are added to those the layer already has, including any copied from a source layer, so
// repeated commands accumulate. They are folded to upper case before being stored, and duplicates
// are kept.
bool FontData::CommandLayerTags(ListDataElement* command, bool required)
{
    FontLayer* layer = nullptr;
    std::vector<std::wstring> tags;
    if (!ParamToLayer(command->mItems[1].get(), &layer) || !ParamToTextList(command->mItems[2].get(), &tags))
        return Error(kInvalidParamType);
    std::vector<std::string>& target = required ? layer->mRequiredTags : layer->mExcludedTags;
    for (const std::wstring& tag : tags)
        target.push_back(WStringToString(StringToUpper(tag)));
    return true;
}

// Both sizes are read into locals first, so a bad second number leaves the layer's old range
// whole. The order of the two is not checked.
bool FontData::CommandLayerPointRange(ListDataElement* command)
{
    FontLayer* layer = nullptr;
    int minSize = 0;
    int maxSize = 0;
    if (!ParamToLayer(command->mItems[1].get(), &layer) || !ParamToInt(command->mItems[2].get(), &minSize) ||
        !ParamToInt(command->mItems[3].get(), &maxSize))
        return Error(kInvalidParamType);
    layer->mMinPointSize = minSize;
    layer->mMaxPointSize = maxSize;
    return true;
}

// Serves every command that sets one integer of a layer; the table entry says which field through
// a member pointer. The value is stored as read, without a range check, and a failed read leaves
// the field as it was.
bool FontData::CommandLayerInt(ListDataElement* command, int FontLayer::*field)
{
    FontLayer* layer = nullptr;
    int value = 0;
    if (!ParamToLayer(command->mItems[1].get(), &layer) || !ParamToInt(command->mItems[2].get(), &value))
        return Error(kInvalidParamType);
    layer->*field = value;
    return true;
}

// Resolves the file name against the descriptor's folder and takes a hold on the shared image. It
// must succeed before LayerSetImageMap can run on the layer, because rectangles are checked
// against the image's size.
bool FontData::CommandLayerSetImage(ListDataElement* command)
{
    FontLayer* layer = nullptr;
    std::wstring file;
    if (!ParamToLayer(command->mItems[1].get(), &layer) || !DataToString(command->mItems[2].get(), &file))
        return Error(kInvalidParamType);

    // The name comes from a data file: it must stay below the descriptor's folder.
    const std::string name = WStringToString(file);
    // The test is made on the name as the script gives it, before it is joined to the folder. A
    // refused name also clears the stored file name, so the layer does not keep one from an
    // earlier command.
    if (!IsConfinedPath(name)) {
        layer->mImageFileName.clear();
        return Error(L"Failed to Load Image");
    }
    const std::string path = ResolvePath(name, GetFileDir(mDescriptorPath, false));
    bool isNew = false;
    // The application's shared images: every font naming the file uses one.
    FontImageRef image = gGraphicsApp ? HoldSharedImage(gGraphicsApp->GetSharedImage(path, "", &isNew, false))
                                      : nullptr;
    // Stored before the result is checked, so the layer keeps the resolved path even when the
    // image cannot be loaded.
    layer->mImageFileName = path;
    if (!image)
        return Error(L"Failed to Load Image");

    MemoryImage* memoryImage = image->AsMemoryImage();
    if (!isNew && memoryImage && memoryImage->mPalette) {
        const std::uint32_t* palette = memoryImage->mPalette.get();
        // The top byte of an entry is ignored unless the whole entry is zero: 0x80FFFFFF counts as
        // white and 0 passes, but 0xFF000000 fails. All 256 entries are read, used by the pixels
        // or not.
        layer->mImageIsWhite = std::all_of(palette, palette + 256, [](std::uint32_t entry) {
            return entry == 0 || (entry & 0xFFFFFF) == 0xFFFFFF;
        });
    }
    layer->mImage = image;
    return true;
}

// Accepts only 0 and 1, so a script cannot put a layer back to the unset value -1.
bool FontData::CommandLayerSetDrawMode(ListDataElement* command)
{
    FontLayer* layer = nullptr;
    int mode = 0;
    if (!ParamToLayer(command->mItems[1].get(), &layer) || !ParamToInt(command->mItems[2].get(), &mode) ||
        (mode != 0 && mode != 1))
        return Error(kInvalidParamType);
    layer->mDrawMode = mode;
    return true;
}

// The counterpart of CommandLayerInt for the two color fields; the layer's color changes only once
// the whole value has been read.
bool FontData::CommandLayerColor(ListDataElement* command, Color FontLayer::*field)
{
    FontLayer* layer = nullptr;
    Color color;
    if (!ParamToLayer(command->mItems[1].get(), &layer) || !DataToColor(command->mItems[2].get(), &color))
        return Error(kInvalidParamType);
    layer->*field = color;
    return true;
}

bool FontData::CommandLayerSetOffset(ListDataElement* command)
{
    FontLayer* layer = nullptr;
    std::vector<int> offset;
    if (!ParamToLayer(command->mItems[1].get(), &layer) || !ParamToIntList(command->mItems[2].get(), &offset) ||
        offset.size() != 2)
        return Error(kInvalidParamType);
    layer->mOffset = TPoint<int>(offset[0], offset[1]);
    return true;
}

// Sets one integer field, chosen by the table entry, for each listed character. The characters and
// values must match in number, or nothing is changed.
bool FontData::CommandLayerCharInts(ListDataElement* command, int CharData::*field)
{
    FontLayer* layer = nullptr;
    std::vector<std::wstring> chars;
    std::vector<int> values;
    if (!ParamToLayer(command->mItems[1].get(), &layer) || !ParamToTextList(command->mItems[2].get(), &chars) ||
        !ParamToIntList(command->mItems[3].get(), &values))
        return Error(kInvalidParamType);
    if (chars.size() != values.size())
        return Error(kListSizeMismatch);
    bool skipped = false;
    for (size_t i = 0; i < chars.size(); ++i) {
        if (!IsOneStorableChar(chars[i])) {
            skipped = true;
            continue;
        }
        // Creates the record if the character has none. The pointer is used at once and not kept,
        // since creating the next record may move them all. It cannot be null, because the
        // character was checked just above.
        layer->mCharTable.GetCharData(chars[i][0], true)->*field = values[i];
    }
    return skipped ? Error(kInvalidParamType) : true;
}

// Gives each listed character its rectangle in the layer image, then works out the layer's default
// height again from all its records, including those set by earlier commands.
bool FontData::CommandLayerSetImageMap(ListDataElement* command)
{
    FontLayer* layer = nullptr;
    std::vector<std::wstring> chars;
    std::vector<std::vector<int>> rects;
    std::vector<bool> usable;
    if (!ParamToLayer(command->mItems[1].get(), &layer) || !ParamToTextList(command->mItems[2].get(), &chars) ||
        !ParamToIntLists(command->mItems[3].get(), &rects, &usable))
        return Error(kInvalidParamType);
    if (chars.size() != rects.size())
        return Error(kListSizeMismatch);
    if (!layer->mImage)
        return Error(L"Layer image not set");

    const std::int64_t imageWidth = layer->mImage->mWidth;
    const std::int64_t imageHeight = layer->mImage->mHeight;
    bool skipped = false;
    for (size_t i = 0; i < chars.size(); ++i) {
        if (!IsOneStorableChar(chars[i]) || !usable[i] || rects[i].size() != 4) {
            skipped = true;
            continue;
        }
        const std::vector<int>& r = rects[i];
        // Widened to 64 bits so that the sums in the bounds test cannot overflow and slip past it.
        const std::int64_t x = r[0], y = r[1], w = r[2], h = r[3];
        // The right and bottom edges are exclusive: in an image 64 wide, x 60 with width 4 ends at
        // 64 and fits, while width 5 ends at 65 and stops the command. The test covers only
        // rectangles with a positive width.
        if (w > 0 && (x < 0 || y < 0 || x + w > imageWidth || y + h > imageHeight))
            return Error(L"Image rectangle out of bounds");
        layer->mCharTable.GetCharData(chars[i][0], true)->mImageRect = TRect<int>(r[0], r[1], r[2], r[3]);
    }

    // The default height is the largest sum of rectangle height and vertical offset: 20 with
    // offset 3 gives 23, which beats 22 with offset 0. It uses the offsets known at this point,
    // and LayerSetCharOffsets does not compute it again, so offsets count only if they are set
    // before the image map.
    std::int64_t defaultHeight = 0;
    bool first = true;
    for (const CharData& record : layer->mCharTable.mCharData) {
        // The first record is taken whatever its sum, so a layer whose sums are all negative gets
        // the largest of them and not 0. Without records the result is 0.
        const std::int64_t height = std::int64_t{record.mImageRect.mHeight} + record.mOffset.mY;
        if (first || height > defaultHeight)
            defaultHeight = height;
        first = false;
    }
    layer->mDefaultHeight = ClampToInt(defaultHeight);
    return skipped ? Error(kInvalidParamType) : true;
}

// Stores an x and y offset for each listed character, creating records as needed. Unlike the image
// map it needs no image, so it may come before LayerSetImage.
bool FontData::CommandLayerSetCharOffsets(ListDataElement* command)
{
    FontLayer* layer = nullptr;
    std::vector<std::wstring> chars;
    std::vector<std::vector<int>> offsets;
    std::vector<bool> usable;
    if (!ParamToLayer(command->mItems[1].get(), &layer) || !ParamToTextList(command->mItems[2].get(), &chars) ||
        !ParamToIntLists(command->mItems[3].get(), &offsets, &usable))
        return Error(kInvalidParamType);
    if (chars.size() != offsets.size())
        return Error(kListSizeMismatch);
    bool skipped = false;
    for (size_t i = 0; i < chars.size(); ++i) {
        if (!IsOneStorableChar(chars[i]) || !usable[i] || offsets[i].size() != 2) {
            skipped = true;
            continue;
        }
        layer->mCharTable.GetCharData(chars[i][0], true)->mOffset = TPoint<int>(offsets[i][0], offsets[i][1]);
    }
    return skipped ? Error(kInvalidParamType) : true;
}

// Replaces the layer's kerning table. Each text is a pair of characters with one offset; the pairs
// are sorted so that those with the same first character lie together, and each record then keeps
// only the start and length of its run. With AV, To and AT sorted by first character, A gets start
// 0 and count 2, and T gets start 2 and count 1.
bool FontData::CommandLayerSetKerningPairs(ListDataElement* command)
{
    FontLayer* layer = nullptr;
    std::vector<std::wstring> pairs;
    std::vector<int> offsets;
    if (!ParamToLayer(command->mItems[1].get(), &layer) || !ParamToTextList(command->mItems[2].get(), &pairs) ||
        !ParamToIntList(command->mItems[3].get(), &offsets))
        return Error(kInvalidParamType);
    if (pairs.size() != offsets.size())
        return Error(kListSizeMismatch);

    std::vector<SortedKern> kerns;
    bool skipped = false;
    for (size_t i = 0; i < pairs.size(); ++i) {
        const std::wstring& pair = pairs[i];
        if (pair.size() != 2 || !CharDataHashTable::IsStorableChar(pair[0]) ||
            !CharDataHashTable::IsStorableChar(pair[1])) {
            skipped = true;
            continue;
        }
        kerns.push_back({static_cast<int>(pair[0]), static_cast<int>(pair[1]), offsets[i]});
    }
    // Records index the table with 16 bits.
    if (kerns.size() > 0xFFFF)
        return Error(kInvalidParamType);
    std::sort(kerns.begin(), kerns.end(),
              [](const SortedKern& a, const SortedKern& b) { return SortedKern::Compare(a, b) < 0; });

    // A table set before is replaced whole: no record may keep an index into it.
    for (CharData& record : layer->mCharTable.mCharData) {
        record.mKerningFirst = 0;
        record.mKerningCount = 0;
    }
    layer->mKerningPairs.resize(kerns.size());
    for (size_t i = 0; i < kerns.size(); ++i) {
        layer->mKerningPairs[i].mChar = static_cast<std::uint16_t>(kerns[i].mSecondChar);
        layer->mKerningPairs[i].mOffset = static_cast<std::int16_t>(kerns[i].mOffset);
    }
    for (size_t i = 0; i < kerns.size(); ++i) {
        // The first character may have no record yet, so one is created; the second lives only in
        // the pair table and needs none. The record is looked up afresh for each pair because
        // creating one can move the others.
        CharData* record = layer->mCharTable.GetCharData(static_cast<wchar_t>(kerns[i].mFirstChar), true);
        if (record->mKerningCount == 0)
            record->mKerningFirst = static_cast<std::uint16_t>(i);
        ++record->mKerningCount;
    }
    return skipped ? Error(kInvalidParamType) : true;
}

// Adds key and value texts in the spelling given, without folding case. A key the layer already
// has keeps its earlier value, since emplace does not overwrite.
bool FontData::CommandLayerSetExInfo(ListDataElement* command)
{
    FontLayer* layer = nullptr;
    std::vector<std::wstring> keys;
    std::vector<std::wstring> values;
    if (!ParamToLayer(command->mItems[1].get(), &layer) || !ParamToTextList(command->mItems[2].get(), &keys) ||
        !ParamToTextList(command->mItems[3].get(), &values))
        return Error(kInvalidParamType);
    if (keys.size() != values.size())
        return Error(kListSizeMismatch);
    for (size_t i = 0; i < keys.size(); ++i)
        layer->mExInfo.emplace(keys[i], values[i]);
    return true;
}

// Any nonzero number turns the flag on, including negative ones.
bool FontData::CommandLayerSetAlphaCorrection(ListDataElement* command)
{
    FontLayer* layer = nullptr;
    int value = 0;
    if (!ParamToLayer(command->mItems[1].get(), &layer) || !DataToInt(command->mItems[2].get(), &value))
        return Error(kInvalidParamType);
    layer->mUseAlphaCorrection = value != 0;
    return true;
}

} // namespace Gliv
