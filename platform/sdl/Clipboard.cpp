/*
 * Passes UTF-8 text to and from SDL's clipboard, answering false or an empty string when video is
 * unavailable.
 */
#include "platform/sdl/Clipboard.h"

#include "platform/sdl/Displays.h"

#include <SDL.h>

namespace Gliv::Host {

bool SetClipboardText(const std::string& textUtf8) {
    return IsVideoAvailable() && SDL_SetClipboardText(textUtf8.c_str()) == 0;
}

std::string GetClipboardText() {
    if (!IsVideoAvailable() || !SDL_HasClipboardText())
        return std::string();
    char* text = SDL_GetClipboardText();
    if (!text)
        return std::string();
    // SDL's buffer must be released with SDL_free, so the text is copied first.
    std::string copy(text);
    SDL_free(text);
    return copy;
}

} // namespace Gliv::Host
