/*
 * Draws and sizes one cell of the texture browser. paint first tells the model that the row was
 * painted, then reads the state and the thumbnail through the model's roles. In the square it
 * draws the image, a red crossed box for kDamaged, or a dotted frame while waiting, with the
 * elided file name below.
 */
#include "app/window/thumbnail_delegate.h"

#include <QApplication>
#include <QPainter>

#include "app/window/texture_model.h"

namespace {

// The gap around the square and between the square and the name; CellSize and paint must use it
// alike.
constexpr int kMargin = 6;

}  // namespace

TThumbnailDelegate::TThumbnailDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QSize TThumbnailDelegate::CellSize(int side, const QFontMetrics& metrics) {
  // At least eight average characters wide, so that short names fit under small thumbnails; the
  // height at side 96 with a 16-pixel line is 96 + 18 + 16 = 130.
  return {std::max(side, metrics.averageCharWidth() * 8) + 2 * kMargin,
          side + 3 * kMargin + metrics.height()};
}

QSize TThumbnailDelegate::sizeHint(const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
  const auto* model = static_cast<const TTextureModel*>(index.model());
  return CellSize(model->ThumbnailSide(), option.fontMetrics);
}

void TThumbnailDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
  const auto* model = static_cast<const TTextureModel*>(index.model());
  // Reporting the paint is what lets the model queue this row's thumbnail, and those of its
  // neighbours.
  model->Painted(index.row());
  const int side = model->ThumbnailSide();
  const QRect cell = option.rect;
  painter->save();
  if (option.state & QStyle::State_Selected) {
    painter->fillRect(cell, option.palette.brush(QPalette::Highlight));
  } else if (option.state & QStyle::State_MouseOver) {
    painter->fillRect(cell, option.palette.brush(QPalette::AlternateBase));
  }
  const QRect square(cell.left() + (cell.width() - side) / 2, cell.top() + kMargin, side, side);
  const auto state =
      static_cast<TTextureModel::TState>(index.data(TTextureModel::kStateRole).toInt());
  const QImage image = index.data(Qt::DecorationRole).value<QImage>();
  if (!image.isNull()) {
    // A thumbnail of another side stands in, drawn to this one's size.
    QSize size = image.size();
    if (std::max(size.width(), size.height()) != side) {
      size = size.scaled(side, side, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    }
    const QRect target(square.left() + (side - size.width()) / 2,
                       square.top() + (side - size.height()) / 2, size.width(), size.height());
    painter->drawImage(target, image);
  } else if (state == TTextureModel::TState::kDamaged) {
    // The box is inset a sixth of the side on each edge, and the cross a quarter of the box: at 96
    // the box is 64 wide and the cross 32.
    const QRect box = square.adjusted(side / 6, side / 6, -side / 6, -side / 6);
    painter->setPen(QPen(QColor(0xB0, 0x40, 0x40), 2, Qt::DashLine));
    painter->drawRect(box);
    painter->setPen(QPen(QColor(0xB0, 0x40, 0x40), 2));
    const QRect cross =
        box.adjusted(box.width() / 4, box.height() / 4, -box.width() / 4, -box.height() / 4);
    painter->drawLine(cross.topLeft(), cross.bottomRight());
    painter->drawLine(cross.topRight(), cross.bottomLeft());
  } else {
    painter->setPen(QPen(option.palette.color(QPalette::Mid), 1, Qt::DotLine));
    // Shrinking by one pixel keeps the frame's right and bottom edges inside the square.
    painter->drawRect(square.adjusted(0, 0, -1, -1));
  }
  const QRect text(cell.left() + 2, square.bottom() + kMargin, cell.width() - 4,
                   option.fontMetrics.height());
  painter->setPen(option.palette.color(
      (option.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
  painter->drawText(text, Qt::AlignHCenter | Qt::AlignTop,
                    option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(),
                                                  Qt::ElideMiddle, text.width()));
  painter->restore();
}
