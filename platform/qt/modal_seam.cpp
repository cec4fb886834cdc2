/*
 * Each public entry first asks TScriptedAnswers::Active(). If a script is live, it answers and
 * nothing is shown; otherwise the request becomes a Qt file dialog, message box, dialog run or
 * desktop URL call. Before a real modal loop starts, RefuseOffscreen aborts on the offscreen
 * platform. Filter text in "description|mask" form is turned into Qt name filters, whose positions
 * the 1-based filter index refers to.
 */
#include "platform/qt/modal_seam.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QStringList>
#include <QUrl>
#include <cstdio>
#include <cstdlib>

#include "platform/qt/scripted_answers.h"

namespace {

QString ToQt(const std::string& text) {
  return QString::fromStdString(text);
}

// A modal dialog on the offscreen platform would wait for ever: no one can answer it.
void RefuseOffscreen(const char* what) {
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) return;
  std::fprintf(stderr,
               "A %s was to be shown on the offscreen platform, where no one can answer it.\n",
               what);
  std::abort();
}

QStringList NameFilters(const std::string& filter) {
  const QStringList parts = ToQt(filter).split('|');
  QStringList filters;
  // Parts are read two at a time, and a trailing description without a mask fails i + 1 < size and
  // is dropped: "A|*.a|B" splits into A, *.a, B and gives one filter.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    filters << ToQt(QtNameFilter(parts[i].toStdString(), parts[i + 1].toStdString()));
  }
  return filters;
}

// Qt shows CR LF as two line ends; the texts keep the Windows line ends the formats use.
QString DisplayText(const std::string& text) {
  QString shown = ToQt(text);
  shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  return shown;
}

TFileDialogAnswer ShowFileDialog(const TFileDialogRequest& request) {
  RefuseOffscreen("file dialog");
  QFileDialog dialog(QApplication::activeWindow(), ToQt(request.title));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // The program replaces an existing file without asking and adds no extension of its own.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // multiple is checked before must_exist, and a request with neither gets AnyFile, also in a save
  // dialog.
  dialog.setFileMode(request.multiple     ? QFileDialog::ExistingFiles
                     : request.must_exist ? QFileDialog::ExistingFile
                                          : QFileDialog::AnyFile);
  dialog.setDefaultSuffix(ToQt(request.default_ext));
  const QStringList filters = NameFilters(request.filter);
  dialog.setNameFilters(filters);
  // An index out of range, such as 0 for none chosen yet, leaves the selection to Qt.
  if (request.filter_index >= 1 && request.filter_index <= filters.size()) {
    dialog.selectNameFilter(filters[request.filter_index - 1]);
  }
  if (!request.file_name.empty()) {
    const QFileInfo start(ToQt(request.file_name));
    // Only a name with a separator changes the dialog's folder; a bare name just fills the name
    // field in the folder the dialog opens in.
    if (request.file_name.find_first_of("/\\") != std::string::npos) {
      dialog.setDirectory(start.absolutePath());
    }
    dialog.selectFile(start.fileName());
  }
  TFileDialogAnswer answer;
  // Set before exec so that a cancelled dialog hands back the request's own index with accepted
  // still false.
  answer.filter_index = request.filter_index;
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return answer;
  answer.accepted = true;
  // Qt writes "/" on every system; a Windows user reads and expects "\".
  for (const QString& file : dialog.selectedFiles()) {
    answer.file_names.push_back(
        QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()).toStdString());
  }
  answer.file_name = answer.file_names.front();
  // indexOf gives -1 for a filter not in the list, which becomes 0, the none-chosen value; the
  // first filter gives 1.
  answer.filter_index = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
  return answer;
}

int ShowMessage(const TMessageRequest& request) {
  RefuseOffscreen("message box");
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  switch (request.icon) {
    case TMessageIcon::kNone:
      break;
    case TMessageIcon::kInformation:
      icon = QMessageBox::Information;
      break;
    case TMessageIcon::kWarning:
      icon = QMessageBox::Warning;
      break;
    case TMessageIcon::kCritical:
      icon = QMessageBox::Critical;
      break;
  }
  QMessageBox box(icon, ToQt(request.caption), DisplayText(request.text), QMessageBox::Ok,
                  QApplication::activeWindow());
  box.setTextFormat(Qt::PlainText);
  box.exec();
  // The box has only OK, so 1 is returned whatever exec gave.
  return 1;
}

}  // namespace

std::string QtNameFilter(const std::string& description, const std::string& masks) {
  QString patterns = ToQt(masks);
  // Semicolons become spaces and simplified() trims and collapses the runs, so "*.cmp; *.gob"
  // gives "(*.cmp *.gob)".
  patterns.replace(';', ' ');
  return (ToQt(description) + " (" + patterns.simplified() + ")").toStdString();
}

TFileDialogAnswer RunFileDialog(const TFileDialogRequest& request) {
  if (TScriptedAnswers* script = TScriptedAnswers::Active())
    return script->AnswerFileDialog(request);
  return ShowFileDialog(request);
}

int RunMessageBox(const TMessageRequest& request) {
  if (TScriptedAnswers* script = TScriptedAnswers::Active())
    return script->AnswerMessageBox(request);
  return ShowMessage(request);
}

int RunModalDialog(QDialog& dialog) {
  // A scripted dialog skips the offscreen check, as AnswerDialog shows it without a modal loop.
  if (TScriptedAnswers* script = TScriptedAnswers::Active()) return script->AnswerDialog(dialog);
  RefuseOffscreen("dialog");
  return dialog.exec();
}

void OpenExternalDocument(const QUrl& url) {
  if (TScriptedAnswers* script = TScriptedAnswers::Active()) {
    // The URL is only recorded for OpenedDocuments; no browser is started.
    script->RecordDocument(url.toString().toStdString());
    return;
  }
  QDesktopServices::openUrl(url);
}
