// The pairs of the panels between the inputs and the computation: input
// filters, averaging, update rate, synchronization source and the utility
// settings (crest factor, initialization).
#include <QStringList>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "instrument/SettingRecords.h"
#include "instrument/SettingRecordsGroups.h"
#include "models/common/ParamChoice.h"
#include "models/qx7300/CEqQX7300.h"
#include "models/qx7300/NumericSetupLayout.h"
#include "models/qx7300/ParamsFill.h"
#include "models/qx7300/Wiring.h"

namespace {

constexpr const char* kClass = "CEqQX7300";

// The input element group's Save parts and the computation group's.
constexpr int kPartFilters = 1;
constexpr int kPartSync = 4;
constexpr int kPartRateSettings = 5;
constexpr int kPartAveraging = 6;
// The rate group's Save bits: the rate, the automatic-rate time limit.
constexpr int kAutoRateIndex = 9;
constexpr int kAutoWord = 256;

using qx7300::params::FillReal;
using qx7300::params::FillTexts;
using qx7300::params::Has;
using qx7300::params::PanelElement;

QStringList RateTexts(bool withAuto) {
  QStringList texts = {QStringLiteral("50ms"), QStringLiteral("100ms"), QStringLiteral("200ms"),
                       QStringLiteral("500ms"), QStringLiteral("1s"),   QStringLiteral("2s"),
                       QStringLiteral("5s"),   QStringLiteral("10s"),  QStringLiteral("20s")};
  if (withAuto) texts << QStringLiteral("Auto");
  return texts;
}

const QStringList& TimeoutTexts() {
  static const QStringList texts = {QStringLiteral("1s"), QStringLiteral("5s"), QStringLiteral("10s"),
                                    QStringLiteral("20s")};
  return texts;
}

// The synchronization sources of n elements: U1, I1, ... Un, In, then the
// external clock and none.
QStringList SyncSourceTexts(int n) {
  return qx7300::params::ElementSources(n) << QStringLiteral("Ext Clk") << QStringLiteral("None");
}

struct Labelled {
  const char* text;
  const char* label;
};
constexpr Labelled kFreqFilters[] = {{"OFF", ""}, {"100", "Hz"}, {"1", "kHz"}};
constexpr Labelled kSyncFilters[] = {{"OFF", ""},    {"100", "Hz"},  {"200", "Hz"},  {"400", "Hz"},
                                     {"800", "Hz"},  {"1.6", "kHz"}, {"3.2", "kHz"}, {"6.4", "kHz"},
                                     {"12.8", "kHz"}, {"25.6", "kHz"}};

template <std::size_t N>
void FillLabelled(ParamItem& item, const Labelled (&choices)[N], int current) {
  item.kind = 2;
  item.Clear();
  for (const Labelled& c : choices) {
    const int i = item.AddText(QString::fromLatin1(c.text));
    item.SetText(QString::fromLatin1(c.label), i);
  }
  item.current = current;
}

void FillOnOff(ParamItem& item, int current) { FillTexts(item, {QStringLiteral("OFF"), QStringLiteral("ON")}, current); }

// A line-filter choice's cut-off in kHz ("OFF" is 0).
double CutOffOf(const QString& text) {
  bool ok = false;
  const double value = text.toDouble(&ok);
  return ok ? value : 0.0;
}

// The synchronization-source rectifiers and levels of one element, shared
// by the update-rate and the synchronization-source records (fields 5, 8,
// 11 the switches; 6, 9, 12 the levels).
template <class Record>
void FillSyncDetails(Record& r, const qx7300::CInputElement& el) {
  const int mask = r.Mask;
  if (Has(mask, 5)) FillOnOff(r.VoltageRectifier, el.VoltageSyncSource);
  if (Has(mask, 8)) FillOnOff(r.CurrentRectifier, el.CurrentSyncSource);
  if (Has(mask, 11)) FillOnOff(r.SensorRectifier, el.SensorSyncSource);
  // With its rectifier on a level is shown as its size.
  auto level = [](double value, int on) { return on == 1 ? std::fabs(value) : value; };
  if (Has(mask, 6)) FillReal(r.VoltageLevel, level(el.SyncLevelVoltage, el.VoltageSyncSource), -100.0, 100.0);
  if (Has(mask, 9)) FillReal(r.CurrentLevel, level(el.SyncLevelCurrent, el.CurrentSyncSource), -100.0, 100.0);
  if (Has(mask, 12)) FillReal(r.SensorLevel, level(el.SyncLevelExtSensor, el.SensorSyncSource), -100.0, 100.0);
}

}  // namespace

