// The integration pair: mode, independence, auto calibration, the D/A
// output's integration time, and per element the WP type, q mode, timer
// and real-time window.
#include <QRegularExpression>
#include <QStringList>

#include "instrument/SettingRecords.h"
#include "models/common/PanelTimes.h"
#include "models/qx9600/CEqQX9600.h"
#include "models/qx9600/ParamsCommon.h"

using namespace qx9600::params;
using models::SameDate;
using models::SameTime;

namespace {

const QStringList kModes = {"Normal", "Continuous", "R-Normal", "R-Continuous"};
const QStringList kWPTypes = {"Charge", "Sold"};
const QStringList kQModes = {"RMS", "MEAN", "DC", "RMEAN", "AC"};
constexpr int kTimerHours = 100000;

constexpr auto Clock = models::Moment;

void FillTime(ParamItem& item, int kind, const fw::SYSTEMTIME& value, const fw::SYSTEMTIME& low,
              const fw::SYSTEMTIME& high) {
  item.kind = kind;
  item.Clear();
  item.AddRangePair(value, low, high);
}

// The three numbers of a "2026/12/15" or "07:08:48" reply; false without.
bool ThreeNumbers(const QString& reply, int out[3]) {
  static const QRegularExpression kNumber(QStringLiteral("\\d+"));
  auto it = kNumber.globalMatch(reply);
  for (int k = 0; k < 3; ++k) {
    if (!it.hasNext()) return false;
    out[k] = it.next().captured().toInt();
  }
  return true;
}

}  // namespace

int CEqQX9600::GetIntegrationParam(IntegrationParam* r, int element, int, int) {
  const int mask = r->Mask;
  int available = ~(1 << 1);
  if (!IsDAOutputEnable()) available &= ~(1 << 11);
  r->Available = available;
  r->IndependentOn = Integrate.Independent != 0 ? 1 : 0;
  r->State = Rate.AutoRateFlag != 0 ? 1 : 0;
  const fw::SYSTEMTIME timerLow = Clock(0, 0, 0, 0, 0, 0), timerHigh = Clock(0, 0, 0, kTimerHours, 59, 59);
  if (Has(mask, 1)) panel::FillInt(r->Independent, 1, Integrate.Independent, 0, 1);
  if (Has(mask, 2)) FillTexts(r->Mode, kModes, Integrate.AutoMode);
  if (Has(mask, 3)) panel::FillInt(r->AutoCal, 1, Integrate.AutoCal, 0, 1);
  if (Has(mask, 11)) {
    FillTime(r->DaTimer, 10, Aoutput.IrTime, timerLow, timerHigh);
    r->DaTimerLimits = {0, 0, 0, kTimerHours, 59, 59};
  }
  if (Has(mask, 12)) {
    // The instrument's clock; a failed read leaves the record's value.
    QString date, time;
    int d[3], t[3];
    if (Query(DeviceId, QStringLiteral(":SYST:DATE?"), date) == 0 && Query(DeviceId, QStringLiteral(":SYST:TIME?"), time) == 0 &&
        ThreeNumbers(date, d) && ThreeNumbers(time, t))
      r->Clock = Clock(d[0], d[1], d[2], t[0], t[1], t[2]);
  }
  const bool hasElement = element >= 1 && element <= GetElementNum(false);
  if (hasElement) {
    const auto e = static_cast<std::size_t>(element - 1);
    if (Has(mask, 9)) FillTexts(r->WPType, kWPTypes, Integrate.WPType[e]);
    if (Has(mask, 10)) FillTexts(r->QMode, kQModes, Integrate.QMode[e]);
  }
  if (Integrate.Independent != 0 && !hasElement) return 0;
  const auto t = static_cast<std::size_t>(Integrate.Independent != 0 ? element - 1 : 0);
  if (Has(mask, 4)) {
    FillTime(r->Timer, 10, Integrate.Timer[t], timerLow, timerHigh);
    r->TimerLimits = {0, 0, 0, kTimerHours, 59, 59};
  }
  const fw::SYSTEMTIME low = Clock(2001, 1, 1, 0, 0, 0), high = Clock(2099, 12, 31, 23, 59, 59);
  for (int k = 0; k < 2; ++k) {
    ParamItem& item = k == 0 ? r->ReserveStart : r->ReserveEnd;
    const int dateBit = k == 0 ? 5 : 7;
    if (Has(mask, dateBit)) FillTime(item, 8, Integrate.RTime[t][static_cast<std::size_t>(k)], low, high);
    if (Has(mask, dateBit + 1)) FillTime(item, 9, Integrate.RTime[t][static_cast<std::size_t>(k)], low, high);
  }
  return 0;
}

