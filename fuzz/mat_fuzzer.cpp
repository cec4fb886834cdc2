// The MAT reader from a file in memory to the bitmap: any bytes either give a picture whose every
// pixel is the byte the layout puts there (zero where the file ends first), or one of the reader's
// own errors. Anything else (a crash, a sanitizer report, another exception) is a finding.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "imaging/mat.h"
#include "imaging/palette.h"
#include "platform/byte_order.h"
#include "platform/errors.h"
#include "vfs/memory_file.h"

namespace {

// 65535 pixels wide and one high at most, or 256 × 256, or the same count in another shape of at
// most 1024 rows: each row is a call through the reader and the file, which a tall picture of
// 65536 rows would repeat for milliseconds.
constexpr std::int64_t kMaxPixelsDecoded = std::int64_t{1} << 16;
constexpr int kMaxRowsDecoded = 1024;

[[noreturn]] void Mismatch(const char* what) {
  std::fprintf(stderr, "mat_fuzzer: %s\n", what);
  std::abort();
}

// What the layout says the file holds, worked out from the bytes alone.
struct Expected {
  enum class Outcome { kNotAMat, kBadSeek, kCutShort, kPicture } outcome;
  int width = 0;
  int height = 0;
  bool colour = false;
  std::uint8_t colour_index = 0;
  std::int64_t first_pixel = 0;
};

std::uint8_t ByteAt(std::span<const std::uint8_t> in, std::int64_t at) {
  return at >= 0 && at < static_cast<std::int64_t>(in.size()) ? in[static_cast<std::size_t>(at)]
                                                              : 0;
}

std::uint32_t Le32At(std::span<const std::uint8_t> in, std::int64_t at) {
  return static_cast<std::uint32_t>(ByteAt(in, at)) |
         (static_cast<std::uint32_t>(ByteAt(in, at + 1)) << 8) |
         (static_cast<std::uint32_t>(ByteAt(in, at + 2)) << 16) |
         (static_cast<std::uint32_t>(ByteAt(in, at + 3)) << 24);
}

Expected Expect(std::span<const std::uint8_t> in) {
  Expected e{};
  const auto size = static_cast<std::int64_t>(in.size());
  if (in.size() < 4 || std::memcmp(in.data(), "MAT ", 4) != 0) {
    e.outcome = Expected::Outcome::kNotAMat;
    return e;
  }
  if (Le32At(in, 8) == 0) {
    e.outcome = Expected::Outcome::kPicture;
    e.colour = true;
    e.width = e.height = 64;
    e.colour_index = ByteAt(in, 80);
    return e;
  }
  // 76 + 40 × count in 32-bit arithmetic, read as signed.
  const auto image = static_cast<std::int32_t>(76u + 40u * Le32At(in, 12));
  if (image < 0) {
    e.outcome = Expected::Outcome::kBadSeek;
    return e;
  }
  e.width = static_cast<std::uint16_t>(Le32At(in, image));
  e.height = static_cast<std::uint16_t>(Le32At(in, std::int64_t{image} + 4));
  e.first_pixel = std::int64_t{image} + 24;
  // The reader stands after whatever part of the image header the file delivered.
  const std::int64_t position = image >= size ? image : std::min<std::int64_t>(size, e.first_pixel);
  const std::int64_t available = std::max<std::int64_t>(0, size - position);
  const std::int64_t needed = std::int64_t{e.width} * e.height;
  e.outcome = needed - available > TMAT::kMaxMissingPixelBytes ? Expected::Outcome::kCutShort
                                                               : Expected::Outcome::kPicture;
  return e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> in(data, size);
  const Expected e = Expect(in);

  std::unique_ptr<TMAT> mat;
  try {
    mat = std::make_unique<TMAT>(
        std::make_unique<TMemoryFile>("fuzz.mat", std::vector<std::uint8_t>(in.begin(), in.end())));
  } catch (const EInOutError& error) {
    if (e.outcome != Expected::Outcome::kBadSeek) Mismatch(error.what());
    return 0;
  } catch (const Exception& error) {
    const std::string message = error.what();
    if (e.outcome == Expected::Outcome::kNotAMat && message == "Not a MAT file") return 0;
    if (e.outcome == Expected::Outcome::kCutShort &&
        message.starts_with("MAT file is cut short: ")) {
      return 0;
    }
    Mismatch(message.c_str());
  }
  if (e.outcome != Expected::Outcome::kPicture) Mismatch("a picture where an error was due");
  if (mat->IsColourMat() != e.colour || mat->Info().width != e.width ||
      mat->Info().height != e.height) {
    Mismatch("kind or size differs from the header");
  }

  // Large pictures are decoded by the broken-file tests; here they would slow every run down.
  if (std::int64_t{e.width} * e.height > kMaxPixelsDecoded || e.height > kMaxRowsDecoded) return 0;
  mat->SetPalette(DefaultPalette);
  const std::unique_ptr<TBitmap8> bitmap = mat->GetBitmap();
  if (bitmap->Width() != e.width || bitmap->Height() != e.height) Mismatch("bitmap size");
  if (std::memcmp(bitmap->ColourTable() + 4, mat->ColourTable().data() + 4, 4) != 0) {
    Mismatch("colour table");
  }
  if (e.width == 0) return 0;
  // Row by row as whole runs of bytes: the file's bytes where it has them, zeros after its end.
  const std::vector<std::uint8_t> colour_row(static_cast<std::size_t>(e.width), e.colour_index);
  const std::vector<std::uint8_t> zeros(static_cast<std::size_t>(e.width), 0);
  for (int y = 0; y < e.height; ++y) {
    const std::uint8_t* row = bitmap->ScanLine(y);
    if (e.colour) {
      if (std::memcmp(row, colour_row.data(), colour_row.size()) != 0) Mismatch("colour pixel");
      continue;
    }
    const std::int64_t start = e.first_pixel + std::int64_t{y} * e.width;
    const auto from_file = static_cast<std::size_t>(
        std::clamp<std::int64_t>(static_cast<std::int64_t>(size) - start, 0, e.width));
    if (from_file > 0 && std::memcmp(row, in.data() + start, from_file) != 0) {
      Mismatch("pixel differs from the file");
    }
    if (std::memcmp(row + from_file, zeros.data(), zeros.size() - from_file) != 0) {
      Mismatch("pixel past the end of the file is not zero");
    }
  }
  return 0;
}
