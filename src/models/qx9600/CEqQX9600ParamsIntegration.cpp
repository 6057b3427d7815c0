// The integration pair: mode, independence, auto calibration, the D/A
// output's integration time, and per element the WP type, q mode, timer
// and real-time window.
#include <QRegularExpression>
#include <QStringList>

#include "instrument/SettingRecords.h"
#include "models/common/PanelTimes.h"
#include "models/qx9600/CEqQX9600.h"
#include "models/qx9600/ParamsCommon.h"

using panel::Take;

namespace qx9600::params {
namespace {

const QStringList kModes = {"Normal", "Continuous", "R-Normal", "R-Continuous"};
const QStringList kWPTypes = {"Charge", "Sold"};
const QStringList kQModes = {"RMS", "MEAN", "DC", "RMEAN", "AC"};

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

// The pair's context: the argument is the element; the bits of the
// reserved window's date and time that differ.
struct IC {
  CEqQX9600& eq;
  IntegrationParam& r;
  int arg;
  int windowBits = 0;
};
using IntegrationRow = panel::Row<IC>;

const fw::SYSTEMTIME kDateLow = Clock(2001, 1, 1, 0, 0, 0), kDateHigh = Clock(2099, 12, 31, 23, 59, 59);

// Without independent integration the timer and window are element 1's.
bool HasTimer(const IC& c) { return c.eq.Integrate.Independent == 0 || HasElement(c); }
int TimerElement(const IC& c) { return c.eq.Integrate.Independent != 0 ? c.arg : 1; }
std::size_t TimerIndex(const IC& c) { return static_cast<std::size_t>(TimerElement(c) - 1); }

int SaveIntegrate(IC& c, const IntegrationRow& row, std::uint64_t bits) {
  return c.eq.Integrate.Save(c.eq, c.eq.DeviceId,
                             row.part == 0  ? 0
                             : row.part < 0 ? c.arg
                                            : TimerElement(c),
                             static_cast<int>(bits));
}

// A time: the record's first range entry; the fill gives it its kind and
// limits.
fw::SYSTEMTIME& TimerTime(IC& c) { return c.eq.Integrate.Timer[TimerIndex(c)]; }
fw::SYSTEMTIME& DaTime(IC& c) { return c.eq.Aoutput.IrTime; }
template <ParamItem IntegrationParam::*F, fw::SYSTEMTIME& (*Stored)(IC&)>
panel::Change TakeTime(IC& c, const IntegrationRow&) {
  return models::TakeDuration(c.r.*F, Stored(c));
}

// clang-format off
// Window end k (0 start, 1 end): its date (kind 8) and time (kind 9) are
// two fields of one item; the Set sends the bits of what differs.
template <int K>
fw::SYSTEMTIME& ReserveWindow(IC& c) {
  return c.eq.Integrate.RTime[TimerIndex(c)][K];
}
template <int K>
ParamItem& WindowItem(IC& c, int) {
  return K == 0 ? c.r.ReserveStart : c.r.ReserveEnd;
}
template <int K>
void AddWindow(std::vector<IntegrationRow>& rows) {
  const int date = K == 0 ? panel::integration::ReserveStartDate : panel::integration::ReserveEndDate;
  for (const int kind : {8, 9})
    rows.push_back({.field = date + kind - 8, .take = Take::Own, .item = WindowItem<K>, .kind = kind,
                    .way = panel::Way::GetOnly, .offered = HasTimer,
                    .fill = [](IC& c, const IntegrationRow& row) {
                      FillTime(row.item(c, 0), row.kind, ReserveWindow<K>(c), kDateLow, kDateHigh);
                    }});
  rows.push_back(
      {.field = date, .take = Take::Own, .part = 1, .select = panel::MaskBit(date) | panel::MaskBit(date + 1),
       .way = panel::Way::SetOnly, .offered = HasTimer,
       .own = [](IC& c, const IntegrationRow& row) {
         // Each half its own: a refused half leaves the stored window as
         // it is, so nothing of it is sent.
         const ParamItem& item = WindowItem<K>(c, 0);
         fw::SYSTEMTIME value = ReserveWindow<K>(c);
         const panel::Change date =
             Has(c.r.Mask, row.field) ? models::TakeMoment(item, value, true) : panel::Change::Same;
         const panel::Change time =
             Has(c.r.Mask, row.field + 1) ? models::TakeMoment(item, value, false) : panel::Change::Same;
         if (date == panel::Change::Refused || time == panel::Change::Refused) return panel::Change::Refused;
         if (date == panel::Change::Same && time == panel::Change::Same) return panel::Change::Same;
         ReserveWindow<K>(c) = value;
         c.windowBits = (date == panel::Change::Stored ? FieldBit(row.field) : 0) |
                        (time == panel::Change::Stored ? FieldBit(row.field + 1) : 0);
         return panel::Change::Stored;
       },
       .save = [](IC& c, const IntegrationRow& row, std::uint64_t) {
         return SaveIntegrate(c, row, static_cast<std::uint64_t>(c.windowBits));
       }});
}

const panel::Pair<IC>& IntegrationPair() {
  namespace f = panel::integration;
  using R = IntegrationParam;
  static const panel::Pair<IC> pair = [] {
    panel::Pair<IC> p{
        .className = kClassName, .setName = "SetIntegrationParam", .save = SaveIntegrate, .unchanged = -1};
    auto& rows = p.rows;
    // The model-wide switches and mode, saved with index 0.
    IntegrationRow independent = SwitchRow<IC>(
        f::Independent, panel::Of<&R::Independent, IC>, [](IC& c, int) -> int& { return c.eq.Integrate.Independent; },
        "Integration");
    IntegrationRow mode = {.field = f::Mode, .item = panel::Of<&R::Mode, IC>,
                           .i = [](IC& c, int) -> int& { return c.eq.Integrate.AutoMode; },
                           .list = panel::Texts<kModes, IC>, .name = "Integration"};
    IntegrationRow autoCal = SwitchRow<IC>(
        f::AutoCal, panel::Of<&R::AutoCal, IC>, [](IC& c, int) -> int& { return c.eq.Integrate.AutoCal; },
        "Integration");
    for (IntegrationRow* row : {&independent, &mode, &autoCal}) {
      row->part = 0;
      rows.push_back(*row);
    }
    // The D/A output's integration time, sent only with the D/A outputs.
    rows.push_back(
        {.field = f::DaTimer, .take = Take::Own, .item = panel::Of<&R::DaTimer, IC>,
         .applies = [](const IC& c) { return c.eq.IsDAOutputEnable(); },
         .fill = [](IC& c, const IntegrationRow&) {
           models::FillDuration(c.r.DaTimer, c.r.DaTimerLimits, c.eq.Aoutput.IrTime);
         },
         .own = TakeTime<&R::DaTimer, DaTime>,
         .save = [](IC& c, const IntegrationRow&, std::uint64_t bits) {
           return c.eq.Aoutput.Save(c.eq, c.eq.DeviceId, 0, static_cast<int>(bits));
         },
         .mark = [](IC& c, int) -> records::ReadMark& { return c.eq.Aoutput.IrTimeMark; }});
    // The element's WP type and q mode.
    rows.push_back({.field = f::WPType, .item = panel::Of<&R::WPType, IC>,
                    .i = [](IC& c, int) -> int& { return c.eq.Integrate.WPType[static_cast<std::size_t>(c.arg - 1)]; },
                    .list = panel::Texts<kWPTypes, IC>, .name = "Integration", .offered = HasElement});
    rows.push_back({.field = f::QMode, .item = panel::Of<&R::QMode, IC>,
                    .i = [](IC& c, int) -> int& { return c.eq.Integrate.QMode[static_cast<std::size_t>(c.arg - 1)]; },
                    .list = panel::Texts<kQModes, IC>, .name = "Integration", .offered = HasElement});
    // The timer and the reserved window.
    rows.push_back({.field = f::Timer, .take = Take::Own, .item = panel::Of<&R::Timer, IC>, .part = 1,
                    .offered = HasTimer,
                    .fill = [](IC& c, const IntegrationRow&) {
                      models::FillDuration(c.r.Timer, c.r.TimerLimits, TimerTime(c));
                    },
                    .own = TakeTime<&R::Timer, TimerTime>});
    AddWindow<0>(rows);
    AddWindow<1>(rows);
    return p;
  }();
  return pair;
}
// clang-format on

}  // namespace
}  // namespace qx9600::params

