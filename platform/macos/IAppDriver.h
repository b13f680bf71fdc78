#pragma once

// The platform side of the application object: the run loop and its pacing,
// the loading thread, message boxes, the per-user preferences and whole-file
// writes. The application creates one in its constructor and forwards to it.

#include <string>

namespace Gliv {

class Buffer;
class Image;

class IAppDriver {
public:
    virtual ~IAppDriver() = default;

    // Sets the application's defaults; run by the application's constructor.
    virtual bool InitAppDriver() = 0;
    virtual void Start() = 0;
    virtual void Init() = 0;
    virtual bool UpdateAppStep(bool* updated) = 0;
    virtual void ResetUpdateTimers(bool noCatchup) = 0;
    virtual void Shutdown() = 0;
    [[noreturn]] virtual void DoExit(int code) = 0;
    virtual int Popup(const std::string& text, const std::string& title, int type) = 0;
    virtual int Popup(const std::wstring& text, const std::wstring& title, int type) = 0;
    virtual void ShowFatalError(const std::string& text) = 0;
    virtual void ShowFatalError(const std::wstring& text) = 0;
    virtual std::string GetDiagnosticsText() = 0;
    // Opens the URL in the user's browser; false when it could not be opened.
    virtual bool OpenURL(const std::string& url, bool shutdownOnOpen) = 0;
    virtual bool HandleCmdLineParam(const std::string& param, const std::string& value) = 0;
    virtual void StartLoadingThread() = 0;
    virtual double GetLoadingThreadProgress() = 0;
    virtual void CopyToClipboard(const std::string& text) = 0;
    // The clipboard's text when it is plain ASCII, else empty.
    virtual std::string GetClipboard() = 0;
    // Cursor numbers 0 to 12.
    virtual void SetCursor(int cursorNum) = 0;
    virtual int GetCursor() = 0;
    virtual void EnableCustomCursors(bool enabled) = 0;
    virtual void SetCursorImage(int cursorNum, Image* image) = 0;
    virtual void SwitchScreenMode() = 0;
    virtual void SwitchScreenMode(bool windowed) = 0;
    virtual void SwitchScreenMode(bool windowed, bool is3D, bool force) = 0;
    // The keys the platform handles before the widgets see them.
    virtual bool HandleShortcutKey(int key) = 0;
    virtual bool HandleDebugKey(int key) = 0;
    virtual bool Is3DAccelerated() = 0;
    virtual bool CheckSignature(const Buffer& data, const std::string& fileName) = 0;

    virtual bool RegistryReadString(const std::string& key, std::string* out) = 0;
    virtual bool RegistryReadString(const std::string& key, std::wstring* out) = 0;
    virtual bool RegistryReadInteger(const std::string& key, int* out) = 0;
    virtual bool RegistryReadBoolean(const std::string& key, bool* out) = 0;
    virtual bool RegistryReadData(const std::string& key, unsigned char* data, unsigned long* length) = 0;
    virtual bool RegistryWriteString(const std::string& key, const std::string& value) = 0;
    virtual bool RegistryWriteString(const std::string& key, const std::wstring& value) = 0;
    virtual bool RegistryWriteInteger(const std::string& key, int value) = 0;
    virtual bool RegistryWriteBoolean(const std::string& key, bool value) = 0;
    virtual bool RegistryWriteData(const std::string& key, const unsigned char* data, unsigned long length) = 0;
    virtual bool RegistryEraseValue(const std::string& key) = 0;
    // Writes the registry changes held since the last flush to disk at once.
    virtual void FlushPrefs() = 0;
    virtual void ReadFromConfig() {}
    virtual void WriteToConfig() {}

    virtual bool WriteBufferToFile(const std::string& path, const Buffer* buffer) = 0;
    virtual bool ReadBufferFromFile(const std::string& path, Buffer* buffer) = 0;
    virtual bool WriteBytesToFile(const std::string& path, const unsigned char* data, int length) = 0;
};

} // namespace Gliv
