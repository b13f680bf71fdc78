// GlivApp: the partner properties file, "-version", the build block and the
// version-check stamp.

#include "foundation/IFileDriver.h"
#include "framework/AppTestSupport.h"
#include "framework/GlivApp.h"
#include "support/HangGuard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <unistd.h>

namespace Gliv {
namespace {

using Testing::ScopedHostFolders;

// Tests here start an app in folders of their own, let it read a partner file, print its version
// or store a stamp, and then check its public fields, the files on disk or the printed text. A
// partner test enters its fixture folder before it calls Init or LoadPartnerProperties, because
// the file is read during that call. PartnerApp supplies known starting names and gathers fatal
// errors in a list, so a changed value can be told from a kept one.
class PartnerApp : public GlivApp {
public:
    PartnerApp() {
        mSingleInstance = false;
        mPrefsKey = "Vorpex\\Orvolite3";
        mProductName = "Orvolite 3";
        mVersionText = "1.2.3";
    }
    void ShowFatalError(const std::wstring& text) override { mFatalErrors.push_back(text); }
    std::vector<std::wstring> mFatalErrors;
};

class GlivAppPartner : public testing::Test {
protected:
    void UseFixture(const char* name) {
        mFolders.EnterFolder(std::filesystem::path(GLIV_TEST_DATA_DIR) / "app" / name);
    }

