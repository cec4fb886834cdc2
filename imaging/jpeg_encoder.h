// The JPEG encoder behind CompressJpeg and SaveJpegFile: libjpeg-turbo with its defaults (a
// baseline JFIF file, three colour components) at quality 30 with baseline-limited tables, fed the
// picture's rows top first. An 8-bit bitmap's indices become its colour table's entries, passed
// as blue, green, red and a filler byte; a true-colour picture's rows go as they are, the alpha
// byte skipped. Either gives the same bytes as its RGB rows would.
//
// An encoder keeps libjpeg's compressor, a buffer for a band of rows and the output block from one
// picture to the next. One encoder serves one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "platform/bitmap8.h"
#include "platform/rgba_image.h"

inline constexpr int kJpegQuality = 30;

class TJpegEncoder {
 public:
  TJpegEncoder();
  ~TJpegEncoder();
  TJpegEncoder(const TJpegEncoder&) = delete;
  TJpegEncoder& operator=(const TJpegEncoder&) = delete;

  // The JPEG file, valid until the encoder's next call. Raises "An empty picture (0 x 7 pixels)
  // cannot be saved as JPEG" for a picture without pixels, and "JPEG error #N" with libjpeg's
  // message number when libjpeg fails (a picture too large for JPEG, for one); libjpeg never
  // prints anything and never ends the program.
  std::span<const std::uint8_t> Encode(const TBitmap8& bitmap);
  std::span<const std::uint8_t> Encode(const TRgbaImage& image);

  // Gives back an output block that a huge picture grew, so that it is not held for the thread's
  // life.
  void ReleaseLargeBuffers();

 private:
  struct State;  // libjpeg's structures, which must stay in place while libjpeg points into them
  std::span<const std::uint8_t> Run(const TBitmap8* bitmap, const TRgbaImage* image);

  std::unique_ptr<State> state_;
};
