/*
 * Keeps the last colormap's colours and reads them again only when the name changes, or when the
 * file's modification time or size differs from the stamp taken at the last read.
 */
#include "imaging/colormap_in_use.h"

#include <system_error>

#include "platform/native_file.h"
#include "vfs/compound_name.h"

std::optional<TColormapInUse::Stamp> TColormapInUse::StampOf(const std::string& colormap) {
  // A compound name changes with its container, unless a disk file has that very name.
  std::string path = colormap;
  const std::size_t separator = colormap.find(kCompoundSeparator);
  if (separator != std::string::npos && !native_file::FileExists(colormap)) {
    path = colormap.substr(0, separator);
  }
  const std::filesystem::path file(std::u8string(path.begin(), path.end()));
  std::error_code error;
  Stamp stamp;
  stamp.time = std::filesystem::last_write_time(file, error);
  if (error) return std::nullopt;
  stamp.size = std::filesystem::file_size(file, error);
  if (error) return std::nullopt;
  return stamp;
}

const TPictureColours& TColormapInUse::Colours(TGameFiles& files, const std::string& colormap) {
  if (colormap.empty()) {
    // Recording the empty name means a later nonempty colormap differs from it and is read.
    name_ = colormap;
    colours_ = TPictureColours();
    return colours_;
  }
  std::optional<Stamp> stamp = StampOf(colormap);
  // A missing file gives nullopt both times, so it is not read again until it appears.
  if (name_ != colormap || stamp != stamp_) {
    colours_ = ReadPictureColours(files, colormap);
    name_ = colormap;
    stamp_ = std::move(stamp);
  }
  return colours_;
}
