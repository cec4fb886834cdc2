// Telling a container file's kind and opening the kinds that the system reads.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "vfs/container_file.h"

// The kinds that ClassifyContainer reports.
namespace container_kind {
inline constexpr std::uint8_t kNone =
    0;  // another extension, or a ".GOB" whose first bytes failed to read
inline constexpr std::uint8_t kBadGob = 1;   // a ".GOB" that does not begin with "GOB "
inline constexpr std::uint8_t kGob2 = 2;     // a ".GOB" that begins with "GOB "
inline constexpr std::uint8_t kGoo = 3;      // a ".GOO", whatever it holds
inline constexpr std::uint8_t kWad = 4;      // recognised and refused
inline constexpr std::uint8_t kLab = 5;      // recognised and refused
inline constexpr std::uint8_t kLfd = 6;      // recognised and refused
inline constexpr std::uint8_t kMissing = 7;  // no file at the path (a folder is no file)
}  // namespace container_kind

// The kind of the file at `path`, from its extension (ASCII letters in any case) and, for ".GOB",
// its first four bytes.
std::uint8_t ClassifyContainer(const std::string& path);

// Whether ClassifyContainer reports a kind other than kNone; a missing file counts as a container.
bool IsContainerFile(const std::string& path);

// A new directory object for a ".GOB" or ".GOO" container, owned by the caller and not cached.
// Raises path + " not found" when no file is there (path + " is a folder" when a folder is), and
// path + " is not a container" for any kind the system cannot read.
std::unique_ptr<TContainerFile> OpenContainer(const std::string& path);
