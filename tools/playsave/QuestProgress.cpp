#include "game/app/OrvoApp.h"
#include "game/profile/Profile.h"
#include "tools/playsave/PlaySave.h"

#include <string>

namespace Gliv::PlaySave {

namespace {

// The secret mode a player unlocks by revealing the first relic.
constexpr int kDiamondMineMode = 3;
// A relic is revealed, and the next one opens, with this many quests done.
constexpr int kQuestsToReveal = 4;

} // namespace

// The quest map as a player leaves it who has revealed every relic before
// the given one: the first four quests of each of those done, the relic in
// view the given one with none of its quests done, and Diamond Mine unlocked
// as the first reveal unlocks it.
bool QuestProgress(SaveSession& session, const std::vector<std::string>& args, std::string* error) {
    int relic = -1;
    if (args.size() == 1) {
        try {
            relic = std::stoi(args[0]);
        } catch (const std::exception&) {
            relic = -1;
        }
    }
    if (relic < 0 || relic >= kRelicCount) {
        *error = "quest-progress takes the relic to open on, 0 to " + std::to_string(kRelicCount - 1);
        return false;
    }
    Profile& player = session.Player();
    for (int r = 0; r < kRelicCount; ++r)
        for (int q = 0; q < kQuestsPerRelic; ++q)
            player.mQuestDone[r][q] = r < relic && q < kQuestsToReveal ? 1 : 0;
    player.mQuestRelic = relic;
    player.mNewRelicHint = false;
    if (relic > 0)
        session.App().UnlockMode(kDiamondMineMode);
    if (!player.SaveProfile()) {
        *error = "the player's profile could not be written";
        return false;
    }
    return true;
}

} // namespace Gliv::PlaySave
