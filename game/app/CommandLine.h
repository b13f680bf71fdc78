#pragma once

// Splits the program's arguments into options with their values, for the
// application's HandleCmdLineParam.

#include <string>
#include <utility>
#include <vector>

namespace Gliv {

// "-name=value" gives (-name, value); "-name" followed by an argument that is
// not an option gives (-name, that argument); a lone "-name" has an empty
// value. Arguments that are not options and belong to none are dropped.
std::vector<std::pair<std::string, std::string>> ParseCommandLine(const std::vector<std::string>& args);

} // namespace Gliv
