#pragma once

// The program's version: the project version, the count of commits up to the
// one it was built from (itself included), and that commit; the Debian package
// carries the same.

namespace Gliv {

const char* GetBuildVersion();

} // namespace Gliv
