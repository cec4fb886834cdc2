// The Light control: with a colormap in use, the texture is drawn through the row of the
// colormap's light table that the control stands at, the cels and the saved pictures too, and the
// status bar says the level; without one the control rests at full light.
#include <QApplication>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "app/window/main_window.h"
#include "app/window/start_up.h"
#include "app/window/tests/test_colormap.h"
#include "app/window/tests/window_test.h"
#include "imaging/colormap.h"
#include "imaging/palette.h"
#include "imaging/picture_file.h"
#include "testing/fixtures.h"
#include "testing/qt_tests.h"
#include "testing/test_answers.h"

namespace {

QList<QRgb> ColoursOf(const TPalette& palette) {
  QList<QRgb> colours;
  for (int i = 0; i < 256; ++i)
    colours << qRgb(palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]);
  return colours;
}

// An indexed PNG coloured with `palette` whose pixel (x, y) is index (x + 3y) mod 256.
fixture::Bytes PngIn(const TPalette& palette, int width, int height) {
  fixture::PngPicture png;
  png.width = width;
  png.height = height;
  png.colour_type = 3;
  png.palette.assign(palette.begin(), palette.end());
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) png.samples.push_back((x + 3 * y) % 256);
  }
  return fixture::Png(png);
}

}  // namespace

class LightLevelTest : public TWindowTest {
  Q_OBJECT

 private:
  std::string cmp;

  void Open(const std::string& path) {
    answers->ChooseFile(path);
    form->OpenMAT1.trigger();
  }
  // View > Colormap... with no game container set: the file dialog picks it on disk.
  void UseColormap() {
    answers->ChooseFile(cmp);
    form->Colormap1.trigger();
  }
  QList<QRgb> Shown() const { return form->Image1.Image().colorTable(); }
  void ExpectLevel(int level) {
    QCOMPARE(form->TrackBar2.value(), level);
    QCOMPARE(form->Panel4.Label19.text(), QString::number(level));
    QCOMPARE(form->StatusBar1Light.text(), QString("Light: %1").arg(level));
    QVERIFY(!form->StatusBar1Light.isHidden());
    QCOMPARE(Shown(), ColoursOf(LitTestPalette(level)));
  }

 private slots:
  void initTestCase() { InitialiseApplication(); }
  void init() {
    StartTest();
    cmp = dir->Write("dusk.cmp", LitTestColormap());
    OpenWindow();
  }
  void cleanup() {
    const std::size_t pending = EndTest();
    QCOMPARE(pending, std::size_t{0});
  }

  void WithoutAColormapTheControlRestsAtFullLight() {
    QCOMPARE(form->Panel4.geometry(), QRect(279, 15, 68, 236));
    QCOMPARE(form->Panel4.parentWidget(), &form->GroupBox3);
    QCOMPARE(form->TrackBar2.orientation(), Qt::Vertical);
    QCOMPARE(form->TrackBar2.minimum(), 0);
    QCOMPARE(form->TrackBar2.maximum(), kFullLight);
    QCOMPARE(form->TrackBar2.value(), kFullLight);
    QVERIFY(!form->TrackBar2.isEnabled());
    QVERIFY(form->StatusBar1Light.isHidden());
    Open(dir->Write("t.mat", fixture::PatternMat(8, 8)));
    QVERIFY(!form->TrackBar2.isEnabled());
    QCOMPARE(Shown(), ColoursOf(DefaultPalette));
    UseColormap();
    QVERIFY(form->TrackBar2.isEnabled());
    ExpectLevel(kFullLight);
  }

  // Each level draws each index through its row; the pixels stay the texture's.
  void MovingTheLightDrawsThePreviewThroughThatRow() {
    UseColormap();
    Open(dir->Write("t.mat", fixture::PatternMat(16, 16)));
    const std::vector<std::uint8_t> row(form->Image1.Picture()->ScanLine(3),
                                        form->Image1.Picture()->ScanLine(3) + 16);
    QTest::keyClick(&form->TrackBar2, Qt::Key_Down);
    ExpectLevel(62);
    QTest::keyClick(&form->TrackBar2, Qt::Key_PageDown);
    ExpectLevel(54);
    form->TrackBar2.setValue(0);  // dragged to the bottom
    ExpectLevel(0);
    QTest::keyClick(&form->TrackBar2, Qt::Key_Up);
    ExpectLevel(1);
    QVERIFY(std::equal(row.begin(), row.end(), form->Image1.Picture()->ScanLine(3)));
    QVERIFY(answers->Messages().empty());
  }

