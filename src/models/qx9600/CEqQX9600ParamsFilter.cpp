// The filter pair: an element's filters, whose choices are the values the
// element currently offers, the sync rectifiers and levels, and three
// model-wide filter settings.
#include <QStringList>

#include <set>

#include "instrument/SettingRecords.h"
#include "models/qx9600/CEqQX9600.h"
#include "models/qx9600/ParamsCommon.h"

using namespace qx9600::params;

namespace {

using CInputElement = qx9600::CInputElement;

const QStringList kOnOff = {"OFF", "ON"};
const QStringList kFilterTypes = {"Butterworth", "Bessel"};
const std::pair<const char*, const char*> kAutoFilters[] = {{"OFF", ""},    {"100", "Hz"}, {"200", "Hz"},
                                                            {"400", "Hz"},  {"800", "Hz"}, {"1.6", "kHz"},
                                                            {"3.2", "kHz"}, {"6.4", "kHz"}, {"12.8", "kHz"},
                                                            {"25.6", "kHz"}};

// How a set of kilohertz values (or levels) is shown.
enum class Form { Line, Frequency, HighPass, Level };

std::pair<QString, QString> TextOf(Form form, double value) {
  if (form == Form::Level) return {QString::asprintf("%.1f", value), QStringLiteral("%")};
  if (value == 0.0) return {QStringLiteral("OFF"), QString()};
  if (form == Form::Line && value == 1000.0) return {QStringLiteral("1"), QStringLiteral("MHz")};
  if (form == Form::HighPass) {
    if (value == 0.0001) return {QStringLiteral("0.1"), QStringLiteral("Hz")};
    if (value == 0.001) return {QStringLiteral("1"), QStringLiteral("Hz")};
    if (value == 0.01) return {QStringLiteral("10"), QStringLiteral("Hz")};
  }
  return {QString::asprintf("%.1f", value), QStringLiteral("kHz")};
}

// A value list (kind 3, or 14 for levels) with its free-value triple.
void FillValues(ParamItem& item, ParamItem& limits, Form form, const std::set<double>& values, int current) {
  item.kind = form == Form::Level ? 14 : 3;
  item.Clear();
  for (const double v : values) {
    const auto [text, label] = TextOf(form, v);
    item.SetText(label, item.AddText(text));
  }
  item.current = current;
  const double low = form == Form::Level ? -100.0 : 0.1, high = 100.0;
  panel::FillReal(limits, 7, LeadingNumber(item.CurrentText()), low, high);
}

// The kilohertz value (or level) a selected entry names: its number,
// scaled by its unit label.
double ValueOf(const ParamItem& item, Form form) {
  const double number = LeadingNumber(item.CurrentText());
  const QString label = item.GetChoiceLabel(item.current);
  if (form == Form::Line && label == QLatin1String("MHz")) return number * 1000.0;
  if (form == Form::HighPass && label == QLatin1String("Hz")) return number / 1000.0;
  return number;
}

int PositionIn(const std::set<double>& values, double value) {
  int k = 0;
  for (const double v : values) {
    if (v == value) return k;
    ++k;
  }
  return -1;
}

// One value filter of the element: its record field, set, stored index and
// stored value (hertz, or percent for levels), and its save bit.
struct ValueFilter {
  int bit;
  Form form;
  ParamItem FilterParam::*item;
  ParamItem FilterParam::*limits;
  std::set<double> CInputElement::*values;
  int CInputElement::*index;
  double CInputElement::*stored;
  int save;
};

const ValueFilter kLine{1, Form::Line, &FilterParam::LineFilter, &FilterParam::LineFilterLimits,
                        &CInputElement::LineFilterList, &CInputElement::LineFilter, &CInputElement::LineFilterValue, 0x2};
const ValueFilter kFreq{2, Form::Frequency, &FilterParam::FreqFilter, &FilterParam::FreqFilterLimits,
                        &CInputElement::FreqFilterList, &CInputElement::FreqFilter, &CInputElement::FreqFilterValue, 0x4};
const ValueFilter kDlNorm{6, Form::Frequency, &FilterParam::LFDLFNormal, &FilterParam::LFDLFNormalLimits,
                          &CInputElement::DLFilterNormList, &CInputElement::DLFilterNormIndex, &CInputElement::DLFilterNorm, 0x40};
const ValueFilter kDlHarm{7, Form::Frequency, &FilterParam::LFDLFHarmonics, &FilterParam::LFDLFHarmonicsLimits,
                          &CInputElement::DLFilterHarmList, &CInputElement::DLFilterHarmIndex, &CInputElement::DLFilterHarm, 0x80};
const ValueFilter kHighPass{9, Form::HighPass, &FilterParam::FFHPFilter, &FilterParam::FFHPFilterLimits,
                            &CInputElement::HPFilterList, &CInputElement::HPFilterIndex, &CInputElement::HPFilter, 0x200};
const ValueFilter kLevelV{12, Form::Level, &FilterParam::FFLevelVol, &FilterParam::FFLevelVolLimits,
                          &CInputElement::LevelVoltageList, &CInputElement::LevelVoltage, &CInputElement::VoltageSyncSourceLevel, 0x1000};
const ValueFilter kLevelI{13, Form::Level, &FilterParam::FFLevelCur, &FilterParam::FFLevelCurLimits,
                          &CInputElement::LevelCurrentList, &CInputElement::LevelCurrent, &CInputElement::CurrentSyncSourceLevel, 0x2000};
const ValueFilter kHighPass2{15, Form::HighPass, &FilterParam::FF2HPFilter, &FilterParam::FF2HPFilterLimits,
                             &CInputElement::HPFilterFreq2List, &CInputElement::HPFilterFreq2Index, &CInputElement::HPFilterFreq2, 0x8000};
const ValueFilter kLevelV2{16, Form::Level, &FilterParam::FF2LevelVol, &FilterParam::FF2LevelVolLimits,
                           &CInputElement::LevelVoltageFreq2List, &CInputElement::LevelVoltageFreq2Index, &CInputElement::LevelVoltageFreq2, 0x10000};
const ValueFilter kLevelI2{17, Form::Level, &FilterParam::FF2LevelCur, &FilterParam::FF2LevelCurLimits,
                           &CInputElement::LevelCurrentFreq2List, &CInputElement::LevelCurrentFreq2Index, &CInputElement::LevelCurrentFreq2, 0x20000};

void FillAutoFilters(ParamItem& item, int current) {
  item.kind = 2;
  item.Clear();
  for (const auto& [text, label] : kAutoFilters) item.SetText(QString::fromUtf8(label), item.AddText(QString::fromUtf8(text)));
  item.current = current;
}

}  // namespace

