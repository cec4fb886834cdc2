// TOptions: the Options dialog, where the user gives the paths of the two games' resource
// containers. Start-up creates it after the main window; on a first start (no settings key) it
// shows itself before the main window appears. It has no Cancel button: closing it through its
// frame stores nothing.
#pragma once

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/qt/file_dialogs.h"
#include "vfs/game_files.h"

class TOptions : public QDialog {
 public:
  // The dialog edits the container paths of `files`, which outlives it; `settings_key_missing`
  // says whether start-up found no settings key.
  explicit TOptions(TGameFiles& files, bool settings_key_missing = false);

  // The creation handler: shows the dialog through EditSettings when the settings key was missing.
  void FormCreate();
  // Shows the dialog with the current paths. True when the user confirmed with OK and both paths
  // were stored; false when the dialog was closed any other way (nothing changes then).
  bool EditSettings();

  void BNJKClick();
  void BNMOTSClick();
  void BNOKClick();

  QFrame Panel1;
  QLabel Label1;
  QLineEdit EBJKGOB;
  QPushButton BNJK;
  QLabel Label2;
  QLineEdit EBMOTSGOB;
  QPushButton BNMOTS;
  QPushButton BNOK;

  TOpenDialog OpenJKGOB;
  TOpenDialog OpenMOTSGOB;

 private:
  // Runs `dialog` from the edit's text and puts the chosen file's full path into it.
  static void Browse(TOpenDialog& dialog, QLineEdit& edit);
  // False (after telling the user) when the edit names something that is not an existing file.
  static bool PathPasses(const QLineEdit& edit);

  TGameFiles& files_;
  bool settings_key_missing_;
};
