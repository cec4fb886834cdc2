// TMAT: the image source for the games' MAT texture files.
//
// A MAT starts with a 76-byte header: "MAT " at 0, a kind at 8 (0 a colour MAT, else a texture),
// a record count at 12. A colour MAT is a 64 × 64 picture of the single palette index found at
// file offset 80. A texture MAT skips its 40-byte records to the first image's 24-byte header
// (width and height, of which the low 16 bits count) and its rows of pixel indices, top row first.
// Only the first image is read; nothing else in the file is interpreted.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "imaging/image_source.h"
#include "vfs/file.h"

class TMAT final : public TImageSource {
 public:
  static constexpr std::size_t kHeaderSize = 76;
  static constexpr std::size_t kRecordSize = 40;
  static constexpr std::size_t kImageHeaderSize = 24;

  // The largest number of pixel bytes that a texture may lack: beyond it the file is taken as
  // damaged rather than shown as a mostly empty picture of absurd size.
  static constexpr std::int64_t kMaxMissingPixelBytes = 16 * 1024 * 1024;

  // Takes the file over (it is closed with the reader, also when construction fails) and reads the
  // headers from the file's current position. Raises "Not a MAT file" when the first four bytes are
  // not "MAT ", and "MAT file is cut short: ..." when the picture needs far more bytes than remain.
  explicit TMAT(std::unique_ptr<TFile> file);
  ~TMAT() override;

  bool IsColourMat() const { return colour_; }
  std::uint8_t ColourIndex() const { return colour_index_; }
  // The palette index that the games draw transparent: the first image's colour key, when its
  // header sets the transparent flag (bit 0 at +8, the key at +16). Never for a colour MAT.
  std::optional<std::uint8_t> TransparentIndex() const;

 protected:
  // Texture: the next width bytes of the file; where the file ends first, the rest of the row is
  // zero. Colour: the colour index, without touching the file. There is no rewind: a second
  // picture reads on into whatever follows.
  void ReadRow(std::uint8_t* row) override;

 private:
  std::unique_ptr<TFile> file_;
  std::array<std::uint8_t, kHeaderSize> header_{};
  std::array<std::uint8_t, 24> colour_record_{};
  std::array<std::uint8_t, kImageHeaderSize> texture_header_{};
  bool colour_ = false;
  std::uint8_t colour_index_ = 0;
};
