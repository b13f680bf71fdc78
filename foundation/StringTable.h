#pragma once

// The application's display texts, by number and by case-blind name, with
// expansion of %name% and %number% references.

#include <map>
#include <string>

namespace Gliv {

class QuilLoc {
public:
    QuilLoc() = default;

    std::wstring GetString(int id, const std::wstring& defaultText) const;
    std::wstring GetString(const std::wstring& name, const std::wstring& defaultText) const;
    // With replace false an existing text stays; the result says whether the text was stored.
    bool SetString(int id, const std::wstring& text, bool replace);
    bool SetString(const std::wstring& name, const std::wstring& text, bool replace);
    bool RemoveString(int id);
    bool RemoveString(const std::wstring& name);

    // "%%" stands for one '%'. Replacements are scanned again, so references
    // inside them expand too; a chain that keeps growing is cut off after
    // kMaxReplacements and the rest is returned as it stands.
    std::wstring ExpandString(const std::wstring& text) const;

    static constexpr int kMaxReplacements = 1000;

private:
    std::wstring LookUpReference(const std::wstring& name) const;

    // Destroyed in reverse: the names first, then the numbers.
    std::map<int, std::wstring> mIdStrings;
    std::map<std::wstring, std::wstring> mNameStrings;
};

}  // namespace Gliv
