// Paths held as UTF-8 strings, as the file system's own path type and as the wide strings of the
// Win32 API.
#pragma once

#include <filesystem>
#include <string>

// A UTF-8 path as the file system's own path type (on Windows not through the ANSI code page).
std::filesystem::path NativePath(const std::string& utf8);
// The file system's path as UTF-8.
std::string Utf8(const std::filesystem::path& path);

#ifdef _WIN32
namespace native_path {
std::wstring Widen(const std::string& utf8);
std::string Narrow(const std::wstring& wide);
}  // namespace native_path
#endif
