// An input element's Load and Save, and its keys of the input section.
#include <QStringList>

#include <cmath>

#include "core/IniFields.h"
#include "instrument/CEquipment.h"
#include "models/common/CommandIO.h"
#include "models/common/ElementSaveSteps.h"
#include "models/common/GroupOps.h"
#include "models/common/SettingLimits.h"
#include "models/qx9600/CEqQX9600.h"
#include "models/qx9600/CInputElement.h"

namespace qx9600 {

namespace {

using Op = int (CInputElement::*)(CEquipment&, int);

// One set of a Save. A value with no place in the instrument's lists (it
// came from a settings file or another instrument) is left out with a
// warning and the instrument's value read back; the Save goes on.
void Step(CInputElement& r, CEquipment& eq, int id, Op set, Op readBack) {
  try {
    (r.*set)(eq, id);
  } catch (const groups::ValueError& e) {
    groups::LogSkipped(CInputElement::kClassName, "Save", e);
    if (readBack != nullptr) (r.*readBack)(eq, id);
  }
}

// The set and read-back of each setting the shared save blocks send.
struct SetAndReadBack {
  Op set;
  Op readBack;
};

SetAndReadBack OpsOf(models::ElementSetting s) {
  using S = models::ElementSetting;
  using E = CInputElement;
  switch (s) {
    case S::VoltageRange: return {&E::SetVoltageRange, &E::QueryVoltageRange};
    case S::VoltageRangeAuto: return {&E::SetVoltageRangeAuto, &E::QueryVoltageRangeAuto};
    case S::CurrentRange: return {&E::SetCurrentRange, &E::QueryCurrentRange};
    case S::CurrentRangeAuto: return {&E::SetCurrentRangeAuto, &E::QueryCurrentRangeAuto};
    case S::SensorRatio: return {&E::SetCurrentSensorRatio, &E::QueryCurrentSensorRatio};
    case S::VoltageEnable: return {&E::SetVoltageEnable, &E::QueryVoltageEnable};
    case S::VoltageJump: return {&E::SetVoltageJump, &E::QueryVoltageJump};
    case S::CurrentEnable: return {&E::SetCurrentEnable, &E::QueryCurrentEnable};
    case S::CurrentJump: return {&E::SetCurrentJump, &E::QueryCurrentJump};
    case S::ExSensorEnable: return {&E::SetExSensorEnable, &E::QueryExSensorEnable};
    case S::ExSensorJump: return {&E::SetExSensorJump, &E::QueryExSensorJump};
    case S::Terminal: return {&E::SetTerminal, &E::QueryTerminal};
    case S::Preset: return {&E::SetCtPreset, &E::QueryCtPreset};
    case S::Scaling: return {&E::SetScaling, &E::QueryScaling};
    case S::PtRatio: return {&E::SetPtRatio, &E::QueryPtRatio};
    case S::CtRatio: return {&E::SetCtRatio, &E::QueryCtRatio};
    case S::ScalingFactor: return {&E::SetScalingFactor, &E::QueryScalingFactor};
    case S::Synchronize: return {&E::SetSynchronize, &E::QuerySynchronize};
    case S::RectifierVoltage: return {&E::SetSyncRectifierVoltage, &E::QuerySyncRectifierVoltage};
    case S::RectifierCurrent: return {&E::SetSyncRectifierCurrent, &E::QuerySyncRectifierCurrent};
    case S::RectifierExtSensor: return {&E::SetSyncRectifierExtSensor, &E::QuerySyncRectifierExtSensor};
    case S::LevelVoltage: return {&E::SetSyncLevelVoltage, &E::QuerySyncLevelVoltage};
    case S::LevelCurrent: return {&E::SetSyncLevelCurrent, &E::QuerySyncLevelCurrent};
  }
  return {nullptr, nullptr};
}

void SendElementSetting(CInputElement& r, CEquipment& eq, int id, models::ElementSetting s) {
  const SetAndReadBack ops = OpsOf(s);
  if (ops.set != nullptr) Step(r, eq, id, ops.set, ops.readBack);
}

// The model's automatic-update flag (kept by the rate and update-mode
// groups); while it is set the frequency filter is the automatic-update one.
bool AutoRate(const CEquipment& eq) {
  const auto* model = dynamic_cast<const CEqQX9600*>(&eq);
  return model != nullptr && model->AutoUpdateMode;
}

// A filter whose 0.0 is "OFF", sent in exponent form otherwise; a cut-off
// the instrument does not take is skipped with its warning (the caller
// reads the instrument's own back).
void SendFilter(CEquipment& eq, int id, const char* offForm, const char* valueForm, int element, double value,
                const char* setName, const char* field) {
  groups::SkipRefusedInSave(CInputElement::kClassName, [&] {
    if (value != 0.0) groups::CheckReal(setName, field, value, 0.0, CInputElement::kCutOffHighest);
    const QString command =
        value == 0.0 ? groups::FormatCommand(offForm, {element}) : groups::FormatCommand(valueForm, {element, value});
    groups::Send(eq, id, command, QString::fromLatin1(setName) + QStringLiteral("::SendData Error"));
  });
}

// The second frequency measurement's level, skipped with its warning when
// the instrument does not take it (the caller reads its own back).
void SendLevel(CEquipment& eq, int id, const char* form, int element, double level, const char* setName,
               const char* field) {
  groups::SkipRefusedInSave(CInputElement::kClassName, [&] {
    groups::CheckReal(setName, field, level, models::limits::kLevelPercentLow, models::limits::kLevelPercentHigh);
    groups::Send(eq, id, groups::FormatCommand(form, {element, level}),
                 QString::fromLatin1(setName) + QStringLiteral("::SendData Error"));
  });
}

}  // namespace

int CInputElement::Load(CEquipment& eq, int id) {
  return groups::Guard(kClassName, "Load", groups::Post::Yes, [&] {
    // The module comes first: terminal, range and sensor queries read it.
    QueryModule(eq, id);
    QueryTerminal(eq, id);
    QuerySCTType(eq, id);
    QuerySensorVoltageRate(eq, id);
    QueryCurrentRangeAuto(eq, id);
    QueryCurrentEnable(eq, id);
    QueryExSensorEnable(eq, id);
    QueryExSensorJump(eq, id);
    QueryCurrentJump(eq, id);
    QueryCurrentRange(eq, id);
    QueryCurrentSensorRatio(eq, id);
    QueryFreqFilter(eq, id);
    QueryHPFilter(eq, id);
    QueryLPFilter(eq, id);
    QueryHPFilterFreq2(eq, id);
    QueryLevelVoltageFreq2(eq, id);
    QueryLevelCurrentFreq2(eq, id);
    QueryLineFilter(eq, id);
    QueryAAFilter(eq, id);
    QueryDLFilterNorm(eq, id);
    QueryDLFilterHarm(eq, id);
    QueryScaling(eq, id);
    QueryPtRatio(eq, id);
    QueryCtRatio(eq, id);
    QueryScalingFactor(eq, id);
    QuerySynchronize(eq, id);
    QueryVoltageRangeAuto(eq, id);
    QueryVoltageEnable(eq, id);
    QueryVoltageJump(eq, id);
    QueryVoltageRange(eq, id);
    QueryExSensorDisplay(eq, id);
    QueryFreqFilterA(eq, id);
    QuerySyncRectifierVoltage(eq, id);
    QuerySyncRectifierCurrent(eq, id);
    QuerySyncRectifierExtSensor(eq, id);
    QuerySyncLevelVoltage(eq, id);
    QuerySyncLevelCurrent(eq, id);
    QuerySyncLevelExtSensor(eq, id);
    QuerySensorPreset(eq, id);
    QueryCtPreset(eq, id);
    QuerySensorProbPreset(eq, id);
  });
}

int CInputElement::Save(CEquipment& eq, int id, int part, int mask, int fromFile) {
  const auto bits = static_cast<unsigned>(mask);
  return groups::Guard(kClassName, "Save", groups::Post::Yes, [&] {
    if (part == kAll || part == kFilters) SaveFilters(eq, id, part, bits);
    if (part == kAll || part == kRanges || part == kScaling) {
      if (IsCurrentSensorModule()) {
        SaveSensorModule(eq, id, part, bits, fromFile);
      } else {
        SaveRangesAndScaling(eq, id, part, bits, fromFile);
      }
    }
    if (part == kAll || part == kSynchronize) SaveSync(eq, id, bits, true);
    if (part == kAll || part == kRectifiers) SaveSync(eq, id, bits, false);
    // The sync-source and update-rate panels hand their external-sensor
    // level (their field 12) to this block; without this send the edit
    // would be kept here and never reach the instrument. A whole-element
    // save keeps its fixed sequence.
    if (part == kRectifiers && (bits & 0x1000) != 0)
      Step(*this, eq, id, &CInputElement::SetSyncLevelExtSensor, &CInputElement::QuerySyncLevelExtSensor);
  });
}

void CInputElement::SaveFilters(CEquipment& eq, int id, int part, unsigned mask) {
  // The rectifier sets read the levels back; a whole-element Save sends
  // the levels the element held on entry.
  const double keptVoltageLevel = VoltageSyncSourceLevel;
  const double keptCurrentLevel = CurrentSyncSourceLevel;
  const bool autoRate = AutoRate(eq);
  const auto freqFilter = [&] {
    if (autoRate) {
      Step(*this, eq, id, &CInputElement::SetFreqFilterA, &CInputElement::QueryFreqFilterA);
    } else {
      Step(*this, eq, id, &CInputElement::SetFreqFilter, &CInputElement::QueryFreqFilter);
    }
  };
  // A filter is sent again after the settings sent since its first send,
  // which can move it on the instrument (the frequency filter moves the line
  // filter; the anti-aliasing, digital and high-pass filters and the
  // rectifiers move the frequency filter). Alone it goes once.
  constexpr unsigned kMovesFrequencyFilter = 0x2 | 0x20 | 0x40 | 0x80 | 0x200 | 0x400 | 0x800;
  if (mask & 0x2) Step(*this, eq, id, &CInputElement::SetLineFilter, &CInputElement::QueryLineFilter);
  if (mask & 0x4) freqFilter();
  if ((mask & 0x2) && (mask & 0x4))
    Step(*this, eq, id, &CInputElement::SetLineFilter, &CInputElement::QueryLineFilter);
  if (mask & 0x20) {
    if (AAFilter == 0 || AAFilter == 1) {
      groups::Send(eq, id,
                   groups::FormatCommand(":INP:FILT:LINE:AAF:ELEM%1d %s", {Element, AAFilter == 1 ? "ON" : "OFF"}),
                   QStringLiteral("SetAAFilter::SendData Error"));
    } else {
      groups::LogSkipped(kClassName, "Save",
                         groups::ValueError(QStringLiteral("SetAAFilter::Parameter Error"), QStringLiteral("AAFilter"),
                                            QString::number(AAFilter)));
    }
    QueryAAFilter(eq, id);
  }
  if (mask & 0x40) {
    SendFilter(eq, id, ":INP:FILT:LINE:DLF:NORM:ELEM%1d OFF", ":INP:FILT:LINE:DLF:NORM:ELEM%1d %e", Element,
               DLFilterNorm, "SetDLFilterNorm", "DLFilterNorm");
    QueryDLFilterNorm(eq, id);
  }
  if (mask & 0x80) {
    SendFilter(eq, id, ":INP:FILT:LINE:DLF:HARM:ELEM%1d OFF", ":INP:FILT:LINE:DLF:HARM:ELEM%1d %e", Element,
               DLFilterHarm, "SetDLFilterHarm", "DLFilterHarm");
    QueryDLFilterHarm(eq, id);
  }
  if (mask & 0x200) {
    SendFilter(eq, id, ":INP:FILT:FREQ:HPF:ELEM%1d OFF", ":INP:FILT:FREQ:HPF:ELEM%1d %e", Element, HPFilter,
               "SetHPFilter", "HPFilter");
    QueryHPFilter(eq, id);
  }
  if (mask & 0x400)
    Step(*this, eq, id, &CInputElement::SetSyncRectifierVoltage, &CInputElement::QuerySyncRectifierVoltage);
  if (mask & 0x800)
    Step(*this, eq, id, &CInputElement::SetSyncRectifierCurrent, &CInputElement::QuerySyncRectifierCurrent);
  if ((mask & 0x4) && (mask & kMovesFrequencyFilter)) freqFilter();
  if (mask & 0x1000) {
    if (part == kAll) VoltageSyncSourceLevel = keptVoltageLevel;
    Step(*this, eq, id, &CInputElement::SetSyncLevelVoltage, &CInputElement::QuerySyncLevelVoltage);
  }
  if (mask & 0x2000) {
    if (part == kAll) CurrentSyncSourceLevel = keptCurrentLevel;
    Step(*this, eq, id, &CInputElement::SetSyncLevelCurrent, &CInputElement::QuerySyncLevelCurrent);
  }
  if (mask & 0x8000) {
    SendFilter(eq, id, ":INP:FREQ2:HPF:ELEM%1d OFF", ":INP:FREQ2:HPF:ELEM%1d %e", Element, HPFilterFreq2,
               "SetHPFilterFreq2", "HPFilterFreq2");
    QueryHPFilterFreq2(eq, id);
  }
  if (mask & 0x10000) {
    SendLevel(eq, id, ":INP:FREQ2:LEV:VOLT:ELEM%1d %f", Element, LevelVoltageFreq2, "SetLevelVoltageFreq2",
              "LevelVoltageFreq2");
    QueryLevelVoltageFreq2(eq, id);
  }
  if (mask & 0x20000) {
    SendLevel(eq, id, ":INP:FREQ2:LEV:CURR:ELEM%1d %f", Element, LevelCurrentFreq2, "SetLevelCurrentFreq2",
              "LevelCurrentFreq2");
    QueryLevelCurrentFreq2(eq, id);
  }
}

void CInputElement::SaveRangesAndScaling(CEquipment& eq, int id, int part, unsigned mask, int fromFile) {
  const auto send = [&](models::ElementSetting s) { SendElementSetting(*this, eq, id, s); };
  if (part == kAll || part == kRanges) {
    models::SaveElementRanges(*this, part == kAll, mask, send);
    if ((mask & 0x4000) && fromFile == 0)
      Step(*this, eq, id, &CInputElement::SetSensorPreset, &CInputElement::QuerySensorPreset);
  }
  if (part == kAll || part == kScaling) {
    // The CT preset goes out with the scaling state that asks for it and
    // whenever the caller chose it (mask 0x20): a chosen preset left unsent
    // would show a preset the instrument does not hold.
    const bool preset = ((Scaling & 0x20) != 0 || (mask & 0x20) != 0) && fromFile == 0;
    models::SaveElementScaling(*this, mask, preset, Scaling, CtRatio, send);
  }
}

void CInputElement::SaveSensorModule(CEquipment& eq, int id, int part, unsigned mask, int fromFile) {
  // The current-sensor module's sets read back several related settings;
  // what the element held when these blocks began is put back before each
  // of them is sent.
  const int keptProbPreset = ProbPreset, keptTerminal = Terminal, keptSensorPreset = SensorPreset;
  const int keptScaling = Scaling, keptCurrentRange = CurrentRange;
  const int keptCurrentJump = CurrentJump, keptExSensorJump = ExSensorJump;
  const double keptCtRatio = CtRatio, keptSensorRatio = CurrentSensorRatio;
  const QStringList keptCurrentEnable = CurrentEnable, keptExSensorEnable = ExSensorEnable;
  const auto sensorType = [&] {
    SensorPreset = keptSensorPreset;
    Step(*this, eq, id, &CInputElement::SetSCTType, &CInputElement::QuerySCTType);
  };
  if (part == kAll || part == kRanges) {
    const int keptVoltageAuto = VoltageRangeAuto;
    const int keptCurrentAuto = CurrentRangeAuto;
    if (mask & 0x80) Step(*this, eq, id, &CInputElement::SetVoltageRange, &CInputElement::QueryVoltageRange);
    if (mask & 0x40) {
      if (part == kAll) VoltageRangeAuto = keptVoltageAuto;
      Step(*this, eq, id, &CInputElement::SetVoltageRangeAuto, &CInputElement::QueryVoltageRangeAuto);
    }
    if (mask & 0x8) {
      Step(*this, eq, id, &CInputElement::SetTerminal, &CInputElement::QueryTerminal);
      if ((mask & 0x2) && (mask & 0x8)) Scaling = keptScaling, CtRatio = keptCtRatio;
    }
    if ((mask & 0x20) && keptTerminal == 0) sensorType();
    CurrentRange = keptCurrentRange;
    if (mask & 0x10) Step(*this, eq, id, &CInputElement::SetCurrentRange, &CInputElement::QueryCurrentRange);
    if (mask & 0x4) {
      if (part == kAll) CurrentRangeAuto = keptCurrentAuto;
      Step(*this, eq, id, &CInputElement::SetCurrentRangeAuto, &CInputElement::QueryCurrentRangeAuto);
    }
    if (mask & 0x2000) {
      CurrentSensorRatio = keptSensorRatio;
      Step(*this, eq, id, &CInputElement::SetSensorVoltageRate, &CInputElement::QuerySensorVoltageRate);
    }
    if (mask & 0x400) {
      Step(*this, eq, id, &CInputElement::SetVoltageEnable, &CInputElement::QueryVoltageEnable);
      Step(*this, eq, id, &CInputElement::SetVoltageJump, &CInputElement::QueryVoltageJump);
    }
    if (mask & 0x100) {
      CurrentEnable = keptCurrentEnable;
      Step(*this, eq, id, &CInputElement::SetCurrentEnable, &CInputElement::QueryCurrentEnable);
      CurrentJump = keptCurrentJump;
      Step(*this, eq, id, &CInputElement::SetCurrentJump, &CInputElement::QueryCurrentJump);
    }
    if (mask & 0x200) {
      ExSensorEnable = keptExSensorEnable;
      Step(*this, eq, id, &CInputElement::SetExSensorEnable, &CInputElement::QueryExSensorEnable);
      ExSensorJump = keptExSensorJump;
      Step(*this, eq, id, &CInputElement::SetExSensorJump, &CInputElement::QueryExSensorJump);
    }
    if (mask & 0x4000) {
      if (keptTerminal == 1) {
        ProbPreset = keptProbPreset;
        Step(*this, eq, id, &CInputElement::SetSensorProbPreset, &CInputElement::QuerySensorProbPreset);
      } else {
        sensorType();
      }
    }
  }
  if (part == kAll || part == kScaling) {
    // The sensor type stands in the CT preset's place; the scaling and CT
    // ratio put back are the ones the element held when this save began.
    const bool fileOnProbe = fromFile == 1 && keptTerminal == 1;
    models::SaveElementScaling(*this, mask, !fileOnProbe && (mask & 0x20) != 0, keptScaling, keptCtRatio,
                               [&](models::ElementSetting s) {
                                 if (s == models::ElementSetting::Preset) {
                                   sensorType();
                                 } else {
                                   SendElementSetting(*this, eq, id, s);
                                 }
                               });
  }
}

// Block 4 (with the synchronization source) and block 5 (rectifiers and
// levels only).
void CInputElement::SaveSync(CEquipment& eq, int id, unsigned mask, bool withSource) {
  models::SaveElementSync(mask, withSource, [&](models::ElementSetting s) { SendElementSetting(*this, eq, id, s); });
}

// ---- Settings file ------------------------------------------------------------

namespace {

struct EnableForm {
  static void Read(const QString& text, QStringList& list) { list = records::EnableListFromText(text); }
  static QString Write(const QStringList& list) { return records::EnableListText(list); }
};

template <class IO>
void ElementKeys(IO& io, CInputElement& r, QString& serial) {
  const int n = r.Element;
  if constexpr (!IO::kReading) io.Int({"Element", n}, r.Element, 0);
  io.Int({"Terminal", n}, r.Terminal, 0);
  io.Int({"Module", n}, r.Module, kModule30A);
  io.Text({"ModuleSerial", n}, serial, QString());
  io.Int({"LineFilter", n}, r.LineFilter, 0);
  io.Int({"FreqFilter", n}, r.FreqFilter, 0);
  io.Int({"VoltageRange", n}, r.VoltageRange, 0);
  io.Real({"VoltageRangeValue", n}, r.VoltageRangeValue, "0.0", "%f");
  io.Int({"VoltageRangeAuto", n}, r.VoltageRangeAuto, 0);
  io.Int({"VoltageMRange", n}, r.VoltageMRange, 0);
  io.Real({"VoltageMRangeValue", n}, r.VoltageMRangeValue, "0.0", "%f");
  io.Int({"CurrentRange", n}, r.CurrentRange, 0);
  io.Real({"CurrentRangeValue", n}, r.CurrentRangeValue, "0.0", "%f");
  io.Int({"CurrentRangeAuto", n}, r.CurrentRangeAuto, 0);
  io.Int({"CurrentMRange", n}, r.CurrentMRange, 0);
  io.Real({"CurrentMRangeValue", n}, r.CurrentMRangeValue, "0.0", "%f");
  io.Int({"Scaling", n}, r.Scaling, 0);
  io.Real({"PtRatio", n}, r.PtRatio, "1.0", "%f");
  io.Real({"CtRatio", n}, r.CtRatio, "1.0", "%f");
  io.Real({"ScalingFactor", n}, r.ScalingFactor, "1.0", "%f");
  io.Real({"CurrentSensorRatio", n}, r.CurrentSensorRatio, "1.0", "%f");
  io.Int({"Synchronize", n}, r.Synchronize, 0);
  io.Int({"ExSensorJump", n}, r.ExSensorJump, 0);
  io.Int({"CurrentJump", n}, r.CurrentJump, 0);
  io.Int({"VoltageJump", n}, r.VoltageJump, 0);
  io.Int({"ExtSensor", n}, r.ExtSensor, 0);
  io.Real({"LineFilterValue", n}, r.LineFilterValue, "0.1", "%f");
  io.Real({"FreqFilterValue", n}, r.FreqFilterValue, "0.1", "%f");
  io.Int({"SyncSourceFilter", n}, r.SyncSourceFilter, 0);
  io.Int({"VoltageSyncSource", n}, r.VoltageSyncSource, 0);
  io.Int({"CurrentSyncSource", n}, r.CurrentSyncSource, 0);
  io.Int({"SensorSyncSource", n}, r.SensorSyncSource, 0);
  io.Int({"LevelVoltage", n}, r.LevelVoltage, 0);
  io.Real({"VoltageSyncSourceLevel", n}, r.VoltageSyncSourceLevel, "0.0", "%f");
  io.Int({"LevelCurrent", n}, r.LevelCurrent, 0);
  io.Real({"CurrentSyncSourceLevel", n}, r.CurrentSyncSourceLevel, "0.0", "%f");
  io.Real({"SensorSyncSourceLevel", n}, r.SensorSyncSourceLevel, "0.0", "%f");
  io.Int({"CtPreset", n}, r.CtPreset, 0);
  io.Int({"SensorPreset", n}, r.SensorPreset, 0);
  io.Int({"ProbPreset", n}, r.ProbPreset, 0);
  io.Int({"AAFilter", n}, r.AAFilter, 0);
  io.Real({"DLFilterNorm", n}, r.DLFilterNorm, "0.0", "%f");
  io.Real({"DLFilterHarm", n}, r.DLFilterHarm, "0.0", "%f");
  io.Real({"HPFilter", n}, r.HPFilter, "0.0", "%f");
  io.Real({"HPFilterFreq2", n}, r.HPFilterFreq2, "0.0", "%f");
  io.Real({"LevelVoltageFreq2", n}, r.LevelVoltageFreq2, "0.0", "%f");
  io.Real({"LevelCurrentFreq2", n}, r.LevelCurrentFreq2, "0.0", "%f");
  io.template Value<EnableForm>({"CurrentEnable", n}, r.CurrentEnable, "");
  io.template Value<EnableForm>({"ExSensorEnable", n}, r.ExSensorEnable, "");
  io.template Value<EnableForm>({"VoltageEnable", n}, r.VoltageEnable, "");
}

// The module serial of the element, which the model keeps per element.
QString* SerialSlot(CEquipment& eq, int element) {
  auto* model = dynamic_cast<CEqQX9600*>(&eq);
  if (model == nullptr || element < 1 || element > CEqQX9600::kMaxElements) return nullptr;
  return &model->System.ModuleSerial[static_cast<std::size_t>(element - 1)];
}

// A value that is no finite number (a damaged file) adds no entry.
std::set<double> WithValue(const std::set<double>& fixed, double value) {
  std::set<double> list = fixed;
  if (std::isfinite(value)) list.insert(value);
  return list;
}

}  // namespace

void CInputElement::EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map) {
  // The file writes a serial's double quotes doubled.
  const QString* slot = SerialSlot(eq, Element);
  QString serial = slot != nullptr ? *slot : QString();
  serial.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  if (map != nullptr) {
    inifields::FieldWriter io(*map, file);
    io.Section(section);
    ElementKeys(io, *this, serial);
  } else {
    inifields::FieldWriter io(file);
    io.Section(section);
    ElementKeys(io, *this, serial);
  }
}

