/*
 * Keeps texts in two separate maps, one by number and one by name, and expands references between
 * them. Names pass through StringToUpper on each store, lookup and removal, so the three always
 * agree on the key.
 */
#include "foundation/StringTable.h"

#include "foundation/StringUtils.h"

namespace Gliv {

std::wstring QuilLoc::GetString(int id, const std::wstring& defaultText) const {
    const auto it = mIdStrings.find(id);
    return it != mIdStrings.end() ? it->second : defaultText;
}

std::wstring QuilLoc::GetString(const std::wstring& name, const std::wstring& defaultText) const {
    // Only a to z are folded, so names that differ in the case of accented letters remain
    // different keys.
    const auto it = mNameStrings.find(StringToUpper(name));
    return it != mNameStrings.end() ? it->second : defaultText;
}

bool QuilLoc::SetString(int id, const std::wstring& text, bool replace) {
    if (replace) {
        mIdStrings[id] = text;
        return true;
    }
    return mIdStrings.emplace(id, text).second;
}

bool QuilLoc::SetString(const std::wstring& name, const std::wstring& text, bool replace) {
    const std::wstring key = StringToUpper(name);
    if (replace) {
        mNameStrings[key] = text;
        return true;
    }
    return mNameStrings.emplace(key, text).second;
}

bool QuilLoc::RemoveString(int id) {
    return mIdStrings.erase(id) > 0;
}

bool QuilLoc::RemoveString(const std::wstring& name) {
    return mNameStrings.erase(StringToUpper(name)) > 0;
}

std::wstring QuilLoc::LookUpReference(const std::wstring& name) const {
    int id = 0;
    // A numeric name is tried as a number first, then as a name. A reference found in neither map
    // expands to nothing.
    if (StringToInt(name, &id)) {
        const auto it = mIdStrings.find(id);
        if (it != mIdStrings.end())
            return it->second;
    }
    return GetString(name, std::wstring());
}

std::wstring QuilLoc::ExpandString(const std::wstring& text) const {
    std::wstring result = text;
    size_t pos = 0;
    int replacements = 0;
    while (pos < result.size()) {
        const size_t open = result.find(L'%', pos);
        if (open == std::wstring::npos)
            break;
        // Moving past the remaining '%' keeps it from opening a reference: "50%%" becomes "50%".
        if (open + 1 < result.size() && result[open + 1] == L'%') {
            result.erase(open + 1, 1);
            pos = open + 1;
            continue;
        }
        if (replacements == kMaxReplacements)
            break;
        const size_t close = result.find(L'%', open + 1);
        // Without a closing '%', the rest of the text is taken as the name.
        const size_t nameEnd = close == std::wstring::npos ? result.size() : close;
        const size_t referenceEnd = close == std::wstring::npos ? result.size() : close + 1;
        const std::wstring replacement = LookUpReference(result.substr(open + 1, nameEnd - open - 1));
        result.replace(open, referenceEnd - open, replacement);
        ++replacements;
        // Staying at the start of the replacement is what makes references inside it expand.
        pos = open;
    }
    return result;
}

}  // namespace Gliv
