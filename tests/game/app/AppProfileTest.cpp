// What the application keeps of the players: the "GameData" and "LastUser"
// preferences of the current player, and the default high scores, which are
// the same in every run.

#include "foundation/Buffer.h"
#include "foundation/IFileDriver.h"
#include "foundation/StringUtils.h"
#include "framework/AppTestSupport.h"
#include "game/app/GameDataRecord.h"
#include "game/app/OrvoApp.h"
#include "game/profile/HighScoreMgr.h"
#include "game/profile/Profile.h"
#include "platform/macos/MacosxPrefs.h"
#include "platform/sdl/MessageBox.h"
#include "platform/sdl/PrefsStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <string>
#include <vector>

namespace Gliv {
namespace {

// These tests follow player data from the application to its stores and back. A Profile filled by
// hand is summed up into preferences by WriteToRegistry, high score tables go through
// LoadHighScores and SaveHighScores, and a broken profile file is met by Profile::StartUp. The
// tests place the profile and the score manager in the application themselves, and replace the
// manager to imitate a new run. Rows and SameRows take copies of the score tables so that runs can
// be compared.
class AppProfile : public testing::Test {
protected:
    // The process-wide file driver keeps the save folder it found first.
    AppProfile() {
        if (IFileDriver* driver = GetFileDriver())
            driver->InitSaveDataFolder();
    }

    // Members are built before the constructor's body runs, so these folders are in place when the
    // driver is told to set up its save folder again.
    Testing::ScopedHostFolders mFolders;
};

// Returns copies, since the table belongs to the manager and the tests delete that before they
// compare.
std::vector<HighScoreEntry> Rows(HighScoreMgr& manager, const wchar_t* mode) {
    HighScoreTable& table = manager.GetTable(mode);
    return std::vector<HighScoreEntry>(table.mEntries, table.mEntries + HighScoreTable::kRowCount);
}

// Compares names and scores row by row, so the order counts; other fields of an entry are ignored.
bool SameRows(const std::vector<HighScoreEntry>& a, const std::vector<HighScoreEntry>& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].mName != b[i].mName || a[i].mScore != b[i].mScore)
            return false;
    return true;
}

TEST_F(AppProfile, CurrentPlayerIsSummedUpInThePreferences) {
    {
        OrvoApp app;
        app.mProfile = new Profile();
        app.mProfile->mUserName = L"Ada";
        app.mProfile->mUserNames = {L"Ada", L"Bo"};
        app.mProfile->mIdText = L"123456789012";
        app.mProfile->mStats[kStatSecondsPlayed] = 600;
        app.mProfile->mExtraCount1 = 7;
        app.mProfile->mExtraCount2 = 9;
        app.mProfile->mRankPoints = 250000;
        app.WriteToRegistry();

        // The 2 is the number of names in mUserNames; the other values are the profile fields set
        // above.
        GameDataStats stats{"123456789012", 2, 600, 7, 9, 250000};
        Buffer expected;
        WriteGameDataRecord(stats, &expected);
        // The application never reads the record back; the store has it.
        auto store = Host::PrefsStore::OpenDomain(MakePrefsDomainName(app.mPrefsKey));
        std::vector<uint8_t> stored;
        ASSERT_TRUE(store->ReadData("GameData", &stored));
        // The whole stored record must equal these 19 bytes, so a longer or shorter one fails too.
        EXPECT_EQ(stored, std::vector<uint8_t>(expected.GetDataPtr(), expected.GetDataPtr() + 19));
        std::wstring lastUser;
        EXPECT_TRUE(app.RegistryReadString("LastUser", &lastUser));
        EXPECT_EQ(lastUser, L"Ada");
    }
}

TEST_F(AppProfile, WithoutProfileNeitherRecordIsWritten) {
    OrvoApp app;
    app.ReadFromRegistry();
    app.WriteToRegistry();
    auto store = Host::PrefsStore::OpenDomain(MakePrefsDomainName(app.mPrefsKey));
    std::vector<uint8_t> stored;
    EXPECT_FALSE(store->ReadData("GameData", &stored));
    std::wstring lastUser;
    EXPECT_FALSE(app.RegistryReadString("LastUser", &lastUser));
    // This key shows that preferences were written at all, so the two missing records are due to
    // the missing profile.
    int voice = 0;
    EXPECT_TRUE(app.RegistryReadInteger("VoiceVolume", &voice));
}

