#include "testing/temp_settings_store.h"

#include "platform/qt/registry_key.h"

namespace fixture {

TempSettingsStore::TempSettingsStore() {
  TRegistryKey::SetStoreFolder(folder_.Path());
}

TempSettingsStore::~TempSettingsStore() {
  TRegistryKey::SetStoreFolder("");
}

}  // namespace fixture
