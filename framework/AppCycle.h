#pragma once

// The program's cycle around the application object, for the entry point.

#include <functional>
#include <memory>

namespace Gliv {

class GlivAppBase;

// Creates the application, runs Init, Start and Shutdown, asks ShouldReInit
// and deletes it; repeats with a new object while ShouldReInit answered true.
// Gives the last object's exit status.
int RunApplicationCycle(const std::function<std::unique_ptr<GlivAppBase>()>& createApp);

} // namespace Gliv
