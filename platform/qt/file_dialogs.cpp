/*
 * Copies the dialog's settings into a request for the modal seam and, only when the answer is
 * accepted, copies the chosen name, files and filter back.
 */
#include "platform/qt/file_dialogs.h"

bool TFileDialog::Execute() {
  TFileDialogRequest request;
  request.save = save_;
  request.title = Title;
  request.filter = Filter;
  request.filter_index = FilterIndex;
  request.file_name = FileName;
  request.default_ext = DefaultExt;
  request.must_exist = MustExist;
  request.multiple = Multiple;
  const TFileDialogAnswer answer = RunFileDialog(request);
  if (!answer.accepted) return false;
  FileName = answer.file_name;
  Files = answer.file_names;
  FilterIndex = answer.filter_index;
  return true;
}
