// Start-up with the settings store, and the Options dialog driven as a user drives it.
#include <QApplication>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>

#include "app/settings/container_settings.h"
#include "app/window/start_up.h"
#include "platform/qt/registry_key.h"
#include "testing/fixtures.h"
#include "testing/qt_tests.h"
#include "testing/real_settings_key.h"
#include "testing/test_answers.h"
#include "vfs/container_cache.h"
#include "vfs/game_files.h"

namespace {

namespace fs = std::filesystem;

// Reads the std::string as UTF-8, as QString::fromStdString does, so paths typed into the edits
// compare with the paths the fixtures write.
QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

// What the settings store holds: exists is false when the settings key cannot be opened, and both
// strings are then empty.
struct Stored {
  bool exists;
  std::string jk, mots;
};

// A key that fails to open reads as not existing, which lets the tests tell "nothing stored" apart
// from "two empty values stored".
Stored StoredSettings() {
  TRegistryKey key;
  if (!key.OpenKey(kSettingsKey, false)) return {false, "", ""};
  return {true, key.ReadString("JKGOB"), key.ReadString("MOTSGOB")};
}

// Handlers call this on the dialog that start-up shows, which these tests expect to be the Options
// dialog; static_cast makes no runtime check of that.
TOptions& OptionsOf(QDialog& dialog) {
  return static_cast<TOptions&>(dialog);
}

}  // namespace

// Each test gets fresh temporary folders for the settings store and the game files, and a new
// script of answers for dialogs and message boxes; cleanup undoes what a test left in the
// long-lived game_files.
class OptionsDialogTest : public QObject {
  Q_OBJECT

 private:
  // Folder the settings store is pointed at for the test; it is deleted in cleanup after the store
  // is pointed away from it.
  std::unique_ptr<fixture::TempDir> store;
  std::unique_ptr<fixture::TempDir> files;
  std::unique_ptr<TTestAnswers> answers;

  // The program's game files, and what start-up last read of the settings.
  TGameFiles game_files;
  // These references are declared after game_files, so they bind to an already built member; tests
  // read through them what start-up wrote.
  std::string& JkResourcePath = game_files.JkResourcePath;
  std::string& MotsResourcePath = game_files.MotsResourcePath;
  bool SettingsKeyMissing = false;

  // Start-up as the program runs it, without the message loop.
  TForms Start() {
    // InitialiseUnits fills game_files from the stores; CreateForms may then show the Options
    // dialog, which the queued handler answers.
    const TContainerSettings settings = InitialiseUnits(game_files);
    SettingsKeyMissing = settings.key_missing;
    return CreateForms(game_files, settings);
  }

 private slots:
  void initTestCase() { InitialiseApplication(); }

  void init() {
    store = std::make_unique<fixture::TempDir>();
    files = std::make_unique<fixture::TempDir>();
    // Set before any test code runs, so every settings read and write lands in the temporary
    // folder and not the user's store.
    TRegistryKey::SetStoreFolder(store->Path());
    answers = std::make_unique<TTestAnswers>();
  }
  void cleanup() {
    // Read before answers is destroyed; the QCOMPARE comes last so the rest of the cleanup runs
    // even when it fails.
    const std::size_t pending = answers->Pending();
    answers.reset();
    JkResourcePath.clear();
    MotsResourcePath.clear();
    // game_files outlives each test, so its paths and cached containers are cleared here.
    game_files.ContainerCache().Clear();
    TRegistryKey::SetStoreFolder("");
    store.reset();
    files.reset();
    QCOMPARE(pending, std::size_t{0});
  }

