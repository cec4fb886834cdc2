/*
 * Checks that EInOutError takes its message from its code: known codes have fixed texts, and any
 * other code, zero included, reads "I/O error" followed by the number. Also checks that it is
 * caught as the general Exception.
 */
#include "platform/errors.h"

#include <gtest/gtest.h>

namespace {

TEST(EInOutErrorTest, MessageComesFromTheCode) {
  const std::pair<int, const char*> cases[] = {
      {2, "File not found"},          {3, "Invalid filename"},          {4, "Too many open files"},
      {5, "File access denied"},      {100, "Read beyond end of file"}, {101, "Disk full"},
      {106, "Invalid numeric input"}, {103, "I/O error 103"},           {0, "I/O error 0"},
      {1117, "I/O error 1117"},
  };
  for (const auto& [code, message] : cases) {
    const EInOutError error(code);
    EXPECT_EQ(error.ErrorCode(), code);
    // what() must match the fixed text for each code.
    EXPECT_STREQ(error.what(), message) << "code " << code;
  }
}

TEST(EInOutErrorTest, IsCaughtAsTheGeneralError) {
  try {
    throw EInOutError(5);
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "File access denied");
  }
  // A default EAbstractError carries its own fixed message.
  EXPECT_STREQ(EAbstractError().what(), "Abstract Error");
}

}  // namespace
