/*
 * Builds test inputs as raw bytes — MAT materials, PNG and BMP pictures, colormaps and GOB
 * archives — and provides file and folder helpers for tests. All multi-byte fields are written
 * little-endian through Append32 and PutLE16/PutLE32, except PNG, which libpng encodes.
 * ReadMatFields parses a MAT back into header words, records and per-level pixel blocks so that
 * tests can compare the fields. TempDir gives each test a uniquely named folder that is removed
 * with its contents, even where tests took permissions away. Unprivileged and RemoveAllPermissions
 * let tests exercise permission failures.
 */
#include "testing/fixtures.h"

#include <png.h>

#include <algorithm>
#include <chrono>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "platform/byte_order.h"
#include "platform/errors.h"
#include "platform/native_path.h"

namespace fixture {

namespace fs = std::filesystem;

namespace {

// Grows the buffer by four bytes and writes v into them in little-endian order.
void Append32(Bytes& out, std::uint32_t v) {
  const std::size_t at = out.size();
  out.resize(at + 4);
  PutLE32(out.data() + at, v);
}

// Writes the magic and seven words, then zero-pads to 76 bytes, which is the 4 + 18×4 bytes that
// ReadMatFields reads as the header. The record count goes into both count words.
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
  // Each record is 8 bytes of words plus 32 zero bytes, 40 in all, which matches the ten words per
  // record that ReadMatFields reads.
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
  // Each pixel is x + 3y truncated to a byte: (2, 1) gives 5, and (255, 1) gives 2.
  Bytes pixels(static_cast<std::size_t>(width) * height);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      pixels[static_cast<std::size_t>(y) * width + x] = static_cast<std::uint8_t>(x + 3 * y);
    }
  }
  return TextureMat(width, height, pixels);
}

Bytes ColourMat(std::uint8_t colour_index) {
  // Unlike TextureMat, the colour record is only 24 bytes, and no texture block follows it.
  Bytes out = MatHeader(0, 1);
  Append32(out, 0);             // record type: colour
  Append32(out, colour_index);  // file offset 80
  out.resize(out.size() + 16, 0);
  return out;
}

Bytes Material(const MatParts& parts) {
  const bool colour = parts.type == 0;
  std::vector<std::int32_t> cels = parts.cels;
  // With no cels given, each texture gets one cel that shows it: three textures give cels 0, 1 and
  // 2.
  if (cels.empty()) {
    for (std::size_t i = 0; i < parts.textures.size(); ++i)
      cels.push_back(static_cast<std::int32_t>(i));
  }
  Bytes out = {'M', 'A', 'T', ' '};
  Append32(out, 0x32);
  Append32(out, parts.type);
  // record_count and texture_count override the counts taken from the lists, so a test can write
  // counts that disagree with the data.
  Append32(out, static_cast<std::uint32_t>(
                    parts.record_count.value_or(static_cast<std::int32_t>(cels.size()))));
  Append32(out, static_cast<std::uint32_t>(parts.texture_count.value_or(
                    static_cast<std::int32_t>(parts.textures.size()))));
  // Pictures of 16 bits per pixel write 2 when masks[9] is non-zero and 1 otherwise. Every other
  // depth writes 0.
  Append32(out, parts.bits == 16 ? (parts.masks[9] ? 2 : 1) : 0);  // colour mode
  Append32(out, parts.bits);
  // The masks are written right after the bits word and are taken as part of the header.
  for (std::uint32_t mask : parts.masks) Append32(out, mask);
  for (std::int32_t cel : cels) {
    // A colour record is 24 bytes holding its index. A texture record is 40 bytes, with the
    // texture it shows as its last word.
    Append32(out, colour ? 0 : 8);                                // record type
    Append32(out, colour ? static_cast<std::uint32_t>(cel) : 0);  // colour index
    if (colour) {
      out.resize(out.size() + 16, 0);
      continue;
    }
    out.resize(out.size() + 28, 0);
    Append32(out, static_cast<std::uint32_t>(cel));  // the texture shown
  }
  // Each texture block is six words and then its pixels exactly as given, which PatternTexture
  // lays out level after level.
  for (const MatTexture& texture : parts.textures) {
    Append32(out, texture.width);
    Append32(out, texture.height);
    Append32(out, texture.transparent ? 1 : 0);
    Append32(out, 0);
    Append32(out, texture.colour_key);
    Append32(out, texture.mip_count);
    out.insert(out.end(), texture.pixels.begin(), texture.pixels.end());
  }
  // Any palette bytes are appended after the last texture with no header.
  out.insert(out.end(), parts.palette.begin(), parts.palette.end());
  return out;
}

