/*
 * Takes the application from its defaults through start-up, the run loop and the loading thread to
 * an orderly end. InitAppDriver must come first, as the later steps read the fields it fills; Init
 * then loads the settings and creates the window and sound, and Start loops over UpdateAppStep
 * until mQuitting is set. The state lives mostly in the DriverApp that the driver points to.
 * Shutdown sets mQuitting and saves the settings, while the destructor joins the loader before it
 * frees what the loader may use.
 */
#include "platform/macos/MacosxAppDriver.h"

#include "audio/MusicInterface.h"
#include "audio/SoundManager.h"
#include "foundation/IFileDriver.h"
#include "foundation/StringUtils.h"
#include "graphics/opengl/GLCalls.h"
#include "graphics/opengl/MacosxGraphicsDriver.h"
#include "pak/PakInterface.h"
#include "platform/macos/DriverApp.h"
#include "platform/macos/GlivApplicationDelegate.h"
#include "platform/macos/GlivOpenGLView.h"
#include "platform/macos/GlivWindow.h"
#include "platform/macos/ICfgMachine.h"
#include "platform/macos/IAudioDriver.h"
#include "platform/macos/MacosxAppDriverHost.h"
#include "platform/macos/MacosxFileDriver.h"
#include "platform/sdl/Clock.h"
#include "platform/sdl/Cursors.h"
#include "platform/sdl/InstanceLock.h"
#include "platform/sdl/PrefsStore.h"
#include "resources/ResStreamsDriver.h"
#include "widgets/WidgetManager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace Gliv {

namespace {

// The resource streams fill their textures through the device's OpenGL table
// and wrap them as images of the graphics driver they are handed.
void InstallResStreamsGL() {
    // Each wrapper goes through gGL when it is called, not when it is installed.
    gResStreamsGL.mGenTextures = [](int count, unsigned int* names) { gGL.GenTextures(count, names); };
    gResStreamsGL.mPixelStorei = [](unsigned int name, int value) { gGL.PixelStorei(name, value); };
    gResStreamsGL.mBindTexture = [](unsigned int target, unsigned int texture) { gGL.BindTexture(target, texture); };
    gResStreamsGL.mTexImage2D = [](unsigned int target, int level, int internalFormat, int width, int height,
                                   int border, unsigned int format, unsigned int type, const void* pixels) {
        gGL.TexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
    };
    gResStreamsGL.mTexSubImage2D = [](unsigned int target, int level, int x, int y, int width, int height,
                                      unsigned int format, unsigned int type, const void* pixels) {
        gGL.TexSubImage2D(target, level, x, y, width, height, format, type, pixels);
    };
    // The cast from void* holds only if the device was handed over as a MacosxGraphicsDriver
    // pointer, as HandGraphicsDriverToResStreams does; a pointer to one of its base classes could
    // have another address.
    gResStreamsGL.mCreateImage = [](void* device, const std::string& name, unsigned int texture, int width,
                                    int height) {
        return static_cast<MacosxGraphicsDriver*>(device)->CreateDeviceImageFromTexture(name, texture, width, height);
    };
}

} // namespace

MacosxAppDriver::MacosxAppDriver(DriverApp* app) : mApp(app) {
    AttachAppDelegate(*this);
}

// Shutdown still calls the music interface, so it runs before the deletes; it does nothing when
// the application is already quitting. The graphics driver goes before CloseMainWindow because its
// textures need the view's context.
MacosxAppDriver::~MacosxAppDriver() {
    // The loading thread may still use the sound manager and the music.
    WaitForLoadingThread();
    Shutdown();
    DestroyGraphicsDriver();
    delete mApp->mMusicInterface;
    mApp->mMusicInterface = nullptr;
    delete mApp->mSoundManager;
    mApp->mSoundManager = nullptr;
    CloseMainWindow(*this);
    // The machine is destroyed before the compiler that made it.
    if (mApp->mCfgMachine) {
        mApp->mCfgMachine->MachineDestroy();
        mApp->mCfgMachine = nullptr;
    }
    if (mApp->mCfgCompiler) {
        mApp->mCfgCompiler->CompilerDestroy();
        mApp->mCfgCompiler = nullptr;
    }
    for (std::unique_ptr<Host::HostCursor>& cursor : mCursors)
        cursor.reset();
    DetachAppDelegate(*this);
}

