// playsave <subcommand> <save folder> [args...]: see PlaySave.h.

#include "tools/playsave/PlaySave.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

using namespace Gliv::PlaySave;

// Both the dispatch in main and the usage text read this table, so a subcommand can be run only
// once it has a row here. The fields are name, arguments, description and function; the arguments
// are only printed, and each function checks its own.
const Subcommand kSubcommands[] = {
    {"unlock-secrets", "", "every secret mode unlocked in the player's profile", UnlockSecrets},
    {"classic-no-moves", "", "a saved Classic game, late and high-scoring, with no move left on its board",
     ClassicNoMoves},
    {"quest-progress", "<relic>", "the relics before the given one revealed, the quest map opening on it",
     QuestProgress},
    {"hints-off", "", "the player's tutorial hints turned off", HintsOff},
    {"still-background", "", "the option \"Animate Background\" off", StillBackground},
    {"zen-level-end", "", "a saved Zen game a match short of its next level", ZenLevelEnd},
    {"poker-coin-due", "", "a saved Poker game whose full hand lies under a skull, its coin bound to lose",
     PokerCoinDue},
    {"butterflies-caught", "", "a saved Butterflies game with a butterfly at the top whose moves have run out",
     ButterfliesCaught},
    {"mine-scroll-due", "", "a saved Diamond Mine game whose top rows are dug clear, its mine bound to scroll down",
     MineScrollDue},
};

void PrintUsage() {
    std::fprintf(stderr, "usage: playsave <subcommand> <save folder> [args...]\nsubcommands:\n");
    for (const Subcommand& sub : kSubcommands)
        std::fprintf(stderr, "  %s %s\n      %s\n", sub.mName, sub.mArguments, sub.mWhat);
}

} // namespace

// Exits with 2 when the command line can't be used, 1 when the subcommand reports failure and 0
// when it succeeds.
int main(int argc, char** argv) {
    if (argc < 3) {
        PrintUsage();
        return 2;
    }
    // A matching row returns from inside the loop, so getting past the loop means that the name is
    // unknown.
    for (const Subcommand& sub : kSubcommands) {
        if (std::strcmp(sub.mName, argv[1]) != 0)
            continue;
        // A relative folder would reach the file driver as a relative
        // XDG_DATA_HOME, which it ignores for the player's real folder.
        std::error_code failed;
        // An empty argument stays an empty path, to be refused below, and is not resolved against
        // the current directory.
        const std::filesystem::path folder =
            argv[2][0] == '\0' ? std::filesystem::path() : std::filesystem::absolute(argv[2], failed);
        if (folder.empty() || failed) {
            std::fprintf(stderr, "playsave %s: no usable save folder '%s'\n", sub.mName, argv[2]);
            return 2;
        }
        // With argc at 3 this is empty, which is what the subcommands without arguments insist on.
        const std::vector<std::string> args(argv + 3, argv + argc);
        std::string error;
        bool done = false;
        {
            // The inner scope ends the session, and so writes the profile, before the result is
            // reported. That happens after a failed subcommand too.
            SaveSession session(folder.lexically_normal().string());
            done = sub.mRun(session, args, &error);
        }
        if (!done) {
            std::fprintf(stderr, "playsave %s: %s\n", sub.mName, error.c_str());
            return 1;
        }
        return 0;
    }
    std::fprintf(stderr, "playsave: no subcommand %s\n", argv[1]);
    PrintUsage();
    return 2;
}
