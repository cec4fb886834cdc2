// The window on whole textures: the cel group (cels, format, mip levels, the Cel box and Animate),
// transparent pixels over a checkerboard and 16-bit textures in true colour.
#include <QImage>
#include <QTest>
#include <memory>
#include <string>

#include "app/window/main_window.h"
#include "app/window/start_up.h"
#include "app/window/tests/window_test.h"
#include "imaging/bmp24_writer.h"
#include "imaging/jpeg_writer.h"
#include "imaging/material.h"
#include "imaging/palette.h"
#include "platform/qt/guarded_call.h"
#include "sprite/sprite_sizing.h"
#include "testing/fixtures.h"
#include "testing/qt_tests.h"
#include "testing/temp_settings_store.h"
#include "testing/test_answers.h"

namespace {

using fixture::Bytes;
using fixture::MatParts;
using fixture::PatternTexture;

// Three cels of their own sizes: 16 × 8 with four mip levels, 5 × 3 cut out, 32 × 32.
MatParts ThreeCels() {
  // Cel 1's colour key is the first pixel of the same PatternTexture call that builds that cel, so
  // at least one of its pixels is see-through.
  MatParts parts;
  parts.textures = {PatternTexture(0, 16, 8, 4), PatternTexture(1, 5, 3),
                    PatternTexture(2, 32, 32)};
  parts.textures[1].transparent = true;
  parts.textures[1].colour_key = PatternTexture(1, 5, 3).pixels[0];
  return parts;
}

// Every cel is 64 × 64, so switching cels never changes the size.
MatParts SameSize(int cels) {
  MatParts parts;
  for (int i = 0; i < cels; ++i) parts.textures.push_back(PatternTexture(i, 64, 64));
  return parts;
}

// These are the checkerboard's two greys from preview_image.cpp.
bool IsCheckerGrey(QRgb colour) {
  return colour == qRgb(0xCC, 0xCC, 0xCC) || colour == qRgb(0x99, 0x99, 0x99);
}

}  // namespace

class CelGroupTest : public TWindowTest {
  Q_OBJECT

 private:
  // Writes the bytes under dir, queues the path as the file dialog's answer, then triggers File >
  // Open MAT.
  std::string Open(const std::string& relative, const Bytes& bytes) {
    const std::string path = dir->Write(relative, bytes);
    answers->ChooseFile(path);
    form->OpenMAT1.trigger();
    return path;
  }
  // Flattens the preview's 8-bit picture row by row, Width bytes per row. It dereferences
  // Picture(), so it suits 8-bit textures only.
  Bytes ShownPixels() {
    const TBitmap8* picture = form->Image1.Picture();
    Bytes pixels;
    for (int y = 0; y < picture->Height(); ++y)
      pixels.insert(pixels.end(), picture->ScanLine(y), picture->ScanLine(y) + picture->Width());
    return pixels;
  }
  // Decodes the same material separately at mip level 0 with DefaultPalette, giving the expected
  // pixels in ShownPixels' layout.
  Bytes CelPixels(const MatParts& parts, int cel) {
    const TMaterial material(fixture::Material(parts));
    const auto bitmap = material.IndexedPicture(cel, 0, DefaultPalette);
    Bytes pixels;
    for (int y = 0; y < bitmap->Height(); ++y)
      pixels.insert(pixels.end(), bitmap->ScanLine(y), bitmap->ScanLine(y) + bitmap->Width());
    return pixels;
  }
  // One tick of the timer, guarded as its connection runs it.
  void Tick() {
    RunGuarded([this] { form->Timer1Timer(); });
  }
  // The colour drawn at a picture's pixel, the preview at the picture's own size.
  QRgb Drawn(int x, int y) { return form->Image1.grab().toImage().pixel(x, y); }

 private slots:
  void initTestCase() { InitialiseApplication(); }

  void init() {
    StartTest();
    OpenWindow();
  }
  void cleanup() {
    // Every test must leave EndTest nothing pending.
    const std::size_t pending = EndTest();
    QCOMPARE(pending, std::size_t{0});
  }

