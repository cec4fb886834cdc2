// TColormapInUse: the colormap that colours the pictures while it is in use, kept parsed. It is
// read once, and again only when another one is asked for or its file (a loose colormap, or the
// container that holds it) changed on disk since.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "imaging/texture_picture.h"
#include "vfs/game_files.h"

class TColormapInUse {
 public:
  // The colours that `colormap` gives (empty: the built-in palette), as ReadPictureColours reads
  // them.
  const TPictureColours& Colours(TGameFiles& files, const std::string& colormap);

 private:
  // What the file system says of the colormap's file: nothing when it is missing.
  struct Stamp {
    std::filesystem::file_time_type time;
    std::uintmax_t size = 0;
    bool operator==(const Stamp&) const = default;
  };
  static std::optional<Stamp> StampOf(const std::string& colormap);

  std::optional<std::string> name_;  // the colormap read last, if any
  std::optional<Stamp> stamp_;
  TPictureColours colours_;
};
