// TCelGroup: the "Cels" group below the template (GroupBox5). It tells the texture's number of
// cels (Label15), the format (Label16) and mip levels (Label17) of the cel shown, and holds the
// cel box (SpinEdit1) and Animate (CheckBox1) with its timer (Timer1), 8 cels a second. Animate
// starts and stops the timer itself; the window decodes and shows the cels.
#pragma once

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "imaging/material.h"

// Animate plays 8 cels a second.
inline constexpr int kCelInterval = 125;

class TCelGroup : public QGroupBox {
  Q_OBJECT

 public:
  explicit TCelGroup(QWidget* parent);

  // A texture of `cels` cels is shown from its cel 0: the box goes back to 0 without a signal,
  // and the box and Animate work only for more than one cel (Animate stops otherwise).
  void ShowTexture(int cels);
  // The format and the mip levels of the cel shown; no count is "n/a".
  void ShowFacts(TTextureFormat format, std::optional<std::uint32_t> mip_count);
  // Puts the box at `cel` without a signal.
  void ShowCelNumber(int cel);
  // The last cel the box offers.
  int LastCel() const { return SpinEdit1.maximum(); }
  bool Animating() const { return CheckBox1.isChecked(); }
  void StopAnimation() { CheckBox1.setChecked(false); }

  QLabel Label15, Label16, Label17;  // cels, format, mip levels
  QSpinBox SpinEdit1;
  QCheckBox CheckBox1;
  QTimer Timer1;

 signals:
  // The user chose a cel in the box.
  void CelChosen(int cel);
  // Animate's timer says the next cel is due.
  void NextCelDue();

 private:
  void CheckBox1Click();

  std::vector<std::unique_ptr<QLabel>> captions_;  // after the controls: they go first
};
