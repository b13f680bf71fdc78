#include "foundation/Buffer.h"
#include "game/profile/HighScoreMgr.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// The input is the high-score file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Gliv::Buffer input;
    input.SetData(data, static_cast<int>(size));
    Gliv::HighScoreMgr manager;
    Gliv::HighScoreTable& classic = manager.GetTable(L"Classic");
    classic.mEntries[0].mName = L"Ann";
    classic.mEntries[0].mScore = 1000;
    const bool read = manager.Read(input);
    // A table handed out earlier stays where it was.
    if (&manager.GetTable(L"Classic") != &classic || classic.mManager != &manager)
        __builtin_trap();
    if (!read) {
        if (classic.mEntries[0].mName != L"Ann" || classic.mEntries[1].mScore != -1)
            __builtin_trap();
        return 0;
    }
    for (const auto& [mode, table] : manager.mTableMap) {
        for (const Gliv::HighScoreEntry& entry : table.mEntries) {
            if (entry.mIsNew)
                __builtin_trap();
        }
    }

    // Tables as written, whatever was cut, read back whole as the same tables.
    Gliv::Buffer first;
    manager.Write(first);
    Gliv::HighScoreMgr other;
    bool whole = false;
    if (!other.Read(first, &whole) || !whole)
        __builtin_trap();
    Gliv::Buffer second;
    other.Write(second);
    if (first.GetDataLen() != second.GetDataLen() ||
        std::memcmp(first.GetDataPtr(), second.GetDataPtr(), static_cast<size_t>(first.GetDataLen())) != 0)
        __builtin_trap();
    return 0;
}
