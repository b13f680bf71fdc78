#include "foundation/Buffer.h"
#include "game/profile/Profile.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// The input is the user-list file. No profile host is set, so nothing is
// read from or written to disk.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Gliv::Buffer input;
    input.SetData(data, static_cast<int>(size));
    Gliv::Profile profile;
    std::wstring lastUser;
    std::vector<std::wstring> names;
    if (!profile.ReadUserList(input, &lastUser, &names))
        return 0;
    for (const std::wstring& name : names) {
        if (name.empty())
            __builtin_trap();
    }

    // The list as written reads back as the same list.
    profile.mUserName = lastUser;
    profile.mUserNames = names;
    Gliv::Buffer first;
    profile.WriteUserList(first);
    Gliv::Profile other;
    std::wstring otherLast;
    std::vector<std::wstring> otherNames;
    if (!other.ReadUserList(first, &otherLast, &otherNames))
        __builtin_trap();
    other.mUserName = otherLast;
    other.mUserNames = otherNames;
    Gliv::Buffer second;
    other.WriteUserList(second);
    if (first.GetDataLen() != second.GetDataLen() ||
        std::memcmp(first.GetDataPtr(), second.GetDataPtr(), static_cast<size_t>(first.GetDataLen())) != 0)
        __builtin_trap();
    return 0;
}
