// TGetFileOpen: the container browse dialog. The user chooses a file with the open-file dialog;
// when it is a resource container, this dialog lists the container's folders and files and the
// user chooses a file inside it. The choice comes back as a disk path or as a compound file name
// (container>folder\name).
#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/file_dialogs.h"
#include "vfs/container_file.h"
#include "vfs/dialogs/container_lister.h"
#include "vfs/dialogs/filter_combo_box.h"

class TGetFileOpen : public QDialog {
 public:
  explicit TGetFileOpen(QWidget* parent = nullptr);
  ~TGetFileOpen() override;

  // Gives the filter (pairs of description and mask separated by "|") to the open-file dialog,
  // with nothing chosen yet, and to the filter box.
  void SetFilter(const std::string& filter);

  // Shows the container at `path`, opened outside the cache, at its top folder, filled with the
  // filter box's mask. Raises path + " not found" or path + " is not a container".
  void OpenContainerView(const std::string& path);

  // Runs the open-file dialog, and for a container this dialog, until the user chooses a file
  // (true) or cancels the open-file dialog (false). Cancelling this dialog goes back to the
  // open-file dialog.
  bool Execute();

  // Shows the container at `path` at its folder `folder` (the top when it has no such folder),
  // without the open-file dialog first, for the user to choose a file inside it (true). The button
  // BNDisk, shown only here, goes over to Execute, so that a file on disk or another container can
  // be chosen instead; cancelling this dialog returns false.
  bool ExecuteIn(const std::string& path, const std::string& folder);

  // The chosen name after Execute returned true.
  const std::string& FileName() const { return file_name_; }
  // The folder inside the container that the list shows; empty at the top level.
  const std::string& CurrentDir() const { return current_dir_; }
  TContainerFile* Container() const { return container_.get(); }

  // Event handlers.
  void FormCreate();
  bool FormKeyDown(int key);  // true when the key was used
  void EBFnameChange();
  void BNOpenClick();
  void CBFilterChange();
  void DirListClick();
  void DirListDblClick();
  void BNDirUpClick();
  void BNDiskClick();

  QLabel LBContainer;
  QLabel LBFileSize;
  QListWidget DirList;
  QLineEdit EBFname;
  TFilterComboBox CBFilter;
  QPushButton BNOpen;
  QPushButton BNCancel;
  QToolButton BNDirUp;
  QPushButton BNDisk;
  TOpenDialog OpenDialog;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void AddCaption(const QString& text, QWidget& buddy, int left, int top, int width);
  // Moves the list into `folder` (a path inside the container); false when there is no such folder.
  bool EnterFolder(const std::string& folder);
  void CloseContainer();
  // After the dialog was confirmed: the chosen name inside the container at `path`, and the
  // container let go.
  void TakeChoice(const std::string& path);
  // The file size text for an entry: whole kilobytes, rounded up; empty when no file is named.
  static QString SizeText(const TFileInfo* info);

  std::vector<std::unique_ptr<QLabel>> captions_;
  std::unique_ptr<TContainerFile> container_;
  TContainerLister lister_;
  std::string current_dir_;
  std::string file_name_;
};
