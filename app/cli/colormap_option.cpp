/*
 * Registers the --colormap and --light options on a subcommand, and later turns their parsed
 * values into the palette the command draws with. Both options write into one shared
 * ColormapOption that the command's callback also holds. The CLI::Option pointers kept there let
 * CommandPalette tell a given option from its default. CommandPalette must therefore run after
 * parsing: it picks the colormap through ChooseColormap, reads it, and reports a failure through
 * the context.
 */
#include "app/cli/colormap_option.h"

#include <CLI/CLI.hpp>
#include <optional>

#include "app/settings/colormap_setting.h"
#include "app/settings/container_settings.h"
#include "imaging/texture_picture.h"
#include "platform/qt/registry_key.h"

std::shared_ptr<ColormapOption> AddColormapOption(CLI::App& command, const std::string& what) {
  auto option = std::make_shared<ColormapOption>();
  option->option = command.add_option(
      "--colormap", option->colormap,
      "Colour " + what +
          " with a colormap's palette and light table, as the window does (a path or "
          "container>inner\\path; \"builtin\" for the built-in palette); default: the settings' "
          "COLORMAP. 16-bit textures take none");
  return option;
}

void AddLightOption(CLI::App& command, ColormapOption& option) {
  // Values outside 0 to kFullLight are refused by CLI11 as a usage error while parsing, before the
  // command's callback runs.
  option.light_option =
      command
          .add_option("--light", option.light,
                      "Draw 8-bit textures at this light level of the colormap's light table, 0 "
                      "(darkest) to 63 (full light, the default); needs a colormap")
          ->check(CLI::Range(0, kFullLight));
}

bool CommandPalette(const ColormapOption& option, CliContext& context, TPalette& palette) {
  // Without --colormap, nullopt is passed so that the choice falls back to the stored setting; a
  // given value is passed even when empty.
  const TColormapChoice choice = ChooseColormap(
      option.option->count() > 0 ? std::optional<std::string>(option.colormap) : std::nullopt);
  // light_option stays null for a command that never called AddLightOption, so such a command is
  // never lit.
  const bool lit = option.light_option != nullptr && option.light_option->count() > 0;
  if (lit && choice.colormap.empty()) {
    throw CLI::ValidationError("--light",
                               "needs a colormap (--colormap CMP, or the settings' COLORMAP): the "
                               "built-in palette has no light table");
  }
  const TPictureColours colours = ReadPictureColours(context.files, choice.colormap);
  // The palette is assigned before readability is checked, so it is set on both the true and the
  // false return.
  palette = lit ? colours.AtLight(option.light) : colours.palette;
  if (colours.readable) return true;
  // choice.stored separates a colormap taken from the settings from one named on the command line,
  // so the message can say where the setting is kept.
  if (!choice.stored) {
    // A file that is no colormap is named as such; one that could not be read, as before.
    context.Fail(choice.colormap,
                 colours.not_a_colormap ? colours.problem : "Cannot read the colormap");
  } else {
    context.Fail(choice.colormap, "Cannot read the colormap of the settings (COLORMAP in " +
                                      TRegistryKey::StoreLocation(kSettingsKey) +
                                      "): " + colours.problem);
  }
  return false;
}
