/*
 * Lays out three level rows and carries a typed level from its edit to a verdict. Fill loads a row
 * from its item; when an edit loses the focus, Take normalises and checks the text, and Refuse
 * puts the item's level back after a rejected entry. The text strings belong to the panel, which
 * must bind them through Exchange before Take or Refuse can move them by UpdateData.
 */
#include "panels/settings/SyncLevelRows.h"

#include "framework/Numbers.h"
#include "framework/UiConstants.h"
#include "framework/ui/DataExchange.h"
#include "framework/ui/TemplateWnd.h"

namespace synclevel {

namespace {

using panelkit::kListStyle;

using fw::CtlKind;

constexpr fw::UINT kLevelEditStyle = fw::ES_RIGHT | fw::WS_BORDER | fw::ES_AUTOHSCROLL | fw::WS_TABSTOP;
constexpr fw::UINT kLevelSpinStyle = fw::UDS_ALIGNRIGHT | fw::UDS_ARROWKEYS;

}  // namespace

std::vector<fw::DlgItem> RowItems(int dy) {
  // Each spin lies inside the right end of its edit: for voltage 119 + 45 = 164 = 153 + 11, for
  // current 120 + 45 = 165 = 154 + 11.
  return {
      {kVoltageLabel, CtlKind::Static, 0, "Voltage", 16, 83 + dy, 36, 8},
      {kVoltageRect, CtlKind::ComboBox, kListStyle, nullptr, 56, 80 + dy, 60, 30},
      {kVoltageLevel, CtlKind::Edit, kLevelEditStyle, nullptr, 119, 80 + dy, 45, 14},
      {kVoltageSpin, CtlKind::Spin, kLevelSpinStyle, nullptr, 153, 80 + dy, 11, 14},
      {kVoltageUnit, CtlKind::Static, 0, "%", 166, 83 + dy, 8, 8},
      {kCurrentLabel, CtlKind::Static, 0, "Current", 16, 100 + dy, 36, 8},
      {kCurrentRect, CtlKind::ComboBox, kListStyle, nullptr, 56, 97 + dy, 60, 30},
      {kCurrentLevel, CtlKind::Edit, kLevelEditStyle, nullptr, 120, 97 + dy, 45, 14},
      {kCurrentSpin, CtlKind::Spin, kLevelSpinStyle, nullptr, 154, 97 + dy, 11, 14},
      {kCurrentUnit, CtlKind::Static, 0, "%", 166, 100 + dy, 8, 8},
      {kSensorLabel, CtlKind::Static, 0, "Sensor", 16, 117 + dy, 36, 8},
      {kSensorRect, CtlKind::ComboBox, kListStyle, nullptr, 56, 114 + dy, 60, 30},
      {kSensorLevel, CtlKind::Edit, kLevelEditStyle, nullptr, 119, 114 + dy, 45, 14},
      {kSensorSpin, CtlKind::Spin, kLevelSpinStyle, nullptr, 153, 114 + dy, 11, 14},
      {kSensorUnit, CtlKind::Static, 0, "%", 166, 117 + dy, 8, 8},
  };
}

QString LevelOf(const ParamItem& item) {
  return QString::asprintf("%.1f", item.Count() > 0 ? item.GetRealValue() : 0.0);
}

int CheckLevel(const ParamItem& item, const QString& newText, const QString& oldText) {
  // Unchanged text returns before the limits are read, so it never brings up the range message.
  if (newText == oldText) return panelkit::kCheckUnchanged;
  double value = 0, lower = 0, upper = 0;
  item.GetRealLimits(&value, &lower, &upper);
  return panelkit::CheckLimits(
      newText, oldText, lower, upper, [](double v) { return QString::asprintf("%.1f", v); }, true);
}

int RowOfLevelEdit(int controlId) {
  for (int i = 0; i < 3; ++i)
    if (kRows[i].levelEdit == controlId) return i;
  return -1;
}

void LevelEditors::Exchange(fw::DataExchange* pDX, int row, QString& text) {
  fw::DDX_Control(pDX, kRows[row].levelEdit, edits[row]);
  fw::DDX_Text(pDX, kRows[row].levelEdit, text);
  fw::DDX_Control(pDX, kRows[row].spin, spins[row]);
}

// Only the string is set here; the edit shows it after the panel's next UpdateData(false).
void LevelEditors::Fill(int row, const ParamItem& item, QString& text) {
  panelkit::SpinWithinLimits(spins[row], item, 0.1);
  text = LevelOf(item);
}

int LevelEditors::Take(fw::TemplateWnd& panel, QString& text, const ParamItem& item, panelkit::PendingInput& pending) {
  // UpdateData(true) overwrites text, so the old level is kept first. Typing "5" over "5.0"
  // becomes "5.0" again and counts as unchanged.
  const QString old = text;
  panel.UpdateData(true);
  pending.Clear();
  text = QString::asprintf("%.1f", fw::atof(text));
  return CheckLevel(item, text, old);
}

void LevelEditors::Refuse(fw::TemplateWnd& panel, int row, QString& text, const ParamItem& item,
                          panelkit::PendingInput& pending) {
  pending.Set();
  text = LevelOf(item);
  panel.UpdateData(false);
  edits[row].SetSel(0, -1);
  edits[row].SetFocus();
}

}  // namespace synclevel
