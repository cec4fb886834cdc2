// TThumbnailDelegate: draws one texture of the browser's grid: its thumbnail centred in a square
// of the thumbnail's side (a frame while it is decoded, a crossed box for a texture that cannot
// be shown), its file name below. Painting a place tells the model that its thumbnail is wanted.
#pragma once

#include <QStyledItemDelegate>

class TTextureModel;

class TThumbnailDelegate : public QStyledItemDelegate {
 public:
  explicit TThumbnailDelegate(QObject* parent = nullptr);

  // The grid's cell for thumbnails of `side`: the square, a margin, a line for the name.
  static QSize CellSize(int side, const QFontMetrics& metrics);

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
