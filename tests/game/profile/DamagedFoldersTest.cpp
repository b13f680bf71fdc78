// Save folders damaged in every way a disk, a crash or a hand can damage them,
// each started the way the game starts: the high scores, then the players.
// Whatever the damage, every intact player and table is still there, nothing
// intact is deleted or rewritten differently, and a damaged file's bytes are
// kept in a set-aside copy.

#include "ProfileTestSupport.h"

#include "foundation/StringUtils.h"
#include "game/profile/HighScoreMgr.h"
#include "game/profile/Profile.h"
#include "game/profile/ProfileFiles.h"

#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <optional>

namespace Gliv::ProfileTest {
namespace {

const std::vector<std::wstring> kPlayers{L"Ann", L"Bea", L"Cid"};
const std::vector<std::wstring> kModes{L"Classic", L"Lightning", L"Poker"};
constexpr int kFirstPoints = 111111;

enum class Target { kList, kProfile, kHighScores };

struct Damage {
    std::string mWhat;
    Target mTarget;
    // Replaces the file at the path; returns the bytes it left there, or
    // nothing when something other than a regular file took its place.
    std::function<std::optional<std::vector<unsigned char>>(const fs::path&, const std::vector<unsigned char>&)> mDo;
};

std::optional<std::vector<unsigned char>> WriteRaw(const fs::path& path, const std::vector<unsigned char>& bytes) {
    fs::remove_all(path);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

Damage Cut(Target target, size_t length) {
    return {"cut to " + std::to_string(length) + " bytes", target,
            [length](const fs::path& path, const std::vector<unsigned char>& bytes) {
                return WriteRaw(path, std::vector<unsigned char>(bytes.begin(), bytes.begin() + static_cast<long>(
                                                                                                  std::min(length, bytes.size()))));
            }};
}

Damage Patch(Target target, const std::string& what, size_t at, std::vector<unsigned char> with) {
    return {what, target, [at, with](const fs::path& path, const std::vector<unsigned char>& bytes) {
                std::vector<unsigned char> changed = bytes;
                std::copy(with.begin(), with.end(), changed.begin() + static_cast<long>(at));
                return WriteRaw(path, changed);
            }};
}

Damage Replace(Target target, const std::string& what) {
    return {what, target, [what](const fs::path& path, const std::vector<unsigned char>&) {
                fs::remove_all(path);
                if (what == "folder")
                    fs::create_directories(path / "inside");
                else
                    mkfifo(path.c_str(), 0600);
                return std::optional<std::vector<unsigned char>>();
            }};
}

Damage Unreadable(Target target) {
    return {"unreadable", target, [](const fs::path& path, const std::vector<unsigned char>& bytes) {
                fs::permissions(path, fs::perms::none);
                // Root reads it all the same; then it is simply intact.
                if (access(path.c_str(), R_OK) == 0)
                    return std::optional<std::vector<unsigned char>>(bytes);
                return std::optional<std::vector<unsigned char>>();
            }};
}

class DamagedFolders : public SaveFolderTest {
protected:
    // Three players, each with a profile and a saved game, listed with Bea
    // current; three full high-score tables.
    void MakeFolder() {
        for (size_t i = 0; i < kPlayers.size(); ++i) {
            PlayerData data;
            data.mStats[kStatPoints] = kFirstPoints * static_cast<int>(i + 1);
            data.mStats[kStatSecondsPlayed] = 7200;
            data.mModeUnlocked[i] = true;
            data.mQuestDone[i][3] = 1;
            data.mRankPoints = 400000 + static_cast<int64_t>(i);
            // As a load computes it, so the file is written back unchanged.
            data.mRank = static_cast<int>(Profile::GetRankAtPoints(data.mRankPoints));
            data.mKeyValues[L"note"] = L"kept";
            data.mReservedText1 = L"text";
            Buffer buffer;
            Profile::WriteProfileData(data, buffer);
            WriteBytes(Users() / NarrowString(kPlayers[i]) / "profile.dat", buffer);
            Buffer game;
            game.WriteLong(static_cast<int>(i) + 1000);
            WriteBytes(Users() / NarrowString(kPlayers[i]) / "classic.sav", game);
        }
        {
            Profile writer;
            writer.mUserNames = kPlayers;
            writer.mUserName = L"Bea";
            writer.mIdText = L"123";
            Buffer list;
            writer.WriteUserList(list);
            WriteBytes(Users() / "users.dat", list);
            // Its destructor writes nothing without a host.
            SetProfileHost(nullptr);
        }
        SetProfileHost(&mHost);
        HighScoreMgr scores;
        for (size_t t = 0; t < kModes.size(); ++t) {
            for (int row = 0; row < HighScoreTable::kRowCount; ++row)
                scores.Submit(kModes[t], L"R" + std::to_wstring(t) + std::to_wstring(row), 90000 - 1000 * row);
        }
        Buffer table;
        scores.Write(table);
        WriteBytes(Users() / "hiscores.dat", table);
        for (const auto& entry : fs::recursive_directory_iterator(Users())) {
            if (entry.is_regular_file())
                mOriginal[entry.path()] = ReadBytes(entry.path());
        }
        mScores = std::move(scores.mTableMap);
    }

    fs::path PathOf(Target target) const {
        switch (target) {
        case Target::kList:
            return Users() / "users.dat";
        case Target::kProfile:
            return Users() / "Bea" / "profile.dat";
        case Target::kHighScores:
            break;
        }
        return Users() / "hiscores.dat";
    }

    // The copies set aside beside path.
    std::vector<std::vector<unsigned char>> SetAsideCopies(const fs::path& path) {
        std::vector<std::vector<unsigned char>> copies;
        for (const auto& entry : fs::directory_iterator(path.parent_path())) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(path.filename().string() + ".bad", 0) == 0 && entry.is_regular_file())
                copies.push_back(ReadBytes(entry.path()));
        }
        return copies;
    }

