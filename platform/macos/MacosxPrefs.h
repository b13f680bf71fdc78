#pragma once

// Naming of the preference domain that the application driver keeps its
// registry in; the registry operations themselves are the driver's.

#include <string>

namespace Gliv {

// "com." and the registry key with each '\' turned into '.', lower-cased:
// Maker\Game3 gives com.maker.game3.
std::string MakePrefsDomainName(const std::string& prefsKey);

} // namespace Gliv
