// The texture browser driven as a user drives it: its source, the filter box, the folder choice,
// the thumbnails and their placeholders, opening a texture in the main window, exporting a
// selection; the dialogs answered from a script.
#include <QImage>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/window/main_window.h"
#include "app/window/start_up.h"
#include "app/window/tests/test_colormap.h"
#include "app/window/tests/window_test.h"
#include "app/window/texture_browser.h"
#include "app/window/thumbnail.h"
#include "imaging/palette.h"
#include "imaging/picture_export.h"
#include "imaging/texture_picture.h"
#include "testing/fixtures.h"
#include "testing/qt_tests.h"

namespace {

namespace fs = std::filesystem;
using fixture::Bytes;

// Turns a std::string path into a QString so it can be compared with label texts and passed as a
// command-line argument.
QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

// Accepts either of the two checkerboard greys, so a see-through pixel passes whichever square it
// happens to fall on.
bool IsCheckerGrey(QRgb colour) {
  return colour == qRgb(0x99, 0x99, 0x99) || colour == qRgb(0xCC, 0xCC, 0xCC);
}

// A texture of one colour, `transparent` drawing its index 0 see-through.
Bytes Plain(std::uint32_t width, std::uint32_t height, std::uint8_t index, bool transparent = false,
            std::uint32_t mips = 1) {
  // Holds one texture; its fourth field is the transparent flag, and the same flag decides below
  // whether pixel 0 is cleared.
  fixture::MatParts parts;
  Bytes pixels;
  // Each mip level halves both sides by shifting. For 256 × 256 with 4 mips this appends 65536 +
  // 16384 + 4096 + 1024 bytes of `index`.
  for (std::uint32_t level = 0; level < mips; ++level) {
    pixels.insert(pixels.end(), static_cast<std::size_t>(width >> level) * (height >> level),
                  index);
  }
  // Only the first pixel of level 0 becomes index 0. That gives (0, 0) the see-through pixel the
  // gate thumbnail is checked for, and every other pixel keeps `index`.
  if (transparent) pixels[0] = 0;
  parts.textures = {fixture::MatTexture{width, height, mips, transparent, 0, pixels}};
  return fixture::Material(parts);
}

// A 16-bit 565 texture of one colour.
Bytes Deep(std::uint16_t colour) {
  fixture::MatParts parts;
  // Sets the texture to 16 bits, so each pixel below takes two bytes instead of one index.
  parts.bits = 16;
  Bytes pixels;
  // Sixteen pixels fill the 4 × 4 texture, each written low byte first. 0xF800 sets only the top
  // five bits, the red field of 565, so the test expects pure red (255, 0, 0).
  for (int i = 0; i < 16; ++i)
    pixels.insert(pixels.end(),
                  {static_cast<std::uint8_t>(colour), static_cast<std::uint8_t>(colour >> 8)});
  parts.textures = {fixture::MatTexture{4, 4, 1, false, 0, pixels}};
  return fixture::Material(parts);
}

}  // namespace

// init opens a fresh window for each test. cleanup fails the test if EndTest still reports
// anything pending.
class TextureBrowserTest : public TWindowTest {
  Q_OBJECT

