#include "app/window/preview_panel.h"

#include <QPalette>

TPreviewPanel::TPreviewPanel(QWidget* parent) : QScrollArea(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setLineWidth(2);
  setWidgetResizable(false);
  QPalette white = viewport()->palette();
  white.setColor(QPalette::Window, Qt::white);
  viewport()->setPalette(white);
  viewport()->setBackgroundRole(QPalette::Window);
  viewport()->setAutoFillBackground(true);
  // The viewport goes inside the new frame now, not at the first show.
  setViewportMargins(0, 0, 0, 0);
}

void TPreviewPanel::Hold(QWidget& picture) {
  picture.move(0, 0);
  setWidget(&picture);
}
