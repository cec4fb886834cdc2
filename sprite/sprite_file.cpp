/*
 * Builds the three CR LF lines of a sprite file from the box texts and writes them out.
 * SpriteFileText puts a comment line naming the path and a header line before the sprite line,
 * whose material is the name part of the texture's file name; WriteSpriteFile passes those bytes
 * unchanged to ReplaceFileContents.
 */
#include "sprite/sprite_file.h"

#include <cstdint>
#include <span>

#include "platform/file_output.h"
#include "vfs/compound_name.h"

std::string SpriteFileText(const std::string& sprite_path, const std::string& texture_name,
                           const TSpriteFields& fields) {
  // The separators are fixed: the columns line up with the header only for short values.
  std::string text = "#Sprite [" + sprite_path + "] created by Tallowmere\r\n";
  text += "#material   type  width  height  geo  light  tex  extralight  xoff  yoff  zoff\r\n";
  text += ExtractCompoundName(texture_name) + "  ";
  // The values follow the header's columns, not the struct's order: xoff, yoff and zoff come last,
  // after extralight.
  text += fields.type + "  ";
  text += fields.width + "     ";
  text += fields.height + "    ";
  text += fields.geo + "     ";
  text += fields.light + "     ";
  text += fields.tex + "     ";
  text += fields.extralight + "      ";
  text += fields.xoff + "    ";
  text += fields.yoff + "     ";
  text += fields.zoff + "\r\n";
  return text;
}

void WriteSpriteFile(const std::string& sprite_path, const std::string& texture_name,
                     const TSpriteFields& fields) {
  const std::string text = SpriteFileText(sprite_path, texture_name, fields);
  ReplaceFileContents(sprite_path,
                      std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}
