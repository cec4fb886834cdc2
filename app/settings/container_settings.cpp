#include "app/settings/container_settings.h"

#include "platform/errors.h"
#include "platform/path_resolver.h"
#include "platform/qt/registry_key.h"

namespace {

std::string DamagedNote(const char* key) {
  return "The settings in " + TRegistryKey::StoreLocation(key) +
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

TContainerSettings LoadContainerSettings() {
  TContainerSettings settings;
  TRegistryKey key;
  settings.key_missing = !key.OpenKey(kSettingsKey, false);
  if (!settings.key_missing && key.Damaged()) {
    settings.problem = DamagedNote(kSettingsKey);
    settings.key_missing = true;
  }
  if (!settings.key_missing) {
    settings.jk = key.ReadString("JKGOB");
    settings.mots = key.ReadString("MOTSGOB");
  }
  key.CloseKey();

  if (key.OpenKey(kGameFoldersKey, false)) {
    if (key.Damaged()) {
      settings.problem = DamagedNote(kGameFoldersKey);
    } else {
      settings.jk = ContainerBelow(key.ReadString("JKDIR"), "res2.gob");
      settings.mots = ContainerBelow(key.ReadString("MOTSDIR"), "jkmres.goo");
    }
  }
  key.CloseKey();
  return settings;
}

void StoreContainerSettings(const std::string& jk, const std::string& mots) {
  TRegistryKey key;
  if (!key.OpenKey(kSettingsKey, true)) throw Exception("Failed to set data for 'JKGOB'");
  key.WriteString("JKGOB", jk);
  key.WriteString("MOTSGOB", mots);
  key.CloseKey();
}
