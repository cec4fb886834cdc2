// convert: every texture of a folder (searched recursively) or a container, saved as a picture
// below an output folder under its own relative path. Independent files convert in parallel; each
// output file is the same, byte for byte, as a serial run writes it.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/cli/colormap_option.h"
#include "app/cli/commands.h"
#include "app/cli/folder_spelling.h"
#include "app/cli/output_paths.h"
#include "app/cli/warning_collector.h"
#include "imaging/picture_export.h"
#include "imaging/texture_picture.h"
#include "platform/ascii_case.h"
#include "platform/errors.h"
#include "vfs/compound_name.h"
#include "vfs/disk_file.h"
#include "vfs/game_files.h"
#include "vfs/wild_card_mask.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct ConvertOptions {
  std::string format = "png";
  bool all_cels = false;
  std::string mask = "*";
  unsigned jobs = 0;  // 0: one per processor
  std::string source;
  std::string out;
};

// One texture to convert: a loose file, or an entry of the source container.
struct Job {
  std::string name;       // as reported: the path below the source folder, or the entry's name
  std::string disk_path;  // a loose file; empty for an entry
  fs::path target;
  std::string error;                    // why it was not converted; empty when it was
  std::vector<std::string> cel_errors;  // with every cel: the cels that could not be converted
  std::vector<std::string> warnings;
};

bool IsChosenTexture(const std::string& file_name, const TWildCardMask& mask) {
  return SameIgnoringAsciiCase(ExtractCompoundExt(file_name), ".mat") && mask.Matches(file_name);
}

std::vector<Job> TexturesInFolder(const fs::path& folder, const TWildCardMask& mask) {
  std::vector<Job> jobs;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(
           folder, fs::directory_options::skip_permission_denied, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    std::error_code ignored;
    if (!it->is_regular_file(ignored)) continue;
    if (!IsChosenTexture(Utf8(it->path().filename()), mask)) continue;
    Job job;
    job.name = Utf8(it->path().lexically_relative(folder).generic_u8string());
    job.disk_path = Utf8(it->path());
    jobs.push_back(std::move(job));
  }
  std::sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) { return a.name < b.name; });
  return jobs;
}

std::vector<Job> TexturesInContainer(TContainerFile& container, const TWildCardMask& mask) {
  std::vector<Job> jobs;
  for (std::size_t i = 0; i < container.FileCount(); ++i) {
    const std::string name(container.FileName(i));
    if (!IsChosenTexture(ExtractCompoundName(name), mask)) continue;
    Job job;
    job.name = name;
    jobs.push_back(std::move(job));
  }
  return jobs;
}

// Checked before CLI11 converts the text, whose own message would not say what is wrong.
std::string WholeNumber(const std::string& text) {
  if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos) return {};
  return text + " is not a number";
}

// Gives each job its target below `out`, or the reason it has none: a name that would land
// outside, or a target that an earlier job already writes (letter case aside, so that the result
// is the same on every file system). Folders of one name in any letter case are one folder.
void AssignTargets(std::vector<Job>& jobs, const fs::path& out, const std::string& extension) {
  std::map<std::string, std::string> taken;
  TFolderSpelling spelling;
  for (Job& job : jobs) {
    if (const auto refusal = RefusalOf(job.name, Utf8(out))) {
      job.error = "refused: " + *refusal;
      continue;
    }
    auto parts = PartsBelowDestination(job.name);
    spelling.Respell(*parts);
    fs::path target = out;
    for (std::size_t i = 0; i + 1 < parts->size(); ++i) target /= NativePath((*parts)[i]);
    target /= NativePath(ChangeCompoundExt(parts->back(), extension));
    const auto [first, fresh] = taken.emplace(UpperAscii(Utf8(target)), job.name);
    if (!fresh) {
      job.error = "skipped: " + first->second + " is converted to the same picture";
      continue;
    }
    job.target = target;
  }
}

void MakeFolders(std::vector<Job>& jobs) {
  std::map<fs::path, std::string> made;  // folder to the error of making it, empty when made
  for (Job& job : jobs) {
    if (!job.error.empty()) continue;
    const fs::path folder = job.target.parent_path();
    auto it = made.find(folder);
    if (it == made.end()) {
      std::error_code error;
      fs::create_directories(folder, error);
      it =
          made.emplace(folder,
                       error ? "Cannot create folder " + Utf8(folder) + ": " + error.message() : "")
              .first;
    }
    job.error = it->second;
  }
}

