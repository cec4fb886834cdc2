// The container lister in both modes and the container browse dialog, driven as a user drives it.
#include <QApplication>
#include <QListWidget>
#include <QTest>
#include <QTreeWidget>
#include <memory>
#include <string>

#include "platform/errors.h"
#include "testing/fixtures.h"
#include "testing/list_clicks.h"
#include "testing/test_answers.h"
#include "vfs/container_cache.h"
#include "vfs/dialogs/container_lister.h"
#include "vfs/dialogs/get_file_open.h"
#include "vfs/open_container.h"

namespace {

// Folders sub and sub\deep; files of several kinds at the top and in sub.
fixture::Bytes SampleContainer() {
  // Sizes are chosen for the size label: 1500 shows "2Kb", 3000 shows "3Kb", 2048 shows "2Kb";
  // sub\deep holds one file and no folder.
  return fixture::Gob2({{"a.cmp", fixture::Bytes(1500, 1)},
                        {"b.mat", fixture::Bytes(10, 2)},
                        {"sub\\c.cmp", fixture::Bytes(3000, 3)},
                        {"sub\\deep\\d.gob", fixture::Bytes(4, 4)},
                        {"E.GOB", fixture::Bytes(2048, 5)},
                        {"sub\\f.mat", fixture::Bytes(1, 6)}});
}

// The items' texts in list order, folder entries with their brackets.
QStringList Texts(const QListWidget& list) {
  QStringList texts;
  for (int i = 0; i < list.count(); ++i) texts << list.item(i)->text();
  return texts;
}

// Matches a.cmp and E.GOB at the top, but not b.mat.
const char* const kMask = "*.cmp;*.gob;*.goo";

}  // namespace

class GetFileOpenTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<fixture::TempDir> dir;
  std::unique_ptr<TTestAnswers> answers;
  std::string gob;

 private slots:
  void initTestCase() { QCoreApplication::setApplicationName("Tallowmere"); }
  // Each test gets a fresh temporary folder, fresh scripted answers and the sample container
  // written into it.
  void init() {
    dir = std::make_unique<fixture::TempDir>();
    answers = std::make_unique<TTestAnswers>();
    gob = dir->Write("res.gob", SampleContainer());
  }
  // The pending count is read before the fixtures go, and they go before the comparison, because a
  // failed QCOMPARE returns from the slot at once.
  void cleanup() {
    const std::size_t pending = answers->Pending();
    answers.reset();
    dir.reset();
    QCOMPARE(pending, std::size_t{0});
  }

  // Folders first and unfiltered, then the files that the mask matches, in the container's order.
  void AListBoxShowsFoldersThenMatchingFiles() {
    auto container = OpenContainer(gob);
    QListWidget box;
    TContainerLister lister(box);
    lister.FillList(kMask);  // no container yet: nothing happens
    QCOMPARE(box.count(), 0);
    lister.SetContainer(container.get());
    lister.FillList(kMask);
    // Folders come first in brackets; E.GOB matches *.gob in spite of its case, and b.mat is left
    // out.
    QCOMPARE(Texts(box), QStringList({"[sub]", "a.cmp", "E.GOB"}));
    QVERIFY(TContainerLister::IsFolder(*box.item(0)));
    QVERIFY(TContainerLister::FileInfoOf(*box.item(0)) == nullptr);
    QCOMPARE(TContainerLister::NameOf(*box.item(0)), std::string("sub"));
    QCOMPARE(TContainerLister::FileInfoOf(*box.item(1))->Size(), 1500);
    QCOMPARE(TContainerLister::FileInfoOf(*box.item(2))->Size(), 2048);

    // The lister lists the container's current folder, so changing it on the container is enough.
    QVERIFY(container->ChangeDir("sub"));
    lister.FillList("*.mat");
    QCOMPARE(Texts(box), QStringList({"[deep]", "f.mat"}));
    lister.FillList("");  // the empty mask matches only the empty name
    QCOMPARE(Texts(box), QStringList({"[deep]"}));
  }

  void AListBoxGetsTheColumnsItsWidthHolds_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("columns");
    // A column is 13 times the font's size in points.
    QTest::newRow("489 at 8 points") << 489 << 8 << 4;
    // At 8 points a column is 104 wide, and 489/104 holds 4; at 12 points it is 156, and 489/156
    // holds 3.
    QTest::newRow("489 at 12 points") << 489 << 12 << 3;
    // 100 is less than the 104 of one column, so there are no columns and the box does not wrap.
    QTest::newRow("narrower than a column") << 100 << 8 << 0;
  }
  void AListBoxGetsTheColumnsItsWidthHolds() {
    QFETCH(int, width);
    QFETCH(int, points);
    QFETCH(int, columns);
    auto container = OpenContainer(gob);
    QListWidget box;
    QFont font = box.font();
    font.setPointSize(points);
    box.setFont(font);
    box.resize(width, 100);
    TContainerLister lister(box);
    lister.SetContainer(container.get());
    QCOMPARE(lister.Columns(), columns);
    // Wrapping is on exactly when at least one column fits.
    QCOMPARE(box.isWrapping(), columns > 0);
  }

  void AListViewShowsTheContainersColumns() {
    auto container = OpenContainer(gob);
    QTreeWidget view;
    QFont font = view.font();
    font.setPointSize(10);
    view.setFont(font);
    TContainerLister lister(view);
    lister.SetContainer(container.get());
    QCOMPARE(view.columnCount(), 2);
    QCOMPARE(view.headerItem()->text(0), QString("Name"));
    QCOMPARE(view.headerItem()->text(1), QString("Size"));
    // 130 is 13 times the 10-point font size.
    QCOMPARE(view.columnWidth(0), 130);
    QCOMPARE(view.columnWidth(1), 100);
    lister.FillList(kMask);
    QCOMPARE(view.topLevelItemCount(), 3);
    const QTreeWidgetItem& folder = *view.topLevelItem(0);
    QCOMPARE(folder.text(0), QString("sub"));
    QCOMPARE(folder.text(1), QString());
    QVERIFY(TContainerLister::IsFolder(folder));
    QVERIFY(TContainerLister::FileInfoOf(folder) == nullptr);
    const QTreeWidgetItem& file = *view.topLevelItem(1);
    QCOMPARE(file.text(0), QString("a.cmp"));
    // The view's size column shows the byte count, not the kilobyte text of the dialog's label.
    QCOMPARE(file.text(1), QString("1500"));
    QVERIFY(!TContainerLister::IsFolder(file));
    QCOMPARE(TContainerLister::FileInfoOf(file)->Size(), 1500);
    QCOMPARE(view.topLevelItem(2)->text(1), QString("2048"));
  }

  void BrowsingIntoAFolderAndBack() {
    TGetFileOpen dialog;
    QCOMPARE(dialog.windowTitle(), QString("Open File inside "));
    QCOMPARE(dialog.size(), QSize(528, 348));
    QCOMPARE(dialog.DirList.size(), QSize(489, 217));
    QCOMPARE(dialog.LBFileSize.text(), QString());
    QCOMPARE(dialog.BNDirUp.toolTip(), QString("Return to parent directory"));
    // Two pairs give two items; SetFilter also makes the last one, Textures, the current one.
    dialog.SetFilter("CMP&GOB Files|*.cmp;*.gob;*.goo|Textures|*.mat");
    QCOMPARE(dialog.CBFilter.count(), 2);
    dialog.OpenContainerView(gob);
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QString::fromStdString("Files inside " + gob));
    QCOMPARE(dialog.LBContainer.text(), QString::fromStdString(gob));
    // Nothing chosen in the filter box: the last filter's mask, and the box shows it.
    QCOMPARE(Texts(dialog.DirList), QStringList({"[sub]", "b.mat"}));
    QCOMPARE(dialog.CBFilter.currentText(), QString("Textures"));
    dialog.CBFilter.setCurrentIndex(0);
    // setCurrentIndex does not emit activated, so the test emits it to stand for the user's choice
    // that refills the list.
    emit dialog.CBFilter.activated(0);
    QCOMPARE(Texts(dialog.DirList), QStringList({"[sub]", "a.cmp", "E.GOB"}));

    // The clicks with true enter folders here, and choose a file in a later test, as
    // DirListDblClick does.
    ClickListItem(dialog.DirList, "[sub]", true);
    QCOMPARE(dialog.CurrentDir(), std::string("sub"));
    QCOMPARE(Texts(dialog.DirList), QStringList({"[deep]", "c.cmp"}));
    ClickListItem(dialog.DirList, "c.cmp");
    QCOMPARE(dialog.EBFname.text(), QString("c.cmp"));
    // 3000 bytes round up to 3 kilobytes.
    QCOMPARE(dialog.LBFileSize.text(), QString("3Kb"));
    ClickListItem(dialog.DirList, "[deep]", true);
    QCOMPARE(dialog.CurrentDir(), std::string("sub\\deep"));
    // sub\deep has no folders, so no bracketed entry.
    QCOMPARE(Texts(dialog.DirList), QStringList({"d.gob"}));

    QTest::mouseClick(&dialog.BNDirUp, Qt::LeftButton);
    QCOMPARE(dialog.CurrentDir(), std::string("sub"));
    dialog.DirList.setFocus();
    // With focus in the list, Backspace reaches FormKeyDown through the event filter and goes up,
    // to the top.
    QTest::keyClick(&dialog.DirList, Qt::Key_Backspace);
    QCOMPARE(dialog.CurrentDir(), std::string());
    QCOMPARE(Texts(dialog.DirList), QStringList({"[sub]", "a.cmp", "E.GOB"}));
    QTest::mouseClick(&dialog.BNDirUp, Qt::LeftButton);  // at the top it stays there
    QCOMPARE(dialog.CurrentDir(), std::string());

    // A typed name shows the entry's size; a typed folder name opens the folder.
    dialog.EBFname.setText("E.gob");
    // The typed name differs in case from the stored E.GOB; 2048 bytes give "2Kb".
    QCOMPARE(dialog.LBFileSize.text(), QString("2Kb"));
    // No such entry, so the label empties.
    dialog.EBFname.setText("nothing");
    QCOMPARE(dialog.LBFileSize.text(), QString());
    dialog.EBFname.setText("sub");
    // sub is a folder, so Open enters it and the dialog stays open instead of accepting.
    QTest::mouseClick(&dialog.BNOpen, Qt::LeftButton);
    QCOMPARE(dialog.CurrentDir(), std::string("sub"));
    QVERIFY(dialog.isVisible());
  }

  // 3do, misc and x\y hold no file of their own, yet each is a folder on the way to one: listed,
  // entered, and the parent that going up reaches, from where the way back is listed.
  void GoingUpReachesTheParentAndItsWayBack_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("way_back");
    QTest::addColumn<bool>("backspace");
    QTest::newRow("button, a folder of folders") << "3do\\mat"
                                                 << "3do"
                                                 << "[mat]" << false;
    QTest::newRow("Backspace, a folder of folders") << "misc\\cmp"
                                                    << "misc"
                                                    << "[cmp]" << true;
    QTest::newRow("button, deeper") << "x\\y\\z"
                                    << "x\\y"
                                    << "[z]" << false;
    QTest::newRow("button, to the top") << "misc"
                                        << ""
                                        << "[misc]" << false;
  }
  void GoingUpReachesTheParentAndItsWayBack() {
    QFETCH(QString, folder);
    QFETCH(QString, parent);
    QFETCH(QString, way_back);
    QFETCH(bool, backspace);
    // 3do and misc hold only folders, and x holds both a file and the folder y.
    const std::string nested =
        dir->Write("nested.gob", fixture::Gob2({{"3do\\mat\\a.mat", fixture::Bytes(4, 1)},
                                                {"misc\\cmp\\dflt.cmp", fixture::Bytes(4, 2)},
                                                {"x\\b.cmp", fixture::Bytes(4, 2)},
                                                {"x\\y\\z\\c.cmp", fixture::Bytes(4, 3)}}));
    TGetFileOpen dialog;
    dialog.OpenContainerView(nested);
    dialog.show();
    QCOMPARE(Texts(dialog.DirList), QStringList({"[3do]", "[misc]", "[x]"}));
    // A whole inner path typed into the name box enters that folder in one step.
    dialog.EBFname.setText(folder);
    QTest::mouseClick(&dialog.BNOpen, Qt::LeftButton);
    QCOMPARE(QString::fromStdString(dialog.CurrentDir()), folder);
    if (backspace) {
      dialog.DirList.setFocus();
      QTest::keyClick(&dialog.DirList, Qt::Key_Backspace);
    } else {
      QTest::mouseClick(&dialog.BNDirUp, Qt::LeftButton);
    }
    QCOMPARE(QString::fromStdString(dialog.CurrentDir()), parent);
    // The dialog's folder and the container's own current folder must agree after going up.
    QCOMPARE(QString::fromStdString(dialog.Container()->CurrentDir()), parent);
    // On failure the message lists what the list does hold.
    QVERIFY2(Texts(dialog.DirList).contains(way_back), qPrintable(Texts(dialog.DirList).join(" ")));
    ClickListItem(dialog.DirList, way_back, true);
    QCOMPARE(QString::fromStdString(dialog.CurrentDir()), folder);
  }

  // A file that is no container comes back as its own path, and the browse dialog never runs.
  void ExecuteOnALooseFileReturnsItsPath() {
    const std::string loose = dir->Write("dark.cmp", fixture::Bytes(100, 0));
    TGetFileOpen dialog;
    dialog.SetFilter("CMP&GOB Files|*.cmp;*.gob;*.goo");
    answers->ChooseFile(loose);
    QVERIFY(dialog.Execute());
    QCOMPARE(dialog.FileName(), loose);
    QVERIFY(answers->Dialogs().empty());
    // The request checks that the constructor's title and MustExist and SetFilter's filter and
    // index reached the open-file dialog.
    const TFileDialogRequest& request = answers->FileDialogs().back();
    QCOMPARE(request.title, std::string("Open File"));
    QCOMPARE(request.filter, std::string("CMP&GOB Files|*.cmp;*.gob;*.goo"));
    QCOMPARE(request.filter_index, 0);
    QVERIFY(request.must_exist);
  }

  // The expected text is appended to the container's path.
  void ExecuteOnAContainerReturnsTheCompoundName_data() {
    QTest::addColumn<bool>("into_folder");
    QTest::addColumn<QString>("expected");
    QTest::newRow("top level") << false << ">a.cmp";
    QTest::newRow("in a folder") << true << ">sub\\c.cmp";
  }
  void ExecuteOnAContainerReturnsTheCompoundName() {
    QFETCH(bool, into_folder);
    QFETCH(QString, expected);
    TGetFileOpen dialog;
    dialog.SetFilter("CMP&GOB Files|*.cmp;*.gob;*.goo");
    answers->ChooseFile(gob);
    // The handler drives the browse dialog while it runs modally.
    answers->HandleDialog([&](QDialog&) {
      if (into_folder) ClickListItem(dialog.DirList, "[sub]", true);
      ClickListItem(dialog.DirList, into_folder ? "c.cmp" : "a.cmp");
      QTest::mouseClick(&dialog.BNOpen, Qt::LeftButton);
    });
    QVERIFY(dialog.Execute());
    QCOMPARE(QString::fromStdString(dialog.FileName()), QString::fromStdString(gob) + expected);
    // Only the browse dialog ran, identified by its object name.
    QCOMPARE(answers->Dialogs(), std::vector<std::string>{"GetFileOpen"});
    QVERIFY(dialog.Container() == nullptr);
    // TakeChoice closes the container, which empties the list along with it.
    QCOMPARE(dialog.DirList.count(), 0);  // no item outlives the directory it points into
    QCOMPARE(dialog.CurrentDir(), std::string());
    QCOMPARE(dialog.CBFilter.currentIndex(), 0);  // follows the filter chosen in the open dialog
  }

  // Straight into a container's folder, without the open-file dialog; the folder list of the
  // dialog starts there, and a file chosen comes back under its full inner path.
  void ExecuteInStartsAtTheFolderGiven() {
    TGetFileOpen dialog;
    dialog.SetFilter("CMP&GOB Files|*.cmp;*.gob;*.goo");
    // isVisibleTo is used because the dialog itself is not shown here; BNDisk starts hidden.
    QVERIFY(!dialog.BNDisk.isVisibleTo(&dialog));
    bool disk_button_shown = false;
    answers->HandleDialog([&](QDialog&) {
      QCOMPARE(dialog.CurrentDir(), std::string("sub"));
      // Recorded during the modal run and checked afterwards.
      disk_button_shown = dialog.BNDisk.isVisible();
      QCOMPARE(Texts(dialog.DirList), QStringList({"[deep]", "c.cmp"}));
      ClickListItem(dialog.DirList, "c.cmp");
      QTest::mouseClick(&dialog.BNOpen, Qt::LeftButton);
    });
    QVERIFY(dialog.ExecuteIn(gob, "sub"));
    QVERIFY(disk_button_shown);
    // ExecuteIn hides the button again once the modal run ends.
    QVERIFY(!dialog.BNDisk.isVisibleTo(&dialog));
    QCOMPARE(dialog.FileName(), gob + ">sub\\c.cmp");
    QVERIFY(answers->FileDialogs().empty());
    QVERIFY(dialog.Container() == nullptr);

    // A folder the container lacks: the top. Cancelling ends it without the open-file dialog.
    answers->HandleDialog([&](QDialog&) {
      QCOMPARE(dialog.CurrentDir(), std::string());
      QTest::mouseClick(&dialog.BNCancel, Qt::LeftButton);
    });
    // misc\cmp is not in this container, so the dialog opens at the top, and Cancel ends ExecuteIn
    // with false.
    QVERIFY(!dialog.ExecuteIn(gob, "misc\\cmp"));
    QVERIFY(answers->FileDialogs().empty());
    QVERIFY(dialog.Container() == nullptr);
  }

  // The disk button goes over to the open-file dialog: a loose file, or another container.
  void TheDiskButtonChoosesAFileOnDiskInstead() {
    const std::string loose = dir->Write("dark.cmp", fixture::Bytes(100, 0));
    TGetFileOpen dialog;
    dialog.SetFilter("CMP&GOB Files|*.cmp;*.gob;*.goo");
    answers->HandleDialog([&](QDialog&) { QTest::mouseClick(&dialog.BNDisk, Qt::LeftButton); });
    answers->ChooseFile(loose);
    // BNDisk ends the dialog with its own result, ExecuteIn goes on to Execute, and the loose file
    // is returned as a plain path.
    QVERIFY(dialog.ExecuteIn(gob, "sub"));
    QCOMPARE(dialog.FileName(), loose);
    QCOMPARE(answers->FileDialogs().size(), std::size_t{1});
    QVERIFY(dialog.Container() == nullptr);

    answers->HandleDialog([&](QDialog&) { QTest::mouseClick(&dialog.BNDisk, Qt::LeftButton); });
    answers->CancelFileDialog();
    // Cancelling the open-file dialog after BNDisk makes ExecuteIn false as well.
    QVERIFY(!dialog.ExecuteIn(gob, "sub"));
  }

  void ADoubleClickOnAFileChoosesIt() {
    TGetFileOpen dialog;
    answers->ChooseFile(gob);
    // A double-click on a file sets the name and accepts without Open.
    answers->HandleDialog([&](QDialog&) { ClickListItem(dialog.DirList, "E.GOB", true); });
    QVERIFY(dialog.Execute());
    QCOMPARE(dialog.FileName(), gob + ">E.GOB");
  }

  // Cancelling the browse dialog goes back to the open dialog; cancelling that ends Execute.
  void CancellingTheBrowseGoesBackToTheOpenDialog() {
    TGetFileOpen dialog;
    answers->ChooseFile(gob);
    answers->HandleDialog([&](QDialog&) { QTest::mouseClick(&dialog.BNCancel, Qt::LeftButton); });
    answers->CancelFileDialog();
    QVERIFY(!dialog.Execute());
    // The first open-file dialog chose the container; the second, after the browse was cancelled,
    // was cancelled itself.
    QCOMPARE(answers->FileDialogs().size(), std::size_t{2});
    QVERIFY(dialog.Container() == nullptr);
  }

  void AFileThatNoContainerCanBeReadRaises() {
    // Four bytes that no container format reads.
    const std::string wad = dir->Write("old.wad", std::string("IWAD"));
    TGetFileOpen dialog;
    answers->ChooseFile(wad);
    try {
      // The error raised while opening the container passes out of Execute; QFAIL runs only when
      // nothing was thrown.
      dialog.Execute();
      QFAIL("no error");
    } catch (const Exception& error) {
      QCOMPARE(std::string(error.what()), wad + " is not a container");
    }
  }
};

// Creates the QApplication that the widgets need, then runs every slot.
QTEST_MAIN(GetFileOpenTest)
#include "get_file_open_test.moc"