 private:
  // Dereferences without a check, so it must only be called once the browser has been opened by
  // Browse or by an action.
  TTextureBrowser& Browser() { return *form->TextureBrowser1; }
  TTextureModel& Model() { return *Browser().Model(); }
  // The container of most tests: five textures in two folders and one that is no texture.
  std::string Container() {
    // Worked colours for the tests: wall uses index 120, so it is drawn from palette bytes 3 × 120
    // = 360..362, and gate's index 81 gives 243..245. The .cmp entry is not a texture and is never
    // counted among the "5 textures".
    return dir->Write("res.gob",
                      fixture::Gob2({{R"(mat\door1.mat)", Plain(64, 64, 40)},
                                     {R"(mat\gate.mat)", Plain(32, 16, 81, true)},
                                     {R"(mat\wall.mat)", Plain(256, 256, 120, false, 4)},
                                     {R"(3do\mat\door2.mat)", Deep(0xF800)},
                                     {R"(mat\broken.mat)", fixture::BytesOf("not a texture")},
                                     {R"(misc\cmp\dflt.cmp)", Bytes(100, 1)}}));
  }
  // Waits until the window is exposed, because visualRect, the grid and the screen rows need
  // laid-out geometry.
  void Browse(const std::string& source) {
    form->BrowseTextures(source);
    QVERIFY(QTest::qWaitForWindowExposed(&Browser()));
  }
  // The names shown, in order.
  QStringList Shown() {
    QStringList names;
    // Rows come in model order, which the tests expect to be the container's entry order rather
    // than sorted.
    for (int row = 0; row < Model().rowCount(); ++row) {
      names << Model().index(row).data(Qt::DisplayRole).toString();
    }
    return names;
  }
  // Gives -1 for a name not shown, so IndexOf on such a name gives an index that matches no row.
  int RowOf(const QString& name) { return static_cast<int>(Shown().indexOf(name)); }
  QModelIndex IndexOf(const QString& name) { return Model().index(RowOf(name)); }
  // Waits for every thumbnail on screen.
  void WaitForThumbnails() { QTRY_VERIFY_WITH_TIMEOUT(Browser().ScreenShown(), 10000); }

 private slots:
  // Runs once, before any test slot.
  void initTestCase() { InitialiseApplication(); }

  // Showing the form before each test lets the browser and its dialogs be laid out on screen.
  void init() {
    StartTest();
    OpenWindow();
    form->show();
  }
  void cleanup() {
    const std::size_t pending = EndTest();
    QCOMPARE(pending, std::size_t{0});
  }

  // While a filter narrows the list, the count reads "N of 5"; with the filter cleared it goes
  // back to "5 textures".
  void TheFilterAndTheFolderChoiceNarrowTheTexturesAsTheyAreChosen() {
    Browse(Container());
    QCOMPARE(Browser().LBCount.text(), QString("5 textures"));
    QCOMPARE(Shown(),
             QStringList({"door1.mat", "gate.mat", "wall.mat", "door2.mat", "broken.mat"}));
    struct Case {
      const char* typed;
      QStringList shown;
      const char* count;
    };
    // Each pattern is matched against the shown name, ignoring case. A word without wildcards
    // matches anywhere in the name, as "DOOR" and "gate" show. ";" joins patterns into a union,
    // and "*.cmp" finds nothing because the colormap was never listed.
    const Case cases[] = {
        {"*door*", {"door1.mat", "door2.mat"}, "2 of 5 textures"},
        {"DOOR", {"door1.mat", "door2.mat"}, "2 of 5 textures"},  // a pattern without wildcards
        {"*door*;gate", {"door1.mat", "gate.mat", "door2.mat"}, "3 of 5 textures"},
        {"w?ll.mat", {"wall.mat"}, "1 of 5 textures"},
        {"*.cmp", {}, "0 of 5 textures"},
        {"", {"door1.mat", "gate.mat", "wall.mat", "door2.mat", "broken.mat"}, "5 textures"},
    };
    for (const Case& c : cases) {
      // Clearing first keeps one case's text from being appended to the next.
      Browser().EBFilter.clear();
      QTest::keyClicks(&Browser().EBFilter, c.typed);
      QCOMPARE(Shown(), c.shown);
      QCOMPARE(Browser().LBCount.text(), QString(c.count));
    }

    QStringList folders;
    for (int i = 0; i < Browser().CBFolder.count(); ++i) folders << Browser().CBFolder.itemText(i);
    QCOMPARE(folders, QStringList({"All folders", "3do\\mat\\", "mat\\"}));
    Browser().CBFolder.setCurrentIndex(1);
    QCOMPARE(Shown(), QStringList({"door2.mat"}));
    QCOMPARE(Browser().LBCount.text(), QString("1 of 5 textures"));
    // The filter holds within the folder chosen.
    QTest::keyClicks(&Browser().EBFilter, "gate");
    QCOMPARE(Shown(), QStringList());
    Browser().CBFolder.setCurrentIndex(2);
    QCOMPARE(Shown(), QStringList({"gate.mat"}));
    Browser().CBFolder.setCurrentIndex(0);
    QCOMPARE(Browser().LBCount.text(), QString("1 of 5 textures"));
  }

