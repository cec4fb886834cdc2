// Compound file names and the path functions that understand them.
//
// A compound file name names a file inside a resource container: the container's disk path, ">",
// and the entry's path inside the container, folders separated by "\"
// (C:\Res\Res2.gob>mat\wall.mat). Only the first ">" separates. The functions below treat "\", "/"
// and ":" as folder ends on every platform, so Windows-style names and native paths both work
// everywhere.
#pragma once

#include <string>
#include <string_view>

inline constexpr char kCompoundSeparator = '>';

inline bool IsFolderEnd(char c) {
  return c == '\\' || c == '/' || c == ':';
}

// The text after the last folder end: the whole name when there is none.
std::string NamePartOf(std::string_view path);

// The extension of the name, its dot included, from the last "." after the last folder end; the
// container path counts as one more folder. Empty when there is none (C:\Res\Res2.gob>wall gives
// "").
std::string ExtractCompoundExt(const std::string& name);

// The file name: the text after the last folder end, or after the ">" (C:\Res\Res2.gob>wall gives
// wall).
std::string ExtractCompoundName(const std::string& name);

// The name with its extension replaced by `extension` (appended when there is none); the ">" keeps
// its place, so the result names a file inside the same container.
std::string ChangeCompoundExt(const std::string& name, const std::string& extension);
