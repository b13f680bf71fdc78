#pragma once

// A test application with its window on the display, a widget holding the
// focus that writes down its input, and host events pushed and pumped
// through the driver as the run loop would.

#include "framework/AppTestSupport.h"
#include "platform/macos/DriverTestSupport.h"
#include "platform/macos/GlivWindow.h"
#include "platform/macos/MacosxAppDriverHost.h"
#include "platform/sdl/HostWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace Gliv::Testing {

// Marks the window, key and text events a test pushes itself.
constexpr Uint8 kPushedByTest = 0x5A;
// The mouse a test's pushed pointer events come from; the display's own
// pointer is mouse 0.
constexpr Uint32 kPushedMouse = 0x5A5A;

// Tests running side by side share one display: each window shown there
// takes the keyboard focus from the others, and the display's one pointer,
// resting where another test left it, crosses a window that opens under it.
// Only the focus changes and input a test pushes itself count.
inline int DropDisplayInput(void*, SDL_Event* event) {
    switch (event->type) {
    case SDL_WINDOWEVENT:
        if (event->window.padding1 == kPushedByTest)
            return 1;
        switch (event->window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_TAKE_FOCUS:
        case SDL_WINDOWEVENT_ENTER:
        case SDL_WINDOWEVENT_LEAVE:
            return 0;
        default:
            return 1;
        }
    case SDL_MOUSEMOTION:
        return event->motion.which == kPushedMouse;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return event->button.which == kPushedMouse;
    case SDL_MOUSEWHEEL:
        return event->wheel.which == kPushedMouse;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return event->key.padding2 == kPushedByTest;
    case SDL_TEXTINPUT:
        // Text has no spare field: the mark sits in the last byte, past the
        // end of any text a test types.
        return event->text.text[sizeof(event->text.text) - 1] == static_cast<char>(kPushedByTest);
    default:
        return 1;
    }
}

class ShellTest : public testing::Test {
protected:
    void SetUp() override {
        Open(800, 600);
        if (!mApp->Driver().mWindow)
            GTEST_SKIP() << "no display to open a window on";
    }

    void TearDown() override { Close(); }

    // A new application with its window shown, configured before Init.
    void Open(int width, int height, const std::function<void(DriverApp&)>& configure = {}) {
        Close();
        mApp = std::make_unique<DriverApp>(width, height);
        if (configure)
            configure(*mApp);
        SDL_SetEventFilter(&DropDisplayInput, nullptr);
        mApp->Init();
        ShowMainWindow(Driver());
        Pump();
        mApp->AddRecorder(&mRecorder);
        mApp->mLog.clear();
    }

    void Close() {
        if (!mApp)
            return;
        mApp->mWidgetManager->RemoveWidget(&mRecorder);
        mApp.reset();
        SDL_SetEventFilter(nullptr, nullptr);
    }

    MacosxAppDriver& Driver() { return mApp->Driver(); }
    Host::HostWindow& HostWindow() { return *Driver().mWindow->GetHostWindow(); }
    uint32_t WindowId() { return HostWindow().GetId(); }

    // Delivers every pending event, waiting briefly for the display's own.
    void Pump() {
        for (int idle = 0; idle < 3;) {
            if (SDL_PollEvent(nullptr)) {
                ProcessOneEvent(Driver());
                idle = 0;
            } else {
                ++idle;
                SDL_Delay(5);
            }
        }
    }

    // Pumps until the display has done what the test asked of it; a loaded
    // display server can take far longer than one idle pump to answer.
    bool PumpUntil(const std::function<bool()>& done, Uint32 timeoutMs = 5000) {
        const Uint32 start = SDL_GetTicks();
        Pump();
        while (!done()) {
            if (SDL_GetTicks() - start > timeoutMs)
                return false;
            SDL_Delay(10);
            Pump();
        }
        return true;
    }

    void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

    void PushKey(bool down, SDL_Scancode scancode, Uint16 mod = KMOD_NONE, SDL_Keycode sym = SDLK_UNKNOWN) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = WindowId();
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = scancode;
        event.key.keysym.sym = sym;
        event.key.keysym.mod = mod;
        event.key.padding2 = kPushedByTest;
        Push(event);
    }

    void PushText(const char* utf8) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = WindowId();
        SDL_strlcpy(event.text.text, utf8, sizeof(event.text.text) - 1);
        event.text.text[sizeof(event.text.text) - 1] = static_cast<char>(kPushedByTest);
        Push(event);
    }

    void PushButton(bool down, Uint8 button, int x, int y, Uint8 clicks = 1) {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.windowID = WindowId();
        event.button.which = kPushedMouse;
        event.button.button = button;
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = clicks;
        event.button.x = x;
        event.button.y = y;
        Push(event);
    }

    void PushMotion(int x, int y, Uint32 buttonsHeld = 0) {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = WindowId();
        event.motion.which = kPushedMouse;
        event.motion.state = buttonsHeld;
        event.motion.x = x;
        event.motion.y = y;
        Push(event);
    }

    void PushWheel(float preciseY, bool flipped = false) {
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.windowID = WindowId();
        event.wheel.which = kPushedMouse;
        event.wheel.preciseY = preciseY;
        event.wheel.y = static_cast<Sint32>(preciseY);
        event.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
        Push(event);
    }

    void PushWindowEvent(SDL_WindowEventID id) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = WindowId();
        event.window.event = id;
        event.window.padding1 = kPushedByTest;
        Push(event);
    }

    ScopedHostFolders mFolders;
    std::unique_ptr<DriverApp> mApp;
    InputRecorder mRecorder;
};

} // namespace Gliv::Testing
