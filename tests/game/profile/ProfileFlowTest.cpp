/*
 * Takes players through creation, selection, renaming, deletion and the next start, and compares
 * the list in memory, users.dat and the folders with one another. Some characters of a name are
 * replaced in its folder name, and folders are looked up without regard to case, so several names
 * can reach one folder; many tests guard against one player taking or losing another's. Creating a
 * player saves the outgoing one first, and destruction saves the current player and the list.
 * Tests that ask what reached the disk earlier therefore read the files while the Profile is still
 * alive.
 */
#include "ProfileTestSupport.h"

#include "game/profile/Profile.h"
#include "support/ForwardingFileDriver.h"

#include <algorithm>
#include <functional>

namespace Gliv::ProfileTest {
namespace {

class PlayerFlowTest : public SaveFolderTest {
protected:
    // A valid profile file for name whose points statistic is points.
    void WriteProfile(const std::string& folder, int points) {
        // No name is kept beside the profile, so when the list is lost a folder made this way
        // comes back under the folder's own name.
        PlayerData data;
        data.mStats[kStatPoints] = points;
        Buffer buffer;
        Profile::WriteProfileData(data, buffer);
        WriteBytes(Users() / folder / "profile.dat", buffer);
    }
    void WriteUserList(const std::vector<std::wstring>& names, const std::wstring& current = L"") {
        Buffer buffer;
        // The header is the magic, the version, the current player, the id text and five longs,
        // here 1 to 5 so that they can be told apart after loading. The names follow up to the end
        // of the file, with no count before them.
        buffer.WriteLong(Profile::kMagic);
        buffer.WriteShort(Profile::kUserListVersion);
        buffer.WriteUTF8String(current);
        buffer.WriteUTF8String(L"77");
        for (int i = 0; i < 5; ++i)
            buffer.WriteLong(i + 1);
        for (const std::wstring& name : names)
            buffer.WriteUTF8String(name);
        WriteBytes(Users() / "users.dat", buffer);
    }
    std::vector<std::wstring> ListedNames(Profile& profile) {
        // Keeps the order of the list, which the tests compare: a successful RenameUser, for one,
        // puts the new name at the end.
        std::vector<std::wstring> names;
        for (int i = 0; i < profile.GetUserCount(); ++i)
            names.push_back(profile.GetUserName(i));
        return names;
    }
};

TEST_F(PlayerFlowTest, SameNameIgnoringCaseIsRefused) {
    Profile profile;
    ASSERT_TRUE(profile.CreateUser(L"Eve", true));
    EXPECT_FALSE(profile.CreateUser(L"EVE", true));
    ASSERT_EQ(mHost.mMessages.size(), 1u);
    // Title, message and button are joined by bars. The message spells the name as it is listed,
    // Eve, not as it was typed.
    EXPECT_EQ(mHost.mMessages[0], L"SAME NAME|There is already a user named Eve|OK");
    EXPECT_EQ(ListedNames(profile), std::vector<std::wstring>{L"Eve"});
    EXPECT_EQ(profile.mUserName, L"Eve");
}

TEST_F(PlayerFlowTest, NameOfAnotherPlayersFolderIsRefused) {
    Profile profile;
    ASSERT_TRUE(profile.CreateUser(L"A.B", true));
    profile.mStats[kStatPoints] = 42;
    ASSERT_TRUE(profile.SaveProfile());
    // "a!b" maps to the folder of "A.B" through the case-blind lookup.
    EXPECT_FALSE(profile.CreateUser(L"a!b", true));
    ASSERT_EQ(mHost.mMessages.size(), 1u);
    EXPECT_EQ(mHost.mMessages[0], L"SAME NAME|There is already a user named A.B|OK");
    EXPECT_TRUE(fs::exists(Users() / "A_B" / "profile.dat"));
    // The refused call asked for a reset, yet the 42 points are still there, so the refusal comes
    // before anything is cleared.
    ASSERT_TRUE(profile.SelectUser(L"A.B"));
    EXPECT_EQ(profile.mStats[kStatPoints], 42);
}

TEST_F(PlayerFlowTest, CreatingClearsLeftoversButKeepsSetAsideProfiles) {
    // The missing profile.dat is what makes these files leftovers. With one in the folder,
    // CreateUser gives the old player back and clears nothing.
    WriteBytes(Users() / "Zed" / "classic.sav", Buffer());
    WriteBytes(Users() / "Zed" / "old" / "x.sav", Buffer());
    WriteBytes(Users() / "Zed" / "profile.dat.bad", Buffer());
    Profile profile;
    // Must not leak into Zed: reset is true, so the new player starts from 0.
    profile.mStats[kStatPoints] = 9;
    ASSERT_TRUE(profile.CreateUser(L"Zed", true));
    EXPECT_FALSE(fs::exists(Users() / "Zed" / "classic.sav"));
    EXPECT_FALSE(fs::exists(Users() / "Zed" / "old"));
    EXPECT_TRUE(fs::exists(Users() / "Zed" / "profile.dat.bad"));
    EXPECT_EQ(profile.mStats[kStatPoints], 0);
    EXPECT_TRUE(profile.mCustomCursors);
    EXPECT_EQ(mHost.mPrefs["LastUser"], L"Zed");
    // Without reset the new player starts from the outgoing player's data.
    profile.mStats[kStatPoints] = 5;
    ASSERT_TRUE(profile.CreateUser(L"Kim", false));
    EXPECT_EQ(profile.mStats[kStatPoints], 5);
    EXPECT_EQ(ListedNames(profile), (std::vector<std::wstring>{L"Zed", L"Kim"}));
}

TEST_F(PlayerFlowTest, SelectFirstUserSkipsPlayersWithoutAProfileWithoutDeletingThem) {
    WriteProfile("Cid", 3);
    Buffer game;
    game.WriteLong(12345);
    WriteBytes(Users() / "Eve" / "classic.sav", game);
    Profile profile;
    // Set in memory, with no list file. Ann has no folder, Eve has a saved game but no profile,
    // and Cid is the first that loads. The two skipped names leave the list, while Eve's folder
    // keeps its game.
    profile.mUserNames = {L"Ann", L"Eve", L"Cid"};
    ASSERT_TRUE(profile.SelectFirstUser());
    EXPECT_EQ(profile.mUserName, L"Cid");
    EXPECT_EQ(profile.mStats[kStatPoints], 3);
    EXPECT_EQ(ListedNames(profile), std::vector<std::wstring>{L"Cid"});
    EXPECT_TRUE(fs::exists(Users() / "Eve" / "classic.sav"));
}

TEST_F(PlayerFlowTest, CaseOnlyRenameKeepsTheFolder) {
    Profile profile;
    ASSERT_TRUE(profile.CreateUser(L"ann", true));
    profile.mStats[kStatPoints] = 11;
    ASSERT_TRUE(profile.CreateUser(L"Eve", true));
    // Creating Eve saved the outgoing player, so the 11 points are on disk although no save is
    // called here. The rename moves the name to the end of the list and leaves Eve current.
    ASSERT_TRUE(profile.RenameUser(L"ann", L"Ann"));
    EXPECT_EQ(profile.mUserName, L"Eve");
    EXPECT_EQ(ListedNames(profile), (std::vector<std::wstring>{L"Eve", L"Ann"}));
    EXPECT_TRUE(fs::is_directory(Users() / "ann"));
    EXPECT_FALSE(fs::exists(Users() / "Ann"));
    // "users/Ann" reaches "users/ann" through the case-blind lookup.
    ASSERT_TRUE(profile.SelectUser(L"Ann"));
    EXPECT_EQ(profile.mStats[kStatPoints], 11);
}

TEST_F(PlayerFlowTest, RenameMovesTheFolderOverLeftovers) {
    // One different byte each, so that the two set-aside profiles can be told apart after the
    // move.
    Buffer a;
    a.WriteByte('a');
    Buffer b;
    b.WriteByte('b');
    WriteBytes(Users() / "Bob" / "stale.sav", Buffer());
    WriteBytes(Users() / "Bob" / "profile.dat.bad", b);
    Profile profile;
    ASSERT_TRUE(profile.CreateUser(L"Ann", true));
    profile.mStats[kStatPoints] = 21;
    WriteBytes(Users() / "Ann" / "profile.dat.bad", a);
    // Bob's folder exists but no listed player owns it, so the rename may take it over: stale.sav
    // goes, and the profile.dat.bad already there makes way as profile.dat.bad.1.
    ASSERT_TRUE(profile.RenameUser(L"Ann", L"Bob"));
    EXPECT_EQ(profile.mUserName, L"Bob");
    EXPECT_FALSE(fs::exists(Users() / "Ann"));
    EXPECT_FALSE(fs::exists(Users() / "Bob" / "stale.sav"));
    // Both set-aside profiles survive, the moved player's under its own name.
    EXPECT_EQ(ReadBytes(Users() / "Bob" / "profile.dat.bad"), std::vector<unsigned char>{'a'});
    EXPECT_EQ(ReadBytes(Users() / "Bob" / "profile.dat.bad.1"), std::vector<unsigned char>{'b'});
    ASSERT_TRUE(profile.SelectUser(L"Bob"));
    EXPECT_EQ(profile.mStats[kStatPoints], 21);
}

TEST_F(PlayerFlowTest, RenameOntoAnotherPlayerChangesNothing) {
    Profile profile;
    ASSERT_TRUE(profile.CreateUser(L"A.B", true));
    ASSERT_TRUE(profile.CreateUser(L"Eve", true));
    ASSERT_TRUE(profile.CreateUser(L"Ann", true));
    ASSERT_TRUE(profile.SaveProfile());
    // Three refusals: eve equals Eve apart from case, a!b leads to the folder of A.B, and the last
    // name is empty. The list, its order and the current player stay as they were.
    EXPECT_FALSE(profile.RenameUser(L"Ann", L"eve"));
    EXPECT_FALSE(profile.RenameUser(L"Ann", L"a!b"));
    EXPECT_FALSE(profile.RenameUser(L"Ann", L""));
    EXPECT_EQ(ListedNames(profile), (std::vector<std::wstring>{L"A.B", L"Eve", L"Ann"}));
    EXPECT_EQ(profile.mUserName, L"Ann");
    for (const char* folder : {"A_B", "Eve", "Ann"})
        EXPECT_TRUE(fs::is_directory(Users() / folder)) << folder;
    // Names that share a folder only change the list.
    ASSERT_TRUE(profile.RenameUser(L"A.B", L"A:B"));
    EXPECT_EQ(ListedNames(profile), (std::vector<std::wstring>{L"Eve", L"Ann", L"A:B"}));
    EXPECT_TRUE(fs::is_directory(Users() / "A_B"));
}

TEST_F(PlayerFlowTest, FailedMoveKeepsTheOldName) {
    Profile profile;
    ASSERT_TRUE(profile.CreateUser(L"Ann", true));
    ASSERT_TRUE(profile.CreateUser(L"Eve", true));
    // Leaves nothing to move, so the rename fails. The unchanged order below shows that the list
    // wasn't touched, since a successful rename would have put the name last.
    fs::remove_all(Users() / "Ann");
    EXPECT_FALSE(profile.RenameUser(L"Ann", L"Bob"));
    EXPECT_EQ(ListedNames(profile), (std::vector<std::wstring>{L"Ann", L"Eve"}));
    EXPECT_FALSE(fs::exists(Users() / "Bob"));
    EXPECT_TRUE(fs::is_directory(Users() / "Eve"));
}

TEST_F(PlayerFlowTest, DeletingTheCurrentPlayer) {
    Profile profile;
    ASSERT_TRUE(profile.CreateUser(L"Eve", true));
    // The name is a single backslash, and its folder is called _.
    ASSERT_TRUE(profile.CreateUser(L"\\", true));
    ASSERT_TRUE(profile.SaveProfile());
    profile.DeleteUser(L"\\");
    EXPECT_EQ(profile.mUserName, L"");
    // With no current player SaveProfile reports failure, so a late save can't bring the deleted
    // folder back.
    EXPECT_FALSE(profile.SaveProfile());
    EXPECT_EQ(ListedNames(profile), std::vector<std::wstring>{L"Eve"});
    // The backslash player's folder went, and only that one.
    EXPECT_FALSE(fs::exists(Users() / "_"));
    EXPECT_TRUE(fs::exists(Users() / "Eve" / "profile.dat"));
    ASSERT_TRUE(profile.SelectFirstUser());
    EXPECT_EQ(profile.mUserName, L"Eve");
}

TEST_F(PlayerFlowTest, DeletingANameThatSharesAFolderKeepsIt) {
    Profile profile;
    ASSERT_TRUE(profile.CreateUser(L"A.B", true));
    ASSERT_TRUE(profile.SaveProfile());
    // Put into the list by hand, since CreateUser refuses a name whose folder another player has.
    // DeleteUser then drops the name alone, because A.B still needs the folder A_B.
    profile.mUserNames.push_back(L"A!B");
    profile.DeleteUser(L"A!B");
    EXPECT_EQ(ListedNames(profile), std::vector<std::wstring>{L"A.B"});
    EXPECT_TRUE(fs::exists(Users() / "A_B" / "profile.dat"));
}

TEST_F(PlayerFlowTest, StartUpWithNothingSaved) {
    Profile profile;
    // With neither a list nor a profile to load, StartUp returns false and leaves the name and the
    // list empty; it doesn't create a player.
    EXPECT_FALSE(profile.StartUp());
    EXPECT_EQ(profile.mUserName, L"");
    EXPECT_EQ(profile.GetUserCount(), 0);
}

TEST_F(PlayerFlowTest, StartUpFindsTheTestPlayerWithoutAList) {
    // There is no users.dat, so the folder is all there is to go by: the player is loaded and also
    // put on the list.
    WriteProfile("Test", 8);
    Profile profile;
    ASSERT_TRUE(profile.StartUp());
    EXPECT_EQ(profile.mUserName, L"Test");
    EXPECT_EQ(profile.mStats[kStatPoints], 8);
    EXPECT_EQ(ListedNames(profile), std::vector<std::wstring>{L"Test"});
}

TEST_F(PlayerFlowTest, StartUpTakesTheLastUserPreference) {
    WriteProfile("Ann", 1);
    WriteProfile("Eve", 2);
    WriteUserList({L"Ann", L"Eve"}, L"Ann");
    // The preference wins over Ann, the current name in the list. Its spelling becomes mUserName
    // while the list keeps Eve, so the match ignores case and adds no second entry.
    mHost.mPrefs["LastUser"] = L"eve";
    Profile profile;
    ASSERT_TRUE(profile.StartUp());
    EXPECT_EQ(profile.mUserName, L"eve");
    EXPECT_EQ(profile.mStats[kStatPoints], 2);
    EXPECT_EQ(profile.mIdText, L"77");
    // The third and the fifth of the longs 1 to 5 that WriteUserList puts in the header.
    EXPECT_EQ(profile.mListValue2, 3);
    EXPECT_EQ(profile.mLastClockTime, 5);
    EXPECT_EQ(ListedNames(profile), (std::vector<std::wstring>{L"Ann", L"Eve"}));
}

TEST_F(PlayerFlowTest, StartUpFallsBackToTheFirstPlayerThatLoads) {
    WriteProfile("Ann", 1);
    WriteProfile("Cid", 3);
    WriteUserList({L"Ann", L"Cid"}, L"Gone");
    // Gone is named both here and in the list's header but has no profile. StartUp falls back to
    // Ann, the first listed player, and doesn't add Gone to the list on the way.
    mHost.mPrefs["LastUser"] = L"Gone";
    Profile profile;
    ASSERT_TRUE(profile.StartUp());
    EXPECT_EQ(profile.mUserName, L"Ann");
    EXPECT_EQ(profile.mStats[kStatPoints], 1);
    EXPECT_EQ(ListedNames(profile), (std::vector<std::wstring>{L"Ann", L"Cid"}));
}

TEST_F(PlayerFlowTest, LoadingUsersDropsOnlyPlayersWithoutAProfile) {
    WriteProfile("Ann", 1);
    WriteProfile("Cid", 3);
    WriteBytes(Users() / "Bea" / "zen.sav", Buffer());
    WriteUserList({L"Ann", L"Bea", L"Cid"}, L"Ann");
    Profile profile;
    std::wstring last;
    // Reads the list, drops the names without a profile and hands back the recorded player in
    // last. Dropping a name doesn't delete its folder, so Bea's saved game stays.
    profile.LoadUsers(last);
    EXPECT_EQ(last, L"Ann");
    EXPECT_EQ(ListedNames(profile), (std::vector<std::wstring>{L"Ann", L"Cid"}));
    EXPECT_TRUE(fs::exists(Users() / "Bea" / "zen.sav"));
    // The list was written again without the dropped player, still naming
    // the player it recorded as current, and the preference is untouched.
    EXPECT_EQ(mHost.mPrefs.count("LastUser"), 0u);
    // The first Profile is still alive, so its destructor has written nothing: this one reads the
    // list as LoadUsers left it.
    Profile again;
    again.LoadUsers(last);
    EXPECT_EQ(ListedNames(again), (std::vector<std::wstring>{L"Ann", L"Cid"}));
    EXPECT_EQ(last, L"Ann");
}

TEST_F(PlayerFlowTest, TheRecordedPlayerComesUpWhenAnotherFailsToLoad) {
    for (const bool preference : {false, true}) {
        SCOPED_TRACE(preference ? "with the preference" : "without the preference");
        fs::remove_all(Users());
        mHost.mPrefs.clear();
        WriteProfile("Ann", 1);
        WriteProfile("Cid", 3);
        // Bea has no folder and stands between the other two. Dropping that name during the load
        // must not move the start from Ann to Cid, with or without the preference.
        WriteUserList({L"Ann", L"Bea", L"Cid"}, L"Ann");
        if (preference)
            mHost.mPrefs["LastUser"] = L"Ann";
        Profile profile;
        ASSERT_TRUE(profile.StartUp());
        EXPECT_EQ(profile.mUserName, L"Ann");
        EXPECT_EQ(profile.mStats[kStatPoints], 1);
        if (preference) {
            EXPECT_EQ(mHost.mPrefs["LastUser"], L"Ann");
        }
        // An empty name leaves the destructor no current player to save.
        profile.mUserName.clear();
    }
}

TEST_F(PlayerFlowTest, RenameAndDeleteReachTheListAtOnce) {
    Profile profile;
    ASSERT_TRUE(profile.CreateUser(L"Ann", true));
    ASSERT_TRUE(profile.CreateUser(L"Eve", true));
    ASSERT_TRUE(profile.CreateUser(L"Cid", true));
    // What an unclean end leaves: the names in the list file as it is now,
    // after the magic, the version, two texts and five longs.
    const auto listOnDisk = [this] {
        // Reads the file while the profile is still alive, so a change that waited for the
        // destructor would show up as a stale list.
        Buffer buffer;
        buffer.SetData(ReadBytes(Users() / "users.dat"));
        EXPECT_EQ(buffer.ReadLong(), Profile::kMagic);
        EXPECT_EQ(buffer.ReadShort(), Profile::kUserListVersion);
        buffer.ReadUTF8String();
        buffer.ReadUTF8String();
        for (int i = 0; i < 5; ++i)
            buffer.ReadLong();
        std::vector<std::wstring> names;
        // The names have no count before them; an empty text at the end of the data is what stops
        // the loop.
        for (std::wstring name = buffer.ReadUTF8String(); !name.empty(); name = buffer.ReadUTF8String())
            names.push_back(name);
        return names;
    };
    EXPECT_EQ(listOnDisk(), (std::vector<std::wstring>{L"Ann", L"Eve", L"Cid"}));
    ASSERT_TRUE(profile.RenameUser(L"Ann", L"Bob"));
    EXPECT_EQ(listOnDisk(), (std::vector<std::wstring>{L"Eve", L"Cid", L"Bob"}));
    profile.DeleteUser(L"Eve");
    EXPECT_EQ(listOnDisk(), (std::vector<std::wstring>{L"Cid", L"Bob"}));
    // Every listed player has a profile to load after the unclean end.
    Profile after;
    std::wstring current;
    after.LoadUsers(current);
    EXPECT_EQ(ListedNames(after), (std::vector<std::wstring>{L"Cid", L"Bob"}));
    EXPECT_EQ(current, L"Cid");
}

// Runs a check before each folder it deletes.
class CheckingDriver : public Testing::ForwardingFileDriver {
public:
    explicit CheckingDriver(std::function<void()> check)
        : ForwardingFileDriver(std::string()), mCheck(std::move(check)) {}
    // The check runs first, so it sees the folder while it still exists. The deletion then goes on
    // as usual and its result is passed back.
    bool DeleteTree(const std::string& path) override {
        mCheck();
        return ForwardingFileDriver::DeleteTree(path);
    }

private:
    std::function<void()> mCheck;
};

// A deleted player leaves the list on disk before its folder goes, so an end
// between the two leaves a folder no list names (which the next start lists
// again), never a listed player without a profile.
TEST_F(PlayerFlowTest, DeletingAPlayerRewritesTheListBeforeTheFolderGoes) {
    Profile profile;
    ASSERT_TRUE(profile.CreateUser(L"Ann", true));
    ASSERT_TRUE(profile.CreateUser(L"Eve", true));
    // Both flags start at the answer that fails the test, so it can't pass if DeleteTree is never
    // called.
    bool listedWhileDeleting = true;
    bool folderWhileDeleting = false;
    CheckingDriver driver([&] {
        // Nothing of the list past the names is read: a plain search for the
        // name's characters in the file.
        const std::vector<unsigned char> bytes = ReadBytes(Users() / "users.dat");
        const std::string text(bytes.begin(), bytes.end());
        // The name as stored: a two-byte length of 3, low byte first, then the characters. The
        // size 5 is given because the string contains a zero byte, and the literal is split
        // because E is a hex digit and would be read as part of the \x00 escape.
        listedWhileDeleting = text.find(std::string("\x03\x00" "Eve", 5)) != std::string::npos;
        folderWhileDeleting = fs::exists(Users() / "Eve" / "profile.dat");
    });
    IFileDriver* old = GetFileDriver();
    SetFileDriver(&driver);
    profile.DeleteUser(L"Eve");
    // The old driver goes back before this function ends: the local one is destroyed before
    // profile, whose destructor still has saves to make.
    SetFileDriver(old);
    EXPECT_TRUE(folderWhileDeleting);
    EXPECT_FALSE(listedWhileDeleting);
    EXPECT_FALSE(fs::exists(Users() / "Eve"));
    EXPECT_EQ(ListedNames(profile), std::vector<std::wstring>{L"Ann"});
}

// The name a player typed comes back with the folder when the list is lost,
// whatever characters its folder name replaced; a folder of an older version,
// without the name kept in it, comes back under the folder's own name.
TEST_F(PlayerFlowTest, ALostListGivesBackTheNamesAsTyped) {
    // A slash can't stand in a folder name, so "a/b" can come back only from the name kept inside
    // its folder.
    const std::vector<std::wstring> typed = {L"Zo\u00eb \u00c6r\u00f8", L"a/b", L"Ann"};
    {
        Profile profile;
        for (const std::wstring& name : typed)
            ASSERT_TRUE(profile.CreateUser(name, true));
    }
    WriteProfile("Old_one", 5);
    fs::remove(Users() / "users.dat");
    Profile profile;
    std::wstring current;
    profile.LoadUsers(current);
    std::vector<std::wstring> names = ListedNames(profile);
    // The order in which a directory gives its entries isn't fixed, so both sides are sorted
    // before they are compared.
    std::sort(names.begin(), names.end());
    std::vector<std::wstring> expected = typed;
    expected.push_back(L"Old_one");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    profile.mUserName.clear();
}

TEST_F(PlayerFlowTest, CreatingTheNameOfAnUnlistedPlayerGivesTheirProfileBack) {
    WriteProfile("Ann", 111111);
    Buffer game;
    game.WriteLong(777);
    WriteBytes(Users() / "Ann" / "classic.sav", game);
    Profile profile;
    ASSERT_TRUE(profile.CreateUser(L"Eve", true));
    profile.mStats[kStatPoints] = 5;
    // Although reset is true, an unlisted folder with a profile brings its player back: the points
    // and the saved game are kept, and one notice is shown. The list takes the name as typed, ann,
    // while the folder stays Ann.
    ASSERT_TRUE(profile.CreateUser(L"ann", true));
    EXPECT_EQ(profile.mUserName, L"ann");
    EXPECT_EQ(profile.mStats[kStatPoints], 111111);
    EXPECT_EQ(ListedNames(profile), (std::vector<std::wstring>{L"Eve", L"ann"}));
    EXPECT_EQ(ReadBytes(Users() / "Ann" / "classic.sav").size(), 4u);
    EXPECT_EQ(mHost.mNotices.size(), 1u);
    // The outgoing player was saved first.
    ASSERT_TRUE(profile.SelectUser(L"Eve"));
    EXPECT_EQ(profile.mStats[kStatPoints], 5);
}

TEST_F(PlayerFlowTest, DestructionSavesThePlayerAndTheList) {
    {
        Profile profile;
        ASSERT_TRUE(profile.CreateUser(L"Ann", true));
        // No save is called after this, so the 600 reaches the disk through the destructor at the
        // end of the block. The second Profile then finds the player through StartUp.
        profile.mStats[kStatSecondsPlayed] = 600;
    }
    Profile profile;
    ASSERT_TRUE(profile.StartUp());
    EXPECT_EQ(profile.mUserName, L"Ann");
    EXPECT_EQ(profile.mStats[kStatSecondsPlayed], 600);
}

} // namespace
} // namespace Gliv::ProfileTest
