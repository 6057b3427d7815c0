#pragma once

#include <QString>

#include "framework/ui/ComboBox.h"
#include "framework/ui/DateTimeCtrl.h"
#include "framework/ui/Dialog.h"
#include "framework/ui/MaskedEdit.h"
#include "instrument/SettingRecordsGroups.h"

class CEquipment;
class ParamItem;

// Copies the date-time values that begin the first, second and third
// entries of a time list (value, earliest, latest) into the outputs, each
// only when the list has that entry. Null outputs are skipped.
void GetIntegrationTimes(const ParamItem& list, fw::SYSTEMTIME* first, fw::SYSTEMTIME* second, fw::SYSTEMTIME* third);

// The "Integration Setup" dialog (219): integration mode, auto calibration,
// timer, reservation start and end, D/A output rated time, and the WP type
// and Q mode of the measure bar's element. It shows one instrument's
// settings and, on OK, writes them to every registered instrument. Rows the
// instrument does not offer are hidden and the dialog closes up around them.
class CIntegSetupDlg : public fw::Dialog {
 public:
  // equipment: the registry index of the instrument shown.
  CIntegSetupDlg(fw::Wnd* parent, int equipment);
  QString GetClassName() const override { return QStringLiteral("CIntegSetupDlg"); }
  static const fw::DlgTemplate& Template();

  bool OnInitDialog() override;
  bool OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) override;
  void DoDataExchange(fw::DataExchange* pDX) override;
  void OnOK() override;

  // Writes the settings to every instrument; false (dialog stays open) when
  // a value is refused. Instruments handled before a refusal keep theirs.
  bool setParam();
  // "Current Time": the four pickers take the instrument clock, rounded up
  // to the next whole minute.
  void OnCurrentTime();

  // Control ids.
  static constexpr int kModeLabel = 1740;
  static constexpr int kMode = 1741;
  static constexpr int kTimer = 1742;
  static constexpr int kReserveLabel = 1743;
  static constexpr int kCurrentTime = 1744;
  static constexpr int kStartDate = 1745;
  static constexpr int kStartTime = 1746;
  static constexpr int kEndDate = 1747;
  static constexpr int kEndTime = 1748;
  static constexpr int kSeparator1 = 1749;
  static constexpr int kSeparator2 = 1750;
  static constexpr int kSeparator3 = 1751;
  static constexpr int kWPLabel = 1752;
  static constexpr int kWPType = 1753;
  static constexpr int kAutoCalLabel = 1754;
  static constexpr int kAutoCalOff = 1755;
  static constexpr int kAutoCalOn = 1756;
  static constexpr int kDATime = 1757;
  static constexpr int kQLabel = 1758;
  static constexpr int kQMode = 1759;
  static constexpr int kTimerLabel = 1464;
  static constexpr int kStartLabel = 1465;
  static constexpr int kEndLabel = 1466;
  static constexpr int kDALabel = 1467;

  // The pixels the rows close up by when hidden.
  static constexpr int kWPRowsHeight = 60;
  static constexpr int kDARowHeight = 40;
  static constexpr int kReserveHeight = 145;
  static constexpr int kReserveTimerShift = 25;
  static constexpr int kReserveDAShift = 150;

  int Equipment = 0;
  int ModeIndex = 0;
  int AutoCal = 0;
  int WPTypeIndex = 0;
  int QModeIndex = 0;
  QString TimerText;
  QString DATimeText;

  fw::MaskedEdit TimerEdit;
  fw::MaskedEdit DAEdit;
  fw::DateTimeCtrl StartDate, StartTime, EndDate, EndTime;
  fw::ComboBox ModeCombo, WPCombo, QCombo;

  // Parses a timer text (nine digits: hours, minutes, seconds) against the
  // instrument's limits; false (after the message) when the total lies
  // outside the earliest-to-latest range.
  bool checkTimerText(CEquipment& eq, const QString& text, bool da, IntegrateGroup& out);

 private:
  void updateCaptions();
  void getParam();
  void initializeControl();
  void updateControlState();
  // The element whose WP type and Q mode the dialog edits (1 to 7).
  static int selectedElement();
  void show(std::initializer_list<int> ids, bool visible);
  void moveUp(std::initializer_list<int> ids, int dy);
  bool readPickers(IntegrateGroup& r);
};
