/*
 * Keeps the recent list in files_ and mirrors it into fixed QAction slots. Every change rebuilds
 * the menu; Remember and Forget also write the list to the store.
 */
#include "app/window/recent_files_menu.h"

TRecentFilesMenu::TRecentFilesMenu(QMenu& menu, QAction& last) : menu_(menu), last_(last) {
  RecentSeparator1.setSeparator(true);
  for (std::size_t i = 0; i < RecentFile1.size(); ++i) {
    RecentFile1[i].setObjectName(QString("RecentFile%1").arg(i + 1));
    connect(&RecentFile1[i], &QAction::triggered, this, [this, i] {
      // Each slot looks up files_ by its index when it fires, so it always follows the current
      // list.
      if (i < files_.size()) emit Chosen(files_[i]);
    });
  }
}

void TRecentFilesMenu::Load() {
  files_ = LoadRecentFiles();
  UpdateMenu();
}

void TRecentFilesMenu::Remember(const std::string& name) {
  files_ = WithRecentFile(files_, name);
  UpdateMenu();
  StoreRecentFiles(files_);
}

void TRecentFilesMenu::Forget(const std::string& name) {
  files_ = WithoutRecentFile(files_, name);
  UpdateMenu();
  StoreRecentFiles(files_);
}

void TRecentFilesMenu::UpdateMenu() {
  for (QAction& action : RecentFile1) menu_.removeAction(&action);
  menu_.removeAction(&RecentSeparator1);
  if (files_.empty()) return;
  for (std::size_t i = 0; i < files_.size() && i < RecentFile1.size(); ++i) {
    QString shown = QString::fromStdString(files_[i]);
    // The leading "&N" gives the item an accelerator, and any "&" in the name is doubled so it
    // shows literally. For example, "a&b.mat" as item 2 becomes "&2 a&&b.mat".
    RecentFile1[i].setText(QString("&%1 %2").arg(i + 1).arg(shown.replace("&", "&&")));
    menu_.insertAction(&last_, &RecentFile1[i]);
  }
  menu_.insertAction(&last_, &RecentSeparator1);
}
