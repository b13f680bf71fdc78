#pragma once

// Modal message boxes. A box blocks its caller until a button is pressed.
// Tests and runs without a person answer boxes instead: a hook set by the
// test, else the environment variable GLIV_MESSAGE_BOX_ANSWER naming the
// button to press (compared without regard to case). Such boxes are not
// shown; their title and text go to standard output.

#include <functional>
#include <string>
#include <vector>

namespace Gliv::Host {

class HostWindow;

enum class MessageBoxStyle { kInformational, kWarning, kCritical };

struct MessageBoxRequest {
    std::string mTitleUtf8;
    std::string mTextUtf8;
    // Left to right.
    std::vector<std::string> mButtons;
    MessageBoxStyle mStyle = MessageBoxStyle::kInformational;
    // The window the box belongs to; may be null.
    HostWindow* mParent = nullptr;
};

constexpr const char* kMessageBoxAnswerVariable = "GLIV_MESSAGE_BOX_ANSWER";

// The index of the button pressed; -1 when the box was closed without one,
// could not be shown, or its answer names no button of the box.
int ShowMessageBox(const MessageBoxRequest& request);

// Answers every later box in place of a person; an empty hook removes it.
using MessageBoxAnswerHook = std::function<int(const MessageBoxRequest&)>;
void SetMessageBoxAnswerHook(MessageBoxAnswerHook hook);

} // namespace Gliv::Host
