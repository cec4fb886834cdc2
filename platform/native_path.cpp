/*
 * Converts paths between UTF-8 strings and std::filesystem::path through char8_t, so no locale or
 * code page is involved. On Windows it also converts between UTF-8 and UTF-16 for the wide API.
 */
#include "platform/native_path.h"

std::filesystem::path NativePath(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8(const std::filesystem::path& path) {
  const auto text = path.u8string();
  return std::string(text.begin(), text.end());
}

#ifdef _WIN32
#include <windows.h>

namespace native_path {

std::wstring Widen(const std::string& utf8) {
  if (utf8.empty()) return {};
  // The first call only measures, returning the UTF-16 units needed; the second fills a string of
  // exactly that length.
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  return wide;
}

std::string Narrow(const std::wstring& wide) {
  if (wide.empty()) return {};
  // As in Widen, the first call measures the UTF-8 bytes needed and the second writes them.
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr,
                                    0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n,
                      nullptr, nullptr);
  return utf8;
}

}  // namespace native_path
#endif