  void TheCelGroupStartsEmptyBesideTheOthers() {
    form->show();
    QCOMPARE(form->GroupBox5.title(), QString("Cels"));
    // The Cels box must sit inside Panel1 and overlap none of the other boxes.
    QVERIFY(form->Panel1.rect().contains(form->GroupBox5.geometry()));
    const QList<QWidget*> others = {&form->GroupBox1, &form->GroupBox2, &form->Panel2,
                                    &form->GroupBox3, &form->GroupBox4};
    for (QWidget* other : others) {
      QVERIFY2(!other->geometry().intersects(form->GroupBox5.geometry()),
               qPrintable(other->objectName()));
    }
    for (const char* name : {"Label15", "Label16", "Label17", "SpinEdit1", "CheckBox1"}) {
      auto* widget = form->findChild<QWidget*>(name);
      QVERIFY2(widget != nullptr, name);
      QVERIFY(form->GroupBox5.rect().contains(widget->geometry()));
    }
    for (QLabel* label : {&form->Label15, &form->Label16, &form->Label17})
      QCOMPARE(label->text(), QString("n/a"));
    QVERIFY(!form->SpinEdit1.isEnabled());
    QVERIFY(!form->CheckBox1.isEnabled());
    QCOMPARE(form->CheckBox1.text(), QString("Animate"));
    QCOMPARE(form->Timer1.objectName(), QString("Timer1"));
    // At 125 ms per tick, Animate shows eight cels a second.
    QCOMPARE(form->Timer1.interval(), 125);
    QVERIFY(!form->Timer1.isActive());
  }

  void OpeningATextureOfSeveralCelsFillsTheGroup() {
    Open("three.mat", fixture::Material(ThreeCels()));
    QVERIFY(answers->TakeMessageTexts().empty());
    QCOMPARE(form->Label15.text(), QString("3"));
    QCOMPARE(form->Label16.text(), QString("8-bit"));
    QCOMPARE(form->Label17.text(), QString("4"));
    QCOMPARE(form->SpinEdit1.minimum(), 0);
    // The range is 0 to the cel count minus one: 3 cels give 0 to 2.
    QCOMPARE(form->SpinEdit1.maximum(), 2);
    QCOMPARE(form->SpinEdit1.value(), 0);
    QVERIFY(form->SpinEdit1.isEnabled());
    QVERIFY(form->CheckBox1.isEnabled());
    // Label10 is the shown cel's width, 16 for cel 0.
    QCOMPARE(form->Label10.text(), QString("16"));
    QCOMPARE(ShownPixels(), CelPixels(ThreeCels(), 0));
  }

  // The preview, the sizes and Save MAT as follow the cel shown.
  void TheCelBoxShowsTheChosenCel() {
    Open("three.mat", fixture::Material(ThreeCels()));
    form->SpinEdit1.setValue(1);
    QVERIFY(answers->TakeMessageTexts().empty());
    QCOMPARE(ShownPixels(), CelPixels(ThreeCels(), 1));
    QCOMPARE(form->Label10.text(), QString("5"));
    QCOMPARE(form->Label12.text(), QString("3"));
    // Cel 1 is 5 pixels wide, so the sprite size becomes that width in JKU, and Edit5 follows.
    QCOMPARE(form->Label4.text(), QString::fromStdString(JkuText(PixelsToBaseJku(5))));
    QCOMPARE(form->Edit5.text(), form->Label4.text());
    QCOMPARE(form->Image1.size(), QSize(5, 3));
    QCOMPARE(form->Label16.text(), QString("8-bit transparent"));
    QCOMPARE(form->Label17.text(), QString("1"));

    const std::string bmp = dir->Path() + "/cel.bmp";
    answers->ChooseFile(bmp);
    form->BMP1.trigger();
    const TMaterial material(fixture::Material(ThreeCels()));
    // BMP export saves the cel on show, cel 1, not cel 0.
    QVERIFY(fixture::ReadFileBytes(bmp) ==
            material.IndexedPicture(1, 0, DefaultPalette)->BmpFileBytes());

    form->SpinEdit1.setValue(2);
    QCOMPARE(form->Label10.text(), QString("32"));
    form->SpinEdit1.setValue(0);
    QCOMPARE(ShownPixels(), CelPixels(ThreeCels(), 0));
    // Going back to cel 0 restores its mip count of 4.
    QCOMPARE(form->Label17.text(), QString("4"));
  }

