#pragma once

// The program's version: the project version and the commit it was built from.

namespace Gliv {

const char* GetBuildVersion();

} // namespace Gliv
