// The reader of the resource manifest: groups of resource elements become
// records of the manager, with the options of their kind.

#include "resources/ResourceManager.h"

#include "foundation/PathUtils.h"
#include "foundation/StringUtils.h"
#include "foundation/XMLParser.h"

#include <algorithm>
#include <climits>
#include <cwchar>
#include <cwctype>

namespace Gliv {

namespace {

// Returns a pointer into the element's own attribute map, or null when the attribute is absent.
// The pointer lives as long as that map entry, so it must not be kept past the next read into the
// same element.
const std::wstring* FindAttribute(const XMLElement* element, const wchar_t* name) {
    auto it = element->mDecodedAttributes.find(name);
    return it == element->mDecodedAttributes.end() ? nullptr : &it->second;
}

bool HasAttribute(const XMLElement* element, const wchar_t* name) {
    return FindAttribute(element, name) != nullptr;
}

// An absent attribute and one with an empty value both give an empty string; callers that must
// tell them apart use FindAttribute.
std::string AttributeText(const XMLElement* element, const wchar_t* name) {
    const std::wstring* value = FindAttribute(element, name);
    return value ? WStringToString(*value) : std::string();
}

bool IsDigit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}

// Value 0 to 15 of a hex digit in either case, or -1, which ScanHex uses as its stop signal.
int HexDigit(wchar_t c) {
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}

// Leading white space and a sign, then digits up to the first other
// character; 0 without digits. Values beyond int saturate.
int ReadDecimal(const std::wstring& text, size_t start = 0) {
    size_t i = start;
    while (i < text.size() && std::iswspace(static_cast<wint_t>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-'))
        negative = text[i++] == L'-';
    long long value = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        value = value * 10 + (text[i] - L'0');
        // The cap is one above INT_MAX so that -2147483648 can still be formed: the digits reach
        // 2147483648 and are then negated. Capping at each digit also keeps the long long from
        // overflowing on very long input.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    // Only a positive number can still be one too large here: "3000000000" was capped at
    // 2147483648 and becomes 2147483647, while "-3000000000" is already INT_MIN.
    if (value > INT_MAX)
        value = INT_MAX;
    return static_cast<int>(value);
}

// As "%d": the field keeps its value unless the text starts with a number.
void ScanInt(const std::wstring& text, int* field) {
    size_t i = 0;
    while (i < text.size() && std::iswspace(static_cast<wint_t>(text[i])))
        ++i;
    size_t digits = i;
    if (digits < text.size() && (text[digits] == L'+' || text[digits] == L'-'))
        ++digits;
    // The digit test looks past the sign, but reading restarts at i so that ReadDecimal sees the
    // sign itself. "-12px" stores -12, while "-" or "px" leaves the field as it was.
    if (digits < text.size() && IsDigit(text[digits]))
        *field = ReadDecimal(text, i);
}

// As "%x", with an optional 0x.
void ScanHex(const std::wstring& text, unsigned* field) {
    size_t i = 0;
    while (i < text.size() && std::iswspace(static_cast<wint_t>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-'))
        negative = text[i++] == L'-';
    // The prefix is skipped only when a hex digit follows it. For "0x" or "0xg" the leading 0 is
    // read as the number instead, and the scan stops at the x.
    if (i + 2 < text.size() && text[i] == L'0' && (text[i + 1] == L'x' || text[i + 1] == L'X') &&
        HexDigit(text[i + 2]) >= 0)
        i += 2;
    if (i >= text.size() || HexDigit(text[i]) < 0)
        return;
    unsigned long long value = 0;
    for (; i < text.size() && HexDigit(text[i]) >= 0; ++i) {
        value = value * 16 + static_cast<unsigned>(HexDigit(text[i]));
        // Saturates after each digit, so a long string stays at 0xFFFFFFFF. A minus sign wraps in
        // unsigned arithmetic below: "-1" gives 0xFFFFFFFF.
        if (value > 0xFFFFFFFFull)
            value = 0xFFFFFFFFull;
    }
    *field = static_cast<unsigned>(negative ? 0ull - value : value);
}

// As "%lf".
void ScanDouble(const std::wstring& text, double* field) {
    const wchar_t* begin = text.c_str();
    wchar_t* end = nullptr;
    const double value = std::wcstod(begin, &end);
    // wcstod leaves end at begin when it could convert nothing, and the field then keeps its
    // value.
    if (end != begin)
        *field = value;
}

// Decimal entries, one from the start and one after each ','.
std::vector<int> ReadList(const std::wstring& text) {
    std::vector<int> values;
    size_t start = 0;
    for (;;) {
        // Whatever stands between two commas makes one entry, even when it is empty or not a
        // number: "10,,30" gives 10, 0, 30, and an empty text gives a single 0. A position just
        // past a trailing comma is valid for ReadDecimal and adds a 0.
        values.push_back(ReadDecimal(text, start));
        const size_t comma = text.find(L',', start);
        if (comma == std::wstring::npos)
            break;
        start = comma + 1;
    }
    return values;
}

bool EqualsNoCase(const std::wstring& a, const wchar_t* b) {
    return Upper(a) == Upper(std::wstring(b));
}

} // namespace

// Opens the manifest, checks that its first start tag is ResourceManifest and hands over to
// ReadManifestSections. Errors on the way are recorded through Fail rather than returned: control
// still reaches ReadManifestSections, which disposes of the parser and turns the recorded state
// into the result.
bool ResourceManager::ReadManifest(const std::string& path) {
    GeneratorInfo info;
    if (FindGeneratorInfo(path, &info))
        mGeneratorInfo = info;
    mManifestPath = path;

    // The parser is owned by the manager; one left from an earlier read is deleted before its
    // pointer is replaced.
    delete mXMLParser;
    mXMLParser = new XMLParser();
    if (!mXMLParser->OpenFile(path))
        Fail("Resource file not found: " + path);

    XMLElement element;
    bool foundRoot = false;
    while (!mXMLParser->HasFailed()) {
        if (!mXMLParser->NextElement(&element)) {
            if (mXMLParser->HasFailed())
                Fail(WStringToString(mXMLParser->GetErrorText()));
            break;
        }
        // Elements before the first start tag are skipped; that tag alone decides whether the root
        // is right.
        if (element.mType == XMLElement::ITEM_START) {
            foundRoot = element.mValue == L"ResourceManifest";
            break;
        }
    }
    if (!foundRoot)
        Fail("Expecting ResourceManifest tag");
    return ReadManifestSections();
}

// Goes through the Resources groups under the root. ParseResources consumes each group up to its
// end tag, so a start tag seen here opens a new group. Errors leave the loop with break, not
// return, because the parser must still be deleted below.
bool ResourceManager::ReadManifestSections() {
    XMLElement element;
    while (!mXMLParser->HasFailed()) {
        if (!mXMLParser->NextElement(&element))
            break;
        if (element.mType == XMLElement::ITEM_START) {
            if (element.mValue != L"Resources") {
                Fail("Invalid Section '" + WStringToString(element.mValue) + "'");
                break;
            }
            mCurResGroup = AttributeText(&element, L"id");
            {
                // The current group, its list and the load cursor belong together: the list that
                // ParseCommonResource appends to is looked up, or created on first use of the id,
                // and the cursor is marked invalid in the same locked step.
                std::lock_guard<std::recursive_mutex> lock(mStateLock);
                mCurResGroupList = &mResGroupMap[mCurResGroup];
                mLoadCursorValid = false;
            }
            if (mCurResGroup.empty()) {
                Fail("No id specified.");
                break;
            }
            if (!ParseResources())
                break;
        } else if (element.mType == XMLElement::ITEM_TEXT) {
            Fail("Element Not Expected '" + WStringToString(element.mValue) + "'");
            break;
        }
    }
    // NextElement also returns false at a plain end of input, so HasFailed decides whether that
    // was an error. ParseResources returns false on a failed read without reporting it, and this
    // is where the parser's text gets recorded. It must be fetched before the parser is deleted.
    if (mXMLParser->HasFailed())
        Fail(WStringToString(mXMLParser->GetErrorText()));
    delete mXMLParser;
    mXMLParser = nullptr;
    return !HadError();
}

// Reads the elements of one group until its end tag, passing each to the operation of its kind.
// Returns true only at that end tag; running out of input inside a group gives false.
bool ResourceManager::ParseResources() {
    XMLElement element;
    for (;;) {
        if (!mXMLParser->NextElement(&element))
            return false;
        if (element.mType == XMLElement::ITEM_END)
            return true;
        if (element.mType == XMLElement::ITEM_TEXT)
            return Fail("Element Not Expected '" + WStringToString(element.mValue) + "'");
        if (element.mType != XMLElement::ITEM_START)
            continue;

        // A reference into element, valid until the next NextElement call overwrites it; it is
        // used only before that call.
        const std::wstring& name = element.mValue;
        bool parsed;
        if (name == L"Image")
            parsed = ParseImageResource(&element);
        else if (name == L"Sound")
            parsed = ParseSoundResource(&element);
        else if (name == L"Font")
            parsed = ParseFontResource(&element);
        else if (name == L"QuilAnim")
            parsed = ParseQuilAnimResource(&element);
        else if (name == L"PIEffect")
            parsed = ParsePIEffectResource(&element);
        else if (name == L"RenderEffect")
            parsed = ParseRenderEffectResource(&element);
        else if (name == L"SetDefaults")
            parsed = ParseSetDefaults(&element);
        else
            return Fail("Invalid Section '" + WStringToString(name) + "'");
        if (!parsed)
            return false;

        // A resource element must be closed at once, without text or children. Its end tag is
        // consumed here, since at the top of the loop it would be taken for the end of the whole
        // group.
        if (!mXMLParser->NextElement(&element))
            return false;
        if (element.mType != XMLElement::ITEM_END)
            return Fail("Unexpected element found.");
    }
}

// Fills in what the kinds have in common and enters the record into its map, its group and the
// path map. The caller keeps ownership of res when this fails; after success the maps refer to it
// and it must not be deleted.
bool ResourceManager::ParseCommonResource(XMLElement* element, BaseRes* res, ResMap& map) {
    // Cleared before the first possible failure, so that ParseRecord can tell a duplicate id from
    // a missing path.
    mDuplicateId = false;
    res->mResourceManager = this;
    res->mBoundVariable = nullptr;

    const std::string path = AttributeText(element, L"path");
    if (path.empty())
        return Fail("No path specified.");

    res->mXMLAttributes = element->mDecodedAttributes;
    res->mProgramSupplied = false;
    // A path starting with '!' is not a file name: it gets no default folder and no entry in the
    // path map. With the default path "images/", "hero" becomes "images/hero", while "!program"
    // stays as it is and also marks the record as supplied by the program.
    const bool special = path[0] == '!';
    if (special) {
        res->mPath = path;
        res->mProgramSupplied = path == "!program";
    } else {
        res->mPath = mDefaultPath + path;
    }

    // The prefix applies to both forms of id. With the prefix "IMAGE_", the id "HERO" becomes
    // "IMAGE_HERO"; without an id attribute the name comes from the path.
    if (const std::wstring* id = FindAttribute(element, L"id"))
        res->mId = mDefaultIdPrefix + WStringToString(*id);
    else
        res->mId = mDefaultIdPrefix + GetFileName(res->mPath, true);
    res->mResGroup = mCurResGroup;

    // emplace leaves an existing entry alone, so a duplicate changes neither the map, the group
    // list nor the path map.
    if (map.emplace(res->mId, res).second) {
        if (mCurResGroupList)
            mCurResGroupList->push_back(res);
        if (!special)
            mPathMap[Upper(res->mPath)] = res;
        return true;
    }
    mDuplicateId = true;
    return Fail("Resource already defined.");
}

namespace {

// The record the kind operation goes on with: the new one, or during a reread
// the existing record of the same id, updated; null when reading stops.
template <typename T>
T* ParseRecord(ResourceManager* manager, XMLElement* element, ResMap& map) {
    // A fresh record is built even during a reread, because the id to look up is only known once
    // ParseCommonResource has worked it out.
    T* res = new T();
    if (manager->ParseCommonResource(element, res, map))
        return res;
    BaseRes* found = map.Find(res->mId);
    if (!(manager->mDuplicateId && manager->mRereading) || !found) {
        delete res;
        return nullptr;
    }
    {
        // The duplicate was expected, so the error that ParseCommonResource has just recorded is
        // withdrawn; otherwise HadError would make the whole reread fail.
        std::lock_guard<std::recursive_mutex> lock(manager->mStateLock);
        manager->mError.clear();
        manager->mHasFailed = false;
    }
    // The cast holds because each kind passes its own map. Only path and attributes move over: the
    // loaded data, the reference count and the bound variable stay with the existing record, so
    // users holding it are not disturbed.
    T* existing = static_cast<T*>(found);
    existing->mPath = res->mPath;
    existing->mXMLAttributes = res->mXMLAttributes;
    // Indexing the first character is fine here: a duplicate is only found after the path was seen
    // not to be empty.
    if (AttributeText(element, L"path")[0] != '!')
        manager->mPathMap[Upper(existing->mPath)] = existing;
    delete res;
    return existing;
}

} // namespace

bool ResourceManager::ParseSoundResource(XMLElement* element) {
    auto* res = ParseRecord<SoundRes>(this, element, mSoundMap);
    if (!res)
        return false;
    // volume and pan change their fields only if they start with a number; otherwise the value
    // already in the record stands.
    if (const std::wstring* volume = FindAttribute(element, L"volume"))
        ScanDouble(*volume, &res->mVolume);
    if (const std::wstring* pan = FindAttribute(element, L"pan"))
        ScanInt(*pan, &res->mPan);
    // Matters mostly during a reread, when the sound may already be loaded and takes the new
    // settings at once. The generation stamp then keeps RereadManifest from releasing the record.
    res->ApplyConfig();
    res->mDefinedGeneration = mManifestGeneration;
    return true;
}

// Reads the image options and checks the cell layout and animation. The flags go by presence
// alone: noalpha="false" still turns alpha off.
bool ResourceManager::ParseImageOptions(ImageRes* res, XMLElement* element) {
    res->mUseAlpha = !HasAttribute(element, L"noalpha");
    res->mUsePalette = !HasAttribute(element, L"nopal");
    res->mA4R4G4B4 = HasAttribute(element, L"a4r4g4b4");
    res->mA8R8G8B8 = HasAttribute(element, L"a8r8g8b8");
    res->mDDSurface = HasAttribute(element, L"ddsurface");
    res->mDither16 = HasAttribute(element, L"dither16");
    res->mMinimizeSubdivisions = HasAttribute(element, L"minsubdivide");
    res->mCubeMap = HasAttribute(element, L"cubemap");
    res->mVolumeMap = HasAttribute(element, L"volumemap");
    res->mNoTriRep = HasAttribute(element, L"notrirep") || HasAttribute(element, L"noquadrep");
    res->m2DBig = HasAttribute(element, L"2dbig");
    res->mPurgeBits =
        Is3DAccelerated() && (HasAttribute(element, L"nobits") || HasAttribute(element, L"nobits3d"));

    if (const std::wstring* alpha = FindAttribute(element, L"alphaimage"))
        res->mAlphaImage = mDefaultPath + WStringToString(*alpha);
    res->mAlphaColor = 0xFFFFFF;
    if (const std::wstring* color = FindAttribute(element, L"alphacolor"))
        ScanHex(*color, &res->mAlphaColor);
    const std::wstring* x = FindAttribute(element, L"x");
    res->mX = x ? ReadDecimal(*x) : 0;
    const std::wstring* y = FindAttribute(element, L"y");
    res->mY = y ? ReadDecimal(*y) : 0;
    if (const std::wstring* variant = FindAttribute(element, L"variant"))
        res->mVariant = WStringToString(*variant);
    if (const std::wstring* grid = FindAttribute(element, L"alphagrid"))
        res->mAlphaGridImage = mDefaultPath + WStringToString(*grid);
    const std::wstring* rows = FindAttribute(element, L"rows");
    res->mRows = rows ? ReadDecimal(*rows) : 1;
    const std::wstring* cols = FindAttribute(element, L"cols");
    res->mCols = cols ? ReadDecimal(*cols) : 1;

    // Multiplied as long long, since 65536 rows by 65536 columns would overflow an int.
    const long long cels = static_cast<long long>(res->mRows) * res->mCols;
    if (res->mCubeMap) {
        if (cels != 6)
            return Fail("Invalid CubeMap definition; must have 6 cells (check rows & cols values).");
    } else if (res->mVolumeMap) {
        // A power of two has a single bit set: 8 & 7 is 0 and passes, 6 & 5 is 4 and fails. Zero
        // would pass the bit test, hence the separate check.
        if (cels <= 0 || (cels & (cels - 1)) != 0)
            return Fail("Invalid VolumeMap definition; must have a pow2 cell count (check rows & cols values).");
    }

    AnimInfo& anim = res->mAnimInfo;
    const std::wstring* animType = FindAttribute(element, L"anim");
    if (!animType || EqualsNoCase(*animType, L"none"))
        anim.mAnimType = AnimType_None;
    else if (EqualsNoCase(*animType, L"once"))
        anim.mAnimType = AnimType_Once;
    else if (EqualsNoCase(*animType, L"pingpong"))
        anim.mAnimType = AnimType_PingPong;
    else if (EqualsNoCase(*animType, L"loop"))
        anim.mAnimType = AnimType_Loop;
    else
        return Fail("Invalid animation type.");
    // Without an animation the delay and frame map attributes below are not read at all.
    if (anim.mAnimType == AnimType_None)
        return true;

    // The longer side counts as the number of cels, so a strip of 1 row and 8 columns has 8.
    const int celCount = std::max(res->mRows, res->mCols);
    if (const std::wstring* delay = FindAttribute(element, L"framedelay"))
        anim.mFrameDelay = ReadDecimal(*delay);
    const std::wstring* begin = FindAttribute(element, L"begindelay");
    const int beginDelay = begin ? ReadDecimal(*begin) : 0;
    const std::wstring* end = FindAttribute(element, L"enddelay");
    const int endDelay = end ? ReadDecimal(*end) : 0;
    if (const std::wstring* perFrame = FindAttribute(element, L"perframedelay"))
        anim.mPerFrameDelay = ReadList(*perFrame);
    if (const std::wstring* frameMap = FindAttribute(element, L"framemap"))
        anim.mFrameMap = ReadList(*frameMap);
    // Comes after the frame delay, the per-frame delays and the frame map have been stored in
    // anim.
    anim.Compute(celCount, beginDelay, endDelay);
    return true;
}

bool ResourceManager::ParseImageResource(XMLElement* element) {
    auto* res = ParseRecord<ImageRes>(this, element, mImageMap);
    if (!res || !ParseImageOptions(res, element))
        return false;
    res->ApplyConfig();
    res->mDefinedGeneration = mManifestGeneration;
    return true;
}

bool ResourceManager::ParseFontOptions(FontRes* res, XMLElement* element) {
    if (const std::wstring* image = FindAttribute(element, L"image"))
        res->mImagePath = WStringToString(*image);
    if (const std::wstring* tags = FindAttribute(element, L"tags"))
        res->mTags = WStringToString(*tags);
    // "!sys:" marks a system font. The prefix is cut off below, so "!sys:Body" leaves the path
    // "Body"; a reread puts the full path back first, and this test works again.
    if (res->mPath.compare(0, 5, "!sys:") != 0) {
        res->mSysFont = false;
        return true;
    }
    res->mSysFont = true;
    res->mPath = res->mPath.substr(5);
    const std::wstring* size = FindAttribute(element, L"size");
    if (!size)
        return Fail("SysFont needs point size");
    res->mSize = ReadDecimal(*size);
    // ReadDecimal gives 0 for text without digits, so an unreadable size is refused here along
    // with zero and negative ones.
    if (res->mSize < 1)
        return Fail("SysFont needs point size");
    res->mBold = HasAttribute(element, L"bold");
    res->mItalic = HasAttribute(element, L"italic");
    res->mShadow = HasAttribute(element, L"shadow");
    res->mUnderline = HasAttribute(element, L"underline");
    return true;
}

bool ResourceManager::ParseFontResource(XMLElement* element) {
    auto* res = ParseRecord<FontRes>(this, element, mFontMap);
    if (!res || !ParseFontOptions(res, element))
        return false;
    res->ApplyConfig();
    res->mDefinedGeneration = mManifestGeneration;
    return true;
}

bool ResourceManager::ParseQuilAnimResource(XMLElement* element) {
    auto* res = ParseRecord<QuilAnimRes>(this, element, mQuilAnimMap);
    if (!res)
        return false;
    res->ApplyConfig();
    res->mDefinedGeneration = mManifestGeneration;
    return true;
}

bool ResourceManager::ParsePIEffectResource(XMLElement* element) {
    auto* res = ParseRecord<PIEffectRes>(this, element, mPIEffectMap);
    if (!res)
        return false;
    res->ApplyConfig();
    res->mDefinedGeneration = mManifestGeneration;
    return true;
}

bool ResourceManager::ParseRenderEffectResource(XMLElement* element) {
    auto* res = ParseRecord<RenderEffectRes>(this, element, mRenderEffectMap);
    if (!res)
        return false;
    // Cleared first so that a reread without srcpath does not keep the old source file.
    res->mSrcFilePath.clear();
    const std::string source = AttributeText(element, L"srcpath");
    if (!source.empty())
        res->mSrcFilePath = mDefaultPath + source;
    res->ApplyConfig();
    res->mDefinedGeneration = mManifestGeneration;
    return true;
}

// Sets the folder and id prefix for the elements that follow; earlier records keep theirs. A
// default not named here stays in force, also into later groups. The folder gets its slash back
// because paths are simply appended to it.
bool ResourceManager::ParseSetDefaults(XMLElement* element) {
    if (const std::wstring* path = FindAttribute(element, L"path"))
        mDefaultPath = RemoveTrailingSlash(WStringToString(*path)) + "/";
    if (const std::wstring* prefix = FindAttribute(element, L"idprefix"))
        mDefaultIdPrefix = RemoveTrailingSlash(WStringToString(*prefix));
    return true;
}

// Reads the manifest again over the existing records. The generation is raised first, each record
// read is stamped with it, and those left with an older stamp have their data released. The
// records themselves stay in their maps.
bool ResourceManager::RereadManifest(const std::string& path) {
    const bool wasRereading = mRereading;
    mRereading = true;
    ++mManifestGeneration;
    const bool result = ReadManifest(path);
    for (int type = ResType_Image; type <= ResType_RenderEffect; ++type) {
        for (auto& [id, res] : GetMap(static_cast<ResType>(type))) {
            if (res->mDefinedGeneration != mManifestGeneration)
                res->DeleteResource();
        }
    }
    // Restores the earlier value instead of false, so that a call made during another reread does
    // not end that one.
    mRereading = wasRereading;
    return result;
}

} // namespace Gliv