  // The damaged entry comes before door2.mat in the container, so door2 being drawn shows that the
  // thumbnail work carries on past a failure.
  void ThumbnailsShowTheTexturesAndADamagedOneItsPlaceholderAndWhy() {
    const std::string gob = Container();
    Browse(gob);
    WaitForThumbnails();
    const auto thumbnail = [this](const char* name) {
      return IndexOf(name).data(Qt::DecorationRole).value<QImage>();
    };
    const auto tip = [this](const char* name) {
      return IndexOf(name).data(Qt::ToolTipRole).toString().toStdString();
    };
    // Fitted into the 96-pixel square: a large one from its nearest mip level (128 and 64 pixels
    // a side are as near: the larger wins), a small one enlarged.
    QCOMPARE(thumbnail("wall.mat").size(), QSize(96, 96));
    // 32 × 16 is enlarged to fit the 96 square while keeping its 2 : 1 shape, giving 96 × 48, so
    // pixel (50, 30) is inside.
    QCOMPARE(thumbnail("gate.mat").size(), QSize(96, 48));
    QCOMPARE(thumbnail("wall.mat").pixel(50, 50),
             qRgb(DefaultPalette[360], DefaultPalette[361], DefaultPalette[362]));
    // A transparent pixel over the checkerboard, 16-bit in its own colours.
    QVERIFY(IsCheckerGrey(thumbnail("gate.mat").pixel(0, 0)));
    QCOMPARE(thumbnail("gate.mat").pixel(50, 30),
             qRgb(DefaultPalette[243], DefaultPalette[244], DefaultPalette[245]));
    QCOMPARE(thumbnail("door2.mat").pixel(10, 10), qRgb(255, 0, 0));

    // The three sizes in these tips all equal pixels divided by 320: 256 gives 0.80, 32 gives 0.10
    // and 16 gives 0.05.
    QCOMPARE(tip("wall.mat"),
             gob +
                 ">mat\\wall.mat\n256 \xC3\x97 256 pixels, 0.80 \xC3\x97 0.80 JKU\n"
                 "1 cel, 8-bit, 4 mip levels");
    QCOMPARE(tip("gate.mat"), gob +
                                  ">mat\\gate.mat\n32 \xC3\x97 16 pixels, 0.10 \xC3\x97 0.05 JKU\n"
                                  "1 cel, 8-bit transparent, 1 mip level");
    // A texture that cannot be read has no image. It shows its damaged state through kStateRole
    // and its reason in the tool tip instead.
    QVERIFY(thumbnail("broken.mat").isNull());
    QCOMPARE(IndexOf("broken.mat").data(TTextureModel::kStateRole).toInt(),
             static_cast<int>(TTextureModel::TState::kDamaged));
    QCOMPARE(tip("broken.mat"), gob + ">mat\\broken.mat\nCannot be shown: Not a MAT file");
    // The browser goes on: a texture after the damaged one shows, and no message stopped it.
    QVERIFY(answers->TakeMessageTexts().empty());

    // Another size: the thumbnails are made again at that size.
    Browser().TBSize.setValue(160);
    // The grid cell is checked to be taller than the new thumbnail side.
    QCOMPARE(Browser().LVTextures.gridSize().height() > 160, true);
    // Changing the size makes every thumbnail again, so the test waits once more before reading
    // them. The 2 : 1 gate thumbnail becomes 160 × 80.
    WaitForThumbnails();
    QCOMPARE(thumbnail("wall.mat").size(), QSize(160, 160));
    QCOMPARE(thumbnail("gate.mat").size(), QSize(160, 80));
  }

