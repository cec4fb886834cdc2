// TWindowTest: what most window tests make afresh for each test, and take down after it: a settings
// store and a folder of the test's own, scripted dialog answers and the main window over game files
// whose paths and cache start empty.
#pragma once

#include <QObject>
#include <cstddef>
#include <memory>

#include "app/settings/container_settings.h"
#include "app/window/main_window.h"
#include "testing/fixtures.h"
#include "testing/temp_settings_store.h"
#include "testing/test_answers.h"
#include "vfs/game_files.h"

class TWindowTest : public QObject {
 protected:
  // Empty game files, then the settings store and the folder.
  void StartTest() {
    ForgetGameFiles();
    store = std::make_unique<fixture::TempSettingsStore>();
    dir = std::make_unique<fixture::TempDir>();
  }
  // The scripted answers, then the window.
  void OpenWindow() {
    answers = std::make_unique<TTestAnswers>();
    form = std::make_unique<TForm1>(files);
  }
  // Everything let go of, newest first, and the game files emptied; the answers the test left
  // unused, which the caller compares with zero.
  std::size_t EndTest() {
    const std::size_t pending = answers ? answers->Pending() : 0;
    form.reset();
    answers.reset();
    ForgetGameFiles();  // closes the containers first: Windows removes no folder with a file open
    dir.reset();
    store.reset();
    return pending;
  }

  // The Options dialog confirmed with the paths the game files hold.
  void StoreContainerSettings() { ::StoreContainerSettings(JkResourcePath, MotsResourcePath); }

  // The window's game files, as start-up would hand them over.
  TGameFiles files;
  std::string& JkResourcePath = files.JkResourcePath;
  std::string& MotsResourcePath = files.MotsResourcePath;

  std::unique_ptr<fixture::TempSettingsStore> store;
  std::unique_ptr<fixture::TempDir> dir;
  std::unique_ptr<TTestAnswers> answers;
  std::unique_ptr<TForm1> form;

 private:
  void ForgetGameFiles() {
    JkResourcePath.clear();
    MotsResourcePath.clear();
    files.ContainerCache().Clear();
  }
};
