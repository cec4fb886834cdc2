// File > Import Picture... (and pictures dropped on the window) make a texture as `tallowmere-cli
// import` does and open it; Save MAT as > PNG saves the cel shown as `export` writes it.
#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/window/main_window.h"
#include "app/window/start_up.h"
#include "app/window/tests/window_test.h"
#include "imaging/mat_writer.h"
#include "imaging/palette.h"
#include "imaging/picture_export.h"
#include "imaging/picture_file.h"
#include "imaging/texture_import.h"
#include "imaging/texture_picture.h"
#include "testing/fixtures.h"
#include "testing/qt_tests.h"
#include "testing/test_answers.h"

namespace {

namespace fs = std::filesystem;

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

// An indexed PNG in the built-in palette whose pixel (x, y) is index (x + 2y + seed) mod 256: an
// import keeps its indices.
fixture::Bytes IndexedPng(int width, int height, int seed) {
  fixture::PngPicture png;
  png.width = width;
  png.height = height;
  png.colour_type = 3;
  png.palette.assign(DefaultPalette.begin(), DefaultPalette.end());
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) png.samples.push_back((x + 2 * y + seed) % 256);
  }
  return fixture::Png(png);
}

fixture::Bytes IndicesOf(int width, int height, int seed) {
  fixture::Bytes indices;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) indices.push_back(std::uint8_t((x + 2 * y + seed) % 256));
  }
  return indices;
}

// The colour type of a PNG file, from its header: 2 RGB, 3 indexed, 6 RGBA.
int PngColourType(const std::string& path) {
  return fixture::ReadFileBytes(path).at(25);
}

}  // namespace

class TexturePicturesTest : public TWindowTest {
  Q_OBJECT

