// How the batch commands (convert, gallery) run their jobs and tell what became of them: the
// progress bar on a terminal while the jobs run, then each texture's warnings and failures beside
// its name, then a summary line.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/commands.h"
#include "batch/texture_job.h"

// The textures of `source` that match `mask`, each given its target below `out` with `extension`
// and its folder made. Nothing when the source cannot be listed or `out` cannot be made: said
// once, here, rather than once for every texture that cannot go into it.
std::optional<TTextureList> PrepareJobs(CliContext& context, const std::string& source,
                                        const std::string& mask, const std::string& out,
                                        const std::string& extension);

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
