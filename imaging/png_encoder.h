// Our own PNG writer over libdeflate: the signature, IHDR, PLTE and tRNS for an indexed picture,
// the rows (each after a filter byte of 0, none) compressed by libdeflate at level 1 into IDAT
// chunks of at most kIdatChunkSize bytes, and IEND, every chunk with its CRC. The same picture
// gives the same bytes on any thread.
//
// An encoder keeps its compressor and its two buffers (the rows to compress and the file) from one
// picture to the next, so a worker that encodes many pictures allocates nothing after its first.
// One encoder serves one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "platform/bitmap8.h"
#include "platform/rgba_image.h"

struct libdeflate_compressor;

class TPngEncoder {
 public:
  static constexpr std::size_t kIdatChunkSize = std::size_t{1} << 20;

  TPngEncoder();
  ~TPngEncoder();
  TPngEncoder(const TPngEncoder&) = delete;
  TPngEncoder& operator=(const TPngEncoder&) = delete;

  // The PNG file, valid until the encoder's next call. The bitmap becomes colour type 3 with its
  // 256 colours; with `transparent_index`, a tRNS chunk makes that entry alone transparent.
  // Raises "An empty picture (0 x 7 pixels) cannot be saved as PNG" for a picture without pixels.
  std::span<const std::uint8_t> Encode(const TBitmap8& bitmap,
                                       std::optional<std::uint8_t> transparent_index);
  // Colour type 6 with `with_alpha`, else colour type 2 with the alpha left out.
  std::span<const std::uint8_t> Encode(const TRgbaImage& image, bool with_alpha);

  // Gives back a buffer that a huge picture grew, so that it is not held for the thread's life.
  void ReleaseLargeBuffers();

 private:
  class Buffer {
   public:
    // At least `size` bytes, their values left as they were.
    std::uint8_t* Reserve(std::size_t size);
    std::uint8_t* Data() const { return data_.get(); }
    void ReleaseAbove(std::size_t size);

   private:
    std::unique_ptr<std::uint8_t[]> data_;
    std::size_t capacity_ = 0;
  };
  struct FreeCompressor {
    void operator()(libdeflate_compressor* compressor) const;
  };

  std::uint8_t* BeginFile(int width, int height, std::uint8_t colour_type,
                          std::size_t chunks_before_idat);
  std::span<const std::uint8_t> EndFile(std::uint8_t* idat);

  std::unique_ptr<libdeflate_compressor, FreeCompressor> compressor_;
  Buffer rows_;
  Buffer file_;
  std::size_t rows_size_ = 0;
};
