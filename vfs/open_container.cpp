#include "vfs/open_container.h"

#include <array>
#include <cstring>
#include <string_view>

#include "platform/ascii_case.h"
#include "platform/errors.h"
#include "platform/native_file.h"
#include "vfs/compound_name.h"
#include "vfs/gob2_directory.h"
#include "vfs/virtual_file.h"

namespace {

std::uint8_t KindOfExtension(const std::string& path) {
  const std::string name = NamePartOf(path);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return container_kind::kNone;
  const std::string ext = UpperAscii(std::string_view(name).substr(dot));
  struct Known {
    const char* ext;
    std::uint8_t kind;
  };
  static constexpr Known kKnown[] = {{".WAD", container_kind::kWad},
                                     {".GOB", container_kind::kBadGob},
                                     {".LAB", container_kind::kLab},
                                     {".LFD", container_kind::kLfd},
                                     {".GOO", container_kind::kGoo}};
  for (const Known& known : kKnown) {
    if (ext == known.ext) return known.kind;
  }
  return container_kind::kNone;
}

bool BeginsWithGobMagic(const std::string& path) {
  std::array<char, 4> magic{};
  auto file = OpenVirtualFile(path);
  const std::int32_t got = file->ReadBlock(magic.data(), 4);
  file->Close();
  // All four bytes count here, a zero byte included; a shorter file never matches.
  return got == 4 && std::memcmp(magic.data(), "GOB ", 4) == 0;
}

}  // namespace

std::uint8_t ClassifyContainer(const std::string& path) {
  if (!native_file::FileExists(path)) return container_kind::kMissing;
  const std::uint8_t kind = KindOfExtension(path);
  if (kind != container_kind::kBadGob) return kind;
  try {
    return BeginsWithGobMagic(path) ? container_kind::kGob2 : container_kind::kBadGob;
  } catch (const Exception&) {
    return container_kind::kNone;
  }
}

bool IsContainerFile(const std::string& path) {
  return ClassifyContainer(path) != container_kind::kNone;
}

std::unique_ptr<TContainerFile> OpenContainer(const std::string& path) {
  switch (ClassifyContainer(path)) {
    case container_kind::kGob2:
    case container_kind::kGoo:
      return std::make_unique<TGOB2Directory>(path);
    case container_kind::kMissing:
      throw Exception(path + " not found");
    default:
      throw Exception(path + " is not a container");
  }
}
