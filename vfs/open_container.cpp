#include "vfs/open_container.h"

#include <array>
#include <cstring>
#include <string_view>

#include "platform/ascii_case.h"
#include "platform/errors.h"
#include "platform/native_file.h"
#include "vfs/compound_name.h"
#include "vfs/disk_file.h"
#include "vfs/gob2_directory.h"

namespace {

bool BeginsWithGobMagic(const std::string& path) {
  std::array<char, 4> magic{};
  TDiskFile file(path);
  const std::int32_t got = file.ReadBlock(magic.data(), 4);
  file.Close();
  // All four bytes count here, a zero byte included; a shorter file never matches.
  return got == 4 && std::memcmp(magic.data(), "GOB ", 4) == 0;
}

std::unique_ptr<TContainerFile> OpenGob2(const std::string& path) {
  return std::make_unique<TGOB2Directory>(path);
}

// One row for each container extension the system knows. The kind is the extension's, or the
// probed kind when the file's bytes pass the probe; a kind that a row can open is its probed kind.
struct ContainerFormat {
  const char* extension;
  std::uint8_t kind;
  std::uint8_t probed_kind;
  bool (*probe)(const std::string& path);                            // none: the extension says
  std::unique_ptr<TContainerFile> (*open)(const std::string& path);  // none: recognised, refused
};

const ContainerFormat kContainerFormats[] = {
    {".WAD", container_kind::kWad, container_kind::kWad, nullptr, nullptr},
    {".GOB", container_kind::kBadGob, container_kind::kGob2, BeginsWithGobMagic, OpenGob2},
    {".LAB", container_kind::kLab, container_kind::kLab, nullptr, nullptr},
    {".LFD", container_kind::kLfd, container_kind::kLfd, nullptr, nullptr},
    {".GOO", container_kind::kGoo, container_kind::kGoo, nullptr, OpenGob2},
};

const ContainerFormat* FormatOf(const std::string& path) {
  const std::string name = NamePartOf(path);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return nullptr;
  const std::string ext = UpperAscii(std::string_view(name).substr(dot));
  for (const ContainerFormat& format : kContainerFormats) {
    if (ext == format.extension) return &format;
  }
  return nullptr;
}

// The kind of an existing file of that format (none: no row).
std::uint8_t KindOf(const std::string& path, const ContainerFormat* format) {
  if (format == nullptr) return container_kind::kNone;
  if (format->probe == nullptr) return format->kind;
  try {
    return format->probe(path) ? format->probed_kind : format->kind;
  } catch (const Exception&) {
    return container_kind::kNone;
  }
}

}  // namespace

std::uint8_t ClassifyContainer(const std::string& path) {
  if (!native_file::FileExists(path)) return container_kind::kMissing;
  return KindOf(path, FormatOf(path));
}

bool IsContainerFile(const std::string& path) {
  return ClassifyContainer(path) != container_kind::kNone;
}

std::unique_ptr<TContainerFile> OpenContainer(const std::string& path) {
  if (!native_file::FileExists(path)) {
    throw Exception(path + (native_file::DirectoryExists(path) ? " is a folder" : " not found"));
  }
  const ContainerFormat* format = FormatOf(path);
  const std::uint8_t kind = KindOf(path, format);
  if (format == nullptr || format->open == nullptr || kind != format->probed_kind) {
    throw Exception(path + " is not a container");
  }
  return format->open(path);
}
