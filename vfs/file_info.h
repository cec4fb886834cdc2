// TFileInfo: one entry of a container's directory, where its bytes lie in the container file.
// The entry's name is held by the directory beside it.
#pragma once

#include <cstdint>
#include <string>

class TFileInfo {
 public:
  TFileInfo(std::int32_t size, std::int32_t offset) : size_(size), offset_(offset) {}
  virtual ~TFileInfo() = default;
  TFileInfo(const TFileInfo&) = default;
  TFileInfo& operator=(const TFileInfo&) = default;

  std::int32_t Size() const { return size_; }
  std::int32_t Offset() const { return offset_; }

  // The entry's text for a listing column: the size in decimal digits for column 1, nothing for
  // any other (the name column is filled from the listing's own names).
  virtual std::string ColumnText(int column) const;

 private:
  std::int32_t size_;
  std::int32_t offset_;
};
