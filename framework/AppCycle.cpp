/*
 * Takes one application object at a time through its whole life; each is destroyed before the next
 * is created.
 */
#include "framework/AppCycle.h"

#include "framework/GlivAppBase.h"

namespace Gliv {

int RunApplicationCycle(const std::function<std::unique_ptr<GlivAppBase>()>& createApp) {
    bool again = true;
    int status = 0;
    while (again) {
        std::unique_ptr<GlivAppBase> app = createApp();
        app->Init();
        app->Start();
        app->Shutdown();
        // Both answers are read now, because app is destroyed when this pass ends.
        again = app->ShouldReInit();
        status = app->mExitStatus;
    }
    return status;
}

} // namespace Gliv
