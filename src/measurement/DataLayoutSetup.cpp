#include "measurement/DataLayoutSetup.h"

#include "base/AppServices.h"
#include "core/CConfigData.h"
#include "instrument/CEquipment.h"
#include "instrument/EquipmentEntry.h"
#include "measurement/CMeasure.h"

namespace {

// Words per harmonic-list item, by family.
constexpr int kListItemWordsSmall = 52;
constexpr int kListItemWordsQX8500 = 102;
constexpr int kListItemWordsLarge = 502;
// The QX8500 sends its harmonic list only above this update interval.
constexpr unsigned kQX8500ListMinIntervalMs = 250;

enum class Family { None, QX410, QX8500, QX7300, QX600, QX9600 };

Family FamilyOf(int eqId) {
  switch (eqId) {
    case modelkind::QX410: case modelkind::QX410HC: case modelkind::QX422: case modelkind::QX423:
    case modelkind::QX410E: case modelkind::QX410EH: case modelkind::QX422E: case modelkind::QX423E:
      return Family::QX410;
    case modelkind::QX8500: case modelkind::QX8500E: return Family::QX8500;
    case modelkind::QX7300: case modelkind::QX7300E: case modelkind::QX7300R: return Family::QX7300;
    case modelkind::QX600: case modelkind::QX600E: return Family::QX600;
    case modelkind::QX9600: return Family::QX9600;
    default: return Family::None;
  }
}

// Walks the groups in block order: each group starts at the words counted
// so far.
struct Walk {
  PrimeRequest request;
  void Group(std::int32_t* start, int words, int bit = 0) {
    if (start) *start = request.itemCount;
    request.itemCount += words;
    request.requestMask |= bit;
  }
  // `count` consecutive groups of `words` each, bits doubling from
  // `firstBit` (0: no bits).
  void Groups(std::int32_t* starts, int count, int words, int firstBit = 0) {
    for (int i = 0; i < count; ++i) Group(&starts[i], words, firstBit ? firstBit << i : 0);
  }
  void Reserved(int words) { Group(nullptr, words); }
};

// The harmonic-list item count, after copying the items selected in the
// measure-side instrument's numeric-list view into the set the acquisition
// uses. The drivers program every instrument's list from that same view, so
// each instrument's block carries this many list items.
int ListItems() {
  CConfigData* config = AppServices::Get().Config();
  if (!config) return 0;
  const int index = config->MeasureEquipmentIndex();
  if (index < 0 || index >= kViewEquipments) return 0;
  NumericListViewSetting& list = config->MeasureViews.NumericList[index];
  list.HarmonicItemLayout = list.HarmonicItemSet;
  return static_cast<int>(list.HarmonicItemLayout.size());
}

unsigned UpdateIntervalMs(CEquipment& eq) {
  SetupGroup setup;
  setup.Mask = 4;
  eq.GetSetup(&setup);
  const double ms = static_cast<double>(setup.UpdateRateSec) * 1000.0;
  return ms <= 0 ? 0u : static_cast<unsigned>(ms);
}

}  // namespace

models::DataLayout DataLayout::ToModelTable() const {
  namespace L = models::layout;
  models::DataLayout t(L::kWords, 0);
  auto put = [&](int at, const std::int32_t* from, int count) {
    for (int i = 0; i < count; ++i) t[static_cast<std::size_t>(at + i)] = from[i];
  };
  put(L::kElementValue, ElementValuePos, 7);
  put(L::kSigmaValue, SigmaValuePos, 3);
  put(L::kNumericItem, &NumericItemPos, 1);
  put(L::kHarmonic, HarmonicPos, 7);
  put(L::kHarmonicExtra, HarmonicExtraPos, 2);
  put(L::kHarmonicList, &HarmonicListPos, 1);
  put(L::kVoltageRange, VoltageRangePos, 7);
  put(L::kCurrentRange, CurrentRangePos, 7);
  put(L::kUpdateCounter, &UpdateCounterPos, 1);
  put(L::kModuleStatus, &ModuleStatusPos, 1);
  put(L::kElementStatus, ElementStatusPos, 7);
  put(L::kSigmaStatus, SigmaStatusPos, 3);
  put(L::kMotor, MotorPos, 8);
  put(L::kAux, AuxPos, 8);
  put(L::kElementWord, ElementWordPos, 7);
  put(L::kHighSpeed, &HighSpeedPos, 1);
  return t;
}

