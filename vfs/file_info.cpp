/*
 * Gives the listing text of a container entry, formatting only its size column.
 */
#include "vfs/file_info.h"

std::string TFileInfo::ColumnText(int column) const {
  return column == 1 ? std::to_string(size_) : std::string();
}
