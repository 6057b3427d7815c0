// The harmonics, harmonic-group and D/A output pairs.
#include <QStringList>

#include <array>

#include "instrument/SettingRecords.h"
#include "models/qx9600/CEqQX9600.h"
#include "models/qx9600/FunctionTable.h"
#include "models/qx9600/ParamsCommon.h"

using namespace qx9600::params;

namespace {

const QStringList kThd = {"1/Total", "1/Fundamental"};
const QStringList kFftPoints = {"8192", "1024"};
const QStringList kMinOrders = {"0", "1"};
const QStringList kDaModes = {"Fixed", "Manual"};
constexpr double kRateBound = 9.999e12;

const QStringList& MaxOrders() { return NumberTexts(1, 500); }

QStringList PllSources(int elements) { return ElementSources(elements) << QStringLiteral("Ext Clk"); }

// One harmonic group's stored settings.
struct GroupSettings {
  int* pll;
  int* minOrder;
  int* maxOrder;
  int* thd;
  int* fft;
};
GroupSettings GroupOf(qx9600::CHarmonics& h, int group) {
  if (group == 1) return {&h.PllSource0, &h.Order00, &h.Order01, &h.Thd0, &h.FftPoints0};
  return {&h.PllSource1, &h.Order10, &h.Order11, &h.Thd1, &h.FftPoints1};
}

// The position of an order's text in a list of orders; 0 when absent.
int OrderPosition(const QStringList& list, int order) { return std::max(0, static_cast<int>(list.indexOf(QString::number(order)))); }

// The order a record's list entry names; -1 when it names none of `list`.
int OrderOf(const ParamItem& item, const QStringList& list) {
  const QString text = item.CurrentText();
  return list.contains(text) ? text.toInt() : -1;
}

}  // namespace

// ---- Harmonics (group 1) --------------------------------------------------------------

int CEqQX9600::GetHarmonicsParam(HarmonicsParam* r, int, int, int) {
  r->Available = -1;
  const GroupSettings g = GroupOf(Harmonics, 1);
  if (Has(r->Mask, 1)) FillTexts(r->PllSource, PllSources(GetElementNum(false)), *g.pll);
  if (Has(r->Mask, 2)) FillTexts(r->MinOrder, kMinOrders, OrderPosition(kMinOrders, *g.minOrder));
  if (Has(r->Mask, 3)) FillTexts(r->MaxOrder, MaxOrders(), OrderPosition(MaxOrders(), *g.maxOrder));
  if (Has(r->Mask, 4)) FillTexts(r->ThdFormula, kThd, *g.thd);
  return 0;
}

// Applies one group's fields (bits given per field); group 1 of the
// harmonics view or either group of the harmonic-group view.
int CEqQX9600::ApplyHarmonicGroup(int group, const GroupFieldBits& bits, const ParamItem* pll, const ParamItem* minOrder,
                                  const ParamItem* maxOrder, const ParamItem* thd, const ParamItem* fft, int mask,
                                  int& refused) {
  constexpr const char* kSet = "SetHarmonicsParam";
  const GroupSettings g = GroupOf(Harmonics, group);
  auto save = [&](int bit) { return Harmonics.Save(*this, DeviceId, group, 1 << bit); };
  auto refuse = [&](const char* field, const ParamItem& item) {
    refused = models::RefuseParameter(kClassName, kSet, field, item.CurrentText());
  };
  if (pll != nullptr && Has(mask, bits.pll)) {
    const int position = models::FindChoiceByText(*pll, PllSources(GetElementNum(false)), *g.pll);
    if (position < 0) {
      refuse("PllSource", *pll);
    } else if (position != *g.pll) {
      *g.pll = position;
      if (const int failed = save(bits.pll)) return failed;
    }
  }
  struct Order {
    const ParamItem* item;
    int bit;
    int* member;
    QStringList list;
  } const orders[] = {{minOrder, bits.minOrder, g.minOrder, kMinOrders}, {maxOrder, bits.maxOrder, g.maxOrder, MaxOrders()}};
  for (const Order& o : orders) {
    if (o.item == nullptr || !Has(mask, o.bit)) continue;
    // A stored order the list lacks is shown at entry 0; that entry left
    // as it was keeps the order.
    if (!o.list.contains(QString::number(*o.member)) && o.item->current == 0) continue;
    const int order = OrderOf(*o.item, o.list);
    if (order < 0) {
      refuse("Order", *o.item);
    } else if (order != *o.member) {
      *o.member = order;
      if (const int failed = save(o.bit)) return failed;
    }
  }
  struct Fixed {
    const ParamItem* item;
    int bit;
    int* member;
    const QStringList* list;
  } const fixed[] = {{thd, bits.thd, g.thd, &kThd}, {fft, bits.fft, g.fft, &kFftPoints}};
  for (const Fixed& f : fixed) {
    if (f.item == nullptr || !Has(mask, f.bit) || f.item->current == *f.member) continue;
    if (f.item->current < 0 || f.item->current >= f.list->size()) {
      refuse("Harmonics", *f.item);
      continue;
    }
    *f.member = f.item->current;
    if (const int failed = save(f.bit)) return failed;
  }
  return 0;
}

