#include "app/window/preview_image.h"

#include <QPainter>
#include <array>
#include <cstring>

QImage IndexedImage(const TBitmap8& bitmap) {
  QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_Indexed8);
  if (bitmap.Width() == 0 || bitmap.Height() == 0) return image;
  if (image.isNull()) throw std::bad_alloc();
  QList<QRgb> colours(256);
  const std::uint8_t* table = bitmap.ColourTable();
  for (int i = 0; i < 256; ++i) colours[i] = qRgb(table[4 * i + 2], table[4 * i + 1], table[4 * i]);
  image.setColorTable(colours);
  for (int y = 0; y < bitmap.Height(); ++y) {
    std::memcpy(image.scanLine(y), bitmap.ScanLine(y), static_cast<std::size_t>(bitmap.Width()));
  }
  return image;
}

TPreviewImage::TPreviewImage(QWidget* parent) : QWidget(parent) {}

void TPreviewImage::SetPicture(const TBitmap8& bitmap) {
  QImage image = IndexedImage(bitmap);
  TBitmap8 copy = bitmap;
  picture_ = std::move(copy);
  image_ = std::move(image);
  resize(bitmap.Width(), bitmap.Height());
  update();
}

void TPreviewImage::SetColours(const TPalette& palette) {
  if (!picture_) return;
  std::array<std::uint8_t, TBitmap8::kColourTableSize> table{};
  QList<QRgb> colours(256);
  for (int i = 0; i < 256; ++i) {
    table[4 * i] = palette[3 * i + 2];
    table[4 * i + 1] = palette[3 * i + 1];
    table[4 * i + 2] = palette[3 * i];
    colours[i] = qRgb(palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]);
  }
  picture_->SetColourTable(table);
  if (!image_.isNull()) image_.setColorTable(colours);
  update();
}

void TPreviewImage::paintEvent(QPaintEvent*) {
  if (image_.isNull() || width() <= 0 || height() <= 0) return;
  QPainter painter(this);
  painter.drawImage(rect(), image_);
}