// An entry opens through the game files' cache, which every worker shares: the container's
// directory was read once, and its entries read through one handle.
std::unique_ptr<TFile> OpenJobFile(const Job& job, TGameFiles& files,
                                   const std::string& container) {
  if (container.empty()) return std::make_unique<TDiskFile>(job.disk_path);
  return files.OpenVirtualFile(container + kCompoundSeparator + job.name);
}

// STEM_K.EXT beside STEM.EXT.
fs::path CelTarget(const fs::path& target, int cel) {
  fs::path name = target.stem();
  name += "_" + std::to_string(cel);
  name += target.extension();
  return fs::path(target).replace_filename(name);
}

std::string CelRange(int first, int last) {
  if (first == last) return "cel " + std::to_string(first);
  return "cels " + std::to_string(first) + " to " + std::to_string(last);
}

// Every cel that can be read; the others are reported in runs of cels that share one message.
void ConvertCels(Job& job, const TOpenedMaterial& texture, const TPalette& palette) {
  const TMaterial& material = *texture.material;
  if (material.CelCount() == 0) job.cel_errors.push_back(material.CelProblem(0));
  int run = -1;  // the first cel of the run of failures being gathered
  std::string problem;
  const auto end_run = [&](int last) {
    if (run >= 0) job.cel_errors.push_back(CelRange(run, last) + ": " + problem);
    run = -1;
  };
  for (int cel = 0; cel < material.CelsInFile(); ++cel) {
    std::string cel_problem = material.CelProblem(cel);
    if (cel_problem.empty()) {
      end_run(cel - 1);
      SavePicture(CelPicture(texture, {cel, 0}, palette), Utf8(CelTarget(job.target, cel)));
    } else if (run < 0 || cel_problem != problem) {
      end_run(cel - 1);
      run = cel;
      problem = std::move(cel_problem);
    }
  }
  end_run(material.CelsInFile() - 1);
  if (material.CelsInFile() < material.CelCount()) {
    run = material.CelsInFile();
    problem = material.CelProblem(run);
    end_run(material.CelCount() - 1);
  }
}

// The picture's kind follows the target's extension, which is the chosen format's.
void Convert(Job& job, TGameFiles& files, const std::string& container, const TPalette& palette,
             bool all_cels) {
  if (all_cels) return ConvertCels(job, ReadMaterial(OpenJobFile(job, files, container)), palette);
  SavePicture(ReadTexturePicture(OpenJobFile(job, files, container), palette), Utf8(job.target));
}

std::string Duration(double seconds) {
  const long s = static_cast<long>(seconds + 0.5);
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
  return text;
}

void DrawProgress(std::ostream& err, std::size_t done, std::size_t total, Clock::time_point start) {
  constexpr int kWidth = 30;
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  const double rate = elapsed > 0 ? static_cast<double>(done) / elapsed : 0;
  const int filled = total ? static_cast<int>(kWidth * done / total) : kWidth;
  err << "\r\x1b[K[" << std::string(static_cast<std::size_t>(filled), '#')
      << std::string(static_cast<std::size_t>(kWidth - filled), '-') << "] " << done << '/' << total
      << "  " << static_cast<long>(rate + 0.5) << "/s";
  if (rate > 0 && done < total)
    err << "  " << Duration(static_cast<double>(total - done) / rate) << " left";
  err << std::flush;
}

