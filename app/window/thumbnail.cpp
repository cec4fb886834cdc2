/*
 * Decodes a texture's first cel into a browser thumbnail. DecodeThumbnail reads the material and
 * records its facts, then picks a mip level with NearestMipLevel and converts it with the
 * preview's converters. FittedThumbnail then scales the picture into the square, over a
 * checkerboard when it has alpha. Read errors become the problem text; only failed allocations
 * pass out.
 */
#include "app/window/thumbnail.h"

#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <exception>
#include <new>

#include "app/window/preview_image.h"

namespace {

// Grey squares as the preview draws them, smaller in small thumbnails.
void PaintCheckerboard(QPainter& painter, const QSize& size) {
  // The square is a twelfth of the longer side, kept between 4 and 8 pixels: a 96-pixel thumbnail
  // gets 8, a 48-pixel one 4.
  const int square = std::clamp(std::max(size.width(), size.height()) / 12, 4, 8);
  painter.fillRect(QRect(QPoint(0, 0), size), QColor(0xCC, 0xCC, 0xCC));
  for (int y = 0; y < size.height(); y += square) {
    for (int x = (y / square) % 2 * square; x < size.width(); x += 2 * square) {
      painter.fillRect(x, y, square, square, QColor(0x99, 0x99, 0x99));
    }
  }
}

}  // namespace

int NearestMipLevel(TImageInfo size, std::uint32_t mip_count, int side) {
  int best = 0;
  int best_distance = -1;
  const int longer = std::max(size.width, size.height);
  for (std::uint32_t level = 0; level < std::max<std::uint32_t>(mip_count, 1); ++level) {
    // Each level halves the longer side: for 256 and a side of 96, level 1 (128) and level 2 (64)
    // are both 32 away, and the strict comparison keeps level 1.
    const int distance = std::abs((longer >> level) - side);
    if (best_distance < 0 || distance < best_distance) {
      best = static_cast<int>(level);
      best_distance = distance;
    }
  }
  return best;
}

QImage FittedThumbnail(const QImage& picture, int side) {
  QSize fitted = picture.size().scaled(side, side, Qt::KeepAspectRatio);
  // A long, thin picture can scale to zero width or height; at least one pixel is kept.
  fitted = fitted.expandedTo(QSize(1, 1));
  // Enlarged, a texture keeps its pixels square and sharp, as the games' editors show them.
  const bool larger = fitted.width() > picture.width();
  const QImage scaled =
      fitted == picture.size()
          ? picture
          : picture.scaled(fitted, Qt::IgnoreAspectRatio,
                           larger ? Qt::FastTransformation : Qt::SmoothTransformation);
  QImage thumbnail(fitted, QImage::Format_RGB32);
  // A null image here means its memory could not be had; raising bad_alloc lets DecodeThumbnail
  // pass it on rather than report it as a problem.
  if (thumbnail.isNull()) throw std::bad_alloc();
  QPainter painter(&thumbnail);
  if (scaled.hasAlphaChannel()) {
    PaintCheckerboard(painter, fitted);
  }
  painter.drawImage(0, 0, scaled);
  return thumbnail;
}

TThumbnail DecodeThumbnail(TFile& file, int side, const TPalette& palette) {
  TThumbnail thumbnail;
  try {
    const TMaterial material(file);
    thumbnail.cels = material.CelCount();
    thumbnail.problem = material.CelProblem(0);
    if (!thumbnail.problem.empty()) return thumbnail;
    const TMatCel cel = material.Cel(0);
    thumbnail.size = cel.size;
    thumbnail.mips = cel.mip_count;
    thumbnail.format = cel.format;
    if (cel.size.width == 0 || cel.size.height == 0) {
      thumbnail.problem = "The texture is empty (" + std::to_string(cel.size.width) + " x " +
                          std::to_string(cel.size.height) + " pixels)";
      return thumbnail;
    }
    const int level = NearestMipLevel(cel.size, cel.mip_count, side);
    const QImage picture = material.Bits() == 16
                               ? TrueColourImage(material.TrueColourPicture(0, level))
                               : IndexedImage(*material.IndexedPicture(0, level, palette),
                                              material.TransparentIndex(0));
    thumbnail.image = FittedThumbnail(picture, side);
  } catch (const std::bad_alloc&) {
    // Running out of memory says nothing about the file, so it leaves for the caller.
    throw;
  } catch (const std::exception& e) {  // the file layer's and the reader's errors
    thumbnail.problem = e.what();
    thumbnail.image = QImage();
  }
  return thumbnail;
}
