// The Jedi Knight sprite file (".spr") that "Save Sprite As" writes: three text lines, each ending
// with CR LF, the fields written as typed, nothing trimmed or validated.
#pragma once

#include <string>

// The texts of the ten boxes of the "Sprite Info" group, at their initial texts.
struct TSpriteFields {
  std::string xoff = "0.0";        // Edit1
  std::string yoff = "0.0";        // Edit2
  std::string zoff = "0.0";        // Edit3
  std::string type = "0";          // Edit4
  std::string width = "1";         // Edit5
  std::string height = "1";        // Edit6
  std::string geo = "4";           // Edit7
  std::string light = "0";         // Edit8
  std::string tex = "0";           // Edit9
  std::string extralight = "0.0";  // Edit10
};

// The whole file. `sprite_path` is the sprite file's full path as chosen (line 1 names it);
// `texture_name` is the shown texture's file name (Label14), whose name part becomes the material.
std::string SpriteFileText(const std::string& sprite_path, const std::string& texture_name,
                           const TSpriteFields& fields);

// Writes SpriteFileText to `sprite_path`, replacing an existing file only once the new one is
// complete. Raises EInOutError ("File access denied", "Disk full", ...) when it cannot.
void WriteSpriteFile(const std::string& sprite_path, const std::string& texture_name,
                     const TSpriteFields& fields);