int CEqQX9600::SetHarmonicsParam(HarmonicsParam* r, int, int, int) {
  // The single-group view: fields 1 to 4 are group 1's.
  int mask = 0;
  for (const auto& [field, bit] : {std::pair{1, 11}, {2, 13}, {3, 15}, {4, 17}})
    if (Has(r->Mask, field)) mask |= 1 << bit;
  int refused = 0;
  if (const int failed = ApplyHarmonicGroup(1, {11, 13, 15, 17, 19}, &r->PllSource, &r->MinOrder, &r->MaxOrder,
                                            &r->ThdFormula, nullptr, mask, refused))
    return failed;
  return refused;
}

// ---- Harmonic groups ---------------------------------------------------------------------

int CEqQX9600::GetHarmGroupParam(HarmGroupParam* r, int, int, int) {
  r->GroupLock = Rate.UpdateRateAutoOnOff != 0 ? 1 : 0;
  const int n = std::min(GetElementNum(false), kMaxElements);
  if ((r->Mask & 0x1FC) != 0) {
    for (int e = 0; e < n; ++e) {
      ParamItem& item = r->ElementGroup[static_cast<std::size_t>(e)];
      item.kind = 2;
      item.Clear();
      item.AddInt(1);
      item.AddInt(2);
      item.current = Harmonics.Config[static_cast<std::size_t>(e)];
    }
  }
  for (int group = 1; group <= 2; ++group) {
    HarmGroupSettings& out = r->Group[static_cast<std::size_t>(group - 1)];
    const GroupSettings g = GroupOf(Harmonics, group);
    auto either = [&](int bit) { return Has(r->Mask, bit) || Has(r->Mask, bit + 1); };
    if (either(11)) FillTexts(out.PllSource, PllSources(GetElementNum(false)), *g.pll);
    if (either(13)) FillTexts(out.MinOrder, kMinOrders, OrderPosition(kMinOrders, *g.minOrder));
    if (either(15)) FillTexts(out.MaxOrder, MaxOrders(), OrderPosition(MaxOrders(), *g.maxOrder));
    if (either(17)) FillTexts(out.ThdFormula, kThd, *g.thd);
    if (either(19)) FillTexts(out.FftPoints, kFftPoints, *g.fft);
  }
  return 0;
}

