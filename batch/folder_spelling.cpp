/*
 * Respells each folder of a name as first stored for its upper-cased path, kept across calls.
 */
#include "batch/folder_spelling.h"

#include "platform/ascii_case.h"

void TFolderSpelling::Respell(std::vector<std::string>& parts) {
  std::string path;
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    path += UpperAscii(parts[i]);
    path += '\\';
    parts[i] = spelt_.try_emplace(path, parts[i]).first->second;
  }
}
