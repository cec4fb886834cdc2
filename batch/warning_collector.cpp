/*
 * Warnings reported while a collector lives go into the reporting thread's own list, through the
 * message log handler the collector installs. Take empties that list, and the destructor removes
 * the handler.
 */
#include "batch/warning_collector.h"

#include <utility>

#include "messages/message_report.h"
#include "platform/thread_owned.h"

namespace {

std::vector<std::string>& ThreadWarnings() {
  return ThreadOwned<std::vector<std::string>>();
}

}  // namespace

TWarningCollector::TWarningCollector() {
  ThreadWarnings().clear();
  SetMessageLogHandler([](const TMessage& message) {
    if (message.kind == TMessageKind::kWarning) ThreadWarnings().push_back(message.text);
  });
}

TWarningCollector::~TWarningCollector() {
  SetMessageLogHandler({});
}

std::vector<std::string> TWarningCollector::Take() {
  return std::exchange(ThreadWarnings(), {});
}
