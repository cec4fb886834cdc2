/*
 * Reads and writes the COLORMAP value in the settings key and picks a command's colormap: a given
 * option wins, "builtin" gives the empty built-in choice, and no option falls back to the stored
 * value, marked stored.
 */
#include "app/settings/colormap_setting.h"

#include "app/settings/container_settings.h"
#include "platform/qt/registry_key.h"

namespace {

constexpr char kColormapValue[] = "COLORMAP";

}  // namespace

std::string LoadColormapSetting() {
  TRegistryKey key;
  if (!key.OpenKey(kSettingsKey, false)) return {};
  return key.ReadString(kColormapValue);
}

void StoreColormapSetting(const std::string& colormap) {
  TRegistryKey key;
  if (!key.OpenKey(kSettingsKey, false) || key.Damaged()) return;
  key.WriteString(kColormapValue, colormap);
}

TColormapChoice ChooseColormap(const std::optional<std::string>& option) {
  if (!option) return {LoadColormapSetting(), true};
  if (*option == kBuiltinColormapName) return {};
  return {*option, false};
}
