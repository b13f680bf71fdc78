#pragma once

// The application as its driver sees it. The application object derives from
// this: the driver runs the lifecycle through these operations and steps the
// state below, which the application reads and writes as well.

#include "foundation/Ratio.h"
#include "foundation/Rect.h"
#include "graphics/SharedRenderTarget.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace Gliv {

class IAppDriver;
class IAudioDriver;
class ICfgCompiler;
class ICfgMachine;
class IFileDriver;
class IGraphicsDriver;
class IResStreamsDriver;
class Image;
class MusicInterface;
class SoundManager;
class WidgetManager;

class DriverApp {
public:
    static constexpr int kCursorCount = 13;

    DriverApp() = default;
    DriverApp(const DriverApp&) = delete;
    DriverApp& operator=(const DriverApp&) = delete;
    virtual ~DriverApp() = default;

    virtual void OnLoaderFinished() = 0;
    virtual void UpdateFrames() = 0;
    virtual MusicInterface* CreateMusicInterface() = 0;
    virtual void OnInitDone() = 0;
    virtual void PreShutdown() = 0;
    virtual void OnLoopEnded() = 0;
    virtual void LoadingThreadProc() = 0;
    virtual void WriteToRegistry() = 0;
    virtual void ReadFromRegistry() = 0;
    virtual void OnBeforeWindow() = 0;
    virtual bool ShouldReInit() = 0;
    virtual void OnUrlOpenFailed(const std::string& url) = 0;
    virtual void OnUrlOpened(const std::string& url) = 0;
    virtual void Shutdown() = 0;
    virtual void SetMusicVolume(double volume) = 0;
    virtual void SetSfxVolume(double volume) = 0;
    virtual void Mute(bool autoMute) = 0;
    virtual void Unmute(bool autoMute) = 0;
    virtual void ScreenModeChanged() = 0;
    virtual void ScreenBoundsChanged() = 0;
    virtual void SetWindowed(bool windowed) = 0;
    virtual void GotFocus() = 0;
    virtual void LostFocus() = 0;
    virtual void LoadPartnerProperties() = 0;
    virtual bool Is3DAccelerated() = 0;
    virtual void ProcessSafeDeleteWidgets() = 0;
    virtual std::wstring GetString(const std::string& key, const std::wstring& defaultValue) = 0;
    virtual void SetString(const std::string& key, const std::wstring& value) = 0;

    IAppDriver* mAppDriver = nullptr;
    IAudioDriver* mAudioDriver = nullptr;
    // Set by the application driver when it creates the window and device.
    IGraphicsDriver* mGraphicsDriver = nullptr;
    // The process-wide file driver; not owned.
    IFileDriver* mFileDriver = nullptr;
    IResStreamsDriver* mResStreamsDriver = nullptr;
    // A compiled configuration program and its compiler; nothing in the
    // framework fills them, and the driver destroys what they hold at the end.
    ICfgMachine* mCfgMachine = nullptr;
    ICfgCompiler* mCfgCompiler = nullptr;
    std::string mProductName;
    std::wstring mTitle;
    // While empty, no preference is read or written.
    std::string mPrefsKey;
    int mLagGraceMs = 0;
    // Remembered window placement; -1 = none.
    int mPreferredX = -1;
    int mPreferredY = -1;
    int mPreferredWidth = -1;
    int mPreferredHeight = -1;
    int mWidth = 0;
    int mHeight = 0;
    int mFullscreenDepth = 0;
    double mMusicVolume = 0.0;
    double mSfxVolume = 0.0;
    bool mSingleInstance = false;
    WidgetManager* mWidgetManager = nullptr;
    bool mQuitting = false;
    bool mUnwindLoops = false;
    bool mWantWindowed = true;
    uint32_t mStartTime = 0;
    MusicInterface* mMusicInterface = nullptr;
    bool mPrefsLoaded = false;
    std::string mVersionText;
    Image* mCursorPictures[kCursorCount] = {};
    bool mUrlOpening = false;
    bool mQuitAfterUrl = false;
    std::string mUrlBeingOpened;
    bool mMuteWhenInactive = true;
    std::unique_ptr<SharedRenderTarget::Pool> mSharedRenderTargetPool;
    // Frame pacing: see the application driver's update step.
    int mUpdateBurstCount = 0;
    int mUpdateIntervalMs = 10;
    bool mDrawing = false;
    bool mUpdatedSinceDraw = true;
    double mFractionalUpdates = 0.0;
    double mLagMs = 0.0;
    uint64_t mLastClockMs = 0;
    int mTickCount = 0;
    int mStepPhase = 0;
    int mStepNesting = 0;
    int mBacklogLimit = 10;
    double mSpeedFactor = 1.0;
    uint64_t mLastPresentTime = 0;
    uint64_t mNextPresentTime = 0;
    // Draws are held to the display's refresh rate: without a swap that
    // waits for the display (none under a virtual server, or when the driver
    // ignores the swap interval) a draw after every update would make 100
    // frames a second, the ones beyond the display's rate never seen. 0 draws
    // after every update.
    int mRefreshHz = 60;
    double mNextDrawMs = 0.0;
    int mActiveCursor = 0;
    SoundManager* mSoundManager = nullptr;
    bool mHasFocus = true;
    // While set, the widget update and the redraw are skipped.
    bool mMinimized = false;
    bool mActive = true;
    bool mFpsOverlayOn = false;
    int mFPSMode = 0;
    double mFPSUpdateMs = 0.0;
    int mFPSUpdateSamples = 0;
    double mFPSDrawMs = 0.0;
    int mFPSDrawSamples = 0;
    float mVirtualFPS = 0.0f;
    // Shared with the loading thread.
    bool mLoaderAutoStart = true;
    std::atomic<bool> mLoaderStarted{false};
    std::atomic<bool> mLoaderReturned{false};
    std::atomic<bool> mLoaderWrapUpDone{false};
    std::atomic<bool> mFavourLoader{false};
    bool mCustomCursorsOn = false;
    std::atomic<int> mLoaderTasksTotal{0};
    std::atomic<int> mLoaderTasksDone{0};
    bool mDebugKeysOn = false;
    int mDisplayHz = 100;
    bool mUpdateOnVSync = false;
    bool mAllowWidescreen = false;
    bool mCenterScreen = true;
    // The graphics driver fits the picture into the window as it really is,
    // aspect kept with bars, whatever size the desktop gave it.
    bool mFitToWindow = false;
    // The application runs in a window only: full screen is never entered.
    bool mWindowedOnly = false;
    TRect<int> mScreenPlacement;
    Ratio mMinAspect;
    Ratio mMaxAspect;
    int mDesktopWidth = 0;
    int mDesktopHeight = 0;
    int mDebugDisplayMode = 0;};

} // namespace Gliv