// The rectifier and level fields of both records, in the order the
// instrument takes them; nonzero ends the Set. `sent` notes a send.
template <class Record>
static int ApplySyncDetails(CEqQX7300& eq, Record& r, qx7300::CInputElement& el, int part, const char* operation,
                            bool& sent) {
  struct Switch {
    int field;
    ParamItem Record::*item;
    int qx7300::CInputElement::*member;
  };
  const Switch switches[] = {{5, &Record::VoltageRectifier, &qx7300::CInputElement::VoltageSyncSource},
                             {8, &Record::CurrentRectifier, &qx7300::CInputElement::CurrentSyncSource},
                             {11, &Record::SensorRectifier, &qx7300::CInputElement::SensorSyncSource}};
  for (const Switch& s : switches) {
    if (!Has(r.Mask, s.field)) continue;
    const int value = (r.*s.item).current;
    if (value == el.*s.member) continue;
    if (value != 0 && value != 1)
      return models::RefuseParameter(kClass, operation, "Rectifier", QString::number(value));
    el.*s.member = value;
    sent = true;
    if (const int result = el.Save(eq, eq.DeviceId, part, static_cast<unsigned>(FieldBit(s.field)))) return result;
  }
  struct Level {
    int field;
    ParamItem Record::*item;
    double qx7300::CInputElement::*member;
    int qx7300::CInputElement::*rectifier;
  };
  const Level levels[] = {
      {6, &Record::VoltageLevel, &qx7300::CInputElement::SyncLevelVoltage, &qx7300::CInputElement::VoltageSyncSource},
      {9, &Record::CurrentLevel, &qx7300::CInputElement::SyncLevelCurrent, &qx7300::CInputElement::CurrentSyncSource},
      {12, &Record::SensorLevel, &qx7300::CInputElement::SyncLevelExtSensor, &qx7300::CInputElement::SensorSyncSource}};
  for (const Level& l : levels) {
    if (!Has(r.Mask, l.field)) continue;
    const ParamItem& item = r.*l.item;
    const double value = item.Count() > 0 ? item.GetRealValue() : 0.0;
    // Compared in the form the Get wrote it: its size while the rectifier is on.
    const double shown = el.*l.rectifier == 1 ? std::fabs(el.*l.member) : el.*l.member;
    if (value == shown) continue;
    el.*l.member = value;
    sent = true;
    if (const int result = el.Save(eq, eq.DeviceId, part, static_cast<unsigned>(FieldBit(l.field)))) return result;
  }
  return 0;
}

// ---- Filter ------------------------------------------------------------------

int CEqQX7300::GetFilterParam(FilterParam* r, int element, int, int) {
  r->TypedInputMask = -1;
  const int a = PanelElement(*this, element);
  if (a == 0) return 0;
  const CInputElement& el = Input.Elements[static_cast<std::size_t>(a - 1)];
  if (Has(r->Mask, 1)) {
    ParamItem& item = r->LineFilter;
    item.kind = 3;
    item.Clear();
    for (const double value : el.LineFilterChoices) {
      const int i = item.AddText(value == 0.0 ? QStringLiteral("OFF") : QString::asprintf("%.1f", value));
      item.SetText(value == 0.0 ? QString() : QStringLiteral("kHz"), i);
    }
    item.current = el.LineFilter;
    FillReal(r->LineFilterLimits, CutOffOf(item.CurrentText()), 0.1, 100.0);
  }
  if (Has(r->Mask, 2)) {
    if (UpdateRateAuto != 0)
      FillLabelled(r->FreqFilter, kSyncFilters, el.SyncSourceFilter);
    else
      FillLabelled(r->FreqFilter, kFreqFilters, el.FreqFilter);
  }
  return 0;
}

