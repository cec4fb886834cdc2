/*
 * Writes a whole file through a TReplacementFile; Commit runs only after Write succeeds.
 */
#include "platform/file_output.h"

void ReplaceFileContents(const std::string& path, std::span<const std::uint8_t> bytes,
                         CreateFailure on_create_failure) {
  TReplacementFile file(path, on_create_failure);
  file.Write(bytes);
  file.Commit();
}
