/*
 * Lays out the Cels group at fixed positions and turns the spin box and the timer into the group's
 * CelChosen and NextCelDue signals. ShowTexture and ShowCelNumber move the box with its signals
 * blocked, so CelChosen comes only from the user's own change. Ticking Animate starts the timer
 * and unticking stops it, and ShowTexture unticks it for one cel or fewer.
 */
#include "app/window/cel_group.h"

#include <QSignalBlocker>
#include <algorithm>
#include <tuple>

TCelGroup::TCelGroup(QWidget* parent)
    : QGroupBox(parent),
      Label15(this),
      Label16(this),
      Label17(this),
      SpinEdit1(this),
      CheckBox1(this),
      Timer1(this) {
  setObjectName("GroupBox5");
  setTitle("Cels");
  // Each caption is a (text, left, width) triple on the row at y 22, kept in captions_ so that it
  // lives as long as the group.
  for (const auto& [text, left, width] :
       {std::tuple{"Cels:", 8, 34}, std::tuple{"Format:", 96, 48},
        std::tuple{"Mip levels:", 272, 66}, std::tuple{"Cel:", 420, 28}}) {
    auto caption = std::make_unique<QLabel>(text, this);
    caption->setGeometry(left, 22, width, 16);
    captions_.push_back(std::move(caption));
  }
  // The labels that the program writes, "n/a" until it does.
  for (const auto& [label, name, left, width] :
       {std::tuple{&Label15, "Label15", 44, 48}, std::tuple{&Label16, "Label16", 146, 120},
        std::tuple{&Label17, "Label17", 340, 48}}) {
    label->setObjectName(name);
    label->setText("n/a");
    label->setGeometry(left, 22, width, 16);
  }
  SpinEdit1.setObjectName("SpinEdit1");
  SpinEdit1.setGeometry(450, 19, 64, 22);
  SpinEdit1.setRange(0, 0);
  SpinEdit1.setEnabled(false);
  CheckBox1.setObjectName("CheckBox1");
  CheckBox1.setText("Animate");
  CheckBox1.setGeometry(530, 19, 100, 22);
  CheckBox1.setEnabled(false);
  Timer1.setObjectName("Timer1");
  Timer1.setInterval(kCelInterval);

  connect(&SpinEdit1, &QSpinBox::valueChanged, this, &TCelGroup::CelChosen);
  connect(&CheckBox1, &QCheckBox::toggled, this, [this] { CheckBox1Click(); });
  connect(&Timer1, &QTimer::timeout, this, &TCelGroup::NextCelDue);
}

void TCelGroup::ShowTexture(int cels) {
  Label15.setText(QString::number(cels));
  {
    const QSignalBlocker quiet(SpinEdit1);
    // Three cels give a range of 0 to 2; for 0 or 1 cel, max keeps the range at 0 to 0.
    SpinEdit1.setRange(0, std::max(cels - 1, 0));
    SpinEdit1.setValue(0);
  }
  SpinEdit1.setEnabled(cels > 1);
  CheckBox1.setEnabled(cels > 1);
  // Unticking emits toggled, which stops the timer through CheckBox1Click.
  if (cels <= 1) CheckBox1.setChecked(false);
}

void TCelGroup::ShowFacts(TTextureFormat format, std::optional<std::uint32_t> mip_count) {
  Label16.setText(FormatText(format));
  Label17.setText(mip_count ? QString::number(*mip_count) : QString("n/a"));
}

void TCelGroup::ShowCelNumber(int cel) {
  const QSignalBlocker quiet(SpinEdit1);
  SpinEdit1.setValue(cel);
}

void TCelGroup::CheckBox1Click() {
  if (CheckBox1.isChecked()) {
    Timer1.start();
  } else {
    Timer1.stop();
  }
}