int CEqQX7300::SetFilterParam(FilterParam* r, int element, int, int) {
  const int a = PanelElement(*this, element);
  if (a == 0) return -1;
  CInputElement& el = Input.Elements[static_cast<std::size_t>(a - 1)];
  const int id = DeviceId;
  bool sent = false;
  if (Has(r->Mask, 1)) {
    const double x = CutOffOf(r->LineFilter.CurrentText());
    int position = 0;
    bool found = false;
    for (const double value : el.LineFilterChoices) {
      if (value == x) {
        found = true;
        break;
      }
      ++position;
    }
    if (!found || r->LineFilter.current < 0 || r->LineFilter.current >= r->LineFilter.Count())
      return models::RefuseParameter(kClass, "SetFilterParam", "LineFilter", r->LineFilter.CurrentText());
    if (position != el.LineFilter) {
      el.LineFilter = position;
      if (position != 0) el.LineFilterValue = x * 1000.0;
      sent = true;
      if (const int result = el.Save(*this, id, kPartFilters, 0x2)) return result;
    }
  }
  if (Has(r->Mask, 2)) {
    const bool autoRate = UpdateRateAuto != 0;
    int& target = autoRate ? el.SyncSourceFilter : el.FreqFilter;
    const int count = autoRate ? static_cast<int>(std::size(kSyncFilters)) : static_cast<int>(std::size(kFreqFilters));
    const int value = r->FreqFilter.current;
    if (value != target) {
      if (value < 0 || value >= count)
        return models::RefuseParameter(kClass, "SetFilterParam", "FreqFilter", QString::number(value));
      target = value;
      sent = true;
      if (const int result = el.Save(*this, id, kPartFilters, 0x4)) return result;
    }
  }
  return sent ? 0 : -1;
}

// ---- Averaging -----------------------------------------------------------------

int CEqQX7300::GetAveragingParam(AveragingParam* r, int, int, int) {
  const qx7300::AveragingRecord& ave = MeasureCalc;
  if (Has(r->Mask, 1)) {
    r->AveragingState.kind = 1;
    r->AveragingState.Clear();
    r->AveragingState.AddIntRange(ave.AveState, 0, 1);
  }
  if (Has(r->Mask, 2)) FillTexts(r->AveragingType, {QStringLiteral("Exponent"), QStringLiteral("Linear")}, ave.AveType);
  if (Has(r->Mask, 3)) {
    const int first = ave.AveType == 1 ? 8 : 2;
    QStringList counts;
    for (int c = first; c <= 64; ++c) counts << QString::number(c);
    FillTexts(r->AveragingCount, counts, std::max(0, ave.AveCount - first));
  }
  return 0;
}

int CEqQX7300::SetAveragingParam(AveragingParam* r, int, int, int) {
  qx7300::AveragingRecord& ave = MeasureCalc;
  const int id = DeviceId;
  auto save = [&](int field) { return MeasureCalc.Save(*this, id, kPartAveraging, 0, FieldBit(field)); };
  if (Has(r->Mask, 1)) {
    const int value = r->AveragingState.Count() > 0 ? r->AveragingState.GetFirstChoice() : 0;
    if (value != ave.AveState) {
      ave.AveState = value;
      if (const int result = save(1)) return result;
    }
  }
  if (Has(r->Mask, 2) && r->AveragingType.current != ave.AveType) {
    const int value = r->AveragingType.current;
    if (value != 0 && value != 1)
      return models::RefuseParameter(kClass, "SetAveragingParam", "AveragingType", QString::number(value));
    ave.AveType = value;
    if (const int result = save(2)) return result;
  }
  if (Has(r->Mask, 3)) {
    const int count = r->AveragingCount.current + (ave.AveType == 1 ? 8 : 2);
    if (count != ave.AveCount) {
      if (r->AveragingCount.current < 0 || count > 64)
        return models::RefuseParameter(kClass, "SetAveragingParam", "AveragingCount", QString::number(count));
      ave.AveCount = count;
      if (const int result = save(3)) return result;
    }
  }
  return 0;
}

// ---- Update rate ------------------------------------------------------------------

