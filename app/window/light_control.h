// TLightControl: the Light control beside the preview (Panel4). A vertical track bar (TrackBar2)
// from 0, the darkest, at the bottom to 63, full light, at the top, and the level it stands at
// (Label19). The levels are the rows of the colormap's light table, so the control works only while
// a colormap is in use; without one it stands at full light, disabled.
#pragma once

#include <QFrame>
#include <QLabel>
#include <QSlider>

class TLightControl : public QFrame {
  Q_OBJECT

 public:
  explicit TLightControl(QWidget* parent);

  // The level shown: 0 to kFullLight.
  int Level() const { return TrackBar2.value(); }
  // Enabled while a colormap is in use; without one, back at full light without a signal.
  void SetAvailable(bool available);

  QLabel Label18;  // the caption "Light"
  QSlider TrackBar2;
  QLabel Label19;  // the level

 signals:
  // The user moved the track bar.
  void LevelChanged(int level);
};