// Does nothing until both the resource streams and the graphics driver exist. The OpenGL wrappers
// are installed before SetDevice, so they are in place once the streams have a device.
void MacosxAppDriver::HandGraphicsDriverToResStreams() {
    if (!mApp->mResStreamsDriver || !mGraphicsDriver)
        return;
    InstallResStreamsGL();
    mApp->mResStreamsDriver->SetDevice(mGraphicsDriver);
}

bool MacosxAppDriver::InitAppDriver() {
    DriverApp& app = *mApp;
    app.mSingleInstance = true;
    app.mVersionText = GetBundleVersion();

    app.mWidth = 640;
    app.mHeight = 480;
    app.mFullscreenDepth = 16;
    app.mUpdateIntervalMs = 10;
    app.mBacklogLimit = 10;
    app.mSpeedFactor = 1.0;
    app.mMusicVolume = 0.85;
    app.mSfxVolume = 0.85;
    app.mDisplayHz = 100;
    app.mWantWindowed = true;
    app.mCenterScreen = true;
    app.mLoaderAutoStart = true;
    app.mUpdatedSinceDraw = true;
    app.mProductName = "Product";
    app.mTitle = L"GlivApp";
    app.mMinAspect = Ratio(4, 3);
    app.mMaxAspect = Ratio(16, 10);
    app.mPreferredX = app.mPreferredY = app.mPreferredWidth = app.mPreferredHeight = -1;
    app.mLoaderStarted = false;
    app.mLoaderReturned = false;
    app.mLoaderWrapUpDone = false;
    app.mFavourLoader = false;
    app.mLoaderTasksTotal = 0;
    app.mLoaderTasksDone = 0;
    // The destructor tests these two pointers, so they must be null while the slots are empty.
    app.mCfgMachine = nullptr;
    app.mCfgCompiler = nullptr;
    std::fill(std::begin(app.mCursorPictures), std::end(app.mCursorPictures), nullptr);

    // One clock reading serves all three fields, so they start out in agreement. mStartTime keeps
    // only the low 32 bits, which wrap after about 49.7 days of milliseconds.
    const uint64_t now = Host::GetClockMs();
    app.mStartTime = static_cast<uint32_t>(now);
    app.mLastPresentTime = now;
    app.mNextPresentTime = now;
    app.mLastClockMs = 0;

    GetMainScreenSize(&app.mDesktopWidth, &app.mDesktopHeight);

    app.SetString("UPDATE_CHECK_TITLE", L"Update Check");
    app.SetString("UPDATE_CHECK_BODY", L"Checking if there are any updates available for this product ...");
    app.SetString("UP_TO_DATE_TITLE", L"Up to Date");
    app.SetString("UP_TO_DATE_BODY", L"There are no updates available for this product at this time.");
    app.SetString("NEW_VERSION_TITLE", L"New Version");
    app.SetString("NEW_VERSION_BODY",
                  L"There is an update available for this product.  Would you like to visit the web site to "
                  L"download it?");
    return true;
}

