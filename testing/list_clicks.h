// Clicking list items as a user does, for the tests of the dialogs that show lists.
#pragma once

#include <QListWidget>
#include <QTest>

inline QListWidgetItem* ItemNamed(QListWidget& list, const QString& text) {
  const QList<QListWidgetItem*> found = list.findItems(text, Qt::MatchExactly);
  return found.isEmpty() ? nullptr : found.front();
}

// Clicks the item shown as `text`, twice for a double click; fails the test when there is none.
inline void ClickListItem(QListWidget& list, const QString& text, bool twice = false) {
  QListWidgetItem* item = ItemNamed(list, text);
  QVERIFY2(item != nullptr, qPrintable(text));
  list.scrollToItem(item);
  const QPoint at = list.visualItemRect(item).center();
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
  // The second click of a double click arrives as a double-click event.
  if (twice) QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
}
