// The program's command line: --version and --help answered without a window, and a texture named
// on it opened at start, after the Options dialog of a first start.
#include <QApplication>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>

#include "app/settings/container_settings.h"
#include "app/window/start_up.h"
#include "testing/child_process.h"
#include "testing/fixtures.h"
#include "testing/qt_tests.h"
#include "testing/temp_settings_store.h"
#include "testing/test_answers.h"

namespace {

namespace fs = std::filesystem;

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

std::optional<std::string> Answer(std::initializer_list<const char*> arguments) {
  const std::vector<const char*> argv(arguments);
  return CommandLineAnswer(static_cast<int>(argv.size()), argv.data());
}

}  // namespace

class StartUpTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<fixture::TempSettingsStore> store;
  std::unique_ptr<fixture::TempDir> dir;
  std::unique_ptr<TTestAnswers> answers;
  TGameFiles game_files;

 private slots:
  void initTestCase() { InitialiseApplication(); }
  void init() {
    store = std::make_unique<fixture::TempSettingsStore>();
    dir = std::make_unique<fixture::TempDir>();
    answers = std::make_unique<TTestAnswers>();
  }
  void cleanup() {
    const std::size_t pending = answers->Pending();
    answers.reset();
    game_files.ContainerCache().Clear();
    store.reset();
    dir.reset();
    QCOMPARE(pending, std::size_t{0});
  }

  void VersionAndHelpAreAnsweredWithoutAWindow() {
    QCOMPARE(Answer({"tallowmere", "--version"}),
             std::optional<std::string>("tallowmere " TALLOWMERE_VERSION_TEXT "\n"));
    const auto help = Answer({"tallowmere", "x.mat", "--help"});
    QVERIFY(help && help->starts_with("Usage: tallowmere [MAT]\n"));
    QVERIFY(!Answer({"tallowmere"}));
    QVERIFY(!Answer({"tallowmere", "wall.mat"}));
  }

  // The program itself prints them where it was started from: a window program on Windows has no
  // console of its own and must reach its parent's (or the file its output goes to).
  void TheProgramPrintsItsVersionAndHelp() {
    fixture::ChildLimits limits;
    limits.timeout = std::chrono::seconds(60);
    const fixture::ChildResult version =
        fixture::RunChild(TALLOWMERE_WINDOW_PROGRAM, {"--version"}, limits);
    QCOMPARE(version.exit_status, 0);
    QCOMPARE(Q(version.out), Q("tallowmere " TALLOWMERE_VERSION_TEXT "\n"));
    const fixture::ChildResult help =
        fixture::RunChild(TALLOWMERE_WINDOW_PROGRAM, {"--help"}, limits);
    QCOMPARE(help.exit_status, 0);
    QVERIFY(help.out.starts_with("Usage: tallowmere [MAT]\n"));
  }

  // The first argument that is no option; an existing file as a full path, any other name as it
  // stands for the game file lookup.
  void TheStartFileIsTheFirstArgumentThatIsNoOption() {
    const std::string wall = dir->Write("wall.mat", fixture::PatternMat(4, 4));
    const fs::path before = fs::current_path();
    fs::current_path(dir->Path());
    const std::string relative = StartFile({"tallowmere", "--unknown", "wall.mat", "other.mat"});
    fs::current_path(before);
    QCOMPARE(Q(relative), Q(wall));
    QCOMPARE(StartFile({"tallowmere", "torch.mat"}), std::string("torch.mat"));
    QCOMPARE(StartFile({"tallowmere"}), std::string());
    QCOMPARE(StartFile({"tallowmere", "-x"}), std::string());
  }

  // A first start: the Options dialog first, with no texture shown yet; then the texture.
  void AStartFileOpensAfterTheOptionsDialog() {
    const std::string torch = dir->Write("torch.mat", fixture::PatternMat(64, 32));
    QString shown_during_options;
    answers->HandleDialog([&](QDialog& dialog) {
      for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* form = qobject_cast<QMainWindow*>(window)) {
          shown_during_options = form->findChild<QLabel*>("Label14")->text();
        }
      }
      dialog.close();
    });
    TForms forms = CreateForms(game_files, InitialiseUnits(game_files), torch);
    QCOMPARE(answers->Dialogs(), std::vector<std::string>{"Options"});
    QCOMPARE(shown_during_options, QString("n/a"));
    QCOMPARE(forms.Form1->Label14.text(), Q(torch));
    QCOMPARE(forms.Form1->Label10.text(), QString("64"));
    QCOMPARE(forms.Form1->Label12.text(), QString("32"));
    QVERIFY(forms.Form1->TrackBar1.isEnabled());
    QVERIFY(answers->Messages().empty());
    // Shown afterwards, the window names the texture it shows.
    forms.Form1->show();
    QCOMPARE(forms.Form1->StatusText(), Q("Opened " + torch));
  }

  // A start file that cannot be opened ends with the open command's message; the window stays.
  void AStartFileFoundNowhereIsReported() {
    StoreContainerSettings("", "");  // not a first start
    const std::string missing = *dir / "missing.mat";
    answers->CloseMessageBox();
    TForms forms = CreateForms(game_files, InitialiseUnits(game_files), missing);
    QCOMPARE(answers->TakeMessageTexts(),
             std::vector<std::string>{"Can't find file anywhere: " + missing});
    QCOMPARE(forms.Form1->Label14.text(), QString("n/a"));
    QVERIFY(answers->Dialogs().empty());
  }
};

TALLOWMERE_QT_TEST(StartUpTest)
#include "start_up_test.moc"
