// questbalance: plays every quest of a quest file from many seeds with a
// strong and a weak simulated player and writes the balance table.
//   questbalance --quest FILE [--seeds N] [--jobs N] [--only I,J,...]

#include "tools/questbalance/QuestBalance.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

// Exits with 2 for a bad command line, with 1 when the scratch folder cannot be made or no quest
// was played, and with 0 otherwise. Errors go to stderr and the table alone to stdout, so the
// output can be redirected into a file.
int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string questFile;
    int seeds = 30;
    int jobs = 4;
    std::vector<int> only;
    bool good = true;
    // Options come as name and value pairs, hence the step of two. With "--quest q --jobs" the
    // second round finds i + 1 = 3 equal to the size, and the usage text is printed.
    for (size_t i = 0; good && i < args.size(); i += 2) {
        if (i + 1 >= args.size()) {
            good = false;
            break;
        }
        const std::string& name = args[i];
        const std::string& value = args[i + 1];
        if (name == "--quest") {
            questFile = value;
        } else if (name == "--seeds") {
            // atoi gives 0 for text that does not start with a number, so the check for a positive
            // count refuses "abc" as well as "0".
            seeds = std::atoi(value.c_str());
            good = seeds > 0;
        } else if (name == "--jobs") {
            jobs = std::atoi(value.c_str());
            good = jobs > 0;
        } else if (name == "--only") {
            std::istringstream list(value);
            for (std::string item; std::getline(list, item, ',');)
                only.push_back(std::atoi(item.c_str()));
        } else {
            good = false;
        }
    }
    if (!good || questFile.empty()) {
        std::cerr << "usage: questbalance --quest FILE [--seeds N] [--jobs N] [--only I,J,...]\n";
        return 2;
    }
    // The simulated players' games keep profiles and saved games like any
    // other: they go to a scratch folder, never to the player's own.
    char scratch[] = "/tmp/questbalance-XXXXXX";
    // mkdtemp writes the chosen name over the X's, which is why scratch is a writable array and
    // not a pointer to a literal.
    if (mkdtemp(scratch) == nullptr) {
        std::cerr << "questbalance: cannot make a scratch folder\n";
        return 1;
    }
    // Set before PlayTable so that the games it runs see these values; the 1 replaces a value the
    // user already has. The dummy driver lets SDL run without a sound device.
    setenv("XDG_DATA_HOME", scratch, 1);
    setenv("XDG_CONFIG_HOME", scratch, 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const auto rows = Gliv::QuestBalance::PlayTable(questFile, only, seeds, jobs);
    // Done before the test for empty rows, so that the error return below leaves no folder behind
    // either.
    std::filesystem::remove_all(scratch);
    if (rows.empty()) {
        std::cerr << "questbalance: no quest to play in " << questFile << "\n";
        return 1;
    }
    std::cout << "# Quest balance\n\n"
              << "Every quest of the quest file played " << seeds
              << " times by each simulated player on the board its challenge names. The strong player weighs"
                 " every move by what it clears and makes and by what the quest wants; the weak one plays any"
                 " move at random and now and then swaps two gems that make no line. Moves, seconds and the"
                 " goal's count are medians at the end of the game (won, lost, or given up after 400 moves or 20"
                 " minutes). Targets: the strong player wins a third of its games or"
                 " more, the weak player loses at least one where the quest can be lost, and no game is won"
                 " before its first move.\n\n"
              << "Made with `questbalance";
    for (const std::string& arg : args)
        std::cout << " " << arg;
    std::cout << "`: seeds 1 to " << seeds << " for each player.\n\n";
    Gliv::QuestBalance::WriteTable(rows, seeds, std::cout);
    return 0;
}
