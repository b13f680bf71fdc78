#pragma once

// SIGTERM and SIGINT ask the simulator to stop: the game it plays ends at the
// next tick and the run leaves as it would at its end, its temporary folder
// removed and what it played reported.

namespace Gliv::BoardSim {

// Takes SIGTERM and SIGINT from here on, before anything the run starts
// (the audio and video layers) can claim them for an event queue nobody
// reads here.
void CatchStopSignals();

// The stop signal that arrived; 0 while none has.
int StopSignal();

} // namespace Gliv::BoardSim
