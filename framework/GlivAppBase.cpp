/*
 * Builds the drivers and managers of the application, runs its fixed updates and holds its
 * settings, while window, cursor, preference and lifecycle requests are passed on to the
 * application driver. A properties file is read from a loaded resource package or else the pak
 * layer, then parsed back into this object, whose setters fill the typed maps the getters search.
 * Properties have to be loaded before the preferences are read, because one of them can name the
 * preferences key. Widget deletion is delayed through a queue and a pin list, both measured
 * against the current update-step depth.
 */
#include "framework/GlivAppBase.h"
#include "framework/Request3D.h"

#include "audio/MusicInterface.h"
#include "audio/SoundManager.h"
#include "foundation/Buffer.h"
#include "foundation/CurvedVal.h"
#include "foundation/DataFile.h"
#include "foundation/IFileDriver.h"
#include "foundation/MersenneTwister.h"
#include "foundation/StrFormat.h"
#include "foundation/StringUtils.h"
#include "framework/Dialog.h"
#include "graphics/codecs/ImageDecodeAhead.h"
#include "graphics/fonts/SysFont.h"
#include "platform/macos/IAudioDriver.h"
#include "platform/macos/IGamepadDriver.h"
#include "platform/macos/MacosxAppDriver.h"
#include "platform/macos/MacosxAudioDriver.h"
#include "platform/macos/MacosxFileDriver.h"
#include "platform/macos/NullGamepadDriver.h"
#include "platform/sdl/Clock.h"
#include "platform/sdl/TickBeacon.h"
#include "resources/ResStreamsDriver.h"
#include "resources/ResStreamsManager.h"
#include "resources/ResourceManager.h"
#include "widgets/WidgetManager.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <list>
#include <memory>

