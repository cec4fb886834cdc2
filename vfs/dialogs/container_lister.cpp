/*
 * Fills whichever of two Qt controls the constructor was given from a container's current folder.
 * SetContainer sizes the control's columns from the container's column operations; FillList
 * empties the control, then adds all folders and the files the mask matches between BeginBatch and
 * EndBatch. Each item keeps its entry pointer, stored name and image number in user roles, and the
 * static readers decode those, so a caller learns an item's entry, name and kind from the item
 * alone.
 */
#include "vfs/dialogs/container_lister.h"

#include <QApplication>
#include <QHeaderView>
#include <QListWidget>
#include <QStyle>
#include <QTreeWidget>
#include <cmath>
#include <memory>

#include "vfs/wild_card_mask.h"

namespace {

// Roles from Qt::UserRole up, clear of Qt's own roles; each item sets kNameRole and kImageRole,
// only files set kInfoRole.
constexpr int kInfoRole = Qt::UserRole;       // the TFileInfo, as a pointer; 0 for a folder
constexpr int kNameRole = Qt::UserRole + 1;   // the stored name
constexpr int kImageRole = Qt::UserRole + 2;  // kFileImage or kFolderImage

// The font's size in points, as the column widths count in it.
int PointSize(const QWidget& control) {
  // pointSizeF gives -1 for a font set in pixels; the resolved font info then gives the points, at
  // least 1.
  const qreal points = control.font().pointSizeF();
  if (points > 0) return static_cast<int>(std::lround(points));
  return std::max(1, static_cast<int>(std::lround(control.fontInfo().pointSizeF())));
}

QVariant InfoData(const TFileInfo* info) {
  return QVariant::fromValue(reinterpret_cast<quintptr>(info));
}

// A folder item holds no kInfoRole data, which reads as 0 here, so this gives nullptr for it.
const TFileInfo* InfoFrom(const QVariant& data) {
  return reinterpret_cast<const TFileInfo*>(data.value<quintptr>());
}

}  // namespace

TContainerLister::TContainerLister(QListWidget& list_box) : list_box_(&list_box) {}

TContainerLister::TContainerLister(QTreeWidget& list_view) : list_view_(&list_view) {
  list_view_->setRootIsDecorated(false);
  list_view_->header()->setStretchLastSection(false);
}

void TContainerLister::SetContainer(TContainerFile* container) {
  container_ = container;
  if (container_ == nullptr) return;
  if (list_box_ != nullptr) {
    // Width 13 at 9 points is 117 pixels: a 400-pixel list box gets 400 / 117 = 3 columns.
    const int column_width = container_->ColumnWidth(0) * PointSize(*list_box_);
    columns_ = column_width > 0 ? list_box_->width() / column_width : 0;
    if (columns_ > 0) {
      // Items run down a column, then on into the next one.
      list_box_->setFlow(QListView::TopToBottom);
      list_box_->setWrapping(true);
      list_box_->setResizeMode(QListView::Adjust);
      // The width inside the frame is split evenly among the columns; each row is the font's line
      // height plus 2 pixels.
      const int inner = list_box_->width() - 2 * list_box_->frameWidth();
      list_box_->setGridSize(QSize(inner / columns_, list_box_->fontMetrics().height() + 2));
    } else {
      // Narrower than one column: a single column that scrolls, with the default grid.
      list_box_->setWrapping(false);
      list_box_->setGridSize(QSize());
    }
    return;
  }
  const int count = container_->ColumnCount();
  // The list view takes the container's own column count and captions, each width scaled by the
  // font size as in the list box.
  list_view_->setColumnCount(count);
  QStringList captions;
  for (int i = 0; i < count; ++i) captions << QString::fromStdString(container_->ColumnCaption(i));
  list_view_->setHeaderLabels(captions);
  for (int i = 0; i < count; ++i) {
    list_view_->setColumnWidth(i, container_->ColumnWidth(i) * PointSize(*list_view_));
  }
}

