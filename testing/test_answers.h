// The scripted answers of a Qt Test: a dialog without a queued answer fails the running test
// instead of waiting for a user, and an answer left over fails it too.
#pragma once

#include <QTest>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/qt/scripted_answers.h"

class TTestAnswers : public TScriptedAnswers {
 public:
  TTestAnswers() {
    SetUnansweredHandler([](const std::string& what) {
      QTest::qFail(("a dialog had no scripted answer: " + what).c_str(), __FILE__, __LINE__);
    });
  }

  // The texts of the message boxes shown since the last call.
  std::vector<std::string> TakeMessageTexts() {
    std::vector<std::string> texts;
    for (; taken_ < Messages().size(); ++taken_) texts.push_back(Messages()[taken_].text);
    return texts;
  }

 private:
  std::size_t taken_ = 0;
};
