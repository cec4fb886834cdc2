// TRecentFilesMenu: the last textures opened, newest first, as items of the File menu
// (RecentFile1 to RecentFile8) above its last item and a separator; only as many items as the
// list holds are in the menu. The list is kept with the settings.
#pragma once

#include <QAction>
#include <QMenu>
#include <QObject>
#include <array>
#include <string>
#include <vector>

#include "app/settings/recent_files.h"

class TRecentFilesMenu : public QObject {
  Q_OBJECT

 public:
  // The items go into `menu` above `last`, once Load has read the list.
  TRecentFilesMenu(QMenu& menu, QAction& last);

  // Reads the list from the store and shows it.
  void Load();
  const std::vector<std::string>& Files() const { return files_; }
  // Puts `name` first, in the menu and the store.
  void Remember(const std::string& name);
  // Takes `name` off, in the menu and the store.
  void Forget(const std::string& name);

  std::array<QAction, kMaxRecentFiles> RecentFile1;
  QAction RecentSeparator1;

 signals:
  // An item was chosen; `name` is a copy, since handling it may change the list.
  void Chosen(std::string name);

 private:
  void UpdateMenu();

  QMenu& menu_;
  QAction& last_;
  std::vector<std::string> files_;
};
