/*
 * Holds what the batch commands share. PrepareJobs lists the textures and gives each a target
 * before anything runs. RunJobsShowingProgress runs the jobs with a progress bar on the error
 * stream and clears it afterwards. ReportJobs then reports each job's outcome through the context.
 */
#include "app/cli/job_report.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <ostream>
#include <system_error>

#include "batch/job_runner.h"
#include "batch/terminal_progress.h"
#include "batch/warning_collector.h"
#include "platform/native_path.h"
#include "vfs/wild_card_mask.h"

std::optional<TTextureList> PrepareJobs(CliContext& context, const std::string& source,
                                        const std::string& mask, const std::string& out,
                                        const std::string& extension) {
  TWildCardMask wild_cards;
  wild_cards.SetMask(mask);
  TTextureList list;
  try {
    list = ListTextures(context.files, source, wild_cards);
  } catch (const std::exception& e) {
    context.Fail(source, e.what());
    return std::nullopt;
  }
  // The output folder is made once here, so a failure is reported a single time. AssignTargets
  // then places each job below it.
  const std::filesystem::path folder = NativePath(out);
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    context.Fail(out, "Cannot create folder: " + error.message());
    return std::nullopt;
  }
  AssignTargets(list.jobs, folder, extension);
  MakeFolders(list.jobs);
  return list;
}

void RunJobsShowingProgress(std::vector<TTextureJob>& jobs,
                            const std::function<void(TTextureJob&)>& action, unsigned workers,
                            CliContext& context) {
  // Lives for the whole run, which the header ties to collecting each thread's warnings into its
  // job.
  const TWarningCollector warnings;
  TTerminalProgress progress(context.err);
  TJobRun run;
  run.workers = workers;
  run.progress = [&progress](std::size_t done, std::size_t total) { progress.Draw(done, total); };
  RunJobs(jobs, action, run);
  // Cleared once RunJobs returns, so the report lines that follow start on a clean terminal line.
  progress.Clear();
}

std::size_t ReportJobs(const std::vector<TTextureJob>& jobs, CliContext& context) {
  std::size_t failed = 0;
  for (const TTextureJob& job : jobs) {
    for (const std::string& warning : job.warnings)
      context.err << Printable(job.name) << ": Warning: " << warning << '\n';
    if (!job.error.empty()) context.Fail(job.name, job.error);
    for (const std::string& error : job.cel_errors) context.Fail(job.name, error);
    // A job counts once however many of its cels failed: one with a whole error and three cel
    // errors adds 1.
    if (!job.error.empty() || !job.cel_errors.empty()) ++failed;
  }
  return failed;
}

std::string SecondsSince(std::chrono::steady_clock::time_point start) {
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  char text[32];
  // Two decimals: 0.4167 seconds prints as "0.42".
  std::snprintf(text, sizeof text, "%.2f", seconds);
  return text;
}
