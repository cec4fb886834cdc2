// The preview `Image1`: holds its own copy of the decoded texture and draws it stretched to its own
// bounds. A new picture gives the control the picture's size; the track bar then resizes it, and
// the panel around it clips what does not fit. Transparent pixels show a grey checkerboard behind
// them, as cut-out sprites are seen in paint programs.
#pragma once

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <optional>

#include "imaging/palette.h"
#include "platform/bitmap8.h"
#include "platform/rgba_image.h"

class TPreviewImage : public QWidget {
 public:
  explicit TPreviewImage(QWidget* parent);

  // Takes a copy of the bitmap and its size; `transparent` is the palette index drawn see-through.
  // On failure the preview keeps what it held.
  void SetPicture(const TBitmap8& bitmap, std::optional<std::uint8_t> transparent = std::nullopt);
  // The same for a true-colour picture, whose alpha says what is see-through; `with_alpha` says
  // whether a saved picture keeps it (a 16-bit 1555 texture's does, a 565 one has none).
  void SetPicture(const TRgbaImage& picture, bool with_alpha = true);

  // Colours the 8-bit picture held with `palette` (a colormap chosen), keeping its pixels, its
  // see-through index and the control's size. A true-colour picture keeps its colours.
  void SetColours(const TPalette& palette);

  // The picture that the export commands save: an 8-bit one, or a true-colour one; nullptr before
  // the first texture and for the other kind.
  const TBitmap8* Picture() const { return picture_ ? &*picture_ : nullptr; }
  const TRgbaImage* TrueColourPicture() const { return true_colour_ ? &*true_colour_ : nullptr; }
  // What a saved picture keeps of its transparency: the 8-bit picture's see-through index, the
  // true-colour picture's alpha.
  std::optional<std::uint8_t> TransparentIndex() const { return transparent_; }
  bool TrueColourAlpha() const { return true_colour_alpha_; }
  // What is drawn: the picture with its colour table, or its true colours.
  const QImage& Image() const { return image_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Take(QImage image, int width, int height);

  std::optional<TBitmap8> picture_;
  std::optional<std::uint8_t> transparent_;  // the 8-bit picture's see-through index
  std::optional<TRgbaImage> true_colour_;
  bool true_colour_alpha_ = false;
  QImage image_;
};

// The 8-bit bitmap as a QImage of format Indexed8 with the bitmap's colour table; the entry
// `transparent`, when given, fully transparent.
QImage IndexedImage(const TBitmap8& bitmap, std::optional<std::uint8_t> transparent = std::nullopt);

// The true-colour picture as a QImage of format RGBA8888.
QImage TrueColourImage(const TRgbaImage& picture);
