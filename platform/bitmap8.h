// An 8-bit indexed bitmap: what the picture code hands to the preview and to the exporters.
//
// It loads from an uncompressed 8-bit BMP file image in memory (the form that GetBitmap builds)
// and keeps that image as its own storage, so loading copies nothing. Saving writes the Windows
// BMP format: file header, 40-byte information header, 256-entry colour table, rows bottom first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class TBitmap8 {
 public:
  static constexpr std::size_t kFileHeaderSize = 14;
  static constexpr std::size_t kInfoHeaderSize = 40;
  static constexpr std::size_t kColourTableSize = 256 * 4;
  static constexpr std::size_t kPixelOffset = kFileHeaderSize + kInfoHeaderSize + kColourTableSize;

  // Bytes per stored row: the width rounded up to a multiple of four.
  static constexpr std::size_t RowSize(std::size_t width) { return (width + 3) / 4 * 4; }

  // Takes over a BMP file image. Raises Exception("Bitmap image is not valid") unless it is an
  // uncompressed, bottom-up, 8 bits per pixel image with a full colour table and all its rows.
  void LoadFromBmpImage(std::vector<std::uint8_t> image);

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return image_.empty(); }

  // The pixel indices of row y, top row 0; Width() bytes are meaningful.
  const std::uint8_t* ScanLine(int y) const;

  // Entry i: blue, green, red, 0.
  const std::uint8_t* ColourTable() const {
    return image_.data() + kFileHeaderSize + kInfoHeaderSize;
  }

  // Colours the same pixels anew: `table` in the colour table's form (blue, green, red, 0). Does
  // nothing to an empty bitmap.
  void SetColourTable(std::span<const std::uint8_t, kColourTableSize> table);

  // The BMP file as saving writes it.
  const std::vector<std::uint8_t>& BmpFileBytes() const { return image_; }

  // Writes the BMP file, replacing an existing one only once it is complete.
  // Raises "Cannot create file <path>" when the file cannot be created.
  void SaveToFile(const std::string& path) const;

 private:
  std::vector<std::uint8_t> image_;
  int width_ = 0;
  int height_ = 0;
  std::size_t row_size_ = 0;
};
