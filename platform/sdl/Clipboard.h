#pragma once

// The desktop's clipboard, text only, in UTF-8. It needs the video service.

#include <string>

namespace Gliv::Host {

bool SetClipboardText(const std::string& textUtf8);
// Empty when the clipboard holds no text.
std::string GetClipboardText();

} // namespace Gliv::Host
