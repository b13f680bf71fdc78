/*
 * Checks the save files byte by byte: the player profile, the user list and, on a full disk, the
 * high scores. A small builder writes files by hand, apart from the code under test, and the
 * readers run over them whole, cut short, with another version or with values out of range. Other
 * tests pass data through the writer and the reader and compare fields or raw bytes. Writes are
 * made to fail by blocking a folder or filling a disk, and the old file must survive. Profile's
 * destructor saves too, so a Profile's scope and current name matter here.
 */
#include "ProfileTestSupport.h"

#include "game/profile/HighScoreMgr.h"
#include "game/profile/Profile.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace Gliv::ProfileTest {
namespace {

// Little-endian bytes at fixed places, written the slow, obvious way.
struct Bytes {
    std::vector<unsigned char> mData;
    // Lowest byte first: 0x391BEEF5 goes out as F5 EE 1B 39. Signed fields are given as their
    // two's complement bits, so 0xFFFFFFFF is -1.
    void Long(uint32_t v) {
        for (int i = 0; i < 4; ++i)
            mData.push_back(static_cast<unsigned char>(v >> (8 * i)));
    }
    void Short(uint16_t v) {
        mData.push_back(static_cast<unsigned char>(v));
        mData.push_back(static_cast<unsigned char>(v >> 8));
    }
    void Byte(unsigned char v) { mData.push_back(v); }
    // The count is passed apart from the bytes and isn't checked against them, so a test can
    // announce more than it supplies: "Bo" with a count of 5 at the end of a file is a text cut
    // short.
    void Text(const std::string& utf8, uint16_t chars) {
        Short(chars);
        mData.insert(mData.end(), utf8.begin(), utf8.end());
    }
    Buffer ToBuffer() const {
        Buffer buffer;
        buffer.SetData(mData);
        return buffer;
    }
};

// The fixed part of a profile: every value distinct so a field read from the
// wrong place shows.
Bytes FixedPart(uint32_t version) {
    // The offsets patched or compared in the tests follow from this order: rank at 8, statistics
    // from 12, reserved longs from 164, badges from 184, unlock bytes from 264, cursors at 268,
    // flags at 269, reserved short at 273, relic at 275, new relic at 279, quests from 280 to 319.
    // Moving a write here shifts those numbers too.
    Bytes b;
    b.Long(0x391BEEF5);
    b.Long(version);
    // No points in this file justify 99, so a reader that took the stored rank as it stands would
    // show it where 0 is expected.
    b.Long(99); // stored rank
    for (uint32_t i = 0; i < 38; ++i)
        b.Long(1000 + i);
    for (uint32_t i = 0; i < 5; ++i)
        b.Long(2000 + i);
    // Runs from 0 to 5 and round again, which stays within the range of a badge level, so none of
    // these is replaced on reading. Badge 19 gets 19 % 6 = 1.
    for (uint32_t i = 0; i < 20; ++i)
        b.Long(i % 6);
    EXPECT_EQ(b.mData.size(), 264u);
    // The 7 is a bool byte that is neither 0 nor 1: it has to load as true and leave the writer as
    // 1.
    for (const unsigned char unlocked : {1, 0, 7, 0})
        b.Byte(unlocked);
    b.Byte(1);           // custom cursors
    b.Long(0x80000005u); // flags
    b.Short(0xFFFE);     // reserved short: -2
    b.Long(3);           // relic
    b.Byte(1);           // new relic
    EXPECT_EQ(b.mData.size(), 280u);
    // Done quests are stored as 2, so a reader that compared with 1 would lose them. Quests 0, 3,
    // 6 and so on up to 39 are done.
    for (int i = 0; i < 40; ++i)
        b.Byte(i % 3 == 0 ? 2 : 0);
    EXPECT_EQ(b.mData.size(), 320u);
    return b;
}

class ProfileFileTest : public SaveFolderTest {
protected:
    fs::path ProfilePath(const char* folder) { return Users() / folder / "profile.dat"; }
};

// Checks the loaded fields against the builder's numbers, then writes the profile and compares the
// first 320 bytes. A reader and a writer that agreed on a wrong offset would pass a round trip but
// not this.
TEST_F(ProfileFileTest, HandMadeFileLoadsEveryFixedField) {
    const Bytes bytes = FixedPart(71);
    WriteBytes(ProfilePath("Ann"), bytes.ToBuffer());
    Profile profile;
    // Planted so that the later check of ShouldShowTutorial(5) proves that flags missing from the
    // file are cleared, not left over.
    profile.mQuestHelpShown[5] = 1; // the previous player's
    ASSERT_TRUE(profile.LoadProfile(L"Ann"));
    EXPECT_EQ(profile.mUserName, L"Ann");
    for (int i = 0; i < kStatCount; ++i)
        EXPECT_EQ(profile.mStats[i], 1000 + i);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(profile.mReservedInts[i], 2000 + i);
    for (int i = 0; i < kBadgeCount; ++i)
        EXPECT_EQ(profile.mBadgeLevels[i], i % 6);
    EXPECT_TRUE(profile.mModeUnlocked[0]);
    EXPECT_FALSE(profile.mModeUnlocked[1]);
    EXPECT_TRUE(profile.mModeUnlocked[2]);
    EXPECT_TRUE(profile.mCustomCursors);
    EXPECT_EQ(profile.mFlags, 0x80000005u);
    EXPECT_EQ(profile.mReservedShort, -2);
    EXPECT_EQ(profile.mQuestRelic, 3);
    EXPECT_TRUE(profile.mNewRelicHint);
    // Quests are kept in rows of eight, so quest 39 is mQuestDone[4][7].
    for (int i = 0; i < kQuestCount; ++i)
        EXPECT_EQ(profile.mQuestDone[i / 8][i % 8] != 0, i % 3 == 0) << i;
    // The file ends at 320: everything after reads as zero or empty.
    EXPECT_EQ(profile.mRank, 0);
    EXPECT_EQ(profile.mRankPoints, 0);
    EXPECT_TRUE(profile.mReservedText1.empty());
    EXPECT_TRUE(profile.mKeyValues.empty());
    // These come out false and 0 rather than the true and 0.42 that stand in for bad values: a
    // zero read past the end is in range, so nothing replaces it.
    EXPECT_FALSE(profile.BreathVisual);
    EXPECT_EQ(profile.BreathSpeed, 0.0f);
    EXPECT_TRUE(profile.MantraFileName.empty());
    EXPECT_TRUE(profile.ShouldShowTutorial(5));

    // And the writer puts every field where the reader found it.
    Buffer written;
    Profile::WriteProfileData(profile, written);
    // Fatal, because the copy below takes 320 bytes from the buffer and would run past its end if
    // less had been written.
    ASSERT_GT(written.GetDataLen(), 320);
    std::vector<unsigned char> head(written.GetDataPtr(), written.GetDataPtr() + 320);
    // The written head differs from the input in known places: the rank goes from 99 to 0, the 2
    // of each done quest becomes 1, and so does the 7 at offset 266. The rest must match byte for
    // byte.
    Bytes expected = FixedPart(71);
    expected.mData[8] = 0; // the rank written is the one recomputed from the points
    for (int i = 0; i < 40; ++i)
        expected.mData[280 + i] = expected.mData[280 + i] ? 1 : 0;
    expected.mData[266] = 1;
    EXPECT_EQ(head, expected.mData);
}

TEST_F(ProfileFileTest, EveryMemberSurvivesASaveAndLoad) {
    Profile profile;
    ASSERT_TRUE(profile.CreateUser(L"Jos\u00E9", true));
    profile.mStats[kStatAnnihilations] = -7;
    profile.mBadgeLevels[19] = 5;
    // This is 4294967301, a high half of 1 and a low half of 5. Losing the high half would leave 5
    // points.
    profile.mRankPoints = (int64_t{1} << 32) + 5;
    profile.mAuxRankPoints = -3;
    profile.mExtraCount1 = 12;
    profile.mExtraCount2 = 13;
    profile.mSecretHelpShown = 0xF0000001u;
    profile.mReservedText1 = L"\u00FCber \U0001F600";
    profile.mReservedText2 = L"two";
    profile.mReservedFlag = true;
    profile.mKeyValues = {{L"b", L"2"}, {L"a", L""}, {L"\u0416", L"\u0436"}};
    profile.mReservedBytes[4] = 200;
    profile.BreathOn = true;
    profile.BreathVisual = false;
    profile.BreathSpeed = 0.25f;
    profile.NoiseFileName = "rain.ogg";
    profile.BinauralOn = true;
    profile.BinauralFileName = "alpha";
    profile.MantraOn = true;
    profile.MantraFileName = "calm.txt";
    profile.MantraSubliminal = true;
    profile.MantraSpeed = 1.0f;
    profile.MantraSubliminality = 0.0f;
    profile.SetTutorialFlag(39, true);
    ASSERT_TRUE(profile.SaveProfile());

    // The 64-bit total is split into its halves around the extra counts.
    const std::vector<unsigned char> file = ReadBytes(Users() / "Jos_" / "profile.dat");
    Buffer buffer;
    buffer.SetData(file);
    PlayerData read;
    ASSERT_TRUE(Profile::ReadProfileData(buffer, &read));
    EXPECT_EQ(read.mRankPoints, (int64_t{1} << 32) + 5);
    EXPECT_EQ(read.mRank, static_cast<int>(Profile::GetRankAtPoints(read.mRankPoints)));
    EXPECT_GT(read.mRank, 0);
    EXPECT_EQ(read.mAuxRankPoints, -3);
    EXPECT_EQ(read.mAuxRank, 0);

    // The first profile is still alive, so its destructor has written nothing yet: what is loaded
    // here comes from the SaveProfile call above.
    Profile other;
    ASSERT_TRUE(other.LoadProfile(L"Jos\u00E9"));
    EXPECT_EQ(other.mStats[kStatAnnihilations], -7);
    EXPECT_EQ(other.mBadgeLevels[19], 5);
    EXPECT_EQ(other.mRankPoints, (int64_t{1} << 32) + 5);
    EXPECT_EQ(other.mExtraCount1, 12);
    EXPECT_EQ(other.mExtraCount2, 13);
    EXPECT_EQ(other.mSecretHelpShown, 0xF0000001u);
    EXPECT_EQ(other.mReservedText1, profile.mReservedText1);
    EXPECT_EQ(other.mReservedText2, L"two");
    EXPECT_TRUE(other.mReservedFlag);
    EXPECT_EQ(other.mKeyValues, profile.mKeyValues);
    EXPECT_EQ(other.mReservedBytes[4], 200);
    EXPECT_TRUE(other.BreathOn);
    EXPECT_FALSE(other.BreathVisual);
    EXPECT_EQ(other.BreathSpeed, 0.25f);
    EXPECT_EQ(other.NoiseFileName, "rain.ogg");
    EXPECT_TRUE(other.BinauralOn);
    EXPECT_EQ(other.BinauralFileName, "alpha");
    EXPECT_TRUE(other.MantraOn);
    EXPECT_EQ(other.MantraFileName, "calm.txt");
    EXPECT_TRUE(other.MantraSubliminal);
    EXPECT_EQ(other.MantraSpeed, 1.0f);
    EXPECT_EQ(other.MantraSubliminality, 0.0f);
    EXPECT_FALSE(other.ShouldShowTutorial(39));
    EXPECT_TRUE(other.ShouldShowTutorial(38));
}

TEST_F(ProfileFileTest, VersionsUpTo70AreRefused) {
    // The -1 planted in the statistic is still there after 70 is refused, which shows that a
    // refused file leaves the caller's data alone. Versions 71 and 72 put the file's 1000 in its
    // place.
    for (const uint32_t version : {70u, 71u, 72u}) {
        Buffer buffer = FixedPart(version).ToBuffer();
        PlayerData read;
        read.mStats[kStatSecondsPlayed] = -1;
        const bool loaded = Profile::ReadProfileData(buffer, &read);
        EXPECT_EQ(loaded, version > 70) << version;
        EXPECT_EQ(read.mStats[kStatSecondsPlayed], loaded ? 1000 : -1) << version;
    }
}

TEST_F(ProfileFileTest, ValuesOutsideTheirRangeReadAsDefaults) {
    PlayerData data;
    // Set in the valid file, so that the last check can tell a flag that was dropped from one that
    // was never set.
    data.mQuestHelpShown[0] = 1;
    Buffer buffer;
    Profile::WriteProfileData(data, buffer);
    std::vector<unsigned char> bytes(buffer.GetDataPtr(), buffer.GetDataPtr() + buffer.GetDataLen());
    // Overwrites four bytes in place, so the file keeps its length and the later fields their
    // offsets.
    auto putLong = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    putLong(184, 6);                  // badge 0
    putLong(188, 0xFFFFFFFFu);        // badge 1
    putLong(192, 5);                  // badge 2: the elite level
    putLong(275, 5);                  // relic
    // Past the two empty texts, the flag, the count, 5 bytes, eight longs and two bools.
    const size_t breathSpeed = 320 + 4 + 1 + 4 + 5 + 8 * 4 + 2;
    // breathSpeed comes to 370. Comparisons with a NaN are false, so a range check that asked
    // whether the value was below 0 or above 1 would let it through.
    putLong(breathSpeed, std::bit_cast<uint32_t>(std::numeric_limits<float>::quiet_NaN())); // BreathSpeed
    // Counts the speed itself, three pairs of a one-byte flag and an empty text, and one more
    // flag: 370 + 14 = 384. This holds while the texts are empty; any character in them would push
    // the later fields back.
    const size_t mantraSpeed = breathSpeed + 4 + 1 + 2 + 1 + 2 + 1 + 2 + 1;
    putLong(mantraSpeed, std::bit_cast<uint32_t>(1.5f));
    putLong(mantraSpeed + 4, std::bit_cast<uint32_t>(-0.25f));
    // A help count other than 40 leaves the flags unshown.
    bytes[mantraSpeed + 8] = 39;
    Buffer damaged;
    damaged.SetData(bytes);
    PlayerData read;
    ASSERT_TRUE(Profile::ReadProfileData(damaged, &read));
    // 6 and -1 both fall to 0 while 5 stays, so the upper limit is inclusive. A bad value costs
    // that field alone, not the whole file.
    EXPECT_EQ(read.mBadgeLevels[0], 0);
    EXPECT_EQ(read.mBadgeLevels[1], 0);
    EXPECT_EQ(read.mBadgeLevels[2], 5);
    EXPECT_EQ(read.mQuestRelic, 0);
    EXPECT_EQ(read.BreathSpeed, 0.42f);
    EXPECT_EQ(read.MantraSpeed, 0.5f);
    EXPECT_EQ(read.MantraSubliminality, 0.5f);
    EXPECT_TRUE(read.BreathVisual);
    EXPECT_EQ(read.mQuestHelpShown[0], 0);
}

TEST_F(ProfileFileTest, KeyValueCountBeyondTheDataKeepsWhatWasRead) {
    // 2 is one pair more than the file holds. 0x7FFFFFFF is the largest positive count, and a loop
    // that didn't stop at the end of the data would go round about two thousand million times.
    for (const uint32_t count : {2u, 0x7FFFFFFFu}) {
        Bytes b = FixedPart(71);
        b.Text("", 0);
        b.Text("", 0);
        b.Byte(0);
        b.Long(count);
        b.Text("k", 1);
        b.Text("v", 1);
        Buffer buffer = b.ToBuffer();
        PlayerData read;
        // Starts at the opposite of the expected answer, so the check fails if the reader never
        // sets it.
        bool whole = true;
        ASSERT_TRUE(Profile::ReadProfileData(buffer, &read, &whole)) << count;
        EXPECT_FALSE(whole) << count;
        EXPECT_EQ(read.mStats[kStatAnnihilations], 1037) << count;
        EXPECT_EQ(read.mBadgeLevels[5], 5) << count;
        EXPECT_TRUE(read.mQuestDone[4][7]) << count;
        EXPECT_EQ(read.mKeyValues, (std::map<std::wstring, std::wstring>{{L"k", L"v"}})) << count;
    }
    // A negative count reads no pairs.
    Bytes b = FixedPart(71);
    b.Text("", 0);
    b.Text("", 0);
    b.Byte(0);
    b.Long(0xFFFFFFFFu);
    Buffer buffer = b.ToBuffer();
    PlayerData read;
    ASSERT_TRUE(Profile::ReadProfileData(buffer, &read));
    EXPECT_TRUE(read.mKeyValues.empty());
    // And a whole file reads whole.
    Buffer written;
    Profile::WriteProfileData(read, written);
    bool whole = false;
    ASSERT_TRUE(Profile::ReadProfileData(written, &read, &whole));
    EXPECT_TRUE(whole);
}

TEST_F(ProfileFileTest, TextsUtf8CannotCarryKeepTheFileInStep) {
    PlayerData data;
    // 0x110000 is one past the last Unicode code point, so UTF-8 has no form for it and U+FFFD
    // comes back instead. The value needs a wchar_t wider than 16 bits.
    data.mReservedText1 = {static_cast<wchar_t>(0x110000), L'a'};
    // Cut to 32767 characters, the largest value of a signed 16-bit count. The pair and the extra
    // count after it are read back intact, which shows that the count written agrees with the
    // shortened text.
    data.mReservedText2 = std::wstring(40000, L'z');
    data.mKeyValues[L"k"] = L"v";
    data.mExtraCount2 = 77;
    Buffer buffer;
    Profile::WriteProfileData(data, buffer);
    PlayerData read;
    ASSERT_TRUE(Profile::ReadProfileData(buffer, &read));
    EXPECT_EQ(read.mReservedText1, (std::wstring{static_cast<wchar_t>(0xFFFD), L'a'}));
    EXPECT_EQ(read.mReservedText2, std::wstring(32767, L'z'));
    EXPECT_EQ(read.mKeyValues, data.mKeyValues);
    EXPECT_EQ(read.mExtraCount2, 77);
}

// A file that stops after the five longs is a valid list without players. LoadUsers replaces the
// caller's "Test" with the recorded empty name and leaves the file's bytes as they were.
TEST_F(ProfileFileTest, UserListWithOnlyItsHeaderLoadsEmpty) {
    Bytes b;
    b.Long(0x391BEEF5);
    b.Short(8);
    b.Text("", 0);
    b.Text("", 0);
    for (int i = 0; i < 5; ++i)
        b.Long(static_cast<uint32_t>(i));
    WriteBytes(Users() / "users.dat", b.ToBuffer());
    Profile profile;
    std::wstring last = L"Test";
    profile.LoadUsers(last);
    EXPECT_EQ(last, L"");
    EXPECT_EQ(profile.GetUserCount(), 0);
    EXPECT_EQ(ReadBytes(Users() / "users.dat"), b.mData);
}

TEST_F(ProfileFileTest, UserListOfAnotherVersionIsSetAsideAndReplaced) {
    for (const uint16_t version : {7, 9}) {
        // Each turn starts from an empty folder, so the .bad file compared below belongs to this
        // version.
        fs::remove_all(Users());
        Bytes b;
        b.Long(0x391BEEF5);
        b.Short(version);
        b.Text("Ann", 3);
        WriteBytes(Users() / "users.dat", b.ToBuffer());
        Profile profile;
        std::wstring last = L"Test";
        // A refused list leaves last untouched, while an accepted one overwrites it even with an
        // empty name.
        profile.LoadUsers(last);
        EXPECT_EQ(last, L"Test");
        EXPECT_EQ(ReadBytes(Users() / "users.dat.bad"), b.mData) << version;
        const std::vector<unsigned char> fresh = ReadBytes(Users() / "users.dat");
        ASSERT_GE(fresh.size(), 6u);
        EXPECT_EQ(fresh[4] | (fresh[5] << 8), 8);
        Buffer buffer;
        buffer.SetData(fresh);
        // The "x" must be gone after the read: ReadUserList replaces what the vector held and does
        // not add to it.
        std::vector<std::wstring> names{L"x"};
        ASSERT_TRUE(profile.ReadUserList(buffer, &last, &names));
        EXPECT_TRUE(names.empty());
    }
}

// The name cut short is no player's name: it is left out, and the list is
// known to be damaged, so that its player comes back from the folder.
TEST_F(ProfileFileTest, UserListCutInsideANameKeepsTheNamesBefore) {
    // The last name's count: 2 for "Bo" whole, 5 when the file ends inside it.
    for (const int lastCount : {5, 2}) {
        SCOPED_TRACE(lastCount);
        Bytes b;
        b.Long(0x391BEEF5);
        b.Short(8);
        b.Text("Eve", 3);
        b.Text("", 0);
        for (int i = 0; i < 5; ++i)
            b.Long(0);
        b.Text("Ann", 3);
        // With 5 the text announces three bytes more than the file has, so the name is dropped and
        // whole turns false. With 2 it stops exactly at the end of the file, which still counts as
        // whole.
        b.Text("Bo", lastCount);
        Buffer buffer = b.ToBuffer();
        Profile profile;
        std::wstring last;
        std::vector<std::wstring> names;
        bool whole = lastCount != 2;
        ASSERT_TRUE(profile.ReadUserList(buffer, &last, &names, &whole));
        EXPECT_EQ(last, L"Eve");
        EXPECT_EQ(names, lastCount == 2 ? (std::vector<std::wstring>{L"Ann", L"Bo"})
                                        : (std::vector<std::wstring>{L"Ann"}));
        EXPECT_EQ(whole, lastCount == 2);
    }
}

TEST_F(ProfileFileTest, FailedWriteLeavesTheOldFileAndSaysSo) {
    Profile profile;
    ASSERT_TRUE(profile.CreateUser(L"Ann", true));
    profile.mStats[kStatPoints] = 1;
    ASSERT_TRUE(profile.SaveProfile());
    const std::vector<unsigned char> before = ReadBytes(Users() / "Ann" / "profile.dat");
    const std::vector<unsigned char> listBefore = ReadBytes(Users() / "users.dat");
    profile.mStats[kStatPoints] = 2;
    // Makes the list in memory differ from the file, so a users.dat overwritten by the failed save
    // would show.
    profile.mUserNames.push_back(L"Eve");
    {
        WriteBlocker blocker(Users() / "Ann");
        EXPECT_FALSE(profile.SaveProfile());
    }
    {
        WriteBlocker blocker(Users());
        EXPECT_FALSE(profile.SaveUsers());
    }
    // Told once, not at every failed write.
    EXPECT_EQ(mHost.mNotices.size(), 1u);
    EXPECT_EQ(ReadBytes(Users() / "Ann" / "profile.dat"), before);
    EXPECT_EQ(ReadBytes(Users() / "users.dat"), listBefore);
    // No temporary left beside the profile and the name kept with it.
    EXPECT_EQ(std::distance(fs::directory_iterator(Users() / "Ann"), fs::directory_iterator()), 2);
    EXPECT_TRUE(fs::is_regular_file(Users() / "Ann" / "name.dat"));
}

TEST_F(ProfileFileTest, FilesThatAreNotRegularOrTooLargeAreSetAside) {
    fs::create_directories(Users() / "Fifo");
    // A plain open of a FIFO for reading waits until someone opens it for writing, so a loader
    // that didn't look at the kind of file would hang here.
    ASSERT_EQ(mkfifo((Users() / "Fifo" / "profile.dat").c_str(), 0600), 0);
    fs::create_directories(Users() / "Huge");
    {
        std::ofstream out(Users() / "Huge" / "profile.dat", std::ios::binary);
        // A correct magic and version 71, so it is the size that gets this file refused, not its
        // header. Resizing then pads it with zeros to 8 MiB.
        out.write("\xF5\xEE\x1B\x39\x47\0\0\0", 8);
    }
    fs::resize_file(Users() / "Huge" / "profile.dat", (8u << 20));
    Profile profile;
    for (const char* name : {"Fifo", "Huge"}) {
        // The 9 plays the previous player's points. LoadProfile still succeeds on a bad file, but
        // with a fresh profile, which is written where the bad one stood.
        profile.mStats[kStatPoints] = 9;
        ASSERT_TRUE(profile.LoadProfile(ToWString(name))) << name;
        EXPECT_EQ(profile.mStats[kStatPoints], 0) << name;
        EXPECT_TRUE(fs::exists(Users() / name / "profile.dat.bad")) << name;
        EXPECT_TRUE(fs::is_regular_file(Users() / name / "profile.dat")) << name;
    }
    EXPECT_EQ(fs::file_size(Users() / "Huge" / "profile.dat.bad"), 8u << 20);
    EXPECT_EQ(profile.GetUserCount(), 2);
    EXPECT_EQ(mHost.mNotices.size(), 2u);
}

// The save folder on a small filesystem of its own, filled to the last byte.
// Mounting needs a mount namespace of the test's own; where none can be made,
// a file-size limit (its signal ignored) stands in for the full disk.
class FullDisk : public SaveFolderTest {
protected:
    // unshare gives the process a mount namespace of its own, and making the root private, with
    // everything below it, keeps the tmpfs from spreading to the namespace it came from. Once
    // mounted, the tmpfs hides whatever mRoot held before.
    bool MountSmallDisk() {
        return unshare(CLONE_NEWNS) == 0 && mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
               mount("tmpfs", mRoot.c_str(), "tmpfs", 0, "size=64k") == 0;
    }

