#pragma once

// The application driver of this platform: start-up order, the run loop with
// its fixed-rate pacing, the resource-loading thread, the preferences, the
// window and the input it receives, message boxes, cursors and the clipboard.

#include "graphics/opengl/IGraphicsDriverHost.h"
#include "platform/macos/IAppDriver.h"

#include <cstdint>
#include <memory>
#include <pthread.h>

namespace Gliv {

class DriverApp;
class GlivApplicationDelegate;
class GlivOpenGLView;
class GlivWindow;
class MacosxGraphicsDriver;

namespace Host {
class HostCursor;
class InstanceLock;
class PrefsStore;
}

// The frame-rate measurement behind the frame-rate overlay; one for the process.
struct FrameRateMeasurement {
    uint64_t mStopwatchStartMs = 0;
    double mStopwatchElapsedMs = 0.0;
    bool mStopwatchRunning = false;
    int mFramesCounted = 0;
    int mMeasuredFps = 0;
    double mMsPerFrame = 0.0;
    bool mChanged = false;
};
FrameRateMeasurement& GetFrameRateMeasurement();

// Hands the run loop one pending host event, without waiting. Without one
// installed the driver takes the host's events itself.
class IEventPump {
public:
    virtual ~IEventPump() = default;
    virtual void ProcessOneEvent() = 0;
};

class MacosxAppDriver : public IAppDriver, public IGraphicsDriverHost {
public:
    explicit MacosxAppDriver(DriverApp* app);
    ~MacosxAppDriver() override;
    MacosxAppDriver(const MacosxAppDriver&) = delete;
    MacosxAppDriver& operator=(const MacosxAppDriver&) = delete;

    bool InitAppDriver() override;
    void Start() override;
    void Init() override;
    bool UpdateAppStep(bool* updated) override;
    // Writes the preference changes held since the last flush, in one file
    // rewrite: after every step of the loop, and as the program ends.
    void FlushPrefs() override;
    void ResetUpdateTimers(bool noCatchup) override;
    void Shutdown() override;
    [[noreturn]] void DoExit(int code) override;
    int Popup(const std::string& text, const std::string& title, int type) override;
    int Popup(const std::wstring& text, const std::wstring& title, int type) override;
    void ShowFatalError(const std::string& text) override;
    void ShowFatalError(const std::wstring& text) override;
    std::string GetDiagnosticsText() override;
    bool OpenURL(const std::string& url, bool shutdownOnOpen) override;
    bool HandleCmdLineParam(const std::string& param, const std::string& value) override;
    void StartLoadingThread() override;
    double GetLoadingThreadProgress() override;
    void CopyToClipboard(const std::string& text) override;
    std::string GetClipboard() override;
    void SetCursor(int cursorNum) override;
    int GetCursor() override;
    void EnableCustomCursors(bool enabled) override;
    void SetCursorImage(int cursorNum, Image* image) override;
    void SwitchScreenMode() override;
    void SwitchScreenMode(bool windowed) override;
    void SwitchScreenMode(bool windowed, bool is3D, bool force) override;
    bool HandleShortcutKey(int key) override;
    bool HandleDebugKey(int key) override;
    bool Is3DAccelerated() override;
    bool CheckSignature(const Buffer& data, const std::string& fileName) override;

    bool RegistryReadString(const std::string& key, std::string* out) override;
    bool RegistryReadString(const std::string& key, std::wstring* out) override;
    bool RegistryReadInteger(const std::string& key, int* out) override;
    bool RegistryReadBoolean(const std::string& key, bool* out) override;
    bool RegistryReadData(const std::string& key, unsigned char* data, unsigned long* length) override;
    bool RegistryWriteString(const std::string& key, const std::string& value) override;
    bool RegistryWriteString(const std::string& key, const std::wstring& value) override;
    bool RegistryWriteInteger(const std::string& key, int value) override;
    bool RegistryWriteBoolean(const std::string& key, bool value) override;
    bool RegistryWriteData(const std::string& key, const unsigned char* data, unsigned long length) override;
    bool RegistryEraseValue(const std::string& key) override;
    void ReadFromConfig() override;
    void WriteToConfig() override;

