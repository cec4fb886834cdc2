// The --colormap option of the commands that write pictures, and the palette it gives: the
// colormap named, the built-in palette for "builtin", or without the option the stored COLORMAP,
// as the window colours its pictures.
#pragma once

#include <memory>
#include <string>

#include "app/cli/commands.h"
#include "imaging/palette.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

struct ColormapOption {
  std::string colormap;
  CLI::Option* option = nullptr;
};

// Adds --colormap to the command; `what` says what it colours ("the picture", "the pictures").
std::shared_ptr<ColormapOption> AddColormapOption(CLI::App& command, const std::string& what);

// The palette for the command's pictures. False when the colormap cannot be read: the failure is
// reported (a colormap given: "NAME: Cannot read the colormap", or "NAME: NAME is not a colormap";
// the stored one: "Cannot read the colormap" with the reason and where it is stored) and the run
// marked as failed.
bool CommandPalette(const ColormapOption& option, CliContext& context, TPalette& palette);
