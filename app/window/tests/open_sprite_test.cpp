// File > Open Sprite...: a sprite file read back fills the boxes, opens its texture as the games
// find it and puts the track bar where its size stands; saved again it is the same file. A damaged
// one is refused with its line and field, and nothing changes.
#include <QApplication>
#include <QRegularExpression>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "app/window/main_window.h"
#include "app/window/start_up.h"
#include "app/window/tests/window_test.h"
#include "sprite/sprite_sizing.h"
#include "testing/fixtures.h"
#include "testing/qt_tests.h"
#include "testing/test_answers.h"

namespace {

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

// The sprite line's texts after the material, as the boxes hold them.
struct Boxes {
  QString xoff, yoff, zoff, type, width, height, geo, light, tex, extralight;
};

}  // namespace

class OpenSpriteTest : public TWindowTest {
  Q_OBJECT

 private:
  void OpenTexture(const std::string& name) {
    answers->ChooseFile(name);
    form->OpenMAT1.trigger();
  }
  void OpenSprite(const std::string& path) {
    answers->ChooseFile(path);
    form->OpenSprite1.trigger();
  }
  void SaveSprite(const std::string& path) {
    answers->ChooseFile(path);
    form->Button1.click();
  }
  Boxes BoxesShown() const {
    return {form->Edit1.text(), form->Edit2.text(), form->Edit3.text(), form->Edit4.text(),
            form->Edit5.text(), form->Edit6.text(), form->Edit7.text(), form->Edit8.text(),
            form->Edit9.text(), form->Edit10.text()};
  }
  void ExpectBoxes(const Boxes& expected) {
    const Boxes shown = BoxesShown();
    QCOMPARE(shown.xoff, expected.xoff);
    QCOMPARE(shown.yoff, expected.yoff);
    QCOMPARE(shown.zoff, expected.zoff);
    QCOMPARE(shown.type, expected.type);
    QCOMPARE(shown.width, expected.width);
    QCOMPARE(shown.height, expected.height);
    QCOMPARE(shown.geo, expected.geo);
    QCOMPARE(shown.light, expected.light);
    QCOMPARE(shown.tex, expected.tex);
    QCOMPARE(shown.extralight, expected.extralight);
  }
  void MoveTrackBarTo(int position) {
    QTest::keyClick(&form->TrackBar1, Qt::Key_Home);
    for (int i = 0; i < position; ++i) QTest::keyClick(&form->TrackBar1, Qt::Key_Right);
  }

 private slots:
  void initTestCase() { InitialiseApplication(); }
  void init() {
    StartTest();
    // The texture 64 × 32 pixels, 0.20 × 0.10 JKU, found as the games find it: in mat\ of the
    // first game's container.
    JkResourcePath = dir->Write("Resource/res2.gob",
                                fixture::Gob2({{"mat\\fire.mat", fixture::PatternMat(64, 32)},
                                               {"3do\\mat\\deep.mat", fixture::PatternMat(8, 8)}}));
    OpenWindow();
  }
  void cleanup() {
    const std::size_t pending = EndTest();
    QCOMPARE(pending, std::size_t{0});
  }

