#include "game/app/OrvoApp.h"

#include "framework/Request3D.h"

#include <cmath>

namespace Gliv {

namespace {

bool IsArtRes(int value) {
    return value == 600 || value == 768 || value == 1200;
}

// Volumes are whole percentages in the store, rounded so that a stored value
// reads back unchanged.
int VolumeToPercent(double volume) {
    return static_cast<int>(std::lround(volume * 100.0));
}

// A stored volume outside 0..100 keeps the field as it was.
void ReadVolume(OrvoApp& app, const char* key, double* volume) {
    int percent = 0;
    if (app.RegistryReadInteger(key, &percent) && percent >= 0 && percent <= 100)
        *volume = percent / 100.0;
}

} // namespace

void OrvoApp::ReadFromRegistry() {
    GlivApp::ReadFromRegistry();

    if (!mArtResFromCommandLine) {
        int artRes = 0;
        if (RegistryReadInteger("ArtRes", &artRes) && IsArtRes(artRes))
            mArtRes = artRes;
        mHeight = mArtRes;
        mWidth = mHeight * 4 / 3;
    }

    ReadVolume(*this, "VoiceVolume", &mVoiceVolume);
    ReadVolume(*this, "ZenAmbientVolume", &mZenAmbientVolume);
    ReadVolume(*this, "ZenAmbientMusicVolume", &mZenAmbientMusicVolume);
    ReadVolume(*this, "ZenBinauralVolume", &mZenBinauralVolume);
    ReadVolume(*this, "ZenBreathVolume", &mZenBreathVolume);
    RegistryReadBoolean("AnimateBackground", &mAnimateBackground);

    // Read before the first-run write below, which would store the default
    // over it: the tip index carries from one start to the next.
    int tipIndex = 0;
    if (RegistryReadInteger("TipIdx", &tipIndex) && tipIndex >= 0)
        mTipIndex = tipIndex;

    RegistryReadString("ClientId", &mClientId);
    if (mClientId.empty())
        WriteToRegistry();
}

void OrvoApp::WriteToRegistry() {
    WriteProfileRecords();
    if (mWriteArtRes)
        RegistryWriteInteger("ArtRes", mArtRes);

    RegistryWriteInteger("VoiceVolume", VolumeToPercent(mVoiceVolume));
    RegistryWriteInteger("ZenAmbientVolume", VolumeToPercent(mZenAmbientVolume));
    RegistryWriteInteger("ZenAmbientMusicVolume", VolumeToPercent(mZenAmbientMusicVolume));
    RegistryWriteInteger("ZenBinauralVolume", VolumeToPercent(mZenBinauralVolume));
    RegistryWriteInteger("ZenBreathVolume", VolumeToPercent(mZenBreathVolume));
    RegistryWriteBoolean("AnimateBackground", mAnimateBackground);
    RegistryWriteString("ClientId", mClientId);
    RegistryWriteInteger("TipIdx", mTipIndex);
    // Last, as it writes the batch out.
    GlivApp::WriteToRegistry();
}

void OrvoApp::Set3DAcceleration(bool want3D, bool flag) {
    if (!want3D) {
        mArtRes = 600;
        mFullscreenDepth = 16;
        mWidth = 800;
        mHeight = 600;
        if (mWas3D) {
            gRequest3D = false;
            if (mLargestArtRes == 1200) {
                mWriteArtRes = true;
                mArtRes = 768;
            } else {
                RegistryWriteBoolean("Is3D", false);
            }
            mReInit = true;
            Shutdown();
            return;
        }
    }
    SwitchScreenMode(mWantWindowed, want3D, flag);
}

} // namespace Gliv