PrimeRequest setupDataLayout(CMeasure& controller, const EquipmentEntry& entry) {
  const Family family = FamilyOf(entry.EqID);
  CEquipment* eq = entry.Equipment;
  if (family == Family::None || eq == nullptr) {
    controller.SetDataLayout(nullptr, PrimeRequest{});
    if (eq) eq->SetListNumber();
    return PrimeRequest{};
  }

  DataLayout layout = controller.GetDataLayout();
  Walk w;

  // The update counter word: the instruments that number their updates
  // send it first; the others are numbered by the engine from 0.
  const bool sync = eq->IsMeasureSyncEnable();
  if (sync && family != Family::QX8500) w.Group(&layout.UpdateCounterPos, 1);
  if (!sync) eq->UpdateCounter = 0;
  eq->UpdateCounter2 = 0;
  if (!eq->IsMeasureSyncStore()) eq->StoredDataNumber = 0;

  const int n = eq->GetNumNormItemLimit();
  const bool harmonics = eq->IsHarmonicsEnable();
  const bool m = eq->HasMotorAuxLayout();
  bool listFlag = controller.HarmonicListFlag();
  // An empty list is not requested: the instruments take a list count of 0
  // as "every list item", so with the bit they would send all their items
  // behind a layout that has none.
  auto list = [&](int wordsPerItem, int bit) {
    const int items = ListItems();
    w.Group(&layout.HarmonicListPos, items * wordsPerItem, items > 0 ? bit : 0);
    listFlag = true;
  };

  switch (family) {
    case Family::QX410:
      w.Group(&layout.VoltageRangePos[0], 3);
      w.Group(&layout.CurrentRangePos[0], 3);
      w.Groups(layout.ElementValuePos, 3, 9, 0x1);
      w.Group(&layout.SigmaValuePos[0], 9, 0x8);
      w.Group(&layout.NumericItemPos, n, 0x10);
      if (harmonics) {
        w.Groups(layout.HarmonicPos, 3, 4, 0x100);
        w.Group(&layout.HarmonicExtraPos[0], 1, 0x800);
        list(kListItemWordsSmall, 0x1000);
      }
      break;
    case Family::QX8500:
      w.Groups(layout.VoltageRangePos, 4, 3);
      w.Groups(layout.CurrentRangePos, 4, 3);
      w.Groups(layout.ElementValuePos, 4, 19, 0x1);
      w.Groups(layout.SigmaValuePos, 2, 19, 0x10);
      w.Group(&layout.NumericItemPos, n, 0x40);
      if (harmonics) {
        w.Groups(layout.HarmonicPos, 4, 9, 0x100);
        w.Group(&layout.HarmonicExtraPos[0], 1, 0x1000);
        if (UpdateIntervalMs(*eq) > kQX8500ListMinIntervalMs) {
          list(kListItemWordsQX8500, 0x4000);
        } else {
          listFlag = false;
        }
      }
      break;
    case Family::QX7300:
      w.Groups(layout.VoltageRangePos, 6, 3);
      w.Groups(layout.CurrentRangePos, 6, 3);
      if (m) {
        if (eq->IsMotorEnable()) w.Groups(layout.MotorPos, 2, 3);
        if (eq->IsAuxEnable()) w.Groups(layout.AuxPos, 2, 3);
        if (!eq->IsMotorEnable() && !eq->IsAuxEnable()) w.Reserved(6);
        w.Groups(layout.ElementWordPos, 6, 1);
      }
      w.Groups(layout.ElementValuePos, 6, 17, 0x1);
      w.Groups(layout.SigmaValuePos, 3, 17, 0x40);
      w.Group(&layout.NumericItemPos, n, 0x400);
      if (harmonics) {
        w.Groups(layout.HarmonicPos, 6, 10, 0x1000);
        w.Group(&layout.HarmonicExtraPos[0], 1, 0x40000);
        w.Group(&layout.HarmonicExtraPos[1], 1, 0x40000);
      }
      w.Groups(layout.ElementStatusPos, 6, 7);
      w.Groups(layout.SigmaStatusPos, 3, 5);
      w.request.requestMask |= 0x80000;
      if (harmonics) list(kListItemWordsLarge, 0x100000);
      if (const int kind = eq->GetEquipmentKind(); kind == modelkind::QX7300E || kind == modelkind::QX7300R)
        w.Group(&layout.HighSpeedPos, 5);
      break;
    case Family::QX600:
      w.Groups(layout.VoltageRangePos, 3, 3);
      w.Groups(layout.CurrentRangePos, 3, 3);
      if (m) w.Groups(layout.ElementWordPos, 3, 1);
      w.Groups(layout.ElementValuePos, 3, 17, 0x1);
      w.Group(&layout.SigmaValuePos[0], 17, 0x8);
      w.Group(&layout.NumericItemPos, n, 0x10);
      if (harmonics) {
        w.Groups(layout.HarmonicPos, 3, 3, 0x100);
        w.Group(&layout.HarmonicExtraPos[0], 1, 0x800);
      }
      w.Groups(layout.ElementStatusPos, 3, 7);
      w.Group(&layout.SigmaStatusPos[0], 5);
      w.request.requestMask |= 0x1000;
      if (harmonics) list(kListItemWordsSmall, 0x2000);
      break;
    case Family::QX9600:
      w.Group(&layout.ModuleStatusPos, 2);
      w.Groups(layout.VoltageRangePos, 7, 3);
      w.Groups(layout.CurrentRangePos, 7, 3);
      if (m) {
        // Each motor group's start serves as the start of the aux group of
        // the same channel.
        if (eq->IsMotorEnable())
          for (int i = 0; i < 4; ++i) w.Group(&layout.MotorPos[i], 3), layout.AuxPos[i] = layout.MotorPos[i];
        if (eq->IsMotorEnable2())
          for (int i = 4; i < 8; ++i) w.Group(&layout.MotorPos[i], 3), layout.AuxPos[i] = layout.MotorPos[i];
        if (!eq->IsMotorEnable()) w.Reserved(12);
        if (!eq->IsMotorEnable2()) w.Reserved(12);
        w.Groups(layout.ElementWordPos, 7, 1);
      }
      w.Groups(layout.ElementValuePos, 7, 17, 0x1);
      w.Groups(layout.SigmaValuePos, 3, 17, 0x80);
      w.Group(&layout.NumericItemPos, n, 0x400);
      if (harmonics) {
        w.Groups(layout.HarmonicPos, 7, 10, 0x1000);
        w.Group(&layout.HarmonicExtraPos[0], 1, 0x80000);
        w.Group(&layout.HarmonicExtraPos[1], 1, 0x80000);
      }
      w.Groups(layout.ElementStatusPos, 7, 7);
      w.Groups(layout.SigmaStatusPos, 3, 5);
      w.request.requestMask |= 0x100000;
      if (harmonics) list(kListItemWordsLarge, 0x400000);
      w.Group(&layout.HighSpeedPos, 5);
      break;
    case Family::None: break;
  }

  controller.SetHarmonicListFlag(listFlag);
  controller.SetDataLayout(&layout, w.request);
  eq->SetListNumber();
  return w.request;
}