  // Saved at each step with boxes of its own, a sprite file opens again in a new window with the
  // same boxes, the track bar at that step and the preview at its size; saved again where it was
  // read (the save dialog offers it), it is the same file byte for byte.
  void ASavedSpriteOpensAgainAndSavesBackUnchanged_data() {
    QTest::addColumn<int>("position");
    for (int position = kTrackBarMin; position <= kTrackBarMax; ++position)
      QTest::newRow(std::to_string(position).c_str()) << position;
  }
  void ASavedSpriteOpensAgainAndSavesBackUnchanged() {
    QFETCH(int, position);
    OpenTexture("fire.mat");
    MoveTrackBarTo(position);
    form->Edit1.setText("1.5");
    form->Edit4.setText("2");
    form->Edit8.setText("3");
    form->Edit10.setText("-0.25");
    const Boxes saved = BoxesShown();
    const QSize preview = form->Image1.size();
    const std::string path = *dir / "misc/spr/fire.spr";
    dir->Write("misc/spr/fire.spr", std::string());
    SaveSprite(path);
    const fixture::Bytes written = fixture::ReadFileBytes(path);

    form = std::make_unique<TForm1>(files);
    OpenSprite(path);
    QVERIFY(answers->Messages().empty());
    QCOMPARE(answers->FileDialogs().back().filter, std::string("Jedi Knight Sprite|*.spr"));
    QCOMPARE(form->Label14.text(), QString("fire.mat"));
    QCOMPARE(form->Label10.text(), QString("64"));
    QCOMPARE(form->Label5.text(), QString("0.10"));
    QVERIFY(form->TrackBar1.isEnabled());
    QCOMPARE(form->TrackBar1.value(), position);
    QCOMPARE(form->Image1.size(), preview);
    ExpectBoxes(saved);

    SaveSprite(path);
    QCOMPARE(answers->FileDialogs().back().file_name, path);
    QVERIFY(fixture::ReadFileBytes(path) == written);
    // The track bar goes on from the step it stands at.
    if (position < kTrackBarMax) {
      QTest::keyClick(&form->TrackBar1, Qt::Key_Right);
      QCOMPARE(form->Edit5.text(),
               Q(TrackBarSpriteSize(form->BaseJkuWidth(), position + 1).JkuText()));
    }
  }

  // A file written by hand: comments, blank lines, tabs, LF ends, numbers written otherwise than
  // the track bar writes them. The boxes hold the file's texts; the track bar stands at the step of
  // the same size, or where it stood when the size is none of its steps (the preview then at the
  // texture's own size, as an open gives it).
  void AHandWrittenSpriteFillsTheBoxesAndFindsItsStep_data() {
    QTest::addColumn<QString>("sizes");
    QTest::addColumn<int>("position");
    QTest::addColumn<QSize>("preview");
    QTest::newRow("double, written short") << "0.4 0.2" << 4 << QSize(128, 64);
    QTest::newRow("half, with an exponent") << "1e-1\t5.0E-2" << 0 << QSize(32, 16);
    QTest::newRow("own size") << "0.200 .1" << 2 << QSize(64, 32);
    QTest::newRow("no step") << "0.33 0.1" << 3 << QSize(64, 32);
    QTest::newRow("one side a step") << "0.4 0.1" << 3 << QSize(64, 32);
  }
  void AHandWrittenSpriteFillsTheBoxesAndFindsItsStep() {
    QFETCH(QString, sizes);
    QFETCH(int, position);
    QFETCH(QSize, preview);
    OpenTexture(dir->Write("other.mat", fixture::PatternMat(16, 16)));
    MoveTrackBarTo(3);
    const QStringList size = sizes.split(QRegularExpression("\\s+"));
    const std::string path =
        dir->Write("hand.spr", "# a torch\n\n  # its sprite:\n\tfire.mat 0 " + sizes.toStdString() +
                                   "  4 0 0 0.5 1 2 -3\n# the end\n");
    OpenSprite(path);
    QVERIFY(answers->Messages().empty());
    QCOMPARE(form->Label14.text(), QString("fire.mat"));
    QCOMPARE(form->TrackBar1.value(), position);
    QCOMPARE(form->Image1.size(), preview);
    ExpectBoxes({"1", "2", "-3", "0", size[0], size[1], "4", "0", "0", "0.5"});
  }

  // The texture is looked for where the games look: 3do\mat\ after mat\.
  void TheTextureIsFoundInTheGamesFolders() {
    OpenSprite(dir->Write("deep.spr", std::string("deep.mat 0 0.025 0.025 4 0 0 0.0 0 0 0\r\n")));
    QVERIFY(answers->Messages().empty());
    QCOMPARE(form->Label14.text(), QString("deep.mat"));
    QCOMPARE(form->Label10.text(), QString("8"));
    QCOMPARE(form->TrackBar1.value(), kTrackBarStart);
  }