    // What the game does at start: the high scores with their defaults, then
    // the players.
    void StartLikeTheGame(HighScoreMgr& scores, Profile& profile) {
        const std::string path = (Users() / "hiscores.dat").string();
        if (SaveFileExists(path))
            scores.Load(path);
        SeedRandom(1234);
        scores.FillDefaults(L"Classic", 35000, 5000, 10000, true);
        for (const wchar_t* mode : {L"Lightning", L"Poker", L"Butterflies", L"Diamond Mine", L"Ice Storm"})
            scores.FillDefaults(mode, 50000, 10000, 50000, true);
        profile.StartUp();
    }

    // Every player is listed and holds what their profile file held; the
    // damaged one keeps every statistic the damage left whole.
    void CheckPlayers(Profile& profile, const Damage& damage, const std::optional<std::vector<unsigned char>>& left) {
        for (size_t i = 0; i < kPlayers.size(); ++i) {
            const std::wstring& name = kPlayers[i];
            SCOPED_TRACE(NarrowString(name));
            ASSERT_NE(std::find(profile.mUserNames.begin(), profile.mUserNames.end(), name), profile.mUserNames.end());
            ASSERT_TRUE(profile.SelectUser(name));
            const bool damaged = damage.mTarget == Target::kProfile && name == L"Bea";
            if (!damaged) {
                EXPECT_EQ(profile.mStats[kStatPoints], kFirstPoints * static_cast<int>(i + 1));
                EXPECT_TRUE(profile.mModeUnlocked[i]);
                EXPECT_TRUE(profile.mQuestDone[i][3]);
                EXPECT_EQ(profile.mRankPoints, 400000 + static_cast<int64_t>(i));
            } else if (left) {
                // Statistics lie at 12 + 4 s; those the cut left whole are read.
                for (int stat : {kStatSecondsPlayed, kStatPoints}) {
                    if (left->size() >= 16 + 4u * static_cast<size_t>(stat) && left->size() >= 8 &&
                        std::equal(left->begin(), left->begin() + 8, mOriginal[PathOf(Target::kProfile)].begin())) {
                        EXPECT_EQ(profile.mStats[stat], stat == kStatPoints ? 2 * kFirstPoints : 7200) << stat;
                    }
                }
            }
            EXPECT_EQ(ReadBytes(Users() / NarrowString(name) / "classic.sav"),
                      mOriginal[Users() / NarrowString(name) / "classic.sav"]);
        }
    }

    void CheckHighScores(HighScoreMgr& scores, const Damage& damage,
                         const std::optional<std::vector<unsigned char>>& left) {
        if (damage.mTarget == Target::kHighScores && !left)
            return;
        // The rows the file still held whole, worked out from the layout:
        // 12 header bytes, each table's name, rows of a 3-character name and
        // three longs.
        const size_t kept = damage.mTarget == Target::kHighScores ? left->size() : SIZE_MAX;
        size_t at = 12;
        for (const std::wstring& mode : kModes) {
            at += 2 + mode.size();
            for (int row = 0; row < HighScoreTable::kRowCount; ++row) {
                at += 2 + 3 + 12;
                if (at > kept)
                    return;
                const HighScoreEntry& entry = scores.GetTable(mode).mEntries[row];
                EXPECT_EQ(entry.mName, mScores.at(mode).mEntries[row].mName) << NarrowString(mode) << row;
                EXPECT_EQ(entry.mScore, mScores.at(mode).mEntries[row].mScore) << NarrowString(mode) << row;
            }
        }
    }

    // Intact files are as they were; the damaged one's bytes are in a
    // set-aside copy unless it was never a file, or still is the same file.
    void CheckNothingIntactLost(const Damage& damage, const std::optional<std::vector<unsigned char>>& left) {
        const fs::path damagedPath = PathOf(damage.mTarget);
        for (const auto& [path, bytes] : mOriginal) {
            if (path == damagedPath)
                continue;
            // An intact list may be rewritten only to list players again.
            if (path.filename() == "users.dat")
                continue;
            EXPECT_EQ(ReadBytes(path), bytes) << path;
        }
        // A list that still loads may be rewritten: the players it lost are
        // found again from their folders.
        if (damage.mTarget != Target::kList && left && *left != mOriginal[damagedPath]) {
            const auto copies = SetAsideCopies(damagedPath);
            const bool stillThere = fs::is_regular_file(damagedPath) && ReadBytes(damagedPath) == *left;
            EXPECT_TRUE(stillThere || std::find(copies.begin(), copies.end(), *left) != copies.end());
        }
    }

