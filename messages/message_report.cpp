/*
 * Sends reported messages to a replaceable message box and a replaceable log handler. Each is kept
 * in a function-local static, and each may be empty.
 */
#include "messages/message_report.h"

#include <iostream>
#include <utility>

bool LogInfoMessages = true;
bool LogWarningMessages = true;

namespace {

MessageBoxHandler& BoxHandler() {
  static MessageBoxHandler handler;
  return handler;
}

MessageLogHandler& LogHandler() {
  static MessageLogHandler handler;
  return handler;
}

}  // namespace

void SetMessageBoxHandler(MessageBoxHandler handler) {
  BoxHandler() = std::move(handler);
}

void SetMessageLogHandler(MessageLogHandler handler) {
  LogHandler() = std::move(handler);
}

// With no box handler, the text goes to standard error and OK is returned, as if the user had
// closed the box.
int ShowMessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  if (BoxHandler()) return BoxHandler()(text, caption, flags);
  std::cerr << text << std::endl;
  return kIdOk;
}

std::string TMessage::Line() const {
  switch (kind) {
    case TMessageKind::kInfo:
      return "Info: " + text;
    case TMessageKind::kWarning:
      return "Warning: " + text;
    // Any value that is not Info or Warning, including a value that is no kind, prints as an
    // Error.
    default:
      return "Error: " + text;
  }
}

void AddMessage(const TMessage& message) {
  if (LogHandler()) LogHandler()(message);
}

void ReportMessage(TMessageKind kind, const std::string& text) {
  switch (kind) {
    case TMessageKind::kInfo:
      if (LogInfoMessages) AddMessage({kind, text});
      break;
    case TMessageKind::kWarning:
      if (LogWarningMessages) AddMessage({kind, text});
      break;
    // The box comes first, and the log line follows only once the box returns. The two switches
    // never silence an Error.
    case TMessageKind::kError:
      ShowMessageBox(text, "Error", kMessageBoxOk);
      AddMessage({kind, text});
      break;
    default:
      break;
  }
}
