// Finding a file on disk whatever the case of its letters, as the games' own files expect:
// "mat\torch.mat" finds MAT/Torch.MAT on a case-sensitive file system.
#pragma once

#include <optional>
#include <string>

// The native path of an existing file (not a folder) that `path` names when letter case is
// ignored in every part of it; "\" and "/" both separate folders. An exact match is taken first.
// Folder listings are kept between calls and read again only when the folder changes, so a call
// costs a few file-system calls, not a scan of a folder.
std::optional<std::string> FindFileIgnoringCase(const std::string& path);

// Drops the folder listings kept between calls, so that the next call reads its folders afresh.
void ForgetFolderListings();
