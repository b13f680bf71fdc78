#include "game/app/OrvoApp.h"
#include "tools/playsave/PlaySave.h"

namespace Gliv::PlaySave {

// The option "Animate Background" off, as the options dialog leaves it: the
// boards must then draw their own changes, with nothing moving behind them.
bool StillBackground(SaveSession& session, const std::vector<std::string>& args, std::string* error) {
    if (!args.empty()) {
        *error = "still-background takes no arguments";
        return false;
    }
    OrvoApp& app = session.App();
    app.mAnimateBackground = false;
    app.WriteToRegistry();
    bool animate = true;
    if (!app.RegistryReadBoolean("AnimateBackground", &animate) || animate) {
        *error = "the setting could not be written";
        return false;
    }
    return true;
}

} // namespace Gliv::PlaySave
