// boardsim: plays a seeded board headless and prints where it ended.
//   boardsim [--mode] <mode> [--seed N] [--script FILE] [--ticks N] [--layout FILE] [--params FILE] [--badges FILE]
//            [--quest FILE --index N [--secret yes|no] [--board CLASS]] [--autoplay yes|no] [--save-dir DIR]
//   boardsim soak [--seed N] [--games N] [--only KIND] [--data DIR]

#include "tools/boardsim/BoardSim.h"
#include "tools/boardsim/Soak.h"
#include "tools/boardsim/StopSignal.h"

#include <chrono>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Plays the soak's games and says how many failed; exits 1 on a failure.
int Soak(const std::vector<std::string>& args) {
    Gliv::BoardSim::SoakOptions options;
    std::string error;
    if (!Gliv::BoardSim::ParseSoakArguments(args, &options, &error)) {
        std::cerr << "boardsim: " << error << "\nusage: boardsim soak [--seed N] [--games N] [--only KIND] [--data DIR]\n";
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const Gliv::BoardSim::SoakResult result = Gliv::BoardSim::RunSoak(options, std::cout);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (Gliv::BoardSim::StopSignal() != 0)
        std::cout << "soak stopped by signal " << Gliv::BoardSim::StopSignal() << "\n";
    std::cout << "soak: " << result.mGames << " games, " << result.mTicks << " ticks, " << result.mFailures
              << " failed, " << seconds << " s (" << (seconds > 0 ? result.mGames / seconds : 0.0)
              << " games/s)\n";
    return result.mFailures == 0 ? 0 : 1;
}

// A run stopped by a signal exits as the shell reports a process the
// signal ended, after leaving cleanly.
int ExitStatus(int status) {
    const int signal = Gliv::BoardSim::StopSignal();
    return signal != 0 ? 128 + signal : status;
}

} // namespace

int main(int argc, char** argv) {
    Gliv::BoardSim::CatchStopSignals();
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "soak")
        return ExitStatus(Soak(std::vector<std::string>(args.begin() + 1, args.end())));
    Gliv::BoardSim::Options options;
    std::string error;
    if (!Gliv::BoardSim::ParseArguments(args, &options, &error)) {
        std::cerr << "boardsim: " << error << "\n"
                  << "usage: boardsim [--mode] <mode> [--seed N] [--script FILE] [--ticks N] [--layout FILE]"
                     " [--params FILE] [--badges FILE] [--quest FILE --index N [--secret yes|no] [--board CLASS]]"
                     " [--autoplay yes|no] [--save-dir DIR]\nmodes:";
        for (const std::string& mode : Gliv::BoardSim::ModeNames())
            std::cerr << " " << mode;
        std::cerr << "\nboard classes:";
        for (const std::string& name : Gliv::BoardSim::BoardClassNames())
            std::cerr << " " << name;
        std::cerr << "\n";
        return 2;
    }
    Gliv::BoardSim::Run(options, std::cout);
    return ExitStatus(0);
}
