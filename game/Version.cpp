#include "game/Version.h"

// Written by the build; only this file is compiled again for a new commit.
#include "OrvoliteBuildVersion.h"

namespace Gliv {

const char* GetBuildVersion() {
    return ORVOLITE3_BUILD_VERSION;
}

} // namespace Gliv
