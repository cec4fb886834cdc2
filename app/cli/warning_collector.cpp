/*
 * Gathers warnings logged on the current thread: construction clears the thread's list and routes
 * each message line starting with "Warning: " into it with that prefix cut off; Take empties the
 * list, and destruction removes the handler.
 */
#include "app/cli/warning_collector.h"

#include <string_view>
#include <utility>

#include "messages/message_report.h"
#include "platform/thread_owned.h"

namespace {

constexpr std::string_view kWarningLine = "Warning: ";

std::vector<std::string>& ThreadWarnings() {
  return ThreadOwned<std::vector<std::string>>();
}

}  // namespace

TWarningCollector::TWarningCollector() {
  ThreadWarnings().clear();
  SetMessageLogHandler([](const std::string& line) {
    if (line.starts_with(kWarningLine))
      ThreadWarnings().push_back(line.substr(kWarningLine.size()));
  });
}

TWarningCollector::~TWarningCollector() {
  SetMessageLogHandler({});
}

std::vector<std::string> TWarningCollector::Take() {
  return std::exchange(ThreadWarnings(), {});
}
