/*
 * Starts and stops SDL's video subsystem and answers questions about the displays. gVideoStarted
 * is the shared state: StartVideo sets it, StopVideo clears it, and while it is false
 * GetDisplayCount gives 0. The per-display queries check their index against that count, so with
 * video down they fail before SDL is asked.
 */
#include "platform/sdl/Displays.h"

#include <SDL.h>

namespace Gliv::Host {

namespace {

bool gVideoStarted = false;

// rect is a reference to the variable the SDL call fills, so it is read here only after that call
// has returned status.
bool ToRect(int status, const SDL_Rect& rect, TRect<int>* out) {
    if (status != 0)
        return false;
    *out = TRect<int>(rect.x, rect.y, rect.w, rect.h);
    return true;
}

} // namespace

bool StartVideo() {
    if (!gVideoStarted) {
        // Closing the window is a request the application answers itself.
        SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
        // A failed start leaves the flag false, so a later call tries again.
        gVideoStarted = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
    return gVideoStarted;
}

bool IsVideoAvailable() {
    return gVideoStarted;
}

void StopVideo() {
    if (!gVideoStarted)
        return;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    gVideoStarted = false;
}

int GetDisplayCount() {
    if (!IsVideoAvailable())
        return 0;
    const int count = SDL_GetNumVideoDisplays();
    return count > 0 ? count : 0;
}

bool GetDisplayBounds(int index, TRect<int>* bounds) {
    if (index < 0 || index >= GetDisplayCount())
        return false;
    SDL_Rect rect;
    return ToRect(SDL_GetDisplayBounds(index, &rect), rect, bounds);
}

bool GetDisplayUsableBounds(int index, TRect<int>* bounds) {
    if (index < 0 || index >= GetDisplayCount())
        return false;
    SDL_Rect rect;
    return ToRect(SDL_GetDisplayUsableBounds(index, &rect), rect, bounds);
}

int GetDisplayRefreshRate(int index) {
    if (index < 0 || index >= GetDisplayCount())
        return 0;
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(index, &mode) != 0)
        return 0;
    return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
}

} // namespace Gliv::Host