  // A sprite file in a level's misc\spr\ finds its texture in the level's own mat\ or 3do\mat\, in
  // any letter case, before the containers; the texture keeps the name the file gives it.
  void ASpriteInALevelFindsTheLevelsOwnTexture() {
    dir->Write("level/MAT/Fire.MAT", fixture::PatternMat(16, 16));
    dir->Write("level/3do/mat/deep.mat", fixture::PatternMat(32, 32));
    OpenSprite(dir->Write("level/Misc/SPR/fire.spr",
                          std::string("fire.mat 0 0.05 0.05 4 0 0 0.0 0 0 0\r\n")));
    QCOMPARE(form->Label14.text(), QString("fire.mat"));
    QCOMPARE(form->Label10.text(), QString("16"));
    QCOMPARE(form->TrackBar1.value(), kTrackBarStart);
    OpenSprite(dir->Write("level/misc/spr/deep.spr",
                          std::string("deep.mat 0 0.08 0.08 4 0 0 0.0 0 0 0\r\n")));
    QCOMPARE(form->Label10.text(), QString("32"));
    QCOMPARE(form->TrackBar1.value(), 1);
    // Elsewhere the lookup finds it: the container's.
    OpenSprite(dir->Write("elsewhere/spr/fire.spr",
                          std::string("fire.mat 0 0.2 0.1 4 0 0 0.0 0 0 0\r\n")));
    QCOMPARE(form->Label10.text(), QString("64"));
    QVERIFY(answers->Messages().empty());
  }

  // A damaged file, or one whose texture is found nowhere: the message names the line and field,
  // or the texture; the texture, the boxes, the track bar and the sprite file to save stay.
  void ARefusedSpriteFileChangesNothing_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("not a number")
        << "#Sprite\r\n#material type\r\nfire.mat 0 abc 0.1 4 0 0 0.0 0 0 0\r\n"
        << "bad.spr, line 3: the width \"abc\" is not a number";
    QTest::newRow("a field missing") << "fire.mat 0 0.2 0.1 4 0 0 0.0 0 0\n"
                                     << "bad.spr, line 1: the zoff is missing";
    QTest::newRow("two sprite lines") << "fire.mat 0 0.2 0.1 4 0 0 0.0 0 0 0\nfire.mat\n"
                                      << "bad.spr, line 2: a second sprite line (the first is "
                                         "line 1); a sprite file holds one";
    QTest::newRow("texture found nowhere") << "gone.mat 0 0.2 0.1 4 0 0 0.0 0 0 0\n"
                                           << "Can't find file anywhere: gone.mat";
  }
  void ARefusedSpriteFileChangesNothing() {
    QFETCH(QString, text);
    QFETCH(QString, message);
    const std::string shown = dir->Write("shown.mat", fixture::PatternMat(32, 32));
    OpenTexture(shown);
    MoveTrackBarTo(3);
    form->Edit1.setText("7.0");
    const Boxes before = BoxesShown();
    const QSize preview = form->Image1.size();
    const std::string kept = *dir / "kept.spr";
    SaveSprite(kept);

    answers->ChooseFile(dir->Write("bad.spr", text.toStdString()));
    answers->CloseMessageBox();
    form->OpenSprite1.trigger();
    QCOMPARE(answers->TakeMessageTexts(), std::vector<std::string>{message.toStdString()});
    QCOMPARE(form->Label14.text(), Q(shown));
    QCOMPARE(form->TrackBar1.value(), 3);
    QCOMPARE(form->Image1.size(), preview);
    ExpectBoxes(before);
    // The sprite file to save is still the one saved before.
    SaveSprite(kept);
    QCOMPARE(answers->FileDialogs().back().file_name, kept);
  }
};

TALLOWMERE_QT_TEST(OpenSpriteTest)

#include "open_sprite_test.moc"
