#pragma once

// Opening web pages in the user's browser. Only http and https URLs are
// handed on, as one argument to the desktop's opener, never through a shell.

#include <functional>
#include <string>

namespace Gliv::Host {

// An http or https URL with a host part and no spaces or control characters.
bool IsOpenableUrl(const std::string& url);
// False for a URL that is not openable or that the desktop refused.
bool OpenUrl(const std::string& url);

// Receives the openable URLs in place of the desktop; an empty hook removes it.
using UrlOpenerHook = std::function<bool(const std::string&)>;
void SetUrlOpenerHook(UrlOpenerHook hook);

} // namespace Gliv::Host
