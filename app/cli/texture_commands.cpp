// info and export: what the window shows of a texture, and the picture it saves.
#include <CLI/CLI.hpp>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/cli/colormap_option.h"
#include "app/cli/commands.h"
#include "app/cli/container_paths.h"
#include "app/cli/json.h"
#include "batch/warning_collector.h"
#include "imaging/mat.h"
#include "imaging/palette.h"
#include "imaging/picture_export.h"
#include "imaging/texture_picture.h"
#include "platform/errors.h"
#include "sprite/sprite_sizing.h"
#include "vfs/compound_name.h"

namespace {

// CLI11 treats an empty return as acceptance and any other text as the error message; the
// extension comes from ExtractCompoundExt, not from the plain path text.
std::string CheckPictureName(const std::string& name) {
  if (IsPictureExtension(ExtractCompoundExt(name))) return {};
  return "OUT must end in .bmp, .jpg, .jpeg or .png";
}

// A texture that is its first picture and nothing more (one cel of one opaque 8-bit level, or a
// colour MAT of one cel) keeps the line it always had; every other says what more it holds.
bool OnlyTheFirstPicture(const TMaterial& material, const TImageInfo& size) {
  // Several cels always call for the longer description, whatever the kind.
  if (material.CelsInFile() > 1) return false;
  // A colour MAT qualifies on its cel count alone, so zero cels gives false.
  if (material.IsColourMat()) return material.CelsInFile() == 1;
  // Otherwise it must be 8-bit, with exactly one cel and exactly one texture block.
  if (material.CelsInFile() != 1 || material.Bits() != 8 || material.Textures().size() != 1)
    return false;
  // That block must match the reported size, have one mip and no transparency; a 64 x 64 block
  // with 4 mips, for one, gets the textures array.
  const TMatTexture& texture = material.Textures()[0];
  return texture.width == size.width && texture.height == size.height && texture.mip_count == 1 &&
         !texture.transparent;
}

// The cels the file holds, their pixel depth and every texture block.
std::string JsonTextures(const TMaterial& material) {
  // The fragment opens with a comma because it is appended inside the object, after jku_height.
  std::string text = ", \"bits\": " + std::to_string(material.Bits()) +
                     ", \"cels\": " + std::to_string(material.CelsInFile()) + ", \"textures\": [";
  // Empty before the first block and ", " after, so two blocks give [{...}, {...}] with no
  // trailing comma.
  const char* separator = "";
  for (const TMatTexture& texture : material.Textures()) {
    text += separator;
    text += "{\"width\": " + std::to_string(texture.width) +
            ", \"height\": " + std::to_string(texture.height) +
            ", \"mips\": " + std::to_string(texture.mip_count) +
            ", \"transparent\": " + (texture.transparent ? "true" : "false") + "}";
    separator = ", ";
  }
  return text + "]";
}

// Only several cels and 16-bit depth are named: 3 cels at 16 bits give ", 3 cels, 16-bit", while
// one 8-bit cel adds nothing.
std::string TextExtras(const TMaterial& material) {
  std::string text;
  if (material.CelsInFile() > 1) text += ", " + std::to_string(material.CelsInFile()) + " cels";
  if (material.Bits() == 16) text += ", 16-bit";
  return text;
}

}  // namespace

