/*
 * Adapts a parsed MAT texture to TImageSource. Construction either reads the file into its own
 * TMaterial or borrows one, then takes that material's first picture and sets the row cursor to
 * the picture's pixel offset. ReadRow then copies rows forward from the file bytes, padding with
 * zero past their end, or fills a colour MAT's rows with its one index. A picture short of bytes
 * is reported as a warning during construction only.
 */
#include "imaging/mat.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "messages/message_report.h"
#include "platform/errors.h"

namespace {

// The file is read whole and closed; one that fails goes with its owner, which closes it silently.
std::unique_ptr<TMaterial> ReadAndClose(std::unique_ptr<TFile> file) {
  auto material = std::make_unique<TMaterial>(*file);
  file->Close();
  return material;
}

}  // namespace

// owned_ is declared before material_, so it is already filled when material_ takes its pointer;
// the borrowing constructor leaves owned_ empty.
TMAT::TMAT(std::unique_ptr<TFile> file)
    : owned_(ReadAndClose(std::move(file))), material_(owned_.get()) {
  TakeFirstPicture();
}

TMAT::TMAT(const TMaterial& material) : material_(&material) {
  TakeFirstPicture();
}

TMAT::~TMAT() = default;

void TMAT::TakeFirstPicture() {
  first_ = material_->FirstPicture();
  info_ = first_.cel.size;
  next_ = first_.pixels;
  if (first_.Missing() > 0) ReportMessage(TMessageKind::kWarning, CutShortWarning());
}

std::string TMAT::CutShortWarning() const {
  if (first_.Missing() == 0) return {};
  return "MAT file is cut short: the last " + std::to_string(first_.Missing()) +
         " of the picture's " + std::to_string(first_.size) + " bytes are missing";
}

std::optional<std::uint8_t> TMAT::TransparentIndex() const {
  if (IsColourMat()) return std::nullopt;
  const TMatTexture& texture = material_->Textures()[static_cast<std::size_t>(first_.cel.texture)];
  if (!texture.transparent || texture.colour_key > 0xFF) return std::nullopt;
  return static_cast<std::uint8_t>(texture.colour_key);
}

void TMAT::ReadRow(std::uint8_t* row) {
  const std::size_t width = info_.width;
  if (IsColourMat()) {
    std::memset(row, first_.cel.colour_index, width);
    return;
  }
  const std::span<const std::uint8_t> bytes = material_->Bytes();
  // A cursor at or past the end copies nothing. For example, with 1000 file bytes, next_ at 990
  // and a width of 64, 10 bytes are copied and 54 are zeroed.
  const std::size_t from_file = next_ < bytes.size() ? std::min(width, bytes.size() - next_) : 0;
  if (from_file > 0) std::memcpy(row, bytes.data() + next_, from_file);
  std::memset(row + from_file, 0, width - from_file);
  // The cursor advances even over zero-filled rows, so every later row also reads as zero.
  next_ += width;
}