int CEqQX9600::SetHarmGroupParam(HarmGroupParam* r, int element, int, int) {
  const int n = std::min(GetElementNum(false), kMaxElements);
  bool moved = false;
  int refused = 0;
  for (int e = 1; e <= kMaxElements; ++e) {
    if (!Has(r->Mask, e + 1)) continue;
    const ParamItem& item = r->ElementGroup[static_cast<std::size_t>(e - 1)];
    int& stored = Harmonics.Config[static_cast<std::size_t>(e - 1)];
    if (item.current == stored) continue;
    // An element this instrument lacks keeps its place.
    if (e > n || item.current < 0 || item.current > 1) {
      if (e <= n) refused = models::RefuseParameter(kClassName, "SetHarmGroupParam", "Group", QString::number(item.current));
      continue;
    }
    stored = item.current;
    moved = true;
    if (const int failed = Harmonics.Save(*this, DeviceId, e, 1 << (e + 1))) return failed;
  }
  // Group 1's field, then group 2's, for each setting in turn.
  const std::pair<int, int> order[] = {{1, 11}, {2, 12}, {1, 13}, {2, 14}, {1, 15}, {2, 16}, {1, 17}, {2, 18}, {1, 19}, {2, 20}};
  for (const auto& [group, bit] : order) {
    if (!Has(r->Mask, bit)) continue;
    const HarmGroupSettings& in = r->Group[static_cast<std::size_t>(group - 1)];
    const int b = bit - (group - 1);  // group 1's bit of the setting
    const GroupFieldBits bits{11 + (group - 1), 13 + (group - 1), 15 + (group - 1), 17 + (group - 1), 19 + (group - 1)};
    const ParamItem* items[] = {&in.PllSource, &in.MinOrder, &in.MaxOrder, &in.ThdFormula, &in.FftPoints};
    const ParamItem* only[5] = {};
    only[(b - 11) / 2] = items[(b - 11) / 2];
    if (const int failed =
            ApplyHarmonicGroup(group, bits, only[0], only[1], only[2], only[3], only[4], 1 << bit, refused))
      return failed;
  }
  // The sum-group partners of the element named follow its group unless
  // each element keeps its own.
  if (moved && Input.Independent == 0 && n > 0 && element >= 1 && element <= n) {
    const int group = GetSumGroupOfElement(element - 1);
    for (int other = 1; group >= 0 && other <= n; ++other)
      if (other != element && GetSumGroupOfElement(other - 1) == group) Harmonics.QueryConfig(*this, DeviceId, other);
  }
  return refused;
}

// ---- D/A output ---------------------------------------------------------------------------------

namespace {

struct DaRow {
  QString name;
  bool element;
  bool order;
};

// "None", then the function-table rows of the D/A list the options allow.
const std::vector<DaRow>& DaRows(const CEqQX9600& eq) {
  return PerOptions<std::vector<DaRow>>(eq, [&eq] {
  std::vector<DaRow> rows = {{QStringLiteral("None"), false, false}};
  const auto options = eq.ItemContextNow().options;
  const auto table = qx9600::FunctionTable();
  for (int position = 0;; ++position) {
    const QString token = qx9600::GetFunctionToken(position, qx9600::kDaItems, options);
    if (token.isEmpty()) break;
    for (const models::ModelFunctionRow& row : table) {
      if (token != QLatin1String(row.token)) continue;
      rows.push_back({QString::fromUtf8(row.name), row.form != models::kFormNoElement,
                      row.form == models::kFormElementOrder});
      break;
    }
  }
  return rows;
  });
}

QStringList DaElements(const CEqQX9600& eq, const QString& function) {
  static const QStringList motorFunctions = {"Speed", "Torque", "SyncSp", "Slip", "Pm"};
  if (!motorFunctions.contains(function)) return ElementSigmaTexts(eq.GetElementNum(false));
  QStringList out;
  if (eq.IsMotorEnable()) out << QStringLiteral("Motor1") << QStringLiteral("Motor2");
  if (eq.IsMotorEnable() && eq.IsMotorEnable2()) out << QStringLiteral("Motor3") << QStringLiteral("Motor4");
  return out;
}

QStringList DaOrders(int maxOrder) { return QStringList{"Total", "DC"} + NumberTexts(1, maxOrder); }

}  // namespace

