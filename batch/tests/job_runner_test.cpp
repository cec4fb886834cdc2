// The batch's engine: jobs on worker threads, their errors and warnings, cancelling, and the
// targets of the textures of a folder or a container.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include "batch/job_runner.h"
#include "batch/texture_job.h"
#include "batch/warning_collector.h"
#include "messages/message_report.h"
#include "testing/fixtures.h"

namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;

// Names the jobs "0" to "count-1", so job i has the name std::to_string(i).
std::vector<TTextureJob> Jobs(int count) {
  std::vector<TTextureJob> jobs(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) jobs[static_cast<std::size_t>(i)].name = std::to_string(i);
  return jobs;
}

TEST(JobRunnerTest, EveryJobRunsOnceOnTheWorkersAndItsFailureStaysWithIt) {
  std::vector<TTextureJob> jobs = Jobs(40);
  // A job that already has an error is never given to the work function, and its error stays as it
  // was.
  jobs[3].error = "refused: already";
  std::mutex mutex;
  std::multiset<std::string> ran;
  std::set<std::thread::id> threads;
  std::size_t last_done = 0, last_total = 0;
  TJobRun run;
  run.workers = 2;
  run.progress = [&](std::size_t done, std::size_t total) {
    last_done = done;
    last_total = total;
  };
  RunJobs(
      jobs,
      [&](TTextureJob& job) {
        {
          std::lock_guard lock(mutex);
          ran.insert(job.name);
          threads.insert(std::this_thread::get_id());
        }
        // The message of a thrown exception becomes the job's error; std::bad_alloc is reported as
        // "Out of memory".
        if (job.name == "7") throw std::runtime_error("Not a MAT file");
        if (job.name == "8") throw std::bad_alloc();
      },
      run);
  // 39 of the 40 jobs ran, each exactly once, and none of them on the calling thread.
  EXPECT_EQ(ran.size(), 39u);
  EXPECT_EQ(ran.count("3"), 0u);
  for (const TTextureJob& job : jobs) {
    if (job.name != "3") {
      EXPECT_EQ(ran.count(job.name), 1u) << job.name;
    }
  }
  EXPECT_EQ(jobs[3].error, "refused: already");
  EXPECT_EQ(jobs[7].error, "Not a MAT file");
  EXPECT_EQ(jobs[8].error, "Out of memory");
  EXPECT_EQ(jobs[9].error, "");
  EXPECT_FALSE(threads.count(std::this_thread::get_id()));
  // The last progress call counts only the 39 jobs that were to run, not the refused one.
  EXPECT_EQ(last_done, 39u);
  EXPECT_EQ(last_total, 39u);
}

TEST(JobRunnerTest, ACancelledRunStartsNoFurtherJob) {
  std::vector<TTextureJob> jobs = Jobs(50);
  std::atomic<bool> cancel{false};
  std::atomic<int> ran{0};
  TJobRun run;
  // With one worker the jobs run in order, so the count shows exactly where the run stopped.
  run.workers = 1;
  run.cancel = &cancel;
  RunJobs(
      jobs,
      [&](TTextureJob&) {
        // The job that sets the flag finishes and is not marked cancelled. Every later job is
        // marked cancelled and gets no error.
        if (++ran == 5) cancel = true;
      },
      run);
  EXPECT_EQ(ran, 5);
  int cancelled = 0;
  for (const TTextureJob& job : jobs) cancelled += job.cancelled ? 1 : 0;
  EXPECT_EQ(cancelled, 45);
  EXPECT_FALSE(jobs[4].cancelled);
  EXPECT_TRUE(jobs[5].cancelled);
  EXPECT_EQ(jobs[5].error, "");
}

