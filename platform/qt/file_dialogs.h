// The open and save file dialogs of the windows: each keeps its filter, its title and the last
// chosen name between uses, and is shown through the modal seam.
#pragma once

#include <string>
#include <vector>

#include "platform/qt/modal_seam.h"

class TFileDialog {
 public:
  virtual ~TFileDialog() = default;

  // Pairs of description and mask separated by "|", as in "JK/MotS Textures|*.mat".
  std::string Filter;
  // The chosen pair, counted from 1; 0 before anything was chosen.
  int FilterIndex = 1;
  // The name the dialog starts from; after a confirmed dialog the chosen file's full path.
  std::string FileName;
  std::string Title;
  // Added to a typed name without an extension; empty adds nothing.
  std::string DefaultExt;
  // Only an existing file in an existing folder is accepted.
  bool MustExist = false;
  // An open dialog that takes several existing files.
  bool Multiple = false;
  // After a confirmed dialog, every file chosen in order (FileName is the first).
  std::vector<std::string> Files;

  // Shows the dialog. True when the user chose a file; a cancelled dialog changes nothing.
  bool Execute();

 protected:
  explicit TFileDialog(bool save) : save_(save) {}

 private:
  bool save_;
};

class TOpenDialog : public TFileDialog {
 public:
  TOpenDialog() : TFileDialog(false) {}
};

class TSaveDialog : public TFileDialog {
 public:
  TSaveDialog() : TFileDialog(true) {}
};
