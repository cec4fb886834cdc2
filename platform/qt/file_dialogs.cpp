#include "platform/qt/file_dialogs.h"

namespace {

#ifdef _WIN32
constexpr const char* kFolderEnds = "\\/:";
#else
constexpr const char* kFolderEnds = "/";
#endif

// A dot inside the file name's part; a leading one starts a hidden name, not an extension.
bool HasExtension(const std::string& path) {
  const std::size_t folder_end = path.find_last_of(kFolderEnds);
  const std::size_t start = folder_end == std::string::npos ? 0 : folder_end + 1;
  const std::size_t dot = path.find_last_of('.');
  return dot != std::string::npos && dot > start;
}

}  // namespace

bool TFileDialog::Execute() {
  TFileDialogRequest request;
  request.save = save_;
  request.title = Title;
  request.filter = Filter;
  request.filter_index = FilterIndex;
  request.file_name = FileName;
  request.default_ext = DefaultExt;
  request.must_exist = MustExist;
  request.folder = folder_;
  request.multiple = Multiple;
  const TFileDialogAnswer answer = RunFileDialog(request);
  if (!answer.accepted) return false;
  FileName = answer.file_name;
  // A native dialog or a typed path may come back without the suffix that Qt's own dialog adds.
  if (save_ && !DefaultExt.empty() && !HasExtension(FileName)) FileName += "." + DefaultExt;
  Files = answer.file_names;
  FilterIndex = answer.filter_index;
  return true;
}
