// The program's entry point: runs the application's cycle, again for as long
// as the application asks to be started anew.

#include "framework/AppCycle.h"
#include "framework/GlivApp.h"

#include <memory>

int main() {
    Gliv::RunApplicationCycle([] {
        auto app = std::make_unique<Gliv::GlivApp>();
        app->mProductName = "Orvolite 3";
        app->mTitle = L"Orvolite 3";
        return app;
    });
    return 0;
}
