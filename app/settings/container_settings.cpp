#include "app/settings/container_settings.h"

#include "platform/errors.h"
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
      JkResourcePath = key.ReadString("JKDIR") + "Resource\\res2.gob";
      MotsResourcePath = key.ReadString("MOTSDIR") + "Resource\\jkmres.goo";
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