    bool WriteBufferToFile(const std::string& path, const Buffer* buffer) override;
    bool ReadBufferFromFile(const std::string& path, Buffer* buffer) override;
    bool WriteBytesToFile(const std::string& path, const unsigned char* data, int length) override;

    // Creates the window and its view.
    virtual void CreateWindowAndDevice();
    // Applies the screen mode and tells the application of the new screen.
    virtual void UpdatePresentationRect();
    // Shows a message box, blocking until it is answered, and returns the
    // result code of the chosen button.
    virtual int MsgBox(const std::wstring& text, const std::wstring& title, int type);
    // Returns once the loading thread has finished (at once when none started).
    virtual void WaitForLoadingThread();

    // Draws and, when due, presents; true when it presented.
    bool Redraw(bool force) override;
    // Shows the screen image in the window, with the information panel when on.
    void PresentFrame();
    // Refresh the overlay images drawn by DrawCornerOverlays.
    void DrawFPSOverlay(bool withGraph);
    void DrawMousePosOverlay(int x, int y);
    // The frame-rate numbers, the history graph and the recording notice,
    // into the screen image.
    void DrawCornerOverlays();
    // Deletes the process's overlay images (they hold device textures).
    static void DeleteOverlayImages();
    // With the overlay images, while the view's context still exists.
    void DestroyGraphicsDriver();

    ScreenSettings GetScreenSettings() override;
    void MakeGLContextCurrent() override;
    void FlushOpenGL() override;
    void GetMainScreenSize(int* width, int* height) override;
    void GetWindowScreenSize(int* width, int* height) override;
    void GetViewSize(int* width, int* height) override;
    void ScreenBoundsChanged(const TRect<int>& screenBounds, const TRect<int>& presentationRect,
                             DeviceImage* screenImage) override;
    // Not owned; null lets the driver take the host's events itself.
    void SetEventPump(IEventPump* pump);

    // Input from the window's view, in view coordinates with y downwards and
    // framework key codes.
    void HandleFocusChange();
    bool KeyChar(int character);
    bool KeyUp(int keyCode);
    bool KeyDown(int keyCode);
    bool MouseWheel(int delta);
    bool MouseMove(int x, int y);
    bool MouseDrag(int x, int y);
    bool MouseDown(int x, int y, int clickCount);
    bool MouseUp(int x, int y, int clickCount);
    // Shows cursor n again: its custom cursor when custom cursors are on.
    void UpdateCursor(int cursorNum);

    DriverApp* mApp;
    // Display number (display index + 1; 0 for none) of the screen the window opens on.
    unsigned mPreferredScreen = 0;
    std::unique_ptr<GlivWindow> mWindow;
    std::unique_ptr<GlivOpenGLView> mView;
    std::unique_ptr<GlivApplicationDelegate> mAppDelegate;
    std::unique_ptr<Host::HostCursor> mCursors[13];
    // Owned; also the application's graphics driver.
    MacosxGraphicsDriver* mGraphicsDriver = nullptr;

private:
    void PacedFrame();
    void SampleLag();
    void NoticeLoaderFinished();
    // How long until the next draw is due at the display's rate; 0 or less when it is.
    double DrawWaitMs() const;
    void NoteDraw();
    void HandGraphicsDriverToResStreams();
    bool EnsurePrefsDomain();
    // True when another copy of the program holds the single-instance lock.
    bool ActivateOtherInstance();
    static void* LoadingThreadMain(void* driver);

    IEventPump* mEventPump = nullptr;
    pthread_t mLoadingThread{};
    bool mLoadingThreadJoinable = false;
    bool mPrefsDomainReady = false;
    bool mPrefsFailureShown = false;
    std::unique_ptr<Host::PrefsStore> mPrefsDomain;
    std::unique_ptr<Host::InstanceLock> mInstanceLock;
};

} // namespace Gliv
