// The track bar `TrackBar1`: a horizontal slider that notifies every scroll, as the system's track
// bar does: each step of a drag, each click and key press, and the end of a drag, also when the
// position did not change (a key pressed at an end of the range).
#pragma once

#include <QSlider>

class TTrackBar : public QSlider {
  Q_OBJECT

 public:
  explicit TTrackBar(QWidget* parent);

  // The position as the last notification left it. During a notification the value may not have
  // caught up with it yet.
  int Position() const { return sliderPosition(); }

 signals:
  void Change();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};
