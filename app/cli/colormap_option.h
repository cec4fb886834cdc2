// The --colormap option of the commands that write pictures, and the palette it gives: the
// colormap named, the built-in palette for "builtin", or without the option the stored COLORMAP,
// as the window colours its pictures. With --light, the palette is the colormap's at that light
// level, as the window's Light control draws it.
#pragma once

#include <memory>
#include <string>

#include "app/cli/commands.h"
#include "imaging/colormap.h"
#include "imaging/palette.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

struct ColormapOption {
  std::string colormap;
  CLI::Option* option = nullptr;
  int light = kFullLight;
  CLI::Option* light_option = nullptr;  // none for a command without --light
};

// Adds --colormap to the command; `what` says what it colours ("the picture", "the pictures").
std::shared_ptr<ColormapOption> AddColormapOption(CLI::App& command, const std::string& what);
// Adds --light (0 to 63) beside it.
void AddLightOption(CLI::App& command, ColormapOption& option);

// The palette for the command's pictures. False when the colormap cannot be read: the failure is
// reported (a colormap given: "NAME: Cannot read the colormap", or "NAME: NAME is not a colormap";
// the stored one: "Cannot read the colormap" with the reason and where it is stored) and the run
// marked as failed. --light without a colormap (none stored, or "builtin") is wrong usage: raises
// CLI::ValidationError, before anything is read.
bool CommandPalette(const ColormapOption& option, CliContext& context, TPalette& palette);
