// boardsim: plays a seeded board headless and prints where it ended.
//   boardsim [--mode] <mode> [--seed N] [--script FILE] [--ticks N] [--layout FILE] [--params FILE] [--badges FILE]
//            [--quest FILE --index N [--secret yes|no] [--board CLASS]] [--autoplay yes|no]

#include "tools/boardsim/BoardSim.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    Gliv::BoardSim::Options options;
    std::string error;
    if (!Gliv::BoardSim::ParseArguments(args, &options, &error)) {
        std::cerr << "boardsim: " << error << "\n"
                  << "usage: boardsim [--mode] <mode> [--seed N] [--script FILE] [--ticks N] [--layout FILE]"
                     " [--params FILE] [--badges FILE] [--quest FILE --index N [--secret yes|no] [--board CLASS]]"
                     " [--autoplay yes|no]\nmodes:";
        for (const std::string& mode : Gliv::BoardSim::ModeNames())
            std::cerr << " " << mode;
        std::cerr << "\nboard classes:";
        for (const std::string& name : Gliv::BoardSim::BoardClassNames())
            std::cerr << " " << name;
        std::cerr << "\n";
        return 2;
    }
    Gliv::BoardSim::Run(options, std::cout);
    return 0;
}
