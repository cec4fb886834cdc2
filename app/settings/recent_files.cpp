/*
 * Keeps the recent-texture list as RECENT values under the settings key, and edits the list in
 * memory: WithRecentFile moves a name to the front and trims, WithoutRecentFile drops every equal
 * entry.
 */
#include "app/settings/recent_files.h"

#include <algorithm>

#include "app/settings/container_settings.h"
#include "platform/qt/registry_key.h"

namespace {

// Positions count from 0, names from 1: position 0 is RECENT1.
std::string ValueName(std::size_t position) {
  return "RECENT" + std::to_string(position + 1);
}

}  // namespace

std::vector<std::string> LoadRecentFiles() {
  std::vector<std::string> names;
  TRegistryKey key;
  if (!key.OpenKey(kSettingsKey, false)) return names;
  for (std::size_t i = 0; i < kMaxRecentFiles; ++i) {
    std::string name = key.ReadString(ValueName(i));
    // Empty values are skipped, so a gap between slots closes up when the list is read.
    if (!name.empty()) names.push_back(std::move(name));
  }
  return names;
}

void StoreRecentFiles(const std::vector<std::string>& names) {
  TRegistryKey key;
  if (!key.OpenKey(kSettingsKey, false) || key.Damaged()) return;
  for (std::size_t i = 0; i < kMaxRecentFiles; ++i) {
    // Slots past the list's end get an empty string, clearing names left from a longer list.
    const std::string name = i < names.size() ? names[i] : std::string();
    // Every value written is written through to the file: only the changed ones are.
    if (key.ReadString(ValueName(i)) != name) key.WriteString(ValueName(i), name);
  }
}

std::vector<std::string> WithRecentFile(std::vector<std::string> names, const std::string& name) {
  names = WithoutRecentFile(std::move(names), name);
  names.insert(names.begin(), name);
  // With eight names and a new one, the ninth, the oldest, is dropped.
  if (names.size() > kMaxRecentFiles) names.resize(kMaxRecentFiles);
  return names;
}

std::vector<std::string> WithoutRecentFile(std::vector<std::string> names,
                                           const std::string& name) {
  std::erase(names, name);
  return names;
}
