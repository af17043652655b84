/*
 * Spreads numbered tasks over a fixed set of threads that share one index counter. The constructor
 * starts the workers, each loops in Work until the indices run out or a stop is requested, and the
 * atomic counters let another thread follow progress without a lock.
 */
#include "ParallelRuns.hpp"

#include <algorithm>

#include <pthread.h>

namespace MolvexAnalysis {

TParallelRuns::TParallelRuns(int count, int jobs, TTask task) : task_(std::move(task)), count_(std::max(count, 0))
{
    const int workers = std::clamp(jobs, 1, std::max(count_, 1));
    // Set before any thread starts, because a worker may finish and subtract itself while the
    // others are still being created.
    running_.store(workers, std::memory_order_release);
    threads_.reserve(static_cast<std::size_t>(workers));
    for (int k = 0; k < workers; ++k) {
        threads_.emplace_back([this](std::stop_token stop) { Work(stop); });
        // Named before the constructor returns, so that a thread list (top -H, /proc) tells the
        // runs from the rest from the start.
        pthread_setname_np(threads_.back().native_handle(), WorkerName);
    }
}

TParallelRuns::~TParallelRuns()
{
    RequestStop();
    Wait();
}

void TParallelRuns::RequestStop()
{
    for (std::jthread& thread : threads_) thread.request_stop();
}

void TParallelRuns::Wait()
{
    for (std::jthread& thread : threads_)
        if (thread.joinable()) thread.join();
}

void TParallelRuns::Work(std::stop_token stop)
{
    while (!stop.stop_requested()) {
        // Relaxed order is enough: the atomic addition alone gives each index to one worker.
        const int index = next_.fetch_add(1, std::memory_order_relaxed);
        if (index >= count_) break;
        if (task_(index, stop)) done_.fetch_add(1, std::memory_order_acq_rel);
    }
    running_.fetch_sub(1, std::memory_order_acq_rel);
}

int DefaultJobs() { return std::max(1, static_cast<int>(std::thread::hardware_concurrency())); }

double EstimatedSecondsLeft(int done, int total, double elapsedSeconds)
{
    // Three of twelve runs done in 60 s give 60 / 3 * 9 = 180 s.
    if (done <= 0) return -1;
    return elapsedSeconds / done * std::max(total - done, 0);
}

} // namespace MolvexAnalysis