void TContainerLister::FillList(const std::string& mask_text) {
  if (container_ == nullptr) return;
  QWidget& control = list_box_ != nullptr ? static_cast<QWidget&>(*list_box_) : *list_view_;
  // Updates are off only around the clearing; BeginBatch turns them off again for the adding.
  control.setUpdatesEnabled(false);
  if (list_box_ != nullptr) {
    list_box_->clear();
  } else {
    list_view_->clear();
  }
  control.setUpdatesEnabled(true);

  TWildCardMask mask;
  mask.SetMask(mask_text);
  BeginBatch();
  // ListDirs and ListFiles refresh a changed container first and refill its buffers; folders go
  // unfiltered, only file names meet the mask.
  for (const std::string& folder : container_->ListDirs()) AddFolder(folder);
  for (const TListedFile& file : container_->ListFiles()) {
    if (mask.Matches(file.name)) AddFile(file.name, *file.info);
  }
  EndBatch();
}

void TContainerLister::BeginBatch() {
  if (list_box_ != nullptr) {
    list_box_->setUpdatesEnabled(false);
  } else {
    list_view_->setUpdatesEnabled(false);
  }
}

void TContainerLister::EndBatch() {
  if (list_box_ != nullptr) {
    list_box_->setUpdatesEnabled(true);
  } else {
    list_view_->setUpdatesEnabled(true);
  }
}

void TContainerLister::AddFolder(const std::string& name) {
  if (list_box_ != nullptr) {
    list_box_->addItem("[" + ShownName(name) + "]");
    // addItem appends, so the new item is the last row.
    QListWidgetItem* item = list_box_->item(list_box_->count() - 1);
    // The name is kept as raw bytes, so NameOf gives it without the brackets shown around it.
    item->setData(kNameRole, QByteArray::fromStdString(name));
    item->setData(kImageRole, kFolderImage);
    return;
  }
  auto item = std::make_unique<QTreeWidgetItem>();
  item->setText(0, ShownName(name));
  item->setIcon(0, list_view_->style()->standardIcon(QStyle::SP_DirIcon));
  item->setData(0, kNameRole, QByteArray::fromStdString(name));
  item->setData(0, kImageRole, kFolderImage);
  list_view_->addTopLevelItem(item.release());  // the view owns its items
}

void TContainerLister::AddFile(const std::string& name, const TFileInfo& info) {
  if (list_box_ != nullptr) {
    list_box_->addItem(ShownName(name));
    QListWidgetItem* item = list_box_->item(list_box_->count() - 1);
    item->setData(kInfoRole, InfoData(&info));
    item->setData(kNameRole, QByteArray::fromStdString(name));
    item->setData(kImageRole, kFileImage);
    return;
  }
  auto item = std::make_unique<QTreeWidgetItem>();
  item->setText(0, ShownName(name));
  // Column 1 shows the entry's own text for that column, as the container's size caption heads it.
  item->setText(1, QString::fromStdString(info.ColumnText(1)));
  item->setIcon(0, list_view_->style()->standardIcon(QStyle::SP_FileIcon));
  item->setData(0, kInfoRole, InfoData(&info));
  item->setData(0, kNameRole, QByteArray::fromStdString(name));
  item->setData(0, kImageRole, kFileImage);
  list_view_->addTopLevelItem(item.release());  // the view owns its items
}

const TFileInfo* TContainerLister::FileInfoOf(const QListWidgetItem& item) {
  return InfoFrom(item.data(kInfoRole));
}

const TFileInfo* TContainerLister::FileInfoOf(const QTreeWidgetItem& item) {
  return InfoFrom(item.data(0, kInfoRole));
}

bool TContainerLister::IsFolder(const QListWidgetItem& item) {
  // An item without image data reads as 0, which is kFileImage, so only items marked kFolderImage
  // count as folders.
  return item.data(kImageRole).toInt() == kFolderImage;
}

bool TContainerLister::IsFolder(const QTreeWidgetItem& item) {
  return item.data(0, kImageRole).toInt() == kFolderImage;
}

// Reads the stored bytes, not the shown text.
std::string TContainerLister::NameOf(const QListWidgetItem& item) {
  return item.data(kNameRole).toByteArray().toStdString();
}

std::string TContainerLister::NameOf(const QTreeWidgetItem& item) {
  return item.data(0, kNameRole).toByteArray().toStdString();
}
