/*
 * Builds the Options dialog by hand, placing each control at a fixed pixel geometry inside Panel1,
 * and connects its three buttons to their click handlers through Guarded. EditSettings copies the
 * two container paths from the shared TGameFiles into the edits and runs the dialog modally. Only
 * when it ends Accepted are the edits copied back and stored. The browse buttons fill an edit from
 * an open-file dialog. OK closes the dialog only after both edits pass PathPasses, so each stored
 * path is either empty or named an existing file at that moment.
 */
#include "app/window/options_dialog.h"

#include "app/settings/container_settings.h"
#include "platform/native_file.h"
#include "platform/qt/guarded_call.h"
#include "platform/qt/message_dialogs.h"
#include "platform/qt/modal_seam.h"

TOptions::TOptions(TGameFiles& files, bool settings_key_missing)
    : Panel1(this),
      Label1(&Panel1),
      EBJKGOB(&Panel1),
      BNJK(&Panel1),
      Label2(&Panel1),
      EBMOTSGOB(&Panel1),
      BNMOTS(&Panel1),
      BNOK(&Panel1),
      files_(files),
      settings_key_missing_(settings_key_missing) {
  setObjectName("Options");
  setWindowTitle("Options");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  // The fixed size equals Panel1's geometry below, and every control coordinate in the table is
  // relative to that panel.
  setFixedSize(502, 115);

  Panel1.setObjectName("Panel1");
  Panel1.setGeometry(0, 0, 502, 115);
  struct Control {
    QWidget& widget;
    const char* name;
    int left, top, width, height;
  };
  // Each entry is left, top, width, height. For example, BNOK at 392, 80 with size 75 × 25 reaches
  // x 467 and y 105, which is inside 502 × 115.
  for (const Control& c :
       {Control{Label1, "Label1", 8, 16, 89, 16}, Control{EBJKGOB, "EBJKGOB", 104, 8, 361, 24},
        Control{BNJK, "BNJK", 472, 16, 25, 17}, Control{Label2, "Label2", 8, 48, 89, 16},
        Control{EBMOTSGOB, "EBMOTSGOB", 104, 40, 361, 24},
        Control{BNMOTS, "BNMOTS", 472, 48, 25, 17}, Control{BNOK, "BNOK", 392, 80, 75, 25}}) {
    c.widget.setObjectName(c.name);
    c.widget.setGeometry(c.left, c.top, c.width, c.height);
  }
  Label1.setText("Res2.gob:");
  Label1.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Label1.setBuddy(&EBJKGOB);
  Label2.setText("Jkmres.goo:");
  Label2.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Label2.setBuddy(&EBMOTSGOB);
  BNJK.setText("...");
  BNMOTS.setText("...");
  BNOK.setText("&OK");
  // Enter presses OK, wherever the focus is but on another button.
  BNOK.setDefault(true);
  BNJK.setAutoDefault(false);
  BNMOTS.setAutoDefault(false);
  // Tab order runs OK, then both edits, then the browse buttons, starting from the button
  // EditSettings focuses.
  setTabOrder(&BNOK, &EBJKGOB);
  setTabOrder(&EBJKGOB, &EBMOTSGOB);
  setTabOrder(&EBMOTSGOB, &BNJK);
  setTabOrder(&BNJK, &BNMOTS);

  OpenJKGOB.Filter = "GOB Files|*.gob";
  OpenJKGOB.DefaultExt = "gob";
  // MustExist lets browsing return only existing files, which matches the check OK makes later.
  OpenJKGOB.MustExist = true;
  OpenMOTSGOB.Filter = "GOO Files|*.goo";
  OpenMOTSGOB.DefaultExt = "goo";
  OpenMOTSGOB.MustExist = true;

  connect(&BNJK, &QPushButton::clicked, this, Guarded([this] { BNJKClick(); }));
  connect(&BNMOTS, &QPushButton::clicked, this, Guarded([this] { BNMOTSClick(); }));
  connect(&BNOK, &QPushButton::clicked, this, Guarded([this] { BNOKClick(); }));
}

void TOptions::FormCreate() {
  // The result of EditSettings is dropped here, so closing the dialog on a first start leaves
  // files_ with the paths it already held.
  if (settings_key_missing_) EditSettings();
}

bool TOptions::EditSettings() {
  EBJKGOB.setText(QString::fromStdString(files_.JkResourcePath));
  EBMOTSGOB.setText(QString::fromStdString(files_.MotsResourcePath));
  BNOK.setFocus();
  // The call blocks until the dialog closes. Any result but Accepted, such as closing through the
  // frame, returns before files_ or the store change; the next call refills the edits anyway.
  if (RunModalDialog(*this) != QDialog::Accepted) return false;
  files_.JkResourcePath = EBJKGOB.text().toStdString();
  files_.MotsResourcePath = EBMOTSGOB.text().toStdString();
  StoreContainerSettings(files_.JkResourcePath, files_.MotsResourcePath);
  return true;
}

void TOptions::Browse(TOpenDialog& dialog, QLineEdit& edit) {
  // The dialog starts from the edit's text. When Execute returns false, the edit keeps what it
  // had.
  dialog.FileName = edit.text().toStdString();
  if (dialog.Execute()) edit.setText(QString::fromStdString(dialog.FileName));
}

void TOptions::BNJKClick() {
  Browse(OpenJKGOB, EBJKGOB);
}

void TOptions::BNMOTSClick() {
  Browse(OpenMOTSGOB, EBMOTSGOB);
}

bool TOptions::PathPasses(const QLineEdit& edit) {
  // Tested exactly as typed: not trimmed, not made absolute. A folder is no file.
  const std::string path = edit.text().toStdString();
  // An empty path passes, so a game's container can be left unset.
  if (path.empty() || native_file::FileExists(path)) return true;
  // "does no exist!" is the text users and their scripts know: the typo is kept on purpose.
  ShowMessage(path + " does no exist!");
  return false;
}

void TOptions::BNOKClick() {
  // The second edit is checked only when the first passes, so one click shows at most one message.
  // accept() ends RunModalDialog with Accepted.
  if (!PathPasses(EBJKGOB) || !PathPasses(EBMOTSGOB)) return;
  accept();
}