void CInputElement::FileToEquipment(CEquipment&, const QString& file, const QString& section) {
  inifields::FieldReader io(file, {.text = 8192});
  const groups::GroupKeys keys(kClassName);
  io.Section(section);
  // The module and its serial are what the instrument has fitted, not a
  // setting: the file's keys (checked against them where a connection
  // takes a file) never replace them.
  const int fitted = Module;
  QString serial;
  ElementKeys(io, *this, serial);
  Module = fitted;
  // The choice lists: the fixed choices and the value the file holds.
  LineFilterList = WithValue(LineChoices(), LineFilterValue / 1000.0);
  FreqFilterList = WithValue(FrequencyChoices(), FreqFilterValue / 1000.0);
  DLFilterNormList = WithValue(FrequencyChoices(), DLFilterNorm / 1000.0);
  DLFilterHarmList = WithValue(FrequencyChoices(), DLFilterHarm / 1000.0);
  HPFilterList = WithValue(HighPassChoices(), HPFilter / 1000.0);
  LevelVoltageList = WithValue(LevelChoices(), VoltageSyncSourceLevel);
  LevelCurrentList = WithValue(LevelChoices(), CurrentSyncSourceLevel);
  HPFilterFreq2List = WithValue(HighPassChoices(), HPFilterFreq2 / 1000.0);
  LevelVoltageFreq2List = WithValue(LevelChoices(), LevelVoltageFreq2);
  LevelCurrentFreq2List = WithValue(LevelChoices(), LevelCurrentFreq2);
}

int CInputElement::QueryPresetsAfterFile(CEquipment& eq, int id) {
  return groups::Guard(kClassName, "FileToEquipment", groups::Post::Yes, [&] {
    if (IsCurrentSensorModule()) {
      QuerySCTType(eq, id);
      QuerySensorProbPreset(eq, id);
    } else {
      QueryCtPreset(eq, id);
    }
  });
}

}  // namespace qx9600
