// The main window driven as a user drives it: menu commands, the track bar and the buttons, with
// the dialogs answered from a script.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <memory>
#include <string>

#include "app/settings/container_settings.h"
#include "app/settings/recent_files.h"
#include "app/window/help_page.h"
#include "app/window/main_window.h"
#include "app/window/start_up.h"
#include "app/window/tests/window_test.h"
#include "imaging/palette.h"
#include "platform/qt/registry_key.h"
#include "sprite/thing_template.h"
#include "testing/fixtures.h"
#include "testing/qt_tests.h"
#include "testing/temp_settings_store.h"
#include "testing/test_answers.h"
#include "vfs/container_cache.h"
#include "vfs/game_files.h"

namespace {

namespace fs = std::filesystem;

// Every sprite file written below starts with this column header after its first line, with CRLF
// line ends.
const std::string kHeader =
    "#material   type  width  height  geo  light  tex  extralight  xoff  yoff  zoff\r\n";

// Reads the file as raw bytes so CRLF line ends survive into exact text comparisons.
std::string FileText(const std::string& path) {
  const fixture::Bytes bytes = fixture::ReadFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace

class MainWindowTest : public TWindowTest {
  Q_OBJECT

 private:
  void Open(const std::string& name) {
    answers->ChooseFile(name);
    form->OpenMAT1.trigger();
  }
  // PatternMat pictures hold index (x + 3y) mod 256 at each pixel, which the pixel checks below
  // rely on.
  std::string WriteMat(const std::string& relative, std::uint32_t width, std::uint32_t height) {
    return dir->Write(relative, fixture::PatternMat(width, height));
  }
  // As a user moves it: to the left end, then step by step.
  void MoveTrackBarTo(int position) {
    // Home first, then one Right per step, so reaching position n sends the same key notifications
    // a user's clicks would.
    QTest::keyClick(&form->TrackBar1, Qt::Key_Home);
    for (int i = 0; i < position; ++i) QTest::keyClick(&form->TrackBar1, Qt::Key_Right);
    QCOMPARE(form->TrackBar1.value(), position);
  }
  // The two boxes hold the sprite sizes in JKU as typed text; the preview size is in pixels.
  void ExpectSizes(const char* jku_width, const char* jku_height, int preview_width,
                   int preview_height) {
    QCOMPARE(form->Edit5.text(), QString(jku_width));
    QCOMPARE(form->Edit6.text(), QString(jku_height));
    QCOMPARE(form->Image1.size(), QSize(preview_width, preview_height));
  }
  // Taking the texts also empties the collected list, so a call just to drain it lets later checks
  // see only newer messages.
  std::vector<std::string> MessageTexts() { return answers->TakeMessageTexts(); }
  // Drags the files' URLs onto the window and drops them there, as a file manager does; true when
  // the window accepted the drag.
  bool Drop(const QStringList& paths, QWidget* on = nullptr) {
    // With no widget given, the drop goes to the main window itself.
    QWidget* target = on != nullptr ? on : form.get();
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    data.setText(paths.join('\n'));  // as file managers offer it too
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // A refused drag-enter sends no drop, which is how the callers see a rejected file list.
    if (!enter.isAccepted()) return false;
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    // Work the drop queued is run before returning, so callers can check its result at once.
    QCoreApplication::processEvents();
    return true;
  }
  // The File menu's recent textures as shown, between the last separator pair.
  QStringList RecentItems() {
    QStringList items;
    for (QAction* action : form->File1.actions()) {
      // Recent entries are told apart from the fixed items by their object name prefix
      // "RecentFile".
      if (action->objectName().startsWith("RecentFile")) items << action->text();
    }
    return items;
  }

 private slots:
  void initTestCase() { InitialiseApplication(); }

  void init() {
    StartTest();
    OpenWindow();
  }
  void cleanup() {
    const std::size_t pending = EndTest();
    // The help folders are reset before the comparison, because a failing QCOMPARE returns at once
    // and would skip the reset.
    SetHelpPageFolders({});
    QCOMPARE(pending, std::size_t{0});
  }

  void ControlsStartAsDesigned() {
    struct Bounds {
      const char* name;
      QRect rect;
    };
    // Each group, panel and control must sit exactly at its designed rectangle in its parent's
    // coordinates.
    for (const Bounds& b :
         {Bounds{"GroupBox1", {8, 16, 313, 105}}, Bounds{"GroupBox2", {8, 136, 313, 105}},
          Bounds{"Panel2", {8, 256, 313, 105}}, Bounds{"GroupBox3", {352, 8, 353, 353}},
          Bounds{"GroupBox4", {8, 368, 697, 105}}, Bounds{"Panel3", {2, 15, 271, 312}},
          Bounds{"TrackBar1", {104, 24, 105, 33}}, Bounds{"RichEdit1", {8, 16, 681, 81}}}) {
      auto* widget = form->findChild<QWidget*>(b.name);
      QVERIFY2(widget != nullptr, b.name);
      QCOMPARE(widget->geometry(), b.rect);
    }
    QCOMPARE(form->Image2.size(), QSize(25, 65));
    QCOMPARE(form->Image2.pixmap().size(), QSize(23, 60));
    // The preview image is inset by 2 pixels inside Panel3 on both axes.
    QCOMPARE(form->Image1.mapTo(&form->Panel3, QPoint(0, 0)), QPoint(2, 2));
    QCOMPARE(form->StatusBar1.height(), 19);
    QCOMPARE(form->windowTitle(), QString("Tallowmere"));
    QVERIFY(!(form->windowFlags() & Qt::WindowMaximizeButtonHint));

    for (QLabel* label :
         {&form->Label14, &form->Label10, &form->Label12, &form->Label4, &form->Label5}) {
      QCOMPARE(label->text(), QString("n/a"));
    }
    struct Box {
      const char* name;
      const char* text;
      const char* hint;
    };
    // Every number box starts with its default text and its hint as tooltip, and all are enabled
    // before any texture is open.
    for (const Box& b :
         {Box{"Edit1", "0.0", "X offset of the insertion point"},
          Box{"Edit2", "0.0", "Y offset of the insertion point"},
          Box{"Edit3", "0.0", "Z offset of the insertion point"},
          Box{"Edit4", "0", "always seems to equal 0"},
          Box{"Edit5", "1", "width of sprite (float)"},
          Box{"Edit6", "1", "height of sprite (float)"},
          Box{"Edit7", "4", "geometry mode ? (always = 4, except in twinkle.spr where = 3)"},
          Box{"Edit8", "0", "lighting mode ? (integer, seems to always = 0)"},
          Box{"Edit9", "0", "texture mode ? (seems to always = 0)"},
          Box{"Edit10", "0.0", "light intensity of sprite above surroundings (float)"}}) {
      auto* edit = form->findChild<QLineEdit*>(b.name);
      QVERIFY2(edit != nullptr, b.name);
      QCOMPARE(edit->text(), QString(b.text));
      QCOMPARE(edit->toolTip(), QString(b.hint));
      QVERIFY(edit->isEnabled());
    }
    QCOMPARE(form->TrackBar1.minimum(), 0);
    QCOMPARE(form->TrackBar1.maximum(), 4);
    QCOMPARE(form->TrackBar1.value(), 2);
    QCOMPARE(form->TrackBar1.tickPosition(), QSlider::TicksBelow);
    // The track bar, the sprite button and Save stay disabled until a texture is open.
    QVERIFY(!form->TrackBar1.isEnabled());
    QVERIFY(!form->Button1.isEnabled());
    QVERIFY(!form->Save1.isEnabled());
    QVERIFY(!form->RichEdit1.isEnabled());
    QVERIFY(form->RichEdit1.toPlainText().isEmpty());
    QCOMPARE(form->RichEdit1.lineWrapMode(), QPlainTextEdit::NoWrap);
    for (QAction* enabled : {&form->OpenMAT1, &form->BMP1, &form->JPG1, &form->Exit1,
                             &form->Contents1, &form->About1}) {
      QVERIFY(enabled->isEnabled());
    }
    QCOMPARE(form->StatusText(), QString(kLoadMatStatus));
    QCOMPARE(form->Button1.text(), QString("Save Sprite As"));
  }

  void TheMenusHoldTheirItemsInOrder() {
    QStringList titles;
    for (QAction* action : form->MainMenu1.actions()) titles << action->text();
    QCOMPARE(titles, QStringList({"&File", "&View", "&Help"}));
    QStringList file;
    for (QAction* action : form->File1.actions())
      file << (action->isSeparator() ? "-" : action->text());
    // Separators are listed as "-" so the check covers where they fall between the items.
    QCOMPARE(file,
             QStringList({"Open &MAT", "Open Sprite...", "Import Picture...", "&Browse Textures...",
                          "-", "Save MAT as", "-", "Save Sprite as", "-", "E&xit"}));
    QStringList save_as;
    for (QAction* action : form->SaveMATas1.actions()) save_as << action->text();
    QCOMPARE(save_as, QStringList({"BMP", "JPG", "PNG"}));
    QStringList view;
    for (QAction* action : form->View1.actions()) view << action->text();
    QCOMPARE(view, QStringList({"Colormap...", "Built-in Palette"}));
    QStringList help;
    for (QAction* action : form->Help1.actions()) help << action->text();
    QCOMPARE(help, QStringList({"Contents", "About"}));
  }

  // With the default font every fixed caption fits its label, and the groups stay apart.
  void NoGroupOverlapsAnotherAndNoCaptionIsClipped() {
    form->show();
    const QList<QWidget*> groups = {&form->GroupBox1, &form->GroupBox2, &form->Panel2,
                                    &form->GroupBox3, &form->GroupBox4};
    for (qsizetype i = 0; i < groups.size(); ++i) {
      for (qsizetype j = i + 1; j < groups.size(); ++j) {
        QVERIFY2(!groups[i]->geometry().intersects(groups[j]->geometry()),
                 qPrintable(groups[i]->objectName() + " overlaps " + groups[j]->objectName()));
      }
      QVERIFY(form->Panel1.rect().contains(groups[i]->geometry()));
    }
#ifdef _WIN32
    // The overlap checks above still run on Windows; only the caption fit below is skipped.
    QSKIP(
        "the captions' fit: Windows under test draws the offscreen platform's DejaVu fonts, hinted "
        "wider than on Linux, not its own Segoe UI");
#endif
    for (QLabel* label : form->findChildren<QLabel*>()) {
      // Empty labels, the path label Label14 and the status text are left out of the fit check.
      if (label->text().isEmpty() || label == &form->Label14 || label == &form->StatusBar1Text)
        continue;
      // Word wrap is added to the alignment flags so the measured box wraps as the label itself
      // would.
      const int flags = int(label->alignment()) | (label->wordWrap() ? int(Qt::TextWordWrap) : 0);
      // Trailing spaces of a caption draw nothing.
      const QString shown = label->text().trimmed();
      // The text is measured inside the label's own rectangle with its own font, so a caption that
      // needs more width or height than the label has fails.
      const QRect needed = label->fontMetrics().boundingRect(label->rect(), flags, shown);
      QVERIFY2(needed.width() <= label->width() && needed.height() <= label->height(),
               qPrintable(QString("clipped: %1 needs %2 x %3 in %4 x %5 (%6 %7 pt)")
                              .arg(shown)
                              .arg(needed.width())
                              .arg(needed.height())
                              .arg(label->width())
                              .arg(label->height())
                              .arg(label->font().family())
                              .arg(label->font().pointSizeF())));
      // Besides fitting its text, each label must lie inside its parent.
      QVERIFY2(label->parentWidget()->rect().contains(label->geometry()),
               qPrintable("outside: " + label->text()));
    }
  }

  void OpeningATextureShowsItAndItsSizes() {
    const std::string path = WriteMat("mat/torch.mat", 64, 48);
    Open(path);
    QCOMPARE(answers->FileDialogs().back().filter, std::string("JK/MotS Textures|*.mat"));
    QVERIFY(!answers->FileDialogs().back().save);
    QVERIFY(MessageTexts().empty());
    QCOMPARE(form->Label14.text(), Q(path));
    QCOMPARE(form->Label10.text(), QString("64"));
    QCOMPARE(form->Label12.text(), QString("48"));
    // A 64 by 48 texture gets base sizes 0.20 by 0.15, which fits one JKU per 320 pixels.
    QCOMPARE(form->Label4.text(), QString("0.20"));
    QCOMPARE(form->Label5.text(), QString("0.15"));
    ExpectSizes("0.20", "0.15", 64, 48);
    const TBitmap8* picture = form->Image1.Picture();
    QVERIFY(picture != nullptr);
    QCOMPARE(picture->Width(), 64);
    QCOMPARE(picture->Height(), 48);
    for (int y : {0, 17, 47}) {
      for (int x : {0, 5, 63}) {
        // Both the stored bitmap and the drawn image must hold the pattern index, checked at
        // corners and inner points.
        QCOMPARE(int(picture->ScanLine(y)[x]), (x + 3 * y) % 256);
        QCOMPARE(form->Image1.Image().pixelIndex(x, y), (x + 3 * y) % 256);
      }
    }
    // Drawn with the built-in palette, never the working one.
    QCOMPARE(form->Image1.Image().color(7),
             qRgb(DefaultPalette[21], DefaultPalette[22], DefaultPalette[23]));
    // Opening a texture is what enables the track bar, the sprite button and the Save command.
    QVERIFY(form->TrackBar1.isEnabled());
    QVERIFY(form->Button1.isEnabled());
    QVERIFY(form->Save1.isEnabled());
    QCOMPARE(form->StatusText(), Q("Opened " + path));
  }

  // A bare name goes through the game file lookup into the Jedi Knight container. (The platform's
  // dialog hands over full paths; the script hands over the bare name that the lookup serves.)
  void ABareNameIsFoundInsideTheResourceContainer() {
    // The current folder is moved to an empty one so the bare name cannot be found on disk
    // relative to it.
    const fs::path before = fs::current_path();
    fs::create_directories(*dir / "work");
    fs::current_path(*dir / "work");
    JkResourcePath = dir->Write("Resource/res2.gob",
                                fixture::Gob2({{"mat\\wall.mat", fixture::PatternMat(32, 16)}}));
    Open("wall.mat");
    // The folder is restored before any check, so a failing check does not leave the process in
    // the temporary folder.
    fs::current_path(before);
    QVERIFY(MessageTexts().empty());
    QCOMPARE(form->Label14.text(), QString("wall.mat"));
    QCOMPARE(form->StatusText(), Q("Opened " + JkResourcePath + ">mat\\wall.mat"));
    QCOMPARE(form->Label10.text(), QString("32"));
    QCOMPARE(form->Label12.text(), QString("16"));
    // Pixel (31, 15) holds 31 + 3·15 = 76, the pattern value, read from the copy inside the
    // container.
    QCOMPARE(form->Image1.Picture()->ScanLine(15)[31], std::uint8_t((31 + 45) % 256));
  }

  void ALongNameIsShownWholeAndTheGroupDoesNotGrow() {
    // A 120-character folder and an 80-character file name give a path far longer than the label.
    const std::string path =
        WriteMat(std::string(120, 'f') + "/" + std::string(80, 'n') + ".mat", 8, 8);
    const QRect label = form->Label14.geometry();
    const QRect group = form->GroupBox1.geometry();
    Open(path);
    QCOMPARE(form->Label14.text(), Q(path));
    QCOMPARE(form->Label14.geometry(), label);
    QCOMPARE(form->GroupBox1.geometry(), group);
  }

  void ACancelledOpenChangesNothing() {
    answers->CancelFileDialog();
    form->OpenMAT1.trigger();
    QCOMPARE(form->Label14.text(), QString("n/a"));
    QVERIFY(!form->TrackBar1.isEnabled());
    QVERIFY(form->Image1.Picture() == nullptr);

    // After a cancelled open with no texture nothing is shown; this second part checks a cancel
    // with one already open.
    Open(WriteMat("a.mat", 64, 64));
    MoveTrackBarTo(3);
    answers->CancelFileDialog();
    form->OpenMAT1.trigger();
    QVERIFY(MessageTexts().empty());
    QCOMPARE(form->Label10.text(), QString("64"));
    QCOMPARE(form->TrackBar1.value(), 3);
    // Position 3 scales the 64 pixel texture's 0.20 to 0.25 and the preview to 80 by 80.
    ExpectSizes("0.25", "0.25", 80, 80);
    // The base sizes were kept: the track bar still computes from them.
    MoveTrackBarTo(4);
    // Moving to 4 after the cancel still doubles the kept base sizes: 0.40 and 128 pixels.
    ExpectSizes("0.40", "0.40", 128, 128);
  }

  void TheTrackBarScalesTheSpriteAndThePreview_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("jku_width");
    QTest::addColumn<QString>("jku_height");
    QTest::addColumn<int>("preview_width");
    QTest::addColumn<int>("preview_height");
    // The rows fit factors of one half, 0.8, one, 1.25 and two for positions 0 to 4, applied to
    // both the base JKU size and the pixel size.
    QTest::newRow("64 at 0, half") << 64 << 64 << 0 << "0.10"
                                   << "0.10" << 32 << 32;
    QTest::newRow("64 at 1") << 64 << 64 << 1 << "0.16"
                             << "0.16" << 51 << 51;
    QTest::newRow("64 at 2, own size") << 64 << 64 << 2 << "0.20"
                                       << "0.20" << 64 << 64;
    QTest::newRow("64 at 3") << 64 << 64 << 3 << "0.25"
                             << "0.25" << 80 << 80;
    QTest::newRow("64 at 4, double") << 64 << 64 << 4 << "0.40"
                                     << "0.40" << 128 << 128;
    // An 8 pixel texture has base 0.025; halved it shows 0.01 and doubled 0.05.
    QTest::newRow("8 at 0") << 8 << 8 << 0 << "0.01"
                            << "0.01" << 4 << 4;
    QTest::newRow("8 at 4") << 8 << 8 << 4 << "0.05"
                            << "0.05" << 16 << 16;
    // 255 pixels give base 0.797; at 1.25 that shows 1.00, and the preview is 319 pixels wide.
    QTest::newRow("255 at 3") << 255 << 255 << 3 << "1.00"
                              << "1.00" << 319 << 319;
    // 72 pixels give base 0.225 exactly in decimal, yet the box shows 0.22.
    QTest::newRow("72 stored below 0.225") << 72 << 72 << 2 << "0.22"
                                           << "0.22" << 72 << 72;
    // Width and height scale apart: 64 by 8 at position 0 gives 0.10 by 0.01 and a 32 by 4
    // preview.
    QTest::newRow("width and height apart") << 64 << 8 << 0 << "0.10"
                                            << "0.01" << 32 << 4;
  }
  void TheTrackBarScalesTheSpriteAndThePreview() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, position);
    QFETCH(QString, jku_width);
    QFETCH(QString, jku_height);
    QFETCH(int, preview_width);
    QFETCH(int, preview_height);
    Open(WriteMat("t.mat", width, height));
    const QString label4 = form->Label4.text();
    MoveTrackBarTo(position);
    ExpectSizes(qPrintable(jku_width), qPrintable(jku_height), preview_width, preview_height);
    // Label4 shows the base width, which must stay as the texture opened whatever the position.
    QCOMPARE(form->Label4.text(), label4);  // the track bar never changes the base sizes
  }

  // Every scroll notification rewrites the boxes, also one that leaves the position where it was.
  void TheTrackBarRewritesTheBoxesOnEveryNotification() {
    Open(WriteMat("t.mat", 64, 64));
    MoveTrackBarTo(4);
    // Junk is typed into both boxes, then a notification that leaves the bar at its maximum 4 must
    // still rewrite them as 0.40 and keep the 128 pixel preview.
    const auto typed_then = [this](auto notify) {
      form->Edit5.setText("3");
      form->Edit6.setText("x");
      notify();
      QCOMPARE(form->TrackBar1.value(), 4);
      ExpectSizes("0.40", "0.40", 128, 128);
    };
    // Right and End at the maximum do not move the bar but still notify.
    typed_then([this] { QTest::keyClick(&form->TrackBar1, Qt::Key_Right); });
    typed_then([this] { QTest::keyClick(&form->TrackBar1, Qt::Key_End); });
    typed_then([this] { form->TrackBar1.triggerAction(QAbstractSlider::SliderNoAction); });
    typed_then([this] {
      // The window is shown so the bar has real geometry for the mouse click near its right end.
      form->show();
      QTest::mouseClick(&form->TrackBar1, Qt::LeftButton, {},
                        form->TrackBar1.rect().bottomRight() - QPoint(2, 2));
    });
  }

  // A texture opened takes the scale the track bar stands at: the boxes, the preview and the
  // sprite file agree with the position shown, and the base sizes are the texture's own.
  void ANewTextureTakesTheTrackBarsScale() {
    Open(WriteMat("big.mat", 64, 64));
    MoveTrackBarTo(4);
    Open(WriteMat("small.mat", 32, 32));
    QCOMPARE(form->TrackBar1.value(), 4);
    // The base width is the new texture's own 0.10, while the boxes show it at position 4, doubled
    // to 0.20.
    QCOMPARE(form->Label4.text(), QString("0.10"));
    ExpectSizes("0.20", "0.20", 64, 64);
    MoveTrackBarTo(3);
    Open(WriteMat("wide.mat", 64, 8));
    QCOMPARE(form->Label5.text(), QString("0.03"));
    // At position 3 the 64 by 8 texture shows 0.25 by 0.03 and a preview of 80 by 10.
    ExpectSizes("0.25", "0.03", 80, 10);
    const std::string sprite = *dir / "wide.spr";
    answers->ChooseFile(sprite);
    form->Button1.click();
    // The sprite line written carries the scaled sizes the boxes show, not the base sizes.
    QVERIFY(
        FileText(sprite).ends_with("\r\nwide.mat  0  0.25     0.03    4 "
                                   "    0     0     0.0      0.0    0.0     0.0\r\n"));
  }

  // The command ends with the error's message; the window keeps the old texture, but the base
  // sizes are zero, so the next track bar move gives 0.00 and an empty preview.
  void AFailingOpenAfterAGoodOne_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("not a MAT") << "junk";
    QTest::newRow("found nowhere") << "missing";
  }
  void AFailingOpenAfterAGoodOne() {
    QFETCH(QString, kind);
    const std::string good = WriteMat("good.mat", 64, 64);
    Open(good);
    std::string bad = *dir / "bad.mat";
    // A file that does not exist gives the "can't find" message; the junk case below writes the
    // file and expects the MAT format message instead.
    std::string expected = "Can't find file anywhere: " + bad;
    if (kind == "junk") {
      dir->Write("bad.mat", std::string("NOT A MAT FILE AT ALL"));
      expected = bad + ": Not a MAT file";
    }
    answers->ChooseFile(bad);
    answers->CloseMessageBox();
    form->OpenMAT1.trigger();
    QCOMPARE(answers->Messages().size(), std::size_t{1});
    QCOMPARE(answers->Messages()[0].caption, std::string("Tallowmere"));
    QCOMPARE(answers->Messages()[0].text, expected);
    // Collected texts are drained so the check after the next open sees only new messages.
    MessageTexts();
    QCOMPARE(form->Label14.text(), Q(good));
    QCOMPARE(form->StatusText(), Q("Opened " + good));
    QCOMPARE(form->Label10.text(), QString("64"));
    QCOMPARE(form->Label4.text(), QString("0.20"));
    ExpectSizes("0.20", "0.20", 64, 64);
    QVERIFY(form->Image1.Picture() != nullptr);
    // The failed open left the base sizes at zero, so the Left key below scales zero: 0.00 and an
    // empty 0 by 0 preview.
    QVERIFY(form->BaseJkuWidth().IsZero());
    QVERIFY(form->BaseJkuHeight().IsZero());
    QTest::keyClick(&form->TrackBar1, Qt::Key_Left);
    ExpectSizes("0.00", "0.00", 0, 0);
    // The program goes on: the next open works.
    Open(good);
    QVERIFY(MessageTexts().empty());
    QCOMPARE(form->Label4.text(), QString("0.20"));
  }

  // A texture cut before its first picture's header says so in a message box; the texture shown
  // before stays. One that lacks only pixels is shown, index 0 where they are missing, and a
  // Warning says how many.
  void ACutShortTextureSaysSoAndTheOneShownBeforeStays() {
    const std::string good = WriteMat("good.mat", 64, 64);
    Open(good);
    fixture::Bytes cut = fixture::PatternMat(8, 8);
    // 130 bytes end the file inside the first texture's header, before any picture data.
    cut.resize(130);  // inside the first texture's header
    answers->ChooseFile(dir->Write("cut.mat", cut));
    answers->CloseMessageBox();
    form->OpenMAT1.trigger();
    QCOMPARE(MessageTexts(),
             std::vector<std::string>{"MAT file is cut short: the file ends before texture 0"});
    QCOMPARE(form->Label14.text(), Q(good));
    QCOMPARE(form->Label10.text(), QString("64"));
    QCOMPARE(form->Image1.Picture()->Width(), 64);

    cut = fixture::PatternMat(8, 8);
    // Cutting 20 bytes leaves 44 of the 8 by 8 picture's 64 pixel bytes.
    cut.resize(cut.size() - 20);
    answers->ChooseFile(dir->Write("short.mat", cut));
    answers->CloseMessageBox();
    form->OpenMAT1.trigger();
    QCOMPARE(MessageTexts(),
             std::vector<std::string>{
                 "MAT file is cut short: the last 20 of the picture's 64 bytes are missing"});
    QVERIFY(answers->Messages().back().icon == TMessageIcon::kWarning);
    QCOMPARE(form->Label14.text(), Q(*dir / "short.mat"));
    QCOMPARE(form->Label10.text(), QString("8"));
    const TBitmap8& shown = *form->Image1.Picture();
    // Pixel (3, 5) is byte 43, still present, so it holds 3 + 3·5 = 18.
    QCOMPARE(int(shown.ScanLine(5)[3]), 3 + 3 * 5);
    // Pixel (7, 7) is byte 63, among the missing ones, so it reads 0.
    QCOMPARE(int(shown.ScanLine(7)[7]), 0);
  }

  void ADroppedMatFileOpensAsFileOpenDoes() {
    QVERIFY(form->acceptDrops());
    const std::string path = WriteMat("dropped/torch.MAT", 64, 48);
    // The list holds a non-texture entry first; the MAT among the dropped files still opens, with
    // no file dialog.
    QVERIFY(Drop({Q(*dir / "notes.txt"), Q(path)}));
    QVERIFY(answers->FileDialogs().empty());
    QVERIFY(MessageTexts().empty());
    QCOMPARE(form->Label14.text(), Q(path));
    QCOMPARE(form->Label10.text(), QString("64"));
    QCOMPARE(form->Label5.text(), QString("0.15"));
    ExpectSizes("0.20", "0.15", 64, 48);
    QCOMPARE(form->Image1.Picture()->ScanLine(47)[63], std::uint8_t((63 + 3 * 47) % 256));
    QVERIFY(form->TrackBar1.isEnabled());
    QVERIFY(form->Save1.isEnabled());

    // Only MAT files are taken; a file that is not a texture says so, as the open command does.
    QVERIFY(!Drop({Q(dir->Write("notes.txt", std::string("text")))}));
    QVERIFY(!Drop({}));
    // Dropped on a box that takes text, it opens too, and the box keeps its text.
    const std::string other = WriteMat("other.mat", 8, 16);
    // Dropped on a text box, the MAT file opens and the box's text is left as it was.
    QVERIFY(Drop({Q(other)}, &form->Edit1));
    QCOMPARE(form->Label14.text(), Q(other));
    QCOMPARE(form->Edit1.text(), QString("0.0"));
    dir->Write("junk.mat", std::string("NOT A MAT FILE AT ALL"));
    answers->CloseMessageBox();
    // A junk file named .mat is accepted by the drag but fails on reading with the same message as
    // the open command.
    QVERIFY(Drop({Q(*dir / "junk.mat")}));
    QCOMPARE(MessageTexts(), std::vector<std::string>{*dir / "junk.mat" + ": Not a MAT file"});
    QCOMPARE(form->Label14.text(), Q(other));
  }

  // The last eight textures, newest first, between "Save Sprite as" and "E&xit"; each opens again
  // from the menu, and opening one again moves it to the top.
  void TheFileMenuListsTheLastEightTextures() {
    QVERIFY(RecentItems().isEmpty());
    std::vector<std::string> paths;
    // Nine textures are opened, each one pixel wider, so the oldest falls off the eight-item list.
    for (int i = 0; i < 9; ++i) {
      paths.push_back(WriteMat("t" + std::to_string(i) + ".mat", 8 + i, 8));
      Open(paths.back());
    }
    QStringList expected;
    for (int i = 0; i < 8; ++i) {
      // Items are numbered from &1, newest first: item i + 1 is paths[8 − i].
      expected << QString("&%1 ").arg(i + 1) + Q(paths[8 - i]);
    }
    QCOMPARE(RecentItems(), expected);
    QStringList file;
    for (QAction* action : form->File1.actions())
      file << (action->isSeparator() ? "-" : action->text());
    // The first nine entries are the fixed items and separators, the eight recent ones come next,
    // and entry 17 onward is the closing separator and Exit.
    QCOMPARE(file.mid(0, 9),
             QStringList({"Open &MAT", "Open Sprite...", "Import Picture...", "&Browse Textures...",
                          "-", "Save MAT as", "-", "Save Sprite as", "-"}));
    QCOMPARE(file.mid(17), QStringList({"-", "E&xit"}));

    // Entry 4 is paths[8 − 4], t4.mat, which is 8 + 4 = 12 pixels wide.
    form->RecentFile1[4].trigger();  // t4.mat
    QVERIFY(MessageTexts().empty());
    QCOMPARE(form->Label14.text(), Q(paths[4]));
    QCOMPARE(form->Label10.text(), QString("12"));
    QCOMPARE(form->RecentFiles().front(), paths[4]);
    // Reopening moves t4 to the top; the rest keep their order, so t8 is second and the count
    // stays eight.
    QCOMPARE(form->RecentFiles()[1], paths[8]);
    QCOMPARE(form->RecentFiles().size(), std::size_t{8});
  }

  // A texture that is gone is taken off the list with a message; the window keeps what it shows.
  void ARecentTextureThatIsGoneIsRemovedWithAMessage() {
    const std::string kept = WriteMat("kept.mat", 8, 8);
    const std::string gone = WriteMat("gone.mat", 16, 16);
    const std::string gob =
        dir->Write("res2.gob", fixture::Gob2({{"mat\\in.mat", fixture::PatternMat(4, 4)}}));
    JkResourcePath = gob;
    Open(gone);
    Open("in.mat");  // found in the container: remembered by its compound name
    Open(kept);
    // The list is newest first, and the container texture appears under its compound name.
    QCOMPARE(form->RecentFiles(), (std::vector<std::string>{kept, gob + ">mat\\in.mat", gone}));
    fs::remove(gone);
    answers->CloseMessageBox();
    // Entry 2 is the deleted file, which is dropped from the list while the shown texture stays.
    form->RecentFile1[2].trigger();
    QCOMPARE(MessageTexts(), std::vector<std::string>{RecentFileMissingMessage(gone)});
    QCOMPARE(form->Label14.text(), Q(kept));
    QCOMPARE(form->RecentFiles(), (std::vector<std::string>{kept, gob + ">mat\\in.mat"}));
    QCOMPARE(RecentItems().size(), 2);
    // The container texture is now entry 1 and opens as a 4 pixel wide texture.
    form->RecentFile1[1].trigger();
    QVERIFY(MessageTexts().empty());
    QCOMPARE(form->Label10.text(), QString("4"));
  }

  // The list is kept with the settings, for the next start; without a settings key (the Options
  // dialog not confirmed yet) it lasts for the run, so the dialog still comes at the next start.
  void TheRecentTexturesAreKeptWithTheSettings() {
    const std::string a = WriteMat("a.mat", 8, 8);
    const std::string b = WriteMat("b.mat", 8, 8);
    Open(a);
    // The settings key does not exist yet when a is opened.
    QVERIFY(!TRegistryKey().OpenKey(kSettingsKey, false));
    StoreContainerSettings();
    Open(b);
    // Once the key exists, opening b stores the whole list, including a, which was opened before
    // the key existed.
    QCOMPARE(LoadRecentFiles(), (std::vector<std::string>{b, a}));
    form = std::make_unique<TForm1>(files);
    QCOMPARE(RecentItems(), QStringList({"&1 " + Q(b), "&2 " + Q(a)}));
    // The new window takes the stored recent list, while the game container path read back is
    // empty.
    QCOMPARE(JkResourcePath, std::string());
  }

  void SavingASpriteWritesTheFileAndMakesTheTemplate() {
    Open(WriteMat("mat/torch.mat", 64, 64));
    const std::string sprite = *dir / "torch.spr";
    answers->ChooseFile(sprite);
    form->Button1.click();
    QVERIFY(MessageTexts().empty());
    const TFileDialogRequest& request = answers->FileDialogs().back();
    QVERIFY(request.save);
    QCOMPARE(request.filter, std::string("Jedi Knight Sprite|*.spr"));
    // The save dialog offers the texture's name with the sprite extension.
    QCOMPARE(request.file_name, std::string("torch.spr"));
    QCOMPARE(
        FileText(sprite),
        "#Sprite [" + sprite + "] created by Tallowmere\r\n" + kHeader +
            "torch.mat  0  0.20     0.20    4     0     0     0.0      0.0    0.0     0.0\r\n");

    // The template line is the name, a tab and fourteen spaces, then the thing fields with the
    // sprite file named in it.
    const QString tab_line =
        QString("torch_sprite        none\t") + QString(14, ' ') +
        "orient=(0.000000/0.000000/0.000000) type=cog move=physics thingflags=0x10000000 "
        "sprite=torch.spr mass=0.050000 physflags=0x200 vel=(0.000000/0.000000/0.000000)\n";
    const QString text = "# DESC:   torch_sprite\n# BBOX: 0 0 0 0 0 0\n" + tab_line;
    QVERIFY(form->RichEdit1.isEnabled());
    QCOMPARE(form->RichEdit1.toPlainText(), text);
    // selectedText marks line breaks with U+2029, so they are turned back into newlines to compare
    // with the whole template.
    QCOMPARE(form->RichEdit1.textCursor().selectedText().replace(QChar::ParagraphSeparator, '\n'),
             text);
    QCOMPARE(QGuiApplication::clipboard()->text(), text);
    QCOMPARE(form->StatusText(), QString(kTemplateCopiedStatus));

    // Again through the menu, with the typed fields and another name: the dialog offers the
    // texture's name in the folder saved into last, and the template box starts again from empty.
    form->Edit5.setText("1,5");
    form->Edit9.clear();
    const std::string again = *dir / "big.torch.spr";
    answers->ChooseFile(again);
    form->Save1.trigger();
    // The second save offers the texture's name in the folder last saved into, as a full path.
    QCOMPARE(answers->FileDialogs().back().file_name, std::string(*dir / "torch.spr"));
    QCOMPARE(FileText(again),
             "#Sprite [" + again + "] created by Tallowmere\r\n" + kHeader +
                 "torch.mat  0  1,5     0.20    4     0          0.0      0.0    0.0     0.0\r\n");
    QVERIFY(form->RichEdit1.toPlainText().startsWith("# DESC:   big.torch_sprite\n"));
    QVERIFY(form->RichEdit1.toPlainText().contains("sprite=big.torch.spr "));
    // The template box holds only the new template, not the old one followed by it.
    QCOMPARE(form->RichEdit1.toPlainText().count("# DESC:"), 1);
    QCOMPARE(QGuiApplication::clipboard()->text(), form->RichEdit1.toPlainText());
  }

  void ACancelledSaveWritesNothing() {
    Open(WriteMat("t.mat", 8, 8));
    answers->CancelFileDialog();
    form->Button1.click();
    QVERIFY(!form->RichEdit1.isEnabled());
    QCOMPARE(form->StatusText(), Q("Opened " + *dir / "t.mat"));
    QVERIFY(!fs::exists(*dir / "t.spr"));
  }

  // The platform's message is shown; the old file, the template box and the status stay.
  void ASpriteThatCannotBeWrittenLeavesEverythingAsItWas() {
    if (!fixture::kPosixPermissions) QSKIP(fixture::kWhyNoPosixPermissions);
    Open(WriteMat("mat/torch.mat", 64, 64));
    answers->ChooseFile(*dir / "first.spr");
    form->Button1.click();
    const QString template_text = form->RichEdit1.toPlainText();
    const std::string locked = dir->Write("locked/torch.spr", std::string("old sprite\r\n"));
    // The locked folder gets read and search rights only, so no file in it can be written by
    // anyone but a privileged user.
    fs::permissions(*dir / "locked", fs::perms::owner_read | fs::perms::owner_exec |
                                         fs::perms::others_read | fs::perms::others_exec |
                                         fs::perms::group_read | fs::perms::group_exec);
    // Read and search rights for others on the test folder let a different user reach the locked
    // folder.
    fs::permissions(dir->Path(), fs::perms::others_exec | fs::perms::others_read,
                    fs::perm_options::add);
    answers->ChooseFile(locked);
    answers->CloseMessageBox();
    {
      // Only the click runs inside the Unprivileged scope, which ends before the file is read
      // back.
      fixture::Unprivileged as_user;
      form->Button1.click();
    }
    QCOMPARE(MessageTexts(), std::vector<std::string>{"File access denied"});
    QCOMPARE(FileText(locked), std::string("old sprite\r\n"));
    QCOMPARE(form->RichEdit1.toPlainText(), template_text);
    QVERIFY(!template_text.contains("locked"));
    QCOMPARE(form->StatusText(), QString(kTemplateCopiedStatus));
  }

  void ExportingSavesThePictureAtItsOwnSize() {
    Open(WriteMat("mat/torch.mat", 64, 64));
    MoveTrackBarTo(4);
    answers->CancelFileDialog();
    answers->CancelFileDialog();
    form->BMP1.trigger();
    form->JPG1.trigger();
    // Both cancelled exports wrote nothing, so the test folder still holds only mat/.
    QCOMPARE(std::distance(fs::directory_iterator(dir->Path()), fs::directory_iterator()),
             1);  // mat/
    const std::string bmp = *dir / "out.bmp";
    answers->ChooseFile(bmp);
    form->BMP1.trigger();
    QCOMPARE(answers->FileDialogs().back().file_name, std::string("torch.bmp"));
    QCOMPARE(answers->FileDialogs().back().filter, std::string("Bitmap|*.bmp"));
    QVERIFY(answers->FileDialogs().back().save);
    const fixture::Bytes bytes = fixture::ReadFileBytes(bmp);
    // The BMP written matches the bitmap's own bytes, at 64 by 64, even though the track bar
    // doubled the preview.
    QVERIFY(bytes == form->Image1.Picture()->BmpFileBytes());
    const QImage saved(Q(bmp));
    QCOMPARE(saved.size(), QSize(64, 64));
    // Pixel (5, 2) holds index 5 + 3·2 = 11.
    QCOMPARE(saved.pixelIndex(5, 2), 11);
    // Offset 28 of a BMP file is the bits-per-pixel field, so the file is 8-bit indexed.
    QCOMPARE(bytes[28], std::uint8_t{8});  // bits per pixel

    // The same name is replaced without a question.
    const std::string jpeg = *dir / "torch.jpg";
    answers->ChooseFile(jpeg);
    form->JPG1.trigger();
    QCOMPARE(answers->FileDialogs().back().file_name, std::string("torch.jpg"));
    QCOMPARE(answers->FileDialogs().back().filter, std::string("JPG|*.jpg"));
    const fixture::Bytes first = fixture::ReadFileBytes(jpeg);
    answers->ChooseFile(jpeg);
    form->JPG1.trigger();
    // Saving the same picture to the existing name writes identical bytes with no dialog in
    // between.
    QVERIFY(fixture::ReadFileBytes(jpeg) == first);
    QImage decoded;
    QVERIFY(decoded.loadFromData(first.data(), int(first.size()), "JPG"));
    QCOMPARE(decoded.size(), QSize(64, 64));
    QVERIFY(MessageTexts().empty());
  }

  void ExportingBeforeAnyTextureSaysSoAndWritesNothing() {
    answers->CloseMessageBox();
    answers->CloseMessageBox();
    form->BMP1.trigger();
    form->JPG1.trigger();
    QCOMPARE(MessageTexts(), (std::vector<std::string>{kNoTextureMessage, kNoTextureMessage}));
    QVERIFY(answers->FileDialogs().empty());
  }

  void ExportingToAnUncreatableFileShowsTheMessage() {
    Open(WriteMat("t.mat", 8, 8));
    const std::string nowhere = *dir / "no/such/folder/t.bmp";
    answers->ChooseFile(nowhere);
    answers->CloseMessageBox();
    form->BMP1.trigger();
    QCOMPARE(MessageTexts(), std::vector<std::string>{"Cannot create file " + nowhere});
    QVERIFY(!fs::exists(nowhere));
  }

  // A name typed without an extension gets the dialog's own; one typed with any extension keeps
  // it.
  void ATypedNameWithoutAnExtensionGetsTheDialogsOwn_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("BMP") << "BMP1"
                         << "wall"
                         << "wall.bmp";
    QTest::newRow("JPG") << "JPG1"
                         << "wall"
                         << "wall.jpg";
    QTest::newRow("sprite") << "Save1"
                            << "wall"
                            << "wall.spr";
    QTest::newRow("JPG, another extension kept") << "JPG1"
                                                 << "wall.jpeg"
                                                 << "wall.jpeg";
    QTest::newRow("sprite, a dot in the folder") << "Save1"
                                                 << "v1.2/wall"
                                                 << "v1.2/wall.spr";
  }
  void ATypedNameWithoutAnExtensionGetsTheDialogsOwn() {
    QFETCH(QString, command);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    Open(WriteMat("mat/torch.mat", 8, 8));
    fs::create_directories(*dir / "v1.2");
    answers->ChooseFile(*dir / typed.toStdString());
    QAction& action = command == "BMP1" ? form->BMP1 : command == "JPG1" ? form->JPG1 : form->Save1;
    action.trigger();
    QVERIFY(MessageTexts().empty());
    // The file saved carries the written name; when an extension was added the bare typed name
    // must not exist.
    QVERIFY(fs::is_regular_file(*dir / written.toStdString()));
    if (typed != written) QVERIFY(!fs::exists(*dir / typed.toStdString()));
    if (command == "Save1") {
      QVERIFY(form->RichEdit1.toPlainText().contains("sprite=wall.spr "));
      QVERIFY(FileText(*dir / written.toStdString())
                  .starts_with("#Sprite [" + *dir / written.toStdString() + "]"));
    }
  }

  // Each save dialog offers the texture's name in the folder it saved into last; a cancelled one
  // keeps its folder.
  void TheSaveDialogsStartInTheFolderSavedIntoLast() {
    Open(WriteMat("mat/torch.mat", 8, 8));
    fs::create_directories(*dir / "pictures");
    fs::create_directories(*dir / "sprites");
    const auto offered = [this] { return answers->FileDialogs().back().file_name; };
    answers->ChooseFile(*dir / "pictures/first.bmp");
    form->BMP1.trigger();
    QCOMPARE(offered(), std::string("torch.bmp"));
    answers->ChooseFile(*dir / "sprites/first.spr");
    form->Button1.click();
    QCOMPARE(offered(), std::string("torch.spr"));

    Open(WriteMat("mat/fire.mat", 8, 8));
    answers->CancelFileDialog();
    form->BMP1.trigger();
    // The BMP dialog offers the new texture's name in pictures/, the folder of its last save, even
    // after a cancel.
    QCOMPARE(offered(), std::string(*dir / "pictures/fire.bmp"));
    answers->CancelFileDialog();
    form->BMP1.trigger();
    QCOMPARE(offered(), std::string(*dir / "pictures/fire.bmp"));
    answers->CancelFileDialog();
    form->Button1.click();
    // The sprite dialog keeps its own folder, sprites/, apart from the picture dialogs.
    QCOMPARE(offered(), std::string(*dir / "sprites/fire.spr"));
    // The JPEG dialog has saved nothing yet.
    answers->CancelFileDialog();
    form->JPG1.trigger();
    QCOMPARE(offered(), std::string("fire.jpg"));
    QVERIFY(MessageTexts().empty());
  }

  // A preview larger than its panel gets scroll bars that reach every edge of the picture.
  void ALargePreviewScrolls() {
    form->show();
    Open(WriteMat("big.mat", 256, 256));
    // Doubling a 256 pixel texture gives a 512 by 512 preview, larger than the panel.
    MoveTrackBarTo(4);
    // The bars show or hide once the events queued by the new size are handled.
    QCoreApplication::processEvents();
    QCOMPARE(form->Image1.size(), QSize(512, 512));
    QWidget& panel = form->Panel3;
    const QRect inside = panel.contentsRect();
    const QPoint corner(511, 511);
    // Before scrolling, the bottom-right pixel lies outside the panel's visible area.
    QVERIFY(!inside.contains(form->Image1.mapTo(&panel, corner)));
    int visible = 0;
    for (QScrollBar* bar : panel.findChildren<QScrollBar*>()) {
      if (!bar->isVisible()) continue;
      ++visible;
      // Each visible bar is moved to its end; both must be shown and the corner must then be
      // visible.
      bar->setValue(bar->maximum());
    }
    QCOMPARE(visible, 2);
    QVERIFY(inside.contains(form->Image1.mapTo(&panel, corner)));
    // Back at the own size, the picture fits and the bars go.
    MoveTrackBarTo(2);
    QCoreApplication::processEvents();
    for (QScrollBar* bar : panel.findChildren<QScrollBar*>()) QVERIFY(!bar->isVisible());
    QCOMPARE(form->Image1.mapTo(&panel, QPoint(0, 0)), QPoint(2, 2));
  }

  void HelpOpensThePageAtContext1000() {
    // The first folder does not exist, so the page is found in the second one.
    SetHelpPageFolders({dir->Path() + "/none", TALLOWMERE_HELP_FOLDER});
    form->Contents1.trigger();
    QCOMPARE(answers->OpenedDocuments().size(), std::size_t{1});
    const QUrl url(Q(answers->OpenedDocuments()[0]));
    QCOMPARE(url.fragment(), QString("context-1000"));
    QFile page(url.toLocalFile());
    QVERIFY(page.open(QIODevice::ReadOnly));
    QVERIFY(page.readAll().contains("id=\"context-1000\""));
    // The status bar names the page with the platform's native separators.
    QCOMPARE(form->StatusText(), "Help page: " + QDir::toNativeSeparators(url.toLocalFile()));
  }

  // No program could show the page (no browser): a message says where it is, to open by hand.
  void HelpWithoutABrowserSaysWhereThePageIs() {
    SetHelpPageFolders({TALLOWMERE_HELP_FOLDER});
    answers->RefuseDocuments();
    answers->CloseMessageBox();
    form->Contents1.trigger();
    // The page as this system writes it (a drive letter and "\" on Windows), a file that is there.
    const std::string prefix = "No program could show the help page. Open it in your browser: ";
    const std::vector<std::string> texts = MessageTexts();
    QCOMPARE(texts.size(), std::size_t{1});
    QVERIFY(texts[0].starts_with(prefix));
    const std::string page = texts[0].substr(prefix.size());
    QVERIFY(page.ends_with("tallowmere.html"));
    QVERIFY(QFileInfo(Q(page)).isFile());
    // The path in the message is already written with native separators.
    QCOMPARE(QDir::toNativeSeparators(Q(page)), Q(page));
    QCOMPARE(form->StatusText(), Q("Help page: " + page));
  }

  void AMissingHelpPageSaysWhereItWasLookedFor() {
    SetHelpPageFolders({dir->Path()});
    answers->CloseMessageBox();
    form->Contents1.trigger();
    QVERIFY(answers->OpenedDocuments().empty());
    const std::vector<std::string> texts = MessageTexts();
    QCOMPARE(texts.size(), std::size_t{1});
    QVERIFY(texts[0].find("tallowmere.html") != std::string::npos);
    // The message names both the page file and the folder searched.
    QVERIFY(texts[0].find(dir->Path()) != std::string::npos);
  }

  void AboutShowsTheVersionLine() {
    answers->CloseMessageBox();
    form->About1.trigger();
    QCOMPARE(answers->Messages().size(), std::size_t{1});
    const TMessageRequest& about = answers->Messages()[0];
    QCOMPARE(about.caption, std::string("Tallowmere"));
    QVERIFY(about.icon == TMessageIcon::kNone);
    // The about text starts with 24 spaces before the version line and uses CRLF line ends.
    QVERIFY(about.text.starts_with(std::string(24, ' ') + "Tallowmere version 1.00 Beta\r\n\r\n"));
    // The first newline must be the one in the first CRLF.
    QVERIFY(about.text.find('\n') == about.text.find("\r\n") + 1);
  }

  // Before a texture it asks for one; with one open it names it.
  void ShowingTheWindowSetsTheStatusText() {
    form->show();
    QCOMPARE(form->StatusText(), QString(kLoadMatStatus));
    // Hiding and showing again sets the status to the opened texture, replacing the template
    // copied status the save left.
    form->hide();
    const std::string path = WriteMat("t.mat", 8, 8);
    Open(path);
    answers->ChooseFile(*dir / "t.spr");
    form->Button1.click();
    QCOMPARE(form->StatusText(), QString(kTemplateCopiedStatus));
    form->show();
    QCOMPARE(form->StatusText(), Q("Opened " + path));
  }

  void ExitEndsTheMessageLoop() {
    form->show();
    // Exit is triggered from the loop started below, once that loop runs.
    QTimer::singleShot(0, &form->Exit1, &QAction::trigger);
    // Should Exit fail to end the loop, this ends it with another code instead of hanging.
    QTimer::singleShot(10000, [] { QCoreApplication::exit(99); });
    QCOMPARE(QApplication::exec(), 0);
  }
};

TALLOWMERE_QT_TEST(MainWindowTest)
#include "main_window_test.moc"