int CEqQX7300::GetUpdateRateParam(UpdateRateParam* r, int element, int, int) {
  if (Has(r->Mask, 1))
    FillTexts(r->UpdateRate, RateTexts(IsKindQX7300ER(GetEquipmentKind())),
              Rate.UpdateRateAutoOnOff != 0 ? kAutoRateIndex : Rate.UpdateRate);
  if (Has(r->Mask, 2)) FillTexts(r->Timeout, TimeoutTexts(), Rate.UpdateRateTimeout);
  const int a = PanelElement(*this, element);
  if (a == 0) return 0;
  const CInputElement& el = Input.Elements[static_cast<std::size_t>(a - 1)];
  r->SensorInput = el.Terminal;
  r->Reserved = 0;
  FillSyncDetails(*r, el);
  if (Has(r->Mask, 13) && UpdateRateAuto != 0) FillLabelled(r->FreqFilter, kSyncFilters, el.SyncSourceFilter);
  return 0;
}

int CEqQX7300::SetUpdateRateParam(UpdateRateParam* r, int element, int, int) {
  const int id = DeviceId;
  if (Has(r->Mask, 1)) {
    // The rate list depends on the edition: "Auto" only where it exists.
    const int value = models::FindChoiceByText(r->UpdateRate, RateTexts(IsKindQX7300ER(GetEquipmentKind())));
    if (value < 0)
      return models::RefuseParameter(kClass, "SetUpdateRateParam", "UpdateRate", r->UpdateRate.CurrentText());
    const int present = Rate.UpdateRateAutoOnOff != 0 ? kAutoRateIndex : Rate.UpdateRate;
    if (value != present) {
      Rate.UpdateRate = value;
      Rate.UpdateRateAutoOnOff = value == kAutoRateIndex ? kAutoWord : 0;
      if (const int result = Rate.Save(*this, id, CRate::kRateBit)) return result;
    }
  }
  if (Has(r->Mask, 2) && r->Timeout.current != Rate.UpdateRateTimeout) {
    const int value = r->Timeout.current;
    if (value < 0 || value >= TimeoutTexts().size())
      return models::RefuseParameter(kClass, "SetUpdateRateParam", "Timeout", QString::number(value));
    Rate.UpdateRateTimeout = value;
    if (const int result = Rate.Save(*this, id, CRate::kTimeoutBit)) return result;
  }
  const int a = PanelElement(*this, element);
  if (a == 0) return 0;
  CInputElement& el = Input.Elements[static_cast<std::size_t>(a - 1)];
  bool sent = false;
  if (const int result = ApplySyncDetails(*this, *r, el, kPartRateSettings, "SetUpdateRateParam", sent)) return result;
  if (Has(r->Mask, 13) && UpdateRateAuto != 0 && r->FreqFilter.current != el.SyncSourceFilter) {
    const int value = r->FreqFilter.current;
    if (value < 0 || value >= static_cast<int>(std::size(kSyncFilters)))
      return models::RefuseParameter(kClass, "SetUpdateRateParam", "FreqFilter", QString::number(value));
    el.SyncSourceFilter = value;
    if (const int result = el.Save(*this, id, kPartRateSettings, static_cast<unsigned>(FieldBit(13)))) return result;
  }
  return 0;
}

// ---- Synchronization source ------------------------------------------------------------

int CEqQX7300::GetSyncSrcParam(SyncSrcParam* r, int element, int, int) {
  const int a = PanelElement(*this, element);
  if (a == 0) return 0;
  const CInputElement& el = Input.Elements[static_cast<std::size_t>(a - 1)];
  if (Has(r->Mask, 1)) FillTexts(r->SyncSource, SyncSourceTexts(GetElementNum(false)), el.Synchronize);
  r->DetailFlag = Rate.UpdateRateAutoOnOff != 0 ? 1 : 0;
  r->SensorFlag = el.Terminal;
  FillSyncDetails(*r, el);
  return 0;
}

