#include "testing/fixtures.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "platform/byte_order.h"

namespace fixture {

namespace fs = std::filesystem;

namespace {

void Append32(Bytes& out, std::uint32_t v) {
  const std::size_t at = out.size();
  out.resize(at + 4);
  PutLE32(out.data() + at, v);
}

Bytes MatHeader(std::uint32_t kind, std::int32_t record_count) {
  Bytes out = {'M', 'A', 'T', ' '};
  Append32(out, 0x32);  // version
  Append32(out, kind);
  Append32(out, static_cast<std::uint32_t>(record_count));
  Append32(out, static_cast<std::uint32_t>(record_count));
  Append32(out, 0);
  Append32(out, 8);  // bits per pixel
  out.resize(76, 0);
  return out;
}

}  // namespace

Bytes TextureMat(std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> pixels,
                 std::int32_t record_count) {
  Bytes out = MatHeader(2, record_count);
  for (std::int32_t r = 0; r < record_count; ++r) {
    Append32(out, 8);  // record type: texture
    Append32(out, 0);  // transparent colour
    out.resize(out.size() + 32, 0);
  }
  Append32(out, width);
  Append32(out, height);
  out.resize(out.size() + 16, 0);  // transparency flag, padding, mip-map count
  out.insert(out.end(), pixels.begin(), pixels.end());
  return out;
}

Bytes PatternMat(std::uint32_t width, std::uint32_t height) {
  Bytes pixels(static_cast<std::size_t>(width) * height);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      pixels[static_cast<std::size_t>(y) * width + x] = static_cast<std::uint8_t>(x + 3 * y);
    }
  }
  return TextureMat(width, height, pixels);
}

Bytes ColourMat(std::uint8_t colour_index) {
  Bytes out = MatHeader(0, 1);
  Append32(out, 0);             // record type: colour
  Append32(out, colour_index);  // file offset 80
  out.resize(out.size() + 16, 0);
  return out;
}

TempDir::TempDir() {
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path candidate = fs::temp_directory_path() / ("tallowmere-test-" + std::to_string(random()));
    if (fs::create_directory(candidate)) {
      path_ = candidate.string();
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary folder");
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Tests take permissions away; give them back so that everything can be removed.
  for (auto it = fs::recursive_directory_iterator(path_, fs::directory_options::skip_permission_denied, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

std::string TempDir::operator/(const std::string& relative) const {
  return (fs::path(path_) / fs::path(relative).make_preferred()).string();
}

std::string TempDir::Write(const std::string& relative, std::span<const std::uint8_t> bytes) const {
  const std::string path = *this / relative;
  fs::create_directories(fs::path(path).parent_path());
  WriteFileBytes(path, bytes);
  return path;
}

std::string TempDir::Write(const std::string& relative, const std::string& text) const {
  return Write(relative, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

Bytes ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, std::span<const std::uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

Unprivileged::Unprivileged() {
#ifndef _WIN32
  constexpr uid_t kNobody = 65534;
  if (geteuid() == 0) switched_ = seteuid(kNobody) == 0;
#endif
}

Unprivileged::~Unprivileged() {
#ifndef _WIN32
  if (switched_) (void)seteuid(0);
#endif
}

void RemoveAllPermissions(const std::string& path) {
  fs::permissions(path, fs::perms::none, fs::perm_options::replace);
}

}  // namespace fixture
