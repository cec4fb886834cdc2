// ls, cat and extract: what a resource container holds, one file out of it, and all of it.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <ostream>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/cli/commands.h"
#include "app/cli/json.h"
#include "batch/folder_spelling.h"
#include "batch/output_paths.h"
#include "batch/terminal_progress.h"
#include "platform/errors.h"
#include "platform/file_output.h"
#include "vfs/open_container.h"
#include "vfs/wild_card_mask.h"

namespace {

namespace fs = std::filesystem;

// Copies go through a buffer of at most 64 KiB, so a large entry never needs a single read of its
// whole size.
constexpr std::int32_t kCopyPiece = 64 * 1024;

// A folder inside a container as the user may type it: "/" for "\", no final separator.
std::string InnerFolder(std::string folder) {
  // Example: "3do/mat/" becomes "3do\mat", and "/" or an empty folder becomes empty, which means
  // the top level.
  std::replace(folder.begin(), folder.end(), '/', '\\');
  while (!folder.empty() && folder.back() == '\\') folder.pop_back();
  return folder;
}

// Copies exactly `file`'s Size bytes from its start to `out`. A file that ends first is an error;
// a stream that stops taking bytes ends the copy, its failure left for the caller to see.
void CopyWhole(TFile& file, std::ostream& out) {
  const std::int32_t size = file.Size();
  // A negative size would wrap when cast to the buffer's size_t length, so it is refused first.
  if (size < 0) throw Exception("Invalid size " + std::to_string(size));
  // The buffer matches the file only when the file is smaller than one piece; a zero-size file
  // gets an empty buffer and the loop never runs.
  std::vector<char> piece(static_cast<std::size_t>(std::min(size, kCopyPiece)));
  // Reading starts at offset 0, whatever position the file was left at.
  file.SeekTo(0);
  // The loop stops as soon as `out` goes bad, leaving the caller to check the stream.
  for (std::int32_t left = size; left > 0 && out.good();) {
    const std::int32_t got = file.ReadBlock(piece.data(), std::min(left, kCopyPiece));
    // A read that yields nothing before `left` reaches zero means the file is shorter than its
    // Size says.
    if (got <= 0) throw EInOutError(io_code::kReadBeyondEnd);
    out.write(piece.data(), got);
    left -= got;
  }
}

// Writes one entry at `target`, making its folders. The file appears only when the whole entry
// was read; an entry cut short leaves a file that was there before as it was.
void ExtractEntry(TContainerFile& container, std::size_t position, const fs::path& target) {
  auto file = container.OpenFileByFI(container.FileInfo(position));
  std::error_code error;
  // Making the folders first lets a failure name the folder rather than the file; a folder that
  // already exists is no error.
  fs::create_directories(target.parent_path(), error);
  if (error) {
    throw Exception("Cannot create folder " + Utf8(target.parent_path()) + ": " + error.message());
  }
  // The entry is read whole into memory before anything is written, so an exception from CopyWhole
  // leaves the target untouched.
  std::ostringstream bytes;
  CopyWhole(*file, bytes);
  file->Close();
  const std::string content = std::move(bytes).str();
  // The path is passed as UTF-8 bytes, copied from u8string's char8_t characters into a
  // std::string.
  const auto utf8 = target.u8string();
  ReplaceFileContents(
      std::string(utf8.begin(), utf8.end()),
      std::span(reinterpret_cast<const std::uint8_t*>(content.data()), content.size()),
      CreateFailure::kCannotCreateFile);
}

// The name part of an entry: after its last "\".
std::string_view EntryFileName(std::string_view name) {
  const std::size_t slash = name.rfind('\\');
  // Example: "3do\mat\wall.mat" gives "wall.mat"; a name without "\" is returned whole.
  return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

}  // namespace

// ls prints the subfolders of one folder, then its files that match --mask. It writes them either
// as one JSON object or as "[folder]" lines followed by tab-separated name and size lines.
void AddLsCommand(CLI::App& app, CliContext& context) {
  auto* command = app.add_subcommand(
      "ls", "List the folders and the files of a folder inside a container (.gob, .goo)");
  struct Options {
    std::string container;
    std::string folder;
    std::string mask = "*";
    bool json = false;
  };
  // The options live in a shared_ptr that the callback captures, because CLI11 writes into them
  // during parsing and the callback runs after AddLsCommand has returned.
  auto options = std::make_shared<Options>();
  command->add_flag("--json", options->json, "One JSON object");
  command->add_option("--mask", options->mask,
                      "Show only files matching these wildcards, e.g. \"*.mat;*.bm\"");
  command->add_option("CONTAINER", options->container, "Container file")->required();
  command->add_option("FOLDER", options->folder,
                      R"(Folder inside the container, e.g. 3do\mat (top level when absent))");
  command->callback([&context, options] {
    try {
      const auto container = OpenContainer(options->container);
      const std::string folder = InnerFolder(options->folder);
      // An unknown folder fails the run for this container before any listing is printed.
      if (!container->ChangeDir(folder)) {
        return context.Fail(options->container, "Folder not found: " + folder);
      }
      TWildCardMask mask;
      mask.SetMask(options->mask);
      const std::vector<std::string> folders = container->ListDirs();
      std::vector<TListedFile> files;
      // The mask filters files only; every subfolder is listed.
      for (const TListedFile& file : container->ListFiles()) {
        if (mask.Matches(file.name)) files.push_back(file);
      }
      if (options->json) {
        context.out << "{\"folders\": [";
        // A separator is written before every element but the first, which gives a valid list,
        // including an empty one.
        for (std::size_t i = 0; i < folders.size(); ++i)
          context.out << (i ? ", " : "") << JsonString(folders[i]);
        context.out << "], \"files\": [";
        for (std::size_t i = 0; i < files.size(); ++i) {
          context.out << (i ? ", " : "") << "{\"name\": " << JsonString(files[i].name)
                      << ", \"size\": " << files[i].info->Size() << "}";
        }
        context.out << "]}\n";
      } else {
        for (const std::string& name : folders) context.out << '[' << Printable(name) << "]\n";
        for (const TListedFile& file : files)
          context.out << Printable(file.name) << '\t' << file.info->Size() << '\n';
      }
      context.OutputFailed();  // the reason, before anything else can set another
    } catch (const Exception& e) {
      context.Fail(options->container, e.what());
    }
  });
}

// cat copies one file, from disk or from a container, byte for byte to standard output.
void AddCatCommand(CLI::App& app, CliContext& context) {
  auto* command =
      app.add_subcommand("cat", "Write a file, on disk or inside a container, to standard output");
  auto name = std::make_shared<std::string>();
  command->add_option("NAME", *name, R"(File name, or container>inner\path)")->required();
  command->callback([&context, name] {
    try {
      auto file = context.files.OpenVirtualFile(*name);
      CopyWhole(*file, context.out);
      // On a write failure, Close is skipped and nothing is reported here; FinishOutput reports
      // the stream's failure once, at the end of the run.
      if (context.OutputFailed()) return;  // the run ends with the reason
      file->Close();
      // Any failure this flush causes is left for FinishOutput to see.
      context.out.flush();
    } catch (const Exception& e) {
      context.Fail(*name, e.what());
    }
  });
}

void AddExtractCommand(CLI::App& app, CliContext& context) {
  auto* command = app.add_subcommand("extract", "Write the files of a container into a folder");
  struct Options {
    std::string container;
    std::string destination;
    std::string mask = "*";
  };
  auto options = std::make_shared<Options>();
  command->add_option("--mask", options->mask,
                      "Extract only files whose names match these wildcards");
  command->add_option("CONTAINER", options->container, "Container file")->required();
  command->add_option("DEST", options->destination, "Folder to write into (made when missing)")
      ->required();
  command->callback([&context, options] {
    // The container is opened in its own try, so its failure is named by the container path and
    // ends the command before the destination folder is made.
    std::unique_ptr<TContainerFile> container;
    try {
      container = OpenContainer(options->container);
    } catch (const Exception& e) {
      return context.Fail(options->container, e.what());
    }
    const fs::path destination = NativePath(options->destination);
    std::error_code error;
    fs::create_directories(destination, error);
    if (error) {
      return context.Fail(options->destination, "Cannot create folder: " + error.message());
    }

    TWildCardMask mask;
    mask.SetMask(options->mask);
    std::vector<std::size_t> chosen;
    for (std::size_t i = 0; i < container->FileCount(); ++i) {
      // The mask is tested on the entry's name part only, so "*.mat" matches entries in every
      // folder of the container.
      if (mask.Matches(EntryFileName(container->FileName(i)))) chosen.push_back(i);
    }

    // The progress line is redrawn in place with a carriage return and an erase-line escape, and
    // only when standard error is a terminal.
    const bool progress = StderrIsTerminal(context.err);
    std::size_t extracted = 0, refused = 0, failed = 0;
    TFolderSpelling spelling;
    for (std::size_t n = 0; n < chosen.size(); ++n) {
      const std::string name(container->FileName(chosen[n]));
      if (progress) {
        context.err << "\r\x1b[K" << n + 1 << '/' << chosen.size() << ' ' << Printable(name)
                    << std::flush;
      }
      // An entry that RefusalOf rejects is reported with its reason, counted as refused and never
      // written.
      if (const auto refusal = RefusalOf(name, options->destination)) {
        // Each report first ends the progress line, so the message starts on a line of its own.
        if (progress) context.err << '\n';
        context.Fail(name, "refused: " + *refusal);
        ++refused;
        continue;
      }
      auto parts = PartsBelowDestination(name);
      // One TFolderSpelling serves every entry, so its state carries from one entry to the next.
      spelling.Respell(*parts);
      fs::path target = destination;
      for (const std::string& part : *parts) target /= NativePath(part);
      try {
        ExtractEntry(*container, chosen[n], target);
        ++extracted;
      } catch (const std::exception& e) {  // the file layer's errors and the file system's
        if (progress) context.err << '\n';
        context.Fail(name, e.what());
        // A failed entry is counted and the loop goes on, so one bad entry does not stop the rest.
        ++failed;
      }
    }
    if (progress) context.err << "\r\x1b[K" << std::flush;
    // Example: 10 chosen entries with 1 refused and 2 failed print "7 of 10 files extracted to
    // DEST, 1 refused, 2 failed".
    context.out << extracted << " of " << chosen.size() << " files extracted to "
                << options->destination << ", " << refused << " refused, " << failed << " failed\n";
  });
}
