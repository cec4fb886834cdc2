// The settings as the programs read them, from a settings store kept on a memory-backed folder
// (/dev/shm where there is one): the container paths (LoadContainerSettings), the colormap
// (LoadColormapSetting) and the recent textures (LoadRecentFiles). The input's first byte says how
// each of the two keys is made: absent, its INI file given as raw bytes, or its values written as
// the programs write them (the Options dialog and the window the settings key, the games' set-up
// the game folders key); the rest holds the files or values, separated by zero bytes. Bit 4 then
// confirms the Options dialog. Checked against the bytes:
// - values written are read back exactly as written (paths below the game folders as formed);
// - a raw file of plain lines (sections, comments, NAME=value of plain characters) gives its last
//   value of each name, and a plain file with a section line left open is damaged;
// - any other raw file gives what the store reads from it, damaged or not;
// - a damaged key counts as missing, with the program's note naming its file;
// - confirming the Options dialog stores the paths for the next start, keeps the other values of a
//   sound settings file and sets a damaged one aside.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/settings/colormap_setting.h"
#include "app/settings/container_settings.h"
#include "app/settings/recent_files.h"
#include "fuzz/scratch_file.h"
#include "platform/qt/registry_key.h"
#include "testing/fixtures.h"

namespace {

namespace fs = std::filesystem;
using Values = std::map<std::string, std::string, std::less<>>;

[[noreturn]] void Mismatch(const std::string& what) {
  std::fprintf(stderr, "settings_fuzzer: %s\n", what.c_str());
  std::abort();
}

void Expect(bool condition, const char* what) {
  if (!condition) Mismatch(what);
}

enum class Made { kAbsent, kRawFile, kWritten };

Made MadeOf(unsigned bits) {
  switch (bits & 3) {
    case 0:
      return Made::kAbsent;
    case 2:
      return Made::kWritten;
    default:
      return Made::kRawFile;
  }
}

// What the programs should end up with for one key.
struct KeyState {
  bool present = false;
  bool damaged = false;
  Values values;  // the top-level string values
};

bool IsPlainNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Printable ASCII but for the characters that quote, escape, comment or separate a list.
bool IsPlainValueChar(char c) {
  return c > ' ' && c < 127 && c != '"' && c != '\\' && c != ';' && c != ',';
}

bool Plain(std::string_view text, bool (*is_plain)(char)) {
  for (const char c : text) {
    if (!is_plain(c)) return false;
  }
  return true;
}

// A value of plain characters with single blanks inside, not starting with "@".
bool IsPlainValue(std::string_view value) {
  if (value.empty()) return true;
  if (value.front() == '@' || value.front() == ' ' || value.back() == ' ') return false;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == ' ' ? value[i + 1] == ' ' : !IsPlainValueChar(value[i])) return false;
  }
  return true;
}

// The key that a plain INI file gives: lines of nothing, of a ";" comment, of a "[Name]" section
// ("General", in any case, is the top level) or of NAME=value. A line that opens a section
// without closing it damages the file. Nothing for a file outside that form.
std::optional<KeyState> ReadPlainIni(std::string_view text) {
  KeyState key{true, false, {}};
  bool top_level = true;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    if (line.empty()) continue;
    if (line.front() == ';') {
      if (!Plain(line.substr(1), [](char c) { return c >= ' ' && c < 127; })) return std::nullopt;
      continue;
    }
    if (line.front() == '[') {
      const std::size_t close = line.find(']');
      const std::string_view name =
          line.substr(1, close == std::string_view::npos ? line.npos : close - 1);
      if (!Plain(name, IsPlainNameChar)) return std::nullopt;
      if (close == std::string_view::npos) {
        key.damaged = true;
      } else if (close + 1 != line.size() || name.empty()) {
        return std::nullopt;
      }
      std::string upper(name);
      for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
      top_level = upper == "GENERAL";
      continue;
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || equals == 0) return std::nullopt;
    const std::string_view name = line.substr(0, equals);
    const std::string_view value = line.substr(equals + 1);
    if (!Plain(name, IsPlainNameChar) || !IsPlainValue(value)) return std::nullopt;
    if (top_level) key.values.insert_or_assign(std::string(name), std::string(value));
  }
  return key;
}

std::string ValueOf(const KeyState& key, std::string_view name) {
  if (!key.present || key.damaged) return {};
  const auto found = key.values.find(name);
  return found == key.values.end() ? std::string() : found->second;
}

// The key as the store itself reads it: for files outside the plain form, the programs must agree
// with the store.
KeyState ReadThroughStore(const char* path, const std::vector<std::string>& names) {
  KeyState key;
  TRegistryKey store;
  key.present = store.OpenKey(path, false);
  key.damaged = key.present && store.Damaged();
  for (const std::string& name : names) key.values[name] = store.ReadString(name);
  return key;
}

// The container below a game folder, as formed on this system: the folder, a "/" unless it ends in
// a folder end, then Resource/ and the file.
std::string ContainerBelow(const std::string& folder, const char* file) {
  std::string path = folder;
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  return path + "Resource/" + file;
}

