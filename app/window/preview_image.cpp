/*
 * Converts decoded pictures into QImages and draws them in the preview. IndexedImage and
 * TrueColourImage copy pixel rows into a new QImage. The SetPicture overloads build that image
 * before touching any member, then keep their own copy of the source and clear the other kind, so
 * a throw during conversion or copying leaves the previous picture in place. SetColours recolours
 * a held 8-bit picture from a palette. paintEvent stretches the image over the widget, laying a
 * checkerboard behind it when the image has alpha.
 */
#include "app/window/preview_image.h"

#include <QPainter>
#include <QPixmap>
#include <array>
#include <cstring>

namespace {

// Two greys in squares of 8 pixels, whatever the scale the picture is drawn at.
QBrush Checkerboard() {
  constexpr int kSquare = 8;
  QPixmap tile(2 * kSquare, 2 * kSquare);
  tile.fill(QColor(0xCC, 0xCC, 0xCC));
  QPainter painter(&tile);
  painter.fillRect(0, 0, kSquare, kSquare, QColor(0x99, 0x99, 0x99));
  painter.fillRect(kSquare, kSquare, kSquare, kSquare, QColor(0x99, 0x99, 0x99));
  return QBrush(tile);
}

}  // namespace

QImage IndexedImage(const TBitmap8& bitmap, std::optional<std::uint8_t> transparent) {
  QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_Indexed8);
  if (bitmap.Width() == 0 || bitmap.Height() == 0) return image;
  // The zero-size case returns first because such a QImage is null as well. Otherwise a null image
  // means the allocation failed.
  if (image.isNull()) throw std::bad_alloc();
  QList<QRgb> colours(256);
  const std::uint8_t* table = bitmap.ColourTable();
  // The bitmap's table holds four bytes per entry in blue, green, red order. For example, bytes
  // 10, 20, 30 at offset 4 × i become qRgb(30, 20, 10).
  for (int i = 0; i < 256; ++i) colours[i] = qRgb(table[4 * i + 2], table[4 * i + 1], table[4 * i]);
  if (transparent) colours[*transparent] = qRgba(0, 0, 0, 0);
  image.setColorTable(colours);
  for (int y = 0; y < bitmap.Height(); ++y) {
    // Rows are copied one by one because QImage pads each row to 4 bytes; a 5-pixel row occupies 8
    // bytes there.
    std::memcpy(image.scanLine(y), bitmap.ScanLine(y), static_cast<std::size_t>(bitmap.Width()));
  }
  return image;
}

QImage TrueColourImage(const TRgbaImage& picture) {
  QImage image(picture.width, picture.height, QImage::Format_RGBA8888);
  if (picture.width == 0 || picture.height == 0) return image;
  if (image.isNull()) throw std::bad_alloc();
  for (int y = 0; y < picture.height; ++y) {
    std::memcpy(image.scanLine(y), picture.Row(y), static_cast<std::size_t>(picture.width) * 4);
  }
  return image;
}

TPreviewImage::TPreviewImage(QWidget* parent) : QWidget(parent) {}

void TPreviewImage::SetPicture(const TBitmap8& bitmap, std::optional<std::uint8_t> transparent) {
  QImage image = IndexedImage(bitmap, transparent);
  // The copy is made into a local before the members change, so a failing copy leaves them
  // untouched.
  TBitmap8 copy = bitmap;
  picture_ = std::move(copy);
  transparent_ = transparent;
  true_colour_.reset();
  Take(std::move(image), bitmap.Width(), bitmap.Height());
}

void TPreviewImage::SetPicture(const TRgbaImage& picture, bool with_alpha) {
  QImage image = TrueColourImage(picture);
  TRgbaImage copy = picture;
  true_colour_ = std::move(copy);
  true_colour_alpha_ = with_alpha;
  picture_.reset();
  transparent_.reset();
  Take(std::move(image), picture.width, picture.height);
}

void TPreviewImage::Take(QImage image, int width, int height) {
  image_ = std::move(image);
  resize(width, height);
  update();
}

void TPreviewImage::SetColours(const TPalette& palette) {
  if (!picture_) return;
  std::array<std::uint8_t, TBitmap8::kColourTableSize> table{};
  QList<QRgb> colours(256);
  for (int i = 0; i < 256; ++i) {
    // The palette holds RGB triples, and they are written back in the BGR layout that IndexedImage
    // reads, so the stored bitmap and the drawn colours agree.
    table[4 * i] = palette[3 * i + 2];
    table[4 * i + 1] = palette[3 * i + 1];
    table[4 * i + 2] = palette[3 * i];
    colours[i] = qRgb(palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]);
  }
  if (transparent_) colours[*transparent_] = qRgba(0, 0, 0, 0);
  picture_->SetColourTable(table);
  // image_ is null when the held picture has zero size.
  if (!image_.isNull()) image_.setColorTable(colours);
  update();
}

void TPreviewImage::paintEvent(QPaintEvent*) {
  if (image_.isNull() || width() <= 0 || height() <= 0) return;
  QPainter painter(this);
  // For an indexed image this holds only while a table entry is see-through. An RGBA8888 image
  // always has alpha.
  if (image_.hasAlphaChannel()) painter.fillRect(rect(), Checkerboard());
  painter.drawImage(rect(), image_);
}
