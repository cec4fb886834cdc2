/*
 * Paints a fixed dark silhouette into a transparent kFigureWidth × kFigureHeight pixmap: an
 * antialiased ellipse for the head and one closed path for the arms, trunk and legs. The arms span
 * x 1 to 22 and the feet reach y 59.5, all inside 23 × 60.
 */
#include "app/window/standing_figure.h"

#include <QPainter>
#include <QPainterPath>

QPixmap StandingFigure() {
  QPixmap figure(kFigureWidth, kFigureHeight);
  figure.fill(Qt::transparent);
  QPainter painter(&figure);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(70, 70, 80));
  // Head, then the body: shoulders and arms, the trunk, and two legs apart.
  painter.drawEllipse(QRectF(8, 0.5, 7, 8));
  QPainterPath body;
  body.moveTo(6, 10);
  body.lineTo(17, 10);
  body.quadTo(20, 10, 20.5, 13);
  body.lineTo(22, 31);
  body.lineTo(19.5, 31);
  body.lineTo(17.5, 17);
  body.lineTo(17, 34);
  body.lineTo(16.5, 59.5);
  body.lineTo(13, 59.5);
  body.lineTo(11.5, 36);
  body.lineTo(10, 59.5);
  body.lineTo(6.5, 59.5);
  body.lineTo(6, 34);
  body.lineTo(5.5, 17);
  body.lineTo(3.5, 31);
  body.lineTo(1, 31);
  body.lineTo(2.5, 13);
  body.quadTo(3, 10, 6, 10);
  painter.drawPath(body);
  return figure;
}