TEST_F(AppProfile, DefaultHighScoresAreTheSameInEveryRun) {
    OrvoApp app;
    std::vector<std::vector<HighScoreEntry>> first;
    int afterFirst = 0;
    for (int run = 0; run < 2; ++run) {
        // Different seeds: the tables can only match if the default scores do not depend on the
        // state the generator was left in.
        SeedRandom(run == 0 ? 11u : 99u);
        app.mHighScoreMgr = new HighScoreMgr();
        app.LoadHighScores();
        std::vector<std::vector<HighScoreEntry>> tables;
        for (const wchar_t* mode : {L"Classic", L"Lightning", L"Poker", L"Butterflies", L"Diamond Mine", L"Ice Storm"})
            tables.push_back(Rows(*app.mHighScoreMgr, mode));
        if (run == 0) {
            first = tables;
            // Drawn right after loading. Had LoadHighScores left the generator on its fixed seed,
            // the second run would draw this same number.
            afterFirst = Rand();
        } else {
            for (size_t i = 0; i < tables.size(); ++i)
                EXPECT_TRUE(SameRows(tables[i], first[i])) << "table " << i;
            // The global generator goes on from its own state, not the fixed seed.
            EXPECT_NE(Rand(), afterFirst);
        }
        delete app.mHighScoreMgr;
        // Cleared so that the application is not left with a pointer to the deleted manager,
        // neither in the next pass nor when it is destroyed.
        app.mHighScoreMgr = nullptr;
    }
    EXPECT_GT(first[0][0].mScore, first[0][9].mScore);
    EXPECT_FALSE(first[0][0].mName.empty());
}

TEST_F(AppProfile, StoredHighScoresStayAndAreSavedWhenChanged) {
    OrvoApp app;
    app.mHighScoreMgr = new HighScoreMgr();
    app.LoadHighScores();
    const std::vector<HighScoreEntry> defaults = Rows(*app.mHighScoreMgr, L"Classic");
    // The score beats the default top row, so Ada takes row 0 and the old first score moves down
    // to row 1.
    ASSERT_TRUE(app.mHighScoreMgr->Submit(L"Classic", L"Ada", 9'999'999));
    app.SaveHighScores(false);
    delete app.mHighScoreMgr;

    // A new manager stands for the next run: it can know of Ada only through what SaveHighScores
    // stored.
    app.mHighScoreMgr = new HighScoreMgr();
    app.LoadHighScores();
    const std::vector<HighScoreEntry> rows = Rows(*app.mHighScoreMgr, L"Classic");
    EXPECT_EQ(rows[0].mName, L"Ada");
    EXPECT_EQ(rows[0].mScore, 9'999'999);
    EXPECT_EQ(rows[1].mScore, defaults[0].mScore);
    delete app.mHighScoreMgr;
    app.mHighScoreMgr = nullptr;
}

TEST_F(AppProfile, ADamagedProfileIsToldAtStartUp) {
    std::vector<std::string> boxes;
    // The hook records each message as title|text and answers 0, so no real box waits for a click.
    Host::SetMessageBoxAnswerHook([&boxes](const Host::MessageBoxRequest& request) {
        boxes.push_back(request.mTitleUtf8 + "|" + request.mTextUtf8);
        return 0;
    });
    {
        OrvoApp app;
        const std::filesystem::path folder = std::filesystem::path(app.GetSaveDataFolder()) / "users" / "Ada";
        std::filesystem::create_directories(folder);
        // The magic alone: a profile cut short.
        std::ofstream(folder / "profile.dat", std::ios::binary).write("\xF5\xEE\x1B\x39", 4);
        // The stream above was a temporary, closed at the end of its statement, so the four bytes
        // are on disk before StartUp looks for them.
        app.mProfile = new Profile();
        EXPECT_TRUE(app.mProfile->StartUp());
        // The cut file holds no name, so this one comes from the folder.
        EXPECT_EQ(app.mProfile->mUserName, L"Ada");
    }
    // The hook refers to the local boxes, so it has to be removed before the test returns.
    Host::SetMessageBoxAnswerHook(nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    // rfind with position 0 matches only at the very start, which makes this a prefix test;
    // whatever text follows is left open.
    EXPECT_EQ(boxes[0].rfind("SAVED DATA|The saved profile of Ada is damaged.", 0), 0u) << boxes[0];
}

} // namespace
} // namespace Gliv
