// The textures of a batch: every texture (".mat" in any letter case) of a folder, searched
// recursively, or of a container, each with the picture file it becomes below an output folder.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "vfs/file.h"
#include "vfs/game_files.h"
#include "vfs/wild_card_mask.h"

// One texture to work on: a loose file, or an entry of the source container.
struct TTextureJob {
  std::string name;       // as reported: the path below the source folder, or the entry's name
  std::string disk_path;  // a loose file; empty for an entry
  std::filesystem::path target;
  std::string error;                    // why it was not done; empty when it was
  std::vector<std::string> cel_errors;  // with every cel: the cels that could not be saved
  std::vector<std::string> warnings;
  bool cancelled = false;  // the run was cancelled before it came to this job
};

// A batch's textures and where they are read from.
struct TTextureList {
  std::string container;  // the container's path as the game files name it; empty for a folder
  std::vector<TTextureJob> jobs;
};

// Whether a file name names a texture that the mask chooses.
bool IsChosenTexture(const std::string& file_name, const TWildCardMask& mask);

// The textures of a folder in the order of their relative paths ("/" between folders), or of a
// container in its order, that the mask chooses by file name. A source that is no folder opens as
// a container, pinned in `files`; its errors pass through (path + " not found", path + " is not a
// container").
TTextureList ListTextures(TGameFiles& files, const std::string& source, const TWildCardMask& mask);

// The job's texture file, opened through `files`, which every worker shares: a container's
// directory was read once, and its entries read through one handle.
std::unique_ptr<TFile> OpenJobFile(const TTextureJob& job, TGameFiles& files,
                                   const std::string& container);

// Gives each job its target below `out` (the name's extension changed to `extension`), or the
// reason it has none: a name that would land outside, or a target that an earlier job already
// writes (letter case aside, so that the result is the same on every file system).
void AssignTargets(std::vector<TTextureJob>& jobs, const std::filesystem::path& out,
                   const std::string& extension);

// Makes the folders of the jobs' targets; a job whose folder cannot be made gets the error.
void MakeFolders(std::vector<TTextureJob>& jobs);

// STEM_K.EXT beside STEM.EXT: where cel K of a texture goes.
std::filesystem::path CelTarget(const std::filesystem::path& target, int cel);
