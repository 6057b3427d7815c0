/*
 * Carries what the detail pages share: copying edited fields from a page's own record into the
 * dialog's, checking typed texts, reading ranges from the instrument and fitting lists and page to
 * the space there is. The two free functions choose a list's editor by the value's kind with the
 * same mapping, so a new kind has to go into both.
 */
#include "panels/motor/MtrDetailPage.h"

#include <algorithm>
#include <cstdint>

#include "base/AppLog.h"
#include "base/LangText.h"
#include "framework/UiConstants.h"
#include "framework/ui/ComboBox.h"
#include "instrument/CEquipment.h"
#include "panels/kit/PanelKit.h"
#include "panels/motor/MotorAuxItemTable.h"
#include "panels/motor/MtrDetailOwner.h"

// ---- The pages' common part ----

MtrDetailPage::MtrDetailPage(int templateId, MtrDetailSheet& host, int unit)
    : fw::Dialog(templateId, &host.SheetWindow()), host_(host), unit_(unit) {}

// A negative index means the page's own unit: unit 2 writes to record 1.
void MtrDetailPage::WriteBack(std::initializer_list<int> items, int index) {
  WriteBack(record_, items, index < 0 ? unit_ - 1 : index);
}

void MtrDetailPage::WriteBack(const MotorAuxParam& from, std::initializer_list<int> items, int index) {
  for (int item : items) motoraux::CopyItem(host_.Record(index), from, item);
  host_.SetModified(1);
}

// A dialog without an owner falls back to the item table's check, so a page works without the
// panel.
int MtrDetailPage::Check(const MotorAuxParam& record, int code, const QString& text, const QString& current) const {
  if (const MtrDetailOwner* owner = host_.Owner()) return owner->CheckItemValue(record, code, text, current, 1);
  return motoraux::CheckItemValue(record, code, text, current, 1);
}

void MtrDetailPage::FitListColumns(CListCtrlEx& list) {
  const int first = list.GetStringWidth(GetLangText(3, 358)) + 8;
  list.SetColumnWidth(0, first);
  fw::RECT r;
  list.GetClientRect(&r);
  // With a client width of 400 and labels of 100, each value column gets 300 / 4 - 1 = 74. The
  // pixel taken off keeps the sum below the client width.
  for (int c = 1; c <= 4; ++c) list.SetColumnWidth(c, std::max(30, ((r.right - r.left) - first) / 4 - 1));
}

void MtrDetailPage::FillCombo(int control, const ParamItem& item, int& selection) {
  if (auto* combo = dynamic_cast<fw::ComboBox*>(GetDlgItem(control))) panelkit::FillCombo(*combo, item);
  selection = item.current;
}

bool MtrDetailPage::ReadRanges(const QString& logClass, MotorAuxParam& ranges) {
  UpdateData(true);
  CEquipment* model = panelkit::EquipmentAt(panelkit::CurrentTarget().equipment);
  if (!model) {
    WriteAppLog(QString(), logClass, QStringLiteral("_UpdateAutoRange"), QStringLiteral("Error"),
                QStringLiteral("GetEquipmentParam"), LogError);
    return false;
  }
  namespace f = panel::motoraux;
  constexpr std::uint64_t kMotor =
      (1ull << f::SpeedAutoRange) | (1ull << f::SpeedRange) | (1ull << f::TorqueAutoRange) | (1ull << f::TorqueRange);
  constexpr std::uint64_t kAux = (1ull << f::AuxAutoRange) | (1ull << f::AuxRange);
  // Word 0 stays empty, words 1 and 2 ask for the two motors' ranges and words 3 to 6 for the four
  // AUX channels'.
  ranges.Mask = {0, kMotor, kMotor, kAux, kAux, kAux, kAux};
  model->GetMotorAuxParam(&ranges, unit_, 0, 0);
  return true;
}

void PrepareListCellEdit(CListCtrlEx& list, bool editable, int kind, int row, int column, const QStringList& choices) {
  list.ClearComboLists();
  if (!editable) {
    list.editKind = 3;
    list.editColumns = 0;
    // State 0 under the LVIS_SELECTED mask clears the selection.
    list.SetItemState(row, 0, fw::LVIS_SELECTED);
    return;
  }
  list.editKind = kind == 11 ? 3 : kind == 6 ? 4 : 2;
  list.editColumns = 1u << column;
  if (!choices.isEmpty()) list.SetComboList(column, choices);
}

// Only the height shrinks, never below 0. MoveWindow takes parent coordinates, so a control's
// screen rectangle is converted to the page's and the page's to its parent's; a page without a
// parent keeps screen coordinates.
void MtrDetailPage::ShortenToWorkArea(std::initializer_list<int> ids) {
  const int d = host_.ExcessHeight();
  if (d <= 0) return;
  const auto shorten = [d](fw::Wnd* w, fw::Wnd* parent) {
    fw::RECT r;
    w->GetWindowRect(&r);
    if (parent) parent->ScreenToClient(&r);
    w->MoveWindow(r.left, r.top, r.right - r.left, std::max(0, r.bottom - r.top - d));
  };
  for (int id : ids)
    if (fw::Wnd* w = GetDlgItem(id)) shorten(w, this);
  shorten(this, GetParent());
}

bool BeginListCellEdit(CListCtrlEx& list, int kind, int row, int column) {
  list.editKind = kind == 11 ? 3 : kind == 6 ? 4 : 2;
  list.editColumns = 1u << column;
  // Choices left by an earlier PrepareListCellEdit would otherwise still be attached to the list.
  list.ClearComboLists();
  return list.EditCell(row, column);
}