int CEqQX9600::GetFilterParam(FilterParam* r, int element, int, int) {
  const int mask = r->Mask;
  r->TypedInputMask = -1;
  r->FreqFilterListOnly = Rate.AutoRateFlag != 0 ? 1 : 0;
  if (Has(mask, 3)) panel::FillInt(r->LFAdvancedSet, 1, Input.LineFilterAdvance, 0, 1);
  if (Has(mask, 4)) FillTexts(r->LFType, kFilterTypes, Input.LineFilterType);
  if (Has(mask, 8)) panel::FillInt(r->FFAdvancedSet, 1, Input.FreqFilterAdvance, 0, 1);
  if (element < 1 || element > GetElementNum(false)) return 0;
  CInputElement& e = Input.Element[static_cast<std::size_t>(element - 1)];
  auto fill = [&](const ValueFilter& f) {
    if (Has(mask, f.bit)) FillValues(r->*f.item, r->*f.limits, f.form, e.*f.values, e.*f.index);
  };
  fill(kLine);
  if (Has(mask, 2)) {
    if (AutoUpdateMode)
      FillAutoFilters(r->FreqFilter, e.SyncSourceFilter);
    else
      fill(kFreq);
  }
  if (Has(mask, 5)) FillTexts(r->LFAAFilter, kOnOff, e.AAFilter);
  fill(kDlNorm);
  fill(kDlHarm);
  fill(kHighPass);
  if (Has(mask, 10)) FillTexts(r->FFRectifierVol, kOnOff, e.VoltageSyncSource);
  if (Has(mask, 11)) FillTexts(r->FFRectifierCur, kOnOff, e.CurrentSyncSource);
  fill(kLevelV);
  fill(kLevelI);
  fill(kHighPass2);
  fill(kLevelV2);
  fill(kLevelI2);
  return 0;
}

