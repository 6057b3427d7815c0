#pragma once

// The pages of the MTR detail dialog: what they ask of the dialog they stand
// on (MtrDetailSheet) and what the three share (MtrDetailPage), so that a
// page builds without the dialog that makes it.

#include <QString>
#include <QStringList>

#include <array>
#include <initializer_list>

#include "controls/CListCtrlEx.h"
#include "framework/ui/Dialog.h"
#include "framework/ui/Edit.h"
#include "instrument/SettingRecords.h"

class MtrDetailOwner;

// The dialog as its pages see it: the pair of records they edit (record 0
// MTR1, 1 MTR2), its modified flag, the height it shortens by to fit the
// screen, the panel that opened it, and its window (the pages' parent).
class MtrDetailSheet {
 public:
  virtual ~MtrDetailSheet() = default;
  virtual std::array<MotorAuxParam, 2>& Records() = 0;
  MotorAuxParam& Record(int index) { return Records()[static_cast<size_t>(index)]; }
  virtual void SetModified(int modified) = 0;
  virtual int ExcessHeight() const = 0;
  virtual MtrDetailOwner* Owner() const = 0;
  virtual fw::Wnd& SheetWindow() = 0;
};

// What the three pages share: the dialog they edit for, their unit, their
// working copy of its record and the hand-over of one edited field.
class MtrDetailPage : public fw::Dialog {
 public:
  MtrDetailPage(int templateId, MtrDetailSheet& host, int unit);
  int Unit() const { return unit_; }
  const MotorAuxParam& WorkingRecord() const { return record_; }

 protected:
  // Hands the fields of `items` (item numbers of the unit's record) to the
  // dialog's record `index` and marks the dialog modified: only what this
  // page edited, so another page's change or the owner's read-back stays.
  void WriteBack(std::initializer_list<int> items, int index = -1);
  void WriteBack(const MotorAuxParam& from, std::initializer_list<int> items, int index);
  // The owner's check of a typed text (1 accepted, 0 unchanged, 2 refused).
  int Check(const MotorAuxParam& record, int code, const QString& text, const QString& current) const;
  // The item numbers as the unit's record names them (MTR2 adds 1000).
  int UnitItem(int item) const { return unit_ == 2 && item < 1000 ? item + 1000 : item; }
  // Sizes the list's columns: the labels as wide as the widest label
  // (language text 3/358) needs, the four value columns sharing the rest.
  void FitListColumns(CListCtrlEx& list);
  void FillCombo(int control, const ParamItem& item, int& selection);
  // The auto ranges and ranges of the unit, read into `ranges` (a record of
  // their own: the page's copy keeps its masks and edits). False, after the
  // log entry of `logClass`, when the target has no instrument.
  bool ReadRanges(const QString& logClass, MotorAuxParam& ranges);
  // On a screen lower than the dialog, moves the bottom edges of `ids` and
  // of the page itself up by the dialog's excess height.
  void ShortenToWorkArea(std::initializer_list<int> ids);

  MtrDetailSheet& host_;
  int unit_;
  MotorAuxParam record_;
};

// Opens the list's editor on a cell for a value of `kind`: the exponent
// editor for kind 11, the integer editor for kind 6, else the plain one.
bool BeginListCellEdit(CListCtrlEx& list, int kind, int row, int column);
// Prepares the list for a click on a cell: an editable cell gets the editor
// of its kind (a drop-down of `choices` when there are some), any other
// cell none, and its row loses the selection.
void PrepareListCellEdit(CListCtrlEx& list, bool editable, int kind, int row, int column,
                         const QStringList& choices = {});

