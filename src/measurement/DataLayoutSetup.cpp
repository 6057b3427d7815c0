#include "measurement/DataLayoutSetup.h"

#include "instrument/CEquipment.h"
#include "instrument/EquipmentEntry.h"
#include "measurement/CMeasure.h"
#include "models/common/ModelRegistry.h"

namespace {

using Step = models::PrimeLayoutStep;

// Whether a step applies to the instrument as it answers at the start.
bool Applies(Step::When when, const CEquipment& eq) {
  using W = Step::When;
  const bool layout = eq.HasMotorAuxLayout();
  switch (when) {
    case W::Always: return true;
    case W::Numbered: return eq.IsMeasureSyncEnable();
    case W::Harmonics: return eq.IsHarmonicsEnable();
    case W::MotorAuxLayout: return layout;
    case W::MotorAuxMotor: return layout && eq.IsMotorEnable();
    case W::MotorAuxAux: return layout && eq.IsAuxEnable();
    case W::MotorAuxNeither: return layout && !eq.IsMotorEnable() && !eq.IsAuxEnable();
    case W::MotorAuxMotor2: return layout && eq.IsMotorEnable2();
    case W::MotorAuxNoMotor: return layout && !eq.IsMotorEnable();
    case W::MotorAuxNoMotor2: return layout && !eq.IsMotorEnable2();
  }
  return false;
}

// Walks the groups in block order: each group starts at the words counted
// so far, written into the layout table's word.
struct Walk {
  models::DataLayout& table;
  PrimeRequest request;
  void Group(int word, int words, int bit = 0) {
    if (word >= 0) table[static_cast<std::size_t>(word)] = request.itemCount;
    request.itemCount += words;
    request.requestMask |= bit;
  }
  // `count` consecutive groups of `words` each, bits doubling from
  // `firstBit` (0: no bits).
  void Groups(int word, int count, int words, int firstBit = 0) {
    for (int i = 0; i < count; ++i) Group(word + i, words, firstBit ? firstBit << i : 0);
  }
  void Reserved(int words) { Group(-1, words); }
};

unsigned UpdateIntervalMs(CEquipment& eq) {
  SetupGroup setup;
  setup.Mask = 4;
  eq.GetSetup(&setup);
  const double ms = static_cast<double>(setup.UpdateRateSec) * 1000.0;
  return ms <= 0 ? 0u : static_cast<unsigned>(ms);
}

}  // namespace

namespace {

// The fields of the layout and the table words they stand for, walked by
// both conversions.
template <class Layout, class F>
void DataLayoutFields(Layout& d, F&& field) {
  namespace L = models::layout;
  field(L::kElementValue, d.ElementValuePos, 7);
  field(L::kSigmaValue, d.SigmaValuePos, 3);
  field(L::kNumericItem, &d.NumericItemPos, 1);
  field(L::kHarmonic, d.HarmonicPos, 7);
  field(L::kHarmonicExtra, d.HarmonicExtraPos, 2);
  field(L::kHarmonicList, &d.HarmonicListPos, 1);
  field(L::kVoltageRange, d.VoltageRangePos, 7);
  field(L::kCurrentRange, d.CurrentRangePos, 7);
  field(L::kUpdateCounter, &d.UpdateCounterPos, 1);
  field(L::kModuleStatus, &d.ModuleStatusPos, 1);
  field(L::kElementStatus, d.ElementStatusPos, 7);
  field(L::kSigmaStatus, d.SigmaStatusPos, 3);
  field(L::kMotor, d.MotorPos, 8);
  field(L::kAux, d.AuxPos, 8);
  field(L::kElementWord, d.ElementWordPos, 7);
  field(L::kHighSpeed, &d.HighSpeedPos, 1);
}

}  // namespace

models::DataLayout DataLayout::ToModelTable() const {
  models::DataLayout t(models::layout::kWords, 0);
  DataLayoutFields(*this, [&](int at, const std::int32_t* from, int count) {
    for (int i = 0; i < count; ++i) t[static_cast<std::size_t>(at + i)] = from[i];
  });
  return t;
}

DataLayout DataLayout::FromModelTable(const models::DataLayout& t) {
  DataLayout d;
  DataLayoutFields(d, [&](int at, std::int32_t* to, int count) {
    for (int i = 0; i < count; ++i) to[i] = t[static_cast<std::size_t>(at + i)];
  });
  return d;
}

PrimeRequest setupDataLayout(CMeasure& controller, const EquipmentEntry& entry, const models::ListKeys& listKeys) {
  const std::shared_ptr<const models::ModelTables> tables = models::ModelTablesOf(entry.EqID);
  CEquipment* eq = entry.Equipment;
  if (!tables || tables->primeLayout.empty() || eq == nullptr) {
    controller.SetDataLayout(nullptr, PrimeRequest{});
    if (eq) eq->SetListNumber();
    return PrimeRequest{};
  }

  models::DataLayout table = controller.GetDataLayout().ToModelTable();
  Walk w{table, {}};

  // The instruments that number their updates send the counter word (their
  // layouts start with it); the others are numbered by the engine from 0.
  if (!eq->IsMeasureSyncEnable()) eq->UpdateCounter = 0;
  eq->UpdateCounter2 = 0;
  if (!eq->IsMeasureSyncStore()) eq->StoredDataNumber = 0;

  bool listFlag = controller.HarmonicListFlag();
  bool listItems = false;
  using Op = Step::Op;
  for (const Step& step : tables->primeLayout) {
    if (!Applies(step.when, *eq)) continue;
    switch (step.op) {
      case Op::Groups: w.Groups(step.word, step.count, step.words, step.bit); break;
      case Op::Reserved: w.Reserved(step.words); break;
      case Op::NumericItems: w.Group(step.word, eq->GetNumNormItemLimit(), step.bit); break;
      case Op::MotorAsAux:
        for (int i = 0; i < step.count; ++i) {
          w.Group(step.word + i, step.words);
          table[static_cast<std::size_t>(step.word + i + (models::layout::kAux - models::layout::kMotor))] =
              table[static_cast<std::size_t>(step.word + i)];
        }
        break;
      case Op::HarmonicList: {
        if (step.minIntervalMs != 0 && UpdateIntervalMs(*eq) <= step.minIntervalMs) {
          listFlag = false;
          break;
        }
        // An empty list is not requested: the instruments take a list count
        // of 0 as "every list item", so with the bit they would send all
        // their items behind a layout that has none.
        const int items = static_cast<int>(listKeys.size());
        w.Group(step.word, items * step.words, items > 0 ? step.bit : 0);
        listFlag = true;
        listItems = items > 0;
        w.request.listLaidOut = true;
        break;
      }
      case Op::Mask: w.request.requestMask |= step.bit; break;
    }
  }

  const DataLayout layout = DataLayout::FromModelTable(table);
  controller.SetHarmonicListFlag(listFlag);
  controller.SetDataLayout(&layout, w.request);
  // The list and bar setups program only the instrument of their view when
  // the measure-side list changes; the others keep the list of their
  // connection and would send blocks this layout does not describe. So
  // every instrument's list items are programmed from that list here.
  if (listItems) {
    const models::ListKeysScope handed(listKeys);
    eq->SetNumericListParam();
  }
  eq->SetListNumber();
  return w.request;
}