void AddInfoCommand(CLI::App& app, CliContext& context) {
  auto* command = app.add_subcommand(
      "info", "Show each texture's name, kind and size in pixels, its cels and its pixel depth");
  // The parsed values live in shared pointers that the callback captures, so they outlive this
  // function; context is captured by reference and must outlive the parse.
  auto names = std::make_shared<std::vector<std::string>>();
  auto json = std::make_shared<bool>(false);
  command->add_flag("--json", *json, "One JSON object per line");
  auto paths = AddContainerPathOptions(*command);
  command
      ->add_option("NAME", *names, "MAT files: paths, or bare names found as the window finds them")
      ->required();
  command->callback([&context, names, json, paths] {
    UseContainerPaths(*paths, context);
    // Clears this thread's warning list and captures warnings until the callback ends.
    const TWarningCollector warnings;
    bool noted = false;  // the containers that do not exist, once
    for (const std::string& name : *names) {
      try {
        const TWholeTexture texture = OpenWholeTexture(context.files, name);
        const TOpenedMaterial& whole = texture.material;
        // The line reports the first picture's file name and size, while the extras describe the
        // whole material.
        const auto [full_name, mat] = FirstPictureOf(texture);
        const char* kind = mat->IsColourMat() ? "colour" : "texture";
        const TImageInfo& size = mat->Info();
        // Width and height are written as numbers; the JKU sizes are quoted strings from JkuText.
        if (*json) {
          context.out << "{\"name\": " << JsonString(full_name) << ", \"kind\": \"" << kind
                      << "\", \"width\": " << size.width << ", \"height\": " << size.height
                      << ", \"jku_width\": \"" << JkuText(PixelsToBaseJku(size.width))
                      << "\", \"jku_height\": \"" << JkuText(PixelsToBaseJku(size.height)) << "\""
                      << (OnlyTheFirstPicture(*whole.material, size)
                              ? ""
                              : JsonTextures(*whole.material))
                      << "}\n";
        } else {
          context.out << full_name << ": " << kind << ", " << size.width << " x " << size.height
                      << " pixels" << TextExtras(*whole.material) << "\n";
        }
        // Warnings from this name follow its line and carry the name as typed, not the full name.
        for (const std::string& warning : TWarningCollector::Take())
          context.err << Printable(name) << ": Warning: " << warning << '\n';
      } catch (const Exception& e) {
        // Draining here keeps a failed name's warnings from being printed under the next name.
        TWarningCollector::Take();  // the error says it all
        context.Fail(name, e.what());
        // std::exchange returns the old flag and sets it, so the missing-container note is printed
        // for the first not-found failure only.
        if (FoundNowhere(e) && !std::exchange(noted, true)) NoteMissingContainers(*paths, context);
      }
      if (context.OutputFailed()) return;  // the run ends with the reason
    }
  });
}

void AddExportCommand(CLI::App& app, CliContext& context) {
  auto* command = app.add_subcommand(
      "export",
      "Save a texture as a picture, as the window's \"Save MAT as\" does (by OUT's extension)");
  auto name = std::make_shared<std::string>();
  auto out = std::make_shared<std::string>();
  auto choice = std::make_shared<TCelChoice>();
  auto paths = AddContainerPathOptions(*command);
  auto colormap = AddColormapOption(*command, "the picture");
  AddLightOption(*command, *colormap);
  // The Option pointers are kept so the callback can tell whether --cel or --mip was given.
  CLI::Option* cel =
      command->add_option("--cel", choice->cel, "The cel (animation frame) to save, from 0");
  CLI::Option* mip =
      command->add_option("--mip", choice->mip, "The mip level to save, from 0 (full size)");
  command
      ->add_option("NAME", *name, "MAT file: a path, or a bare name found as the window finds it")
      ->required();
  command->add_option("OUT", *out, "Picture to write (.bmp, .jpg, .jpeg or .png)")
      ->required()
      ->check(CheckPictureName, "picture name");
  command->callback([&context, name, out, colormap, choice, cel, mip, paths] {
    UseContainerPaths(*paths, context);
    TPalette palette;
    // Without a palette the callback ends before any texture is opened.
    if (!CommandPalette(*colormap, context, palette)) return;
    const TWarningCollector warnings;
    TTexturePicture picture;
    try {
      // count() is above zero whenever the option appeared, so an explicit --cel 0 still selects
      // the overload that takes the choice.
      const bool chosen = cel->count() > 0 || mip->count() > 0;
      picture = chosen ? OpenTexturePicture(context.files, *name, palette, *choice)
                       : OpenTexturePicture(context.files, *name, palette);
    } catch (const Exception& e) {
      context.Fail(*name, e.what());
      // Only one name is opened, so no flag is needed to note the missing containers once.
      if (FoundNowhere(e)) NoteMissingContainers(*paths, context);
      return;
    }
    // Warnings are printed before saving, so they appear even when the save fails.
    for (const std::string& warning : TWarningCollector::Take())
      context.err << Printable(*name) << ": Warning: " << warning << '\n';
    try {
      SavePicture(picture, *out);
    } catch (const Exception& e) {
      // Save errors are reported against OUT, opening errors against NAME.
      context.Fail(*out, e.what());
    }
  });
}
