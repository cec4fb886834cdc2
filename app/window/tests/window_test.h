// TWindowTest: what most window tests make afresh for each test, and take down after it: the
// program's global state reset, a settings store and a folder of the test's own, scripted dialog
// answers and the main window.
#pragma once

#include <QObject>
#include <cstddef>
#include <memory>

#include "app/window/main_window.h"
#include "testing/clean_state.h"
#include "testing/fixtures.h"
#include "testing/temp_settings_store.h"
#include "testing/test_answers.h"

class TWindowTest : public QObject {
 protected:
  // The global state reset, then the settings store and the folder.
  void StartTest() {
    fixture::ResetGlobalState();
    store = std::make_unique<fixture::TempSettingsStore>();
    dir = std::make_unique<fixture::TempDir>();
  }
  // The scripted answers, then the window.
  void OpenWindow() {
    answers = std::make_unique<TTestAnswers>();
    form = std::make_unique<TForm1>();
  }
  // Everything let go of, newest first, and the global state reset; the answers the test left
  // unused, which the caller compares with zero.
  std::size_t EndTest() {
    const std::size_t pending = answers ? answers->Pending() : 0;
    form.reset();
    answers.reset();
    dir.reset();
    store.reset();
    fixture::ResetGlobalState();
    return pending;
  }

  std::unique_ptr<fixture::TempSettingsStore> store;
  std::unique_ptr<fixture::TempDir> dir;
  std::unique_ptr<TTestAnswers> answers;
  std::unique_ptr<TForm1> form;
};
