// pack: every file below a folder (or those whose names match a mask) as one GOB 2.0 container,
// each named by its path below the folder with "\" between folders, letter case kept, in the order
// of those names without regard to letter case: the same folder always gives the same bytes.
//
// Nothing is written when anything is refused: a name the container cannot hold (TGOB2Writer says
// which), a file name with a "\" in it, a symbolic link that leads outside the folder, nowhere, or
// back into a folder it lies in, a device, pipe or socket, a folder that cannot be read. Symbolic
// links inside the folder are followed, and packed under their own names. The output file is left
// out when it lies below the folder, so that packing again does not pack the last container.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "app/cli/commands.h"
#include "platform/ascii_case.h"
#include "platform/errors.h"
#include "platform/native_path.h"
#include "vfs/gob2_writer.h"
#include "vfs/wild_card_mask.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct PackOptions {
  std::string mask = "*";
  std::string folder;
  std::string out;
};

struct ListedFile {
  std::string name;  // the entry's name
  fs::path path;
  std::int64_t size;
};

bool IsInside(const fs::path& root, const fs::path& path) {
  return std::mismatch(root.begin(), root.end(), path.begin(), path.end()).first == root.end();
}

// The files below a folder, and the refusals of what cannot be packed.
class FolderListing {
 public:
  FolderListing(const fs::path& root, const TWildCardMask& mask, const fs::path& out)
      : root_(fs::canonical(root)), mask_(mask), out_(fs::weakly_canonical(out)) {
    chain_.push_back(root_);
    Walk(root, root_, "");
  }

  std::vector<ListedFile> files;
  std::vector<TGOB2Refusal> refusals;

 private:
  void Refuse(std::string name, std::string reason) {
    refusals.push_back({std::move(name), std::move(reason)});
  }

  // `folder` as it is reached, `real` its canonical path, `prefix` its entry names' beginning.
  void Walk(const fs::path& folder, const fs::path& real, const std::string& prefix) {
    std::error_code error;
    fs::directory_iterator it(folder, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
      Visit(*it, real, prefix);
    }
    if (error) {
      Refuse(prefix.empty() ? Utf8(folder) : prefix.substr(0, prefix.size() - 1),
             "Cannot read folder: " + error.message());
    }
  }

  void Visit(const fs::directory_entry& entry, const fs::path& folder_real,
             const std::string& prefix) {
    const std::string file_name = Utf8(entry.path().filename());
    const std::string name = prefix + file_name;
    std::error_code error;
    // The entry knows its kind from the folder's listing, without asking the system again, unless
    // it is a symbolic link.
    const bool link = entry.is_symlink(error);
    const bool folder = entry.is_directory(error);
    const bool wanted = mask_.Matches(file_name);
    fs::path real;
    if (link) {
      real = fs::canonical(entry.path(), error);
      if (error) {
        if (wanted) Refuse(name, "the symbolic link leads nowhere");
        return;
      }
      if (!IsInside(root_, real)) {
        if (wanted || folder) {
          Refuse(name, "the symbolic link leads outside the folder, to " + Utf8(real));
        }
        return;
      }
    }
    if (file_name.find('\\') != std::string::npos && (wanted || folder)) {
      return Refuse(name, "the file name holds \"\\\", which the games read between folders");
    }
    if (!link) real = folder_real / entry.path().filename();
    if (folder) {
      if (std::find(chain_.begin(), chain_.end(), real) != chain_.end()) {
        return Refuse(name, "the symbolic link leads back into a folder it lies in");
      }
      chain_.push_back(real);
      Walk(entry.path(), real, name + "\\");
      chain_.pop_back();
      return;
    }
    if (!wanted || real == out_) return;
    if (!entry.is_regular_file(error)) {
      return Refuse(name, "not a file but a device, a pipe or a socket");
    }
    const auto size = entry.file_size(error);
    if (error) return Refuse(name, error.message());
    files.push_back({name, entry.path(), static_cast<std::int64_t>(size)});
  }