// The path the programs formed: as expected, or an existing file that the expected path names
// whatever the letter case (never found on the fuzzer's memory-backed folder, but a game folder
// value may name any folder).
void ExpectFormed(const std::string& got, const std::string& folder, const char* file) {
  const std::string formed = ContainerBelow(folder, file);
  if (got == formed) return;
  std::error_code error;
  const std::string found = fs::path(got).filename().string();
  if (fs::is_regular_file(got, error) && found.size() == std::strlen(file) &&
      std::equal(found.begin(), found.end(), file,
                 [](char a, char b) { return std::tolower(a) == std::tolower(b); })) {
    return;
  }
  Mismatch(std::string(file) + ": \"" + got + "\" where \"" + formed + "\" was due");
}

// A text as the Options dialog hands it over: valid UTF-8 (invalid bytes become U+FFFD) without
// zero bytes.
std::string AsDialogText(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    std::size_t length = b < 0x80         ? 1
                         : (b >> 5) == 6  ? 2
                         : (b >> 4) == 14 ? 3
                         : (b >> 3) == 30 ? 4
                                          : 0;
    bool valid = length > 0 && i + length <= bytes.size();
    std::uint32_t code = length == 1   ? b
                         : length == 2 ? b & 0x1F
                         : length == 3 ? b & 0x0F
                                       : b & 0x07;
    for (std::size_t k = 1; valid && k < length; ++k) {
      const auto c = static_cast<unsigned char>(bytes[i + k]);
      valid = (c >> 6) == 2;
      code = (code << 6) | (c & 0x3F);
    }
    // Overlong forms, surrogates and code points beyond Unicode are not UTF-8 either.
    valid = valid && !(length == 2 && code < 0x80) && !(length == 3 && code < 0x800) &&
            !(length == 4 && (code < 0x10000 || code > 0x10FFFF)) &&
            !(code >= 0xD800 && code <= 0xDFFF);
    if (valid) {
      out.append(bytes.substr(i, length));
      i += length;
    } else {
      out += "\xEF\xBF\xBD";
      ++i;
    }
  }
  return out;
}

class Parts {
 public:
  explicit Parts(std::string_view rest) : rest_(rest) {}
  std::string Next() {
    const std::size_t end = std::min(rest_.find('\0'), rest_.size());
    std::string part(rest_.substr(0, end));
    rest_.remove_prefix(std::min(end + 1, rest_.size()));
    return part;
  }

 private:
  std::string_view rest_;
};

// The names of the values that the programs read from each key.
std::vector<std::string> SettingsValueNames() {
  std::vector<std::string> names = {"JKGOB", "MOTSGOB", "COLORMAP"};
  for (std::size_t i = 1; i <= kMaxRecentFiles; ++i) names.push_back("RECENT" + std::to_string(i));
  return names;
}

const std::vector<std::string> kFolderValueNames = {"JKDIR", "MOTSDIR"};

// A key given as its INI file's raw bytes, and what the programs should read from it.
KeyState MakeRawKey(const char* path, const std::string& file, std::time_t stamp,
                    const std::vector<std::string>& names, Parts& parts) {
  const std::string bytes = parts.Next();
  fixture::WriteFileBytes(file, fixture::BytesOf(bytes));
  fixture::SetLastWriteTime(file, stamp);
  if (std::optional<KeyState> plain = ReadPlainIni(bytes)) return *plain;
  return ReadThroughStore(path, names);
}

// The settings key as the programs write it: the container paths by the Options dialog, the
// colormap and the recent textures (one a line) by the window.
KeyState WriteSettingsKey(Parts& parts) {
  KeyState key{true, false, {}};
  const std::string jk = key.values["JKGOB"] = AsDialogText(parts.Next());
  const std::string mots = key.values["MOTSGOB"] = AsDialogText(parts.Next());
  const std::string colormap = key.values["COLORMAP"] = AsDialogText(parts.Next());
  std::vector<std::string> recent;
  const std::string lines = AsDialogText(parts.Next());
  for (std::size_t start = 0; start < lines.size() && recent.size() < kMaxRecentFiles;) {
    const std::size_t end = std::min(lines.find('\n', start), lines.size());
    recent.push_back(lines.substr(start, end - start));
    start = end + 1;
  }
  for (std::size_t i = 0; i < kMaxRecentFiles; ++i)
    key.values["RECENT" + std::to_string(i + 1)] = i < recent.size() ? recent[i] : "";
  StoreContainerSettings(jk, mots);
  StoreColormapSetting(colormap);
  StoreRecentFiles(recent);
  return key;
}

// The game folders key as the games' set-up writes it.
KeyState WriteFoldersKey(Parts& parts) {
  KeyState key{true, false, {}};
  TRegistryKey store;
  Expect(store.OpenKey(kGameFoldersKey, true), "the game folders key could not be made");
  for (const std::string& name : kFolderValueNames) {
    key.values[name] = AsDialogText(parts.Next());
    store.WriteString(name, key.values[name]);
  }
  return key;
}