namespace Gliv {

GlivAppBase* gAppBase = nullptr;
bool gRequest3D = false;

namespace {

// The registry key becomes folder levels of the save path and the name of the
// preference domain, so it may only name plain folders below them.
bool IsPlainRegistryKey(const std::string& key) {
    // Accepts names separated by backslashes: "Maker\Game" passes as two segments. A leading,
    // trailing or doubled backslash yields an empty segment, which is refused like "." and "..".
    if (key.empty())
        return false;
    std::string::size_type start = 0;
    while (true) {
        auto end = key.find('\\', start);
        if (end == std::string::npos)
            end = key.size();
        const std::string segment = key.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..")
            return false;
        // Taken as unsigned, so bytes above 127, such as those of UTF-8 letters, fall outside the
        // ranges on every platform. A forward slash is refused too, as it would open a folder
        // level of its own.
        for (unsigned char c : segment) {
            const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                               c == ' ' || c == '.' || c == '-' || c == '_';
            if (!plain)
                return false;
        }
        // A separator that was found lies below the size, so this holds only after the last
        // segment has passed.
        if (end == key.size())
            return true;
        start = end + 1;
    }
}

// Volumes are kept as whole hundredths; rounding lets a stored value read back unchanged.
// Window positions and sizes beyond this fit on no display.
constexpr int kMaxWindowCoordinate = 32767;

// Plain truncation would lose a step: 0.29 * 100.0 is 28.999999999999996 in a double, which a cast
// alone turns into 28 and lround into 29.
int VolumeToPercent(double volume) {
    return static_cast<int>(std::lround(volume * 100.0));
}

// Time-based curves read the application's tick count through this copy, which
// outlives any one application object, so a curve made while one application
// ran never reads a counter that has gone with it.
int sCurveTickCount = 0;

} // namespace

// The order matters: the drivers are created first, then the global pointers are set, then the
// drivers are initialised, and the two resource managers come last. Code run by the later steps
// can already reach the application through the globals.
GlivAppBase::GlivAppBase() {
    mMainThread = pthread_self();
    mDecodeAhead = std::make_unique<ImageLib::DecodeAhead>(ImageLib::DecodeAhead::DefaultThreadCount());
    // The copy may still hold the count of an earlier application, so it is set before the curves
    // are pointed at it.
    sCurveTickCount = mTickCount;
    CurvedVal::SetUpdateCounter(&sCurveTickCount);
    // A file driver that is already installed is reused. The destructor does not delete it, so it
    // outlives this object, unlike the other drivers.
    if (!GetFileDriver())
        SetFileDriver(CreateFileDriver());
    mFileDriver = GetFileDriver();

    mAppDriver = new MacosxAppDriver(this);
    mAudioDriver = new MacosxAudioDriver(this);
    mGamepadDriver = new NullGamepadDriver();
    mResStreamsDriver = new MacosxResStreamsDriver();
    gAppBase = this;
    gGraphicsApp = this;
    gParticleApp = this;
    gAnimApp = this;
    gFontApp = this;
    mWidgetManager = new WidgetManager(this);

    mAppDriver->InitAppDriver();
    mFileDriver->InitFileDriver(this);
    mAudioDriver->InitAudioDriver();
    mGamepadDriver->InitGamepadDriver(this);
    mResStreamsDriver->Init(this);
    mResStreamsManager = new ResStreamsManager(this);
    mResourceManager = new ResourceManager(this);
}

// Takes things down from users to what they use: threads first, then dialogs and queued widgets,
// the widget manager, the resources, and only then the drivers. Moving a driver up would leave the
// objects above it without what they still release into.
GlivAppBase::~GlivAppBase() {
    // The loading thread works with the managers deleted below.
    static_cast<MacosxAppDriver*>(mAppDriver)->WaitForLoadingThread();
    // Its threads read files through the data-file layer.
    mDecodeAhead.reset();
    SysFont::ReleaseSharedFont();
    for (auto& [id, dialog] : mDialogsById) {
        // Detached first, so that the parent keeps no pointer to a deleted dialog.
        if (dialog->mParent)
            dialog->mParent->RemoveWidget(dialog);
        delete dialog;
    }
    mDialogsById.clear();
    mDialogOrder.clear();
    // Whatever still waits for deletion goes with the application.
    mStepNesting = 0;
    // An entry is due when its recorded depth is at least the current one. At depth 0 that covers
    // pinned widgets as well, so the queue is emptied.
    ProcessSafeDeleteWidgets();
    delete mWidgetManager;
    mWidgetManager = nullptr;
    // Its images, fonts and sounds go while the drivers that hold them exist.
    delete mResourceManager;
    mResourceManager = nullptr;
    DeleteSharedImages();
    mSharedRenderTargetPool.reset();
    mAppDriver->Shutdown();
    delete mAppDriver;
    mAppDriver = nullptr;
    delete mGamepadDriver;
    mGamepadDriver = nullptr;
    delete mAudioDriver;
    mAudioDriver = nullptr;
    // The manager goes before the driver of the same streams, the reverse of their creation.
    delete mResStreamsManager;
    mResStreamsManager = nullptr;
    delete mResStreamsDriver;
    mResStreamsDriver = nullptr;
    // Each global is cleared only while it still names this object, so an application that has
    // since taken its place keeps its registration.
    if (gGraphicsApp == this)
        gGraphicsApp = nullptr;
    if (gParticleApp == this)
        gParticleApp = nullptr;
    if (gAnimApp == this)
        gAnimApp = nullptr;
    if (gFontApp == this)
        gFontApp = nullptr;
    if (gAppBase == this) {
        gAppBase = nullptr;
        CurvedVal::SetUpdateCounter(nullptr);
    }
}

void GlivAppBase::OnLoaderFinished() {}

// The tick count and its copy for the curves advance before anything else, so widgets and curves
// see the number of the update now running. A minimized application skips only the widget update;
// streams, gamepads, sound and music go on.
void GlivAppBase::UpdateFrames() {
    ++mTickCount;
    sCurveTickCount = mTickCount;
    Host::PublishTickCount(static_cast<uint64_t>(mTickCount));
    if (!mMinimized) {
        // Decided once before the update, so that an overlay switched on or off by a widget cannot
        // end a measurement that was never started.
        const bool timed = mFpsOverlayOn && (mFPSMode == 0 || mFPSMode == 1);
        const uint64_t start = timed ? Host::GetClockMs() : 0;
        mWidgetManager->UpdateFrame();
        if (timed) {
            // Samples and milliseconds grow together, so their quotient is the mean update time:
            // 10 updates adding up to 25 ms give 2.5 ms.
            ++mFPSUpdateSamples;
            mFPSUpdateMs += static_cast<double>(Host::GetClockMs() - start);
        }
    }
    if (mResStreamsManager)
        mResStreamsManager->Update();
    mGamepadDriver->Update();
    // Sound and music are optional here, and either pointer may be null.
    if (mSoundManager)
        mSoundManager->Update();
    if (mMusicInterface)
        mMusicInterface->Update();
    // Comes after the widget update, so images let go during this update can already be deleted in
    // it.
    PurgeSharedImages();
}

void GlivAppBase::OnInitDone() {}
void GlivAppBase::PreShutdown() {}
void GlivAppBase::OnLoopEnded() {}
void GlivAppBase::LoadingThreadProc() {}
void GlivAppBase::OnBeforeWindow() {}

// By default the program runs a single cycle; an override returning true asks for another with a
// new object.
bool GlivAppBase::ShouldReInit() {
    return false;
}

int GlivAppBase::MsgBox(const std::string& text, const std::string& title, int flags) {
    return mAppDriver->Popup(text, title, flags);
}

int GlivAppBase::MsgBox(const std::wstring& text, const std::wstring& title, int flags) {
    return mAppDriver->Popup(text, title, flags);
}

void GlivAppBase::ShowFatalError(const std::string& text) {
    mAppDriver->ShowFatalError(text);
}

void GlivAppBase::ShowFatalError(const std::wstring& text) {
    mAppDriver->ShowFatalError(text);
}

void GlivAppBase::OnUrlOpenFailed(const std::string&) {
    mUrlOpening = false;
}

void GlivAppBase::OnUrlOpened(const std::string&) {
    mUrlOpening = false;
    // Reached only when the URL did open. After a failure the application keeps running even if
    // quitting was asked for.
    if (mQuitAfterUrl)
        Shutdown();
}

bool GlivAppBase::OpenURL(const std::string& url, bool shutdownOnOpen) {
    return mAppDriver->OpenURL(url, shutdownOnOpen);
}

void GlivAppBase::ScreenModeChanged() {}
void GlivAppBase::ScreenBoundsChanged() {}

void GlivAppBase::ApplyScreenMode() {
    SwitchScreenMode(mWantWindowed, Is3DAccelerated(), true);
}

void GlivAppBase::SetWindowed(bool windowed) {
    SwitchScreenMode(windowed, Is3DAccelerated(), false);
}

// ApplyScreenMode and SetWindowed both come through here, so an override sees their changes as
// well. They differ in the last argument: the former forces the switch, the latter does not.
void GlivAppBase::SwitchScreenMode(bool windowed, bool is3D, bool force) {
    mAppDriver->SwitchScreenMode(windowed, is3D, force);
}

void GlivAppBase::GotFocus() {}
void GlivAppBase::LostFocus() {}

bool GlivAppBase::HandleShortcutKey(int key) {
    return mAppDriver->HandleShortcutKey(key);
}

bool GlivAppBase::HandleDebugKey(int key) {
    return mAppDriver->HandleDebugKey(key);
}

void GlivAppBase::ShowKeyboard() {}
void GlivAppBase::HideKeyboard() {}

void GlivAppBase::SetCursorImage(int cursorNum, Image* image) {
    mAppDriver->SetCursorImage(cursorNum, image);
}

void GlivAppBase::CopyToClipboard(const std::string& text) {
    mAppDriver->CopyToClipboard(text);
}

std::string GlivAppBase::GetClipboard() {
    return mAppDriver->GetClipboard();
}

void GlivAppBase::SetCursor(int cursorNum) {
    mAppDriver->SetCursor(cursorNum);
}

int GlivAppBase::GetCursor() {
    return mAppDriver->GetCursor();
}

void GlivAppBase::EnableCustomCursors(bool enabled) {
    mAppDriver->EnableCustomCursors(enabled);
}

std::string GlivAppBase::GetDiagnosticsText() {
    return mAppDriver->GetDiagnosticsText();
}

void GlivAppBase::Shutdown() {
    mAppDriver->Shutdown();
}

bool GlivAppBase::HandleCmdLineParam(const std::string& param, const std::string& value) {
    return mAppDriver->HandleCmdLineParam(param, value);
}

void GlivAppBase::Start() {
    mAppDriver->Start();
}

void GlivAppBase::Init() {
    mAppDriver->Init();
}

double GlivAppBase::GetLoadingThreadProgress() {
    return mAppDriver->GetLoadingThreadProgress();
}

bool GlivAppBase::CheckSignature(const Buffer& data, const std::string& fileName) {
    return mAppDriver->CheckSignature(data, fileName);
}

void GlivAppBase::LoadPartnerProperties() {}

bool GlivAppBase::UpdateAppStep(bool* updated) {
    return mAppDriver->UpdateAppStep(updated);
}

// Steps through the virtual UpdateAppStep, so an override of that is honoured here. There is no
// wait in this loop; any pacing has to happen inside the step.
bool GlivAppBase::UpdateApp() {
    while (true) {
        // Reset for each step, so a step that leaves it alone counts as one without an update.
        bool updated = false;
        if (!UpdateAppStep(&updated))
            return false;
        if (updated)
            return true;
    }
}

void GlivAppBase::GamepadButtonDown(int button, int player, int flags) {
    mWidgetManager->GamepadButtonDown(button, player, flags);
}

void GlivAppBase::GamepadButtonUp(int button, int player, int flags) {
    mWidgetManager->GamepadButtonUp(button, player, flags);
}

void GlivAppBase::GamepadAxisMove(int axis, int player, int value) {
    mWidgetManager->GamepadAxisMove(axis, player, static_cast<float>(value));
}

void GlivAppBase::ResetUpdateTimers(bool noCatchup) {
    mAppDriver->ResetUpdateTimers(noCatchup);
}

void GlivAppBase::LoadResourceManifest() {
    if (!mResourceManager->ReadManifest("properties/resources.xml"))
        ShowResourceError(true);
}

// The text is fetched once, then traced and shown before the process may end. Without exit the
// caller gets control back and has to cope with the failed resource.
void GlivAppBase::ShowResourceError(bool exit) {
    const std::string text = mResourceManager->GetErrorText();
    // Passed as an argument and not as the format, since a percent sign in the error text would be
    // read as a directive.
    DebugTraceF("%s\n", text.c_str());
    ShowFatalError(text);
    // A launcher tells a failed start from a quit by the status.
    if (exit)
        DoExit(1);
}

void GlivAppBase::DoExit(int code) {
    mAppDriver->DoExit(code);
}

void GlivAppBase::StartLoadingThread() {
    mAppDriver->StartLoadingThread();
}

bool GlivAppBase::Is3DAccelerated() {
    return mAppDriver->Is3DAccelerated();
}

bool GlivAppBase::WriteBytesToFile(const std::string& path, const unsigned char* data, int length) {
    return mAppDriver->WriteBytesToFile(path, data, length);
}

bool GlivAppBase::FileExists(const std::string& path) {
    return mFileDriver->FileExists(path, nullptr);
}

bool GlivAppBase::DeleteFile(const std::string& path) {
    return mFileDriver->DeleteFile(path);
}

// Main means the thread that constructed this object, as recorded at the top of the constructor.
bool GlivAppBase::IsMainThread() const {
    return pthread_equal(pthread_self(), mMainThread) != 0;
}

// Records the smallest of the current depth and the depths of the widget's pins. For a widget
// pinned at 1 and queued at depth 3 that is 1: processing at depth 3 or 2 keeps it, and processing
// at 1 deletes it.
void GlivAppBase::SafeDeleteWidget(Widget* widget) {
    int depth = mStepNesting;
    for (const WidgetSafeDeleteInfo& pin : mWidgetPins) {
        if (pin.mWidget == widget)
            depth = std::min(depth, pin.mStepNesting);
    }
    mPendingDeletes.push_back(WidgetSafeDeleteInfo{depth, widget});
}

void GlivAppBase::ProcessSafeDeleteWidgets() {
    // Runs several times a step; with nothing queued it leaves the shared
    // generator's counter alone.
    if (mPendingDeletes.empty())
        return;
    // Destructors must not draw from the global generator.
    struct RandomForbidden {
        RandomForbidden() { MersenneTwister::SetRandomAllowed(false); }
        ~RandomForbidden() { MersenneTwister::SetRandomAllowed(true); }
    } forbidden;
    // A destructor may queue more widgets (a screen gives up its background),
    // and they go in this processing too, whoever queued them: a walk that
    // stood on the last entry would end before the ones queued behind it.
    // Each round takes out what may go now and then deletes it, so that a
    // destructor processing the queue again meets none of it.
    for (;;) {
        // Local to the round: a destructor that queues more widgets changes only mPendingDeletes,
        // never the list being walked below.
        std::list<WidgetSafeDeleteInfo> due;
        for (auto it = mPendingDeletes.begin(); it != mPendingDeletes.end();) {
            // Taken before the splice, which moves the node into the other list; stepping on from
            // it afterwards would walk that list instead.
            const auto next = std::next(it);
            if (it->mStepNesting >= mStepNesting)
                due.splice(due.end(), mPendingDeletes, it);
            it = next;
        }
        // The only way out of the loop. Entries left behind have a smaller recorded depth and wait
        // for a later call made at that depth or above it.
        if (due.empty())
            return;
        for (const WidgetSafeDeleteInfo& entry : due)
            delete entry.mWidget;
    }
}

// Works in either order with SafeDeleteWidget: a widget queued before it was pinned has its entry
// lowered here. Unpinning does not raise the entry again, so such a widget still waits for the
// depth of the pin.
void GlivAppBase::PinWidget(Widget* widget) {
    mWidgetPins.push_back(WidgetSafeDeleteInfo{mStepNesting, widget});
    for (WidgetSafeDeleteInfo& pending : mPendingDeletes) {
        if (pending.mWidget == widget)
            pending.mStepNesting = std::min(pending.mStepNesting, mStepNesting);
    }
}

void GlivAppBase::UnpinWidget(Widget* widget) {
    // Searched from the back, so the newest pin of the widget goes first and the outer ones stay
    // in force. A widget without a pin changes nothing.
    for (auto it = mWidgetPins.rbegin(); it != mWidgetPins.rend(); ++it) {
        if (it->mWidget == widget) {
            // The base of a reverse iterator lies one element further on, so the iterator is
            // advanced once to make its base the found element itself.
            mWidgetPins.erase(std::next(it).base());
            return;
        }
    }
}

std::wstring GlivAppBase::GetString(const std::string& key) {
    return GetString(key, std::wstring());
}

// Looks up with find and not with the index operator, which would add an empty entry for each
// missing key. The other getters do the same.
std::wstring GlivAppBase::GetString(const std::string& key, const std::wstring& defaultValue) {
    auto found = mTextSettings.find(key);
    return found == mTextSettings.end() ? defaultValue : found->second;
}

bool GlivAppBase::GetBoolean(const std::string& key) {
    return GetBoolean(key, false);
}

bool GlivAppBase::GetBoolean(const std::string& key, bool defaultValue) {
    auto found = mBoolSettings.find(key);
    return found == mBoolSettings.end() ? defaultValue : found->second;
}

int GlivAppBase::GetInteger(const std::string& key) {
    return GetInteger(key, 0);
}

int GlivAppBase::GetInteger(const std::string& key, int defaultValue) {
    auto found = mIntSettings.find(key);
    return found == mIntSettings.end() ? defaultValue : found->second;
}

double GlivAppBase::GetDouble(const std::string& key) {
    return GetDouble(key, 0.0);
}

double GlivAppBase::GetDouble(const std::string& key, double defaultValue) {
    auto found = mDoubleSettings.find(key);
    return found == mDoubleSettings.end() ? defaultValue : found->second;
}

std::vector<std::string> GlivAppBase::GetStringVector(const std::string& key) {
    auto found = mTextListSettings.find(key);
    return found == mTextListSettings.end() ? std::vector<std::string>() : found->second;
}

void GlivAppBase::SetString(const std::string& key, const std::wstring& value) {
    // Overwrites an earlier value in the map, so the last properties file loaded wins here. The
    // string table goes the other way and keeps its first text for a number.
    mTextSettings[key] = value;
    int number = 0;
    // A key such as "1203" reaches both the map and the string table, one such as "RegistryKey"
    // only the map.
    if (StringToInt(key, &number))
        mStringTable.SetString(number, value, false);
}

void GlivAppBase::SetBoolean(const std::string& key, bool value) {
    mBoolSettings[key] = value;
}

void GlivAppBase::SetInteger(const std::string& key, int value) {
    mIntSettings[key] = value;
}

void GlivAppBase::SetDouble(const std::string& key, double value) {
    mDoubleSettings[key] = value;
}

void GlivAppBase::InsertStringVector(const std::string& key, const std::vector<std::string>& value) {
    // emplace leaves an existing list as it is, so the first one stored under a key stays, whereas
    // the single-value setters replace theirs.
    mTextListSettings.emplace(key, value);
}

// Reads, optionally checks the signature, then parses, and stops at the first failure with a
// message and false.
bool GlivAppBase::LoadProperties(const std::string& fileName, bool required, bool checkSignature) {
    Buffer buffer;
    if (!ReadBufferFromFile(fileName, &buffer)) {
        // An optional file that cannot be read counts as success and shows nothing, so true does
        // not prove that any property was loaded.
        if (!required)
            return true;
        // The messages are properties themselves. The built-in text serves when the file that
        // would define them is the one that failed.
        ShowFatalError(GetString("UNABLE_OPEN_PROPERTIES", L"Unable to open properties file ") +
                       ToWString(fileName));
        return false;
    }
    // Checked on the raw bytes before parsing, so a refused file sets no property.
    if (checkSignature && !CheckSignature(buffer, fileName)) {
        ShowFatalError(GetString("PROPERTIES_SIG_FAILED", L"Signature check failed on ") + ToWString(fileName) +
                       L"'");
        return false;
    }
    // The parser receives this object as its property store, so values arrive through SetString,
    // SetBoolean and the other setters.
    PropertiesParser parser(this);
    if (!parser.ParsePropertiesBuffer(buffer)) {
        ShowFatalError(parser.GetErrorText());
        return false;
    }
    return true;
}

bool GlivAppBase::LoadProperties() {
    return LoadProperties("properties/default.xml", true, false);
}

bool GlivAppBase::RegistryReadString(const std::string& key, std::string* out) {
    return mAppDriver->RegistryReadString(key, out);
}

bool GlivAppBase::RegistryReadString(const std::string& key, std::wstring* out) {
    return mAppDriver->RegistryReadString(key, out);
}

bool GlivAppBase::RegistryReadInteger(const std::string& key, int* out) {
    return mAppDriver->RegistryReadInteger(key, out);
}

bool GlivAppBase::RegistryReadBoolean(const std::string& key, bool* out) {
    return mAppDriver->RegistryReadBoolean(key, out);
}

bool GlivAppBase::RegistryReadData(const std::string& key, unsigned char* data, int* length) {
    // A null, zero or negative length is passed to the driver as 0, since a negative int would
    // turn into a huge unsigned value.
    unsigned long driverLength = length && *length > 0 ? static_cast<unsigned long>(*length) : 0;
    const bool read = mAppDriver->RegistryReadData(key, data, &driverLength);
    // The caller's length changes only after a successful read.
    if (read && length)
        *length = static_cast<int>(driverLength);
    return read;
}

bool GlivAppBase::RegistryWriteString(const std::string& key, const std::string& value) {
    return mAppDriver->RegistryWriteString(key, value);
}

bool GlivAppBase::RegistryWriteString(const std::string& key, const std::wstring& value) {
    return mAppDriver->RegistryWriteString(key, value);
}

bool GlivAppBase::RegistryWriteInteger(const std::string& key, int value) {
    return mAppDriver->RegistryWriteInteger(key, value);
}

bool GlivAppBase::RegistryWriteBoolean(const std::string& key, bool value) {
    return mAppDriver->RegistryWriteBoolean(key, value);
}

bool GlivAppBase::RegistryWriteData(const std::string& key, const unsigned char* data, int length) {
    // Refused before the cast, which would make a length of -1 the largest unsigned long.
    if (length < 0)
        return false;
    return mAppDriver->RegistryWriteData(key, data, static_cast<unsigned long>(length));
}

bool GlivAppBase::RegistryEraseValue(const std::string& key) {
    return mAppDriver->RegistryEraseValue(key);
}

// Settles the preferences key first, since the values are looked up under it, then takes over each
// stored value that passes its check, and finally marks the run as in progress.
void GlivAppBase::ReadFromRegistry() {
    mPrefsLoaded = true;
    // The current key is the default, so without a "RegistryKey" property nothing changes. A key
    // that is not plain is ignored and the current one stays in use.
    const std::string key = ToString(GetString("RegistryKey", ToWString(mPrefsKey)));
    if (key != mPrefsKey && IsPlainRegistryKey(key))
        mPrefsKey = key;
    // Without a key the defaults stay, and no mark of a run in progress is written.
    if (mPrefsKey.empty())
        return;

    // A value outside what its use allows is damage: the default stays, and
    // so the value is not written back either.
    auto readInRange = [this](const char* key, int low, int high, int* out) {
        // Read into a local first, so a failed or refused read leaves the caller's value
        // untouched.
        int read = 0;
        if (!RegistryReadInteger(key, &read) || read < low || read > high)
            return false;
        *out = read;
        return true;
    };
    int value = 0;
    // Stored as whole percent: 85 becomes 0.85, which WriteToRegistry turns back into 85.
    if (readInRange("MusicVolume", 0, 100, &value))
        mMusicVolume = value / 100.0;
    if (readInRange("SfxVolume", 0, 100, &value))
        mSfxVolume = value / 100.0;
    // A remembered mute comes back as a single level, however deep it was when saved.
    if (readInRange("Muted", 0, 1, &value))
        mMuteDepth = value;
    // 0 stands for windowed and 1 for full screen. When full screen is forced, a stored 0 is
    // overruled.
    if (readInRange("ScreenMode", 0, 1, &value))
        mWantWindowed = value == 0 && !mFullscreenForced;
    // A placement is relative to its screen; without one, -1 stays.
    readInRange("PreferredX", 0, kMaxWindowCoordinate, &mPreferredX);
    readInRange("PreferredY", 0, kMaxWindowCoordinate, &mPreferredY);
    // Sizes start at 1 and not at 0, because a window without width or height is of no use.
    readInRange("PreferredWidth", 1, kMaxWindowCoordinate, &mPreferredWidth);
    readInRange("PreferredHeight", 1, kMaxWindowCoordinate, &mPreferredHeight);
    // Through the driver, so the cursor on screen follows the setting.
    if (readInRange("CustomCursors", 0, 1, &value))
        EnableCustomCursors(value != 0);
    RegistryReadBoolean("WaitForVSync", &mVSyncWait);
    // Replaces the mark left by the previous run, which WriteToRegistry sets to 0. Code that wants
    // to know how that run ended has to read the mark before this call.
    RegistryWriteInteger("InProgress", 1);
    mAppDriver->ReadFromConfig();
    // The mark of a run in progress is on disk before the run goes further.
    mAppDriver->FlushPrefs();
}

void GlivAppBase::WriteToRegistry() {
    RegistryWriteInteger("MusicVolume", VolumeToPercent(mMusicVolume));
    RegistryWriteInteger("SfxVolume", VolumeToPercent(mSfxVolume));
    // Only mutes that are not automatic are remembered: depth 2 with 1 automatic is saved as 1,
    // depth 1 with 1 automatic as 0.
    RegistryWriteInteger("Muted", mMuteDepth - mInactiveMutes > 0 ? 1 : 0);
    RegistryWriteInteger("ScreenMode", mWantWindowed ? 0 : 1);
    // An unset position of -1 is written as it is; the range check in ReadFromRegistry refuses it,
    // so it stays unset in the next run.
    RegistryWriteInteger("PreferredX", mPreferredX);
    RegistryWriteInteger("PreferredY", mPreferredY);
    RegistryWriteInteger("PreferredWidth", mPreferredWidth);
    RegistryWriteInteger("PreferredHeight", mPreferredHeight);
    RegistryWriteInteger("CustomCursors", mCustomCursorsOn ? 1 : 0);
    RegistryWriteInteger("InProgress", 0);
    RegistryWriteBoolean("WaitForVSync", mVSyncWait);
    mAppDriver->WriteToConfig();
    // The whole batch in one rewrite of the file.
    mAppDriver->FlushPrefs();
}

bool GlivAppBase::IsFontCacheOn() {
    return mUseFontCache;
}

bool GlivAppBase::IsResStreamsActive() {
    return mResStreamsManager && mResStreamsManager->IsActive();
}

CritSect& GlivAppBase::GetImageSetLock() {
    return mImageSetLock;
}

SoundManager* GlivAppBase::GetSoundManager() {
    return mSoundManager;
}

IFileDriver* GlivAppBase::GetAppFileDriver() {
    return mFileDriver;
}

IResStreamsDriver* GlivAppBase::GetResStreamsDriver() {
    return mResStreamsDriver;
}

ResStreamsManager* GlivAppBase::GetResStreamsManager() {
    return mResStreamsManager;
}

IFontApp* GlivAppBase::GetFontApp() {
    return this;
}

pthread_t GlivAppBase::GetMainThread() const {
    return mMainThread;
}

IGamepad* GlivAppBase::GetGamepad(int index) {
    return mGamepadDriver ? mGamepadDriver->GetGamepad(index) : nullptr;
}

int GlivAppBase::GetGamepadPlayer() {
    return mGamepadPlayer;
}

bool GlivAppBase::FindStreamedFile(const std::string& fileName, const unsigned char** data, std::uint32_t* size) {
    // A loaded resource-stream package holds the file before anything else.
    if (!mResStreamsManager || !mResStreamsManager->IsActive())
        return false;
    const int group = mResStreamsManager->GetGroupForFile(fileName);
    // The tests run left to right: the file needs a group, the group is loaded on demand if it is
    // not in memory yet, and only then is its data asked for. The size limit lets the callers cast
    // to int without overflow.
    return group >= 0 &&
           (mResStreamsManager->IsGroupLoaded(group) || mResStreamsManager->ForceLoadGroup(group)) &&
           mResStreamsManager->GetFileData(group, fileName, data, size) && *size <= INT32_MAX;
}

template <typename Bytes>
bool GlivAppBase::ReadDataFile(const std::string& fileName, Bytes* bytes) {
    // Then the pak layer: archives, then the plain files.
    std::unique_ptr<DataFile> file = OpenDataFile(fileName);
    if (!file)
        return false;
    // Whence 2 counts from the end, as in fseek, so the position after it is the file size; the
    // next seek returns to the start for the read.
    file->Seek(0, 2);
    const int64_t size = file->Tell();
    file->Seek(0, 0);
    if (size < 0 || size > INT32_MAX)
        return false;
    // This constructor takes a count and a fill value for both a vector and a string, which lets
    // one template serve both callers.
    Bytes read(static_cast<size_t>(size), 0);
    // An empty file succeeds without a read. A short read fails, and since the bytes sit in a
    // local, the caller's container is still untouched.
    if (!read.empty() && file->Read(read.data(), 1, read.size()) != read.size())
        return false;
    *bytes = std::move(read);
    return true;
}

bool GlivAppBase::ReadBufferFromFile(const std::string& fileName, Buffer* buffer) {
    const unsigned char* data = nullptr;
    std::uint32_t size = 0;
    if (FindStreamedFile(fileName, &data, &size)) {
        // Cleared only once the data is in hand, here and in the pak branch below, which keeps the
        // old contents when a read fails. SetData is given the bytes at once, so the pointer into
        // the package is not kept here.
        buffer->Clear();
        buffer->SetData(data, static_cast<int>(size));
        return true;
    }
    std::vector<unsigned char> bytes;
    if (!ReadDataFile(fileName, &bytes))
        return false;
    buffer->Clear();
    buffer->SetData(bytes.data(), static_cast<int>(bytes.size()));
    return true;
}

bool GlivAppBase::ReadTextFromFile(const std::string& fileName, std::string* text) {
    const unsigned char* data = nullptr;
    std::uint32_t size = 0;
    if (FindStreamedFile(fileName, &data, &size)) {
        // Assigned with an explicit size, so zero bytes inside the file do not cut the text short.
        text->assign(reinterpret_cast<const char*>(data), size);
        return true;
    }
    return ReadDataFile(fileName, text);
}

bool GlivAppBase::WriteBufferToFile(const std::string& fileName, const Buffer* buffer) {
    return WriteBytesToFile(fileName, buffer->GetDataPtr(), buffer->GetDataLen());
}

// The cast is checked at run time and yields null for a null or foreign application pointer. The
// manager itself is dereferenced and must not be null.
GlivAppBase* ManagerApp(const WidgetManager* manager) {
    return dynamic_cast<GlivAppBase*>(manager->mApp);
}

} // namespace Gliv