  void ADoubleClickOrEnterOpensTheTextureAsOpenMatDoes() {
    const std::string gob = Container();
    Browse(gob);
    QListView& view = Browser().LVTextures;
    // The centre of the item's rectangle on screen is where both clicks land.
    const QPoint at = view.visualRect(IndexOf("gate.mat")).center();
    // The single click first makes the item current, before the double click opens it.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(form->Label14.text(), Q(gob + ">mat\\gate.mat"));
    QCOMPARE(form->Label10.text(), QString("32"));
    QCOMPARE(form->Label12.text(), QString("16"));
    // 0.10 is the same width in JKU that the tool tip gave for 32 pixels.
    QCOMPARE(form->Edit5.text(), QString("0.10"));
    QCOMPARE(form->Label16.text(), QString("8-bit transparent"));
    QCOMPARE(form->RecentFiles().front(), gob + ">mat\\gate.mat");
    QVERIFY(Browser().isVisible());

    view.setCurrentIndex(IndexOf("door2.mat"));
    // Return opens whichever index is current, just as the double click does.
    QTest::keyClick(&view, Qt::Key_Return);
    QCOMPARE(form->Label14.text(), Q(gob + ">3do\\mat\\door2.mat"));
    QCOMPARE(form->Label16.text(), QString("16-bit 565"));

    // A texture that cannot be opened says why, and the window keeps what it showed.
    answers->CloseMessageBox();
    view.setCurrentIndex(IndexOf("broken.mat"));
    QTest::keyClick(&view, Qt::Key_Return);
    // Only the message is expected here; the labels below still show door2, the last texture that
    // opened.
    QCOMPARE(answers->TakeMessageTexts(),
             std::vector<std::string>({gob + ">mat\\broken.mat: Not a MAT file"}));
    QCOMPARE(form->Label14.text(), Q(gob + ">3do\\mat\\door2.mat"));
  }

  void ExportSelectedWritesThePicturesConvertWrites() {
    const std::string gob = Container();
    Browse(gob);
    answers->CloseMessageBox();
    // With nothing selected, the export only shows kNothingSelectedMessage.
    Browser().BNExport.click();
    QCOMPARE(answers->TakeMessageTexts(), std::vector<std::string>({kNothingSelectedMessage}));

    QItemSelectionModel& selection = *Browser().LVTextures.selectionModel();
    for (const char* name : {"wall.mat", "door2.mat", "broken.mat"}) {
      selection.select(IndexOf(name), QItemSelectionModel::Select);
    }
    const std::string out = dir->Path() + "/out";
    // Answers the folder dialog; the next check confirms the export asked for a folder rather than
    // a file.
    answers->ChooseFile(out);
    answers->CloseMessageBox();
    Browser().CBFormat.setCurrentText("PNG");
    Browser().BNExport.click();
    QCOMPARE(answers->FileDialogs().back().folder, true);
    // The export runs in the background, so the test polls until Exporting is false before reading
    // the summary.
    QTRY_VERIFY_WITH_TIMEOUT(!Browser().Exporting(), 10000);
    // The summary counts successes out of the selection, then lists each failure with its entry
    // name and reason on lines joined by "\r\n".
    QCOMPARE(answers->TakeMessageTexts(),
             std::vector<std::string>({"2 of 3 textures exported to " + out +
                                       " as PNG.\r\n\r\n1 failed:\r\nmat\\broken.mat: Not a MAT "
                                       "file"}));
    // The output keeps the container's folder layout, so only the top folders "3do" and "mat"
    // appear, and broken.mat leaves no file.
    QCOMPARE(fixture::FilesIn(out), std::vector<std::string>({"3do", "mat"}));
    for (const char* name : {R"(mat\wall)", R"(3do\mat\door2)"}) {
      const std::string exported = dir->Path() + "/exported.png";
      // Each exported file must equal, byte for byte, what SavePicture writes for the same texture
      // in DefaultPalette.
      SavePicture(OpenTexturePicture(files, gob + ">" + name + ".mat", DefaultPalette), exported);
      std::string relative = name;
      // Entry names use backslashes, while the written tree is checked with "/" separators.
      std::replace(relative.begin(), relative.end(), '\\', '/');
      QVERIFY2(
          fixture::ReadFileBytes(out + "/" + relative + ".png") == fixture::ReadFileBytes(exported),
          name);
    }
    // Once the export ends, the progress bar is hidden and the export button is enabled again.
    QVERIFY(!Browser().PBExport.isVisible());
    QVERIFY(Browser().BNExport.isEnabled());

    // As JPEG pictures, the kind chosen beside the button.
    selection.clearSelection();
    selection.select(IndexOf("gate.mat"), QItemSelectionModel::Select);
    answers->ChooseFile(out);
    answers->CloseMessageBox();
    Browser().CBFormat.setCurrentText("JPEG");
    Browser().BNExport.click();
    QTRY_VERIFY_WITH_TIMEOUT(!Browser().Exporting(), 10000);
    QCOMPARE(answers->TakeMessageTexts(),
             std::vector<std::string>({"1 texture exported to " + out + " as JPEG."}));
    // JPEG pictures are written with the .jpg extension.
    QVERIFY(fs::exists(out + "/mat/gate.jpg"));
  }

