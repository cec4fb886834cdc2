// The preview `Image1`: holds its own copy of the decoded texture and draws it stretched to its own
// bounds. A new picture gives the control the picture's size; the track bar then resizes it, and
// the panel around it clips what does not fit.
#pragma once

#include <QImage>
#include <QWidget>
#include <optional>

#include "imaging/palette.h"
#include "platform/bitmap8.h"

class TPreviewImage : public QWidget {
 public:
  explicit TPreviewImage(QWidget* parent);

  // Takes a copy of the bitmap and its size. On failure the preview keeps what it held.
  void SetPicture(const TBitmap8& bitmap);

  // Colours the picture held with `palette` (a colormap chosen), keeping its pixels and the
  // control's size.
  void SetColours(const TPalette& palette);

  // The picture that the export commands save; nullptr before the first texture.
  const TBitmap8* Picture() const { return picture_ ? &*picture_ : nullptr; }
  // What is drawn: the picture with its colour table.
  const QImage& Image() const { return image_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::optional<TBitmap8> picture_;
  QImage image_;
};

// The 8-bit bitmap as a QImage of format Indexed8 with the bitmap's colour table.
QImage IndexedImage(const TBitmap8& bitmap);
