// View > Colormap... and View > Built-in Palette: the colormap chosen in the first game's container
// or on disk colours the preview and the saved pictures, names itself in the status bar and is kept
// for later starts; one stored that cannot be read is reported and the built-in palette used.
#include <QApplication>
#include <QListWidget>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>

#include "app/settings/colormap_setting.h"
#include "app/settings/container_settings.h"
#include "app/window/main_window.h"
#include "app/window/start_up.h"
#include "app/window/tests/test_colormap.h"
#include "app/window/tests/window_test.h"
#include "imaging/palette.h"
#include "testing/fixtures.h"
#include "testing/list_clicks.h"
#include "testing/qt_tests.h"
#include "testing/temp_settings_store.h"
#include "testing/test_answers.h"
#include "vfs/game_files.h"

namespace {

QList<QRgb> ColoursOf(const TPalette& palette) {
  QList<QRgb> colours;
  for (int i = 0; i < 256; ++i)
    colours << qRgb(palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]);
  return colours;
}

}  // namespace

class ColormapViewTest : public TWindowTest {
  Q_OBJECT

 private:
  std::string gob;

  void Open(const std::string& path) {
    answers->ChooseFile(path);
    form->OpenMAT1.trigger();
  }
  QList<QRgb> Shown() const { return form->Image1.Image().colorTable(); }
  QString Panel() const { return form->StatusBar1Colormap.text(); }
  // Chooses the file `name` in the browse dialog, which starts at misc\cmp of the container.
  void ChooseInContainer(const QString& name) {
    answers->HandleDialog([this, name](QDialog&) {
      QCOMPARE(form->GetFileOpen.CurrentDir(), std::string("misc\\cmp"));
      ClickListItem(form->GetFileOpen.DirList, name);
      QTest::mouseClick(&form->GetFileOpen.BNOpen, Qt::LeftButton);
    });
    form->Colormap1.trigger();
  }

 private slots:
  void initTestCase() { InitialiseApplication(); }
  void init() {
    StartTest();
    StoreContainerSettings();  // the Options dialog was confirmed once
    gob = dir->Write("Resource/res2.gob",
                     fixture::Gob2({{"misc\\cmp\\dark.cmp", TestColormap()},
                                    {"misc\\cmp\\plain.cmp", fixture::Bytes(17216, 0)},
                                    {"mat\\wall.mat", fixture::PatternMat(16, 16)}}));
    OpenWindow();
  }
  void cleanup() {
    const std::size_t pending = EndTest();
    QCOMPARE(pending, std::size_t{0});
  }

  void TheBuiltInPaletteIsTheDefault() {
    QCOMPARE(Panel(), QString("Built-in palette"));
    Open(dir->Write("t.mat", fixture::PatternMat(8, 8)));
    QCOMPARE(Shown(), ColoursOf(DefaultPalette));
  }

  // In the first game's container: the preview takes the colormap's colours at once, at the size
  // the track bar gave it; the BMP saved carries them; a restart keeps them; the built-in palette
  // comes back from the menu, stored too.
  void AColormapFromTheFirstGamesContainerColoursEverything() {
    JkResourcePath = gob;
    Open(dir->Write("t.mat", fixture::PatternMat(64, 64)));
    QTest::keyClick(&form->TrackBar1, Qt::Key_Right);
    const std::vector<std::uint8_t> pixels(form->Image1.Picture()->ScanLine(5),
                                           form->Image1.Picture()->ScanLine(5) + 64);
    ChooseInContainer("dark.cmp");
    QVERIFY(answers->FileDialogs().size() == 1);  // the open command's only
    QCOMPARE(answers->FileDialogs().back().filter, std::string("JK/MotS Textures|*.mat"));
    QVERIFY(answers->Messages().empty());
    QCOMPARE(Shown(), ColoursOf(TestColormapPalette()));
    QCOMPARE(form->Image1.size(), QSize(80, 80));
    QVERIFY(std::equal(pixels.begin(), pixels.end(), form->Image1.Picture()->ScanLine(5)));
    QCOMPARE(Panel(), QString("dark.cmp"));
    QCOMPARE(LoadColormapSetting(), gob + ">misc\\cmp\\dark.cmp");

    const std::string bmp = *dir / "t.bmp";
    answers->ChooseFile(bmp);
    form->BMP1.trigger();
    QVERIFY(fixture::BmpPalette(bmp) == TestColormapPalette());
    const std::string jpeg = *dir / "t.jpg";
    answers->ChooseFile(jpeg);
    form->JPG1.trigger();
    QImage decoded(QString::fromStdString(jpeg));
    QVERIFY(!decoded.isNull());
    // Index 0 is (255, 0, 127) in the colormap's colours, black in the built-in palette.
    QVERIFY(qRed(decoded.pixel(0, 0)) > 200 && qGreen(decoded.pixel(0, 0)) < 60);

    form = std::make_unique<TForm1>(files);
    QCOMPARE(Panel(), QString("dark.cmp"));
    Open("wall.mat");
    QCOMPARE(Shown(), ColoursOf(TestColormapPalette()));
    // A colour MAT takes its colour from it too.
    Open(dir->Write("blue.mat", fixture::ColourMat(9)));
    QCOMPARE(Shown(), ColoursOf(TestColormapPalette()));

    form->BuiltinPalette1.trigger();
    QCOMPARE(Shown(), ColoursOf(DefaultPalette));
    QCOMPARE(Panel(), QString("Built-in palette"));
    QCOMPARE(LoadColormapSetting(), std::string());
    form = std::make_unique<TForm1>(files);
    Open("wall.mat");
    QCOMPARE(Shown(), ColoursOf(DefaultPalette));
    QVERIFY(answers->Messages().empty());
  }

