// Runs the jobs of a batch on worker threads. Jobs are independent: each writes its own files, so
// every output is the same, byte for byte, as a serial run writes it.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <vector>

#include "batch/texture_job.h"

struct TJobRun {
  // Threads at once; 0: one per processor.
  unsigned workers = 0;
  // Called on the calling thread about every 100 ms while jobs run, the last time once all are
  // done, with the jobs done and the jobs to do; never when there is nothing to do.
  std::function<void(std::size_t done, std::size_t total)> progress;
  // Once set, no further job starts; those left are marked cancelled. The jobs under way finish.
  const std::atomic<bool>* cancel = nullptr;
};

// Runs `action` on every job without an error yet and waits for all. An exception that leaves the
// action becomes the job's error (its text; "Out of memory" for a failed allocation); the Warnings
// reported on the worker's thread while a collector lives become the job's warnings.
void RunJobs(std::vector<TTextureJob>& jobs, const std::function<void(TTextureJob&)>& action,
             const TJobRun& run);
