// TFilterComboBox: a drop-down list of file filters, given as pairs of description and mask
// separated by "|" ("All files (*.*)|*"). It shows the descriptions and answers with the mask of
// the chosen one.
#pragma once

#include <QComboBox>
#include <string>

class TFilterComboBox : public QComboBox {
 public:
  explicit TFilterComboBox(QWidget* parent);

  // Replaces the list; the last filter shows as chosen, as it is the one the list uses until the
  // user picks another.
  void SetFilter(const std::string& filter);
  const std::string& Filter() const { return filter_; }

  // The mask of the chosen filter; the last filter's when none is chosen; "*.*" when there is none.
  std::string Mask() const;

 private:
  std::string filter_;
};