// The order matters: the settings are read before the preferences key is passed on, the save
// folder is set up before the instance lock is sought in it, and the lock is tested before a
// second copy could open a window or sound.
void MacosxAppDriver::Init() {
    DriverApp& app = *mApp;
    if (app.mQuitting)
        return;
    app.LoadPartnerProperties();
    app.ReadFromRegistry();
    // Only a MacosxFileDriver takes the key; with another file driver the cast gives null and the
    // step is skipped.
    if (auto* fileDriver = dynamic_cast<MacosxFileDriver*>(app.mFileDriver))
        fileDriver->SetPrefsKey(app.mPrefsKey);
    app.mFileDriver->InitSaveDataFolder();
    // Without the archive the game reads its loose files.
    if (gPakInterface)
        gPakInterface->AddPakFile(app.mFileDriver->GetLoadDataPath() + "main.pak");
    // With mSingleInstance false the lock is not even tried.
    if (app.mSingleInstance && ActivateOtherInstance()) {
        // A silent exit would look like a start that failed for no reason;
        // the window of the running copy cannot be raised from here.
        const std::wstring text = app.mTitle + L" is already running for this user. Switch to its window to play.";
        std::fprintf(stderr, "%s\n", WStringToUTF8(text).c_str());
        Popup(text, app.mTitle, 0);
        DoExit(1);
    }
    app.OnBeforeWindow();
    if (app.mWidgetManager) {
        const TRect<int> screen(0, 0, app.mWidth, app.mHeight);
        app.mWidgetManager->Resize(screen, screen);
    }
    CreateWindowAndDevice();
    app.mSoundManager = app.mAudioDriver->CreateSoundManager();
    // The volume fields were set before there was a sound manager or music interface, so each is
    // sent through its setter once its object has been created.
    app.SetSfxVolume(app.mSfxVolume);
    app.mMusicInterface = app.CreateMusicInterface();
    app.SetMusicVolume(app.mMusicVolume);
    app.OnInitDone();
}

void MacosxAppDriver::Start() {
    DriverApp& app = *mApp;
    if (app.mQuitting)
        return;
    if (app.mLoaderAutoStart)
        StartLoadingThread();
    ShowMainWindow(*this);
    while (!app.mQuitting) {
        // Cleared before every step, so setting mUnwindLoops alone does not end this loop; only
        // mQuitting does.
        app.mUnwindLoops = false;
        UpdateAppStep(nullptr);
    }
    app.ProcessSafeDeleteWidgets();
    // The loader is joined before OnLoopEnded, which therefore never runs beside it. Writing the
    // settings after that call lets its changes be saved too, and the flush comes last because
    // registry writes are held until then.
    WaitForLoadingThread();
    app.OnLoopEnded();
    app.WriteToRegistry();
    FlushPrefs();
}

void MacosxAppDriver::Shutdown() {
    DriverApp& app = *mApp;
    if (app.mQuitting)
        return;
    app.mUnwindLoops = true;
    // Set before PreShutdown and the saving steps, so a nested call to Shutdown returns at once
    // instead of repeating them.
    app.mQuitting = true;
    app.PreShutdown();
    if (app.mMusicInterface)
        app.mMusicInterface->StopAllMusic();
    StoreWindowPlacement(*this);
    // The next run starts from a window.
    if (IsFullScreen(*this) && app.ShouldReInit())
        LeaveFullScreen(*this);
    // Settings that were never loaded are still defaults, and writing them would replace the
    // user's stored values.
    if (app.mPrefsLoaded)
        app.WriteToRegistry();
    FlushPrefs();
}

void MacosxAppDriver::DoExit(int code) {
    // std::exit does not unwind the callers, so the final flush in Start is never reached from
    // here; held preference changes have to be written first.
    FlushPrefs();
    std::fflush(nullptr);
    std::exit(code);
}

int MacosxAppDriver::Popup(const std::string& text, const std::string& title, int type) {
    return MsgBox(StringToWString(text), StringToWString(title), type);
}

// Both overloads end in the virtual MsgBox, so overriding that one method catches every popup.
int MacosxAppDriver::Popup(const std::wstring& text, const std::wstring& title, int type) {
    return MsgBox(text, title, type);
}

void MacosxAppDriver::ShowFatalError(const std::string& text) {
    ShowFatalError(StringToWString(text));
}

// Once the application is quitting, the text goes neither to the error stream nor to a box.
void MacosxAppDriver::ShowFatalError(const std::wstring& text) {
    if (mApp->mQuitting)
        return;
    // A start that fails is read from the error stream by whatever started
    // it, whether or not a box can be shown.
    std::fprintf(stderr, "%s\n", WStringToUTF8(text).c_str());
    Popup(text, mApp->GetString("FATAL_ERROR", L"FATAL ERROR"), 16);
}

