/*
 * Scripts form a stack through a file-static pointer: each constructor links to the script before
 * it, so Active() returns the newest script still alive. Each Answer method records its request,
 * then takes the front of a single queue. An answer of the wrong kind is not skipped but reported
 * to the unanswered handler, and the request is treated as cancelled.
 */
#include "platform/qt/scripted_answers.h"

#include <QDialog>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

TScriptedAnswers* active_script = nullptr;

void AbortUnanswered(const std::string& what) {
  std::fprintf(stderr, "No scripted answer for %s\n", what.c_str());
  std::abort();
}

}  // namespace

TScriptedAnswers::TScriptedAnswers() : previous_(active_script), unanswered_(AbortUnanswered) {
  active_script = this;
}

TScriptedAnswers::~TScriptedAnswers() {
  // Scripts may end out of order (a test that failed half-way): unlink this one wherever it is.
  if (active_script == this) {
    active_script = previous_;
    return;
  }
  // Walks down from the top to the script whose previous_ is this one and splices this one out; a
  // script not found in the chain changes nothing.
  for (TScriptedAnswers* script = active_script; script != nullptr; script = script->previous_) {
    if (script->previous_ == this) {
      script->previous_ = previous_;
      return;
    }
  }
}

TScriptedAnswers* TScriptedAnswers::Active() {
  return active_script;
}

void TScriptedAnswers::ChooseFile(const std::string& path, int filter_index) {
  answers_.push_back({Kind::kFile, path, filter_index, {}, {}});
}

void TScriptedAnswers::ChooseFiles(const std::vector<std::string>& paths) {
  // An empty list queues an empty path with no paths, which AnswerFileDialog turns into a single
  // empty file name.
  answers_.push_back({Kind::kFile, paths.empty() ? std::string() : paths.front(), 1, {}, paths});
}

void TScriptedAnswers::CancelFileDialog() {
  answers_.push_back({Kind::kCancelFile, {}, 1, {}, {}});
}

void TScriptedAnswers::CloseMessageBox() {
  answers_.push_back({Kind::kMessage, {}, 1, {}, {}});
}

void TScriptedAnswers::HandleDialog(DialogAction action) {
  answers_.push_back({Kind::kDialog, {}, 1, std::move(action), {}});
}

void TScriptedAnswers::SetUnansweredHandler(UnansweredHandler handler) {
  unanswered_ = handler ? std::move(handler) : AbortUnanswered;
}

bool TScriptedAnswers::Take(std::initializer_list<Kind> wanted, const std::string& what,
                            Answer& answer) {
  if (!answers_.empty()) {
    // Only the front answer is examined: the wanted list says which kinds may stand there, and a
    // mismatch leaves the queue untouched.
    for (Kind kind : wanted) {
      if (answers_.front().kind != kind) continue;
      answer = std::move(answers_.front());
      answers_.pop_front();
      return true;
    }
  }
  unanswered_(
      what + (answers_.empty() ? " (no answer queued)" : " (the next answer is for another kind)"));
  return false;
}

TFileDialogAnswer TScriptedAnswers::AnswerFileDialog(const TFileDialogRequest& request) {
  file_dialogs_.push_back(request);
  TFileDialogAnswer result;
  // Preset so that an unanswered or cancelled dialog reports the request's index unchanged.
  result.filter_index = request.filter_index;
  Answer answer;
  const std::string what = std::string(request.save ? "the save" : "the open") + " dialog \"" +
                           request.title + "\" with the filter \"" + request.filter + "\"";
  if (!Take({Kind::kFile, Kind::kCancelFile}, what, answer)) return result;
  if (answer.kind == Kind::kCancelFile) return result;
  result.accepted = true;
  result.file_name = answer.path;
  result.file_names = answer.paths.empty() ? std::vector<std::string>{answer.path} : answer.paths;
  result.filter_index = answer.filter_index;
  return result;
}

int TScriptedAnswers::AnswerMessageBox(const TMessageRequest& request) {
  messages_.push_back(request);
  Answer answer;
  Take({Kind::kMessage}, "the message box \"" + request.caption + "\": " + request.text, answer);
  // 1 is returned even when Take found no answer, as a box with only OK has no other result.
  return 1;
}

int TScriptedAnswers::AnswerDialog(QDialog& dialog) {
  dialogs_.push_back(dialog.objectName().toStdString());
  Answer answer;
  // Set to Rejected first, so an unanswered dialog, or one the action never ended, reads as closed
  // through its frame.
  dialog.setResult(QDialog::Rejected);
  if (!Take({Kind::kDialog}, "the dialog " + dialog.objectName().toStdString(), answer)) {
    return QDialog::Rejected;
  }
  // Shown without a modal loop, so the action can click and type as a user would.
  dialog.show();
  answer.action(dialog);
  const int result = dialog.result();
  dialog.hide();
  return result;
}
