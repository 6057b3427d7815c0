#pragma once

#include <memory>

#include "framework/ui/ImageList.h"
#include "framework/ui/ListCtrl.h"

// A report list whose cells in columns 1 and up show one radio button each,
// so that every row chooses one of its columns (the harmonic group panel's
// element-to-group list). It holds no model: the owner writes each row's
// item data (bit 0 the row may be changed, bit n column n is chosen) and
// the list paints the buttons from those bits, changes them on a click in a
// button of a selected row, and posts WM_LIST_SPACEKEY (the selected row)
// to its parent when the space key is released.
class CListCtrlRadio : public fw::ListCtrl {
 public:
  CListCtrlRadio();
  ~CListCtrlRadio() override;
  QString GetClassName() const override { return QStringLiteral("CListCtrlRadio"); }

  // The five radio images, drawn with the application's style: 0 blank, 1
  // enabled not chosen, 2 enabled chosen, 3 disabled not chosen, 4 disabled
  // chosen. Null when the list cannot be made.
  static std::unique_ptr<fw::ImageList> BuildRadioImageList();
  // The list the buttons are drawn from (the list keeps it); images it
  // lacks are not drawn.
  void SetRadioImages(std::unique_ptr<fw::ImageList> images);
  const fw::ImageList* RadioImages() const { return images_.get(); }

  // The image of a cell in column >= 1 by the row's item data.
  static int RadioImageIndex(fw::UINT_PTR data, int column);
  // A cell's rectangle; column 0 runs from the row's left edge to column
  // 1 (with a single column, the whole row).
  bool GetCellRect(int item, int column, fw::RECT* rect) const;
  // The zone of a cell in which a click chooses the column.
  bool RadioZone(int item, int column, fw::RECT* rect) const;

  int imageSize = 16;

  bool PreTranslateMessage(fw::MSG* msg) override;

 protected:
  void OnLButtonDown(fw::UINT flags, fw::POINT point) override;

 private:
  void OnCustomDraw(fw::NMHDR* header, fw::LRESULT* result);

  std::unique_ptr<fw::ImageList> images_;
};
