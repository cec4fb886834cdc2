/*
 * Finds the installed help page. HelpPageFolders gives either the folders set through
 * SetHelpPageFolders or the program's folder followed by ../share/tallowmere beside it.
 * HelpPageUrl tries those folders in order and returns a file URL with a context-N fragment for
 * the first one that holds the page.
 */
#include "app/window/help_page.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <utility>

#include "platform/errors.h"

namespace {

std::vector<std::string>& FolderOverride() {
  static std::vector<std::string> folders;
  return folders;
}

}  // namespace

std::vector<std::string> HelpPageFolders() {
  if (!FolderOverride().empty()) return FolderOverride();
  const QDir program(QCoreApplication::applicationDirPath());
  return {QDir::toNativeSeparators(program.absolutePath()).toStdString(),
          QDir::toNativeSeparators(QDir::cleanPath(program.absoluteFilePath("../share/tallowmere")))
              .toStdString()};
}

void SetHelpPageFolders(std::vector<std::string> folders) {
  FolderOverride() = std::move(folders);
}

QUrl HelpPageUrl(int context) {
  std::string looked_in;
  for (const std::string& folder : HelpPageFolders()) {
    const QFileInfo page(QDir(QString::fromStdString(folder)), kHelpPageName);
    if (page.isFile()) {
      QUrl url = QUrl::fromLocalFile(page.absoluteFilePath());
      url.setFragment("context-" + QString::number(context));
      return url;
    }
    // The folders tried are joined with ", " for the message raised when none of them holds the
    // page.
    looked_in += (looked_in.empty() ? "" : ", ") + folder;
  }
  throw Exception(std::string("The help page ") + kHelpPageName +
                  " is not installed. It was looked for in: " + looked_in);
}
