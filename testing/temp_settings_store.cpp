#include "testing/temp_settings_store.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/native_path.h"
#endif

#include "platform/qt/registry_key.h"

namespace fixture {

TempSettingsStore::TempSettingsStore() {
  TRegistryKey::SetStoreFolder(folder_.Path());
}

TempSettingsStore::~TempSettingsStore() {
#ifdef _WIN32
  // On Windows the store was a registry key of the test's own: it goes with the folder.
  RegDeleteTreeW(HKEY_CURRENT_USER, native_path::Widen(TRegistryKey::StoreRootKey()).c_str());
  RegDeleteKeyW(HKEY_CURRENT_USER, native_path::Widen(TRegistryKey::StoreRootKey()).c_str());
#endif
  TRegistryKey::SetStoreFolder("");
}

}  // namespace fixture
