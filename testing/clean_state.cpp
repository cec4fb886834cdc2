/*
 * Puts the program's global state back to a fresh start. The old container cache is destroyed
 * before a new one is created, and the working palette is copied from DefaultPalette.
 */
#include "testing/clean_state.h"

#include "app/settings/container_settings.h"
#include "imaging/palette.h"
#include "platform/path_resolver.h"
#include "vfs/container_cache.h"
#include "vfs/game_file_lookup.h"

namespace fixture {

void ResetGlobalState() {
  JkResourcePath.clear();
  MotsResourcePath.clear();
  DestroyContainerCache();
  CreateContainerCache();
  ForgetFolderListings();
  SettingsKeyMissing = false;
  WorkingPalette = DefaultPalette;
}

}  // namespace fixture
