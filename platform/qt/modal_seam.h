// The one passage through which the program shows modal dialogs, message boxes and outside
// documents. In the running program each request is shown for real; while a TScriptedAnswers
// object lives (tests, the screenshot tool), each is answered from its script instead, so nothing
// ever waits for a user.
#pragma once

#include <string>
#include <vector>

class QDialog;
class QUrl;

struct TFileDialogRequest {
  bool save = false;        // a save dialog, else an open dialog
  std::string title;        // empty: the platform's "Open" or "Save As"
  std::string filter;       // pairs of description and mask, all separated by "|"
  int filter_index = 1;     // 1 is the first pair; 0 means none chosen yet
  std::string file_name;    // the name the dialog starts from, with or without a folder
  std::string default_ext;  // added to a typed name without an extension; empty: nothing added
  bool must_exist = false;  // only an existing file in an existing folder is accepted
  bool multiple = false;    // an open dialog that takes several existing files
};

struct TFileDialogAnswer {
  bool accepted = false;
  std::string file_name;  // the chosen file, a full path in the running program
  int filter_index = 1;   // the pair chosen when the dialog closed
  // Every file chosen, in the order chosen: file_name alone unless the request was `multiple`.
  std::vector<std::string> file_names;
};

enum class TMessageIcon { kNone, kInformation, kWarning, kCritical };

struct TMessageRequest {
  std::string text;  // lines may end with CR LF
  std::string caption;
  TMessageIcon icon = TMessageIcon::kNone;
};

// A file open or save dialog.
TFileDialogAnswer RunFileDialog(const TFileDialogRequest& request);

// A message box with a single OK button; returns the identifier of that button (1).
int RunMessageBox(const TMessageRequest& request);

// Runs a dialog of the program modally and returns its result (QDialog::Accepted or Rejected).
int RunModalDialog(QDialog& dialog);

// Opens a document outside the program (the help page in the user's browser).
void OpenExternalDocument(const QUrl& url);

// The filter text of a dialog request in Qt's form: "Bitmap|*.bmp" gives "Bitmap (*.bmp)",
// "CMP&GOB Files|*.cmp;*.gob" gives "CMP&GOB Files (*.cmp *.gob)". A description without a mask is
// dropped.
std::string QtNameFilter(const std::string& description, const std::string& masks);