std::string DamagedNote(const std::string& file) {
  return "The settings in " + file + " cannot be read; Tallowmere starts without container paths.";
}

struct Loaded {
  bool missing;
  std::string jk, mots, problem, colormap;
  std::vector<std::string> recent;
};

// What a fresh start of a program reads.
Loaded Load() {
  const TContainerSettings paths = LoadContainerSettings();
  return {paths.key_missing,     paths.jk,         paths.mots, paths.problem,
          LoadColormapSetting(), LoadRecentFiles()};
}

// The recent textures a key holds: its values RECENT1 to RECENT8 that are not empty, in order.
std::vector<std::string> RecentIn(const KeyState& key) {
  std::vector<std::string> recent;
  for (std::size_t i = 1; i <= kMaxRecentFiles; ++i) {
    std::string name = ValueOf(key, "RECENT" + std::to_string(i));
    if (!name.empty()) recent.push_back(std::move(name));
  }
  return recent;
}

void CheckLoaded(const Loaded& got, const KeyState& settings, const KeyState& folders,
                 const std::string& settings_file, const std::string& folders_file) {
  Expect(got.missing == (!settings.present || settings.damaged), "settings key missing");
  if (folders.present && !folders.damaged) {
    ExpectFormed(got.jk, ValueOf(folders, "JKDIR"), "res2.gob");
    ExpectFormed(got.mots, ValueOf(folders, "MOTSDIR"), "jkmres.goo");
  } else {
    if (got.jk != ValueOf(settings, "JKGOB")) Mismatch("JKGOB read as \"" + got.jk + "\"");
    if (got.mots != ValueOf(settings, "MOTSGOB")) Mismatch("MOTSGOB read as \"" + got.mots + "\"");
  }
  const std::string problem = folders.present && folders.damaged     ? DamagedNote(folders_file)
                              : settings.present && settings.damaged ? DamagedNote(settings_file)
                                                                     : std::string();
  if (got.problem != problem) Mismatch("the note \"" + got.problem + "\"");
  if (got.colormap != ValueOf(settings, "COLORMAP")) Mismatch("COLORMAP read as " + got.colormap);
  Expect(got.recent == RecentIn(settings), "recent textures");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // One folder for every input, emptied first. The store keeps what it parsed of a file for the
  // process, read again only when the file's size or time changed: each raw file gets a time of
  // its own, so that a rewrite of the same size within the same millisecond is seen as one.
  static const std::string folder = fuzz::ScratchPath("store");
  static std::time_t runs = 0;
  ++runs;
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  fs::create_directories(folder + "/Ostrander");
  TRegistryKey::SetStoreFolder(folder);
  const std::string settings_file = folder + "/Ostrander/Velmora.conf";
  const std::string folders_file = folder + "/Ostrander/Quillon.conf";

  Parts parts(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  KeyState settings;
  switch (MadeOf(data[0])) {
    case Made::kAbsent:
      break;
    case Made::kRawFile:
      settings = MakeRawKey(kSettingsKey, settings_file, runs, SettingsValueNames(), parts);
      break;
    case Made::kWritten:
      settings = WriteSettingsKey(parts);
      break;
  }
  KeyState folders;
  switch (MadeOf(data[0] >> 2)) {
    case Made::kAbsent:
      break;
    case Made::kRawFile:
      folders = MakeRawKey(kGameFoldersKey, folders_file, runs, kFolderValueNames, parts);
      break;
    case Made::kWritten:
      folders = WriteFoldersKey(parts);
      break;
  }

  const Loaded first = Load();
  CheckLoaded(first, settings, folders, settings_file, folders_file);

  if (data[0] & 0x10) {
    // The Options dialog confirmed as it stands: the next start reads the same paths, without the
    // dialog; a damaged settings file is kept beside the fresh one.
    const fixture::Bytes old_bytes =
        settings.present ? fixture::ReadFileBytes(settings_file) : fixture::Bytes();
    StoreContainerSettings(first.jk, first.mots);
    const Loaded second = Load();
    Expect(!second.missing, "the settings key is missing after it was stored");
    Expect(second.jk == first.jk && second.mots == first.mots, "stored paths read back otherwise");
    // A damaged key starts afresh with the paths alone; a sound one keeps its other values.
    const bool afresh = settings.present && settings.damaged;
    Expect(second.colormap == (afresh ? "" : first.colormap), "colormap after storing");
    Expect(second.recent == (afresh ? std::vector<std::string>() : first.recent),
           "recent textures after storing");
    const bool folders_damaged = folders.present && folders.damaged;
    Expect(second.problem == (folders_damaged ? DamagedNote(folders_file) : ""),
           "note after storing");
    if (settings.present && settings.damaged) {
      Expect(fixture::ReadFileBytes(settings_file + ".damaged") == old_bytes,
             "the damaged file was not kept aside");
    }
  }

  TRegistryKey::SetStoreFolder("");
  return 0;
}
