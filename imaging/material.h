// TMaterial: the whole of a MAT file, the one reading of it that every reader shares (TMAT is a
// view of its first picture).
//
// After the 76-byte header come one record per cel (24 bytes in a colour MAT, 40 in a texture
// MAT), then the texture blocks back to back, then, when bit 0 of the type is set, a 768-byte
// palette. A texture block is a 24-byte header (width, height, transparent flag, colour key, mip
// count) and the pixels of every mip level; level i is (width >> i) × (height >> i) pixels, top
// row first. Each block has its own header, so cels differ in size and mip count. A texture
// record names the block its cel shows (at +36).
//
// Pixels are decoded as the games decode them: 8-bit indices into a palette, the colour key
// transparent when the flag is set; 16-bit as RGB565 without the flag and ARGB1555 with it,
// whatever the header's colour masks say.
//
// The file is read once, whole, and never more than it holds: every count, size and offset is
// checked against the bytes present before anything is made from it. A damaged or cut file still
// gives every cel whose bytes are all there; each other cel gives a message saying why not.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "imaging/image_source.h"
#include "imaging/palette.h"
#include "platform/bitmap8.h"
#include "platform/rgba_image.h"
#include "vfs/file.h"

enum class TTextureFormat { kColour, kIndexed, kIndexedTransparent, kRgb565, kArgb1555 };

// How the window and the companion name a format: "8-bit", "8-bit transparent", "16-bit 565",
// "16-bit 1555", "colour".
const char* FormatText(TTextureFormat format);

// One texture block as its header states it.
struct TMatTexture {
  std::uint32_t width = 0;  // of level 0
  std::uint32_t height = 0;
  std::uint32_t mip_count = 1;  // level 0 included; a stored 0 counts as 1
  bool transparent = false;
  std::uint32_t colour_key = 0;
  bool whole = false;      // every level's pixels are in the file
  std::size_t pixels = 0;  // file offset of level 0's first pixel
};

// What a cel shows, once it is known to be readable.
struct TMatCel {
  TTextureFormat format = TTextureFormat::kIndexed;
  TImageInfo size;  // of level 0
  std::uint32_t mip_count = 1;
  int texture = -1;               // index into Textures(); -1 in a colour MAT
  std::uint8_t colour_index = 0;  // colour MAT only
};

// The first picture, cel 0 at full size, as the open command takes it.
struct TFirstPicture {
  TMatCel cel;
  std::size_t pixels = 0;   // the file offset of its first pixel; 0 in a colour MAT
  std::size_t size = 0;     // the bytes its pixels take
  std::size_t present = 0;  // of those, the bytes that the file holds
  std::size_t Missing() const { return size - present; }
};

class TMaterial {
 public:
  static constexpr std::size_t kHeaderSize = 76;
  static constexpr std::size_t kColourRecordSize = 24;
  static constexpr std::size_t kTextureRecordSize = 40;
  static constexpr std::size_t kTextureHeaderSize = 24;
  static constexpr std::size_t kPaletteSize = 768;
  // A colour MAT's cel is a picture of one colour, as large as TMAT shows it.
  static constexpr std::uint16_t kColourSide = 64;
  // The most bytes that a first picture may lack: beyond it the file is taken as damaged rather
  // than shown as a mostly empty picture of absurd size.
  static constexpr std::int64_t kMaxMissingPixelBytes = 16 * 1024 * 1024;

  // Reads the file from its position on, never beyond its size. Raises "Not a MAT file" when the
  // bytes do not start with "MAT ", and the file layer's errors. Nothing else: a damaged file is
  // taken as far as it goes.
  explicit TMaterial(TFile& file);
  explicit TMaterial(const std::vector<std::uint8_t>& bytes);

  bool IsColourMat() const { return colour_; }
  // Bits per pixel of the textures: 8 or 16 (24 and 32 as stored, though such textures are not
  // decoded). A colour MAT counts as 8.
  int Bits() const { return bits_; }
  // The cels the header names.
  int CelCount() const { return cel_count_; }
  // The cels whose records the file holds. Every later cel has one problem, the same for all, so
  // a caller that goes through the cels need not ask beyond it.
  int CelsInFile() const { return static_cast<int>(records_.size()); }
  // The texture blocks whose header the file holds, in file order; a cut one is the last.
  const std::vector<TMatTexture>& Textures() const { return textures_; }
  // The palette after the texture data, when the type announces one and the file holds it.
  const std::optional<TPalette>& Palette() const { return palette_; }