// Converts every job without an error yet, on `workers` threads; records each failure in its job.
void RunJobs(std::vector<Job>& jobs, TGameFiles& files, const std::string& container,
             const TPalette& palette, bool all_cels, unsigned workers, std::ostream& err,
             bool progress) {
  std::vector<Job*> todo;
  for (Job& job : jobs) {
    if (job.error.empty()) todo.push_back(&job);
  }
  std::atomic<std::size_t> next{0};
  std::atomic<std::size_t> done{0};
  std::mutex mutex;
  std::condition_variable finished;
  const auto work = [&] {
    for (std::size_t i; (i = next++) < todo.size();) {
      try {
        Convert(*todo[i], files, container, palette, all_cels);
        todo[i]->warnings = TWarningCollector::Take();
      } catch (const std::exception& e) {  // the file layer's, the encoders' and memory's errors
        todo[i]->error = ErrorText(e);
        TWarningCollector::Take();
      }
      if (++done == todo.size()) {
        std::lock_guard lock(mutex);
        finished.notify_all();
      }
    }
  };
  const Clock::time_point start = Clock::now();
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < std::min<std::size_t>(workers, todo.size()); ++t)
    threads.emplace_back(work);
  {
    std::unique_lock lock(mutex);
    while (done < todo.size()) {
      finished.wait_for(lock, std::chrono::milliseconds(100), [&] { return done == todo.size(); });
      if (progress) DrawProgress(err, done, todo.size(), start);
    }
  }
  for (std::thread& t : threads) t.join();
  if (progress) err << "\r\x1b[K" << std::flush;
}

void RunConvert(const ConvertOptions& options, const ColormapOption& colormap,
                CliContext& context) {
  const Clock::time_point start = Clock::now();
  TPalette palette;
  if (!CommandPalette(colormap, context, palette)) return;
  TWildCardMask mask;
  mask.SetMask(options.mask);

  std::vector<Job> jobs;
  std::string container_path;
  const fs::path source = NativePath(options.source);
  std::error_code error;
  try {
    if (fs::is_directory(source, error)) {
      jobs = TexturesInFolder(source, mask);
    } else {
      TContainerFile& container = context.files.GetPinnedContainer(options.source);
      container_path = container.FullName();
      jobs = TexturesInContainer(container, mask);
    }
  } catch (const std::exception& e) {
    return context.Fail(options.source, e.what());
  }

  const fs::path out = NativePath(options.out);
  // Said once here, rather than once for every texture that cannot go into it.
  fs::create_directories(out, error);
  if (error) return context.Fail(options.out, "Cannot create folder: " + error.message());
  AssignTargets(jobs, out, "." + options.format);
  MakeFolders(jobs);
  const unsigned workers =
      options.jobs ? options.jobs : std::max(1u, std::thread::hardware_concurrency());
  {
    const TWarningCollector warnings;
    RunJobs(jobs, context.files, container_path, palette, options.all_cels, workers, context.err,
            StderrIsTerminal(context.err));
  }

  std::size_t failed = 0;
  for (const Job& job : jobs) {
    for (const std::string& warning : job.warnings)
      context.err << Printable(job.name) << ": Warning: " << warning << '\n';
    if (!job.error.empty()) context.Fail(job.name, job.error);
    for (const std::string& error : job.cel_errors) context.Fail(job.name, error);
    if (!job.error.empty() || !job.cel_errors.empty()) ++failed;
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  char elapsed[32];
  std::snprintf(elapsed, sizeof elapsed, "%.2f", seconds);
  context.out << jobs.size() - failed << " of " << jobs.size() << " textures converted to "
              << options.out << " as " << options.format << " in " << elapsed << " s, " << failed
              << " failed\n";
}

}  // namespace

void AddConvertCommand(CLI::App& app, CliContext& context) {
  auto* command = app.add_subcommand(
      "convert",
      "Save every texture of a folder (searched recursively) or a container as a picture");
  auto options = std::make_shared<ConvertOptions>();
  command->add_option("--format", options->format, "png (the default), bmp or jpg")
      ->transform(CLI::IsMember({"png", "bmp", "jpg"}, CLI::ignore_case));
  command->add_flag("--all-cels", options->all_cels,
                    "Every cel of each texture, as STEM_0.EXT, STEM_1.EXT, ... (else the first)");
  command->add_option("--mask", options->mask,
                      "Only textures whose file names match, e.g. \"wall*;*door*\"");
  auto colormap = AddColormapOption(*command, "the pictures");
  AddLightOption(*command, *colormap);
  command
      ->add_option("--jobs", options->jobs,
                   "Textures converted at once (default: one per processor)")
      ->check(WholeNumber)
      ->check(CLI::Range(1u, 256u));
  command->add_option("SOURCE", options->source, "A folder, or a .gob or .goo container")
      ->required();
  command
      ->add_option("OUTDIR", options->out,
                   "Folder to write the pictures into, under their own paths")
      ->required();
  command->callback([&context, options, colormap] { RunConvert(*options, *colormap, context); });
}
