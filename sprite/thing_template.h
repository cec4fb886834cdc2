// The thing template for a sprite: three lines for a project's "master.tpl", derived from the name
// chosen for the sprite file alone. The window shows them in its template box and copies them to
// the clipboard.
#pragma once

#include <string>
#include <vector>

// The status text once the template is on the clipboard.
inline constexpr const char* kTemplateCopiedStatus =
    "Copied template to clipboard...    Paste the template in your \"master.tpl\" file in your "
    "project folder";

// The chosen name's file name with its extension replaced by "_sprite" (appended when it has none):
// torch_sprite for C:\JK\torch.spr, big.torch_sprite for big.torch.spr.
std::string TemplateName(const std::string& sprite_path);

// The chosen name's file name with its extension replaced by ".spr": torch.spr also for torch.txt.
std::string SpriteReference(const std::string& sprite_path);

// The three lines, without line ends.
std::vector<std::string> ThingTemplateLines(const std::string& sprite_path);

// The three lines, each ending with CR LF, as the template box holds them.
std::string ThingTemplateText(const std::string& sprite_path);
