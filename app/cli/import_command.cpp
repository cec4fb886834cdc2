// import: pictures back into a MAT texture, one cel each, mapped to the palette that export
// colours with (the same --colormap, or the stored COLORMAP), or as 16-bit colours.
#include <CLI/CLI.hpp>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/cli/colormap_option.h"
#include "app/cli/commands.h"
#include "imaging/mat_writer.h"
#include "imaging/picture_file.h"
#include "imaging/texture_import.h"
#include "platform/ascii_case.h"
#include "platform/errors.h"
#include "vfs/compound_name.h"

namespace {

struct ImportArguments {
  std::string format = "indexed";
  bool transparent = false;
  int mips = 1;
  bool dither = false;
  std::vector<std::string> files;  // the pictures, then OUT
};

TMatPixelFormat FormatOf(const std::string& name) {
  if (name == "rgb565") return TMatPixelFormat::kRgb565;
  if (name == "argb1555") return TMatPixelFormat::kArgb1555;
  return TMatPixelFormat::kIndexed;
}

// What only an 8-bit texture can use, refused for 16 bits as wrong usage.
void CheckUsage(const ImportArguments& arguments, const ColormapOption& colormap) {
  // One positional list, split here: the parser gives a list every name, options among them.
  if (arguments.files.size() < 2) throw CLI::RequiredError("OUT");
  if (!SameIgnoringAsciiCase(ExtractCompoundExt(arguments.files.back()), ".mat"))
    throw CLI::ValidationError("OUT must end in .mat");
  if (arguments.format == "indexed") return;
  if (colormap.option->count() > 0)
    throw CLI::ValidationError("--colormap", "colours 8-bit textures only (--format indexed)");
  if (arguments.dither)
    throw CLI::ValidationError("--dither", "applies to 8-bit textures only (--format indexed)");
  if (arguments.transparent && arguments.format == "rgb565")
    throw CLI::ValidationError("--transparent", "needs --format indexed or argb1555");
}

void RunImport(const ImportArguments& arguments, const ColormapOption& colormap,
               CliContext& context) {
  CheckUsage(arguments, colormap);
  const std::string& out = arguments.files.back();
  const TImportOptions options{FormatOf(arguments.format), arguments.transparent, arguments.mips,
                               arguments.dither};
  // The palette export colours with: 16-bit textures take none.
  TPalette palette = DefaultPalette;
  if (options.format == TMatPixelFormat::kIndexed && !CommandPalette(colormap, context, palette))
    return;

  // Every picture is read before anything is written, and every one that fails is named.
  const std::vector<std::string> names(arguments.files.begin(), arguments.files.end() - 1);
  const TImportPictures pictures = ReadImportPictures(context.files, names, options.mips);
  for (const TImportFailure& failure : pictures.failures)
    context.Fail(failure.name, failure.message);
  if (context.status != 0) return;
  const std::vector<TImportCel>& cels = pictures.cels;

  for (const TImportWarning& warning : ImportWarnings(cels, out, options.format))
    context.err << warning.name << ": Warning: " << warning.text << '\n';
  const TMatContents mat = ImportTexture(cels, options, palette);
  try {
    SaveMatFile(mat, out);
  } catch (const Exception& e) {
    context.Fail(out, e.what());
  }
}

}  // namespace

void AddImportCommand(CLI::App& app, CliContext& context) {
  auto* command = app.add_subcommand(
      "import", "Make a MAT texture from PNG or BMP pictures, one cel each, in the order given");
  auto arguments = std::make_shared<ImportArguments>();
  auto colormap = AddColormapOption(*command, "the texture");
  command
      ->add_option("--format", arguments->format,
                   "indexed (8-bit, the default), rgb565 or argb1555 (16-bit)")
      ->transform(CLI::IsMember({"indexed", "rgb565", "argb1555"}, CLI::ignore_case));
  command->add_flag("--transparent", arguments->transparent,
                    "Make index 0 the transparent colour even when every pixel is opaque");
  command->add_option("--mips", arguments->mips, "Mip levels, 1 (the default) to 4")
      ->check(CLI::Range(1, kMaxMipLevels));
  command->add_flag("--dither", arguments->dither,
                    "Spread the colour error over neighbouring pixels (Floyd-Steinberg), for "
                    "photographs");
  command
      ->add_option("PICTURE", arguments->files,
                   "Pictures (.png or .bmp), one cel each, then OUT: the MAT file to write")
      ->required();
  command->callback([&context, arguments, colormap] { RunImport(*arguments, *colormap, context); });
}
