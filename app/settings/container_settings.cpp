#include "app/settings/container_settings.h"

#include "platform/errors.h"
#include "platform/path_resolver.h"
#include "platform/qt/registry_key.h"
#include "vfs/game_file_lookup.h"

bool SettingsKeyMissing = false;

namespace {

std::string& Problem() {
  static std::string problem;
  return problem;
}

void NoteDamaged(const char* key) {
  Problem() = "The settings in " + TRegistryKey::StoreLocation(key) +
              " cannot be read; Tallowmere starts without container paths.";
}

// The container `file` in the Resource folder below a game folder. On Windows the two are joined as
// they stand, as the games' own tools join them. Elsewhere they are joined with "/", and the
// container is looked for whatever the letter case of the folder and file on disk; the path as
// formed stands when nothing is found.
std::string ContainerBelow(const std::string& game_folder, const char* file) {
#ifdef _WIN32
  return game_folder + "Resource\\" + file;
#else
  std::string path = game_folder;
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  path += "Resource/";
  path += file;
  if (auto found = FindFileIgnoringCase(path)) return *found;
  return path;
#endif
}

}  // namespace

const std::string& ContainerSettingsProblem() {
  return Problem();
}

void LoadContainerSettings() {
  Problem().clear();
  TRegistryKey key;
  SettingsKeyMissing = !key.OpenKey(kSettingsKey, false);
  if (!SettingsKeyMissing && key.Damaged()) {
    NoteDamaged(kSettingsKey);
    SettingsKeyMissing = true;
  }
  if (!SettingsKeyMissing) {
    JkResourcePath = key.ReadString("JKGOB");
    MotsResourcePath = key.ReadString("MOTSGOB");
  }
  key.CloseKey();

  if (key.OpenKey(kGameFoldersKey, false)) {
    if (key.Damaged()) {
      NoteDamaged(kGameFoldersKey);
    } else {
      JkResourcePath = ContainerBelow(key.ReadString("JKDIR"), "res2.gob");
      MotsResourcePath = ContainerBelow(key.ReadString("MOTSDIR"), "jkmres.goo");
    }
  }
  key.CloseKey();
}

void StoreContainerSettings() {
  TRegistryKey key;
  if (!key.OpenKey(kSettingsKey, true)) throw Exception("Failed to set data for 'JKGOB'");
  key.WriteString("JKGOB", JkResourcePath);
  key.WriteString("MOTSGOB", MotsResourcePath);
  key.CloseKey();
}
