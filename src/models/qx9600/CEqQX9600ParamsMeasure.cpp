// The measure, wave and user-defined-function pairs.
#include <QStringList>

#include "instrument/SettingRecords.h"
#include "models/qx9600/CEqQX9600.h"
#include "models/qx9600/ParamsCommon.h"

using namespace qx9600::params;

namespace {

const QStringList kSFormulas = {"Urms*Irms", "Umean*Imean", "Udc*Idc", "Umean*Irms", "Urmean*Irmean"};
const QStringList kSQFormulas = {"Type1", "Type2", "Type3"};
const QStringList kPhases = {"180 Lead/Lag", "360 degrees"};
const QStringList kPcFormulas = {"Type1", "Type2"};
constexpr int kFunctions = 20;

}  // namespace

// ---- Measure ------------------------------------------------------------------------

int CEqQX9600::GetMeasureParam(MeasureParam* r, int, int, int) {
  r->Available = ~(1 << 7);
  const int mask = r->Mask;
  if (Has(mask, 1)) FillTexts(r->SFormula, kSFormulas, MeasureCalc.SFormula);
  if (Has(mask, 2)) FillTexts(r->SQFormula, kSQFormulas, MeasureCalc.SQFormula);
  if (Has(mask, 3)) FillTexts(r->Phase, kPhases, MeasureCalc.Phase);
  if (Has(mask, 4)) FillTexts(r->PcFormula, kPcFormulas, MeasureCalc.PcIec);
  if (Has(mask, 5)) panel::FillReal(r->P1, 7, MeasureCalc.PcParam[0], 0.0001, 9.9999);
  if (Has(mask, 6)) panel::FillReal(r->P2, 7, MeasureCalc.PcParam[1], 0.0001, 9.9999);
  if (Has(mask, 8)) panel::FillInt(r->MaxHold, 1, MeasureCalc.MaxHold, 0, 1);
  return 0;
}

int CEqQX9600::SetMeasureParam(MeasureParam* r, int, int, int) {
  const int mask = r->Mask;
  int refused = 0;
  auto save = [&](int field) { return MeasureCalc.Save(*this, DeviceId, 5, 0, 1 << field); };
  struct Choice {
    int field;
    const ParamItem* item;
    int* member;
    const QStringList* list;
  } const choices[] = {{1, &r->SFormula, &MeasureCalc.SFormula, &kSFormulas},
                       {2, &r->SQFormula, &MeasureCalc.SQFormula, &kSQFormulas},
                       {3, &r->Phase, &MeasureCalc.Phase, &kPhases},
                       {4, &r->PcFormula, &MeasureCalc.PcIec, &kPcFormulas}};
  for (const Choice& c : choices) {
    if (!Has(mask, c.field) || c.item->current == *c.member) continue;
    if (c.item->current < 0 || c.item->current >= c.list->size()) {
      refused = models::RefuseParameter(kClassName, "SetMeasureParam", "Measure", QString::number(c.item->current));
      continue;
    }
    *c.member = c.item->current;
    if (const int failed = save(c.field)) return failed;
  }
  for (int k = 0; k < 2; ++k) {
    const ParamItem& item = k == 0 ? r->P1 : r->P2;
    if (!Has(mask, 5 + k) || FirstReal(item) == MeasureCalc.PcParam[static_cast<std::size_t>(k)]) continue;
    MeasureCalc.PcParam[static_cast<std::size_t>(k)] = FirstReal(item);
    if (const int failed = save(5 + k)) return failed;
  }
  if (Has(mask, 8)) {
    const int hold = r->MaxHold.Count() > 0 ? r->MaxHold.GetFirstChoice() : 0;
    if (hold != MeasureCalc.MaxHold) {
      MeasureCalc.MaxHold = hold;
      if (const int failed = save(8)) return failed;
    }
  }
  return refused;
}

// ---- Wave time axis -----------------------------------------------------------------------


int CEqQX9600::GetWaveParam(WaveParam* r, int, int, int) {
  r->TriggerLocked = Rate.UpdateRateAutoOnOff != 0 ? 1 : 0;
  if (Has(r->Mask, 1)) FillTexts(r->TimeDiv, WaveTdivTexts(*this), Display.WaveTdiv);
  return 0;
}

int CEqQX9600::SetWaveParam(WaveParam* r, int, int, int) {
  if (!Has(r->Mask, 1) || r->TimeDiv.current == Display.WaveTdiv) return 0;
  // A time/div the rate here does not allow is not sent.
  const int position = models::FindChoiceByText(r->TimeDiv, WaveTdivTexts(*this), Display.WaveTdiv);
  if (position < 0) return models::RefuseParameter(kClassName, "SetWaveParam", "TimeDiv", r->TimeDiv.CurrentText());
  if (position == Display.WaveTdiv) return 0;
  Display.WaveTdiv = position;
  return Display.Save(*this, DeviceId, 7, 2, 0, 0);
}

// ---- User-defined functions -------------------------------------------------------------------

int CEqQX9600::GetUDefParam(UDefParam* r, int, int, int) {
  r->Available = 30;
  if ((r->Mask & 30u) == 0) return 0;
  r->Items.clear();
  for (int k = 0; k < kFunctions; ++k) {
    const auto& f = MeasureCalc.Functions[static_cast<std::size_t>(k)];
    r->Items.push_back({f.FunctionState, QString::number(k + 1), f.FunctionName, f.FunctionUnit, f.FunctionExpression});
  }
  return 0;
}

int CEqQX9600::SetUDefParam(UDefParam* r, int function, int, int) {
  if (function < 0 || function > kFunctions)
    return models::RefuseParameter(kClassName, "SetUDefParam", "Function", QString::number(function));
  const int first = function == 0 ? 1 : function;
  const int last = function == 0 ? kFunctions : function;
  // State, name, unit, expression: one save per field for every changed
  // function it names.
  for (const int field : {1, 3, 4, 2}) {
    if ((r->Mask & (1u << field)) == 0) continue;
    bool changed = false;
    for (int k = first; k <= last && k <= static_cast<int>(r->Items.size()); ++k) {
      const UDefItem& in = r->Items[static_cast<std::size_t>(k - 1)];
      auto& f = MeasureCalc.Functions[static_cast<std::size_t>(k - 1)];
      switch (field) {
        case 1:
          if (in.State != f.FunctionState) f.FunctionState = in.State, changed = true;
          break;
        case 3:
          if (in.Name != f.FunctionName) f.FunctionName = in.Name, changed = true;
          break;
        case 4:
          if (in.Unit != f.FunctionUnit) f.FunctionUnit = in.Unit, changed = true;
          break;
        default:
          if (in.Expression != f.FunctionExpression) f.FunctionExpression = in.Expression, changed = true;
          break;
      }
    }
    if (changed)
      if (const int failed = MeasureCalc.Save(*this, DeviceId, 4, function, 1 << field)) return failed;
  }
  return 0;
}
