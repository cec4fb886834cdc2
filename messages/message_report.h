// Message reporting: Info, Warning and Error. An Error is shown to the user at once in a modal
// message box; every kind is also formatted as a line for the message log.
//
// The message box is reached through a seam: the window program installs a Qt message box, the
// command-line program (and anything else by default) writes the text to standard error.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The kinds of message, with the values they are stored as; any other value is no kind.
enum class TMessageKind : std::uint8_t { kInfo = 0, kWarning = 1, kError = 2 };

// Whether Info and Warning lines go to the message log; both true from start-up on.
extern bool LogInfoMessages;
extern bool LogWarningMessages;

// Reports `text` as a message of `kind`; a value that is no kind is ignored. Returns normally for
// every kind: an Error returns once the user has closed its box.
void ReportMessage(TMessageKind kind, const std::string& text);

// The flags of a message box (button set and icon), as the Windows message box takes them.
inline constexpr unsigned kMessageBoxOk = 0;
// The identifier of the OK button, which a message box returns when closed with it.
inline constexpr int kIdOk = 1;

// Shows a modal message box and returns the identifier of the button that closed it.
int ShowMessageBox(const std::string& text, const std::string& caption, unsigned flags);

// One message of the log: its kind and its text.
struct TMessage {
  TMessageKind kind;
  std::string text;

  // The message as a line of the log: "Info: ", "Warning: " or "Error: ", then the text.
  std::string Line() const;
};

// Adds a message to the message log. The log has no window and keeps nothing; a log handler, when
// one is installed, sees each message.
void AddMessage(const TMessage& message);

using MessageBoxHandler =
    std::function<int(const std::string& text, const std::string& caption, unsigned flags)>;
using MessageLogHandler = std::function<void(const TMessage& message)>;

// Installs the message box (an empty handler restores the default: the text on standard error).
void SetMessageBoxHandler(MessageBoxHandler handler);
void SetMessageLogHandler(MessageLogHandler handler);