  // Why the cel cannot be shown, or empty when it can: out of range (naming how many cels there
  // are), cut short, or damaged.
  std::string CelProblem(int cel) const;
  // The cel's format, size and mip count. Raises the cel's problem as an Exception.
  TMatCel Cel(int cel) const;
  // Cel 0 at full size, as the open command shows it. Where Cel(0) refuses a texture whose pixels
  // the file cuts short (its header whole), this takes the picture as far as the file holds it,
  // the rest missing. Raises Cel(0)'s other problems ("MAT file is cut short: ..." for a file that
  // ends before its header, its records or the texture's header), "MAT file is damaged: its header
  // names 0 cels", and "MAT file is cut short: a W x H texture needs N bytes, the file holds M"
  // when more than kMaxMissingPixelBytes of the picture are missing.
  TFirstPicture FirstPicture() const;
  // The size of a mip level of the cel. Raises the cel's problem, or "Mip level M is out of range:
  // cel C holds N mip levels".
  TImageInfo LevelSize(int cel, int level) const;

  // The cel's picture at a level as an 8-bit bitmap coloured with `palette`: an 8-bit texture, or
  // a colour MAT's cel. Raises as LevelSize does, and for a 16-bit cel.
  std::unique_ptr<TBitmap8> IndexedPicture(int cel, int level, const TPalette& palette) const;
  // The cel's picture at a level in true colour: a 16-bit texture. Raises as LevelSize does, and
  // for an 8-bit cel. The first picture whose layout the header's colour masks contradict reports
  // a Warning.
  TRgbaImage TrueColourPicture(int cel, int level) const;
  // The palette index drawn transparent in an 8-bit cel, when its texture has the flag set.
  std::optional<std::uint8_t> TransparentIndex(int cel) const;

  // The whole file as read.
  std::span<const std::uint8_t> Bytes() const { return bytes_; }

  // A file's bytes as read.
  struct TBytes {
    std::unique_ptr<std::uint8_t[]> data;
    std::size_t size = 0;
  };

 private:
  explicit TMaterial(TBytes bytes);

  struct Record {
    std::uint8_t colour_index = 0;
    std::int32_t texture = 0;
  };

  void ReadHeader();
  void ReadRecords(std::size_t record_size);
  void ReadTextures(std::size_t first_block);
  // What a cel that shows the texture block shows.
  TMatCel TextureCel(std::size_t texture) const;
  // Why the texture block cannot be shown for its size, or empty.
  std::string SizeProblem(std::size_t texture) const;
  // Whether cel 0 shows the texture block that the file cuts inside its pixels, and nothing else
  // stops it.
  bool FirstCelCutInsideItsPixels() const;
  // The level's pixels, checked; raises as LevelSize does.
  const std::uint8_t* LevelPixels(int cel, int level, TMatCel& shown, TImageInfo& size) const;
  // True when the header's colour masks describe a 16-bit layout other than `format`; masks that
  // are all zero describe nothing.
  bool MasksDisagree(TTextureFormat format) const;

  TBytes storage_;
  std::span<const std::uint8_t> bytes_;
  bool colour_ = false;
  int bits_ = 8;
  int cel_count_ = 0;
  std::vector<Record> records_;  // those the file holds whole
  std::vector<TMatTexture> textures_;
  std::int64_t texture_count_ = 0;  // as the header names them
  std::optional<TPalette> palette_;
  std::array<std::uint32_t, 12> masks_{};  // bits, shifts and losses of red, green, blue, alpha
  // What stops cels: the whole file (a damaged header), the records beyond records_, the
  // textures from textures_missing_from_ on.
  std::string header_problem_;
  std::string records_problem_;
  std::string textures_problem_;
  std::size_t textures_missing_from_ = 0;
  mutable bool masks_warned_ = false;
};
