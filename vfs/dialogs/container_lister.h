// TContainerLister: shows the folders and the matching files of a container's current folder in a
// list box (QListWidget) or a list view (QTreeWidget with the container's columns). All folders
// come first, unfiltered, then the files that the mask matches, each group in the container's
// order. An item carries its directory entry (none for a folder).
//
// Names inside containers are single-byte names; they are shown as Latin-1 text, so every byte
// has its own character and a name read back from an item is the stored name.
#pragma once

#include <QString>
#include <string>

#include "vfs/container_file.h"

class QListWidget;
class QListWidgetItem;
class QTreeWidget;
class QTreeWidgetItem;

class TContainerLister {
 public:
  // Image numbers of the list view's items.
  static constexpr int kFileImage = 0;
  static constexpr int kFolderImage = 1;

  explicit TContainerLister(QListWidget& list_box);
  explicit TContainerLister(QTreeWidget& list_view);
  TContainerLister(const TContainerLister&) = delete;
  TContainerLister& operator=(const TContainerLister&) = delete;

  // Shows `container` (not owned; nullptr detaches) and sets up the columns from its column
  // operations, widths in multiples of the control's font size in points. The list box gets as
  // many columns as its width holds; the list view gets the container's columns.
  void SetContainer(TContainerFile* container);
  TContainerFile* Container() const { return container_; }

  // Refills the control from the container's current folder. Does nothing without a container.
  void FillList(const std::string& mask);

  // The list box's columns as SetContainer set them (0: one column that scrolls).
  int Columns() const { return columns_; }

  // What an item carries.
  static const TFileInfo* FileInfoOf(const QListWidgetItem& item);
  static const TFileInfo* FileInfoOf(const QTreeWidgetItem& item);
  static bool IsFolder(const QListWidgetItem& item);
  static bool IsFolder(const QTreeWidgetItem& item);
  // The stored name of the folder or file, without the brackets of a folder in a list box.
  static std::string NameOf(const QListWidgetItem& item);
  static std::string NameOf(const QTreeWidgetItem& item);

  static QString ShownName(const std::string& name) { return QString::fromLatin1(name); }
  static std::string StoredName(const QString& text) { return text.toLatin1().toStdString(); }

 private:
  void BeginBatch();
  void EndBatch();
  void AddFolder(const std::string& name);
  void AddFile(const std::string& name, const TFileInfo& info);

  TContainerFile* container_ = nullptr;
  QListWidget* list_box_ = nullptr;
  QTreeWidget* list_view_ = nullptr;
  int columns_ = 0;
};