  fs::path root_;
  const TWildCardMask& mask_;
  fs::path out_;
  std::vector<fs::path> chain_;  // the folders being walked, the top one first
};

bool ByNameIgnoringCase(const std::string& a, const std::string& b) {
  const std::string upper_a = UpperAscii(a), upper_b = UpperAscii(b);
  return upper_a != upper_b ? upper_a < upper_b : a < b;
}

void RunPack(const PackOptions& options, CliContext& context) {
  const Clock::time_point start = Clock::now();
  const fs::path folder = NativePath(options.folder);
  std::error_code error;
  if (!fs::is_directory(folder, error)) {
    return context.Fail(options.folder,
                        fs::exists(folder, error) ? "Not a folder" : "Folder not found");
  }
  TWildCardMask mask;
  mask.SetMask(options.mask);
  std::optional<FolderListing> listing_made;
  try {
    listing_made.emplace(folder, mask, NativePath(options.out));
  } catch (const std::exception& e) {  // the file system's errors on the folder itself
    return context.Fail(options.folder, e.what());
  }
  FolderListing& listing = *listing_made;
  std::sort(
      listing.files.begin(), listing.files.end(),
      [](const ListedFile& a, const ListedFile& b) { return ByNameIgnoringCase(a.name, b.name); });

  TGOB2Writer writer;
  for (const ListedFile& file : listing.files)
    writer.AddFile(file.name, Utf8(file.path), file.size);
  std::vector<TGOB2Refusal> refusals = std::move(listing.refusals);
  for (TGOB2Refusal& refusal : writer.Refusals()) refusals.push_back(std::move(refusal));
  if (!refusals.empty()) {
    std::stable_sort(refusals.begin(), refusals.end(), [](const auto& a, const auto& b) {
      return ByNameIgnoringCase(a.name, b.name);
    });
    for (const TGOB2Refusal& refusal : refusals)
      context.Fail(refusal.name, "refused: " + refusal.reason);
    context.out << "0 files packed into " << options.out << ": " << refusals.size()
                << " refused, nothing written\n";
    return;
  }

  try {
    writer.WriteFile(options.out);
  } catch (const EGOB2EntryError& e) {
    context.Fail(e.Name(), e.Reason());
    context.out << "0 files packed into " << options.out << ": nothing written\n";
    return;
  } catch (const std::exception& e) {  // the output's own errors, and memory's
    context.Fail(options.out, ErrorText(e));
    context.out << "0 files packed into " << options.out << ": nothing written\n";
    return;
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  char elapsed[32];
  std::snprintf(elapsed, sizeof elapsed, "%.2f", seconds);
  context.out << writer.Count() << " files packed into " << options.out << " ("
              << writer.ContainerSize() << " bytes) in " << elapsed << " s\n";
}

}  // namespace

void AddPackCommand(CLI::App& app, CliContext& context) {
  auto* command = app.add_subcommand(
      "pack", "Write every file below a folder into a GOB 2.0 container (.gob, .goo)");
  auto options = std::make_shared<PackOptions>();
  command->add_option("--mask", options->mask,
                      "Pack only files whose names match these wildcards, e.g. \"*.mat;*.spr\"");
  command->add_option("FOLDER", options->folder, "Folder whose files to pack, searched recursively")
      ->required();
  command
      ->add_option(
          "OUT", options->out,
          R"(Container to write, .gob or .goo; files are named by their paths below FOLDER, e.g. mat\wall.mat)")
      ->required()
      ->check(
          [](const std::string& out) {
            const std::string extension = UpperAscii(Utf8(NativePath(out).extension()));
            return extension == ".GOB" || extension == ".GOO"
                       ? std::string()
                       : "the container's name must end in .gob or .goo: " + out;
          },
          "OUT.gob");
  command->callback([&context, options] { RunPack(*options, context); });
}
