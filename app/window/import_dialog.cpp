/*
 * Builds the fixed-size Import Picture dialog and reads its choices back. Execute fills the
 * pictures and colormap labels, refreshes what the chosen format enables and runs the dialog
 * modally. Options then turns the controls into TImportOptions, mapping the combo box index
 * through kFormats. Transparency and dithering count only for the indexed format.
 */
#include "app/window/import_dialog.h"

#include <algorithm>
#include <tuple>

#include "platform/qt/modal_seam.h"
#include "vfs/compound_name.h"

namespace {

// The formats in the order of ComboBox1.
constexpr TMatPixelFormat kFormats[] = {TMatPixelFormat::kIndexed, TMatPixelFormat::kRgb565,
                                        TMatPixelFormat::kArgb1555};

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace

QString PicturesText(const std::vector<std::string>& pictures) {
  // One picture shows its name alone; three pictures a.png, b.png, c.png read "3 pictures, one cel
  // each: a.png ... c.png".
  if (pictures.size() == 1) return Q(ExtractCompoundName(pictures.front()));
  return QString("%1 pictures, one cel each: %2 ... %3")
      .arg(pictures.size())
      .arg(Q(ExtractCompoundName(pictures.front())), Q(ExtractCompoundName(pictures.back())));
}

TImportDialog::TImportDialog(QWidget* parent)
    : QDialog(parent),
      Label2(this),
      ComboBox1(this),
      CheckBox1(this),
      SpinEdit1(this),
      CheckBox2(this),
      Label6(this),
      BitBtn1(this),
      BitBtn2(this) {
  setObjectName("ImportDialog");
  setWindowTitle("Import Picture");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(460, 214);

  for (const auto& [text, top] : {std::tuple{"Pictures:", 12}, std::tuple{"Format:", 44},
                                  std::tuple{"Mip levels:", 108}, std::tuple{"Colormap:", 148}}) {
    auto caption = std::make_unique<QLabel>(text, this);
    caption->setGeometry(8, top, 80, 16);
    captions_.push_back(std::move(caption));
  }
  // Holds each control's object name and geometry in one row; widget is a reference, so the loop
  // sets the member itself.
  struct Control {
    QWidget& widget;
    const char* name;
    int left, top, width, height;
  };
  for (const Control& c :
       {Control{Label2, "Label2", 96, 12, 356, 16},
        Control{ComboBox1, "ComboBox1", 96, 40, 160, 24},
        Control{CheckBox1, "CheckBox1", 96, 72, 140, 22},
        Control{CheckBox2, "CheckBox2", 240, 72, 152, 22},
        Control{SpinEdit1, "SpinEdit1", 96, 104, 64, 24},
        Control{Label6, "Label6", 96, 148, 356, 16}, Control{BitBtn1, "BitBtn1", 292, 180, 75, 25},
        Control{BitBtn2, "BitBtn2", 377, 180, 75, 25}}) {
    c.widget.setObjectName(c.name);
    c.widget.setGeometry(c.left, c.top, c.width, c.height);
  }
  ComboBox1.addItems({"Indexed (8-bit)", "RGB565 (16-bit)", "ARGB1555 (16-bit)"});
  ComboBox1.setToolTip(
      "8-bit textures take the colormap's palette; 16-bit ones keep their "
      "colours, ARGB1555 with a see-through bit");
  CheckBox1.setText("Transparent");
  CheckBox1.setToolTip("Make index 0 the transparent colour even when every pixel is opaque");
  CheckBox2.setText("Dither");
  CheckBox2.setToolTip(
      "Spread the colour error over neighbouring pixels (Floyd-Steinberg), for "
      "photographs");
  // The count includes the full-size level, so 1 means no smaller levels.
  SpinEdit1.setRange(1, kMaxMipLevels);
  SpinEdit1.setValue(1);
  SpinEdit1.setToolTip("Mip levels, the full size included: each halves both sides");
  // Plain text shows file and colormap names exactly as given and never reads them as rich text.
  Label2.setTextFormat(Qt::PlainText);
  Label6.setTextFormat(Qt::PlainText);
  BitBtn1.setText("&OK");
  BitBtn1.setDefault(true);
  BitBtn2.setText("Cancel");
  BitBtn2.setAutoDefault(false);

  connect(&ComboBox1, &QComboBox::currentIndexChanged, this, [this] { ComboBox1Change(); });
  connect(&BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
  connect(&BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

bool TImportDialog::Execute(const std::vector<std::string>& pictures, const QString& colormap) {
  // Long names are cut in the middle, so that the count and both ends stay.
  Label2.setText(
      Label2.fontMetrics().elidedText(PicturesText(pictures), Qt::ElideMiddle, Label2.width()));
  Label2.setToolTip(PicturesText(pictures));
  Label6.setText(colormap);
  // Called directly because the combo box may still be at the index left by the last import, and
  // then no change signal comes.
  ComboBox1Change();
  return RunModalDialog(*this) == QDialog::Accepted;
}

TImportOptions TImportDialog::Options() const {
  TImportOptions options;
  // currentIndex is -1 when nothing is selected; max clamps it to 0, the indexed format.
  options.format = kFormats[std::max(ComboBox1.currentIndex(), 0)];
  const bool indexed = options.format == TMatPixelFormat::kIndexed;
  // A 16-bit choice never carries transparency or dithering, even when the disabled boxes are
  // still ticked from an earlier indexed import.
  options.transparent = indexed && CheckBox1.isChecked();
  options.mips = SpinEdit1.value();
  options.dither = indexed && CheckBox2.isChecked();
  return options;
}

void TImportDialog::ComboBox1Change() {
  // An index of -1 counts as indexed, matching the clamp in Options.
  const bool indexed = ComboBox1.currentIndex() <= 0;
  CheckBox1.setEnabled(indexed);
  CheckBox2.setEnabled(indexed);
  Label6.setEnabled(indexed);
}
