#pragma once

// One quest of a quest definition file: its title and its named values.

#include <map>
#include <string>

namespace Gliv {

class QuestData {
public:
    std::wstring mTitle;
    // Always holds "Title"; looking up a missing name adds it empty.
    std::map<std::string, std::wstring> mParams;
};

} // namespace Gliv
