#pragma once

// What the filter detail dialog asks of the panel that opens it: the record
// it edits, the panel's read and write of one field, and the window its
// Apply is reported to. The filter panel answers it; the dialog never names
// the panel's class.

#include "instrument/SettingRecords.h"

namespace fw {
class Wnd;
}  // namespace fw

class FilterDetailOwner {
 public:
  virtual ~FilterDetailOwner() = default;

  // The panel's record, which the dialog edits in place.
  virtual FilterParam& Record() = 0;
  // The panel's LoadData and SetData (CSettingFilter).
  virtual int LoadData(FilterParam* record, int equipment, int element, int field, int treeMask, bool highlight) = 0;
  virtual int SetData(FilterParam* record, int equipment, int element, int field, bool fromTree, bool highlight,
                      bool reload) = 0;
  // The panel's window: the dialog's parent, told of an Apply by
  // WM_VIEW_SETUP_CHANGED.
  virtual fw::Wnd& OwnerWindow() = 0;
};