TEST(JobRunnerTest, EachJobKeepsTheWarningsOfItsOwnWork) {
  std::vector<TTextureJob> jobs = Jobs(12);
  // The collector lives on the test thread, yet the warnings that the workers report still reach
  // their own jobs.
  const TWarningCollector collector;
  TJobRun run;
  run.workers = 3;
  RunJobs(
      jobs,
      [](TTextureJob& job) {
        ReportMessage(TMessageKind::kWarning, "about " + job.name);
        if (job.name == "5") throw std::runtime_error("broken");
      },
      run);
  EXPECT_THAT(jobs[0].warnings, ElementsAre("about 0"));
  EXPECT_THAT(jobs[11].warnings, ElementsAre("about 11"));
  // A failed job shows its error; its warnings are not carried into the next job.
  EXPECT_TRUE(jobs[5].warnings.empty());
  // Three workers share twelve jobs, so each worker runs several. At most one warning per job
  // shows that none is carried from one job into the next.
  for (const TTextureJob& job : jobs) EXPECT_LE(job.warnings.size(), 1u) << job.name;
}

TEST(TextureJobTest, AFoldersTexturesAreListedByPathAndGivenSafeTargets) {
  fixture::TempDir dir;
  // notes.txt is left out by its extension, and the file in "sub" is found by the recursive
  // search.
  for (const char* name : {"src/b.mat", "src/sub/A.MAT", "src/notes.txt", "src/a.mat"}) {
    dir.Write(name, fixture::PatternMat(2, 2));
  }
  TGameFiles files;
  TWildCardMask all;
  all.SetMask("*");
  TTextureList list = ListTextures(files, dir / "src", all);
  EXPECT_EQ(list.container, "");
  ASSERT_EQ(list.jobs.size(), 3u);
  // Folder jobs are sorted by their relative names, with "/" between folders.
  EXPECT_EQ(list.jobs[0].name, "a.mat");
  EXPECT_EQ(list.jobs[1].name, "b.mat");
  EXPECT_EQ(list.jobs[2].name, "sub/A.MAT");
  AssignTargets(list.jobs, fs::path(dir / "out"), ".png");
  // Only the extension changes, and CelTarget puts "_3" between the stem and the extension.
  EXPECT_EQ(list.jobs[2].target, fs::path(dir / "out") / "sub" / "A.png");
  EXPECT_EQ(CelTarget(list.jobs[2].target, 3), fs::path(dir / "out") / "sub" / "A_3.png");
}

TEST(TextureJobTest, AContainersEntriesKeepItsOrderAndNamesThatLeaveTheFolderAreRefused) {
  fixture::TempDir dir;
  // Entries keep the container's order, and the ".cmp" entry is no texture, so three jobs remain.
  const std::string gob =
      dir.Write("res.gob", fixture::Gob2({{R"(mat\z.mat)", fixture::PatternMat(2, 2)},
                                          {R"(..\up.mat)", fixture::PatternMat(2, 2)},
                                          {R"(mat\Z.MAT)", fixture::PatternMat(2, 2)},
                                          {R"(mat\a.cmp)", fixture::BytesOf("x")}}));
  TGameFiles files;
  TWildCardMask all;
  all.SetMask("*");
  TTextureList list = ListTextures(files, gob, all);
  EXPECT_EQ(list.container, gob);
  ASSERT_EQ(list.jobs.size(), 3u);
  AssignTargets(list.jobs, fs::path(dir / "out"), ".bmp");
  EXPECT_EQ(list.jobs[0].target, fs::path(dir / "out") / "mat" / "z.bmp");
  // The "..\" entry is refused. "mat\Z.MAT" is skipped because its target equals that of
  // "mat\z.mat" when letter case is ignored, and the message names the earlier job.
  EXPECT_THAT(list.jobs[1].error, testing::StartsWith("refused: the name would land outside "));
  EXPECT_EQ(list.jobs[2].error, R"(skipped: mat\z.mat is converted to the same picture)");
  // A source that is neither a folder nor an existing file raises PATH + " not found".
  EXPECT_EQ(fixture::ErrorMessage([&] { ListTextures(files, dir / "none.gob", all); }),
            dir / "none.gob" + " not found");
}

}  // namespace
