// The game file lookup of TGameFiles: where each kind of game file is looked for.
#include <initializer_list>
#include <string_view>

#include "messages/message_report.h"
#include "platform/ascii_case.h"
#include "platform/errors.h"
#include "platform/native_file.h"
#include "vfs/compound_name.h"
#include "vfs/disk_file.h"
#include "vfs/game_files.h"

namespace {

enum class Place { kDisk, kJk, kMots };

struct Step {
  Place place;
  const char* prefix;  // a folder ending in "\", as the games name them
};

struct Row {
  std::initializer_list<const char*> extensions;
  std::initializer_list<Step> steps;
};

// Sounds are looked for on disk only; only textures are looked for in the MotS container.
const Row kSearchTable[] = {
    {{".WAV"}, {{Place::kDisk, "sound\\"}, {Place::kDisk, "voice\\"}, {Place::kDisk, "voiceuu\\"}}},
    {{".MAT"},
     {{Place::kDisk, "mat\\"},
      {Place::kDisk, "3do\\mat\\"},
      {Place::kJk, "mat\\"},
      {Place::kJk, "3do\\mat\\"},
      {Place::kMots, "mat\\"},
      {Place::kMots, "3do\\mat\\"}}},
    {{".DAT"}, {{Place::kDisk, "misc\\"}, {Place::kJk, "misc\\"}}},
    {{".3DO"}, {{Place::kDisk, "3do\\"}, {Place::kJk, "3do\\"}}},
    {{".KEY"}, {{Place::kDisk, "3do\\key\\"}, {Place::kJk, "3do\\key\\"}}},
    {{".AI", ".AI0", ".AI2"}, {{Place::kDisk, "misc\\ai\\"}, {Place::kJk, "misc\\ai\\"}}},
    {{".CMP"}, {{Place::kDisk, "misc\\cmp\\"}, {Place::kJk, "misc\\cmp\\"}}},
    {{".PAR"}, {{Place::kDisk, "misc\\par\\"}, {Place::kJk, "misc\\par\\"}}},
    {{".PER"}, {{Place::kDisk, "misc\\per\\"}, {Place::kJk, "misc\\per\\"}}},
    {{".PUP"}, {{Place::kDisk, "misc\\pup\\"}, {Place::kJk, "misc\\pup\\"}}},
    {{".SND"}, {{Place::kDisk, "misc\\snd\\"}, {Place::kJk, "misc\\snd\\"}}},
    {{".SPR"}, {{Place::kDisk, "misc\\spr\\"}, {Place::kJk, "misc\\spr\\"}}},
    {{".COG"}, {{Place::kDisk, "cog\\"}, {Place::kJk, "cog\\"}}},
};

const Row* RowFor(const std::string& name) {
  const std::string ext = UpperAscii(ExtractCompoundExt(name));
  for (const Row& row : kSearchTable) {
    for (const char* e : row.extensions) {
      if (ext == e) return &row;
    }
  }
  return nullptr;
}

// An existing disk file opens as itself, even where its name holds a ">" (allowed on Linux).
std::unique_ptr<TFile> OpenDiskFile(const std::string& path) {
  return std::make_unique<TDiskFile>(path);
}

std::unique_ptr<TFile> TryStep(TGameFiles& files, const Step& step, const std::string& name) {
  const std::string inner = step.prefix + name;
  if (step.place == Place::kDisk) {
    if (const auto found = files.FindFileIgnoringCase(inner)) return OpenDiskFile(*found);
    return nullptr;
  }
  const std::string& container =
      step.place == Place::kJk ? files.JkResourcePath : files.MotsResourcePath;
  if (!files.ContainerHasFile(container, inner)) return nullptr;
  return files.OpenVirtualFile(container + kCompoundSeparator + inner);
}

}  // namespace

std::unique_ptr<TFile> TGameFiles::LocateGameFile(const std::string& name) {
  if (native_file::FileExists(name)) return OpenDiskFile(name);
  if (const Row* row = RowFor(name)) {
    for (const Step& step : row->steps) {
      if (auto file = TryStep(*this, step, name)) return file;
    }
  }
  // A folder of that name is what the user meant: say so rather than that nothing was found.
  const std::string message = native_file::DirectoryExists(name)
                                  ? name + " is a folder"
                                  : "Can't find file anywhere: " + name;
  ReportMessage(TMessageKind::kWarning, message);
  throw Exception(message);
}