    std::map<fs::path, std::vector<unsigned char>> mOriginal;
    std::map<std::wstring, HighScoreTable> mScores;
};

TEST_F(DamagedFolders, EveryIntactPlayerAndTableSurvivesEachDamage) {
    std::vector<Damage> damages;
    // The list: 6 header bytes, the current name "Bea" (5), the id text "123"
    // (5), five longs (20), then "Ann", "Bea", "Cid" (5 each): 51 bytes.
    for (size_t length = 0; length < 51; ++length)
        damages.push_back(Cut(Target::kList, length));
    damages.push_back(Patch(Target::kList, "version 7", 4, {7}));
    damages.push_back(Patch(Target::kList, "version 9", 4, {9}));
    damages.push_back(Patch(Target::kList, "other magic", 0, {0}));
    // The profile, cut every few bytes and at the texts and pairs: the fixed 320
    // bytes, the texts "text" and "" and the flag, the pair count at 329, the
    // pair "note" and "kept", 5 bytes, 8 longs, the Zen options (2 bools, a
    // float, three bools each with an empty narrow text, a bool, two floats), the
    // help count and 40 bytes.
    const size_t pairCount = 320 + 6 + 2 + 1;
    const size_t profileSize = pairCount + 4 + 12 + 5 + 8 * 4 + (2 + 4 + 3 * 3 + 1 + 8) + 2 + 40;
    for (size_t length = 0; length < profileSize; length += 3)
        damages.push_back(Cut(Target::kProfile, length));
    for (const size_t length : {size_t{320}, pairCount, pairCount + 4, pairCount + 10, profileSize - 1})
        damages.push_back(Cut(Target::kProfile, length));
    damages.push_back(Patch(Target::kProfile, "pair count past the data", pairCount, {0xFF, 0xFF, 0xFF, 0x7F}));
    damages.push_back(Patch(Target::kProfile, "pair count one too many", pairCount, {2}));
    damages.push_back(Patch(Target::kProfile, "other magic", 0, {0x12}));
    damages.push_back(Patch(Target::kProfile, "version 70", 4, {70}));
    damages.push_back(Patch(Target::kProfile, "zeroed", 0, std::vector<unsigned char>(profileSize, 0)));
    // The high scores, cut through each table.
    const size_t scoresSize = 12 + (2 + 7 + 170) + (2 + 9 + 170) + (2 + 5 + 170);
    for (size_t length = 0; length < scoresSize; length += 5)
        damages.push_back(Cut(Target::kHighScores, length));
    for (const Target target : {Target::kList, Target::kProfile, Target::kHighScores}) {
        damages.push_back(Replace(target, "folder"));
        damages.push_back(Replace(target, "FIFO"));
        damages.push_back(Unreadable(target));
    }

    for (const Damage& damage : damages) {
        const char* names[] = {"list", "profile", "high scores"};
        SCOPED_TRACE(std::string(names[static_cast<int>(damage.mTarget)]) + ": " + damage.mWhat);
        fs::remove_all(Users());
        mOriginal.clear();
        mHost.mPrefs.clear();
        mHost.mNotices.clear();
        MakeFolder();
        ASSERT_EQ(mOriginal[PathOf(Target::kProfile)].size(), profileSize);
        ASSERT_EQ(mOriginal[PathOf(Target::kHighScores)].size(), scoresSize);
        ASSERT_EQ(mOriginal[PathOf(Target::kList)].size(), 51u);
        const std::optional<std::vector<unsigned char>> left =
            damage.mDo(PathOf(damage.mTarget), mOriginal[PathOf(damage.mTarget)]);

        {
            HighScoreMgr scores;
            Profile profile;
            StartLikeTheGame(scores, profile);
            // The list recorded Bea; when the list still says so, Bea comes up.
            if (damage.mTarget != Target::kList) {
                EXPECT_EQ(profile.mUserName, L"Bea");
            }
            if (damage.mTarget == Target::kProfile && left != mOriginal[PathOf(Target::kProfile)]) {
                EXPECT_FALSE(mHost.mNotices.empty()) << "the player is told";
            }
            CheckHighScores(scores, damage, left);
            CheckNothingIntactLost(damage, left);
            CheckPlayers(profile, damage, left);
            std::error_code ignored;
            fs::permissions(PathOf(damage.mTarget), fs::perms::owner_all, fs::perm_options::add, ignored);
        }
        // And after the game ended and started again.
        HighScoreMgr scores;
        Profile profile;
        StartLikeTheGame(scores, profile);
        CheckHighScores(scores, damage, left);
        CheckPlayers(profile, Damage{damage.mWhat, damage.mTarget, nullptr}, std::nullopt);
        if (HasFailure())
            break;
    }
}

} // namespace
} // namespace Gliv::ProfileTest