 private:
  // The dialog's choices: the format's row, transparent, mip levels, dither; then OK.
  struct Choices {
    int format = 0;
    bool transparent = false;
    int mips = 1;
    bool dither = false;
  };
  void AnswerImportDialog(const Choices& choices, const QString& pictures = {}) {
    answers->HandleDialog([choices, pictures](QDialog& shown) {
      auto& dialog = static_cast<TImportDialog&>(shown);
      if (!pictures.isEmpty()) QCOMPARE(dialog.Label2.text(), pictures);
      QCOMPARE(dialog.Label6.text(), QString(kBuiltinPaletteText));
      dialog.ComboBox1.setCurrentIndex(choices.format);
      // What only an 8-bit texture uses is there for 8 bits only.
      QCOMPARE(dialog.CheckBox1.isEnabled(), choices.format == 0);
      QCOMPARE(dialog.CheckBox2.isEnabled(), choices.format == 0);
      dialog.CheckBox1.setChecked(choices.transparent);
      dialog.SpinEdit1.setValue(choices.mips);
      dialog.CheckBox2.setChecked(choices.dither);
      QTest::mouseClick(&dialog.BitBtn1, Qt::LeftButton);
    });
  }
  void Import(const std::vector<std::string>& pictures, const Choices& choices,
              const std::string& out) {
    answers->ChooseFiles(pictures);
    AnswerImportDialog(choices);
    answers->ChooseFile(out);
    form->ImportPicture1.trigger();
  }
  fixture::MatFields MatAt(const std::string& path) {
    return fixture::ReadMatFields(fixture::ReadFileBytes(path));
  }
  bool Drop(const QStringList& paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    const QPoint at = form->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &drop);
    QCoreApplication::processEvents();
    return true;
  }

 private slots:
  void initTestCase() { InitialiseApplication(); }
  void init() {
    StartTest();
    OpenWindow();
  }
  void cleanup() {
    const std::size_t pending = EndTest();
    QCOMPARE(pending, std::size_t{0});
  }

  void TheFileMenuOffersImportAndTheSaveMenuPng() {
    QStringList file;
    for (QAction* action : form->File1.actions())
      file << (action->isSeparator() ? "-" : action->text());
    QCOMPARE(file.mid(0, 4),
             QStringList({"Open &MAT", "Open Sprite...", "Import Picture...", "-"}));
    QStringList save_as;
    for (QAction* action : form->SaveMATas1.actions()) save_as << action->text();
    QCOMPARE(save_as, QStringList({"BMP", "JPG", "PNG"}));
  }

  // Two pictures in the order chosen: two cels of two mip levels, each keeping its indices, written
  // where the save dialog says (offered beside the first picture) and opened.
  void ImportedPicturesBecomeTheCelsOfTheTextureOpened() {
    const std::string first = dir->Write("paint/first.png", IndexedPng(8, 4, 0));
    const std::string second = dir->Write("paint/second.png", IndexedPng(8, 4, 9));
    const std::string out = *dir / "wall.mat";
    answers->ChooseFiles({second, first});
    AnswerImportDialog({0, false, 2, false}, "2 pictures, one cel each: second.png ... first.png");
    answers->ChooseFile(out);
    form->ImportPicture1.trigger();

    QVERIFY(answers->Messages().empty());
    const auto& dialogs = answers->FileDialogs();
    QCOMPARE(dialogs.size(), std::size_t{2});
    QVERIFY(dialogs[0].multiple && !dialogs[0].save);
    QCOMPARE(dialogs[0].filter, std::string(kPictureFilter));
    QVERIFY(dialogs[1].save);
    QCOMPARE(dialogs[1].filter, std::string("JK/MotS Textures|*.mat"));
    QCOMPARE(dialogs[1].file_name, *dir / "paint/second.mat");

    const fixture::MatFields mat = MatAt(out);
    QCOMPARE(mat.blocks.size(), std::size_t{2});
    QCOMPARE(mat.blocks[0].mips, 2u);
    QVERIFY(mat.blocks[0].levels[0] == IndicesOf(8, 4, 9));
    QVERIFY(mat.blocks[1].levels[0] == IndicesOf(8, 4, 0));
    QCOMPARE(mat.blocks[1].levels[1].size(), std::size_t{4 * 2});
    QCOMPARE(form->Label14.text(), Q(out));
    QCOMPARE(form->Label10.text(), QString("8"));
    QCOMPARE(form->Label15.text(), QString("2"));
    QCOMPARE(form->Label17.text(), QString("2"));
    QVERIFY(std::equal(mat.blocks[0].levels[0].begin(), mat.blocks[0].levels[0].begin() + 8,
                       form->Image1.Picture()->ScanLine(0)));

    // The same pictures through the code of `tallowmere-cli import` give the same bytes.
    TImportPictures pictures = ReadImportPictures(files, {second, first}, 2);
    QVERIFY(pictures.failures.empty());
    TImportOptions options;
    options.mips = 2;
    QVERIFY(fixture::ReadFileBytes(out) ==
            MatFileBytes(ImportTexture(pictures.cels, options, DefaultPalette)));
  }

  // Each choice of the dialog reaches the texture as import's option of the same name does.
  void TheDialogsChoicesReachTheTexture_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("transparent");
    QTest::addColumn<int>("bits");
    QTest::addColumn<unsigned>("transparent_flag");
    QTest::newRow("indexed") << 0 << false << 8 << 0u;
    QTest::newRow("indexed, transparent") << 0 << true << 8 << 1u;
    QTest::newRow("RGB565") << 1 << false << 16 << 0u;
    QTest::newRow("ARGB1555") << 2 << false << 16 << 1u;
  }
  void TheDialogsChoicesReachTheTexture() {
    QFETCH(int, format);
    QFETCH(bool, transparent);
    QFETCH(int, bits);
    QFETCH(unsigned, transparent_flag);
    const std::string picture = dir->Write("red.png", IndexedPng(4, 4, 40));
    const std::string out = *dir / "red.mat";
    Import({picture}, {format, transparent, 1, false}, out);
    QVERIFY(answers->Messages().empty());
    const fixture::MatFields mat = MatAt(out);
    QCOMPARE(int(mat.header[5]), bits);
    QCOMPARE(mat.blocks.at(0).transparent, transparent_flag);
    QCOMPARE(form->Label14.text(), Q(out));
  }

  // Every caption of the dialog fits; a long list of pictures is cut in the middle, whole in its
  // tool tip.
  void TheImportDialogsTextsFit() {
    const std::vector<std::string> pictures = {
        *dir / "first_frame_of_a_torch_flame_painted_at_dusk.png", *dir / "b.png",
        *dir / "last_frame_of_a_torch_flame_painted_at_dusk.png"};
    answers->HandleDialog([](QDialog& dialog) {
      for (QLabel* label : dialog.findChildren<QLabel*>()) {
        const QRect needed = label->fontMetrics().boundingRect(label->rect(), 0, label->text());
        QVERIFY2(needed.width() <= label->width() && needed.height() <= label->height(),
                 qPrintable("clipped: " + label->text()));
      }
      auto& import = static_cast<TImportDialog&>(dialog);
      QVERIFY(import.Label2.text().startsWith("3 pictures, one cel each: "));
      QVERIFY(import.Label2.text().contains(QChar(0x2026)));
      QVERIFY(import.Label2.text().endsWith("at_dusk.png"));
      QCOMPARE(import.Label2.toolTip(),
               QString("3 pictures, one cel each: first_frame_of_a_torch_flame_painted_at_dusk.png "
                       "... last_frame_of_a_torch_flame_painted_at_dusk.png"));
      dialog.reject();
    });
    QVERIFY(!form->ImportDialog1.Execute(pictures, "Built-in palette"));
  }

  // Cancelled at any step, nothing is written and the window stays as it was.
  void ACancelledImportWritesNothing() {
    const std::string picture = dir->Write("red.png", IndexedPng(4, 4, 40));
    answers->CancelFileDialog();
    form->ImportPicture1.trigger();
    answers->ChooseFiles({picture});
    answers->HandleDialog([](QDialog& dialog) { dialog.reject(); });
    form->ImportPicture1.trigger();
    answers->ChooseFiles({picture});
    AnswerImportDialog({});
    answers->CancelFileDialog();
    form->ImportPicture1.trigger();
    QCOMPARE(fixture::FilesIn(dir->Path()), std::vector<std::string>{"red.png"});
    QCOMPARE(form->Label14.text(), QString("n/a"));
    QVERIFY(answers->Messages().empty());
  }

  // Every picture that cannot become a cel is named with its reason before anything is asked or
  // written.
  void PicturesThatCannotBeCelsAreNamedAndNothingIsWritten() {
    const std::string good = dir->Write("good.png", IndexedPng(4, 4, 0));
    const std::string junk = dir->Write("junk.png", std::string("not a picture"));
    const std::string odd = dir->Write("odd.png", IndexedPng(6, 3, 0));
    answers->ChooseFiles({good, junk, odd});
    AnswerImportDialog({0, false, 2, false});
    answers->CloseMessageBox();
    form->ImportPicture1.trigger();
    const std::vector<std::string> messages = answers->TakeMessageTexts();
    QCOMPARE(messages.size(), std::size_t{1});
    const TImportPictures expected = ReadImportPictures(files, {good, junk, odd}, 2);
    QCOMPARE(expected.failures.size(), std::size_t{2});
    QCOMPARE(messages[0], "The pictures cannot be made into a texture:\r\n" + junk + ": " +
                              expected.failures[0].message + "\r\n" + odd + ": " +
                              expected.failures[1].message);
    QCOMPARE(answers->FileDialogs().size(), std::size_t{1});
    QCOMPARE(fixture::FilesIn(dir->Path()).size(), std::size_t{3});
  }

  // What the games will not like is shown once the texture is written and open.
  void TheImportsWarningsAreShown() {
    const std::string odd = dir->Write("odd.png", IndexedPng(6, 4, 0));
    const std::string out = *dir / "odd.mat";
    answers->ChooseFiles({odd});
    AnswerImportDialog({});
    answers->ChooseFile(out);
    answers->CloseMessageBox();
    form->ImportPicture1.trigger();
    QCOMPARE(
        answers->TakeMessageTexts(),
        std::vector<std::string>{"The texture is made, but the games may not like it:\r\n" + odd +
                                 ": sides of 6 x 4 pixels; the games want powers of "
                                 "two"});
    QCOMPARE(answers->Messages().back().icon, TMessageIcon::kWarning);
    QCOMPARE(form->Label14.text(), Q(out));
  }

  // Pictures dropped on the window start the import with them, in the order dropped; a MAT file
  // among them is opened instead.
  void DroppedPicturesStartTheImport() {
    const std::string bmp_picture =
        dir->Write("b.BMP", fixture::Bmp({.width = 2, .height = 2, .rows = fixture::Bytes(12, 0)}));
    const std::string png_picture = dir->Write("a.png", IndexedPng(2, 2, 5));
    const std::string out = *dir / "dropped.mat";
    answers->HandleDialog([](QDialog& shown) {
      QCOMPARE(static_cast<TImportDialog&>(shown).Label2.text(),
               QString("2 pictures, one cel each: b.BMP ... a.png"));
      shown.accept();
    });
    answers->ChooseFile(out);
    QVERIFY(Drop({Q(dir->Write("notes.txt", std::string("x"))), Q(bmp_picture), Q(png_picture)}));
    QVERIFY(answers->Messages().empty());
    QCOMPARE(answers->FileDialogs().size(), std::size_t{1});  // the save dialog only
    QCOMPARE(MatAt(out).blocks.size(), std::size_t{2});
    QVERIFY(MatAt(out).blocks[1].levels[0] == IndicesOf(2, 2, 5));
    QCOMPARE(form->Label14.text(), Q(out));

    const std::string mat = dir->Write("t.mat", fixture::PatternMat(4, 4));
    QVERIFY(Drop({Q(png_picture), Q(mat)}));
    QCOMPARE(form->Label14.text(), Q(mat));
    QVERIFY(!Drop({Q(*dir / "notes.txt")}));
  }

  // Save MAT as > PNG writes the cel shown as `export` writes it: an 8-bit cut-out with its colour
  // key transparent, a 16-bit 1555 texture with its alpha, a 565 one without.
  void SavingAPngWritesTheCelShownAsExportDoes_data() {
    QTest::addColumn<int>("bits");
    QTest::addColumn<bool>("transparent");
    QTest::addColumn<int>("colour_type");
    QTest::newRow("8-bit cut-out") << 8 << true << 3;
    QTest::newRow("8-bit opaque") << 8 << false << 3;
    QTest::newRow("16-bit 565") << 16 << false << 2;
    QTest::newRow("16-bit 1555") << 16 << true << 6;
  }
  void SavingAPngWritesTheCelShownAsExportDoes() {
    QFETCH(int, bits);
    QFETCH(bool, transparent);
    QFETCH(int, colour_type);
    fixture::MatParts parts;
    parts.bits = std::uint32_t(bits);
    if (bits == 16) parts.masks = transparent ? fixture::kMasks1555 : fixture::kMasks565;
    for (int seed : {1, 2}) {
      parts.textures.push_back(fixture::PatternTexture(seed, 8, 4, 1, std::uint32_t(bits)));
      parts.textures.back().transparent = transparent;
    }
    const std::string mat = dir->Write("cels.mat", fixture::Material(parts));
    answers->ChooseFile(mat);
    form->OpenMAT1.trigger();
    form->SpinEdit1.setValue(1);
    const std::string png = *dir / "shown.png";
    answers->ChooseFile(png);
    form->PNG1.trigger();
    QVERIFY(answers->Messages().empty());
    QCOMPARE(answers->FileDialogs().back().filter, std::string("PNG|*.png"));
    QCOMPARE(answers->FileDialogs().back().file_name, std::string("cels.png"));
    QCOMPARE(PngColourType(png), colour_type);
    const std::string exported = *dir / "exported.png";
    SavePicture(OpenTexturePicture(files, mat, DefaultPalette, {1, 0}), exported);
    QVERIFY(fixture::ReadFileBytes(png) == fixture::ReadFileBytes(exported));
  }

  void SavingAPngBeforeAnyTextureSaysSo() {
    answers->CloseMessageBox();
    form->PNG1.trigger();
    QCOMPARE(answers->TakeMessageTexts(), std::vector<std::string>{kNoTextureMessage});
    QVERIFY(answers->FileDialogs().empty());
  }

  // A picture saved as PNG and imported again gives the texture back byte for byte.
  void APngSavedAndImportedGivesTheTextureBack() {
    fixture::MatParts parts;
    parts.textures = {fixture::PatternTexture(4, 16, 8)};
    parts.textures[0].transparent = true;
    const std::string mat = dir->Write("cutout.mat", fixture::Material(parts));
    answers->ChooseFile(mat);
    form->OpenMAT1.trigger();
    const std::string png = *dir / "cutout.png";
    answers->ChooseFile(png);
    form->PNG1.trigger();
    const std::string again = *dir / "again.mat";
    Import({png}, {}, again);
    QVERIFY(answers->Messages().empty());
    const fixture::MatFields before = MatAt(mat);
    const fixture::MatFields after = MatAt(again);
    QCOMPARE(after.blocks.at(0).transparent, 1u);
    QVERIFY(after.blocks[0].levels == before.blocks.at(0).levels);
  }
};

TALLOWMERE_QT_TEST(TexturePicturesTest)

#include "texture_pictures_test.moc"
