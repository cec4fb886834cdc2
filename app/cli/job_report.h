// How the batch commands (convert, gallery) run their jobs and tell what became of them: the
// progress bar on a terminal while the jobs run, then each texture's warnings and failures beside
// its name, then a summary line.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "app/cli/commands.h"
#include "batch/texture_job.h"

// Runs `action` on the jobs on `workers` threads (0: one per processor), with the progress bar,
// each thread's Warnings collected into its job.
void RunJobsShowingProgress(std::vector<TTextureJob>& jobs,
                            const std::function<void(TTextureJob&)>& action, unsigned workers,
                            CliContext& context);

// Prints the warnings and failures of every job (a failure marks the run as failed) and returns
// the number of jobs that failed, wholly or in some cel.
std::size_t ReportJobs(const std::vector<TTextureJob>& jobs, CliContext& context);

// The seconds since `start` as the summary line gives them: "0.42".
std::string SecondsSince(std::chrono::steady_clock::time_point start);
