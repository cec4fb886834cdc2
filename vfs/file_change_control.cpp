/*
 * Records a path's search stamp when armed, and Changed compares a fresh search of the path
 * against that record.
 */
#include "vfs/file_change_control.h"

void TFileChangeControl::SetFileName(const std::string& path) {
  path_ = path;
  stamp_ = native_file::SearchFileStamp(path);
}

bool TFileChangeControl::Changed() const {
  return native_file::SearchFileStamp(path_) != stamp_;
}
