// The colormap chooser: a colormap picked loose or inside a container goes into the working
// palette; the picture on show keeps its colours.
#include <QApplication>
#include <QListWidget>
#include <QTest>
#include <memory>
#include <string>

#include "app/window/main_window.h"
#include "app/window/start_up.h"
#include "app/window/tests/test_colormap.h"
#include "app/window/tests/window_test.h"
#include "imaging/colormap.h"
#include "imaging/palette.h"
#include "testing/clean_state.h"
#include "testing/fixtures.h"
#include "testing/list_clicks.h"
#include "testing/qt_tests.h"
#include "testing/temp_settings_store.h"
#include "testing/test_answers.h"

class ColormapChooserTest : public TWindowTest {
  Q_OBJECT

 private:
  // Shows a texture and returns its picture's colour table as drawn.
  QList<QRgb> ShowTexture() {
    // The texture is an 16 by 16 pattern picture written fresh into the test folder, so each call
    // opens a new file through the same File > Open path.
    answers->ChooseFile(dir->Write("t.mat", fixture::PatternMat(16, 16)));
    form->OpenMAT1.trigger();
    // The colour table is read from the drawn image, not the working palette, so callers can tell
    // what the preview actually shows.
    return form->Image1.Image().colorTable();
  }

 private slots:
  void initTestCase() { InitialiseApplication(); }
  void init() {
    StartTest();
    OpenWindow();
  }
  void cleanup() {
    // EndTest's count is taken first so the comparison below cannot skip the teardown when it
    // fails.
    const std::size_t pending = EndTest();
    QCOMPARE(pending, std::size_t{0});
  }

  void ALooseColormapGoesIntoTheWorkingPalette() {
    const QList<QRgb> shown = ShowTexture();
    // The preview's BMP bytes are kept to prove below that choosing a colormap leaves the shown
    // picture bit for bit as it was.
    const fixture::Bytes bmp = form->Image1.Picture()->BmpFileBytes();
    answers->ChooseFile(dir->Write("dark.cmp", TestColormap()));
    form->Button2Click();
    QVERIFY(WorkingPalette == TestColormapPalette());
    // The open-file dialog offers loose colormaps and GOB/GOO containers in one filter.
    QCOMPARE(answers->FileDialogs().back().filter, std::string("CMP&GOB Files|*.cmp;*.gob;*.goo"));
    QVERIFY(answers->Dialogs().empty());
    QCOMPARE(form->Image1.Image().colorTable(), shown);
    QVERIFY(form->Image1.Picture()->BmpFileBytes() == bmp);
    // Textures opened later are still drawn with the built-in palette.
    QCOMPARE(ShowTexture(), shown);
  }

  void AColormapInsideAContainerIsReadTheSameWay() {
    const std::string gob =
        dir->Write("res2.gob", fixture::Gob2({{"cmp\\dark.cmp", TestColormap()}}));
    answers->ChooseFile(gob);
    answers->HandleDialog([this](QDialog&) {
      ClickListItem(form->GetFileOpen.DirList, "[cmp]", true);
      ClickListItem(form->GetFileOpen.DirList, "dark.cmp");
      QTest::mouseClick(&form->GetFileOpen.BNOpen, Qt::LeftButton);
    });
    form->Button2Click();
    // A file inside a container is named by the container's path, then ">", then its path inside
    // it.
    QCOMPARE(form->GetFileOpen.FileName(), gob + ">cmp\\dark.cmp");
    QVERIFY(WorkingPalette == TestColormapPalette());
  }

  void ACancelledChoiceChangesNothing() {
    // Marking entry 0 makes any rewrite of the working palette show up in the comparison.
    WorkingPalette[0] = 7;
    const TPalette before = WorkingPalette;
    answers->CancelFileDialog();
    form->Button2Click();
    QVERIFY(WorkingPalette == before);
  }

  // A colormap that cannot be read leaves the built-in palette, without a message.
  void AnUnreadableColormapLeavesTheDefaultPalette() {
    WorkingPalette[0] = 7;
    const std::string gob = dir->Write("res2.gob", fixture::Gob2({{"a.cmp", TestColormap()}}));
    answers->ChooseFile(gob);
    answers->HandleDialog([this](QDialog&) {
      // A name typed into the box that the container does not hold makes the chosen colormap
      // unreadable.
      form->GetFileOpen.EBFname.setText("gone.cmp");
      QTest::mouseClick(&form->GetFileOpen.BNOpen, Qt::LeftButton);
    });
    form->Button2Click();
    // The palette falls back to DefaultPalette rather than keeping the marked one, so a failed
    // read still resets it.
    QVERIFY(WorkingPalette == DefaultPalette);
    QVERIFY(answers->Messages().empty());
  }
};

TALLOWMERE_QT_TEST(ColormapChooserTest)
#include "colormap_chooser_test.moc"
