// info and export: what the window shows of a texture, and the picture it saves.
#include <CLI/CLI.hpp>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/cli/colormap_option.h"
#include "app/cli/commands.h"
#include "app/cli/container_paths.h"
#include "app/cli/json.h"
#include "imaging/mat.h"
#include "imaging/palette.h"
#include "imaging/picture_export.h"
#include "imaging/texture_picture.h"
#include "platform/errors.h"
#include "sprite/sprite_sizing.h"
#include "vfs/compound_name.h"

namespace {

std::string CheckPictureName(const std::string& name) {
  if (IsPictureExtension(ExtractCompoundExt(name))) return {};
  return "OUT must end in .bmp, .jpg, .jpeg or .png";
}

}  // namespace

void AddInfoCommand(CLI::App& app, CliContext& context) {
  auto* command = app.add_subcommand("info", "Show each texture's name, kind and size in pixels");
  auto names = std::make_shared<std::vector<std::string>>();
  auto json = std::make_shared<bool>(false);
  command->add_flag("--json", *json, "One JSON object per line");
  auto paths = AddContainerPathOptions(*command);
  command
      ->add_option("NAME", *names, "MAT files: paths, or bare names found as the window finds them")
      ->required();
  command->callback([&context, names, json, paths] {
    UseContainerPaths(*paths, context);
    for (const std::string& name : *names) {
      try {
        const auto [full_name, mat] = OpenTexture(name);
        const char* kind = mat->IsColourMat() ? "colour" : "texture";
        const TImageInfo& size = mat->Info();
        if (*json) {
          context.out << "{\"name\": " << JsonString(full_name) << ", \"kind\": \"" << kind
                      << "\", \"width\": " << size.width << ", \"height\": " << size.height
                      << ", \"jku_width\": \"" << JkuText(PixelsToBaseJku(size.width))
                      << "\", \"jku_height\": \"" << JkuText(PixelsToBaseJku(size.height))
                      << "\"}\n";
        } else {
          context.out << full_name << ": " << kind << ", " << size.width << " x " << size.height
                      << " pixels\n";
        }
      } catch (const Exception& e) {
        context.Fail(name, e.what());
      }
    }
  });
}

void AddExportCommand(CLI::App& app, CliContext& context) {
  auto* command = app.add_subcommand(
      "export",
      "Save a texture as a picture, as the window's \"Save MAT as\" does (by OUT's extension)");
  auto name = std::make_shared<std::string>();
  auto out = std::make_shared<std::string>();
  auto paths = AddContainerPathOptions(*command);
  auto colormap = AddColormapOption(*command, "the picture");
  command
      ->add_option("NAME", *name, "MAT file: a path, or a bare name found as the window finds it")
      ->required();
  command->add_option("OUT", *out, "Picture to write (.bmp, .jpg, .jpeg or .png)")
      ->required()
      ->check(CheckPictureName, "picture name");
  command->callback([&context, name, out, colormap, paths] {
    UseContainerPaths(*paths, context);
    TPalette palette;
    if (!CommandPalette(*colormap, context, palette)) return;
    TTexturePicture picture;
    try {
      picture = OpenTexturePicture(*name, palette);
    } catch (const Exception& e) {
      return context.Fail(*name, e.what());
    }
    try {
      SavePicture(*picture.bitmap, *out);
    } catch (const Exception& e) {
      context.Fail(*out, e.what());
    }
  });
}
