/*
 * Lists the textures of a batch source, gives each one a picture target below the output folder,
 * and makes the folders those targets need. ListTextures walks a folder or a pinned container and
 * yields jobs. AssignTargets must run before MakeFolders, which reads each job's target and skips
 * jobs that already carry an error. OpenJobFile then reads a job either from the disk or from the
 * container through the shared game files.
 */
#include "batch/texture_job.h"

#include <algorithm>
#include <map>
#include <system_error>

#include "batch/folder_spelling.h"
#include "batch/output_paths.h"
#include "platform/ascii_case.h"
#include "platform/native_path.h"
#include "vfs/compound_name.h"
#include "vfs/disk_file.h"

namespace fs = std::filesystem;

namespace {

std::vector<TTextureJob> TexturesInFolder(const fs::path& folder, const TWildCardMask& mask) {
  std::vector<TTextureJob> jobs;
  std::error_code error;
  // A walk that hits an error stops and keeps the jobs found so far; folders that deny permission
  // are skipped.
  for (auto it = fs::recursive_directory_iterator(
           folder, fs::directory_options::skip_permission_denied, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    std::error_code ignored;
    if (!it->is_regular_file(ignored)) continue;
    if (!IsChosenTexture(Utf8(it->path().filename()), mask)) continue;
    TTextureJob job;
    // The name is relative to the source folder, with "/" between folders, which is how it is
    // reported and how AssignTargets splits it.
    job.name = Utf8(it->path().lexically_relative(folder).generic_u8string());
    job.disk_path = Utf8(it->path());
    jobs.push_back(std::move(job));
  }
  // The sort uses byte order, so "B.mat" comes before "a.mat".
  std::sort(jobs.begin(), jobs.end(),
            [](const TTextureJob& a, const TTextureJob& b) { return a.name < b.name; });
  return jobs;
}

std::vector<TTextureJob> TexturesInContainer(TContainerFile& container, const TWildCardMask& mask) {
  std::vector<TTextureJob> jobs;
  for (std::size_t i = 0; i < container.FileCount(); ++i) {
    const std::string name(container.FileName(i));
    // The mask is tested on what ExtractCompoundName gives for the entry's name, while the job
    // keeps the full entry name.
    if (!IsChosenTexture(ExtractCompoundName(name), mask)) continue;
    TTextureJob job;
    job.name = name;
    jobs.push_back(std::move(job));
  }
  return jobs;
}

}  // namespace

bool IsChosenTexture(const std::string& file_name, const TWildCardMask& mask) {
  return SameIgnoringAsciiCase(ExtractCompoundExt(file_name), ".mat") && mask.Matches(file_name);
}

TTextureList ListTextures(TGameFiles& files, const std::string& source, const TWildCardMask& mask) {
  TTextureList list;
  const fs::path folder = NativePath(source);
  std::error_code error;
  // A failed check counts as no folder, so the source is then opened as a container, and that
  // lookup raises its own errors.
  if (fs::is_directory(folder, error)) {
    list.jobs = TexturesInFolder(folder, mask);
    return list;
  }
  TContainerFile& container = files.GetPinnedContainer(source);
  list.container = container.FullName();
  list.jobs = TexturesInContainer(container, mask);
  return list;
}

std::unique_ptr<TFile> OpenJobFile(const TTextureJob& job, TGameFiles& files,
                                   const std::string& container) {
  if (container.empty()) return std::make_unique<TDiskFile>(job.disk_path);
  return files.OpenVirtualFile(container + kCompoundSeparator + job.name);
}

void AssignTargets(std::vector<TTextureJob>& jobs, const fs::path& out,
                   const std::string& extension) {
  std::map<std::string, std::string> taken;
  TFolderSpelling spelling;
  for (TTextureJob& job : jobs) {
    if (const auto refusal = RefusalOf(job.name, Utf8(out))) {
      job.error = "refused: " + *refusal;
      continue;
    }
    // RefusalOf has already run PartsBelowDestination on this name, so the parts are present.
    auto parts = PartsBelowDestination(job.name);
    spelling.Respell(*parts);
    fs::path target = out;
    for (std::size_t i = 0; i + 1 < parts->size(); ++i) target /= NativePath((*parts)[i]);
    target /= NativePath(ChangeCompoundExt(parts->back(), extension));
    // Targets are compared upper-cased. The first job to claim a target keeps it, and any later
    // job with the same target is skipped with a message naming the first.
    const auto [first, fresh] = taken.emplace(UpperAscii(Utf8(target)), job.name);
    if (!fresh) {
      job.error = "skipped: " + first->second + " is converted to the same picture";
      continue;
    }
    job.target = target;
  }
}

void MakeFolders(std::vector<TTextureJob>& jobs) {
  std::map<fs::path, std::string> made;  // folder to the error of making it, empty when made
  for (TTextureJob& job : jobs) {
    if (!job.error.empty()) continue;
    const fs::path folder = job.target.parent_path();
    auto it = made.find(folder);
    if (it == made.end()) {
      std::error_code error;
      // Each folder is made only once. Its result is kept and given to every job that writes into
      // it, with an empty string meaning the folder was made.
      fs::create_directories(folder, error);
      it =
          made.emplace(folder,
                       error ? "Cannot create folder " + Utf8(folder) + ": " + error.message() : "")
              .first;
    }
    job.error = it->second;
  }
}

fs::path CelTarget(const fs::path& target, int cel) {
  fs::path name = target.stem();
  name += "_" + std::to_string(cel);
  name += target.extension();
  // Cel 3 of "out/A.png" is "out/A_3.png"; a target with no extension gives "out/A_3".
  return fs::path(target).replace_filename(name);
}
