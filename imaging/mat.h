// TMAT: the image source for the first picture of the games' MAT texture files.
//
// A MAT starts with a 76-byte header: "MAT " at 0, a kind at 8 (0 a colour MAT, else a texture),
// a record count at 12. A colour MAT is a 64 × 64 picture of its first cel's palette index (file
// offset 80). A texture MAT's first picture is the first cel's texture at full size: after the
// records, a 24-byte header (width, height, ...) and rows of pixel indices, top row first.
//
// TMAT is a view of the whole texture as TMaterial reads it (one parser for every reader of MAT
// files): its first picture, the rows of which it delivers one at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "imaging/image_source.h"
#include "imaging/material.h"
#include "vfs/file.h"

class TMAT final : public TImageSource {
 public:
  static constexpr std::size_t kHeaderSize = TMaterial::kHeaderSize;
  static constexpr std::size_t kRecordSize = TMaterial::kTextureRecordSize;
  static constexpr std::size_t kImageHeaderSize = TMaterial::kTextureHeaderSize;
  static constexpr std::int64_t kMaxMissingPixelBytes = TMaterial::kMaxMissingPixelBytes;

  // Takes the file over (it is closed with the reader, also when construction fails) and reads it
  // whole from its current position. Raises "Not a MAT file" when the first four bytes are not
  // "MAT ", the file layer's errors, and what TMaterial::FirstPicture raises ("MAT file is cut
  // short: ...", "MAT file is damaged: ...").
  explicit TMAT(std::unique_ptr<TFile> file);
  // The first picture of a texture already read, which must outlive the reader; raises as above.
  explicit TMAT(const TMaterial& material);
  ~TMAT() override;

  bool IsColourMat() const { return first_.cel.format == TTextureFormat::kColour; }
  std::uint8_t ColourIndex() const { return first_.cel.colour_index; }
  // The palette index that the games draw transparent: the first picture's colour key, when its
  // texture sets the transparent flag. Never for a colour MAT.
  std::optional<std::uint8_t> TransparentIndex() const;

  // The bytes of the picture that the file lacks: 0 for a whole picture. They read as zero, and
  // construction reported the Warning CutShortWarning().
  std::size_t MissingBytes() const { return first_.Missing(); }
  // "MAT file is cut short: the last N of the picture's M bytes are missing", or empty.
  std::string CutShortWarning() const;

 protected:
  // Texture: the next width bytes of the file after the last row delivered, zero where the file
  // has ended. Colour: the colour index. A second picture reads on into whatever follows.
  void ReadRow(std::uint8_t* row) override;

 private:
  void TakeFirstPicture();

  std::unique_ptr<TMaterial> owned_;  // when the reader read the file itself
  const TMaterial* material_;
  TFirstPicture first_;
  std::size_t next_ = 0;  // the file offset of the next row
};