  // Without a first game's container the open-file dialog comes first, as the chooser's does; with
  // one, the browse dialog's disk button leads to it.
  void AColormapOnDisk() {
    const std::string loose = dir->Write("cmp/Dark.CMP", TestColormap());
    Open(dir->Write("t.mat", fixture::PatternMat(8, 8)));
    answers->ChooseFile(loose);
    form->Colormap1.trigger();
    QCOMPARE(answers->FileDialogs().back().filter, std::string(kColormapFilter));
    QCOMPARE(Shown(), ColoursOf(TestColormapPalette()));
    QCOMPARE(Panel(), QString("Dark.CMP"));
    QCOMPARE(LoadColormapSetting(), loose);

    form->BuiltinPalette1.trigger();
    JkResourcePath = gob;
    answers->HandleDialog(
        [this](QDialog&) { QTest::mouseClick(&form->GetFileOpen.BNDisk, Qt::LeftButton); });
    answers->ChooseFile(loose);
    form->Colormap1.trigger();
    QCOMPARE(Shown(), ColoursOf(TestColormapPalette()));
    QCOMPARE(LoadColormapSetting(), loose);
  }

  // Every cel takes the colormap's colours, and a cut-out texture keeps its see-through colour key
  // when it is recoloured.
  void CelsAndCutOutTexturesTakeTheColormap() {
    fixture::MatParts parts;
    parts.textures = {fixture::PatternTexture(1, 8, 8), fixture::PatternTexture(2, 8, 8)};
    parts.textures[1].transparent = true;
    parts.textures[1].colour_key = 5;
    Open(dir->Write("two.mat", fixture::Material(parts)));
    answers->ChooseFile(dir->Write("dark.cmp", TestColormap()));
    form->Colormap1.trigger();
    QCOMPARE(Shown(), ColoursOf(TestColormapPalette()));
    form->SpinEdit1.setValue(1);
    QCOMPARE(Shown()[4], ColoursOf(TestColormapPalette())[4]);
    QCOMPARE(qAlpha(Shown()[5]), 0);
    form->BuiltinPalette1.trigger();
    QCOMPARE(Shown()[4], ColoursOf(DefaultPalette)[4]);
    QCOMPARE(qAlpha(Shown()[5]), 0);
  }

  void CancellingTheChoiceChangesNothing() {
    JkResourcePath = gob;
    ChooseInContainer("dark.cmp");
    answers->HandleDialog(
        [this](QDialog&) { QTest::mouseClick(&form->GetFileOpen.BNCancel, Qt::LeftButton); });
    form->Colormap1.trigger();
    QCOMPARE(Panel(), QString("dark.cmp"));
    QCOMPARE(LoadColormapSetting(), gob + ">misc\\cmp\\dark.cmp");
  }

  // A choice that cannot be read is refused with the reason; the colormap in use stays.
  void AChosenColormapThatCannotBeReadIsRefused() {
    JkResourcePath = gob;
    ChooseInContainer("dark.cmp");
    answers->HandleDialog([this](QDialog&) {
      form->GetFileOpen.EBFname.setText("gone.cmp");
      QTest::mouseClick(&form->GetFileOpen.BNOpen, Qt::LeftButton);
    });
    answers->CloseMessageBox();
    form->Colormap1.trigger();
    QCOMPARE(answers->TakeMessageTexts(),
             std::vector<std::string>{"Cannot read the colormap " + gob +
                                      ">misc\\cmp\\gone.cmp: File not found: misc\\cmp\\gone.cmp"});
    QCOMPARE(Panel(), QString("dark.cmp"));
    QCOMPARE(LoadColormapSetting(), gob + ">misc\\cmp\\dark.cmp");
  }

