// TFileChangeControl: notices that a file on disk has been replaced or rewritten since the watch
// was armed, by what a directory search reports of it: the last-write time (local time, two-second
// resolution) and the low 32 bits of the size. A rewrite that keeps both goes unnoticed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/native_file.h"

class TFileChangeControl {
 public:
  // Arms the watch on the path: records what the search finds there now.
  void SetFileName(const std::string& path);
  // Whether the search now reports another time or size than at arming. A file that was missing
  // at arming and is still missing is unchanged; one that appeared or went away has changed.
  bool Changed() const;

  const std::string& Path() const { return path_; }
  // The recorded time and size; both 0 when nothing was found at arming.
  std::uint32_t Time() const { return stamp_ ? stamp_->time : 0; }
  std::int32_t Size() const { return stamp_ ? static_cast<std::int32_t>(stamp_->size) : 0; }

 private:
  std::optional<native_file::FileStamp> stamp_;
  std::string path_;
};
