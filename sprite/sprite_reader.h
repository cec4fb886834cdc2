// Reading a Jedi Knight sprite file (".spr") back, as the games read it: one line of eleven fields
// separated by blanks, the other lines comments. What it gives are the texts of the fields, as
// SpriteFileText takes them, so that a file that SpriteFileText wrote and that the games can read
// comes back as the same material and fields, and writing those again gives the same bytes.
//
// The rules, over the file's bytes:
//   - Lines end at LF. Blanks are spaces, tabs, CR, VT and FF (so CR LF line ends are read too).
//   - A line whose first character other than a blank is "#" is a comment, and a line of blanks
//     alone is empty; both are skipped.
//   - The first other line is the sprite line: material, type, width, height, geo, light, tex,
//     extralight, xoff, yoff, zoff, separated by runs of blanks. Any later line that is not a
//     comment or empty is refused, and so is a twelfth field: the games read neither, and a file
//     opened here should say all that the games will see.
//   - material: 1 to 31 bytes (the games' name fields hold no more), without a control character
//     or a "\", "/", ":" or ">" (the games look the name up in mat\ and 3do\mat\ themselves).
//     Bytes from 0x80 up are kept as they are: the games' names are 8-bit text.
//   - type, geo, light, tex: whole numbers, an optional sign then digits, from -2147483648 to
//     2147483647; the type 0, 1 or 2.
//   - width, height, extralight, xoff, yoff, zoff: decimal numbers, an optional sign, digits with
//     an optional "." (digits on at least one side of it), an optional exponent ("e" or "E", an
//     optional sign, digits). Not "inf", "nan", hexadecimal or a "," for the point. The width and
//     the height greater than 0: some digit before the exponent other than 0, and no "-".
//   - A zero byte anywhere is refused: a sprite file is text.
// A refusal raises Exception with a message that names the file, the line and the field:
// `torch.spr, line 3: the width "abc" is not a number`.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "sprite/sprite_file.h"

struct TSpriteFileContents {
  std::string material;  // as SpriteFileText takes the texture's name: its name part
  TSpriteFields fields;
};

// Reads the bytes of a sprite file; `name` stands for the file in messages.
TSpriteFileContents ParseSpriteFile(std::string_view name, std::span<const std::uint8_t> bytes);

// Reads the sprite file at the disk path `path`; messages name the file by its name part
// (torch.spr). Errors of the file layer (EInOutError: "File not found", ...) pass through, and a
// file larger than kLargestSpriteFile is refused before it is read.
inline constexpr std::int64_t kLargestSpriteFile = 1 << 20;
TSpriteFileContents ReadSpriteFile(const std::string& path);
