#include "framework/AppCycle.h"

#include "framework/GlivAppBase.h"

namespace Gliv {

void RunApplicationCycle(const std::function<std::unique_ptr<GlivAppBase>()>& createApp) {
    bool again = true;
    while (again) {
        std::unique_ptr<GlivAppBase> app = createApp();
        app->Init();
        app->Start();
        app->Shutdown();
        again = app->ShouldReInit();
    }
}

} // namespace Gliv
