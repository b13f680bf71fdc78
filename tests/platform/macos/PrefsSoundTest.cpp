// The application's sound and music services: playing effects, volumes, and
// mutes with the state they leave in the preferences.

#include "audio/MusicInterface.h"
#include "audio/SoundInstance.h"
#include "audio/SoundManager.h"
#include "framework/GlivAppBase.h"
#include "platform/macos/IAudioDriver.h"
#include "platform/macos/MacosxAppDriver.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

namespace Gliv {
namespace {

// Runs GlivAppBase's volume, mute and sample calls against recording sound and music objects, and
// checks what the application passes on, what its getters still report and what it writes to the
// preferences. The recorders append the calls under test to one log that the fixture owns, in call
// order, so a test can compare a whole sequence or just the last value. They are placed straight
// into the application's members before a test begins. The preference tests first redirect the
// configuration folder, then write through one application and read the values back.
struct AudioLog {
    std::vector<double> music;
    std::vector<double> sfx;
    std::vector<double> master;
    std::vector<std::string> instance;
};

class RecordingInstance : public SoundInstance {
public:
    // Keeps only the pointer, so the log has to outlive the instance.
    explicit RecordingInstance(AudioLog* log) : mLog(log) {}
    void Release() override { mLog->instance.push_back("release"); }
    void SetBaseVolume(double) override {}
    void SetBasePan(int) override {}
    void SetBaseRate(double) override {}
    void AdjustPitch(double) override {}
    void SetVolume(double) override {}
    void SetVolumeGroup(int) override {}
    // Calls are logged as text so that their order and arguments compare as one vector; a pan of
    // -2500 becomes "pan -2500".
    void SetPan(int pan) override { mLog->instance.push_back("pan " + std::to_string(pan)); }
    bool Play(bool looping, bool autoRelease) override {
        // Both flags show in the entry: Play(false, true) is logged as "play auto", and
        // Play(false, false) would be just "play".
        mLog->instance.push_back(std::string("play") + (looping ? " looping" : "") + (autoRelease ? " auto" : ""));
        return true;
    }
    void Stop() override {}
    bool IsPlaying() override { return false; }
    bool IsReleased() override { return false; }
    double GetVolume() override { return 1.0; }

private:
    AudioLog* mLog;
};

// Hands out its one instance for sound id 1 only.
class RecordingSoundManager : public SoundManager {
public:
    explicit RecordingSoundManager(AudioLog* log) : mLog(log), mInstance(log) {}
    // The instance is a member, so callers share one object that belongs to the manager and must
    // not delete it.
    SoundInstance* GetSoundInstance(unsigned int id) override { return id == 1 ? &mInstance : nullptr; }
    void SetVolume(double volume) override { mLog->sfx.push_back(volume); }
    double GetMasterVolume() override { return mMaster; }
    void SetMasterVolume(double volume) override {
        // Kept as well as logged, because GetMasterVolume has to give back what was set.
        mMaster = volume;
        mLog->master.push_back(volume);
    }

private:
    AudioLog* mLog;
    RecordingInstance mInstance;
    double mMaster = 1.0;
};

class RecordingMusic : public MusicInterface {
public:
    explicit RecordingMusic(AudioLog* log) : mLog(log) {}
    void SetVolume(double volume) override { mLog->music.push_back(volume); }

private:
    AudioLog* mLog;
};

class RecordingAudioDriver : public IAudioDriver {
public:
    explicit RecordingAudioDriver(AudioLog* log) : mLog(log) {}
    bool InitAudioDriver() override { return true; }
    // Each call allocates a new object that the caller has to delete.
    SoundManager* CreateSoundManager() override { return new RecordingSoundManager(mLog); }
    MusicInterface* CreateMusicInterface() override { return new RecordingMusic(mLog); }

private:
    AudioLog* mLog;
};

// Points the preferences at a folder of the test's own.
class ScopedConfigHome {
public:
    // Both members are initialised before this body runs, so the variable is already redirected
    // here, and a throw still destroys the two of them.
    ScopedConfigHome() {
        // Never fall back to the user's own preferences.
        if (!mScratch.IsValid())
            throw std::runtime_error("no temporary folder");
    }

private:
    Testing::ScratchFolder mScratch{"prefs-sound"};
    // Declared after the folder because it needs the folder's path, and therefore destroyed before
    // it.
    Testing::ScopedEnvironment mConfigHome{"XDG_CONFIG_HOME", mScratch.GetPath().c_str()};
};

class PrefsSoundTest : public testing::Test {
protected:
    void SetUp() override {
        mApp = std::make_unique<GlivAppBase>();
        mApp->mSoundManager = new RecordingSoundManager(&mLog);
        mApp->mMusicInterface = new RecordingMusic(&mLog);
        // Written to the fields and not through the setters, so the log is still empty when a test
        // starts. The two values differ so that a mix-up of music and effects shows.
        mApp->mMusicVolume = 0.85;
        mApp->mSfxVolume = 0.6;
    }

