// TImportDialog: the choices of File > Import Picture..., those of `tallowmere-cli import`: the
// pixel format (ComboBox1), transparency (CheckBox1), the mip levels (SpinEdit1) and dithering
// (CheckBox2), with the pictures to import (Label2) and the colormap whose palette an 8-bit texture
// takes (Label6). What only an 8-bit texture uses is disabled for 16 bits. The choices stay for the
// next import.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <memory>
#include <string>
#include <vector>

#include "imaging/texture_import.h"

class TImportDialog : public QDialog {
 public:
  explicit TImportDialog(QWidget* parent);

  // Shows the dialog for the pictures named, the colormap named as the status bar names it. True
  // when the user confirmed with OK.
  bool Execute(const std::vector<std::string>& pictures, const QString& colormap);
  // The choices as the controls hold them.
  TImportOptions Options() const;

  QLabel Label2;  // the pictures
  QComboBox ComboBox1;
  QCheckBox CheckBox1;  // transparent
  QSpinBox SpinEdit1;   // mip levels
  QCheckBox CheckBox2;  // dither
  QLabel Label6;        // the colormap
  QPushButton BitBtn1;  // OK
  QPushButton BitBtn2;  // Cancel

 private:
  // Enables what the chosen format can use.
  void ComboBox1Change();

  std::vector<std::unique_ptr<QLabel>> captions_;  // after the controls: they go first
};

// The text of Label2 for the pictures named (cut in the middle where it does not fit): the one file
// name, or the count and the first and last names ("3 pictures, one cel each: a.png ... c.png").
QString PicturesText(const std::vector<std::string>& pictures);