int CEqQX9600::GetIntegrationParam(IntegrationParam* r, int element, int, int) {
  namespace f = panel::integration;
  int available = ~FieldBit(f::Independent);
  if (!IsDAOutputEnable()) available &= ~FieldBit(f::DaTimer);
  r->Available = available;
  r->IndependentOn = Integrate.Independent != 0 ? 1 : 0;
  r->State = Rate.AutoRateFlag != 0 ? 1 : 0;
  qx9600::params::IC c{*this, *r, element};
  panel::Get(c, panel::Mask(r->Mask), qx9600::params::IntegrationPair().rows);
  if (qx9600::params::Has(r->Mask, f::Clock)) {
    // The instrument's clock; a failed read leaves the record's value.
    QString date, time;
    int d[3], t[3];
    if (Query(DeviceId, QStringLiteral(":SYST:DATE?"), date) == 0 &&
        Query(DeviceId, QStringLiteral(":SYST:TIME?"), time) == 0 && qx9600::params::ThreeNumbers(date, d) &&
        qx9600::params::ThreeNumbers(time, t))
      r->Clock = qx9600::params::Clock(d[0], d[1], d[2], t[0], t[1], t[2]);
  }
  return 0;
}

int CEqQX9600::SetIntegrationParam(IntegrationParam* r, int element, int, int) {
  qx9600::params::IC c{*this, *r, element};
  return panel::Set(qx9600::params::IntegrationPair(), c, panel::Mask(r->Mask));
}
