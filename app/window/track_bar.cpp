#include "app/window/track_bar.h"

TTrackBar::TTrackBar(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
  // Every action is reported, whether it moved the slider or not.
  connect(this, &QAbstractSlider::actionTriggered, this, [this] { emit Change(); });
}

void TTrackBar::mouseReleaseEvent(QMouseEvent* event) {
  QSlider::mouseReleaseEvent(event);
  if (isEnabled()) emit Change();  // the end of a click or a drag
}
