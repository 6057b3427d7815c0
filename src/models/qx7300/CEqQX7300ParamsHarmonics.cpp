// The harmonics panel's pair (one harmonic group) and the harmonic-group
// panel's pair (two groups and the element assignment, option G6).
#include <QStringList>

#include "instrument/SettingRecords.h"
#include "models/common/ParamChoice.h"
#include "models/qx7300/CEqQX7300.h"
#include "models/qx7300/ParamsFill.h"
#include "models/qx7300/Wiring.h"

namespace {

constexpr const char* kClass = "CEqQX7300";
constexpr int kHighestOrder = 500;

// The harmonics group's Save bits of group 1; group 2's are one bit higher.
constexpr int kPllBit = 2048;
constexpr int kMinOrderBit = 8192;
constexpr int kMaxOrderBit = 32768;
constexpr int kThdBit = 131072;
constexpr int kFftBit = 524288;

using qx7300::params::FillTexts;
using qx7300::params::Has;

// The PLL sources of n elements: U1, I1, ... Un, In, then the external clock.
QStringList PllTexts(int n) { return qx7300::params::ElementSources(n) << QStringLiteral("Ext Clk"); }

QStringList OrderTexts(int first, int last) {
  QStringList texts;
  for (int k = first; k <= last; ++k) texts << QString::number(k);
  return texts;
}

// An order's choice: the one written as the stored order, else the first.
void FillOrder(ParamItem& item, const QStringList& texts, int order) {
  const int at = static_cast<int>(texts.indexOf(QString::number(order)));
  FillTexts(item, texts, at < 0 ? 0 : at);
}

// The settings of one harmonic group as both records show them.
struct GroupItems {
  ParamItem* pll;
  ParamItem* minOrder;
  ParamItem* maxOrder;
  ParamItem* thd;
};


// Applies the selected settings of harmonic group g (0 or 1) through the
// group's Save with index g + 1; `fields` are the record's field numbers of
// PLL source, lowest order, highest order and THD (0: not in the record).
struct GroupFields {
  int pll, minOrder, maxOrder, thd;
};

int ApplyGroup(CEqQX7300& eq, const GroupItems& items, int mask, const GroupFields& f, int g, const char* operation) {
  qx7300::CHarmonics& h = eq.Harmonics;
  const int id = eq.DeviceId;
  const int index = g + 1;
  auto save = [&](int bit) { return h.Save(eq, id, index, bit << g); };
  auto refuse = [&](const char* field, const QString& value) {
    return models::RefuseParameter(kClass, operation, field, value);
  };
  if (Has(mask, f.pll)) {
    // The sources depend on the element count: "Ext Clk" follows the last pair.
    const int value = models::FindChoiceByText(*items.pll, PllTexts(eq.GetElementNum(false)));
    if (value < 0) return refuse("PllSource", items.pll->CurrentText());
    if (value != h.PllSource[static_cast<std::size_t>(g)]) {
      h.PllSource[static_cast<std::size_t>(g)] = value;
      if (const int result = save(kPllBit)) return result;
    }
  }
  struct Order {
    int field;
    ParamItem* item;
    std::array<int, 2>* member;
    int bit;
    const char* name;
  };
  const Order orders[] = {{f.minOrder, items.minOrder, &h.OrderMin, kMinOrderBit, "MinOrder"},
                          {f.maxOrder, items.maxOrder, &h.OrderMax, kMaxOrderBit, "MaxOrder"}};
  for (const Order& o : orders) {
    if (!Has(mask, o.field)) continue;
    bool ok = false;
    const int value = o.item->CurrentText().toInt(&ok);
    if (!ok) return refuse(o.name, o.item->CurrentText());
    if (value == (*o.member)[static_cast<std::size_t>(g)]) continue;
    (*o.member)[static_cast<std::size_t>(g)] = value;
    if (const int result = save(o.bit)) return result;
  }
  if (Has(mask, f.thd) && items.thd->current != h.Thd[static_cast<std::size_t>(g)]) {
    const int value = items.thd->current;
    if (value != 0 && value != 1) return refuse("ThdFormula", QString::number(value));
    h.Thd[static_cast<std::size_t>(g)] = value;
    if (const int result = save(kThdBit)) return result;
  }
  return 0;
}

void FillGroup(CEqQX7300& eq, const GroupItems& items, int g, bool pll, bool minOrder, bool maxOrder, bool thd) {
  const qx7300::CHarmonics& h = eq.Harmonics;
  const auto k = static_cast<std::size_t>(g);
  if (pll) FillTexts(*items.pll, PllTexts(eq.GetElementNum(false)), h.PllSource[k]);
  if (minOrder) FillOrder(*items.minOrder, OrderTexts(0, 1), h.OrderMin[k]);
  if (maxOrder) FillOrder(*items.maxOrder, OrderTexts(1, kHighestOrder), h.OrderMax[k]);
  if (thd) FillTexts(*items.thd, {QStringLiteral("1/Total"), QStringLiteral("1/Fundamental")}, h.Thd[k]);
}

GroupItems ItemsOf(HarmonicsParam& r) { return {&r.PllSource, &r.MinOrder, &r.MaxOrder, &r.ThdFormula}; }
GroupItems ItemsOf(HarmGroupSettings& s) { return {&s.PllSource, &s.MinOrder, &s.MaxOrder, &s.ThdFormula}; }

// Either field of a group-1/group-2 pair.
bool Pair(int mask, int field) { return Has(mask, field) || Has(mask, field + 1); }

}  // namespace

