// The two resource container paths: read from the settings store at start-up, written when the
// Options dialog ends with OK.
#pragma once

#include <string>

inline constexpr char kSettingsKey[] = "\\Software\\Ostrander\\Velmora";
inline constexpr char kGameFoldersKey[] = "\\Software\\Ostrander\\Quillon";

// What the settings store says of the two containers.
struct TContainerSettings {
  std::string jk;    // JkResourcePath
  std::string mots;  // MotsResourcePath
  // True when the settings key could not be opened: the Options dialog is then shown.
  bool key_missing = false;
  // What went wrong while reading the settings, for the program to tell the user once: empty when
  // nothing did. A damaged settings file counts as missing, so the Options dialog asks again.
  std::string problem;
};

// Reads the two container paths from the store; both are empty when the settings key is missing.
// The paths formed from the game folders key (the folder, then Resource\res2.gob or
// Resource\jkmres.goo) win over the stored ones. On Windows folder and suffix are joined as they
// stand; elsewhere with the native separator, and the container is found below the folder whatever
// the case of its letters on disk.
TContainerSettings LoadContainerSettings();

// Writes the two paths to the settings key, creating it when needed. Raises "Failed to set data
// for '<value>'" when the store refuses a value.
void StoreContainerSettings(const std::string& jk, const std::string& mots);