  void TheDialogIsLaidOutAsDesigned() {
    TOptions options(game_files);
    QCOMPARE(options.windowTitle(), QString("Options"));
    QCOMPARE(options.size(), QSize(502, 115));
    // Equal minimum and maximum sizes mean the dialog cannot be resized.
    QCOMPARE(options.minimumSize(), options.maximumSize());
    struct Control {
      const char* name;
      QRect rect;
      const char* text;
    };
    // Each control is looked up by object name and checked for geometry and its "text" property;
    // the edits start empty.
    for (const Control& c :
         {Control{"Label1", {8, 16, 89, 16}, "Res2.gob:"},
          Control{"EBJKGOB", {104, 8, 361, 24}, ""}, Control{"BNJK", {472, 16, 25, 17}, "..."},
          Control{"Label2", {8, 48, 89, 16}, "Jkmres.goo:"},
          Control{"EBMOTSGOB", {104, 40, 361, 24}, ""}, Control{"BNMOTS", {472, 48, 25, 17}, "..."},
          Control{"BNOK", {392, 80, 75, 25}, "&OK"}}) {
      auto* widget = options.findChild<QWidget*>(c.name);
      QVERIFY2(widget != nullptr, c.name);
      QCOMPARE(widget->geometry(), c.rect);
      QCOMPARE(widget->property("text").toString(), QString(c.text));
    }
    QVERIFY(options.BNOK.isDefault());
    QVERIFY(options.Label1.alignment() & Qt::AlignRight);
    // Tab order: OK, the two edits, the two browse buttons.
    QStringList tab_order;
    // Walks the focus chain once round from BNOK back to it, keeping only the widgets that take
    // focus by Tab.
    QWidget* widget = &options.BNOK;
    do {
      if (widget->focusPolicy() & Qt::TabFocus) tab_order << widget->objectName();
      widget = widget->nextInFocusChain();
    } while (widget != &options.BNOK);
    QCOMPARE(tab_order, QStringList({"BNOK", "EBJKGOB", "EBMOTSGOB", "BNJK", "BNMOTS"}));
    QVERIFY(options.findChildren<QPushButton*>().size() == 3);  // no Cancel button
  }