int CEqQX7300::GetHarmonicsParam(HarmonicsParam* r, int, int, int) {
  r->Available = -1;
  FillGroup(*this, ItemsOf(*r), 0, Has(r->Mask, 1), Has(r->Mask, 2), Has(r->Mask, 3), Has(r->Mask, 4));
  return 0;
}

int CEqQX7300::SetHarmonicsParam(HarmonicsParam* r, int, int, int) {
  return ApplyGroup(*this, ItemsOf(*r), r->Mask, {1, 2, 3, 4}, 0, "SetHarmonicsParam");
}

int CEqQX7300::GetHarmGroupParam(HarmGroupParam* r, int, int, int) {
  r->GroupLock = Rate.UpdateRateAutoOnOff != 0 ? 1 : 0;
  const int mask = r->Mask;
  const int n = GetElementNum(false);
  if ((mask & (FieldBit(2) | FieldBit(3) | FieldBit(4) | FieldBit(5) | FieldBit(6) | FieldBit(7))) != 0) {
    for (int e = 1; e <= n && e <= 6; ++e) {
      ParamItem& item = r->ElementGroup[static_cast<std::size_t>(e - 1)];
      item.kind = 2;
      item.Clear();
      item.AddInt(1);
      item.AddInt(2);
      item.current = Harmonics.Config[static_cast<std::size_t>(e - 1)];
    }
  }
  const bool fft = IsKindQX7300ER(GetEquipmentKind()) && Pair(mask, 19);
  for (int g = 0; g < 2; ++g) {
    HarmGroupSettings& s = r->Group[static_cast<std::size_t>(g)];
    FillGroup(*this, ItemsOf(s), g, Pair(mask, 11), Pair(mask, 13), Pair(mask, 15), Pair(mask, 17));
    if (fft)
      FillTexts(s.FftPoints, {QStringLiteral("8192"), QStringLiteral("1024")},
                Harmonics.FftPoints[static_cast<std::size_t>(g)]);
  }
  return 0;
}

int CEqQX7300::SetHarmGroupParam(HarmGroupParam* r, int element, int, int) {
  const int id = DeviceId;
  const int n = GetElementNum(false);
  const int mask = r->Mask;
  bool assigned = false;
  for (int e = 1; e <= n && e <= 6; ++e) {
    if (!Has(mask, e + 1)) continue;
    const int value = r->ElementGroup[static_cast<std::size_t>(e - 1)].current;
    if (value == Harmonics.Config[static_cast<std::size_t>(e - 1)]) continue;
    if (value != 0 && value != 1)
      return models::RefuseParameter(kClass, "SetHarmGroupParam", "ElementGroup", QString::number(value));
    Harmonics.Config[static_cast<std::size_t>(e - 1)] = value;
    assigned = true;
    if (const int result = Harmonics.Save(*this, id, e, 0x4 << (e - 1))) return result;
  }
  for (int g = 0; g < 2; ++g) {
    const GroupFields fields{11 + g, 13 + g, 15 + g, 17 + g};
    if (const int result =
            ApplyGroup(*this, ItemsOf(r->Group[static_cast<std::size_t>(g)]), mask, fields, g, "SetHarmGroupParam"))
      return result;
  }
  if (IsKindQX7300ER(GetEquipmentKind())) {
    for (int g = 0; g < 2; ++g) {
      if (!Has(mask, 19 + g)) continue;
      const int value = r->Group[static_cast<std::size_t>(g)].FftPoints.current;
      if (value == Harmonics.FftPoints[static_cast<std::size_t>(g)]) continue;
      if (value != 0 && value != 1)
        return models::RefuseParameter(kClass, "SetHarmGroupParam", "FftPoints", QString::number(value));
      Harmonics.FftPoints[static_cast<std::size_t>(g)] = value;
      if (const int result = Harmonics.Save(*this, id, g + 1, kFftBit << g)) return result;
    }
  }
  // The instrument assigns a whole wiring unit to one group.
  if (assigned && Input.Independent == 0 && n >= 1) {
    const QString wiring = PresentWiring();
    const int unit = element >= 1 && element <= n ? qx7300::GetSigmaOfElement(wiring, element - 1) : -1;
    for (int i = 1; i <= n && i <= 6 && unit != -1; ++i)
      if (i != element && qx7300::GetSigmaOfElement(wiring, i - 1) == unit) Harmonics.QueryConfig(*this, id, i);
  }
  return 0;
}
