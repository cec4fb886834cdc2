/*
 * On Windows, hands a test the programs' registry key under HKEY_CURRENT_USER for as long as a
 * RealSettingsKey lives. The constructor takes a named mutex, copies any existing key to a
 * set-aside key and deletes the original. The destructor deletes what the test left, copies the
 * set-aside tree back when there was one, removes the copy and releases the mutex. Write and Read
 * go straight to the key by value name.
 */
#include "testing/real_settings_key.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/native_path.h"

namespace fixture {

namespace {

constexpr const wchar_t* kKey = L"Software\\Ostrander\\Velmora";
constexpr const wchar_t* kSetAside = L"Software\\Tallowmere test stores\\Velmora set aside";

// Both results are ignored, so deleting a key that is not there is no error here.
void DeleteKey(const wchar_t* path) {
  RegDeleteTreeW(HKEY_CURRENT_USER, path);
  RegDeleteKeyW(HKEY_CURRENT_USER, path);
}

// Copies the key at `from` with everything below it to `to`; false when there is none at `from`.
bool CopyKey(const wchar_t* from, const wchar_t* to) {
  HKEY source, target;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, from, 0, KEY_READ, &source) != ERROR_SUCCESS) return false;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, to, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &target,
                      nullptr) == ERROR_SUCCESS) {
    RegCopyTreeW(source, nullptr, target);
    RegCloseKey(target);
  }
  RegCloseKey(source);
  return true;
}

}  // namespace

RealSettingsKey::RealSettingsKey()
    : lock_(CreateMutexW(nullptr, FALSE, L"Local\\TallowmereRealSettingsKey")) {
  // Waits with no time limit until no other test program holds the mutex of this name in the
  // session.
  WaitForSingleObject(lock_, INFINITE);
  // A set-aside copy left behind earlier is removed first, so the copy holds only the key as it is
  // now.
  DeleteKey(kSetAside);
  existed_ = CopyKey(kKey, kSetAside);
  DeleteKey(kKey);
}

RealSettingsKey::~RealSettingsKey() {
  // The test's values go first, so the key comes back as it was copied; when there was none, it
  // stays absent.
  DeleteKey(kKey);
  if (existed_) CopyKey(kSetAside, kKey);
  DeleteKey(kSetAside);
  // Released only after the key is restored, so the next test program finds the old values.
  ReleaseMutex(lock_);
  CloseHandle(lock_);
}

void RealSettingsKey::Write(const std::string& name, const std::string& value) {
  HKEY key;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    return;
  }
  const std::wstring wide = native_path::Widen(value);
  // The size counts the terminating zero: "ab" takes (2 + 1) × 2 = 6 bytes.
  RegSetValueExW(key, native_path::Widen(name).c_str(), 0, REG_SZ,
                 reinterpret_cast<const BYTE*>(wide.c_str()),
                 static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
}

std::string RealSettingsKey::Read(const std::string& name) const {
  wchar_t buffer[2048];
  // The size is in bytes: 2048 wide characters are 4096 bytes, and a longer value fails and reads
  // as "(none)".
  DWORD size = sizeof(buffer);
  if (RegGetValueW(HKEY_CURRENT_USER, kKey, native_path::Widen(name).c_str(), RRF_RT_REG_SZ,
                   nullptr, buffer, &size) != ERROR_SUCCESS) {
    return "(none)";
  }
  return native_path::Narrow(buffer);
}

}  // namespace fixture
#endif