int CEqQX9600::GetDAOutputParam(DAOutputParam* r, int, int, int) {
  r->Available = -1;
  r->ChannelCount = 20;
  const int mask = r->Mask;
  const std::vector<DaRow>& rows = DaRows(*this);
  if (Has(mask, 1)) {
    r->FunctionList.clear();
    for (const DaRow& row : rows) r->FunctionList.push_back({row.name, row.element, row.order});
  }
  const QStringList orders = DaOrders(GetMaxHarmonicOrder());
  for (std::size_t c = 0; c < r->Channel.size(); ++c) {
    const auto& ch = Aoutput.Channels[c];
    DAChannelParam& out = r->Channel[c];
    if (Has(mask, 1)) FillTexts(out.Function, {}, ch.Function);
    if (Has(mask, 2)) {
      const QString name = ch.Function >= 0 && ch.Function < static_cast<int>(rows.size())
                               ? rows[static_cast<std::size_t>(ch.Function)].name
                               : QString();
      FillTexts(out.Element, DaElements(*this, name), ch.Element);
    }
    if (Has(mask, 3)) FillTexts(out.Order, c == 0 ? orders : QStringList{}, ch.Order);
    if (Has(mask, 4)) FillTexts(out.RangeMode, c == 0 ? kDaModes : QStringList{}, ch.Mode);
    if (Has(mask, 5)) panel::FillReal(out.Max, 11, ch.RateMax, -kRateBound, kRateBound);
    if (Has(mask, 6)) panel::FillReal(out.Min, 11, ch.RateMin, -kRateBound, kRateBound);
  }
  return 0;
}

int CEqQX9600::SetDAOutputParam(DAOutputParam* r, int channel, int, int) {
  constexpr const char* kSet = "SetDAOutputParam";
  if (channel < 0 || channel > 20) return models::RefuseParameter(kClassName, kSet, "Channel", QString::number(channel));
  // Without the D/A outputs nothing could be sent: nothing is stored.
  if (!IsDAOutputEnable()) return 0;
  const int first = channel == 0 ? 1 : channel, last = channel == 0 ? 20 : channel;
  const int mask = r->Mask;
  // Functions and elements follow the options and the element count: a
  // record of another instrument is matched by text.
  const std::vector<DaRow>& rows = DaRows(*this);
  QStringList names;
  for (const DaRow& row : rows) names << row.name;
  const int orders = GetMaxHarmonicOrder() + 2;
  int refused = 0;
  for (int field = 1; field <= 6; ++field) {
    if (!Has(mask, field)) continue;
    bool changed = false;
    for (int c = first; c <= last; ++c) {
      auto& ch = Aoutput.Channels[static_cast<std::size_t>(c - 1)];
      const DAChannelParam& in = r->Channel[static_cast<std::size_t>(c - 1)];
      if (field >= 5) {
        const double value = FirstReal(field == 5 ? in.Max : in.Min);
        double& stored = field == 5 ? ch.RateMax : ch.RateMin;
        if (value != stored) stored = value, changed = true;
        continue;
      }
      int* stored[] = {&ch.Function, &ch.Element, &ch.Order, &ch.Mode};
      int& s = *stored[field - 1];
      int value = -1;
      switch (field) {
        case 1: {
          const int f = in.Function.current;
          if (f == s && (f < 0 || f >= static_cast<int>(r->FunctionList.size()))) value = s;
          else if (f >= 0 && f < static_cast<int>(r->FunctionList.size()))
            value = static_cast<int>(names.indexOf(r->FunctionList[static_cast<std::size_t>(f)].Name));
          break;
        }
        case 2: {
          const QString function = ch.Function >= 0 && ch.Function < names.size() ? names[ch.Function] : QString();
          value = models::FindChoiceByText(in.Element, DaElements(*this, function), s);
          // A record without the element's texts (channels share them) keeps the index.
          if (in.Element.Count() == 0) value = in.Element.current;
          break;
        }
        case 3: value = in.Order.current >= 0 && in.Order.current < orders ? in.Order.current : -1; break;
        default: value = in.RangeMode.current >= 0 && in.RangeMode.current < kDaModes.size() ? in.RangeMode.current : -1;
      }
      if (value == s) continue;
      if (value < 0) {
        refused = models::RefuseParameter(kClassName, kSet, "Channel", QString::number(c));
        continue;
      }
      s = value;
      changed = true;
    }
    if (changed)
      if (const int failed = Aoutput.Save(*this, DeviceId, channel, 1 << field)) return failed;
  }
  return refused;
}
