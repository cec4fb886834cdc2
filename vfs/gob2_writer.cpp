#include "vfs/gob2_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/ascii_case.h"
#include "platform/byte_order.h"
#include "platform/native_file.h"
#include "platform/replacement_file.h"

namespace {

constexpr std::uint32_t kVersion = 0x14;
constexpr std::uint32_t kDirectoryOffset = 0x0C;

// Files are copied by the system, from file to file without passing through this process (see
// TReplacementFile::CopyFrom). Where it cannot, small files gather in one buffer and reach the disk
// in large writes, and a file this large or larger is copied through a buffer on its own.
constexpr std::size_t kStagingSize = 4 << 20;
constexpr std::int64_t kCopiedAlone = 1 << 20;

std::string Hex(unsigned char c) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", c);
  return text;
}

// Why a name cannot be an entry's, or "" when it can (see the header for the rules).
std::string NameProblem(std::string_view name) {
  if (name.empty()) return "the name is empty";
  if (name.size() > TGOB2Writer::kLongestName) {
    return "the name is " + std::to_string(name.size()) + " bytes long; an entry holds " +
           std::to_string(TGOB2Writer::kLongestName);
  }
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return "the name holds the control character " + Hex(byte);
    if (byte >= 0x80) {
      return "the name holds a character outside ASCII (byte " + Hex(byte) +
             "), which the games' 8-bit names cannot hold";
    }
    if (c == '/' || c == ':') {
      return std::string("the name holds \"") + c + "\"; folders are separated by \"\\\" alone";
    }
  }
  for (std::size_t start = 0;;) {
    const std::size_t end = std::min(name.find('\\', start), name.size());
    const std::string_view part = name.substr(start, end - start);
    if (part.empty()) {
      return "the name has an empty part (a \"\\\" at its start or end, or two together)";
    }
    if (part == "." || part == "..") return "the name has a \"" + std::string(part) + "\" part";
    if (end == name.size()) break;
    start = end + 1;
  }
  return "";
}

// Closes a source file however its copy ends.
class SourceFile {
 public:
  explicit SourceFile(const std::string& path) : handle_(native_file::OpenForReading(path)) {}
  ~SourceFile() {
    try {
      native_file::Close(handle_);
    } catch (const EInOutError&) {  // nothing was written to it: nothing is lost
    }
  }
  SourceFile(const SourceFile&) = delete;
  SourceFile& operator=(const SourceFile&) = delete;
  native_file::Handle Handle() const { return handle_; }

 private:
  native_file::Handle handle_;
};

// Reads exactly `count` bytes of `source` into `buffer`; returns fewer only where the file ends.
// Read errors are the entry's.
std::size_t ReadEntry(native_file::Handle source, std::int64_t offset, std::uint8_t* buffer,
                      std::size_t count, const std::string& name) {
  try {
    return native_file::ReadAt(source, offset, buffer, count);
  } catch (const EInOutError& e) {
    throw EGOB2EntryError({name, e.what()});
  }
}

[[noreturn]] void ChangedWhileWritten(const std::string& name, std::int64_t listed,
                                      std::int64_t now) {
  throw EGOB2EntryError({name, "the file changed while the container was written (" +
                                   std::to_string(listed) + " bytes when listed, " +
                                   (now < 0 ? "no size" : std::to_string(now)) + " now)"});
}

// The sinks' Copy reads one byte more than the size listed, and returns how many it read: a file
// that grew or shrank since it was listed gives another count, without asking for its size again.

// The container in memory.
class MemorySink {
 public:
  explicit MemorySink(std::vector<std::uint8_t>& out) : out_(out) {}
  void Append(std::span<const std::uint8_t> bytes) {
    out_.insert(out_.end(), bytes.begin(), bytes.end());
  }
  std::int64_t Copy(native_file::Handle source, std::int64_t size, const std::string& name) {
    const std::size_t at = out_.size();
    const auto count = static_cast<std::size_t>(size) + 1;
    out_.resize(at + count);
    const std::size_t got = ReadEntry(source, 0, out_.data() + at, count, name);
    out_.resize(at + got);
    return static_cast<std::int64_t>(got);
  }

 private:
  std::vector<std::uint8_t>& out_;
};

// The container on its way to the disk: files copied by the system, or else small pieces gathered
// into large writes.
class FileSink {
 public:
  explicit FileSink(TReplacementFile& out)
      : out_(out), staging_(std::make_unique_for_overwrite<std::uint8_t[]>(kStagingSize)) {}

  void Append(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > kStagingSize - used_) Flush();
    if (bytes.size() >= kStagingSize) return out_.Write(bytes);
    std::memcpy(staging_.get() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
  }

  std::int64_t Copy(native_file::Handle source, std::int64_t size, const std::string& name) {
    if (out_.CopiesBySystem() || size >= kCopiedAlone) {
      Flush();
      return out_.CopyFrom(source, 0, size + 1);
    }
    const auto count = static_cast<std::size_t>(size) + 1;
    if (count > kStagingSize - used_) Flush();
    const std::size_t got = ReadEntry(source, 0, staging_.get() + used_, count, name);
    used_ += got;
    return static_cast<std::int64_t>(got);
  }

