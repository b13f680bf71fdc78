#pragma once

// The application driver of this platform: start-up order, the run loop with
// its fixed-rate pacing, the resource-loading thread and the preferences.

#include "platform/macos/IAppDriver.h"

#include <cstdint>
#include <memory>
#include <pthread.h>

namespace Gliv {

class GlivAppBase;

namespace Host {
class InstanceLock;
class PrefsStore;
}

// Hands the run loop one pending host event, without waiting. The windowing
// shell installs one; without it there are no events to take.
class IEventPump {
public:
    virtual ~IEventPump() = default;
    virtual void ProcessOneEvent() = 0;
};

class MacosxAppDriver : public IAppDriver {
public:
    explicit MacosxAppDriver(GlivAppBase* app);
    ~MacosxAppDriver() override;
    MacosxAppDriver(const MacosxAppDriver&) = delete;
    MacosxAppDriver& operator=(const MacosxAppDriver&) = delete;

    bool InitAppDriver() override;
    void Start() override;
    void Init() override;
    bool UpdateAppStep(bool* updated) override;
    void ResetUpdateTimers(bool noCatchup) override;
    void Shutdown() override;
    [[noreturn]] void DoExit(int code) override;
    int Popup(const std::string& text, const std::string& title, int type) override;
    int Popup(const std::wstring& text, const std::wstring& title, int type) override;
    void ShowFatalError(const std::string& text) override;
    void ShowFatalError(const std::wstring& text) override;
    std::string GetDiagnosticsText() override;
    bool HandleCmdLineParam(const std::string& param, const std::string& value) override;
    void StartLoadingThread() override;
    double GetLoadingThreadProgress() override;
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

    // Shows a message box and returns the result code of the chosen button.
    virtual int MsgBox(const std::wstring& text, const std::wstring& title, int type);
    // Returns once the loading thread has finished (at once when none started).
    virtual void WaitForLoadingThread();

    // Draws and, when due, presents; true when it presented.
    bool Redraw(bool force);
    // Not owned; null leaves the event half of each step with nothing to take.
    void SetEventPump(IEventPump* pump);

    GlivAppBase* mApp;
    unsigned mPreferredScreen = 0;

private:
    void PacedFrame();
    void SampleLag();
    void NoticeLoaderFinished();
    bool EnsurePrefsDomain();
    // True when another copy of the program holds the single-instance lock.
    bool ActivateOtherInstance();
    static void* LoadingThreadMain(void* driver);

    IEventPump* mEventPump = nullptr;
    pthread_t mLoadingThread{};
    bool mLoadingThreadJoinable = false;
    bool mPrefsDomainReady = false;
    std::unique_ptr<Host::PrefsStore> mPrefsDomain;
    std::unique_ptr<Host::InstanceLock> mInstanceLock;
};

} // namespace Gliv