  // Cancel stops the jobs not yet started; what was written stays, and the message says so.
  void CancelStopsAnExportUnderWay() {
    std::vector<fixture::GobEntry> entries;
    for (int i = 0; i < 300; ++i) {
      entries.push_back({"mat\\t" + std::to_string(i) + ".mat", Plain(64, 64, 7)});
    }
    // 300 textures are enough that the export is still running when Cancel is clicked straight
    // after it starts.
    Browse(dir->Write("many.gob", fixture::Gob2(entries)));
    Browser().LVTextures.selectAll();
    const std::string out = dir->Path() + "/out";
    answers->ChooseFile(out);
    answers->CloseMessageBox();
    Browser().BNExport.click();
    // Exporting is already true as soon as click returns, which shows the export runs
    // asynchronously.
    QVERIFY(Browser().Exporting());
    QVERIFY(Browser().PBExport.isVisible());
    QVERIFY(!Browser().BNExport.isEnabled());
    QTest::mouseClick(&Browser().BNCancel, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!Browser().Exporting(), 10000);
    const std::vector<std::string> messages = answers->TakeMessageTexts();
    QCOMPARE(messages.size(), std::size_t{1});
    QVERIFY2(messages[0].starts_with("Export cancelled: "), messages[0].c_str());
    QVERIFY2(messages[0].ends_with(" of 300 textures exported to " + out + " as PNG."),
             messages[0].c_str());
    const std::size_t written = fixture::FilesIn(out + "/mat").size();
    QVERIFY(written < 300);
    // The number in the message must equal the files actually left in out/mat, so the count
    // reports what was written.
    QVERIFY(messages[0].find(": " + std::to_string(written) + " of ") != std::string::npos);
    QVERIFY(!Browser().BNCancel.isVisible());
    QVERIFY(Browser().BNExport.isEnabled());
  }

