/*
 * Splits compound names by first turning the first ">" into a folder end, so that the container
 * path reads as one more folder and the ordinary last-folder-end rules give the entry's name and
 * extension. ChangeCompoundExt then restores the ">" at its old index, which the flattened text
 * still holds, since only text after the name start, and so after that index, is replaced.
 */
#include "vfs/compound_name.h"

namespace {

// The name with its first ">" read as one more folder end.
std::string FlattenCompound(const std::string& name) {
  std::string copy = name;
  // C:\Res\Res2.gob>mat\wall.mat becomes C:\Res\Res2.gob\mat\wall.mat; any later ">" stays an
  // ordinary character.
  if (const auto at = copy.find(kCompoundSeparator); at != std::string::npos) copy[at] = '\\';
  return copy;
}

// Scans back from the end for the index just past the last folder end, 0 when there is none
// ("a:b\c" gives 4).
std::size_t NameStart(std::string_view path) {
  for (std::size_t i = path.size(); i > 0; --i) {
    if (IsFolderEnd(path[i - 1])) return i;
  }
  return 0;
}

// Where the extension of a flattened name begins, or npos when it has none.
std::size_t ExtensionStart(const std::string& flat) {
  const std::size_t dot = flat.rfind('.');
  // A dot before the name start lies in a folder name (dir.x\name), so the name has no extension.
  if (dot == std::string::npos || dot < NameStart(flat)) return std::string::npos;
  return dot;
}

}  // namespace

std::string NamePartOf(std::string_view path) {
  return std::string(path.substr(NameStart(path)));
}

std::string ExtractCompoundExt(const std::string& name) {
  const std::string flat = FlattenCompound(name);
  const std::size_t dot = ExtensionStart(flat);
  return dot == std::string::npos ? std::string() : flat.substr(dot);
}

std::string ExtractCompoundName(const std::string& name) {
  return NamePartOf(FlattenCompound(name));
}

std::string ChangeCompoundExt(const std::string& name, const std::string& extension) {
  std::string flat = FlattenCompound(name);
  const std::size_t dot = ExtensionStart(flat);
  // Res2.gob>wall with ".mat": Res2.gob\wall has no extension, so .mat is appended, then ">"
  // returns: Res2.gob>wall.mat.
  flat = (dot == std::string::npos ? flat : flat.substr(0, dot)) + extension;
  if (const auto at = name.find(kCompoundSeparator); at != std::string::npos)
    flat[at] = kCompoundSeparator;
  return flat;
}
