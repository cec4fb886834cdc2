// A settings store of a test's own: while it lives, the settings live in an empty temporary folder,
// so no test reads or writes the settings of the user who runs it.
#pragma once

#include <string>

#include "testing/fixtures.h"

namespace fixture {

class TempSettingsStore {
 public:
  TempSettingsStore();
  // Points the store back at the user's configuration folder.
  ~TempSettingsStore();
  TempSettingsStore(const TempSettingsStore&) = delete;
  TempSettingsStore& operator=(const TempSettingsStore&) = delete;

  const std::string& Path() const { return folder_.Path(); }
  std::string operator/(const std::string& relative) const { return folder_ / relative; }

 private:
  TempDir folder_;
};

}  // namespace fixture
