// The MAT reader from a file in memory to the bitmap: any bytes either give a picture whose every
// pixel is the byte the layout puts there (zero where the file ends first, with one Warning), or
// the reader's own message for exactly the fault the layout shows. Anything else (a crash, a
// sanitizer report, another exception) is a finding.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "imaging/mat.h"
#include "imaging/palette.h"
#include "messages/message_report.h"
#include "platform/errors.h"
#include "vfs/memory_file.h"

namespace {

// 65535 pixels wide and one high at most, or 256 × 256, or the same count in another shape of at
// most 1024 rows: each row is a call through the reader, which a tall picture of 65536 rows would
// repeat for milliseconds.
constexpr std::int64_t kMaxPixelsDecoded = std::int64_t{1} << 16;
constexpr int kMaxRowsDecoded = 1024;
constexpr std::int64_t kMaxMissing = 16 * 1024 * 1024;

[[noreturn]] void Mismatch(const std::string& what) {
  std::fprintf(stderr, "mat_fuzzer: %s\n", what.c_str());
  std::abort();
}

// What the layout says the file holds, worked out from the bytes alone.
struct Expected {
  enum class Outcome { kNotAMat, kRefused, kPicture } outcome = Outcome::kPicture;
  std::string message;  // the start of the refusal's message
  int width = 0;
  int height = 0;
  bool colour = false;
  std::uint8_t colour_index = 0;
  std::int64_t first_pixel = 0;
  std::int64_t missing = 0;  // of the picture's bytes
};

std::uint32_t Le32At(std::span<const std::uint8_t> in, std::int64_t at) {
  const auto i = static_cast<std::size_t>(at);
  return static_cast<std::uint32_t>(in[i]) | (static_cast<std::uint32_t>(in[i + 1]) << 8) |
         (static_cast<std::uint32_t>(in[i + 2]) << 16) |
         (static_cast<std::uint32_t>(in[i + 3]) << 24);
}

Expected Refused(std::string message) {
  Expected e;
  e.outcome = Expected::Outcome::kRefused;
  e.message = std::move(message);
  return e;
}

// The bytes of a texture block's levels: each halves the sides of the one before.
unsigned __int128 LevelsBytes(std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                              int depth) {
  unsigned __int128 total = 0;
  for (std::uint32_t level = 0; level < std::min<std::uint32_t>(levels, 33); ++level) {
    const unsigned __int128 w = level < 32 ? width >> level : 0;
    const unsigned __int128 h = level < 32 ? height >> level : 0;
    total += w * h * static_cast<unsigned>(depth);
  }
  return total;
}

Expected Expect(std::span<const std::uint8_t> in) {
  const auto size = static_cast<std::int64_t>(in.size());
  if (in.size() < 4 || std::memcmp(in.data(), "MAT ", 4) != 0) {
    Expected e;
    e.outcome = Expected::Outcome::kNotAMat;
    return e;
  }
  const std::string cut = "MAT file is cut short: ";
  const std::string damaged = "MAT file is damaged: ";
  if (size < 76) return Refused(cut);
  const auto records = static_cast<std::int32_t>(Le32At(in, 12));
  if (records <= 0) return Refused(damaged);
  Expected e;
  if (Le32At(in, 8) == 0) {
    if (size < 76 + 24) return Refused(cut);
    e.colour = true;
    e.width = e.height = 64;
    e.colour_index = in[80];
    return e;
  }
  // Every record must be there: the texture blocks follow them.
  const std::int64_t blocks = 76 + std::int64_t{40} * records;
  if (size < blocks) return Refused(cut);
  const std::uint32_t bits = Le32At(in, 24);
  if (bits == 24 || bits == 32) return Refused(std::to_string(bits) + "-bit textures");
  const int depth = bits == 16 ? 2 : 1;
  const auto textures = static_cast<std::int32_t>(Le32At(in, 16));
  if (textures < 0) return Refused(damaged);
  const auto shown = static_cast<std::int32_t>(Le32At(in, 76 + 36));
  if (shown < 0 || shown >= textures) return Refused(damaged);
  // The blocks before the one shown must be whole, and its header there.
  std::int64_t at = blocks;
  for (std::int32_t t = 0;; ++t) {
    if (size - at < 24) return Refused(cut);
    const std::uint32_t width = Le32At(in, at);
    const std::uint32_t height = Le32At(in, at + 4);
    const std::uint32_t levels = std::max<std::uint32_t>(1, Le32At(in, at + 20));
    const unsigned __int128 all = LevelsBytes(width, height, levels, depth);
    const std::int64_t pixels = at + 24;
    if (t < shown) {
      if (all > static_cast<unsigned __int128>(size - pixels)) return Refused(cut);
      at = pixels + static_cast<std::int64_t>(all);
      continue;
    }
    if (width > 0xFFFF || height > 0xFFFF) return Refused("Texture ");
    const std::int64_t picture = std::int64_t{width} * height * depth;
    e.width = static_cast<int>(width);
    e.height = static_cast<int>(height);
    e.first_pixel = pixels;
    e.missing = std::max<std::int64_t>(0, picture - (size - pixels));
    if (e.missing > kMaxMissing) return Refused(cut);
    return e;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> in(data, size);
  const Expected e = Expect(in);

  int warnings = 0;
  SetMessageLogHandler([&warnings](const TMessage& m) {
    if (m.kind == TMessageKind::kWarning) ++warnings;
  });
  std::unique_ptr<TMAT> mat;
  try {
    mat = std::make_unique<TMAT>(
        std::make_unique<TMemoryFile>("fuzz.mat", std::vector<std::uint8_t>(in.begin(), in.end())));
  } catch (const Exception& error) {
    const std::string message = error.what();
    if (e.outcome == Expected::Outcome::kNotAMat && message == "Not a MAT file") return 0;
    if (e.outcome != Expected::Outcome::kRefused || !message.starts_with(e.message)) {
      Mismatch(message + " (the layout says: " +
               (e.outcome == Expected::Outcome::kPicture ? "a picture" : e.message) + ")");
    }
    return 0;
  }
  if (e.outcome != Expected::Outcome::kPicture) Mismatch("a picture where an error was due");
  if (mat->IsColourMat() != e.colour || mat->Info().width != e.width ||
      mat->Info().height != e.height) {
    Mismatch("kind or size differs from the header");
  }
  if (static_cast<std::int64_t>(mat->MissingBytes()) != e.missing) Mismatch("missing bytes");
  if (warnings != (e.missing > 0 ? 1 : 0)) Mismatch("the cut-short Warning");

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
