/*
 * Splits a "|"-separated filter string into combo items, each showing a description and holding
 * its mask, and answers with the mask of the chosen item.
 */
#include "vfs/dialogs/filter_combo_box.h"

#include <QStringList>

TFilterComboBox::TFilterComboBox(QWidget* parent) : QComboBox(parent) {}

void TFilterComboBox::SetFilter(const std::string& filter) {
  filter_ = filter;
  clear();
  const QStringList parts = QString::fromStdString(filter).split('|');
  // A trailing part without a mask is dropped: "A|*.a|B" gives the single item A.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) addItem(parts[i], parts[i + 1]);
  setCurrentIndex(count() - 1);
}

std::string TFilterComboBox::Mask() const {
  if (count() == 0) return "*.*";
  const int chosen = currentIndex() >= 0 ? currentIndex() : count() - 1;
  return itemData(chosen).toString().toStdString();
}
