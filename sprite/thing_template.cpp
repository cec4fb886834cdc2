/*
 * Derives the template strings from the chosen sprite name. Both names go through
 * ExtractCompoundName and then ChangeCompoundExt, so only the file name counts and only its
 * extension changes. ThingTemplateLines builds the name once and places it in the first and third
 * lines, and ThingTemplateText joins the lines with CR LF.
 */
#include "sprite/thing_template.h"

#include "vfs/compound_name.h"

std::string TemplateName(const std::string& sprite_path) {
  return ChangeCompoundExt(ExtractCompoundName(sprite_path), "_sprite");
}

std::string SpriteReference(const std::string& sprite_path) {
  return ChangeCompoundExt(ExtractCompoundName(sprite_path), ".spr");
}

std::vector<std::string> ThingTemplateLines(const std::string& sprite_path) {
  // Computed once and used in both the DESC line and the start of the third line, so the two
  // always agree.
  const std::string name = TemplateName(sprite_path);
  return {
      "# DESC:   " + name,
      "# BBOX: 0 0 0 0 0 0",
      name + "        none\t              " +
          "orient=(0.000000/0.000000/0.000000) type=cog move=physics thingflags=0x10000000 "
          "sprite=" +
          SpriteReference(sprite_path) +
          " mass=0.050000 physflags=0x200 vel=(0.000000/0.000000/0.000000)",
  };
}

std::string ThingTemplateText(const std::string& sprite_path) {
  std::string text;
  // Each line gets its own terminator, including the last: three lines give three CR LF pairs.
  for (const std::string& line : ThingTemplateLines(sprite_path)) text += line + "\r\n";
  return text;
}
