#pragma once

// The synchronization-source rows that the synchronization-source panel and
// the update-rate panel both show: for the voltage, current and sensor
// inputs a rectifier list and a level edit (percent, one decimal) with its
// spin. Both panels use the same controls, the same record fields and the
// same level editing; where the block stands and what a change reloads are
// each panel's own.

#include <QString>

#include <vector>

#include "controls/CSpinButtonCtrlEx.h"
#include "controls/FilteredEdits.h"
#include "framework/ui/DialogTemplate.h"
#include "instrument/SettingRecords.h"
#include "panels/kit/PanelKit.h"

namespace fw {
class DataExchange;
class TemplateWnd;
}  // namespace fw

namespace synclevel {

enum : int {
  kVoltageLabel = 1044,
  kVoltageRect = 1533,
  kVoltageLevel = 1866,
  kVoltageSpin = 1867,
  kVoltageUnit = 1875,
  kCurrentLabel = 1045,
  kCurrentRect = 1536,
  kCurrentLevel = 1868,
  kCurrentSpin = 1869,
  kCurrentUnit = 1876,
  kSensorLabel = 1734,
  kSensorRect = 1537,
  kSensorLevel = 1870,
  kSensorSpin = 1871,
  kSensorUnit = 1877,
};

// One input's row: its rectifier and level fields (the same numbers in both
// panels' records) and its controls.
struct Row {
  int rectField, levelField;
  int rectList, levelEdit, spin;
};
inline constexpr Row kRows[3] = {
    {panel::syncsrc::VoltageRectifier, panel::syncsrc::VoltageLevel, kVoltageRect, kVoltageLevel, kVoltageSpin},
    {panel::syncsrc::CurrentRectifier, panel::syncsrc::CurrentLevel, kCurrentRect, kCurrentLevel, kCurrentSpin},
    {panel::syncsrc::SensorRectifier, panel::syncsrc::SensorLevel, kSensorRect, kSensorLevel, kSensorSpin}};
static_assert(int{panel::syncsrc::VoltageRectifier} == panel::updaterate::VoltageRectifier &&
                  int{panel::syncsrc::VoltageLevel} == panel::updaterate::VoltageLevel &&
                  int{panel::syncsrc::CurrentRectifier} == panel::updaterate::CurrentRectifier &&
                  int{panel::syncsrc::CurrentLevel} == panel::updaterate::CurrentLevel &&
                  int{panel::syncsrc::SensorRectifier} == panel::updaterate::SensorRectifier &&
                  int{panel::syncsrc::SensorLevel} == panel::updaterate::SensorLevel,
              "both panels' records number these fields alike");

// The three rows' template items (label, rectifier list, level edit, spin,
// "%" unit each), moved down by dy dialog units from where the update-rate
// panel's first template has them.
std::vector<fw::DlgItem> RowItems(int dy);

// The level as its edit shows it: "%.1f", 0.0 for an item without values.
QString LevelOf(const ParamItem& item);

// A typed level against the item's limits: 0 unchanged, 1 valid, 2 refused
// (the range message shown).
int CheckLevel(const ParamItem& item, const QString& newText, const QString& oldText);

// The row of a level edit, -1 for another control.
int RowOfLevelEdit(int controlId);

// The three level edits and their spins.
struct LevelEditors {
  CFloatEdit edits[3];
  CSpinButtonCtrlEx spins[3];

  // The edit, its text and the spin of a row.
  void Exchange(fw::DataExchange* pDX, int row, QString& text);
  // The spin's limits and step and the edit's text from the level item.
  void Fill(int row, const ParamItem& item, QString& text);
  // After a level edit lost the focus: the panel's data read,
  // the pending flag cleared, the text made "%.1f" and checked (CheckLevel
  // against the text it had before).
  int Take(fw::TemplateWnd& panel, QString& text, const ParamItem& item, panelkit::PendingInput& pending);
  // A refused level: the pending flag set, the item's level shown again and
  // selected, the edit keeping the focus.
  void Refuse(fw::TemplateWnd& panel, int row, QString& text, const ParamItem& item, panelkit::PendingInput& pending);
};

}  // namespace synclevel
