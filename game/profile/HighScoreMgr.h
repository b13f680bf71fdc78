#pragma once

// The high-score tables all players share: ten rows per mode, kept in one file.

#include <map>
#include <string>

namespace Gliv {

class Buffer;
class HighScoreMgr;

struct HighScoreEntry {
    std::wstring mName;
    // Seconds since 1970 when the row was made; 0 for a default row.
    int mTime = 0;
    // -1 for an empty row.
    int mScore = -1;
    bool mIsNew = false;
};

class HighScoreTable {
public:
    static constexpr int kRowCount = 10;

    // True when the score entered the table.
    bool Submit(const std::wstring& name, int score);
    // Made-up rows with descending scores; with onlyUnset, stops at the first
    // row that holds a score.
    void FillDefaults(int base, int step, int topStep, bool onlyUnset);
    void Write(Buffer& buffer) const;
    // The ten rows as stored; a row whose check word fails keeps only its
    // score's remainder after division by 256. Returns the number of rows
    // read whole; from the first that the data cuts short on, rows are empty.
    // failedRows, when given, is raised by the rows read whole whose check
    // word failed.
    int Read(Buffer& buffer, int* failedRows = nullptr);

    HighScoreEntry mEntries[kRowCount];
    HighScoreMgr* mManager = nullptr;
};

class HighScoreMgr {
public:
    static constexpr int kVersion = 1;
    static constexpr unsigned kMagic = 0xB9E7E3F9u;
    // The name default rows get when a player of their name appears.
    static const wchar_t* const kDefaultName;

    HighScoreMgr() = default;
    HighScoreMgr(const HighScoreMgr&) = delete;
    HighScoreMgr& operator=(const HighScoreMgr&) = delete;

    // Created with ten empty rows when missing. A table is never moved or
    // erased, so references to it stay valid for the manager's life.
    HighScoreTable& GetTable(const std::wstring& mode);
    bool Submit(const std::wstring& mode, const std::wstring& name, int score);
    // A topStep of -1 means step.
    void FillDefaults(const std::wstring& mode, int base, int step, int topStep, bool onlyUnset);
    void RenameDefaultEntries(const std::wstring& name);

    // Failures are shown through the profile host, once until a save succeeds.
    bool Save(const std::string& path);
    // A file that cannot be read or is foreign is set aside and the tables
    // are left to be saved anew. A file cut short loads what it holds whole,
    // is kept aside and replaced by that, and so is one whose rows fail their
    // check words more than once. Either way the player is told.
    bool Load(const std::string& path);
    void Write(Buffer& buffer) const;
    // Replaces the rows of the tables the data names; false, with nothing
    // changed, for a foreign version, magic or table count. whole, when
    // given, tells whether the data held every table it counts, with no more
    // than one row failing its check word.
    bool Read(Buffer& buffer, bool* whole = nullptr);

    std::map<std::wstring, HighScoreTable> mTableMap;
    bool mDirty = false;

private:
    bool mWriteFailureShown = false;
};

} // namespace Gliv
