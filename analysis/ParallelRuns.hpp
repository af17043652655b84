#pragma once

#include <atomic>
#include <functional>
#include <stop_token>
#include <thread>
#include <vector>

namespace MolvexAnalysis {

// Independent runs 0..count-1 on `jobs` threads, each thread taking the next index from one
// counter, so no run waits for a slower one on another thread. A task is given the stop token,
// should return soon after a stop is requested, returns whether it ran to its end, and must not
// throw.
class TParallelRuns {
public:
    using TTask = std::function<bool(int index, std::stop_token stop)>;

    TParallelRuns(int count, int jobs, TTask task);
    // Stops and joins, so no worker outlives the runs.
    ~TParallelRuns();
    TParallelRuns(const TParallelRuns&) = delete;
    TParallelRuns& operator=(const TParallelRuns&) = delete;

    void RequestStop();
    // Joins every worker; the runs are over when it returns.
    void Wait();

    int Count() const { return count_; }
    int Jobs() const { return static_cast<int>(threads_.size()); }
    // Tasks that ran to their end.
    int Done() const { return done_.load(std::memory_order_acquire); }
    // Every worker has left its loop (by the end of the indices or by a stop).
    bool Finished() const { return running_.load(std::memory_order_acquire) == 0; }

private:
    void Work(std::stop_token stop);

    TTask task_;
    int count_;
    std::atomic<int> next_{0};
    std::atomic<int> done_{0};
    std::atomic<int> running_{0};
    std::vector<std::jthread> threads_;
};

// The name every worker thread carries.
inline constexpr const char* WorkerName = "molvex-run";

// As many jobs as the machine has cores, at least one.
int DefaultJobs();

// Seconds still to go at the rate the runs have finished so far (wall-clock time, so the jobs
// are counted in); negative while nothing has finished.
double EstimatedSecondsLeft(int done, int total, double elapsedSeconds);

} // namespace MolvexAnalysis
