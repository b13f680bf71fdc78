#pragma once

namespace Gliv {

// The player asked for 3D while the driver could not tell it runs. It lasts
// for the process, across the application cycles that a screen change starts.
extern bool gRequest3D;

} // namespace Gliv