  // No keys at all: the dialog comes before the main window, and OK with two empty edits stores
  // two empty values, so the next start asks nothing.
  void AFirstStartShowsOptionsBeforeTheMainWindow() {
    bool main_window_visible = true;
    answers->HandleDialog([&](QDialog& dialog) {
      TOptions& options = OptionsOf(dialog);
      main_window_visible = false;
      // Runs while the dialog is open, so the main window must not yet be visible at this moment.
      for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == "Form1" && window->isVisible()) main_window_visible = true;
      }
      QCOMPARE(options.EBJKGOB.text(), QString());
      QCOMPARE(options.EBMOTSGOB.text(), QString());
      QTest::mouseClick(&options.BNOK, Qt::LeftButton);
    });
    TForms forms = Start();
    QVERIFY(!main_window_visible);
    QVERIFY(forms.Form1 && forms.Options);
    QCOMPARE(answers->Dialogs(), std::vector<std::string>{"Options"});
    const Stored stored = StoredSettings();
    QVERIFY(stored.exists);
    QCOMPARE(stored.jk, std::string());
    QCOMPARE(stored.mots, std::string());
    if (fixture::kSettingsInFiles) {
      QVERIFY(fs::is_regular_file(fs::path(store->Path()) / "Ostrander/Velmora.conf"));
    }

    // Destroys the first forms before the second start.
    forms = {};
    TForms again = Start();  // no answer is queued: a dialog here would fail the test
    // The first OK stored the key, so the second start finds it.
    QVERIFY(!SettingsKeyMissing);
    QCOMPARE(answers->Dialogs().size(), std::size_t{1});
  }

  // On Windows the settings are the registry's: OK writes the key Ostrander\Velmora below
  // HKEY_CURRENT_USER\Software, read back by the Win32 calls, where the companion reads them too.
  void OkWritesTheRegistryKeyOnWindows() {
#ifndef _WIN32
    QSKIP("the registry is Windows' own; elsewhere the settings are INI files");
#else
    fixture::RealSettingsKey key;
    // An empty store folder sends the settings to the real registry instead of the temporary one.
    TRegistryKey::SetStoreFolder("");
    // A file name with non-ASCII bytes checks that the path survives the registry write and read
    // unchanged.
    const std::string gob = files->Write("Res2 \xC3\xA9.gob", std::string("GOB "));
    answers->HandleDialog([&](QDialog& dialog) {
      OptionsOf(dialog).EBJKGOB.setText(Q(gob));
      QTest::mouseClick(&OptionsOf(dialog).BNOK, Qt::LeftButton);
    });
    TForms forms = Start();
    QCOMPARE(Q(key.Read("JKGOB")), Q(gob));
    QCOMPARE(Q(key.Read("MOTSGOB")), Q(""));
    forms = {};
    // Cleared so that the value checked below can only come from reading the key back.
    JkResourcePath.clear();
    MotsResourcePath.clear();
    Start();  // the key exists now: no dialog, and the path read back
    QCOMPARE(JkResourcePath, gob);
#endif
  }

  // Each non-empty path must name an existing file; the second is tested only once the first
  // passes. The dialog stays open with the edits as typed until both pass.
  void OkChecksEachPathInTurn() {
    // The folder exists but is not a file, so it is refused like a missing path.
    const std::string folder = files->Path();
    const std::string missing = *files / "missing.goo";
    const std::string gob = files->Write("Res2.gob", std::string("GOB "));
    const std::string goo = files->Write("jkmres.goo", std::string("GOB "));
    std::vector<bool> open_after;
    answers->HandleDialog([&](QDialog& dialog) {
      TOptions& options = OptionsOf(dialog);
      options.EBJKGOB.setText(Q(folder));
      options.EBMOTSGOB.setText(Q(missing));
      // Click one: the first edit holds a folder, so it is refused and the second edit is not
      // checked yet.
      QTest::mouseClick(&options.BNOK, Qt::LeftButton);
      open_after.push_back(options.isVisible());
      options.EBJKGOB.setText(Q(gob));
      // Click two: the first edit now passes, and the missing second path is refused.
      QTest::mouseClick(&options.BNOK, Qt::LeftButton);
      open_after.push_back(options.isVisible());
      QCOMPARE(options.EBMOTSGOB.text(), Q(missing));
      options.EBMOTSGOB.setText(Q(goo));
      // Click three: both pass, and the dialog closes.
      QTest::mouseClick(&options.BNOK, Qt::LeftButton);
      open_after.push_back(options.isVisible());
    });
    // One answer queued for each of the two refusal messages.
    answers->CloseMessageBox();
    answers->CloseMessageBox();
    TForms forms = Start();
    QCOMPARE(open_after, (std::vector<bool>{true, true, false}));
    QCOMPARE(answers->TakeMessageTexts(),
             (std::vector<std::string>{folder + " does no exist!", missing + " does no exist!"}));
    for (const TMessageRequest& message : answers->Messages()) {
      QCOMPARE(message.caption, std::string("Tallowmere"));
      QVERIFY(message.icon == TMessageIcon::kNone);
    }
    QCOMPARE(JkResourcePath, gob);
    QCOMPARE(MotsResourcePath, goo);
    const Stored stored = StoredSettings();
    QCOMPARE(stored.jk, gob);
    QCOMPARE(stored.mots, goo);
  }

  // Only the game folders key: the paths come from it, and as the settings key is missing the
  // dialog shows them. Closing it through its frame stores nothing and keeps the paths.
  void OnlyTheGameFoldersKeyFillsTheDialog() {
#ifdef _WIN32
    // Folders end in a separator; the dialog is expected to show each folder with
    // Resource\res2.gob or Resource\jkmres.goo appended.
    const std::string jk_dir = "C:\\Games\\JK\\", mots_dir = "C:\\Games\\MotS\\";
    const std::string jk = "C:\\Games\\JK\\Resource\\res2.gob";
    const std::string mots = "C:\\Games\\MotS\\Resource\\jkmres.goo";
#else
    const std::string jk_dir = *files / "JK/", mots_dir = *files / "MotS/";
    const std::string jk = jk_dir + "Resource/res2.gob", mots = mots_dir + "Resource/jkmres.goo";
#endif
    {
      TRegistryKey key;
      QVERIFY(key.OpenKey(kGameFoldersKey, true));
      key.WriteString("JKDIR", jk_dir);
      key.WriteString("MOTSDIR", mots_dir);
    }
    QString shown_jk, shown_mots;
    answers->HandleDialog([&](QDialog& dialog) {
      shown_jk = OptionsOf(dialog).EBJKGOB.text();
      shown_mots = OptionsOf(dialog).EBMOTSGOB.text();
      // Closing through the frame instead of OK.
      dialog.close();
    });
    TForms forms = Start();
    QCOMPARE(shown_jk, Q(jk));
    QCOMPARE(shown_mots, Q(mots));
    QVERIFY(!StoredSettings().exists);
    QCOMPARE(JkResourcePath, jk);
    QCOMPARE(MotsResourcePath, mots);
  }

  void EnterInAnEditPressesOk() {
    answers->HandleDialog([](QDialog& dialog) {
      TOptions& options = OptionsOf(dialog);
      options.EBMOTSGOB.setFocus();
      // Return in an edit activates the default button BNOK, so the settings are stored.
      QTest::keyClick(&options.EBMOTSGOB, Qt::Key_Return);
    });
    TForms forms = Start();
    QVERIFY(StoredSettings().exists);
  }

  void TheBrowseButtonsFillTheEdits() {
    const std::string gob = files->Write("Res2.gob", std::string("GOB "));
    const std::string goo = files->Write("sub/jkmres.goo", std::string("GOB "));
    // Built directly, without start-up, so no dialog handler is needed.
    TOptions options(game_files);
    options.EBJKGOB.setText("typed.gob");
    answers->ChooseFile(gob);
    QTest::mouseClick(&options.BNJK, Qt::LeftButton);
    QCOMPARE(options.EBJKGOB.text(), Q(gob));
    const TFileDialogRequest jk = answers->FileDialogs().back();
    // The file dialog starts from the edit's current text.
    QCOMPARE(jk.file_name, std::string("typed.gob"));
    QCOMPARE(jk.filter, std::string("GOB Files|*.gob"));
    QCOMPARE(jk.default_ext, std::string("gob"));
    QVERIFY(jk.must_exist);
    QVERIFY(!jk.save);

    answers->ChooseFile(goo);
    QTest::mouseClick(&options.BNMOTS, Qt::LeftButton);
    QCOMPARE(options.EBMOTSGOB.text(), Q(goo));
    QCOMPARE(answers->FileDialogs().back().filter, std::string("GOO Files|*.goo"));
    QCOMPARE(answers->FileDialogs().back().default_ext, std::string("goo"));

    // A cancelled browse leaves the edit as it was.
    answers->CancelFileDialog();
    QTest::mouseClick(&options.BNMOTS, Qt::LeftButton);
    QCOMPARE(options.EBMOTSGOB.text(), Q(goo));
    QCOMPARE(answers->FileDialogs().back().file_name, goo);
  }

  // The store refuses the values: the error is shown, start-up goes on, and the paths hold what
  // the user confirmed for this run.
  void AStoreThatCannotBeWrittenIsShownAndStartUpGoesOn() {
    if (!fixture::kPosixPermissions) QSKIP(fixture::kWhyNoPosixPermissions);
    const std::string gob = files->Write("Res2.gob", std::string("GOB "));
    fs::create_directories(fs::path(store->Path()) / "Ostrander");
    // The Ostrander folder gets read and enter rights but no write right, so the settings file in
    // it cannot be created.
    fs::permissions(fs::path(store->Path()) / "Ostrander",
                    fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                        fs::perms::others_exec);
    // Read and enter rights for others on the two temporary folders let a process that is not
    // their owner reach the files inside.
    fs::permissions(store->Path(), fs::perms::others_read | fs::perms::others_exec,
                    fs::perm_options::add);
    fs::permissions(files->Path(), fs::perms::others_read | fs::perms::others_exec,
                    fs::perm_options::add);
    answers->HandleDialog([&](QDialog& dialog) {
      OptionsOf(dialog).EBJKGOB.setText(Q(gob));
      QTest::mouseClick(&OptionsOf(dialog).BNOK, Qt::LeftButton);
    });
    answers->CloseMessageBox();
    TForms forms;
    {
      // Start runs inside the scope of this fixture; the forms are kept past the scope's end.
      fixture::Unprivileged as_user;
      forms = Start();
    }
    QVERIFY(forms.Form1 && forms.Options);
    // The store's error is shown once, and the path stays as confirmed for this run.
    QCOMPARE(answers->TakeMessageTexts(),
             std::vector<std::string>{"Failed to set data for 'JKGOB'"});
    QCOMPARE(answers->Messages().back().caption, std::string("Tallowmere"));
    QCOMPARE(JkResourcePath, gob);
  }

  void DamagedSettingsAreToldOnceBeforeTheDialog() {
    if (!fixture::kSettingsInFiles) QSKIP(fixture::kWhyNoSettingsFiles);
    fixture::TempDir& dir = *store;
    // A settings file that cannot be parsed as the store's format.
    dir.Write("Ostrander/Velmora.conf", std::string("[General\nJKGOB=x.gob\n\xff\xfe[[["));
    answers->CloseMessageBox();
    std::size_t messages_before_dialog = 0;
    answers->HandleDialog([&](QDialog& dialog) {
      // Counts the messages shown by the time the dialog opens; exactly one, the damaged-settings
      // notice, is expected.
      messages_before_dialog = answers->Messages().size();
      QTest::mouseClick(&OptionsOf(dialog).BNOK, Qt::LeftButton);
    });
    TForms forms = Start();
    QCOMPARE(messages_before_dialog, std::size_t{1});
    QVERIFY(answers->Messages()[0].text.find("cannot be read") != std::string::npos);
  }
};

TALLOWMERE_QT_TEST(OptionsDialogTest)
#include "options_dialog_test.moc"