  // The browse dialog shows the filter its list uses, and a size only for a file picked.
  void TheChooserShowsItsFilterAndASizeOnlyForAFile() {
    JkResourcePath = gob;
    answers->HandleDialog([this](QDialog&) {
      TGetFileOpen& chooser = form->GetFileOpen;
      QCOMPARE(chooser.CBFilter.currentText(), QString("CMP&GOB Files"));
      QCOMPARE(chooser.LBFileSize.text(), QString());
      ClickListItem(chooser.DirList, "dark.cmp");
      QCOMPARE(chooser.LBFileSize.text(), QString("17Kb"));
      chooser.EBFname.setText("nothing.cmp");
      QCOMPARE(chooser.LBFileSize.text(), QString());
      QTest::mouseClick(&chooser.BNCancel, Qt::LeftButton);
    });
    form->Colormap1.trigger();
    QCOMPARE(Panel(), QString("Built-in palette"));
  }

  // A file that is no colormap (no "CMP " at its start, or too short for the palette) is refused
  // when chosen, and warned about as an unreadable one when stored.
  void AFileThatIsNotAColormapIsRefusedWhetherChosenOrStored() {
    JkResourcePath = gob;
    ChooseInContainer("dark.cmp");
    const std::string plain = gob + ">misc\\cmp\\plain.cmp";
    answers->HandleDialog([this](QDialog&) {
      ClickListItem(form->GetFileOpen.DirList, "plain.cmp");
      QTest::mouseClick(&form->GetFileOpen.BNOpen, Qt::LeftButton);
    });
    answers->CloseMessageBox();
    form->Colormap1.trigger();
    QCOMPARE(answers->TakeMessageTexts(),
             std::vector<std::string>{"Cannot read the colormap " + plain + ": " + plain +
                                      " is not a colormap"});
    QCOMPARE(Panel(), QString("dark.cmp"));
    QCOMPARE(LoadColormapSetting(), gob + ">misc\\cmp\\dark.cmp");

    const std::string texture = dir->Write("t.mat", fixture::PatternMat(8, 8));
    StoreColormapSetting(texture);
    answers->CloseMessageBox();
    form = std::make_unique<TForm1>(files);
    QCOMPARE(answers->TakeMessageTexts(),
             std::vector<std::string>{"Cannot read the colormap " + texture + ": " + texture +
                                      " is not a colormap. The built-in palette is used."});
    QCOMPARE(Panel(), QString("Built-in palette"));
  }

  // The stored colormap is gone: one Warning naming it and the reason when the window starts, a
  // texture given at start included; the built-in palette is used, and the setting stays. Textures
  // opened later say nothing more; once the file is back it colours them, and gone again it is
  // told again.
  void AStoredColormapThatCannotBeReadWarnsOnceAndKeepsTheSetting() {
    const std::string gone = *dir / "gone.cmp";
    StoreColormapSetting(gone);
    const std::string warning =
        "Cannot read the colormap " + gone + ": File not found. The built-in palette is used.";
    const std::string texture = dir->Write("t.mat", fixture::PatternMat(8, 8));
    answers->CloseMessageBox();
    TForms forms = CreateForms(files, InitialiseUnits(files), texture);
    TForm1& window = *forms.Form1;
    QCOMPARE(answers->TakeMessageTexts(), std::vector<std::string>{warning});
    QVERIFY(answers->Messages().back().icon == TMessageIcon::kWarning);
    QCOMPARE(window.StatusBar1Colormap.text(), QString("Built-in palette"));
    QCOMPARE(window.Label10.text(), QString("8"));
    QCOMPARE(window.Image1.Image().colorTable(), ColoursOf(DefaultPalette));

    const auto open = [&] {
      answers->ChooseFile(texture);
      window.OpenMAT1.trigger();
    };
    open();
    QVERIFY(answers->TakeMessageTexts().empty());
    QCOMPARE(window.Image1.Image().colorTable(), ColoursOf(DefaultPalette));
    QCOMPARE(LoadColormapSetting(), gone);

    dir->Write("gone.cmp", TestColormap());
    open();
    QVERIFY(answers->TakeMessageTexts().empty());
    QCOMPARE(window.Image1.Image().colorTable(), ColoursOf(TestColormapPalette()));
    QCOMPARE(window.StatusBar1Colormap.text(), QString("gone.cmp"));

    std::filesystem::remove(gone);
    answers->ChooseFile(texture);
    answers->CloseMessageBox();
    window.OpenMAT1.trigger();
    QCOMPARE(answers->TakeMessageTexts(), std::vector<std::string>{warning});
    QCOMPARE(window.Image1.Image().colorTable(), ColoursOf(DefaultPalette));
  }
};

TALLOWMERE_QT_TEST(ColormapViewTest)
#include "colormap_view_test.moc"
