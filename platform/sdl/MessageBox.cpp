#include "platform/sdl/MessageBox.h"

#include "platform/sdl/HostWindow.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <strings.h>

namespace Gliv::Host {

namespace {

MessageBoxAnswerHook& AnswerHook() {
    // Built on first use, so a hook can be set even while other statics are still being
    // initialised.
    static MessageBoxAnswerHook hook;
    return hook;
}

void PrintBox(const MessageBoxRequest& request) {
    std::fputs(request.mTitleUtf8.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fputs(request.mTextUtf8.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

int FindButton(const MessageBoxRequest& request, const char* name) {
    for (size_t i = 0; i < request.mButtons.size(); ++i) {
        if (strcasecmp(request.mButtons[i].c_str(), name) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

Uint32 StyleFlag(MessageBoxStyle style) {
    switch (style) {
    case MessageBoxStyle::kWarning:
        return SDL_MESSAGEBOX_WARNING;
    case MessageBoxStyle::kCritical:
        return SDL_MESSAGEBOX_ERROR;
    case MessageBoxStyle::kInformational:
        break;
    }
    return SDL_MESSAGEBOX_INFORMATION;
}

} // namespace

int ShowMessageBox(const MessageBoxRequest& request) {
    if (AnswerHook())
        return AnswerHook()(request);
    // A variable that is set but empty counts as unset.
    if (const char* answer = std::getenv(kMessageBoxAnswerVariable); answer && *answer) {
        PrintBox(request);
        return FindButton(request, answer);
    }

    std::vector<SDL_MessageBoxButtonData> buttons(request.mButtons.size());
    const int cancel = FindButton(request, "Cancel");
    for (size_t i = 0; i < buttons.size(); ++i) {
        Uint32 flags = 0;
        if (i == 0)
            flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        // With the buttons "OK" and "Cancel", Return presses index 0 and Escape index 1; a lone
        // "Cancel" takes both flags.
        if (static_cast<int>(i) == cancel)
            flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        // The id SDL hands back is the index itself. The text pointer borrows from request, which
        // outlives the blocking call.
        buttons[i] = SDL_MessageBoxButtonData{flags, static_cast<int>(i), request.mButtons[i].c_str()};
    }
    SDL_MessageBoxData data{};
    data.flags = StyleFlag(request.mStyle) | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    data.window = request.mParent ? request.mParent->GetHandle() : nullptr;
    data.title = request.mTitleUtf8.c_str();
    data.message = request.mTextUtf8.c_str();
    data.numbuttons = static_cast<int>(buttons.size());
    data.buttons = buttons.data();
    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0) {
        // Nobody can see the box: the text still reaches the console.
        PrintBox(request);
        return -1;
    }
    // A box closed without a button leaves an id of -1, which the range check passes on as -1.
    return pressed >= 0 && pressed < data.numbuttons ? pressed : -1;
}

void SetMessageBoxAnswerHook(MessageBoxAnswerHook hook) {
    AnswerHook() = std::move(hook);
}

} // namespace Gliv::Host