  // A new size is shown as the track bar stands; cels of the sprite's size change nothing else.
  void CelsOfOneSizeKeepTheSpriteBoxesAndTheScale() {
    Open("same.mat", fixture::Material(SameSize(2)));
    // With the track bar at its end, the 64 × 64 cel is drawn at 128 × 128.
    QTest::keyClick(&form->TrackBar1, Qt::Key_End);
    QCOMPARE(form->Image1.size(), QSize(128, 128));
    form->Edit5.setText("7");
    form->SpinEdit1.setValue(1);
    QCOMPARE(ShownPixels(), CelPixels(SameSize(2), 1));
    QCOMPARE(form->Image1.size(), QSize(128, 128));
    // A cel of the same size keeps the size typed by hand.
    QCOMPARE(form->Edit5.text(), QString("7"));

    Open("three.mat", fixture::Material(ThreeCels()));
    form->SpinEdit1.setValue(2);
    // The track bar keeps position 4. Cel 2's 32 × 32 is drawn at 64 × 64, twice its size, as the
    // 64 × 64 cels were drawn at 128. Edit5 is recomputed, dropping the typed 7.
    QCOMPARE(form->TrackBar1.value(), 4);
    QCOMPARE(form->Image1.size(), QSize(64, 64));
    QCOMPARE(form->Edit5.text(), QString("0.20"));
  }

  void AnimatePlaysTheCelsInTurn() {
    Open("three.mat", fixture::Material(ThreeCels()));
    form->CheckBox1.setChecked(true);
    QVERIFY(form->Timer1.isActive());
    // Starting from cel 0, ticks over three cels go 1, 2, then wrap to 0.
    for (int expected : {1, 2, 0, 1}) {
      Tick();
      QCOMPARE(form->SpinEdit1.value(), expected);
      QCOMPARE(ShownPixels(), CelPixels(ThreeCels(), expected));
    }
    form->CheckBox1.setChecked(false);
    QVERIFY(!form->Timer1.isActive());

    // A texture of one cel ends the animation and disables both controls.
    form->CheckBox1.setChecked(true);
    // Animate is checked first to show that opening this texture clears it.
    Open("one.mat", fixture::PatternMat(8, 8));
    QCOMPARE(form->Label15.text(), QString("1"));
    QVERIFY(!form->CheckBox1.isChecked());
    QVERIFY(!form->CheckBox1.isEnabled());
    QVERIFY(!form->SpinEdit1.isEnabled());
    QVERIFY(!form->Timer1.isActive());
  }

  // A cel that cannot be read ends the animation with one message; the cel before stays shown.
  void ACelThatCannotBeReadSaysWhyOnce() {
    Bytes cut = fixture::Material(ThreeCels());
    // Dropping the last byte cuts only texture 2, so cels 0 and 1 still decode.
    cut.resize(cut.size() - 1);
    Open("cut.mat", cut);
    const std::string why = "MAT file is cut short: the file ends inside texture 2";
    // This queues the answer for the one message box expected.
    answers->CloseMessageBox();
    form->SpinEdit1.setValue(2);
    QCOMPARE(answers->TakeMessageTexts(), std::vector<std::string>{why});
    // The failed change puts the spin box back on the cel still shown.
    QCOMPARE(form->SpinEdit1.value(), 0);
    QCOMPARE(ShownPixels(), CelPixels(ThreeCels(), 0));

    form->CheckBox1.setChecked(true);
    Tick();
    QCOMPARE(form->SpinEdit1.value(), 1);
    answers->CloseMessageBox();
    // This second tick moves to cel 2, which fails, stops the animation and leaves cel 1.
    Tick();
    QCOMPARE(answers->TakeMessageTexts(), std::vector<std::string>{why});
    QVERIFY(!form->CheckBox1.isChecked());
    QVERIFY(!form->Timer1.isActive());
    QCOMPARE(form->SpinEdit1.value(), 1);
    QCOMPARE(ShownPixels(), CelPixels(ThreeCels(), 1));
  }

