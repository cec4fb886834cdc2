#include "vfs/container_file.h"

#include <algorithm>
#include <functional>

#include "platform/ascii_case.h"
#include "platform/errors.h"
#include "vfs/compound_name.h"
#include "vfs/disk_file.h"
#include "vfs/sub_file.h"

namespace {

// The folder of an entry name: up to and including its last "\" or ":", then without one final "\".
std::string_view FolderOf(std::string_view name) {
  std::size_t end = name.size();
  while (end > 0 && name[end - 1] != '\\' && name[end - 1] != ':') --end;
  std::string_view folder = name.substr(0, end);
  if (!folder.empty() && folder.back() == '\\') folder.remove_suffix(1);
  return folder;
}

// The part of `name` below the folder that `prefix` ("folder\" or empty) names, when the name lies
// directly in that folder.
bool DirectlyIn(std::string_view name, std::string_view prefix, std::string_view& rest) {
  if (name.size() < prefix.size() ||
      !SameIgnoringAsciiCase(name.substr(0, prefix.size()), prefix)) {
    return false;
  }
  rest = name.substr(prefix.size());
  return rest.find('\\') == std::string_view::npos;
}

// A name as the user may type it, "/" between folders, as the games write it: with "\".
std::string WithBackslashes(std::string_view name) {
  std::string out(name);
  std::replace(out.begin(), out.end(), '/', '\\');
  return out;
}

}  // namespace

TContainerFile::TContainerFile(const std::string& path) : path_(path) {
  change_watch_.SetFileName(path);
}

TContainerFile::TContainerFile(const std::string& name, TSharedBytes bytes)
    : path_(name),
      bytes_(bytes ? std::move(bytes) : std::make_shared<const std::vector<std::uint8_t>>()) {}

std::unique_ptr<TFile> TContainerFile::OpenContainerBytes() const {
  if (bytes_) return std::make_unique<TMemoryFile>(FullName(), bytes_);
  if (handle_) return std::make_unique<TDiskFile>(FullName(), handle_);
  return std::make_unique<TDiskFile>(FullName());
}

std::unique_ptr<TFile> TContainerFile::ReopenContainerBytes() {
  if (bytes_) return OpenContainerBytes();
  handle_.reset();  // a failed open leaves no stale handle behind
  handle_ = std::make_shared<const TSharedDiskHandle>(FullName());
  return OpenContainerBytes();
}

bool TContainerFile::Changed() const {
  return !bytes_ && change_watch_.Changed();
}

std::unique_ptr<TFile> TContainerFile::OpenFile(const std::string& name, bool for_writing) {
  if (Changed()) Refresh();
  if (for_writing) throw Exception("Cannot write file inside container: " + name);
  const std::size_t position = PositionOf(name);
  if (position == TNameList::npos) throw Exception("File not found: " + name);
  const TFileInfo& info = file_infos_[position];
  return std::make_unique<TSubFile>(OpenContainerBytes(), FullName(), name, info.Offset(),
                                    info.Size());
}

std::unique_ptr<TFile> TContainerFile::OpenFileByFI(const TFileInfo& entry) {
  // "has be changed" is the text users know: the typo is kept on purpose.
  if (Changed()) throw Exception("File has be changed! reload.");
  const std::size_t position = PositionOf(entry);
  if (position == TNameList::npos) throw Exception("OpenFileByFI: Cannot find file");
  return std::make_unique<TSubFile>(OpenContainerBytes(), FullName(),
                                    std::string(file_names_[position]), entry.Offset(),
                                    entry.Size());
}

std::size_t TContainerFile::PositionOf(const TFileInfo& entry) const {
  // The entries lie in one array, so the position follows from the address; std::less orders
  // addresses of unrelated objects too.
  if (file_infos_.empty()) return TNameList::npos;
  const TFileInfo* first = file_infos_.data();
  const TFileInfo* last = first + (file_infos_.size() - 1);
  const std::less<const TFileInfo*> before;
  if (before(&entry, first) || before(last, &entry)) return TNameList::npos;
  const std::size_t position = static_cast<std::size_t>(&entry - first);
  return &file_infos_[position] == &entry ? position : TNameList::npos;
}

