#pragma once

namespace MolvexSim {

// SIGINT and SIGTERM (a batch system's time limit) as a request to stop between iterations:
// the handler only records the signal, the runs look at it and end cleanly.
void CatchStopSignals();
// The signal that asked to stop, 0 while none has.
int StopSignalNumber();
bool StopRequested();

} // namespace MolvexSim
