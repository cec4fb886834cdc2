// The settings store: keys under the current user's part of the registry, each holding named
// string values. On Windows it is the real registry (HKEY_CURRENT_USER); elsewhere each key is one
// INI file in the user's configuration folder: "\Software\Ostrander\Velmora" is
// $XDG_CONFIG_HOME/Ostrander/Velmora.conf, and a key exists when its file exists.
#pragma once

#include <memory>
#include <string>

class QSettings;
class QString;

class TRegistryKey {
 public:
  TRegistryKey();
  ~TRegistryKey();
  TRegistryKey(const TRegistryKey&) = delete;
  TRegistryKey& operator=(const TRegistryKey&) = delete;

  // Opens the key at an absolute path such as "\Software\Ostrander\Velmora". Without `create` it
  // succeeds only when the key exists; with `create` it makes the key and its parents as needed.
  // A key that was open before is closed first.
  bool OpenKey(const std::string& path, bool create);

  // True when the open key's stored form could not be read (a damaged INI file); its values then
  // read as empty.
  bool Damaged() const { return damaged_; }

  // The value as stored; a missing value, or one that is not a string, reads as empty.
  std::string ReadString(const std::string& name) const;

  // Stores a string value. Raises "Failed to set data for '<name>'" when it cannot be written.
  void WriteString(const std::string& name, const std::string& value);

  void CloseKey();

  // Where the key at `path` is kept: its INI file, or its registry path on Windows.
  static std::string StoreLocation(const std::string& path);

  // Keeps the INI files under `folder` instead of the user's configuration folder (tests use a
  // temporary folder); an empty folder restores the default. On Windows the keys then live below
  // StoreRootKey() instead of HKEY_CURRENT_USER\Software.
  static void SetStoreFolder(const std::string& folder);
  static const std::string& StoreFolder();
  // Below HKEY_CURRENT_USER, the key that stands for Software while a store folder is set
  // ("Software\Tallowmere test stores\<the folder's name>"); empty when none is.
  static std::string StoreRootKey();

 private:
  // Sets a damaged INI file aside and opens an empty one in its place.
  bool StartAfresh(const QString& file);

  std::unique_ptr<QSettings> settings_;
  std::string path_;
  bool damaged_ = false;
};
