// The sunken white panel `Panel3` around the preview: it holds the picture at the size the track
// bar gives it, with scroll bars only when the picture does not fit.
#pragma once

#include <QScrollArea>

class TPreviewPanel : public QScrollArea {
 public:
  explicit TPreviewPanel(QWidget* parent);

  // Holds `picture`, which keeps its own size and its owner.
  void Hold(QWidget& picture);
};
