// The colormap that colours 8-bit textures: the value COLORMAP in the settings key beside JKGOB and
// MOTSGOB. Empty (or absent) is the built-in palette, the default; otherwise a disk path or a
// compound name (container>inner\path) of a CMP file.
#pragma once

#include <optional>
#include <string>

// What the companion's --colormap takes for the built-in palette.
inline constexpr char kBuiltinColormapName[] = "builtin";

// The stored value; empty when the key or the value is missing or the store cannot be read.
std::string LoadColormapSetting();

// Stores the value when the settings key exists. A missing key is left missing, so that the Options
// dialog still comes at the next start: the choice then lasts for this run only. Raises "Failed to
// set data for 'COLORMAP'" when the store refuses it.
void StoreColormapSetting(const std::string& colormap);

struct TColormapChoice {
  std::string colormap;  // empty: the built-in palette
  bool stored = false;   // taken from the settings
};

// The colormap a command colours its pictures with: `option` when given (kBuiltinColormapName for
// the built-in palette), else the stored COLORMAP.
TColormapChoice ChooseColormap(const std::optional<std::string>& option);