  // The BMP and the PNG saved carry the colours shown; the cels played and the next texture opened
  // are drawn at the level too.
  void SavedPicturesAndCelsFollowTheLevel() {
    UseColormap();
    fixture::MatParts parts;
    parts.textures = {fixture::PatternTexture(1, 8, 8), fixture::PatternTexture(2, 4, 4)};
    parts.textures[1].transparent = true;
    Open(dir->Write("two.mat", fixture::Material(parts)));
    form->TrackBar2.setValue(20);
    const std::string bmp = *dir / "dark.bmp";
    answers->ChooseFile(bmp);
    form->BMP1.trigger();
    QVERIFY(fixture::BmpPalette(bmp) == LitTestPalette(20));

    form->SpinEdit1.setValue(1);
    // Its colour key is drawn see-through; the other entries at the level.
    QCOMPARE(Shown().mid(1), ColoursOf(LitTestPalette(20)).mid(1));
    const std::string png = *dir / "dark.png";
    answers->ChooseFile(png);
    form->PNG1.trigger();
    const TPictureFile picture = ReadPictureFile(files, png);
    QVERIFY(picture.Indexed());
    QCOMPARE(picture.index_zero_alpha, std::uint8_t{0});
    const TPalette at_20 = LitTestPalette(20);
    QVERIFY(std::equal(at_20.begin() + 3, at_20.begin() + picture.colour_table.size(),
                       picture.colour_table.begin() + 3));

    Open(dir->Write("next.mat", fixture::PatternMat(8, 8)));
    ExpectLevel(20);
    QVERIFY(answers->Messages().empty());
  }

  // Back to the built-in palette, which has no light table: the control rests at full light,
  // disabled, and the status bar no longer speaks of light.
  void TheBuiltInPaletteTakesTheControlBackToFullLight() {
    UseColormap();
    Open(dir->Write("t.mat", fixture::PatternMat(8, 8)));
    form->TrackBar2.setValue(5);
    form->BuiltinPalette1.trigger();
    QCOMPARE(form->TrackBar2.value(), kFullLight);
    QVERIFY(!form->TrackBar2.isEnabled());
    QVERIFY(form->StatusBar1Light.isHidden());
    QCOMPARE(Shown(), ColoursOf(DefaultPalette));
    UseColormap();
    ExpectLevel(kFullLight);
  }

  // 16-bit textures take no colormap: every level shows their own colours.
  void SixteenBitTexturesKeepTheirColours() {
    UseColormap();
    fixture::MatParts parts;
    parts.bits = 16;
    parts.masks = fixture::kMasks565;
    parts.textures = {fixture::PatternTexture(3, 8, 8, 1, 16)};
    Open(dir->Write("colour.mat", fixture::Material(parts)));
    const QImage full = form->Image1.Image();
    form->TrackBar2.setValue(0);
    QCOMPARE(form->Image1.Image(), full);
    QCOMPARE(form->StatusBar1Light.text(), QString("Light: 0"));
  }

  // An import maps the pictures to the palette at full light, whatever level is shown: the indices
  // of a picture in that palette are kept. The texture then opens at the level shown.
  void AnImportMapsAtFullLightWhateverTheLevel() {
    UseColormap();
    form->TrackBar2.setValue(10);
    const std::string picture = dir->Write("painted.png", PngIn(LitTestPalette(kFullLight), 8, 8));
    const std::string out = *dir / "painted.mat";
    answers->ChooseFiles({picture});
    answers->HandleDialog([](QDialog& shown) {
      QCOMPARE(static_cast<TImportDialog&>(shown).Label6.text(), QString("dusk.cmp"));
      shown.accept();
    });
    answers->ChooseFile(out);
    form->ImportPicture1.trigger();
    QVERIFY(answers->Messages().empty());
    const fixture::MatFields mat = fixture::ReadMatFields(fixture::ReadFileBytes(out));
    fixture::Bytes indices;
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) indices.push_back(std::uint8_t((x + 3 * y) % 256));
    }
    QVERIFY(mat.blocks.at(0).levels.at(0) == indices);
    ExpectLevel(10);
  }
};

TALLOWMERE_QT_TEST(LightLevelTest)

#include "light_level_test.moc"
