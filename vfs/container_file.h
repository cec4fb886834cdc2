// TContainerFile: the in-memory directory of one resource container. It answers whether a name is
// there, lists the files and folders of its current folder, and opens its entries as TFile objects
// (TSubFile windows over the container file) that do not depend on the directory afterwards.
//
// The directory keeps the container's order; duplicates are allowed and every lookup by name
// answers with the first match, without regard to ASCII letter case, at a cost that does not grow
// with the number of entries. A directory is read once, at construction, and again only when its
// change watch reports that the container file changed on disk (OpenFile, ListFiles, ListDirs).
// Reading stores the entries only: the name index and the folder list are brought up to date when
// first asked for, so a large directory that is only listed, or only searched, pays for no more.
// The watch is armed once, at construction: after a change every later test reports it again, until
// the file has its recorded time and size again.
//
// A container may also be held in memory: its directory and its entries then read one shared
// buffer, and since those bytes never change it has no watch and is never read again.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vfs/disk_file.h"
#include "vfs/file.h"
#include "vfs/file_change_control.h"
#include "vfs/file_info.h"
#include "vfs/memory_file.h"
#include "vfs/name_list.h"

// One line of a file listing: the name relative to the listed folder and its directory entry.
struct TListedFile {
  std::string name;
  const TFileInfo* info;
};

class TContainerFile {
 public:
  virtual ~TContainerFile() = default;
  TContainerFile(const TContainerFile&) = delete;
  TContainerFile& operator=(const TContainerFile&) = delete;

  // The container file's path, as passed at construction.
  virtual std::string FullName() const { return path_; }
  // Names inside the container take "/" as well as "\" between folders: a name stored with "/" is
  // found as written, and any other "/" stands for "\".
  //
  // Opens the entry with the full inner path `name` (not relative to the current folder). Raises
  // "Cannot write file inside container: " + name when asked for writing and "File not found: " +
  // name when the directory lacks it. The file's FullName carries the name as the caller wrote it.
  virtual std::unique_ptr<TFile> OpenFile(const std::string& name, bool for_writing);
  // Opens the entry that `entry` belongs to, under its name as stored. Refuses with "File has be
  // changed! reload." once the container file has changed, and with "OpenFileByFI: Cannot find
  // file" when `entry` is not one of this directory's entries.
  virtual std::unique_ptr<TFile> OpenFileByFI(const TFileInfo& entry);
  // Makes `folder` the current folder when the folder list holds it as written, or else without
  // its final separators and with "/" read as above; the empty folder is the top level. Returns
  // false and keeps the current folder otherwise.
  virtual bool ChangeDir(const std::string& folder);
  // The files directly in the current folder, named relative to it, in directory order. The listing
  // is this object's buffer, refilled by every call.
  virtual const std::vector<TListedFile>& ListFiles();
  // The folders directly below the current folder, named relative to it; refilled by every call.
  virtual const std::vector<std::string>& ListDirs();
  // The first entry with that name, or nullptr. Answers from the directory as last read.
  virtual const TFileInfo* GetFileInfo(const std::string& name) const;
  // Reads the directory: empties the file list and fills it again from the container file.
  virtual void Refresh() = 0;

  // The columns of a listing: name and size, widths in multiples of the display font's size.
  virtual std::string ColumnCaption(int column) const;
  virtual int ColumnWidth(int column) const { return column == 0 ? 13 : 10; }
  virtual int ColumnCount() const { return 2; }
  // The container's file name: FullName after its last "\", "/" or ":".
  virtual std::string BaseName() const;

  // Whether the directory, as last read, holds the name.
  bool HasFile(const std::string& name) const;
  // Empties the file list; the folder list stays.
  void ClearFiles();

  // The whole file list, in directory order.
  std::size_t FileCount() const { return file_names_.Count(); }
  std::string_view FileName(std::size_t position) const { return file_names_[position]; }
  const TFileInfo& FileInfo(std::size_t position) const { return file_infos_[position]; }
  // The folder list: every folder on the way to an entry (3do\mat\a.mat gives 3do and 3do\mat),
  // each folder before the folders in it, in order of first appearance. It only grows: the folders
  // of entries that a re-read no longer finds stay.
  std::size_t FolderCount() const {
    DeriveFolders();
    return folders_.Count();
  }
  std::string_view FolderName(std::size_t position) const {
    DeriveFolders();
    return folders_[position];
  }

  const std::string& CurrentDir() const { return current_dir_; }

  // Set once the game file lookup has claimed the container; the cache never evicts it then.
  bool Pinned() const { return pinned_; }
  void Pin() { pinned_ = true; }

 protected:
  // A container on disk: stores the path and arms the change watch on it. The derived class reads
  // the directory in its own constructor (a base constructor cannot reach the derived Refresh).
  explicit TContainerFile(const std::string& path);
  // A container in memory, named `name` (its FullName, and the container part of its entries'
  // names), over `bytes`.
  TContainerFile(const std::string& name, TSharedBytes bytes);

  // The container's bytes, standing at their start: the file at the path, read through the one
  // handle that the last directory read opened (so that opening an entry costs no system call and
  // any thread may read its entries at once), or a memory file over the bytes held.
  std::unique_ptr<TFile> OpenContainerBytes() const;
  // The same through a handle opened anew, which later entries then share: for a directory read.
  std::unique_ptr<TFile> ReopenContainerBytes();

  // Makes room for `count` more entries.
  void ReserveFiles(std::size_t count);
  // Appends one entry.
  void AddFile(std::string_view name, const TFileInfo& info);

 private:
  // Whether the container's bytes changed since the watch was armed; never for bytes in memory.
  bool Changed() const;
  // The position of `entry` in the file list (by identity), or npos.
  std::size_t PositionOf(const TFileInfo& entry) const;
  // The position of the first entry of that name ("/" read as above), or npos.
  std::size_t PositionOf(std::string_view name) const;
  // Adds the folders of the entries added since the last call: for each, the name up to its last
  // "\" or ":", without a final "\", unless the folder list holds it already.
  void DeriveFolders() const;
  // Adds `folder` after the folders it lies in that the list lacks (each up to a "\" of its name);
  // returns its position.
  std::size_t AddFolder(std::string_view folder) const;

  bool pinned_ = false;
  std::string path_;
  TNameList file_names_;
  std::vector<TFileInfo> file_infos_;  // beside file_names_, position for position
  // Derived on demand (one thread only), hence mutable.
  mutable TNameList folders_;
  mutable std::size_t folders_derived_ = 0;            // entries whose folders are in folders_
  mutable std::size_t last_folder_ = TNameList::npos;  // entries of one folder come in runs
  std::vector<TListedFile> file_listing_;
  std::vector<std::string> folder_listing_;
  TFileChangeControl change_watch_;  // not armed for a container in memory
  TSharedBytes bytes_;               // the container's bytes when held in memory, else null
  std::shared_ptr<const TSharedDiskHandle> handle_;  // a container on disk, once read
  std::string current_dir_;
};
