#include "game/app/OrvoApp.h"
#include "game/profile/Profile.h"
#include "tools/playsave/PlaySave.h"

#include <algorithm>
#include <iterator>

namespace Gliv::PlaySave {

// Every secret mode unlocked, as the game's unlocking does it: the flag in
// the player's profile, written at once.
bool UnlockSecrets(SaveSession& session, const std::vector<std::string>& args, std::string* error) {
    if (!args.empty()) {
        *error = "unlock-secrets takes no arguments";
        return false;
    }
    Profile& player = session.Player();
    for (int mode = 0; mode < kSecretModeCount; ++mode)
        session.App().UnlockMode(mode);
    if (!std::all_of(std::begin(player.mModeUnlocked), std::end(player.mModeUnlocked), [](bool on) { return on; })) {
        *error = "the secret modes did not unlock";
        return false;
    }
    if (!player.SaveProfile()) {
        *error = "the player's profile could not be written";
        return false;
    }
    return true;
}

} // namespace Gliv::PlaySave
