// sprite: the sprite file and thing template that the window's "Save Sprite As" makes.
#include <CLI/CLI.hpp>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <system_error>

#include "app/cli/commands.h"
#include "app/cli/container_paths.h"
#include "batch/output_paths.h"
#include "batch/warning_collector.h"
#include "imaging/palette.h"
#include "imaging/texture_picture.h"
#include "platform/errors.h"
#include "sprite/sprite_file.h"
#include "sprite/sprite_sizing.h"
#include "sprite/thing_template.h"

namespace {

// Parsed options of the sprite command; CLI11 writes into these fields, and the callback then
// hands them to MakeSprite.
struct SpriteOptions {
  std::string name;
  std::string out;
  int size = kTrackBarStart;
  TSpriteFields fields;  // the boxes at their initial texts unless given
  // Set by AddSpriteCommand; MakeSprite dereferences both, so they must be assigned before the
  // callback runs.
  CLI::Option* width = nullptr;
  CLI::Option* height = nullptr;
};

// The full path that the window's save dialog would return for the name.
std::string FullPathOf(const std::string& name) {
  // Relative names resolve against the working folder and dot segments are folded: in /w,
  // "a/../b.spr" gives "/w/b.spr".
  return Utf8(std::filesystem::absolute(NativePath(name)).lexically_normal());
}

// Opens the texture, sizes the sprite from its pixels, writes the .spr file and then prints the
// thing template; any failure goes to context.Fail and returns before anything later runs.
void MakeSprite(const SpriteOptions& options, const ContainerPathOptions& paths,
                CliContext& context) {
  std::string texture_name;
  TImageInfo size;
  {
    // Collects warnings raised while the texture is opened; they are printed only when opening
    // succeeded, and the block ends the collector right after.
    const TWarningCollector warnings;
    try {
      // Open and decode as the window does: a texture it could not show gets no sprite.
      const TTexturePicture picture =
          OpenTexturePicture(context.files, options.name, DefaultPalette);
      texture_name = picture.full_name;
      size = picture.size;
    } catch (const Exception& e) {
      context.Fail(options.name, e.what());
      // Reports the missing container folders only when the name was not found anywhere.
      if (FoundNowhere(e)) NoteMissingContainers(paths, context);
      return;
    }
    for (const std::string& warning : TWarningCollector::Take())
      context.err << Printable(options.name) << ": Warning: " << warning << '\n';
  }

  // A copy, so the parsed options stay as given while the missing width and height are filled in.
  TSpriteFields fields = options.fields;
  // A count of zero means --width was not on the command line; any given value is kept as typed.
  if (options.width->count() == 0) {
    fields.width = TrackBarSpriteSize(PixelsToBaseJku(size.width), options.size).JkuText();
  }
  if (options.height->count() == 0) {
    fields.height = TrackBarSpriteSize(PixelsToBaseJku(size.height), options.size).JkuText();
  }

  const std::string sprite_path = FullPathOf(options.out);
  // The file layer would say only "Invalid filename".
  const std::filesystem::path folder = NativePath(options.out).parent_path();
  std::error_code error;
  // Fails here only when the check itself succeeds and the folder is absent; if exists reports an
  // error, the write goes ahead and reports its own failure. An empty parent means a bare name in
  // the working folder.
  if (!folder.empty() && !std::filesystem::exists(folder, error) && !error) {
    return context.Fail(options.out, "The folder " + Utf8(folder) + " does not exist");
  }
  try {
    WriteSpriteFile(sprite_path, texture_name, fields);
  } catch (const Exception& e) {
    return context.Fail(options.out, e.what());
  }
  // The template is printed only after the file was written.
  context.out << ThingTemplateText(sprite_path);
}

}  // namespace

void AddSpriteCommand(CLI::App& app, CliContext& context) {
  auto* command = app.add_subcommand(
      "sprite",
      "Write the sprite file (.spr) that the window's \"Save Sprite As\" writes for a texture, and "
      "print its thing template for \"master.tpl\"");
  // Held by a shared pointer because the callback runs after this function returns, and CLI11
  // keeps addresses of its fields.
  auto options = std::make_shared<SpriteOptions>();
  TSpriteFields& f = options->fields;
  command
      ->add_option("--size", options->size,
                   "Track bar position: 0 half, 1, 2 the texture's own size (default), 3, 4 double")
      ->check(CLI::Range(kTrackBarMin, kTrackBarMax));
  command->add_option("--xoff", f.xoff, "X offset of the insertion point (default 0.0)");
  command->add_option("--yoff", f.yoff, "Y offset of the insertion point (default 0.0)");
  command->add_option("--zoff", f.zoff, "Z offset of the insertion point (default 0.0)");
  command->add_option("--type", f.type, "sprite type (default 0)");
  options->width = command->add_option(
      "--width", f.width, "width of sprite (float); default: the texture's width in JKU at --size");
  options->height = command->add_option(
      "--height", f.height,
      "height of sprite (float); default: the texture's height in JKU at --size");
  command->add_option("--geo", f.geo, "geometry mode (default 4)");
  command->add_option("--light", f.light, "lighting mode (default 0)");
  command->add_option("--tex", f.tex, "texture mode (default 0)");
  command->add_option("--extralight", f.extralight,
                      "light intensity of sprite above surroundings (default 0.0)");
  auto paths = AddContainerPathOptions(*command);
  command
      ->add_option("NAME", options->name,
                   "MAT file: a path, or a bare name found as the window finds it")
      ->required();
  command->add_option("OUT", options->out, "Sprite file to write (replaced if it exists)")
      ->required();
  // context is captured by reference and must outlive app; the container paths are applied to it
  // before the texture is looked up.
  command->callback([&context, options, paths] {
    UseContainerPaths(*paths, context);
    MakeSprite(*options, *paths, context);
  });
}
