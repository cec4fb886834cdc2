// Answers for the modal seam, queued in the order the dialogs will appear. While an object of
// TScriptedAnswers lives, every file dialog, message box and program dialog takes the next answer
// instead of showing itself; what was asked is recorded for the caller to check.
//
// A request that finds no answer, or an answer of the wrong kind, is never shown: the unanswered
// handler is told (by default it prints the request and aborts the program, so a forgotten answer
// fails loudly instead of waiting for a user who is not there) and the request is cancelled.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/qt/modal_seam.h"

class QDialog;

class TScriptedAnswers {
 public:
  using UnansweredHandler = std::function<void(const std::string& what)>;
  using DialogAction = std::function<void(QDialog& dialog)>;

  TScriptedAnswers();
  ~TScriptedAnswers();
  TScriptedAnswers(const TScriptedAnswers&) = delete;
  TScriptedAnswers& operator=(const TScriptedAnswers&) = delete;

  // The next file dialog returns `path` (and the chosen filter).
  void ChooseFile(const std::string& path, int filter_index = 1);
  // The next file dialog, one that takes several files, returns `paths` in this order.
  void ChooseFiles(const std::vector<std::string>& paths);
  // The next file dialog is cancelled.
  void CancelFileDialog();
  // The next message box is closed with its OK button.
  void CloseMessageBox();
  // The next program dialog is shown without a modal loop and handed to `action`, which plays the
  // user: it types, clicks, and ends the dialog (accept, reject, or a button that ends it). The
  // dialog's result when the action returns is the answer; a dialog the action left open counts as
  // closed through its frame. Dialogs and message boxes that the action causes take the answers
  // queued after this one.
  void HandleDialog(DialogAction action);

  void SetUnansweredHandler(UnansweredHandler handler);

  // Answers not yet taken.
  std::size_t Pending() const { return answers_.size(); }

  // What was asked, in order.
  const std::vector<TFileDialogRequest>& FileDialogs() const { return file_dialogs_; }
  const std::vector<TMessageRequest>& Messages() const { return messages_; }
  const std::vector<std::string>& Dialogs() const { return dialogs_; }  // object names
  const std::vector<std::string>& OpenedDocuments() const { return documents_; }

  // The seam's side.
  static TScriptedAnswers* Active();
  TFileDialogAnswer AnswerFileDialog(const TFileDialogRequest& request);
  int AnswerMessageBox(const TMessageRequest& request);
  int AnswerDialog(QDialog& dialog);
  void RecordDocument(const std::string& url) { documents_.push_back(url); }

 private:
  enum class Kind { kFile, kCancelFile, kMessage, kDialog };
  struct Answer {
    Kind kind;
    std::string path;
    int filter_index = 1;
    DialogAction action;
    std::vector<std::string> paths;  // several files chosen
  };

  // The next answer when it is of one of the kinds wanted; otherwise reports `what` and gives none.
  bool Take(std::initializer_list<Kind> wanted, const std::string& what, Answer& answer);

  TScriptedAnswers* previous_;
  std::deque<Answer> answers_;
  UnansweredHandler unanswered_;
  std::vector<TFileDialogRequest> file_dialogs_;
  std::vector<TMessageRequest> messages_;
  std::vector<std::string> dialogs_;
  std::vector<std::string> documents_;
};
