#pragma once

// The one kind of window the host makes: a titled, closable, minimisable
// window whose content area takes an OpenGL context. Rectangles are the
// content area in desktop pixels, y growing downwards.

#include "foundation/Insets.h"
#include "foundation/Rect.h"

#include <cstdint>
#include <memory>
#include <string>

struct SDL_Window;

namespace Gliv::Host {

class HostWindow {
public:
    // A hidden window; null when the host cannot make one (no display).
    static std::unique_ptr<HostWindow> Create(const std::string& titleUtf8, const TRect<int>& contentRect);
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    // The id the host's events carry.
    uint32_t GetId() const;
    // Shows the window in front, with the keyboard focus.
    void Show();
    void Hide();
    void SetTitle(const std::string& titleUtf8);

    TRect<int> GetContentRect() const;
    void SetContentRect(const TRect<int>& rect);
    void SetMinimumSize(int width, int height);
    void SetMaximumSize(int width, int height);

    // Full screen covers the window's display at the desktop's resolution.
    bool IsFullScreen() const;
    void SetFullScreen(bool fullScreen);
    void Minimize();
    bool IsMinimized() const;

    // The display the window mostly lies on; -1 when unknown.
    int GetDisplayIndex() const;
    // The desktop's decorations around the content; zero while unknown.
    Insets GetFrameInsets() const;

    SDL_Window* GetHandle() const { return mWindow; }

private:
    explicit HostWindow(SDL_Window* window);

    SDL_Window* mWindow;
};

} // namespace Gliv::Host