int CEqQX7300::SetSyncSrcParam(SyncSrcParam* r, int element, int, int) {
  const int a = PanelElement(*this, element);
  if (a == 0) return -1;
  CInputElement& el = Input.Elements[static_cast<std::size_t>(a - 1)];
  const int id = DeviceId;
  const int n = GetElementNum(false);
  bool sent = false;
  bool sourceSent = false;
  if (Has(r->Mask, 1)) {
    // The sources depend on the element count: "Ext Clk" and "None" follow
    // the last element's pair.
    const int value = models::FindChoiceByText(r->SyncSource, SyncSourceTexts(n));
    if (value < 0)
      return models::RefuseParameter(kClass, "SetSyncSrcParam", "SyncSource", r->SyncSource.CurrentText());
    if (value != el.Synchronize) {
      el.Synchronize = value;
      sent = sourceSent = true;
      if (const int result = el.Save(*this, id, kPartSync, 0x2)) return result;
    }
  }
  if (const int result = ApplySyncDetails(*this, *r, el, kPartSync, "SetSyncSrcParam", sent)) return result;
  // The instrument shares the source within a wiring unit.
  if (sourceSent && n >= 1 && !(Rate.UpdateRateAutoOnOff == 0 && Input.Independent != 0)) {
    const QString wiring = PresentWiring();
    const int unit = qx7300::GetSigmaOfElement(wiring, a - 1);
    for (int i = 1; i <= n && i <= 6 && unit != -1; ++i)
      if (i != a && qx7300::GetSigmaOfElement(wiring, i - 1) == unit)
        Input.Elements[static_cast<std::size_t>(i - 1)].QuerySynchronize(*this, id);
  }
  return sent ? 0 : -1;
}

// ---- Utility ------------------------------------------------------------------------------

int CEqQX7300::GetUtilityParam(UtilityParam* r, int, int, int) {
  r->Available = -1 & ~FieldBit(3);
  r->CF6AEnabled = IsKindQX7300ER(GetEquipmentKind()) ? 1 : 0;
  if (Has(r->Mask, 1)) {
    r->CrestFactor.kind = 2;
    r->CrestFactor.Clear();
    r->CrestFactor.AddInt(3);
    r->CrestFactor.AddInt(6);
    r->CrestFactor.current = Input.CrestFactor == 6 ? 1 : 0;
    r->CF6A = Input.ExpandMode;
  }
  return 0;
}

int CEqQX7300::SetUtilityParam(UtilityParam* r, int, int, int) {
  const int id = DeviceId;
  if (Has(r->Mask, 1)) {
    const int factor = r->CrestFactor.current != 0 ? 6 : 3;
    if (factor != Input.CrestFactor || r->CF6A != Input.ExpandMode) {
      Input.CrestFactor = factor;
      Input.ExpandMode = r->CF6A;
      if (const int result = Input.Save(*this, id, 0x2)) return result;
    }
  }
  if (!Has(r->Mask, 2)) return 0;

  if (const int result = SetInitialize()) return result;
  // The reset clears the numeric display items the views ask for: keep
  // them, reload everything, and give them back.
  const int limit = static_cast<int>(Numeric.NormalItems.size());
  const int count = Numeric.NormalNumber <= 0 ? limit : std::min(Numeric.NormalNumber, limit);
  const std::vector<models::ItemCode> items(Numeric.NormalItems.begin(), Numeric.NormalItems.begin() + count);
  if (const int result = Load()) return result;
  if (IsNotKindQX7300R()) {
    if (count >= 1) {
      std::vector<std::uint16_t> image(qx7300::kNumericSetupWordsExtended, 0);
      image[0] = static_cast<std::uint16_t>(count);
      for (int i = 0; i < count; ++i) {
        const int word = qx7300::NumericSetupItemWord(i);
        const models::ItemCode& item = items[static_cast<std::size_t>(i)];
        image[static_cast<std::size_t>(word)] = static_cast<std::uint16_t>(item.function);
        image[static_cast<std::size_t>(word + 1)] = static_cast<std::uint16_t>(item.element);
        image[static_cast<std::size_t>(word + 2)] = static_cast<std::uint16_t>(item.order);
      }
      SetNumericSetup(image.data(), 0, count);
    }
  } else {
    NumericGroup number;
    number.Mask = 0x1;
    if (SetNumeric(&number) == 0) {
      for (int i = 0; i < count; ++i) {
        NumericGroup one;
        one.Mask = 0x2;
        one.ItemIndex = i;
        one.Function = items[static_cast<std::size_t>(i)].function;
        one.Element = items[static_cast<std::size_t>(i)].element;
        one.Order = items[static_cast<std::size_t>(i)].order;
        if (SetNumeric(&one) != 0) break;
      }
    }
  }
  return InitializeSetting(0);
}
