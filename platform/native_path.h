// Conversions between the project's UTF-8 path strings and the wide strings of the Win32 API.
#pragma once

#ifdef _WIN32
#include <string>

namespace native_path {
std::wstring Widen(const std::string& utf8);
std::string Narrow(const std::wstring& wide);
}  // namespace native_path
#endif
