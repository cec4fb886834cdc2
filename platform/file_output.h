// Writing a whole output file (a picture, a sprite file) so that a failure never costs the user
// the file that was there before: the bytes go to a temporary file beside the target, which is
// renamed over the target only once every byte is written and flushed.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/replacement_file.h"

// Writes `bytes` as the new content of `path`. An existing file is replaced without asking, but
// only when the new content is complete; on any failure the old file is untouched and the temporary
// file is removed. An existing target that may not be written (read-only) is refused as access
// denied. A device or pipe (/dev/null, a fifo) is written into directly, since renaming would
// replace it. So is a file the user may write in a folder where no temporary file can be made (a
// shared folder owned by another user): it is truncated, written and flushed, and a failure then
// costs its old content. TReplacementFile writes a large output piece by piece the same way.
void ReplaceFileContents(const std::string& path, std::span<const std::uint8_t> bytes,
                         CreateFailure on_create_failure = CreateFailure::kInOutError);
