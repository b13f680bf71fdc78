/*
 * Does the game's per-frame work and answers the framework's calls for sounds, voices, dialogs,
 * command-line switches, focus and screen mode. PlayVoice does not start a voice itself: it fills
 * a single pending slot, and UpdateVoices, run from UpdateFrames, moves that voice to the current
 * slot once it is free. The focus and screen-mode handlers re-apply state held in members, such as
 * the Zen volumes. At shutdown PreShutdown calls DiscardWidgets, which clears the widget pointers
 * so that the null tests elsewhere keep working.
 */
#include "game/app/OrvoApp.h"

#include "animation/QADefinition.h"
#include "animation/QuilAnim.h"
#include "audio/SoundInstance.h"
#include "audio/SoundManager.h"
#include "foundation/Ratio.h"
#include "foundation/StringUtils.h"
#include "framework/Dialog.h"
#include "widgets/WidgetManager.h"
#include "game/app/BinauralManager.h"
#include "game/app/OrvoDialog.h"
#include "game/app/WindowedButtonWidget.h"
#include "game/resources/ResourceTable.h"
#include "resources/ResourceManager.h"

#include <algorithm>

namespace Gliv {

namespace {

// Taken off once per UpdateVoices call, so a voice at volume 1.0 fades out in about twenty calls.
constexpr double kVoiceFadeStep = 0.05;
constexpr int kTimedFramesInBackground = 35;

} // namespace

void OrvoApp::ButtonPress(int) {}

void OrvoApp::ButtonDepress(int id) {
    if (id == kWindowedButtonId)
        SwitchScreenMode(true, Is3DAccelerated(), false);
}

void OrvoApp::PlaySample(int soundId, int pan, double volume, double pitch) {
    if (!mSoundManager)
        return;
    SoundInstance* instance = mSoundManager->GetSoundInstance(static_cast<unsigned>(soundId));
    if (!instance)
        return;
    instance->SetVolume(volume);
    instance->SetPan(pan);
    instance->AdjustPitch(pitch);
    instance->Play(false, true);
}

// Queues a voice in the one pending slot; a voice still waiting there is released unheard. If no
// instance can be had the slot stays empty and nothing will play.
void OrvoApp::PlayVoice(int soundId, int pan, double volume, int interruptKey) {
    if (mPendingVoice) {
        mPendingVoice->Release();
        mPendingVoice = nullptr;
    }
    if (mSoundManager)
        mPendingVoice = mSoundManager->GetSoundInstance(static_cast<unsigned>(soundId));
    if (mPendingVoice) {
        mPendingVoice->SetVolumeGroup(kVoiceGroup);
        mPendingVoice->SetVolume(volume);
        mPendingVoice->SetPan(pan);
    }
    // The current voice is faded if the key names it, if the key is -2, or if it names the voice
    // just replaced and that one was already causing a fade. With 5 playing and 7 waiting on a
    // fade, queuing 9 with key 7 keeps the fade going. mPendingVoiceId must still hold the
    // replaced id here, so it is overwritten afterwards.
    mFadeCurrentVoice = interruptKey == mCurrentVoiceId ||
                        (interruptKey == mPendingVoiceId && mFadeCurrentVoice) || interruptKey == -2;
    mPendingVoiceId = soundId;
}

// Without the fade flag a pending voice waits for the current one to end by itself.
void OrvoApp::UpdateVoices() {
    if (mCurrentVoice) {
        double volume = mCurrentVoice->GetVolume();
        if (mPendingVoice && mFadeCurrentVoice) {
            volume = std::max(0.0, volume - kVoiceFadeStep);
            mCurrentVoice->SetVolume(volume);
        }
        // The clamp above ends a fade at exactly 0.0, so the equality test holds even when the
        // last step overshoots. The pending voice can then start in this same call.
        if (!mCurrentVoice->IsPlaying() || volume == 0.0) {
            mCurrentVoice->Release();
            mCurrentVoice = nullptr;
            mCurrentVoiceId = -1;
        }
        if (mCurrentVoice)
            return;
    }
    if (!mPendingVoice)
        return;
    mCurrentVoice = mPendingVoice;
    mCurrentVoiceId = mPendingVoiceId;
    // The instance has moved to the current slot. Were it left here too, the next PlayVoice would
    // release the voice that is playing.
    mPendingVoice = nullptr;
    mPendingVoiceId = -1;
    mFadeCurrentVoice = false;
    mCurrentVoice->Play(false, false);
}

void OrvoApp::UpdateFrames() {
    ShowPostedPopups();

    if (mActive) {
        if (mMainMenu && mMainMenu->IsInterfaceReady())
            mMainMenuReady = true;
        mInactiveFrames = 0;
    } else if (!mMainMenuReady) {
        mInactiveFrames = 0;
    } else {
        ++mInactiveFrames;
    }
    // Once the title screen was up, the game freezes in the background; a
    // game against the clock runs on for a few frames first.
    const int framesInBackground = mBoard != nullptr && mBoard->IsTimedMode() ? kTimedFramesInBackground : 0;
    // The first background frame counts as 1, so a limit of 0 freezes the game at once, while 35
    // lets frames 1 to 35 run and stops at 36.
    if (mInactiveFrames <= framesInBackground)
        GlivApp::UpdateFrames();
    if (mDialogBackdrop)
        mDialogBackdrop->UpdateLevel(&mDialogBackdropAlpha);

    // Voices, the binaural manager and the quit countdown go on even while the game itself is
    // frozen.
    UpdateVoices();
    if (mBinauralManager != nullptr)
        mBinauralManager->Update();

    // Zero means that no countdown is running; a value of 1 shuts down in this very frame.
    if (mQuitCountdown > 0) {
        --mQuitCountdown;
        if (mQuitCountdown == 0)
            Shutdown();
    }
}

Dialog* OrvoApp::NewDialog(int id, bool modal, const std::wstring& header, const std::wstring& lines,
                           const std::wstring& footer, int buttonMode) {
    auto* dialog = new OrvoDialog(GetImageById(IMAGE_DIALOG_BACKGROUND), GetImageById(IMAGE_DIALOG_BUTTON), id, modal,
                                  header, lines, footer, buttonMode);
    // Escape backs out of every box: its second button (No, Cancel) or its
    // only one.
    dialog->mAllowEscape = true;
    return dialog;
}

bool OrvoApp::HandleCmdLineParam(const std::string& param, const std::string& value) {
    if (param == "-testbkg") {
        mTestBackground = value;
    } else if (param == "-600" || param == "-768" || param == "-1200") {
        // Dropping the dash leaves the number: -768 gives a height of 768 and a width of 768 * 4 /
        // 3 = 1024.
        mArtRes = std::stoi(param.substr(1));
        mHeight = mArtRes;
        mWidth = mArtRes * 4 / 3;
        // Makes ReadFromRegistry leave this size alone instead of loading the stored one.
        mArtResFromCommandLine = true;
    } else if (param == "-wide") {
        mAllowWidescreen = true;
        mMinAspect = Ratio(1920, 1200);
        mMaxAspect = Ratio(1920, 1200);
    } else if (param == "-zen") {
        mStartZen = true;
    } else if (param == "-classic") {
        mStartClassic = true;
    } else if (param == "-speed") {
        mStartSpeed = true;
    } else if (param == "-quest" || param == "-webroot") {
        // Accepted; they have no effect in this game.
    } else {
        return GlivApp::HandleCmdLineParam(param, value);
    }
    return true;
}

void OrvoApp::ScreenModeChanged() {
    // Both values are kept from earlier modes: Set3DAcceleration asks whether 3D was ever on and
    // how large the art has been, not what holds now.
    mWas3D = mWas3D || Is3DAccelerated();
    mLargestArtRes = std::max(mLargestArtRes, mArtRes);
}

void OrvoApp::SwitchScreenMode(bool windowed, bool want3D, bool force) {
    GlivApp::SwitchScreenMode(windowed, want3D, force);
    // Placed after the switch, from the virtual area as it then stands. The button shows in full
    // screen, unless the game can run in a window only.
    PlaceWindowedButton();
    if (mWindowedButton)
        mWindowedButton->SetVisible(!mWantWindowed && !mWindowedOnly);
}

void OrvoApp::OnModalShown() {
    if (!mDialogOrder.empty())
        mWidgetManager->SetFocus(mDialogOrder.back());
}

void OrvoApp::GotFocus() {
    GlivApp::GotFocus();
    if (!mSoundManager)
        return;
    mSoundManager->SetVolume(kZenAmbientGroup, mZenAmbientVolume);
    mSoundManager->SetVolume(kZenBinauralGroup, mZenBinauralVolume);
    mSoundManager->SetVolume(kZenBreathGroup, mZenBreathVolume);
}

void OrvoApp::LostFocus() {
    GlivApp::LostFocus();
    if (!mSoundManager)
        return;
    // Mutes the groups but leaves the volume fields alone, as GotFocus restores the player's
    // levels from them.
    mSoundManager->SetVolume(kZenAmbientGroup, 0.0);
    mSoundManager->SetVolume(kZenBinauralGroup, 0.0);
    mSoundManager->SetVolume(kZenBreathGroup, 0.0);
}

void OrvoApp::ApplyNo3DDefaults() {
    if (Is3DAccelerated())
        return;
    mArtRes = 600;
    mFullscreenDepth = 16;
    mWidth = 800;
    mHeight = 600;
}

void OrvoApp::PreShutdown() {
    ++mTipIndex;
    ProcessSafeDeleteWidgets();
    DiscardWidgets();
}

void OrvoApp::DiscardWidgets() {
    // The board goes first: leaving the tree saves its game.
    if (mBoard) {
        DiscardWidget(mBoard->GetWidget());
        mBoard = nullptr;
    }
    // The loop takes the addresses of the members, so that the null reaches the field and not a
    // copy of it.
    for (Widget** screen : {&mMenu, &mSecretMenu, &mLoaderScreen}) {
        DiscardWidget(*screen);
        *screen = nullptr;
    }
    if (mMainMenu) {
        DiscardWidget(mMainMenu->GetWidget());
        mMainMenu = nullptr;
    }
    if (mQuestMenu) {
        DiscardWidget(mQuestMenu->GetWidget());
        mQuestMenu = nullptr;
    }
    DiscardWidget(mTooltipManager);
    mTooltipManager = nullptr;
    DiscardWidget(mWindowedButton);
    mWindowedButton = nullptr;
    DiscardWidget(mResizeWidget);
    mResizeWidget = nullptr;
    if (mDialogBackdrop) {
        DiscardWidget(mDialogBackdrop->GetWidget());
        mDialogBackdrop = nullptr;
    }
}

// Starts param on the animations whose root instance is the sprite's topmost ancestor. A command
// other than "play" returns false.
bool OrvoApp::QuilAnimCommand(int, QASpriteInst* sprite, const std::string& command, const std::string& param) {
    if (command != "play")
        return false;
    QASpriteInst* root = sprite;
    while (root && root->mParent)
        root = root->mParent;
    std::vector<QuilAnim*> anims;
    {
        // The lock covers the copying alone; Play runs on the copied list without it.
        AutoCrit lock(mAppLock);
        anims.assign(mQuilAnimSet.begin(), mQuilAnimSet.end());
    }
    for (QuilAnim* anim : anims)
        if (anim->mRootInstance == root)
            anim->Play(param, true);
    return true;
}

// The name is matched in upper case behind a prefix: "tick" looks for SOUND_TICK. A sound that is
// not loaded gives -1 and is skipped.
void OrvoApp::QuilAnimPlaySample(const std::string& name, int pan, double volume, double pitch) {
    const int id = mResourceManager->GetLoadedSoundId("SOUND_" + StringToUpper(name));
    if (id != -1)
        PlaySample(id, pan, volume, pitch);
}

} // namespace Gliv