  void Flush() {
    out_.Write(std::span(staging_.get(), used_));
    used_ = 0;
  }

 private:
  TReplacementFile& out_;
  std::unique_ptr<std::uint8_t[]> staging_;
  std::size_t used_ = 0;
};

}  // namespace

void TGOB2Writer::AddBytes(std::string name, std::span<const std::uint8_t> bytes) {
  entries_.push_back({std::move(name), static_cast<std::int64_t>(bytes.size()), {}, bytes});
}

void TGOB2Writer::AddFile(std::string name, std::string disk_path, std::int64_t size) {
  entries_.push_back({std::move(name), size, std::move(disk_path), {}});
}

std::int64_t TGOB2Writer::ContainerSize() const {
  std::int64_t size = static_cast<std::int64_t>(kHeaderSize + kEntrySize * entries_.size());
  for (const Entry& entry : entries_) size += entry.size;
  return size;
}

std::vector<TGOB2Refusal> TGOB2Writer::Refusals() const {
  std::vector<TGOB2Refusal> refusals;
  std::vector<bool> fit(entries_.size(), true);
  std::unordered_map<std::string, std::size_t> first_of;  // upper-cased name to its first entry
  std::unordered_map<std::string, std::size_t> folders;   // upper-cased folder to an entry in it
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const std::string& name = entries_[i].name;
    if (std::string problem = NameProblem(name); !problem.empty()) {
      refusals.push_back({name, std::move(problem)});
      fit[i] = false;
      continue;
    }
    const std::string upper = UpperAscii(name);
    const auto [first, fresh] = first_of.emplace(upper, i);
    if (!fresh) {
      const std::string& other = entries_[first->second].name;
      refusals.push_back({name, other == name ? "an earlier entry has the same name"
                                              : "differs from " + other + " only in letter case"});
      fit[i] = false;
      continue;
    }
    for (std::size_t cut = upper.find('\\'); cut != std::string::npos;
         cut = upper.find('\\', cut + 1)) {
      folders.emplace(upper.substr(0, cut), i);
    }
  }
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (!fit[i]) continue;
    if (const auto folder = folders.find(UpperAscii(entries_[i].name)); folder != folders.end()) {
      refusals.push_back(
          {entries_[i].name, entries_[folder->second].name + " makes this name a folder"});
    }
  }
  std::int64_t end = static_cast<std::int64_t>(kHeaderSize + kEntrySize * entries_.size());
  for (const Entry& entry : entries_) {
    end += entry.size;
    if (end > kLargestContainer) {
      refusals.push_back({entry.name, "the container would pass 2 GiB with this entry (" +
                                          std::to_string(end) +
                                          " bytes), beyond what its signed 32-bit offsets reach"});
      break;
    }
  }
  return refusals;
}

std::vector<std::uint8_t> TGOB2Writer::Directory() const {
  std::vector<std::uint8_t> directory(kHeaderSize + kEntrySize * entries_.size(), 0);
  std::memcpy(directory.data(), "GOB ", 4);
  PutLE32(directory.data() + 4, kVersion);
  PutLE32(directory.data() + 8, kDirectoryOffset);
  PutLE32(directory.data() + 12, static_cast<std::uint32_t>(entries_.size()));
  auto offset = static_cast<std::uint32_t>(directory.size());
  std::uint8_t* record = directory.data() + kHeaderSize;
  for (const Entry& entry : entries_) {
    PutLE32(record, offset);
    PutLE32(record + 4, static_cast<std::uint32_t>(entry.size));
    std::memcpy(record + 8, entry.name.data(), entry.name.size());  // the zeros stay after it
    offset += static_cast<std::uint32_t>(entry.size);
    record += kEntrySize;
  }
  return directory;
}

template <typename Sink>
void TGOB2Writer::WriteData(Sink& sink) const {
  sink.Append(Directory());
  for (const Entry& entry : entries_) {
    if (entry.disk_path.empty()) {
      sink.Append(entry.bytes);
      continue;
    }
    std::optional<SourceFile> source;
    try {
      source.emplace(entry.disk_path);
    } catch (const EInOutError& e) {
      throw EGOB2EntryError({entry.name, e.what()});
    }
    if (sink.Copy(source->Handle(), entry.size, entry.name) != entry.size) {
      std::int64_t now = -1;
      try {
        now = native_file::SizeOf(source->Handle());
      } catch (const EInOutError&) {  // the message then says so
      }
      ChangedWhileWritten(entry.name, entry.size, now);
    }
  }
}

std::vector<std::uint8_t> TGOB2Writer::ContainerBytes() const {
  if (const auto refusals = Refusals(); !refusals.empty()) {
    throw EGOB2EntryError(refusals.front());
  }
  std::vector<std::uint8_t> bytes;
  bytes.reserve(static_cast<std::size_t>(ContainerSize()) + 1);  // the byte a Copy reads past
  MemorySink sink(bytes);
  WriteData(sink);
  return bytes;
}

void TGOB2Writer::WriteFile(const std::string& path) const {
  if (const auto refusals = Refusals(); !refusals.empty()) {
    throw EGOB2EntryError(refusals.front());
  }
  TReplacementFile out(path);
  FileSink sink(out);
  WriteData(sink);
  sink.Flush();
  out.Commit();
}