std::uint16_t PatternPixel(int seed, std::uint32_t level, std::uint32_t x, std::uint32_t y) {
  // (x*y) % 251 is multiplied by 257, so the two bytes differ. For seed 0, level 0 and (1, 1) the
  // value is 7 + 131 + 257 = 395, stored as the bytes 139 then 1.
  return static_cast<std::uint16_t>(x * 7 + y * 131 + level * 29 +
                                    static_cast<std::uint32_t>(seed) * 4099 + (x * y) % 251 * 257);
}

MatTexture PatternTexture(int seed, std::uint32_t width, std::uint32_t height,
                          std::uint32_t mip_count, std::uint32_t bits) {
  MatTexture texture{width, height, mip_count, false, 0, {}};
  // At least one level is written even when mip_count is 0, and at most 32, because shifting a
  // 32-bit value by 32 or more is undefined. A 4×4 texture with 3 levels gives 16 + 4 + 1 pixels.
  for (std::uint32_t level = 0; level < std::min<std::uint32_t>(std::max(mip_count, 1u), 32);
       ++level) {
    for (std::uint32_t y = 0; y < (height >> level); ++y) {
      for (std::uint32_t x = 0; x < (width >> level); ++x) {
        const std::uint16_t v = PatternPixel(seed, level, x, y);
        texture.pixels.push_back(static_cast<std::uint8_t>(v));
        // For 16 bits the low byte comes first, and for 8 bits only the low byte is kept.
        if (bits == 16) texture.pixels.push_back(static_cast<std::uint8_t>(v >> 8));
      }
    }
  }
  return texture;
}