int MacosxAppDriver::MsgBox(const std::wstring& text, const std::wstring& title, int type) {
    // The box blocks until it is answered, so no answer can arrive after the call.
    return MapAlertReturnCode(type, RunAlert(*this, text, title, type));
}

std::string MacosxAppDriver::GetDiagnosticsText() {
    return std::string();
}

bool MacosxAppDriver::HandleCmdLineParam(const std::string&, const std::string&) {
    return false;
}

// Static because pthread_create takes a plain function; the driver travels as the void* argument.
// mLoaderReturned is set only after LoadingThreadProc has come back, on a thread or not.
void* MacosxAppDriver::LoadingThreadMain(void* driver) {
    auto* self = static_cast<MacosxAppDriver*>(driver);
    self->mApp->LoadingThreadProc();
    self->mApp->mLoaderReturned = true;
    return nullptr;
}

// Later calls do nothing, since mLoaderStarted stays set. Both flags are written before the thread
// is created, so the loader starts with them in place. If creation fails, the caller blocks until
// loading is done and mLoadingThreadJoinable stays false, leaving nothing to join.
void MacosxAppDriver::StartLoadingThread() {
    DriverApp& app = *mApp;
    if (app.mLoaderStarted)
        return;
    app.mFavourLoader = true;
    app.mLoaderStarted = true;
    if (pthread_create(&mLoadingThread, nullptr, &MacosxAppDriver::LoadingThreadMain, this) == 0) {
        mLoadingThreadJoinable = true;
        return;
    }
    // Without a thread the loading still has to happen before anyone waits for it.
    LoadingThreadMain(this);
}

// Start and the destructor both come here. Clearing the flag makes the second call return at once;
// joining the same thread twice is undefined.
void MacosxAppDriver::WaitForLoadingThread() {
    if (!mLoadingThreadJoinable)
        return;
    pthread_join(mLoadingThread, nullptr);
    mLoadingThreadJoinable = false;
}

// The finished flag outranks the counters, and a total of 0 gives 0.0 rather than a division by
// zero. With 30 of 120 tasks done the result is 0.25; 130 of 120 is capped at 1.0. The cast comes
// before the division, as integer division would give 0 for 30 of 120.
double MacosxAppDriver::GetLoadingThreadProgress() {
    const DriverApp& app = *mApp;
    if (app.mLoaderWrapUpDone)
        return 1.0;
    if (!app.mLoaderStarted)
        return 0.0;
    const int total = app.mLoaderTasksTotal;
    if (total == 0)
        return 0.0;
    return std::min(1.0, static_cast<double>(app.mLoaderTasksDone) / total);
}

bool MacosxAppDriver::Is3DAccelerated() {
    return true;
}

bool MacosxAppDriver::CheckSignature(const Buffer&, const std::string&) {
    return true;
}

// The lock is a member, not a local, so that it lasts beyond this call. Its name is the
// preferences key, or the product name when that key is empty. Taking the lock and failing to take
// it for other reasons both return false, so start-up goes on.
bool MacosxAppDriver::ActivateOtherInstance() {
    if (!mInstanceLock)
        mInstanceLock = std::make_unique<Host::InstanceLock>();
    // A lock that cannot be taken at all says nothing about other copies.
    // The lock lies in the save folder, so two copies that would share the
    // players and saved games meet it whatever else their starts differ in.
    const std::string& name = mApp->mPrefsKey.empty() ? mApp->mProductName : mApp->mPrefsKey;
    return mInstanceLock->Acquire(mApp->mFileDriver->GetSaveDataPath(), name) ==
           Host::InstanceLock::Status::kHeldElsewhere;
}

void MacosxAppDriver::SetEventPump(IEventPump* pump) {
    mEventPump = pump;
}

} // namespace Gliv
