// Folders of one name in any letter case ("mat\" and "MAT\") are one folder inside a container, as
// the games look names up; written out, they must be one folder on disk too, whatever the file
// system makes of letter case. Each folder takes the spelling of its first appearance in a run.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

class TFolderSpelling {
 public:
  // `parts`: the folders of a name from the outermost, then its file name. Each folder becomes the
  // spelling first met for that folder (the same folders above it, letter case aside); the file
  // name stays as it is.
  void Respell(std::vector<std::string>& parts);

 private:
  std::unordered_map<std::string, std::string> spelt_;  // upper-cased path to its first spelling
};