    // With SIGXFSZ ignored, a write past the limit fails with EFBIG; the signal's default action
    // would kill the process. 16 bytes are too few even for a user list without names, whose
    // header takes 30. The limit covers the whole process, so this belongs in the child.
    static void LimitFileSize() {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit low{};
        low.rlim_cur = low.rlim_max = 16;
        setrlimit(RLIMIT_FSIZE, &low);
    }

    // Takes every byte left: blocks while they fit, then smaller ones.
    void FillTheRest() {
        const int fd = open((mRoot / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        const std::vector<char> block(4096, 'x');
        // The sizes go 4096, 2048 and so on down to 1. Each is repeated until a write fails or
        // falls short, so the last turn picks up single bytes.
        for (size_t size = block.size(); size > 0; size /= 2) {
            while (write(fd, block.data(), size) == static_cast<ssize_t>(size)) {
            }
        }
        close(fd);
    }

    // Run in a child. What went wrong, one line each; empty when every check held.
    std::string SaveOnAFullDisk(bool mounted) {
        // Failures are gathered as text because gtest results recorded in a forked child stay in
        // that child's memory.
        std::string report;
        const auto check = [&report](bool ok, const char* what) {
            if (!ok)
                report += std::string(what) + "\n";
        };
        const std::string scorePath = (Users() / "hiscores.dat").string();
        Profile profile;
        HighScoreMgr scores;
        if (mounted) {
            // The empty tmpfs covers the files made before the fork, so the old versions are made
            // again on it, and the space is filled after that.
            check(profile.CreateUser(L"Ann", true), "creating a player on the small disk");
            scores.Submit(L"Classic", L"Ann", 1);
            check(scores.Save(scorePath), "the first high-score save");
            FillTheRest();
        } else {
            // Without the mount the files made before the fork are in reach. The limit comes last,
            // so that loading them isn't disturbed by it.
            check(profile.StartUp(), "the player made before the limit loads");
            check(scores.Load(scorePath), "the high scores made before the limit load");
            LimitFileSize();
        }
        const std::vector<unsigned char> oldProfile = ReadBytes(Users() / "Ann" / "profile.dat");
        const std::vector<unsigned char> oldList = ReadBytes(Users() / "users.dat");
        const std::vector<unsigned char> oldScores = ReadBytes(scorePath);
        // Empty would equal empty in the comparisons below, so the old contents have to be there
        // first.
        check(!oldProfile.empty() && !oldList.empty() && !oldScores.empty(), "the old files are there");

        // Profile, list and scores all change in memory, so a save that damaged an old file would
        // show as a difference.
        profile.mStats[kStatPoints] = 2;
        profile.mKeyValues[L"k"] = std::wstring(4000, L'v');
        profile.mUserNames.push_back(L"Eve");
        scores.Submit(L"Classic", L"Ann", 2);
        check(!profile.SaveProfile(), "a profile save reports its failure");
        check(!profile.SaveUsers(), "a list save reports its failure");
        check(!scores.Save(scorePath), "a high-score save reports its failure");
        check(ReadBytes(Users() / "Ann" / "profile.dat") == oldProfile, "the old profile survives");
        check(ReadBytes(Users() / "users.dat") == oldList, "the old list survives");
        check(ReadBytes(scorePath) == oldScores, "the old high scores survive");
        check(mHost.mNotices.size() == 1, "the player is told once of the profile and the list");
        check(mHost.mErrors.size() == 1, "the player is told of the high scores");
        for (const auto& entry : fs::recursive_directory_iterator(Users())) {
            const std::string name = entry.path().filename().string();
            check(name == "Ann" || name == "profile.dat" || name == "name.dat" || name == "users.dat" ||
                      name == "hiscores.dat",
                  "no temporary is left");
        }
        // The destructor's saves would only fail again.
        profile.mUserName.clear();
        return report;
    }
};

TEST_F(FullDisk, OldFilesSurviveAFailedWriteAndThePlayerIsTold) {
    // What the stand-in limit starts from; a mounted disk covers it.
    {
        // This block ends before the fork, so the destructor has finished its saves and the child
        // doesn't inherit a live Profile.
        Profile profile;
        ASSERT_TRUE(profile.CreateUser(L"Ann", true));
        HighScoreMgr scores;
        scores.Submit(L"Classic", L"Ann", 1);
        ASSERT_TRUE(scores.Save((Users() / "hiscores.dat").string()));
    }
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // The mount namespace and the file-size limit stay with the process that sets them, so the
    // child takes them on and the test process goes on as before.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        const bool mounted = MountSmallDisk();
        // The first character tells how the disk was made full, M for the mount or L for the
        // limit; the failure lines follow it.
        const std::string report = std::string(mounted ? "M" : "L") + SaveOnAFullDisk(mounted);
        // _exit skips the exit handlers and the fixture's teardown, which are the parent's to run.
        // The file-size limit doesn't apply to pipes, so a report longer than 16 bytes still gets
        // through.
        _exit(write(fds[1], report.data(), report.size()) == static_cast<ssize_t>(report.size()) ? 0 : 2);
    }
    // If the parent kept its own write end open, the read loop below would never see the end of
    // the pipe.
    close(fds[1]);
    std::string report;
    char chunk[256];
    // Reads to the end before waiting: a child with more to say than the pipe holds would block in
    // write while the parent sat in waitpid.
    for (ssize_t got; (got = read(fds[0], chunk, sizeof chunk)) > 0;)
        report.append(chunk, static_cast<size_t>(got));
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Empty means the child ended before it could report, and substr(1) below would throw on an
    // empty string.
    ASSERT_FALSE(report.empty());
    RecordProperty("fullDisk", report[0] == 'M' ? "tmpfs" : "file-size limit");
    EXPECT_EQ(report.substr(1), "");
}

} // namespace
} // namespace Gliv::ProfileTest
