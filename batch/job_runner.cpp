/*
 * Worker threads run the action over a batch's jobs, taking them through a shared atomic counter.
 * Meanwhile the calling thread waits on a condition variable and reports progress about every 100
 * ms until every job is done.
 */
#include "batch/job_runner.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <thread>

#include "batch/warning_collector.h"

namespace {

std::string ErrorText(const std::exception& error) {
  // Gives a fixed message in place of the library's own text for a failed allocation.
  if (dynamic_cast<const std::bad_alloc*>(&error)) return "Out of memory";
  return error.what();
}

}  // namespace

void RunJobs(std::vector<TTextureJob>& jobs, const std::function<void(TTextureJob&)>& action,
             const TJobRun& run) {
  std::vector<TTextureJob*> todo;
  for (TTextureJob& job : jobs) {
    if (job.error.empty()) todo.push_back(&job);
  }
  const auto cancelled = [&run] { return run.cancel != nullptr && run.cancel->load(); };
  std::atomic<std::size_t> next{0};
  std::atomic<std::size_t> done{0};
  std::mutex mutex;
  std::condition_variable finished;
  const auto work = [&] {
    // Each increment hands out one index, so no two threads take the same job.
    for (std::size_t i; (i = next++) < todo.size();) {
      TTextureJob& job = *todo[i];
      if (cancelled()) {
        job.cancelled = true;
      } else {
        try {
          action(job);
          job.warnings = TWarningCollector::Take();
        } catch (const std::exception& e) {  // the file layer's, the encoders' and memory's errors
          job.error = ErrorText(e);
          // Warnings gathered before the failure are dropped, so that they do not reach the
          // thread's next job.
          TWarningCollector::Take();
        }
      }
      // Only the thread that finishes the last job notifies. Taking the mutex keeps the
      // notification from falling between the waiter's check and its wait.
      if (++done == todo.size()) {
        std::lock_guard lock(mutex);
        finished.notify_all();
      }
    }
  };
  const unsigned workers =
      run.workers ? run.workers : std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::thread> threads;
  // No more threads than jobs; with nothing to do, none start.
  for (unsigned t = 0; t < std::min<std::size_t>(workers, todo.size()); ++t) {
    threads.emplace_back(work);
  }
  {
    std::unique_lock lock(mutex);
    // At least the end is reported, however quickly the jobs ran.
    bool end_reported = todo.empty();
    while (!end_reported) {
      finished.wait_for(lock, std::chrono::milliseconds(100), [&] { return done == todo.size(); });
      const std::size_t now = done;
      if (run.progress) run.progress(now, todo.size());
      end_reported = now == todo.size();
    }
  }
  for (std::thread& t : threads) t.join();
}
