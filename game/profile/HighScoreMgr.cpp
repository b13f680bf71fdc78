#include "game/profile/HighScoreMgr.h"

#include "foundation/Buffer.h"
#include "foundation/StringUtils.h"
#include "game/profile/IProfileHost.h"
#include "game/profile/ProfileFiles.h"

#include <cstdint>
#include <ctime>

namespace Gliv {

namespace {

constexpr int kCheckedNameChars = 255;
constexpr int kMaxNameDraws = 99;

constexpr const wchar_t* kDefaultNames[] = {
    L"Ada",  L"Basil", L"Cora",  L"Dmitri", L"Elin",  L"Farid", L"Greta", L"Hugo",  L"Ines",
    L"Jonas", L"Kaia", L"Leon",  L"Mira",   L"Nils",  L"Olga",  L"Pavel", L"Quinn", L"Rosa",
    L"Soren", L"Tilda", L"Umar", L"Vera",   L"Wendel", L"Xenia", L"Yusuf", L"Zora", L"Alba",
};
constexpr int kDefaultNameCount = static_cast<int>(sizeof(kDefaultNames) / sizeof(kDefaultNames[0]));
static_assert(kDefaultNameCount == 27);

const wchar_t* const kSupportHint = L"Check that the save folder exists and can be written to, and that the disk is not full.";

// CRC-32 (the reflected 0xEDB88320 form) of the score's four bytes, little
// end first, then the UTF-8 of the name's first 255 characters.
unsigned CheckWord(int score, const std::wstring& name) {
    std::string bytes;
    const auto value = static_cast<uint32_t>(score);
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
    bytes += WStringToUTF8(name.substr(0, kCheckedNameChars));
    uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= static_cast<unsigned char>(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A long only when all four of its bytes are there.
bool ReadWholeLong(Buffer& buffer, int* value) {
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) {
        if (buffer.AtEnd())
            return false;
        bits |= static_cast<uint32_t>(buffer.ReadByte()) << (8 * i);
    }
    *value = static_cast<int>(bits);
    return true;
}

// False when the data ends before the row does; checked tells whether the
// row's check word held.
bool ReadRow(Buffer& buffer, HighScoreEntry* entry, bool* checked) {
    if (buffer.AtEnd())
        return false;
    entry->mName = ReadText(buffer);
    int check = 0;
    if (!ReadWholeLong(buffer, &entry->mScore) || !ReadWholeLong(buffer, &entry->mTime) ||
        !ReadWholeLong(buffer, &check))
        return false;
    // An edited row keeps little of its score.
    *checked = static_cast<unsigned>(check) == CheckWord(entry->mScore, entry->mName);
    if (!*checked)
        entry->mScore %= 256;
    return true;
}

void MarkDirty(HighScoreMgr* manager) {
    if (manager)
        manager->mDirty = true;
}

} // namespace

const wchar_t* const HighScoreMgr::kDefaultName = L"Orvo";

bool HighScoreTable::Submit(const std::wstring& name, int score) {
    int place = 0;
    while (place < kRowCount && mEntries[place].mScore >= score)
        ++place;
    if (place == kRowCount)
        return false;
    for (int i = kRowCount - 1; i > place; --i)
        mEntries[i] = mEntries[i - 1];
    HighScoreEntry& entry = mEntries[place];
    entry.mName = name;
    entry.mTime = static_cast<int>(std::time(nullptr));
    entry.mScore = score;
    entry.mIsNew = true;
    MarkDirty(mManager);
    return true;
}

void HighScoreTable::FillDefaults(int base, int step, int topStep, bool onlyUnset) {
    for (int i = 0; i < kRowCount; ++i) {
        HighScoreEntry& entry = mEntries[i];
        if (onlyUnset && entry.mScore >= 0)
            return;
        entry.mScore = i < 5 ? base + 5 * step + (4 - i) * topStep : base + (9 - i) * step;
        entry.mTime = 0;
        entry.mIsNew = false;
        const wchar_t* name = nullptr;
        for (int draw = 0; draw < kMaxNameDraws; ++draw) {
            name = kDefaultNames[Rand() % kDefaultNameCount];
            bool repeated = false;
            for (int earlier = 0; earlier < i && !repeated; ++earlier)
                repeated = mEntries[earlier].mName == name;
            if (!repeated)
                break;
        }
        entry.mName = name;
    }
}

void HighScoreTable::Write(Buffer& buffer) const {
    for (const HighScoreEntry& entry : mEntries) {
        WriteText(buffer, entry.mName);
        buffer.WriteLong(entry.mScore);
        buffer.WriteLong(entry.mTime);
        buffer.WriteLong(static_cast<int>(CheckWord(entry.mScore, entry.mName)));
    }
}

int HighScoreTable::Read(Buffer& buffer, int* failedRows) {
    int whole = 0;
    bool cut = false;
    for (HighScoreEntry& entry : mEntries) {
        entry = HighScoreEntry();
        bool checked = true;
        cut = cut || !ReadRow(buffer, &entry, &checked);
        if (cut) {
            entry = HighScoreEntry();
            continue;
        }
        if (!checked && failedRows)
            ++*failedRows;
        ++whole;
    }
    return whole;
}

HighScoreTable& HighScoreMgr::GetTable(const std::wstring& mode) {
    auto found = mTableMap.find(mode);
    if (found == mTableMap.end()) {
        found = mTableMap.emplace(mode, HighScoreTable()).first;
        found->second.mManager = this;
        mDirty = true;
    }
    return found->second;
}

bool HighScoreMgr::Submit(const std::wstring& mode, const std::wstring& name, int score) {
    return GetTable(mode).Submit(name, score);
}

void HighScoreMgr::FillDefaults(const std::wstring& mode, int base, int step, int topStep, bool onlyUnset) {
    GetTable(mode).FillDefaults(base, step, topStep == -1 ? step : topStep, onlyUnset);
}

void HighScoreMgr::RenameDefaultEntries(const std::wstring& name) {
    for (auto& [mode, table] : mTableMap) {
        for (HighScoreEntry& entry : table.mEntries) {
            if (entry.mTime == 0 && NamesEqualIgnoringCase(entry.mName, name)) {
                entry.mName = kDefaultName;
                mDirty = true;
            }
        }
    }
}

void HighScoreMgr::Write(Buffer& buffer) const {
    buffer.WriteLong(kVersion);
    buffer.WriteLong(static_cast<int>(kMagic));
    buffer.WriteLong(static_cast<int>(mTableMap.size()));
    for (const auto& [mode, table] : mTableMap) {
        WriteText(buffer, mode);
        table.Write(buffer);
    }
}

bool HighScoreMgr::Read(Buffer& buffer, bool* whole) {
    if (buffer.ReadLong() < kVersion)
        return false;
    if (static_cast<unsigned>(buffer.ReadLong()) != kMagic)
        return false;
    const int tableCount = buffer.ReadLong();
    if (tableCount < 0)
        return false;
    // A file cut short keeps the rows it holds whole; a table cut before its
    // first row, and every table after the cut, stays as it was.
    std::map<std::wstring, HighScoreTable> tables;
    bool cut = false;
    int failedRows = 0;
    for (int i = 0; i < tableCount && !cut; ++i) {
        cut = buffer.AtEnd();
        if (cut)
            break;
        std::wstring mode = ReadText(buffer);
        HighScoreTable table;
        const int rows = table.Read(buffer, &failedRows);
        cut = rows < HighScoreTable::kRowCount;
        if (rows > 0)
            tables[std::move(mode)] = table;
    }
    // A row failing its check is taken as the format says, whatever the
    // count. One is a player's edit, which its check answers alone; more
    // are most likely bytes that are not the file's, kept aside and told.
    if (whole)
        *whole = !cut && failedRows <= 1;
    for (auto& [mode, table] : tables) {
        HighScoreTable& kept = GetTable(mode);
        for (int i = 0; i < HighScoreTable::kRowCount; ++i)
            kept.mEntries[i] = table.mEntries[i];
    }
    mDirty = false;
    return true;
}

bool HighScoreMgr::Save(const std::string& path) {
    Buffer buffer;
    Write(buffer);
    const bool written = !path.empty() && WriteSaveFile(path, buffer);
    if (written)
        mDirty = false;
    // Told once, until a save succeeds again.
    if (!written && !mWriteFailureShown) {
        if (IProfileHost* host = GetProfileHost())
            host->ShowError(L"Failed to create high score file!\n\n" + ToWString(path) + L"\n\n" + kSupportHint);
    }
    mWriteFailureShown = !written;
    return written;
}

bool HighScoreMgr::Load(const std::string& path) {
    Buffer buffer;
    const bool read = ReadSaveFile(path, &buffer, kMaxHighScoreFileBytes);
    bool whole = false;
    const bool parsed = read && Read(buffer, &whole);
    if (parsed && whole)
        return true;
    bool keptAside = false;
    if (parsed) {
        keptAside = KeepDamagedCopy(path, buffer);
        if (keptAside) {
            // The cut file's bytes are kept; the rows it held whole replace it.
            Buffer rows;
            Write(rows);
            WriteSaveFile(path, rows);
        }
    } else {
        // Foreign or damaged, or no file at all (a folder, a FIFO, one that
        // cannot be read): kept aside, and the next save writes a new file.
        keptAside = !path.empty() && SaveFileExists(path) && SetAsideSaveFile(path);
        mDirty = true;
    }
    if (IProfileHost* host = GetProfileHost()) {
        host->ShowNotice(std::wstring(L"Failed to read high score file!\n") + ToWString(path) + L"\n" +
                         (parsed ? L"The scores that could be read are kept"
                                 : L"The tables start again from their usual scores") +
                         (keptAside ? L"; the damaged file was kept beside it with the ending .bad."
                                    : L"; the damaged file could not be set aside."));
    }
    return parsed;
}

} // namespace Gliv