std::size_t TContainerFile::PositionOf(std::string_view name) const {
  const std::size_t position = file_names_.Find(name);
  // A name stored with "/" is found as written; any other "/" stands for "\".
  if (position != TNameList::npos || name.find('/') == std::string_view::npos) return position;
  return file_names_.Find(WithBackslashes(name));
}

bool TContainerFile::ChangeDir(const std::string& folder) {
  DeriveFolders();
  // As written first, as a name is found; then without final separators, "/" read as "\".
  std::string wanted = folder;
  if (!wanted.empty() && folders_.Find(wanted) == TNameList::npos) {
    wanted = WithBackslashes(folder);
    while (!wanted.empty() && wanted.back() == '\\') wanted.pop_back();
    if (!wanted.empty() && folders_.Find(wanted) == TNameList::npos) return false;
  }
  current_dir_ = std::move(wanted);
  return true;
}

const std::vector<TListedFile>& TContainerFile::ListFiles() {
  if (Changed()) Refresh();
  file_listing_.clear();
  const std::string prefix = current_dir_.empty() ? std::string() : current_dir_ + '\\';
  std::string_view rest;
  for (std::size_t i = 0; i < file_names_.Count(); ++i) {
    if (DirectlyIn(file_names_[i], prefix, rest)) {
      file_listing_.push_back({std::string(rest), &file_infos_[i]});
    }
  }
  return file_listing_;
}

const std::vector<std::string>& TContainerFile::ListDirs() {
  if (Changed()) Refresh();
  folder_listing_.clear();
  DeriveFolders();
  const std::string prefix = current_dir_.empty() ? std::string() : current_dir_ + '\\';
  std::string_view rest;
  for (std::size_t i = 0; i < folders_.Count(); ++i) {
    if (DirectlyIn(folders_[i], prefix, rest)) folder_listing_.emplace_back(rest);
  }
  return folder_listing_;
}

const TFileInfo* TContainerFile::GetFileInfo(const std::string& name) const {
  const std::size_t position = PositionOf(name);
  return position == TNameList::npos ? nullptr : &file_infos_[position];
}

std::string TContainerFile::ColumnCaption(int column) const {
  switch (column) {
    case 0:
      return "Name";
    case 1:
      return "Size";
    default:
      return {};
  }
}

std::string TContainerFile::BaseName() const {
  return NamePartOf(FullName());
}

bool TContainerFile::HasFile(const std::string& name) const {
  return PositionOf(name) != TNameList::npos;
}

void TContainerFile::ClearFiles() {
  DeriveFolders();  // the folders of the entries that go stay
  folders_derived_ = 0;
  file_names_.Clear();
  file_infos_.clear();
}

void TContainerFile::ReserveFiles(std::size_t count) {
  file_names_.Reserve(count, 0);
  file_infos_.reserve(file_infos_.size() + count);
}

void TContainerFile::AddFile(std::string_view name, const TFileInfo& info) {
  file_names_.Add(name);
  file_infos_.push_back(info);
}

void TContainerFile::DeriveFolders() const {
  for (; folders_derived_ < file_names_.Count(); ++folders_derived_) {
    const std::string_view folder = FolderOf(file_names_[folders_derived_]);
    if (folder.empty()) continue;
    if (last_folder_ != TNameList::npos && SameIgnoringAsciiCase(folders_[last_folder_], folder)) {
      continue;
    }
    last_folder_ = AddFolder(folder);
  }
}

std::size_t TContainerFile::AddFolder(std::string_view folder) const {
  const std::size_t position = folders_.Find(folder);
  if (position != TNameList::npos) return position;
  // A folder that is new may lie in folders that are new too: they come first.
  std::size_t cut = folder.rfind('\\');
  while (cut != std::string_view::npos && cut > 0 && folder[cut - 1] == '\\') --cut;
  if (cut != std::string_view::npos && cut > 0) AddFolder(folder.substr(0, cut));
  return folders_.Add(folder);
}