int CEqQX9600::SetFilterParam(FilterParam* r, int element, int, int) {
  constexpr const char* kSet = "SetFilterParam";
  const int mask = r->Mask;
  const int id = DeviceId;
  bool sent = false;
  int refused = 0;
  struct Model {
    int bit;
    int value;
    int* member;
    int save;
  } const model[] = {{3, r->LFAdvancedSet.GetFirstChoice(), &Input.LineFilterAdvance, 0x8},
                     {4, r->LFType.current, &Input.LineFilterType, 0x10},
                     {8, r->FFAdvancedSet.GetFirstChoice(), &Input.FreqFilterAdvance, 0x100}};
  for (const Model& m : model) {
    if (!Has(mask, m.bit) || m.value == *m.member) continue;
    if (m.value < 0 || m.value > 1) {
      refused = models::RefuseParameter(kClassName, kSet, "Filter", QString::number(m.value));
      continue;
    }
    *m.member = m.value;
    sent = true;
    if (const int failed = Input.Save(*this, id, 5, m.save)) return failed;
  }
  const int e = PanelElement(*this, element);
  if (e == 0) return refused != 0 ? refused : sent ? 0 : -1;
  CInputElement& el = Input.Element[static_cast<std::size_t>(e - 1)];
  auto save = [&](int bits) {
    sent = true;
    return el.Save(*this, id, CInputElement::kFilters, bits, 0);
  };
  // A value filter: the selected entry's value, found in the element's own
  // set; a value not in the set is sent as it is (the instrument takes
  // free values and the read-back adds it to the set).
  auto value = [&](const ValueFilter& f) -> int {
    if (!Has(mask, f.bit)) return 0;
    const ParamItem& item = r->*f.item;
    if (item.current < 0 || item.current >= item.Count()) {
      if (item.current == el.*f.index) return 0;
      refused = models::RefuseParameter(kClassName, kSet, "Filter", QString::number(item.current));
      return 0;
    }
    const double v = ValueOf(item, f.form);
    const int position = PositionIn(el.*f.values, v);
    if (position == el.*f.index && position >= 0) return 0;
    el.*f.index = position;
    el.*f.stored = f.form == Form::Level ? v : v * 1000.0;
    if (f.form != Form::Level && v == 0.0) el.*f.index = 0;
    return save(f.save);
  };
  if (const int failed = value(kLine)) return failed;
  if (Has(mask, 2)) {
    if (AutoUpdateMode) {
      if (r->FreqFilter.current != el.SyncSourceFilter) {
        if (r->FreqFilter.current < 0 || r->FreqFilter.current >= static_cast<int>(std::size(kAutoFilters))) {
          refused = models::RefuseParameter(kClassName, kSet, "FreqFilter", QString::number(r->FreqFilter.current));
        } else {
          el.SyncSourceFilter = r->FreqFilter.current;
          if (const int failed = save(0x4)) return failed;
        }
      }
    } else if (const int failed = value(kFreq)) {
      return failed;
    }
  }
  if (Has(mask, 5) && r->LFAAFilter.current != el.AAFilter) {
    el.AAFilter = r->LFAAFilter.current;
    if (const int failed = save(0x20)) return failed;
  }
  for (const ValueFilter* f : {&kDlNorm, &kDlHarm, &kHighPass})
    if (const int failed = value(*f)) return failed;
  struct Switch {
    int bit;
    const ParamItem* item;
    int* member;
    int save;
  } const switches[] = {{10, &r->FFRectifierVol, &el.VoltageSyncSource, 0x400},
                        {11, &r->FFRectifierCur, &el.CurrentSyncSource, 0x800}};
  for (const Switch& s : switches) {
    if (!Has(mask, s.bit) || s.item->current == *s.member) continue;
    if (s.item->current < 0 || s.item->current > 1) {
      refused = models::RefuseParameter(kClassName, kSet, "Rectifier", QString::number(s.item->current));
      continue;
    }
    *s.member = s.item->current;
    if (const int failed = save(s.save)) return failed;
  }
  for (const ValueFilter* f : {&kLevelV, &kLevelI, &kHighPass2, &kLevelV2, &kLevelI2})
    if (const int failed = value(*f)) return failed;

  // The filters of a sum group's partners follow: read back.
  const int group = GetSumGroupOfElement(e - 1);
  for (int other = 1; group >= 0 && other <= GetElementNum(false); ++other) {
    if (other == e || GetSumGroupOfElement(other - 1) != group) continue;
    CInputElement& p = Input.Element[static_cast<std::size_t>(other - 1)];
    p.QueryLineFilter(*this, id);
    p.QueryAAFilter(*this, id);
    p.QueryDLFilterHarm(*this, id);
    p.QueryDLFilterNorm(*this, id);
    p.QueryFreqFilter(*this, id);
    p.QueryHPFilter(*this, id);
    p.QueryLPFilter(*this, id);
    p.QuerySyncRectifierVoltage(*this, id);
    p.QuerySyncRectifierCurrent(*this, id);
    p.QuerySyncLevelVoltage(*this, id);
    p.QuerySyncLevelCurrent(*this, id);
    p.QueryHPFilterFreq2(*this, id);
    p.QueryLevelVoltageFreq2(*this, id);
    p.QueryLevelCurrentFreq2(*this, id);
  }
  if (refused != 0) return refused;
  return sent ? 0 : -1;
}
