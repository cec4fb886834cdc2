// Opening a texture by name for the companion's commands, as the window's open command does.
#pragma once

#include <memory>
#include <string>

#include "imaging/mat.h"

struct OpenedTexture {
  std::string full_name;  // the name of the file that was opened
  std::unique_ptr<TMAT> mat;
};

// Opens the file and reads its MAT headers. Raises the file layer's error or "Not a MAT file".
OpenedTexture OpenTexture(const std::string& name);