int CEqQX9600::SetIntegrationParam(IntegrationParam* r, int element, int, int) {
  constexpr const char* kSet = "SetIntegrationParam";
  const int mask = r->Mask;
  const int id = DeviceId;
  bool sent = false;
  int refused = 0;
  auto save = [&](int index, int bits) {
    sent = true;
    return Integrate.Save(*this, id, index, bits);
  };
  auto refuse = [&](const char* field, int value) {
    refused = models::RefuseParameter(kClassName, kSet, field, QString::number(value));
  };
  struct Switch {
    int bit;
    int value;
    int* member;
    int limit;
    int save;
  } const switches[] = {{1, r->Independent.Count() > 0 ? r->Independent.GetFirstChoice() : 0, &Integrate.Independent, 2, 0x2},
                        {2, r->Mode.current, &Integrate.AutoMode, static_cast<int>(kModes.size()), 0x4},
                        {3, r->AutoCal.Count() > 0 ? r->AutoCal.GetFirstChoice() : 0, &Integrate.AutoCal, 2, 0x8}};
  for (const Switch& s : switches) {
    if (!Has(mask, s.bit) || s.value == *s.member) continue;
    if (s.value < 0 || s.value >= s.limit) {
      refuse("Integration", s.value);
      continue;
    }
    *s.member = s.value;
    if (const int failed = save(0, s.save)) return failed;
  }
  if (Has(mask, 11) && IsDAOutputEnable()) {
    const fw::SYSTEMTIME value = r->DaTimer.GetFirstRange();
    if (!SameTime(value, Aoutput.IrTime)) {
      Aoutput.IrTime = value;
      sent = true;
      if (const int failed = Aoutput.Save(*this, id, 0, 0x800)) return failed;
    }
  }
  const bool hasElement = element >= 1 && element <= GetElementNum(false);
  if (hasElement) {
    const auto e = static_cast<std::size_t>(element - 1);
    struct PerElement {
      int bit;
      int value;
      int* member;
      qsizetype limit;
      int save;
    } const fields[] = {{9, r->WPType.current, &Integrate.WPType[e], kWPTypes.size(), 0x200},
                        {10, r->QMode.current, &Integrate.QMode[e], kQModes.size(), 0x400}};
    for (const PerElement& f : fields) {
      if (!Has(mask, f.bit) || f.value == *f.member) continue;
      if (f.value < 0 || f.value >= f.limit) {
        refuse("Integration", f.value);
        continue;
      }
      *f.member = f.value;
      if (const int failed = save(element, f.save)) return failed;
    }
  }
  // Without independent integration the timer and window are element 1's.
  if (Integrate.Independent != 0 && !hasElement) return refused != 0 ? refused : sent ? 0 : -1;
  const int target = Integrate.Independent != 0 ? element : 1;
  const auto t = static_cast<std::size_t>(target - 1);
  if (Has(mask, 4)) {
    const fw::SYSTEMTIME value = r->Timer.GetFirstRange();
    if (!SameTime(value, Integrate.Timer[t])) {
      Integrate.Timer[t] = value;
      if (const int failed = save(target, 0x10)) return failed;
    }
  }
  for (int k = 0; k < 2; ++k) {
    const fw::SYSTEMTIME value = (k == 0 ? r->ReserveStart : r->ReserveEnd).GetFirstRange();
    fw::SYSTEMTIME& stored = Integrate.RTime[t][static_cast<std::size_t>(k)];
    const int dateBit = k == 0 ? 5 : 7;
    const bool date = Has(mask, dateBit) && !SameDate(value, stored);
    const bool time = Has(mask, dateBit + 1) && !SameTime(value, stored);
    if (!date && !time) continue;
    stored = value;
    if (const int failed = save(target, (date ? 1 << dateBit : 0) | (time ? 1 << (dateBit + 1) : 0))) return failed;
  }
  if (refused != 0) return refused;
  return sent ? 0 : -1;
}
