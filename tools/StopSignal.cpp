#include "StopSignal.hpp"

#include <atomic>
#include <csignal>

namespace MolvexSim {

namespace {

// Lock-free, so that the handler may store to it.
std::atomic<int> Caught{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void RecordStopSignal(int number) { Caught.store(number, std::memory_order_relaxed); }

} // namespace

void CatchStopSignals()
{
    struct sigaction action {};
    action.sa_handler = RecordStopSignal;
    sigemptyset(&action.sa_mask);
    // A second signal is the same request; writes interrupted by it are restarted.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int StopSignalNumber() { return Caught.load(std::memory_order_relaxed); }

bool StopRequested() { return StopSignalNumber() != 0; }

} // namespace MolvexSim
