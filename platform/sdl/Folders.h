#pragma once

// Where the host keeps the program's read-only data and the user's own data.

#include <string>

namespace Gliv::Host {

// The folder of the running executable, without a trailing '/'; empty when unknown.
std::string GetExecutableFolder();

// The game data beside a program installed in executableFolder: its "data"
// folder, else "../share/orvolite3" when only that exists; with a trailing '/'.
// Empty for an empty executableFolder.
std::string FindResourcesFolder(const std::string& executableFolder);
std::string GetResourcesFolder();

// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share; without a
// trailing '/'. Empty when no home folder is known.
std::string GetUserDataFolder();

} // namespace Gliv::Host
