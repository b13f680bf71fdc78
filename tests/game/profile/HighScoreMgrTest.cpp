/*
 * Checks the high-score tables in memory first, for ranking, default rows and renaming, and then
 * through the file they are saved to. The file tests mostly follow one path: fill a manager with
 * Submit or the start-up defaults, turn it into bytes with Write or Save, change or cut those
 * bytes at offsets worked out from the layout, then Read or Load them into another manager and
 * compare row by row. The dirty flag is followed throughout, since it tells whether the tables
 * still have to be saved. The file tests also share a save folder and a host that collects notices
 * and errors, so those that loop over several damaged files empty the folder before each one.
 */
#include "ProfileTestSupport.h"

#include "foundation/StringUtils.h"
#include "game/profile/HighScoreMgr.h"

#include <algorithm>
#include <cwctype>
#include <set>

namespace Gliv::ProfileTest {
namespace {

// The scores from first place to last, with -1 for an empty row, so that one comparison covers
// both the order and the number of filled rows.
std::vector<int> Scores(const HighScoreTable& table) {
    std::vector<int> scores;
    for (const HighScoreEntry& entry : table.mEntries)
        scores.push_back(entry.mScore);
    return scores;
}

// Seeds the generator first because the default names are drawn from it: two managers filled
// through here get the same names. Classic climbs from 35000 by five steps of 5000 to 60000, then
// by four steps of 10000 to 100000.
void FillStartUpDefaults(HighScoreMgr& manager) {
    SeedRandom(1234);
    manager.FillDefaults(L"Classic", 35000, 5000, 10000, true);
    for (const wchar_t* mode : {L"Lightning", L"Poker", L"Butterflies", L"Diamond Mine", L"Ice Storm"})
        manager.FillDefaults(mode, 50000, 10000, 50000, true);
}

// A new score goes below those it equals, so whoever reached it first keeps the higher place. With
// 55000 already in row 5, Ann lands in row 6, the rows below move down one and 35000 drops off the
// end.
TEST(HighScoreTable, SubmitPlacesBelowEqualScores) {
    HighScoreMgr manager;
    FillStartUpDefaults(manager);
    HighScoreTable& classic = manager.GetTable(L"Classic");
    EXPECT_EQ(Scores(classic), (std::vector<int>{100000, 90000, 80000, 70000, 60000, 55000, 50000, 45000, 40000,
                                                  35000}));
    // Creating the tables has already set the flag; it is cleared so that the check below sees
    // what Submit itself does.
    manager.mDirty = false;
    ASSERT_TRUE(manager.Submit(L"Classic", L"Ann", 55000));
    EXPECT_TRUE(manager.mDirty);
    EXPECT_EQ(Scores(classic), (std::vector<int>{100000, 90000, 80000, 70000, 60000, 55000, 55000, 50000, 45000,
                                                  40000}));
    EXPECT_EQ(classic.mEntries[6].mName, L"Ann");
    EXPECT_TRUE(classic.mEntries[6].mIsNew);
    EXPECT_GT(classic.mEntries[6].mTime, 0);
    // Row 5 still holds the default entry. A time of 0 marks a default row, while a submitted one
    // carries a time above 0.
    EXPECT_EQ(classic.mEntries[5].mTime, 0);

    HighScoreMgr fresh;
    FillStartUpDefaults(fresh);
    fresh.mDirty = false;
    // Equalling the last row of a full table is not enough to enter it, and a refused score leaves
    // the tables unchanged and unflagged. One point more takes row 9.
    EXPECT_FALSE(fresh.Submit(L"Classic", L"Ann", 35000));
    EXPECT_FALSE(fresh.mDirty);
    ASSERT_TRUE(fresh.Submit(L"Classic", L"Ann", 35001));
    EXPECT_EQ(fresh.GetTable(L"Classic").mEntries[9].mScore, 35001);

    HighScoreMgr empty;
    // Empty rows hold -1, so even a score of 0 ranks above them.
    ASSERT_TRUE(empty.Submit(L"Poker", L"Eve", 0));
    EXPECT_EQ(Scores(empty.GetTable(L"Poker")), (std::vector<int>{0, -1, -1, -1, -1, -1, -1, -1, -1, -1}));
}

// Looking up an unknown mode adds a table for it, so a mere lookup can mark the manager as needing
// a save.
TEST(HighScoreTable, MissingTableIsCreatedEmptyAndFlagged) {
    HighScoreMgr manager;
    EXPECT_FALSE(manager.mDirty);
    const HighScoreTable& table = manager.GetTable(L"Quest of Sand");
    EXPECT_TRUE(manager.mDirty);
    EXPECT_EQ(table.mManager, &manager);
    for (const HighScoreEntry& entry : table.mEntries) {
        EXPECT_EQ(entry.mScore, -1);
        EXPECT_TRUE(entry.mName.empty());
    }
}

TEST(HighScoreTable, DefaultsAreStableAndFillOnlyEmptyTables) {
    HighScoreMgr a;
    HighScoreMgr b;
    FillStartUpDefaults(a);
    FillStartUpDefaults(b);
    for (const auto& [mode, table] : a.mTableMap) {
        std::set<std::wstring> names;
        for (int i = 0; i < HighScoreTable::kRowCount; ++i) {
            EXPECT_EQ(table.mEntries[i].mName, b.mTableMap.at(mode).mEntries[i].mName);
            EXPECT_FALSE(table.mEntries[i].mName.empty());
            names.insert(table.mEntries[i].mName);
        }
        // A set drops duplicates, so ten names left means no name appears twice within one table.
        EXPECT_EQ(names.size(), 10u) << NarrowString(mode);
    }
    // Five ordinary steps and four top steps above the base: 50000 + 50000 + 200000 = 300000.
    EXPECT_EQ(Scores(a.GetTable(L"Ice Storm")).front(), 50000 + 5 * 10000 + 4 * 50000);
    EXPECT_EQ(Scores(a.GetTable(L"Ice Storm")).back(), 50000);

    // A table with a first row is left alone, even with empty rows below it.
    HighScoreMgr c;
    c.Submit(L"Classic", L"Ann", 10);
    c.FillDefaults(L"Classic", 50000, 10000, -1, true);
    EXPECT_EQ(Scores(c.GetTable(L"Classic")), (std::vector<int>{10, -1, -1, -1, -1, -1, -1, -1, -1, -1}));
    // Without the switch every row is rewritten; a top step of -1 is the step.
    c.FillDefaults(L"Classic", 50000, 10000, -1, false);
    EXPECT_EQ(Scores(c.GetTable(L"Classic")), (std::vector<int>{140000, 130000, 120000, 110000, 100000, 90000,
                                                                80000, 70000, 60000, 50000}));
}

// Renaming compares names without regard to case and touches rows with a time of 0. The same name
// is therefore placed twice, once as a default in Poker and once as a submitted score in Classic,
// and is then passed in capitals.
TEST(HighScoreTable, DefaultRowsOfANewPlayersNameAreRenamed) {
    HighScoreMgr manager;
    FillStartUpDefaults(manager);
    const std::wstring taken = manager.GetTable(L"Poker").mEntries[0].mName;
    ASSERT_TRUE(manager.Submit(L"Classic", taken, 1000000));
    manager.mDirty = false;
    std::wstring shouted = taken;
    for (wchar_t& c : shouted)
        c = static_cast<wchar_t>(std::towupper(c));
    // If capitals changed nothing, the test would pass without showing that case is ignored.
    ASSERT_NE(shouted, taken);
    manager.RenameDefaultEntries(shouted);
    EXPECT_TRUE(manager.mDirty);
    for (const auto& [mode, table] : manager.mTableMap) {
        for (const HighScoreEntry& entry : table.mEntries) {
            if (entry.mTime == 0) {
                EXPECT_NE(entry.mName, taken);
            }
        }
    }
    EXPECT_EQ(manager.GetTable(L"Poker").mEntries[0].mName, HighScoreMgr::kDefaultName);
    // The real row keeps its player's name.
    EXPECT_EQ(manager.GetTable(L"Classic").mEntries[0].mName, taken);
}

// Adds the path of the score file to the save folder, and a check shared by the tests in which
// Load replaces a damaged file.
class HighScoreFileTest : public SaveFolderTest {
protected:
    std::string Path() const { return (Users() / "hiscores.dat").string(); }