  void TheJediKnightContainerIsTheFirstSourceAndMotsOneClickAway() {
    JkResourcePath = Container();
    MotsResourcePath = dir->Write("jkmres.goo", fixture::Gob2({{R"(mat\m1.mat)", Plain(8, 8, 5)},
                                                               {R"(mat\m2.mat)", Plain(8, 8, 6)}}));
    // With a JK container path set, the browse action opens on it at once and checks the JK
    // button.
    form->BrowseTextures1.trigger();
    QCOMPARE(Browser().Source(), JkResourcePath);
    QVERIFY(Browser().BNJK.isChecked());
    QCOMPARE(Browser().LBCount.text(), QString("5 textures"));
    Browser().BNMOTS.click();
    QCOMPARE(Browser().Source(), MotsResourcePath);
    QVERIFY(Browser().BNMOTS.isChecked());
    QVERIFY(!Browser().BNJK.isChecked());
    QCOMPARE(Shown(), QStringList({"m1.mat", "m2.mat"}));
    // Asked again, the browser comes back as it was left.
    Browser().hide();
    form->BrowseTextures1.trigger();
    QVERIFY(Browser().isVisible());
    QCOMPARE(Browser().Source(), MotsResourcePath);
  }

  void WithoutAContainerASourceIsChosenAtOnce() {
    form->BrowseTextures1.trigger();
    // With no container path to start from, the source menu opens immediately and the JK button is
    // disabled.
    QVERIFY(Browser().SourceMenu.isVisible());
    QVERIFY(!Browser().BNJK.isEnabled());
    QCOMPARE(Browser().LBCount.text(), QString("No source chosen"));
    Browser().SourceMenu.hide();
    // A folder, searched below; its textures named by their paths inside it.
    dir->Write("textures/a.mat", Plain(8, 8, 1));
    dir->Write("textures/sub/B.MAT", Plain(8, 8, 2));
    dir->Write("textures/notes.txt", std::string("x"));
    answers->ChooseFile(*dir / "textures");
    // A folder source is searched below its top level. It takes .mat files whatever the case of
    // the extension, skips other files, and shows each by its file name while FullName keeps the
    // whole path.
    Browser().FolderSource1.trigger();
    QCOMPARE(Shown(), QStringList({"a.mat", "B.MAT"}));
    QCOMPARE(Model().FullName(1), *dir / "textures/sub/B.MAT");
    // A file that is no container is refused, and the textures shown stay.
    answers->ChooseFile(*dir / "textures/notes.txt");
    answers->CloseMessageBox();
    // A file that is not a container brings a message, and the textures already shown stay listed.
    Browser().ContainerSource1.trigger();
    QCOMPARE(answers->TakeMessageTexts(),
             std::vector<std::string>({*dir / "textures/notes.txt" + " is not a container"}));
    QCOMPARE(Shown(), QStringList({"a.mat", "B.MAT"}));
  }

  void BrowseOnTheCommandLineOpensTheBrowserOnItsSource() {
    const std::string gob = Container();
    const QStringList arguments = {"tallowmere", "--browse", Q(gob)};
    // "--browse <source>" names a source and no file; a further argument after it is the file to
    // open.
    QCOMPARE(StartBrowseSource(arguments), gob);
    QCOMPARE(StartFile(arguments), std::string());
    QCOMPARE(StartFile({"tallowmere", "--browse", Q(gob), "wall.mat"}), std::string("wall.mat"));
    // A lone MAT name is taken as a file to open, not as a source.
    QCOMPARE(StartBrowseSource({"tallowmere", "wall.mat"}), std::string());
    // A container opened from a file manager is browsed.
    QCOMPARE(StartBrowseSource({"tallowmere", Q(gob)}), gob);
    QCOMPARE(StartFile({"tallowmere", Q(gob)}), std::string());

    // The test's window is destroyed before CreateForms builds a new one with gob as the source to
    // browse.
    form.reset();
    TContainerSettings settings;
    TForms forms = CreateForms(files, settings, {}, gob);
    // The browser appears only after events have been processed, so the test polls for it.
    QTRY_VERIFY(forms.Form1->TextureBrowser1 != nullptr);
    QCOMPARE(forms.Form1->TextureBrowser1->Source(), gob);
    QVERIFY(forms.Form1->TextureBrowser1->isVisible());
  }

