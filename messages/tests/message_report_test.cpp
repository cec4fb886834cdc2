/*
 * Checks how ReportMessage routes messages, by replacing the box and log handlers with recorders
 * for each test.
 */
#include "messages/message_report.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Box {
  std::string text, caption;
  unsigned flags;
};

class MessageReportTest : public testing::Test {
 protected:
  void SetUp() override {
    SetMessageBoxHandler(
        [this](const std::string& text, const std::string& caption, unsigned flags) {
          boxes.push_back({text, caption, flags});
          // The box also writes a marker into the log, so a test can tell whether the box came
          // before the log line.
          log.push_back("(box closed)");
          return kIdOk;
        });
    SetMessageLogHandler([this](const TMessage& message) { log.push_back(message.Line()); });
  }
  // Restores the default handlers and both switches, so no test's settings reach the next test.
  void TearDown() override {
    SetMessageBoxHandler({});
    SetMessageLogHandler({});
    LogInfoMessages = LogWarningMessages = true;
  }
  std::vector<Box> boxes;
  std::vector<std::string> log;
};

TEST_F(MessageReportTest, AnErrorShowsItsTextInABoxThenLogs) {
  ReportMessage(TMessageKind::kError, "x");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "x");
  EXPECT_EQ(boxes[0].caption, "Error");
  EXPECT_EQ(boxes[0].flags, kMessageBoxOk);
  EXPECT_EQ(log, (std::vector<std::string>{"(box closed)", "Error: x"}));
}

TEST_F(MessageReportTest, InfoAndWarningOnlyLog) {
  ReportMessage(TMessageKind::kInfo, "i");
  ReportMessage(TMessageKind::kWarning, "w");
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(log, (std::vector<std::string>{"Info: i", "Warning: w"}));
}

TEST_F(MessageReportTest, TheSwitchesSilenceInfoAndWarningButNotErrors) {
  LogInfoMessages = LogWarningMessages = false;
  ReportMessage(TMessageKind::kInfo, "i");
  ReportMessage(TMessageKind::kWarning, "w");
  ReportMessage(TMessageKind::kError, "e");
  EXPECT_EQ(log, (std::vector<std::string>{"(box closed)", "Error: e"}));
}

TEST_F(MessageReportTest, OtherKindsDoNothingAndEmptyTextsAreReported) {
  // The values 3 and 255 are no kind, so neither the box nor the log may see them.
  ReportMessage(static_cast<TMessageKind>(3), "x");
  ReportMessage(static_cast<TMessageKind>(255), "x");
  EXPECT_TRUE(log.empty());
  // An empty text still opens a box with the Error caption.
  ReportMessage(TMessageKind::kError, "");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "");
  EXPECT_EQ(boxes[0].caption, "Error");
}

}  // namespace
