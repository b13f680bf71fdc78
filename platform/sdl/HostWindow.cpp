/*
 * Creates and drives one SDL window that can carry an OpenGL context. Create hands the SDL_Window
 * to the object only when SDL made one, so every method passes mWindow on without a null check,
 * and the destructor gives it back. No window state is cached here: size, position and flags are
 * asked of SDL on each call, so changes made by the user or the desktop show up too.
 */
#include "platform/sdl/HostWindow.h"

#include "platform/sdl/Displays.h"
#include "platform/sdl/GLContext.h"

#include <SDL.h>

namespace Gliv::Host {

std::unique_ptr<HostWindow> HostWindow::Create(const std::string& titleUtf8, const TRect<int>& contentRect) {
    if (!IsVideoAvailable())
        return nullptr;
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE;
    // Some displays offer no visual with an alpha channel; the window is
    // still usable without one.
    for (const bool withAlpha : {true, false}) {
        // SDL reads the context attributes while it creates an OpenGL window, so they are
        // requested again before each attempt.
        GLContext::RequestAttributes(withAlpha);
        SDL_Window* window = SDL_CreateWindow(titleUtf8.c_str(), contentRect.mX, contentRect.mY,
                                              contentRect.mWidth, contentRect.mHeight, flags);
        if (window)
            return std::unique_ptr<HostWindow>(new HostWindow(window));
    }
    return nullptr;
}

HostWindow::HostWindow(SDL_Window* window) : mWindow(window) {}

HostWindow::~HostWindow() {
    SDL_DestroyWindow(mWindow);
}

uint32_t HostWindow::GetId() const {
    return SDL_GetWindowID(mWindow);
}

void HostWindow::Show() {
    SDL_ShowWindow(mWindow);
    // SDL ignores a raise of a hidden window, so the show comes first.
    SDL_RaiseWindow(mWindow);
}

void HostWindow::Hide() {
    SDL_HideWindow(mWindow);
}

void HostWindow::SetTitle(const std::string& titleUtf8) {
    SDL_SetWindowTitle(mWindow, titleUtf8.c_str());
}

TRect<int> HostWindow::GetContentRect() const {
    TRect<int> rect;
    SDL_GetWindowPosition(mWindow, &rect.mX, &rect.mY);
    SDL_GetWindowSize(mWindow, &rect.mWidth, &rect.mHeight);
    return rect;
}

void HostWindow::SetContentRect(const TRect<int>& rect) {
    SDL_SetWindowPosition(mWindow, rect.mX, rect.mY);
    SDL_SetWindowSize(mWindow, rect.mWidth, rect.mHeight);
}

void HostWindow::SetMinimumSize(int width, int height) {
    SDL_SetWindowMinimumSize(mWindow, width, height);
}

void HostWindow::SetMaximumSize(int width, int height) {
    SDL_SetWindowMaximumSize(mWindow, width, height);
}

bool HostWindow::IsFullScreen() const {
    return (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_FULLSCREEN) != 0;
}

void HostWindow::SetFullScreen(bool fullScreen) {
    SDL_SetWindowFullscreen(mWindow, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void HostWindow::Minimize() {
    SDL_MinimizeWindow(mWindow);
}

bool HostWindow::IsMinimized() const {
    return (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_MINIMIZED) != 0;
}

int HostWindow::GetDisplayIndex() const {
    const int index = SDL_GetWindowDisplayIndex(mWindow);
    // SDL reports failure as a negative code; callers see -1 for any of them.
    return index >= 0 ? index : -1;
}

Insets HostWindow::GetFrameInsets() const {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    if (SDL_GetWindowBordersSize(mWindow, &top, &left, &bottom, &right) != 0)
        return Insets();
    // SDL fills top, left, bottom, right but Insets takes left, top, right, bottom: a title bar of
    // 30 with borders of 1 becomes Insets(1, 30, 1, 1).
    return Insets(left, top, right, bottom);
}

} // namespace Gliv::Host
