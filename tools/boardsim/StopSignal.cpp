/*
 * Records the latest SIGTERM or SIGINT in one flag that callers poll.
 */
#include "tools/boardsim/StopSignal.h"

#include <csignal>
#include <initializer_list>

namespace Gliv::BoardSim {

namespace {

// volatile sig_atomic_t is a type a signal handler may write while ordinary code reads it.
volatile std::sig_atomic_t gStopSignal = 0;

extern "C" void NoteStopSignal(int signal) { gStopSignal = signal; }

} // namespace

void CatchStopSignals() {
    struct sigaction action = {};
    action.sa_handler = NoteStopSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGINT})
        sigaction(signal, &action, nullptr);
}

int StopSignal() { return gStopSignal; }

} // namespace Gliv::BoardSim