    // The file written in place of a damaged one reads back whole.
    void ExpectRewrittenWhole() const {
        Buffer rewritten;
        rewritten.SetData(ReadBytes(Users() / "hiscores.dat"));
        HighScoreMgr again;
        // Read can succeed on a file that lost rows, so its result alone is not enough; this flag
        // reports whether the data was complete.
        bool whole = false;
        ASSERT_TRUE(again.Read(rewritten, &whole));
        EXPECT_TRUE(whole);
    }
};

// Loading fills existing tables in place, so references from GetTable stay valid, and tables the
// file does not name keep their rows. The names include a character outside the basic plane and
// one of 300 characters, more than a single length byte could count.
TEST_F(HighScoreFileTest, TablesSurviveASaveAndLoadIntoTheSameTables) {
    HighScoreMgr saved;
    FillStartUpDefaults(saved);
    saved.Submit(L"Classic", L"Zo\u00EB \U0001F600", 123456);
    saved.Submit(L"Quest of Sand", std::wstring(300, L'x'), 7);
    ASSERT_TRUE(saved.Save(Path()));
    EXPECT_FALSE(saved.mDirty);

    HighScoreMgr loaded;
    HighScoreTable& classic = loaded.GetTable(L"Classic");
    loaded.Submit(L"Other", L"Kept", 5);
    ASSERT_TRUE(loaded.Load(Path()));
    EXPECT_FALSE(loaded.mDirty);
    // The table read into is the one handed out before.
    EXPECT_EQ(&loaded.GetTable(L"Classic"), &classic);
    EXPECT_EQ(classic.mEntries[0].mName, L"Zo\u00EB \U0001F600");
    EXPECT_EQ(classic.mEntries[0].mScore, 123456);
    // The mark of a new row is not carried through the file, though its time is.
    EXPECT_FALSE(classic.mEntries[0].mIsNew);
    for (const auto& [mode, table] : saved.mTableMap) {
        for (int i = 0; i < HighScoreTable::kRowCount; ++i) {
            EXPECT_EQ(loaded.GetTable(mode).mEntries[i].mName, table.mEntries[i].mName);
            EXPECT_EQ(loaded.GetTable(mode).mEntries[i].mScore, table.mEntries[i].mScore);
            EXPECT_EQ(loaded.GetTable(mode).mEntries[i].mTime, table.mEntries[i].mTime);
        }
    }
    EXPECT_EQ(loaded.GetTable(L"Other").mEntries[0].mName, L"Kept");
    EXPECT_TRUE(mHost.mErrors.empty());
}

// Each row's check covers its name as well as its score. Changing one letter of the name makes the
// check fail, and the score is then cut to its remainder by 256: 123456 = 482 * 256 + 64, so 64 is
// left.
TEST_F(HighScoreFileTest, EditedRowKeepsItsScoreModulo256) {
    HighScoreMgr saved;
    saved.Submit(L"Classic", L"Ann", 123456);
    // -1000 ranks below the -1 of an empty row, so the row is filled in directly and not through
    // Submit.
    HighScoreEntry& negative = saved.GetTable(L"Classic").mEntries[1];
    negative.mName = L"Bob";
    negative.mScore = -1000;
    Buffer buffer;
    saved.Write(buffer);
    std::vector<unsigned char> bytes(buffer.GetDataPtr(), buffer.GetDataPtr() + buffer.GetDataLen());
    // version, magic, count, "Classic" (2 + 7), then the first row's name.
    const size_t firstName = 12 + 9 + 2;
    ASSERT_EQ(bytes[firstName], 'A');
    bytes[firstName] = 'E';
    // Past the rest of the first row, which is its three-character name and three longs of 12
    // bytes, then the two length bytes of the next name: 23 + 3 + 12 + 2 = 40.
    const size_t secondName = firstName + 3 + 12 + 2;
    ASSERT_EQ(bytes[secondName], 'B');
    bytes[secondName] = 'R';
    Buffer edited;
    edited.SetData(bytes);
    HighScoreMgr loaded;
    ASSERT_TRUE(loaded.Read(edited));
    const HighScoreTable& table = loaded.GetTable(L"Classic");
    EXPECT_EQ(table.mEntries[0].mName, L"Enn");
    EXPECT_EQ(table.mEntries[0].mScore, 64);
    EXPECT_EQ(table.mEntries[1].mName, L"Rob");
    // The remainder keeps the sign of the score, so this is -232 and not 24.
    EXPECT_EQ(table.mEntries[1].mScore, -1000 % 256);
    EXPECT_EQ(table.mEntries[2].mScore, -1);
}

// A file refused for its header changes nothing in memory: Ann's row stays, the flag stays set so
// that a later save writes a new file, and the old file is moved to the .bad name.
TEST_F(HighScoreFileTest, ForeignOrDamagedFilesAreSetAsideWithoutChange) {
    const struct {
        const char* what;
        std::vector<uint32_t> longs;
        bool message;
    } cases[] = {
        {"version 0", {0, 0xB9E7E3F9u, 0}, false},
        {"other magic", {1, 0x12345678u, 0}, false},
        {"negative count", {1, 0xB9E7E3F9u, 0xFFFFFFFFu}, false},
    };
    for (const auto& c : cases) {
        Buffer buffer;
        for (const uint32_t value : c.longs)
            buffer.WriteLong(static_cast<int>(value));
        // One whole table, which a bad header or count must not let in.
        buffer.WriteUTF8String(L"Classic");
        HighScoreTable row;
        // This row has a score but no name, so if the table were let in, Ann's name would vanish
        // from the first row.
        row.mEntries[0].mScore = 9;
        row.Write(buffer);
        fs::remove_all(Users());
        WriteBytes(Users() / "hiscores.dat", buffer);
        HighScoreMgr manager;
        manager.Submit(L"Classic", L"Ann", 5);
        EXPECT_FALSE(manager.Load(Path())) << c.what;
        EXPECT_EQ(manager.GetTable(L"Classic").mEntries[0].mName, L"Ann") << c.what;
        EXPECT_TRUE(manager.mDirty) << c.what;
        EXPECT_FALSE(fs::exists(Users() / "hiscores.dat")) << c.what;
        EXPECT_TRUE(fs::exists(Users() / "hiscores.dat.bad")) << c.what;
    }
    EXPECT_TRUE(mHost.mErrors.empty());
}

TEST_F(HighScoreFileTest, FileCutShortKeepsEveryRowItHoldsWhole) {
    // Three tables of ASCII names, so every row's place in the file follows
    // from the layout alone: 12 header bytes, then per table its name text
    // and ten rows of a name text and three longs.
    HighScoreMgr saved;
    // The offsets worked out below rely on the tables lying in the file in this order.
    const std::vector<std::wstring> modes{L"Classic", L"Lightning", L"Poker"};
    for (size_t t = 0; t < modes.size(); ++t) {
        for (int row = 0; row < HighScoreTable::kRowCount; ++row)
            saved.Submit(modes[t], L"P" + std::to_wstring(t) + L"r" + std::to_wstring(row), 1000 * (20 - row));
    }
    Buffer full;
    saved.Write(full);
    const std::vector<unsigned char> bytes(full.GetDataPtr(), full.GetDataPtr() + full.GetDataLen());
    // rowEnds[t][r]: the byte after row r of table t; every row's name has
    // four characters.
    std::vector<std::vector<size_t>> rowEnds(modes.size());
    size_t at = 12;
    for (size_t t = 0; t < modes.size(); ++t) {
        at += 2 + modes[t].size();
        for (int row = 0; row < HighScoreTable::kRowCount; ++row) {
            at += 2 + 4 + 12;
            rowEnds[t].push_back(at);
        }
    }
    // Confirms the layout arithmetic against the real file before any cut is judged by it.
    ASSERT_EQ(at, bytes.size());

    // Begins just after the header, as a cut inside it would leave no table count to read, and
    // ends one byte short of the full file. Classic's first row ends at 12 + 9 + 18 = 39, so a cut
    // at 38 holds no row of it and a cut at 39 holds one.
    for (size_t cut = 12; cut < bytes.size(); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        fs::remove_all(Users());
        Buffer cutFile;
        cutFile.SetData(std::vector<unsigned char>(bytes.begin(), bytes.begin() + static_cast<long>(cut)));
        WriteBytes(Users() / "hiscores.dat", cutFile);
        HighScoreMgr loaded;
        // Shows when a table in memory gives way: Kept stays until the file holds at least one
        // whole Poker row. From then on the table is the file's, and the rows that were cut off
        // are empty.
        loaded.Submit(L"Poker", L"Kept", 1);
        ASSERT_TRUE(loaded.Load(Path()));
        for (size_t t = 0; t < modes.size(); ++t) {
            // Counts the rows of this table that end at or before the cut, which are the ones that
            // must come back.
            int whole = 0;
            while (whole < HighScoreTable::kRowCount && rowEnds[t][static_cast<size_t>(whole)] <= cut)
                ++whole;
            const HighScoreTable& table = loaded.GetTable(modes[t]);
            if (whole == 0) {
                // Not in the file: the table stays as it was.
                EXPECT_EQ(table.mEntries[0].mName, modes[t] == L"Poker" ? L"Kept" : L"");
                continue;
            }
            for (int row = 0; row < HighScoreTable::kRowCount; ++row) {
                const HighScoreEntry& entry = table.mEntries[row];
                if (row < whole) {
                    EXPECT_EQ(entry.mName, saved.GetTable(modes[t]).mEntries[row].mName);
                    EXPECT_EQ(entry.mScore, 1000 * (20 - row));
                } else {
                    EXPECT_EQ(entry.mName, L"");
                    EXPECT_EQ(entry.mScore, -1);
                }
            }
        }
        // The cut bytes are kept, and the file now holds what was read, whole.
        EXPECT_EQ(ReadBytes(Users() / "hiscores.dat.bad"),
                  std::vector<unsigned char>(bytes.begin(), bytes.begin() + static_cast<long>(cut)));
        ExpectRewrittenWhole();
    }
    EXPECT_TRUE(mHost.mErrors.empty());
}

// Rows whose check words fail: each keeps its score modulo 256, as the
// format has it. One such row is a player's edit and loads without a word;
// two or more in one file are damage, told once, the bytes kept as .bad and
// the file replaced by what was read, which then loads whole.
TEST_F(HighScoreFileTest, RowsFailingTheirChecksAreDamageWhenMoreThanOne) {
    // Scores of ASCII-named rows, 18 bytes each after the 12 header bytes and
    // the two table names; the score lies 6 bytes into its row.
    HighScoreMgr saved;
    const std::vector<std::wstring> modes{L"Classic", L"Poker"};
    for (const std::wstring& mode : modes) {
        for (int row = 0; row < HighScoreTable::kRowCount; ++row)
            saved.Submit(mode, L"Abcd", 100000 + 1000 * (10 - row));
    }
    Buffer full;
    saved.Write(full);
    const std::vector<unsigned char> bytes(full.GetDataPtr(), full.GetDataPtr() + full.GetDataLen());
    // Rows are 2 length bytes, 4 name bytes and 12 bytes of longs. The first Classic score is at
    // 12 + 9 + 6 = 27 and the first Poker score at 12 + 9 + 180 + 7 + 6 = 214.
    auto scoreAt = [&modes](size_t table, int row) {
        size_t at = 12;
        for (size_t t = 0; t < table; ++t)
            at += 2 + modes[t].size() + 18 * HighScoreTable::kRowCount;
        return at + 2 + modes[table].size() + 18 * static_cast<size_t>(row) + 6;
    };
    // The row after the last would begin exactly at the end of the file, so its score would lie 6
    // bytes beyond.
    ASSERT_EQ(scoreAt(1, HighScoreTable::kRowCount), bytes.size() + 6);
    const struct {
        const char* what;
        std::vector<std::pair<size_t, int>> changed;
    } cases[] = {
        {"none", {}},
        {"one", {{0, 3}}},
        {"two in one table", {{0, 3}, {0, 7}}},
        {"one in each table", {{0, 0}, {1, 9}}},
        {"a table's every row", {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7}, {1, 8}, {1, 9}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(Users());
        // The host outlives each case, and notices left from an earlier one would spoil the count
        // below.
        mHost.mNotices.clear();
        std::vector<unsigned char> damaged = bytes;
        // Changes the second-lowest byte of the score, so its value changes but its remainder by
        // 256 does not.
        for (const auto& [table, row] : c.changed)
            damaged[scoreAt(table, row) + 1] ^= 0x5A;
        Buffer file;
        file.SetData(damaged);
        WriteBytes(Users() / "hiscores.dat", file);
        HighScoreMgr loaded;
        ASSERT_TRUE(loaded.Load(Path()));
        for (size_t t = 0; t < modes.size(); ++t) {
            for (int row = 0; row < HighScoreTable::kRowCount; ++row) {
                const bool edited =
                    std::find(c.changed.begin(), c.changed.end(), std::make_pair(t, row)) != c.changed.end();
                // The multiplication binds tighter than the exclusive or, so unedited rows are
                // combined with 0 and stay as they were. For row 3, 107000 becomes 130040, which
                // loads as 248. Rows are compared by index, so that row must also keep its place
                // although 248 is below its neighbours.
                const int stored = (100000 + 1000 * (10 - row)) ^ (0x5A << 8) * (edited ? 1 : 0);
                EXPECT_EQ(loaded.GetTable(modes[t]).mEntries[row].mScore, edited ? stored % 256 : stored)
                    << "table " << t << " row " << row;
            }
        }
        const bool told = c.changed.size() > 1;
        EXPECT_EQ(mHost.mNotices.size(), told ? 1u : 0u);
        EXPECT_EQ(fs::exists(Users() / "hiscores.dat.bad"), told);
        if (told) {
            EXPECT_EQ(ReadBytes(Users() / "hiscores.dat.bad"), damaged);
            ExpectRewrittenWhole();
        } else {
            // A single failing row leaves the file on disk byte for byte as it was.
            EXPECT_EQ(ReadBytes(Path()), damaged);
        }
    }
    EXPECT_TRUE(mHost.mErrors.empty());
}

// Not a file that can be read: set aside, the tables left to be saved anew,
// and the player told what happened rather than pointed at the folder.
TEST_F(HighScoreFileTest, UnreadableFileIsSetAsideAndTold) {
    // A folder under the file's name exists but cannot be read as a file.
    fs::create_directories(Users() / "hiscores.dat");
    HighScoreMgr manager;
    EXPECT_FALSE(manager.Load(Path()));
    EXPECT_TRUE(mHost.mErrors.empty());
    ASSERT_EQ(mHost.mNotices.size(), 1u);
    EXPECT_EQ(mHost.mNotices[0].rfind(L"Failed to read high score file!\n", 0), 0u);
    EXPECT_NE(mHost.mNotices[0].find(L"kept beside it with the ending .bad"), std::wstring::npos);
    EXPECT_TRUE(fs::is_directory(Users() / "hiscores.dat.bad"));
    EXPECT_TRUE(manager.mTableMap.empty());
    // Nothing was submitted here and no table exists, so it is the failed load that sets the flag.
    EXPECT_TRUE(manager.mDirty);
}

// A save that fails must lose nothing: the earlier file stays readable, and the flag stays set so
// that the new score is still known to be unsaved.
TEST_F(HighScoreFileTest, FailedSaveKeepsTheOldFileAndTheChangedFlag) {
    HighScoreMgr manager;
    manager.Submit(L"Classic", L"Ann", 5);
    ASSERT_TRUE(manager.Save(Path()));
    const std::vector<unsigned char> before = ReadBytes(Path());
    manager.Submit(L"Classic", L"Eve", 6);
    {
        // Blocks writing in the folder until the end of this scope, so the checks after it run on
        // an ordinary folder again.
        WriteBlocker blocker(Users());
        EXPECT_FALSE(manager.Save(Path()));
    }
    EXPECT_TRUE(manager.mDirty);
    ASSERT_EQ(mHost.mErrors.size(), 1u);
    EXPECT_EQ(mHost.mErrors[0].rfind(L"Failed to create high score file!\n\n" + ToWString(Path()) + L"\n\n", 0), 0u);
    EXPECT_EQ(ReadBytes(Path()), before);
    // One entry in the folder means the failed save left no partial or temporary file beside the
    // old one.
    EXPECT_EQ(std::distance(fs::directory_iterator(Users()), fs::directory_iterator()), 1);
}

} // namespace
} // namespace Gliv::ProfileTest
