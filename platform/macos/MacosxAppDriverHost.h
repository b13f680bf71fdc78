#pragma once

// The driver's calls into the host: the application delegate, the event
// pump, the window and its view, screen modes, message boxes, the clipboard,
// URLs and cursors. Everything above is written against these.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Gliv {

namespace Host {
class HostCursor;
}

class MacosxAppDriver;

// Starts the host's video service when it is not yet running, and gives the
// driver its delegate.
void AttachAppDelegate(MacosxAppDriver& driver);
void DetachAppDelegate(MacosxAppDriver& driver);

// Takes at most one pending host event, without waiting, and delivers it;
// then draws the window when it needs it.
void ProcessOneEvent(MacosxAppDriver& driver);

// Sizes and places the window from the application's size, its remembered
// placement and the preferred screen; the window stays hidden.
void CreateMainWindow(MacosxAppDriver& driver);
void ShowMainWindow(MacosxAppDriver& driver);
void CloseMainWindow(MacosxAppDriver& driver);
// Remembers the window's place on its screen in the application, then hides it.
void StoreWindowPlacement(MacosxAppDriver& driver);
void MakeGLContextCurrent(MacosxAppDriver& driver);
// Shows the frame drawn.
void FlushOpenGL(MacosxAppDriver& driver);

// The outputs stay as they were when there is no such screen or view.
void GetMainScreenSize(int* width, int* height);
void GetWindowScreenSize(MacosxAppDriver& driver, int* width, int* height);
void GetViewSize(MacosxAppDriver& driver, int* width, int* height);

bool IsFullScreen(MacosxAppDriver& driver);
void EnterFullScreen(MacosxAppDriver& driver);
void LeaveFullScreen(MacosxAppDriver& driver);
// Nothing in full screen.
void MiniaturizeWindow(MacosxAppDriver& driver);

// The buttons of a message-box type, left to right.
std::vector<std::string> GetAlertButtonTitles(int type);
// Shows the box over the window until it is answered: 1000, 1001 or 1002 for
// the first, second or third button, -1 when none was pressed.
int RunAlert(MacosxAppDriver& driver, const std::wstring& text, const std::wstring& title, int type);
// The message-box result of an alert's return code.
int MapAlertReturnCode(int type, int returnCode);

bool OpenURLInWorkspace(const std::string& url);
void SetClipboardText(const std::string& text);
// Empty unless the clipboard holds plain ASCII text.
std::string GetClipboardText();

// The version the program declared for itself; empty when it declared none.
std::string GetBundleVersion();

// For the information panel.
std::wstring GetOSVersionText();
// "Unknown" when the host does not tell.
std::wstring GetHardwareModel();
// "Virtual %dMB  Resident %dMB", or "MemLoad Not Available".
std::wstring GetMemoryLoadText();
// Both sizes in whole MiB, rounded down.
std::wstring FormatMemoryLoad(uint64_t virtualBytes, uint64_t residentBytes);

// 1 the pointing hand, 2 the closed hand, 3 the I-beam, any other the arrow.
void SetSystemCursor(int cursorNum);
// From width × height pixels 0xAARRGGBB, copied.
std::unique_ptr<Host::HostCursor> CreateCursorFromPixels(int width, int height, int hotX, int hotY,
                                                         const uint32_t* pixels);

} // namespace Gliv
