#pragma once

// The eight modes, each started as the menus start it, for tests that hold
// every mode to the same rule.

#include "game/app/OrvoApp.h"

namespace Gliv::Testing {

struct ModeStart {
    const char* mName;
    void (*mStart)(OrvoApp& app);
};

inline const ModeStart kModeStarts[] = {
    {"Classic", [](OrvoApp& app) { app.StartClassicGame(); }},
    {"Zen", [](OrvoApp& app) { app.StartZenGame(); }},
    {"Lightning", [](OrvoApp& app) { app.StartSpeedGame(0); }},
    {"Quest", [](OrvoApp& app) { app.StartQuest(0); }},
    {"Poker", [](OrvoApp& app) { app.StartSecretGame(0); }},
    {"Butterflies", [](OrvoApp& app) { app.StartSecretGame(1); }},
    {"IceStorm", [](OrvoApp& app) { app.StartSecretGame(2); }},
    {"DiamondMine", [](OrvoApp& app) { app.StartSecretGame(3); }},
};

} // namespace Gliv::Testing
