#include "game/profile/Profile.h"
#include "tools/playsave/PlaySave.h"

namespace Gliv::PlaySave {

// The player's tutorial hints turned off, as ticking "Disable Hints" in a
// hint dialog turns them off: a hint popping up mid-game would stop a
// scripted player reading the board.
bool HintsOff(SaveSession& session, const std::vector<std::string>& args, std::string* error) {
    if (!args.empty()) {
        *error = "hints-off takes no arguments";
        return false;
    }
    Profile& player = session.Player();
    player.SetFlag(FLAG_HINTS_OFF, true);
    if (!player.SaveProfile()) {
        *error = "the player's profile could not be written";
        return false;
    }
    return true;
}

} // namespace Gliv::PlaySave