  // Only what is on screen and near it is decoded; scrolling on shows every screen, and the
  // thumbnails held stay within their bound.
  void ScrollingShowsEveryScreenWithinTheCachesBound() {
    std::vector<fixture::GobEntry> entries;
    for (int i = 0; i < 400; ++i) {
      entries.push_back({"mat\\t" + std::to_string(1000 + i) + ".mat",
                         Plain(32, 32, static_cast<std::uint8_t>(i))});
    }
    Browse(dir->Write("many.gob", fixture::Gob2(entries)));
    Browser().resize(500, 400);
    // At the smallest size the bound below counts as 60 thumbnails of 32 × 32 four-byte pixels: 60
    // × 4096 = 245760 bytes.
    Browser().TBSize.setValue(kThumbnailSideMin);
    constexpr std::size_t kThumbnail = 32 * 32 * 4;
    Model().SetCacheBytes(60 * kThumbnail);
    WaitForThumbnails();
    const auto [first, last] = Browser().ScreenRows();
    QCOMPARE(first, 0);
    const std::size_t screen = static_cast<std::size_t>(last + 1);
    // A screen must be more than 10 rows and fewer than 60, so the 60-thumbnail bound can hold a
    // screen and more.
    QVERIFY(screen > 10 && screen < 60);
    // The screen and as much again after it.
    QTRY_COMPARE(Model().ThumbnailsPending(), std::size_t{0});
    // Reading stops at the screen plus at most the same number of rows again.
    QVERIFY(Model().TexturesRead() <= 2 * screen);
    QScrollBar& bar = *Browser().LVTextures.verticalScrollBar();
    // Scrolls one page at a time and waits each time, so every row is shown once and the byte
    // bound is checked at each step.
    while (bar.value() < bar.maximum()) {
      bar.setValue(bar.value() + bar.pageStep());
      WaitForThumbnails();
      QVERIFY(Model().ThumbnailBytes() <= 60 * kThumbnail);
    }
    QCOMPARE(Browser().ScreenRows().second, 399);
    // By the last screen all 400 textures have been read.
    QCOMPARE(Model().TexturesRead(), std::size_t{400});
    QVERIFY(Model().ThumbnailsHeld() <= 60);
  }

  void AColormapChosenColoursTheThumbnails() {
    const std::string gob = Container();
    Browse(gob);
    WaitForThumbnails();
    TPalette dark{};
    // Entry bytes cycle through 0..6, so wall's index 120 reads bytes 360..362 and comes out as
    // (3, 4, 5).
    for (std::size_t i = 0; i < dark.size(); ++i) dark[i] = static_cast<std::uint8_t>(i % 7);
    Browser().SetPalette(dark);
    WaitForThumbnails();
    QCOMPARE(IndexOf("wall.mat").data(Qt::DecorationRole).value<QImage>().pixel(50, 50),
             qRgb(dark[360], dark[361], dark[362]));
    // 16-bit textures keep their own colours.
    QCOMPARE(IndexOf("door2.mat").data(Qt::DecorationRole).value<QImage>().pixel(10, 10),
             qRgb(255, 0, 0));

    // The main window's colormap and its Light control, as the window draws its picture.
    answers->ChooseFile(dir->Write("lit.cmp", LitTestColormap()));
    // The browser follows the main window's colormap and its Light control rather than a palette
    // of its own.
    form->Colormap1.trigger();
    for (const int level : {kFullLight, 20}) {
      form->TrackBar2.setValue(level);
      WaitForThumbnails();
      // LitTestColormap sends index i to i + level at each light level. At level 20, wall's index
      // 120 is drawn as 140, which is (140, 115, 70).
      const TPalette lit = LitTestPalette(level);
      QCOMPARE(IndexOf("wall.mat").data(Qt::DecorationRole).value<QImage>().pixel(50, 50),
               qRgb(lit[360], lit[361], lit[362]));
    }
  }
};

TALLOWMERE_QT_TEST(TextureBrowserTest)
#include "texture_browser_test.moc"