namespace {

// Samples packed as PNG stores them: big-endian 16-bit, or several to a byte below 8 bits.
std::vector<Bytes> PngRows(const PngPicture& picture) {
  // Colour type 2 is RGB, 4 is grey with alpha and 6 is RGBA. Grey and palette pictures have one
  // sample per pixel.
  const int channels = picture.colour_type == 2   ? 3
                       : picture.colour_type == 4 ? 2
                       : picture.colour_type == 6 ? 4
                                                  : 1;
  const std::size_t per_row = static_cast<std::size_t>(picture.width) * channels;
  std::vector<Bytes> rows(static_cast<std::size_t>(picture.height));
  for (std::size_t y = 0; y < rows.size(); ++y) {
    Bytes& row = rows[y];
    // Rounded up to whole bytes: 5 samples of 2 bits take 10 bits, so 2 bytes.
    row.assign((per_row * picture.bit_depth + 7) / 8, 0);
    for (std::size_t i = 0; i < per_row; ++i) {
      const std::uint16_t v = picture.samples[y * per_row + i];
      if (picture.bit_depth == 16) {
        row[2 * i] = static_cast<std::uint8_t>(v >> 8);
        row[2 * i + 1] = static_cast<std::uint8_t>(v);
      } else {
        const std::size_t bit = i * picture.bit_depth;
        // Below 8 bits the first sample takes the highest bits. For 2-bit samples, sample 1 is
        // shifted left by 8 − 2 − 2 = 4.
        row[bit / 8] |= static_cast<std::uint8_t>(v << (8 - picture.bit_depth - bit % 8));
      }
    }
  }
  return rows;
}

void AppendToBytes(png_structp png, png_bytep data, png_size_t n) {
  // The io pointer is the Bytes that EncodePng passed to png_set_write_fn.
  auto* bytes = static_cast<Bytes*>(png_get_io_ptr(png));
  bytes->insert(bytes->end(), data, data + n);
}

// The libpng calls alone, so that its longjmp skips no C++ object. False when libpng failed.
bool EncodePng(png_structp png, png_infop info, const PngPicture& picture, Bytes* out,
               const png_color* palette, int palette_size, png_color_16* key, png_bytep* rows) {
  // libpng longjmps back here on any error. Everything it touches — palette, key and row pointers
  // — belongs to the caller, so no destructor is skipped.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, out, AppendToBytes, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
               static_cast<png_uint_32>(picture.height), picture.bit_depth, picture.colour_type,
               picture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  if (palette_size > 0) png_set_PLTE(png, info, palette, palette_size);
  // tRNS is written when there are palette alphas or a colour key. With only a key, the alpha
  // pointer is from an empty vector and the count is 0.
  if (!picture.palette_alpha.empty() || !picture.key.empty()) {
    png_set_tRNS(png, info, picture.palette_alpha.data(),
                 static_cast<int>(picture.palette_alpha.size()), key);
  }
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

Bytes Png(const PngPicture& picture) {
  // The palette is read as RGB triples. A trailing partial triple is ignored.
  std::vector<png_color> palette(picture.palette.size() / 3);
  for (std::size_t i = 0; i < palette.size(); ++i)
    palette[i] = {picture.palette[3 * i], picture.palette[3 * i + 1], picture.palette[3 * i + 2]};
  png_color_16 key{};
  // One key sample is a grey key, and three are an RGB key. Any other count leaves the key zeroed.
  if (picture.key.size() == 1) key.gray = picture.key[0];
  if (picture.key.size() == 3) {
    key.red = picture.key[0];
    key.green = picture.key[1];
    key.blue = picture.key[2];
  }
  std::vector<Bytes> rows = PngRows(picture);
  std::vector<png_bytep> pointers;
  for (Bytes& row : rows) pointers.push_back(row.data());

  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  const bool done = EncodePng(png, info, picture, &out, palette.data(),
                              static_cast<int>(palette.size()), &key, pointers.data());
  // The structs are destroyed after success and after failure alike, before the exception is
  // thrown.
  png_destroy_write_struct(&png, &info);
  if (!done) throw std::runtime_error("fixture::Png: libpng refused the picture");
  return out;
}

Bytes Bmp(const BmpPicture& picture) {
  // A 12-byte core header stores 16-bit width and height. Headers of 40 bytes or more get the full
  // fields. Sizes in between get only the size word.
  const bool core = picture.header_size == 12;
  const std::size_t rows = static_cast<std::size_t>(std::abs(picture.height));
  // The row length is derived from the given bytes: 12 bytes over 2 rows means 6 bytes per row,
  // stored at a stride rounded up to 8.
  const std::size_t row_bytes = rows ? picture.rows.size() / rows : 0;
  const std::size_t stride = (row_bytes + 3) / 4 * 4;
  // For headers smaller than 52 bytes, the masks follow the header, and the colour table moves
  // past them. Larger headers hold the masks inside, starting at byte 54.
  const bool masks_after = picture.header_size < 52 && !picture.masks.empty();
  const std::size_t table_at =
      14 + picture.header_size + (masks_after ? 4 * picture.masks.size() : 0);
  const std::size_t pixels_at = table_at + picture.colour_table.size();
  Bytes out(pixels_at + stride * rows, 0);
  out[0] = 'B';
  out[1] = 'M';
  PutLE32(&out[2], static_cast<std::uint32_t>(out.size()));
  PutLE32(&out[10], static_cast<std::uint32_t>(pixels_at));
  PutLE32(&out[14], picture.header_size);
  if (core) {
    PutLE16(&out[18], static_cast<std::uint16_t>(picture.width));
    PutLE16(&out[20], static_cast<std::uint16_t>(picture.height));
    PutLE16(&out[22], 1);
    PutLE16(&out[24], picture.bits);
  } else if (picture.header_size >= 40) {
    PutLE32(&out[18], static_cast<std::uint32_t>(picture.width));
    PutLE32(&out[22], static_cast<std::uint32_t>(picture.height));
    PutLE16(&out[26], 1);
    PutLE16(&out[28], picture.bits);
    PutLE32(&out[30], picture.compression);
    PutLE32(&out[34], static_cast<std::uint32_t>(stride * rows));
    PutLE32(&out[46], picture.colours_used);
    for (std::size_t i = 0; i < picture.masks.size(); ++i)
      PutLE32(&out[54 + 4 * i], picture.masks[i]);
  }
  std::copy(picture.colour_table.begin(), picture.colour_table.end(), out.begin() + table_at);
  for (std::size_t y = 0; y < rows; ++y) {
    // A positive height stores rows bottom-up, so the first given row goes last. A negative height
    // keeps the given order.
    const std::size_t stored = picture.height < 0 ? y : rows - 1 - y;
    std::copy_n(picture.rows.begin() + y * row_bytes, row_bytes,
                out.begin() + pixels_at + stored * stride);
  }
  return out;
}

Bytes Colormap(std::span<const std::uint8_t, 768> palette,
               std::span<const std::uint8_t, 256> light) {
  // The layout is a 64-byte header, the 768-byte palette and 64 light tables of 256 bytes.
  Bytes out(64 + 768 + 64 * 256, 0);
  std::memcpy(out.data(), "CMP ", 4);
  PutLE32(&out[4], 0x1E);
  std::copy(palette.begin(), palette.end(), out.begin() + 64);
  // Tables 0 to 62 map each index to itself. Only table 63 takes the given light table.
  for (int table = 0; table < 63; ++table) {
    for (int i = 0; i < 256; ++i) out[64 + 768 + 256 * table + i] = static_cast<std::uint8_t>(i);
  }
  std::copy(light.begin(), light.end(), out.begin() + 64 + 768 + 63 * 256);
  return out;
}

MatFields ReadMatFields(std::span<const std::uint8_t> mat) {
  std::size_t at = 0;
  // Checks the remaining length before each read. Since `at` never passes the end, the subtraction
  // cannot wrap.
  const auto word = [&] {
    if (mat.size() - at < 4) throw std::runtime_error("ReadMatFields: the MAT ends early");
    at += 4;
    return GetLE32(&mat[at - 4]);
  };
  if (mat.size() < 4 || std::memcmp(mat.data(), "MAT ", 4) != 0)
    throw std::runtime_error("ReadMatFields: not a MAT");
  at = 4;
  MatFields fields;
  for (int i = 0; i < 18; ++i) fields.header.push_back(word());
  // Header word 2 is the record count, word 3 the texture count and word 5 the bits per pixel.
  for (std::uint32_t r = 0; r < fields.header[2]; ++r) {
    fields.records.emplace_back();
    for (int i = 0; i < 10; ++i) fields.records.back().push_back(word());
  }
  const std::size_t pixel_bytes = fields.header[5] / 8;
  for (std::uint32_t t = 0; t < fields.header[3]; ++t) {
    // Words in a braced initializer are evaluated left to right, so the six words are read in file
    // order.
    MatFields::Block block{word(), word(), word(), word(), word(), word(), {}};
    for (std::uint32_t level = 0; level < block.mips; ++level) {
      // Each level halves both sides by shifting: an 8×4 texture of 16 bits has level 1 of 4×2×2 =
      // 16 bytes.
      const std::size_t size =
          std::size_t{block.width >> level} * (block.height >> level) * pixel_bytes;
      if (mat.size() - at < size) throw std::runtime_error("ReadMatFields: a level ends early");
      block.levels.emplace_back(mat.begin() + at, mat.begin() + at + size);
      at += size;
    }
    fields.blocks.push_back(std::move(block));
  }
  // Extra bytes after the last texture are rejected as well as missing ones, so the declared
  // counts must match the data exactly.
  if (at != mat.size()) throw std::runtime_error("ReadMatFields: bytes after the last texture");
  return fields;
}

Bytes BytesOf(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

Bytes RandomBytes(std::size_t count, unsigned seed) {
  // The same seed always gives the same bytes, so a failing test can be repeated.
  std::mt19937 random(seed);
  Bytes bytes(count);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
  return bytes;
}

Bytes Gob2Raw(std::string_view magic, std::int32_t count, const std::vector<GobRecord>& records,
              std::span<const std::uint8_t> tail) {
  // The magic is cut to four bytes, or zero-padded when shorter.
  Bytes out(magic.begin(), magic.begin() + std::min<std::size_t>(magic.size(), 4));
  out.resize(4, 0);
  Append32(out, 0x14);
  Append32(out, 0x0C);
  // count is written as given, independent of records.size(), so a test can build an archive whose
  // count disagrees with its entries.
  Append32(out, static_cast<std::uint32_t>(count));
  for (const GobRecord& record : records) {
    Append32(out, static_cast<std::uint32_t>(record.offset));
    Append32(out, static_cast<std::uint32_t>(record.size));
    const std::size_t at = out.size();
    out.resize(at + 128, 0);
    // The name fills at most 128 bytes, and the rest stay zero. A name of exactly 128 bytes has no
    // terminating zero.
    std::copy_n(record.name.begin(), std::min<std::size_t>(record.name.size(), 128),
                out.begin() + at);
  }
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

Bytes Gob2(const std::vector<GobEntry>& entries) {
  std::vector<GobRecord> records;
  Bytes data;
  // A 16-byte header and 136 bytes per record come before the data. For entries of 3 and 5 bytes
  // the offsets are 288 and 291.
  const std::size_t data_start = 16 + 136 * entries.size();
  for (const GobEntry& entry : entries) {
    records.push_back({static_cast<std::int32_t>(data_start + data.size()),
                       static_cast<std::int32_t>(entry.data.size()), entry.name});
    data.insert(data.end(), entry.data.begin(), entry.data.end());
  }
  return Gob2Raw("GOB ", static_cast<std::int32_t>(entries.size()), records, data);
}

TempDir::TempDir() {
  std::random_device seed;
  std::mt19937_64 random(seed());
  // create_directory returns false when the name already exists, so the loop tries another random
  // name up to 100 times.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path candidate =
        fs::temp_directory_path() / ("tallowmere-test-" + std::to_string(random()));
    if (fs::create_directory(candidate)) {
      path_ = Utf8(candidate);
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary folder");
}

TempDir::~TempDir() {
  // Every step passes this error code, so cleanup never throws from the destructor. A folder that
  // cannot be removed is left in place.
  std::error_code ignored;
  // Tests take permissions away; give them back so that everything can be removed.
  for (auto it = fs::recursive_directory_iterator(
           NativePath(path_), fs::directory_options::skip_permission_denied, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    if (ignored) break;  // a step that fails may leave the iterator where it was
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  // The root folder is not visited by the iterator, so its own permissions are restored
  // separately.
  fs::permissions(NativePath(path_), fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(NativePath(path_), ignored);
}

std::string TempDir::operator/(const std::string& relative) const {
  // make_preferred turns forward slashes into the native separator, so "a/b" works on Windows too.
  return Utf8(NativePath(path_) / NativePath(relative).make_preferred());
}

std::string TempDir::Write(const std::string& relative, std::span<const std::uint8_t> bytes) const {
  const std::string path = *this / relative;
  // Missing parent folders are created first, so relative may name a nested path.
  fs::create_directories(NativePath(path).parent_path());
  WriteFileBytes(path, bytes);
  return path;
}

std::string TempDir::Write(const std::string& relative, const std::string& text) const {
  return Write(relative,
               std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::array<std::uint8_t, 768> BmpPalette(const std::string& path) {
  // Assumes a 40-byte information header and a colour table of 4-byte BGR entries. The entries are
  // reordered to RGB.
  constexpr std::size_t kColourTable = 54;  // after the file and information headers
  const Bytes bmp = ReadFileBytes(path);
  std::array<std::uint8_t, 768> palette{};
  // Stops at the end of the file, so a short table leaves the remaining colours zero.
  for (std::size_t i = 0; i < 256 && kColourTable + 4 * i + 2 < bmp.size(); ++i) {
    palette[3 * i] = bmp[kColourTable + 4 * i + 2];
    palette[3 * i + 1] = bmp[kColourTable + 4 * i + 1];
    palette[3 * i + 2] = bmp[kColourTable + 4 * i];
  }
  return palette;
}

std::string ErrorMessage(const std::function<void()>& action) {
  try {
    action();
  } catch (const Exception& e) {
    return e.what();
  }
  return "(no error)";
}

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  // Lists only the folder's direct entries, by file name, sorted so that tests can compare whole
  // lists.
  for (const auto& entry : fs::directory_iterator(NativePath(folder)))
    names.push_back(Utf8(entry.path().filename()));
  std::sort(names.begin(), names.end());
  return names;
}

Bytes ReadFileBytes(const std::string& path) {
  std::ifstream in(NativePath(path), std::ios::binary);
  // Reading fails only when the file cannot be opened. An empty file gives empty Bytes.
  if (!in) throw std::runtime_error("cannot read " + path);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, std::span<const std::uint8_t> bytes) {
  std::ofstream out(NativePath(path), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // The stream is checked after the write, so a failed open is reported here too.
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::time_t LastWriteTime(const std::string& path) {
  // file_clock and system_clock have different epochs, so the time is converted to sys first and
  // then cut to whole seconds by to_time_t.
  const auto when = std::chrono::file_clock::to_sys(fs::last_write_time(NativePath(path)));
  return std::chrono::system_clock::to_time_t(
      std::chrono::time_point_cast<std::chrono::system_clock::duration>(when));
}

void SetLastWriteTime(const std::string& path, std::time_t when) {
  fs::last_write_time(
      NativePath(path), std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(when)));
}

Unprivileged::Unprivileged() {
#ifndef _WIN32
  constexpr uid_t kNobody = 65534;
  // Only the effective user changes, and only when running as root. The real user stays root,
  // which is what lets the destructor switch back.
  if (geteuid() == 0) switched_ = seteuid(kNobody) == 0;
#endif
}

Unprivileged::~Unprivileged() {
#ifndef _WIN32
  // Restores root only when the switch succeeded, so a failed switch changes nothing.
  if (switched_) (void)seteuid(0);
#endif
}

void RemoveAllPermissions(const std::string& path) {
  // replace clears every permission bit, including the owner's. TempDir's destructor adds the
  // owner's bits back before removal.
  fs::permissions(NativePath(path), fs::perms::none, fs::perm_options::replace);
}

}  // namespace fixture
