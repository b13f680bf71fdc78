// The game's preference keys: what a start reads, what it writes back, and
// the values it refuses.

#include "framework/AppTestSupport.h"
#include "game/app/OrvoApp.h"
#include "platform/macos/MacosxPrefs.h"
#include "support/FileReplacementCounter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Gliv {
namespace {

using Testing::ScopedHostFolders;

// These tests check what the application keeps between starts by running short-lived OrvoApp
// objects one after another in the same host folders. One object writes a preference through
// WriteToRegistry, Shutdown or Set3DAcceleration, and a later one reads it, so the values compared
// have gone through the store rather than stayed in memory. Store plants a value before a start
// and Stored fetches what a run left, each with an application of its own. Volumes are fractions
// in the application and whole percents in the store.
class GamePreferences : public testing::Test {
protected:
    int Stored(const std::string& key) {
        OrvoApp app;
        // No test stores -12345, so getting it back means that the key is absent.
        int value = -12345;
        app.RegistryReadInteger(key, &value);
        return value;
    }

    void Store(const std::string& key, int value) {
        OrvoApp app;
        app.RegistryWriteInteger(key, value);
    }

    ScopedHostFolders mFolders;
};

TEST_F(GamePreferences, FirstStartStoresTheGameDefaults) {
    {
        OrvoApp app;
        app.ReadFromRegistry();
    }
    EXPECT_EQ(Stored("VoiceVolume"), 85);
    EXPECT_EQ(Stored("ZenAmbientVolume"), 50);
    EXPECT_EQ(Stored("ZenAmbientMusicVolume"), 0);
    EXPECT_EQ(Stored("ZenBinauralVolume"), 25);
    EXPECT_EQ(Stored("ZenBreathVolume"), 50);
    EXPECT_EQ(Stored("TipIdx"), 0);
    // Written only when a resolution change asks for it.
    EXPECT_EQ(Stored("ArtRes"), -12345);
    OrvoApp app;
    // Starts as false so that the true expected below can only have come from the store.
    bool animate = false;
    EXPECT_TRUE(app.RegistryReadBoolean("AnimateBackground", &animate));
    EXPECT_TRUE(animate);
}

// A quit stores every setting of the game in one rewrite of the file: it
// writes them all as one batch.
TEST_F(GamePreferences, AQuitWritesTheSettingsFileOnce) {
    // The counter needs the file's name up front, so a first application is made just to derive it
    // from mPrefsKey.
    std::string name;
    {
        OrvoApp app;
        name = MakePrefsDomainName(app.mPrefsKey) + ".prefs";
    }
    Testing::FileReplacementCounter writes(mFolders.Config().string(), name);
    {
        OrvoApp app;
        app.ReadFromRegistry();
        // A start may write defaults of its own, so the count is taken after ReadFromRegistry and
        // only the writes of the quit are measured.
        const int beforeQuit = writes.Count();
        app.mVoiceVolume = 0.5;
        app.mMusicVolume = 0.5;
        app.Shutdown();
        EXPECT_EQ(writes.Count(), beforeQuit + 1);
    }
    EXPECT_EQ(Stored("VoiceVolume"), 50);
    EXPECT_EQ(Stored("MusicVolume"), 50);
}

TEST_F(GamePreferences, VolumesReadBackUnchanged) {
    // 29 and 57 catch a conversion that cuts off instead of rounding: 0.29 * 100 is 28.999... in a
    // double and 0.57 * 100 is 56.999..., which would be stored as 28 and 56.
    for (const int percent : {0, 25, 29, 50, 57, 85, 100}) {
        SCOPED_TRACE(percent);
        Store("VoiceVolume", percent);
        Store("ZenBreathVolume", percent);
        {
            OrvoApp app;
            app.ReadFromRegistry();
            EXPECT_DOUBLE_EQ(app.mVoiceVolume, percent / 100.0);
            EXPECT_DOUBLE_EQ(app.mZenBreathVolume, percent / 100.0);
            app.WriteToRegistry();
        }
        EXPECT_EQ(Stored("VoiceVolume"), percent);
        EXPECT_EQ(Stored("ZenBreathVolume"), percent);
    }
    {
        OrvoApp app;
        // 99.9 percent is rounded to 100; cutting off would store 99.
        app.mVoiceVolume = 0.999;
        app.WriteToRegistry();
    }
    EXPECT_EQ(Stored("VoiceVolume"), 100);
}

TEST_F(GamePreferences, OutOfRangeValuesKeepTheDefaults) {
    // One value above 100 percent and two below zero: each is dropped for the default, not clamped
    // to the nearest limit, so 250 gives 0.85 and not 1.0.
    Store("VoiceVolume", 250);
    Store("ZenAmbientVolume", -5);
    Store("TipIdx", -3);
    {
        OrvoApp app;
        app.ReadFromRegistry();
        EXPECT_DOUBLE_EQ(app.mVoiceVolume, 0.85);
        EXPECT_DOUBLE_EQ(app.mZenAmbientVolume, 0.5);
        EXPECT_EQ(app.mTipIndex, 0);
    }
    // The next start reads what this one left.
    EXPECT_EQ(Stored("VoiceVolume"), 85);
}

TEST_F(GamePreferences, TipIndexAdvancesFromOneStartToTheNext) {
    // Each pass is one whole run. The index read equals the number of runs before it, and it goes
    // up by one by the time WriteToRegistry has stored it: 0, 1, 2, and 3 is left at the end.
    for (int run = 0; run < 3; ++run) {
        OrvoApp app;
        app.ReadFromRegistry();
        EXPECT_EQ(app.mTipIndex, run);
        app.PreShutdown();
        app.WriteToRegistry();
    }
    EXPECT_EQ(Stored("TipIdx"), 3);
}

TEST_F(GamePreferences, ArtResolutionIsTakenOnlyWhenValid) {
    struct Case {
        int stored;
        bool accepted;
    };
    // 1000 lies between two accepted heights and is still refused, so the check is for particular
    // heights and not for a range.
    for (const Case c : {Case{600, true}, Case{768, true}, Case{1200, true}, Case{1000, false}, Case{0, false},
                         Case{-768, false}, Case{100000, false}}) {
        SCOPED_TRACE(c.stored);
        Store("ArtRes", c.stored);
        OrvoApp app;
        // Taken before the read, because the default depends on the desktop's height and cannot be
        // a constant here.
        const int defaultArt = app.mArtRes;
        app.ReadFromRegistry();
        const int expected = c.accepted ? c.stored : defaultArt;
        EXPECT_EQ(app.mArtRes, expected);
        EXPECT_EQ(app.mHeight, expected);
        // The width follows from the height at 4:3, so 600 gives 800, 768 gives 1024 and 1200
        // gives 1600.
        EXPECT_EQ(app.mWidth, expected * 4 / 3);
    }
}

TEST_F(GamePreferences, CommandLineResolutionIgnoresTheStoredOne) {
    Store("ArtRes", 600);
    {
        OrvoApp app;
        // The option is handled before the preferences are read, and the later read must not put
        // the stored 600 in its place.
        app.HandleCmdLineParam("-1200", "");
        app.ReadFromRegistry();
        EXPECT_EQ(app.mArtRes, 1200);
        EXPECT_EQ(app.mWidth, 1600);
        EXPECT_EQ(app.mHeight, 1200);
        app.WriteToRegistry();
    }
    // mWriteArtRes was not set, so writing the preferences left the player's stored choice alone.
    EXPECT_EQ(Stored("ArtRes"), 600);
    {
        OrvoApp app;
        app.HandleCmdLineParam("-768", "");
        app.mWriteArtRes = true;
        app.WriteToRegistry();
    }
    EXPECT_EQ(Stored("ArtRes"), 768);
}

TEST_F(GamePreferences, DefaultArtResolutionFollowsTheDesktop) {
    OrvoApp app;
    // A desktop 600 high or lower gets the 600 art; from 601 on it is 768.
    EXPECT_EQ(app.mArtRes, app.mDesktopHeight < 601 ? 600 : 768);
    EXPECT_EQ(app.mHeight, app.mArtRes);
    EXPECT_EQ(app.mWidth, app.mArtRes * 4 / 3);
}

TEST_F(GamePreferences, TurningThreeDOffAfterUseRebuildsTheApplication) {
    {
        OrvoApp app;
        app.ReadFromRegistry();
        // The state of a run that has drawn in 3D with the large art is set by hand, so no
        // renderer has to be started.
        app.mWas3D = true;
        app.mLargestArtRes = 1200;
        app.Set3DAcceleration(false, false);
        EXPECT_TRUE(app.ShouldReInit());
        EXPECT_EQ(app.mArtRes, 768);
    }
    EXPECT_EQ(Stored("ArtRes"), 768);
    OrvoApp reader;
    bool is3D = true;
    // With art above 768 in use, the first step is to lower the art to 768; 3D itself is not yet
    // recorded as off, so the key is still absent.
    EXPECT_FALSE(reader.RegistryReadBoolean("Is3D", &is3D));

    OrvoApp smaller;
    smaller.ReadFromRegistry();
    smaller.mWas3D = true;
    // The art is already at 768 here, so the same call stores Is3D as false instead.
    smaller.mLargestArtRes = 768;
    smaller.Set3DAcceleration(false, false);
    EXPECT_TRUE(smaller.ShouldReInit());
    EXPECT_TRUE(smaller.RegistryReadBoolean("Is3D", &is3D));
    EXPECT_FALSE(is3D);
}

} // namespace
} // namespace Gliv