  void TransparentPixelsShowTheCheckerboard() {
    MatParts parts;
    // The check at 881 needs index 16 at pixel 1, and index 7 at pixel 0 is the colour key.
    parts.textures = {fixture::MatTexture{2, 1, 1, true, 7, {7, 16}}};
    Open("cutout.mat", fixture::Material(parts));
    QCOMPARE(form->Label16.text(), QString("8-bit transparent"));
    QCOMPARE(qAlpha(form->Image1.Image().color(7)), 0);
    QVERIFY(IsCheckerGrey(Drawn(0, 0)));
    // Entry 16 of the RGB palette starts at byte 3 × 16 = 48.
    QCOMPARE(Drawn(1, 0), qRgb(DefaultPalette[48], DefaultPalette[49], DefaultPalette[50]));
    // Without the flag index 7 is a colour like any other.
    parts.textures[0].transparent = false;
    Open("opaque.mat", fixture::Material(parts));
    // Entry 7 starts at byte 3 × 7 = 21.
    QCOMPARE(Drawn(0, 0), qRgb(DefaultPalette[21], DefaultPalette[22], DefaultPalette[23]));
  }

  void SixteenBitTexturesShowAndSaveInTrueColour() {
    MatParts parts;
    parts.bits = 16;
    parts.textures = {fixture::MatTexture{2, 1, 1, true, 0, {0x1F, 0x00, 0x00, 0xFC}}};
    const Bytes bytes = fixture::Material(parts);
    Open("deep.mat", bytes);
    QVERIFY(answers->TakeMessageTexts().empty());
    // A 16-bit texture fills only the true-colour picture, so the 8-bit accessor is empty.
    QVERIFY(form->Image1.Picture() == nullptr);
    QVERIFY(form->Image1.TrueColourPicture() != nullptr);
    QCOMPARE(form->Label16.text(), QString("16-bit 1555"));
    QCOMPARE(form->Label10.text(), QString("2"));
    // 0x001F: blue without the alpha bit; 0xFC00: opaque red.
    QVERIFY(IsCheckerGrey(Drawn(0, 0)));
    QCOMPARE(Drawn(1, 0), qRgb(255, 0, 0));

    const TRgbaImage image = TMaterial(bytes).TrueColourPicture(0, 0);
    const std::string bmp = dir->Path() + "/deep.bmp";
    answers->ChooseFile(bmp);
    form->BMP1.trigger();
    // Both exports are compared with TMaterial's own decode of cel 0 at level 0.
    QVERIFY(fixture::ReadFileBytes(bmp) == Bmp24FileBytes(image));
    const std::string jpeg = dir->Path() + "/deep.jpg";
    answers->ChooseFile(jpeg);
    form->JPG1.trigger();
    QVERIFY(fixture::ReadFileBytes(jpeg) == CompressJpeg(image));
    QVERIFY(answers->TakeMessageTexts().empty());

    parts.textures[0].transparent = false;
    Open("opaque.mat", fixture::Material(parts));
    QCOMPARE(form->Label16.text(), QString("16-bit 565"));
    // Without the transparent flag the pixel reads as 565, whose low five bits are blue: 0x1F is
    // full blue, so it is drawn as 0, 0, 255.
    QCOMPARE(Drawn(0, 0), qRgb(0, 0, 255));
  }
};

TALLOWMERE_QT_TEST(CelGroupTest)
#include "cel_group_test.moc"
