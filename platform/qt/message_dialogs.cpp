/*
 * Every box goes through RunMessageBox, so a live script answers it as well. The caption is the
 * application name Qt reports, and the three helpers differ only in their icon.
 */
#include "platform/qt/message_dialogs.h"

#include <QCoreApplication>

#include "messages/message_report.h"
#include "platform/qt/modal_seam.h"

std::string ApplicationTitle() {
  return QCoreApplication::applicationName().toStdString();
}

void ShowMessage(const std::string& text) {
  RunMessageBox({text, ApplicationTitle(), TMessageIcon::kNone});
}

void ShowWarningMessage(const std::string& text) {
  RunMessageBox({text, ApplicationTitle(), TMessageIcon::kWarning});
}

void ShowErrorMessage(const std::string& text) {
  RunMessageBox({text, ApplicationTitle(), TMessageIcon::kCritical});
}

// The third argument of the core's handler is ignored, and each box it asks for is shown without
// an icon.
void InstallMessageBoxHandler() {
  // Only the OK button set without an icon is ever asked for.
  SetMessageBoxHandler([](const std::string& text, const std::string& caption, unsigned) {
    return RunMessageBox({text, caption, TMessageIcon::kNone});
  });
}