    // Declared before the application so that it is destroyed after it: the recorders hold
    // pointers to this log.
    AudioLog mLog;
    std::unique_ptr<GlivAppBase> mApp;
};

TEST_F(PrefsSoundTest, MuteChangesWhatIsPassedOnNotTheVolume) {
    mApp->Mute(false);
    EXPECT_TRUE(mApp->IsMuted());
    mApp->SetMusicVolume(0.5);
    mApp->SetSfxVolume(0.4);
    EXPECT_EQ(mLog.music.back(), 0.0);
    EXPECT_EQ(mLog.sfx.back(), 0.0);
    EXPECT_EQ(mApp->GetMusicVolume(), 0.5);
    EXPECT_EQ(mApp->GetSfxVolume(), 0.4);

    mApp->Unmute(false);
    EXPECT_FALSE(mApp->IsMuted());
    EXPECT_EQ(mLog.music.back(), 0.5);
    EXPECT_EQ(mLog.sfx.back(), 0.4);
    EXPECT_EQ(mApp->GetMusicVolume(), 0.5);
}

// Mutes are counted, whichever kind they are. Two mutes make a depth of 2, the first unmute leaves
// 1 and silence, and the second reaches 0 and brings the stored volumes back.
TEST_F(PrefsSoundTest, EachMuteNeedsItsUnmute) {
    mApp->Mute(false);
    mApp->Mute(true);
    mApp->Unmute(true);
    EXPECT_TRUE(mApp->IsMuted());
    EXPECT_EQ(mLog.music.back(), 0.0);
    mApp->Unmute(false);
    EXPECT_FALSE(mApp->IsMuted());
    EXPECT_EQ(mLog.music.back(), 0.85);
    EXPECT_EQ(mLog.sfx.back(), 0.6);
}

TEST_F(PrefsSoundTest, UnmuteWhenNotMutedOnlyReappliesTheVolumes) {
    mApp->Unmute(true);
    // An unmatched unmute must not take the depth to -1, or the next Mute would only bring it back
    // to 0.
    EXPECT_EQ(mApp->mMuteDepth, 0);
    EXPECT_EQ(mApp->mInactiveMutes, 0);
    EXPECT_EQ(mLog.music, std::vector<double>{0.85});
    EXPECT_EQ(mLog.sfx, std::vector<double>{0.6});
}

TEST_F(PrefsSoundTest, OnlyRequestedMutesAreRemembered) {
    ScopedConfigHome config;
    mApp->mPrefsKey = "Maker\\Game3";

    const struct {
        const char* steps;
        int muted;
    } cases[] = {
        {"A", 0},  // Mute (true): automatic, so not remembered
        {"M", 1},  // Mute (false)
        {"Ma", 1}, // Unmute (true) after Mute (false): depth 0, one automatic mute owed
        {"MAa", 1},
        {"MAma", 0},
    };
    // A case expects 1 when its requested mutes outnumber its requested unmutes. "Ma" has one M
    // and no m, so 1 is stored although the depth is 0; "MAma" has one of each, so 0 is stored.
    for (const auto& c : cases) {
        // The same application serves all the cases, so the counts left by the previous one are
        // cleared first.
        mApp->mMuteDepth = 0;
        mApp->mInactiveMutes = 0;
        for (const char* step = c.steps; *step; ++step) {
            switch (*step) {
            case 'A': mApp->Mute(true); break;
            case 'M': mApp->Mute(false); break;
            case 'a': mApp->Unmute(true); break;
            case 'm': mApp->Unmute(false); break;
            default: FAIL() << "unknown step " << *step;
            }
        }
        mApp->WriteToRegistry();
        // Starts at -1 so that a value that was not read cannot pass for a stored 0 or 1.
        int muted = -1;
        EXPECT_TRUE(mApp->RegistryReadInteger("Muted", &muted));
        EXPECT_EQ(muted, c.muted) << c.steps;
    }
}

TEST_F(PrefsSoundTest, VolumesReadBackAsTheyWereSet) {
    ScopedConfigHome config;
    // In binary, 0.29 * 100 and 0.57 * 100 fall just below 29 and 57, so storing whole hundredths
    // by truncation would give back 0.28 and 0.56. The other two are the ends of the range.
    for (double volume : {0.29, 0.57, 0.0, 1.0}) {
        mApp->mPrefsKey = "Maker\\Game3";
        mApp->SetMusicVolume(volume);
        mApp->SetSfxVolume(volume);
        mApp->WriteToRegistry();
        // As the quit does after writing them.
        static_cast<MacosxAppDriver*>(mApp->mAppDriver)->FlushPrefs();

        // A second application has none of the first one's state in its fields, so the volumes it
        // reports must come from the preferences under the same key.
        GlivAppBase next;
        next.mPrefsKey = "Maker\\Game3";
        next.ReadFromRegistry();
        EXPECT_EQ(next.GetMusicVolume(), volume);
        EXPECT_EQ(next.GetSfxVolume(), volume);
    }
}

// One call has two effects: the manager gets the master volume, and the application stores the
// same value as its effects volume.
TEST_F(PrefsSoundTest, MasterVolumeIsTheEffectsVolume) {
    mApp->SetMasterVolume(0.3);
    EXPECT_EQ(mApp->GetSfxVolume(), 0.3);
    EXPECT_EQ(mLog.master, std::vector<double>{0.3});
    EXPECT_EQ(mApp->GetMasterVolume(), 0.3);
}

TEST_F(PrefsSoundTest, SamplePlaysOnceAndFreesItself) {
    mApp->PlaySample(1);
    mApp->PlaySample(1, -2500);
    mApp->PlaySample(2);
    mApp->PlaySample(2, 100);
    // Id 1 gives two plays, the second with its pan set before it starts. Id 2 has no instance, so
    // both of its calls leave the log as it was.
    EXPECT_EQ(mLog.instance, (std::vector<std::string>{"play auto", "pan -2500", "play auto"}));
}

TEST_F(PrefsSoundTest, WithoutManagerOrMusicVolumesAreOnlyStored) {
    delete mApp->mSoundManager;
    // Set to null after the delete so that the application sees that there is no manager and does
    // not use the freed object.
    mApp->mSoundManager = nullptr;
    delete mApp->mMusicInterface;
    mApp->mMusicInterface = nullptr;

    mApp->SetSfxVolume(0.25);
    mApp->SetMusicVolume(0.75);
    mApp->SetMasterVolume(0.5);
    mApp->Mute(false);
    mApp->PlaySample(1);
    EXPECT_EQ(mApp->GetSfxVolume(), 0.5);
    EXPECT_EQ(mApp->GetMusicVolume(), 0.75);
    // The master volume is asked of the manager, so without one it reads 0.0, even though the 0.5
    // has replaced 0.25 as the stored effects volume.
    EXPECT_EQ(mApp->GetMasterVolume(), 0.0);
    EXPECT_TRUE(mLog.sfx.empty());
    EXPECT_TRUE(mLog.music.empty());
}

TEST_F(PrefsSoundTest, MusicComesFromTheAudioDriverUnlessSwitchedOff) {
    delete mApp->mAudioDriver;
    mApp->mAudioDriver = new RecordingAudioDriver(&mLog);
    // Owns the new object just long enough to name its class. typeid on a reference to a
    // polymorphic object gives the class of the object itself, which tells the driver's music from
    // the plain base class.
    auto created = [&] {
        std::unique_ptr<MusicInterface> music(mApp->CreateMusicInterface());
        const MusicInterface& object = *music;
        return std::string(typeid(object).name());
    };
    EXPECT_EQ(created(), typeid(RecordingMusic).name());

    // Switching music off still yields an object, of the base class, so the caller does not get
    // null; a missing audio driver has the same result below.
    mApp->mNoMusic = true;
    EXPECT_EQ(created(), typeid(MusicInterface).name());

    mApp->mNoMusic = false;
    delete mApp->mAudioDriver;
    mApp->mAudioDriver = nullptr;
    EXPECT_EQ(created(), typeid(MusicInterface).name());
}

// A subclass that takes over a setter also takes over what muting passes on.
TEST(PrefsSoundOverride, MuteGoesThroughTheVirtualSetters) {
    class LouderApp : public GlivAppBase {
    public:
        void SetMusicVolume(double volume) override { mSeen.push_back(volume); }
        void SetSfxVolume(double volume) override { mSeen.push_back(volume); }
        std::vector<double> mSeen;
    };
    // The overrides record without storing, so the fields keep 0.7 and 0.2. Mute and Unmute both
    // hand the stored volumes to the setters, music first, which gives the same pair twice;
    // turning them into 0 is left to the base setters replaced here.
    LouderApp app;
    app.mMusicVolume = 0.7;
    app.mSfxVolume = 0.2;
    app.Mute(false);
    app.Unmute(false);
    EXPECT_EQ(app.mSeen, (std::vector<double>{0.7, 0.2, 0.7, 0.2}));
}

} // namespace
} // namespace Gliv
