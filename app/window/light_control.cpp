/*
 * Builds the Light frame: a caption, a vertical slider from 0 to kFullLight that starts disabled
 * at full light, and a label showing its level. Each value change updates the label and emits
 * LevelChanged. SetAvailable enables or disables all three, and when disabling it returns the
 * slider to full light.
 */
#include "app/window/light_control.h"

#include <QSignalBlocker>

#include "imaging/colormap.h"

TLightControl::TLightControl(QWidget* parent)
    : QFrame(parent), Label18(this), TrackBar2(Qt::Vertical, this), Label19(this) {
  setObjectName("Panel4");
  Label18.setObjectName("Label18");
  Label18.setText("Light");
  Label18.setAlignment(Qt::AlignHCenter);
  Label18.setGeometry(0, 0, 68, 16);
  TrackBar2.setObjectName("TrackBar2");
  TrackBar2.setToolTip(
      "Light level: the texture as the games draw it in the dark (0) to full "
      "light (63), through the colormap's light table");
  TrackBar2.setRange(0, kFullLight);
  TrackBar2.setValue(kFullLight);
  TrackBar2.setSingleStep(1);
  TrackBar2.setPageStep(8);
  TrackBar2.setTickInterval(8);
  TrackBar2.setTickPosition(QSlider::TicksRight);
  TrackBar2.setGeometry(22, 20, 24, 192);
  TrackBar2.setEnabled(false);
  Label19.setObjectName("Label19");
  Label19.setAlignment(Qt::AlignHCenter);
  Label19.setGeometry(0, 216, 68, 16);
  Label19.setText(QString::number(kFullLight));
  Label19.setEnabled(false);

  connect(&TrackBar2, &QSlider::valueChanged, this, [this](int level) {
    Label19.setText(QString::number(level));
    emit LevelChanged(level);
  });
}

void TLightControl::SetAvailable(bool available) {
  if (!available) {
    const QSignalBlocker quiet(TrackBar2);
    // Blocked so that losing the colormap emits no LevelChanged; the label is set directly because
    // the lambda does not run.
    TrackBar2.setValue(kFullLight);
    Label19.setText(QString::number(kFullLight));
  }
  TrackBar2.setEnabled(available);
  Label19.setEnabled(available);
  Label18.setEnabled(available);
}