    ScopedHostFolders mFolders;
};

TEST_F(GlivAppPartner, PartnerFileRenamesProductTitleAndPreferenceKey) {
    UseFixture("partner");
    PartnerApp app;
    app.Init();
    EXPECT_EQ(app.mProductName, "Orvolite Partner Edition");
    EXPECT_EQ(app.mTitle, L"Orvolite 3 Deluxe 1.2.3");
    EXPECT_EQ(app.mPrefsKey, "Partner\\Orvolite3");
    EXPECT_FALSE(app.mWantWindowed);
    EXPECT_TRUE(app.mFatalErrors.empty());
    // The key names the preference domain and the save folder's levels.
    EXPECT_TRUE(std::filesystem::exists(mFolders.Config() / "com.partner.orvolite3.prefs"));
    // The backslash in the key becomes a folder level. The slash is added by hand because the save
    // path ends with one and path::string() here does not.
    EXPECT_EQ(app.mFileDriver->GetSaveDataPath(), (mFolders.Data() / "Partner" / "Orvolite3").string() + "/");
}

TEST_F(GlivAppPartner, ForcedFullScreenIgnoresDefaultWindowed) {
    UseFixture("partner");
    PartnerApp app;
    // The same fixture turns mWantWindowed off in the test above, so a value that stays true shows
    // that the forced flag wins. Both flags must be set before the load.
    app.mFullscreenForced = true;
    app.mWantWindowed = true;
    app.LoadPartnerProperties();
    EXPECT_TRUE(app.mWantWindowed);
}

TEST_F(GlivAppPartner, WithoutPartnerFileDefaultsStayAndNothingIsShown) {
    PartnerApp app;
    app.mTitle = L"Set by the game";
    app.Init();
    EXPECT_EQ(app.mProductName, "Orvolite 3");
    EXPECT_EQ(app.mTitle, L"Set by the game");
    EXPECT_EQ(app.mPrefsKey, "Vorpex\\Orvolite3");
    EXPECT_TRUE(app.mWantWindowed);
    EXPECT_TRUE(app.mFatalErrors.empty());
}

TEST_F(GlivAppPartner, DamagedPartnerFileKeepsWhatCameBeforeTheErrorButNoEscapingKey) {
    UseFixture("bad_partner");
    PartnerApp app;
    app.Init();
    EXPECT_EQ(app.mFatalErrors.size(), 1u);
    EXPECT_EQ(app.mProductName, "Half Read");
    EXPECT_EQ(app.mPrefsKey, "Vorpex\\Orvolite3");
    EXPECT_TRUE(app.mWantWindowed);
}

TEST(GlivAppCommandLine, VersionPrintsProductAndBuildThenExitsWithZero) {
    // The "fast" style forks and runs the statement at once, so the child already has the folders
    // and the app built here.
    testing::FLAGS_gtest_death_test_style = "fast";
    ScopedHostFolders folders;
    PartnerApp app;
    // The child must leave from inside HandleCmdLineParam. If that call returned, _Exit(3) would
    // end the child with the wrong code and fail the check.
    EXPECT_EXIT(
        {
            Testing::BoundForkedChild(std::chrono::seconds(60));
            // The box without a window is printed; send it where the check reads.
            dup2(STDERR_FILENO, STDOUT_FILENO);
            app.HandleCmdLineParam("-version", "");
            std::_Exit(3);
        },
        testing::ExitedWithCode(0),
        "Version Info\nProduct: Orvolite 3\r\nVersion: 1\\.2\\.3\r\nBuild Num: 0\r\nBuild Date: \n");
}

TEST(GlivAppCommandLine, OtherParametersAreNotHandled) {
    ScopedHostFolders folders;
    PartnerApp app;
    EXPECT_FALSE(app.HandleCmdLineParam("-betasite", ""));
    EXPECT_FALSE(app.HandleCmdLineParam("-zen", ""));
}

TEST(GlivAppBuild, BuildBlockGivesNumberAndDate) {
    struct Case {
        const char* block;
        int number;
        const char* date;
    };
    // The first eight characters hold the number and the rest is the date. Reading stops at the
    // first non-digit, so "12ab5678" gives 12 while the date still starts at "tail". A number of 0
    // leaves the date empty, whatever text follows.
    const Case cases[] = {
        {"00000000GLIV-BUILD-STAMP:marker", 0, ""},
        {"00001234Mar  3 2025 10:00", 1234, "Mar  3 2025 10:00"},
        {"12ab5678tail", 12, "tail"},
        {"000000070", 7, "0"},
        {"x0000001date", 0, ""},
        {"12", 12, ""},
    };
    for (const Case& c : cases) {
        // Neither starting value is expected by a case, so both outputs must be written even when
        // the result is 0 and empty.
        int number = -1;
        std::string date = "stale";
        ParseBuildBlock(c.block, &number, &date);
        EXPECT_EQ(number, c.number) << c.block;
        EXPECT_EQ(date, c.date) << c.block;
    }
}

TEST(GlivAppBuild, StoredBlockMeansNoBuildAndShowsInDiagnostics) {
    ScopedHostFolders folders;
    GlivApp app;
    EXPECT_EQ(app.mBuildNum, 0);
    EXPECT_EQ(app.mBuildDate, "");
    EXPECT_EQ(app.mVendorName, "Vorpex");
    EXPECT_EQ(app.mVendorFullName, "Vorpex Games");
    EXPECT_EQ(gGlivApp, &app);
    EXPECT_EQ(app.GetDiagnosticsText(), "Build Num: 0\r\nBuild Date: \r\n");

    // "buildnum" is missing from the map and gets filled in, while the "builddate" already there
    // is not replaced by "today".
    app.mBuildNum = 42;
    app.mBuildDate = "today";
    std::map<std::string, std::string> params = {{"builddate", "kept"}};
    app.GetSEHWebParams(&params);
    EXPECT_EQ(params["buildnum"], "42");
    EXPECT_EQ(params["builddate"], "kept");
}

TEST(GlivAppBuild, VersionCheckStampIsRemembered) {
    ScopedHostFolders folders;
    PartnerApp app;
    app.WriteToRegistry();
    int stored = -1;
    ASSERT_TRUE(app.RegistryReadInteger("LastVerCheckQueryTime", &stored));
    EXPECT_EQ(stored, 0);

    const int32_t before = static_cast<int32_t>(std::time(nullptr));
    app.StampVerCheckQueryTime();
    app.WriteToRegistry();
    ASSERT_TRUE(app.RegistryReadInteger("LastVerCheckQueryTime", &stored));
    // The stamp is in whole seconds. The five-second margin allows for time passing between
    // reading the clock here and stamping.
    EXPECT_GE(stored, before);
    EXPECT_LE(stored, before + 5);
}

} // namespace
} // namespace Gliv
