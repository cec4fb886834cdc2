#include "platform/qt/guarded_call.h"

#include <cstdio>
#include <exception>

#include "platform/qt/message_dialogs.h"

namespace {

void Show(const char* message) noexcept {
  try {
    ShowErrorMessage(message);
  } catch (...) {
    // Showing failed as well (out of memory): the message is all that can still be given.
    std::fprintf(stderr, "%s\n", message);
  }
}

}  // namespace

void RunGuarded(const std::function<void()>& handler) noexcept {
  try {
    handler();
  } catch (const std::exception& error) {
    Show(error.what());
  } catch (...) {
    Show("Unknown error");
  }
}
