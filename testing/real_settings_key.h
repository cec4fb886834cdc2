// The settings key that the programs use on Windows, HKEY_CURRENT_USER\Software\Ostrander\Velmora,
// for the tests that check the programs really use it. While one lives, the key is the test's: its
// values are set aside and given back afterwards, and a lock shared by every test program lets one
// such test run at a time.
#pragma once

#ifdef _WIN32
#include <string>

namespace fixture {

class RealSettingsKey {
 public:
  RealSettingsKey();
  ~RealSettingsKey();
  RealSettingsKey(const RealSettingsKey&) = delete;
  RealSettingsKey& operator=(const RealSettingsKey&) = delete;

  // Writes a string value through the Win32 registry calls.
  void Write(const std::string& name, const std::string& value);
  // The string value, or "(none)".
  std::string Read(const std::string& name) const;

 private:
  void* lock_;
  bool existed_ = false;
};

}  // namespace fixture
#endif
