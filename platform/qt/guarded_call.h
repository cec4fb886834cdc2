// Every menu command and control handler runs through RunGuarded: an error that escapes it ends
// the command and is shown in a message box captioned with the application's title, and the
// program goes on. Qt never sees an exception.
#pragma once

#include <functional>
#include <utility>

void RunGuarded(const std::function<void()>& handler) noexcept;

// A slot that runs `handler` guarded, for connecting to a signal.
template <typename Handler>
auto Guarded(Handler handler) {
  return [handler = std::move(handler)] { RunGuarded(handler); };
}
