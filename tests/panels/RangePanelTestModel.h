/*
 * Keeps range settings in memory and lets them travel through a RangeParam record. The record's
 * Mask picks the fields: a read copies the picked ones from the element's state into the record,
 * and an accepted set copies them back. Sets are logged and can be given scripted answers, and
 * reads are counted. RangeRegistry owns the models, enters them in a configuration and hands that
 * to AppServices, so the registry has to exist before the panel looks for instruments and must
 * outlive its use of them.
 */
#pragma once

// A scripted instrument for the range panel's tests: per element its module
// (50 A, 5 A or a QX9600 module code), its range settings, and the range
// lists and name tables of its model, answering the range record's get and
// set as a driver keeps stored settings. Row ids start at 100 so that a
// panel treating an id as a position shows up.

#include <QString>
#include <QStringList>

#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "core/CConfigData.h"
#include "instrument/ModelKinds.h"
#include "support/FakeEquipment.h"

namespace rangetest {

inline RangeEntry Entry(int row, int position, const QString& label, const QString& command, float value) {
  RangeEntry e;
  e.row = row;
  e.position = position;
  e.label = label;
  e.command = command;
  e.value = value;
  e.number = label;
  // The two-letter endings are tested first because 10mA also ends in A. So 10mA gives 3, 100mV
  // gives 6, 1A gives 1, and a label such as 15V falls through to 4.
  e.unitCode = label.endsWith(QLatin1String("mA")) ? 3 : label.endsWith(QLatin1String("mV")) ? 6
               : label.endsWith(QLatin1Char('A'))  ? 1
                                                   : 4;
  e.enableMask = 1;
  e.groupFlags = 1;
  return e;
}

inline std::vector<RangeEntry> Rows(int firstRow, const std::vector<std::pair<QString, float>>& ranges) {
  std::vector<RangeEntry> rows;
  int n = 0;
  for (const auto& [label, value] : ranges) {
    // Row ids and positions rise together but start apart: with firstRow 100 the third entry has
    // row 102 and position 2. The command is the value with one decimal in exponent form, 15
    // becoming 1.5E+01, and is the token the enable lists hold.
    rows.push_back(Entry(firstRow + n, n, label, QString::asprintf("%.1E", static_cast<double>(value)), value));
    ++n;
  }
  return rows;
}

// Eight voltage ranges, 15 V to 1000 V.
inline std::vector<RangeEntry> Volts() {
  return Rows(100, {{"15V", 15}, {"30V", 30}, {"60V", 60}, {"100V", 100}, {"150V", 150}, {"300V", 300},
                    {"600V", 600}, {"1000V", 1000}});
}
// The same without 15 V (another model's list).
inline std::vector<RangeEntry> VoltsFrom30() {
  // The lists start at different hundreds, so an id from one is not found in another: 30V is row
  // 101 in Volts and row 200 here. Carrying a range between models therefore has to go by value.
  return Rows(200, {{"30V", 30}, {"60V", 60}, {"100V", 100}, {"150V", 150}, {"300V", 300}, {"600V", 600},
                    {"1000V", 1000}});
}
inline std::vector<RangeEntry> Amps50() {
  return Rows(300, {{"1A", 1}, {"2A", 2}, {"5A", 5}, {"10A", 10}, {"20A", 20}, {"50A", 50}});
}
inline std::vector<RangeEntry> Amps5() {
  return Rows(400, {{"10mA", 0.01f}, {"20mA", 0.02f}, {"50mA", 0.05f}, {"100mA", 0.1f}, {"200mA", 0.2f},
                    {"500mA", 0.5f}, {"1A", 1}, {"2A", 2}, {"5A", 5}});
}
inline std::vector<RangeEntry> Sensor() {
  return Rows(500, {{"50mV", 0.05f}, {"100mV", 0.1f}, {"200mV", 0.2f}, {"500mV", 0.5f}, {"1V", 1}, {"2V", 2}});
}

inline QStringList Labels(const std::vector<RangeEntry>& rows) {
  QStringList out;
  for (const RangeEntry& r : rows) out << r.label;
  return out;
}

// The state of one element between calls. Range and jump fields hold row ids, not positions, and a
// jump of -1 means OFF. The enable lists hold command tokens, and an empty one stands for no
// restriction.
struct ElementState {
  int module = 50;  // 50, 5 or a QX9600 module code
  int currentAuto = 0, terminal = 0, voltageAuto = 0;
  int currentRange = -1, voltageRange = -1;
  int currentJump = -1, exSensorJump = -1, voltageJump = -1;
  int currentMode = 0, voltageMode = 0;
  QStringList currentEnable, exSensorEnable, voltageEnable;
  double ratio = 1.0, ratioLower = 0.0001, ratioUpper = 99999.9999;
  // When false, a read hands out the ratio without its lower and upper limit; the two numbers
  // above stay stored but unseen.
  bool ratioLimits = true;
  int sensorPreset = 0, probePreset = 0;
};

class RangeModel : public FakeEquipment {
 public:
  RangeModel(QString name, int kind, std::vector<int> modules, bool optionEX = true)
      : FakeEquipment(std::move(name)), kind(kind), optionEX(optionEX) {
    for (int m : modules) {
      ElementState e;
      e.module = m;
      elements.push_back(e);
    }
    // The voltage list must be filled before the loop takes its first row. The loop is separate
    // from the one above because DirectRows looks the module up in elements. Replacing the list
    // later does not move the elements, so a test doing that sets their ranges anew.
    voltage = Volts();
    for (ElementState& e : elements) {
      e.voltageRange = voltage.front().row;
      e.currentRange = DirectRows(static_cast<int>(&e - elements.data())).front().row;
    }
  }

  int kind;
  bool optionEX;
  int crestFactor = 3;
  std::vector<ElementState> elements;
  std::vector<RangeEntry> voltage;
  // Set answers in order (0 when the queue is empty); -1 and codes scripted.
  std::deque<int> setResults;
  // "SetRangeParam <name> el=<n> mask=0x<hex>" per call (the answer appended
  // after a failure).
  std::shared_ptr<QStringList> sets = std::make_shared<QStringList>();
  // "<name> GetRangeParam element=<n>" per read.
  std::shared_ptr<QStringList> reads = std::make_shared<QStringList>();
  int gets = 0;

  bool IsQX9600() const { return kind == modelkind::QX9600; }
  // The index counts from 0, unlike the element argument of the record calls. Codes without a list
  // of their own, such as 531901 and 531905, get the 50 A rows. An index outside the elements
  // gives an empty list.
  std::vector<RangeEntry> DirectRows(int index) const {
    if (index < 0 || index >= static_cast<int>(elements.size())) return {};
    const int m = elements[static_cast<std::size_t>(index)].module;
    if (m == 5 || m == 531902) return Amps5();
    if (m == 531903) return Sensor();
    return Amps50();
  }
  std::vector<RangeEntry> ExternalRows() const { return Sensor(); }

  // ---- The model interface ----
  int GetElementNum(bool) const override { return static_cast<int>(elements.size()); }
  bool IsOptionEX() const override { return optionEX; }
  int GetCrestFactor() const override { return crestFactor; }
  void GetVoltageRangeList(std::vector<RangeEntry>& rows, std::vector<int>& indexes) const override {
    for (const RangeEntry& r : voltage) {
      rows.push_back(r);
      // The index handed out for a voltage range is its row id, 100 for 15V, while the current
      // lists below hand out the position, 0 for their first row. Both lists are appended to, not
      // cleared.
      indexes.push_back(r.row);
    }
  }
  void GetCurrentRangeList(std::vector<RangeEntry>& rows, std::vector<int>& indexes, bool external) const override {
    // No element is named in this call, so the direct list is that of the first element, even on
    // an instrument with mixed modules.
    for (const RangeEntry& r : external ? ExternalRows() : DirectRows(0)) {
      rows.push_back(r);
      indexes.push_back(r.position);
    }
  }
  void GetElementCurrentRangeList(int element, std::vector<RangeEntry>& rows, std::vector<int>& indexes,
                                  bool external) const override {
    if (element < 0 || element >= static_cast<int>(elements.size())) return;
    for (const RangeEntry& r : external ? ExternalRows() : DirectRows(element)) {
      rows.push_back(r);
      indexes.push_back(r.position);
    }
  }
  void GetRangeConfigList(int element, std::vector<RangeEntry>& rows, std::vector<int>& indexes, int, int external,
                          int) const override {
    GetElementCurrentRangeList(element, rows, indexes, external != 0);
  }
  void GetSensorList(std::vector<RangeEntry>& rows, std::vector<int>& indexes, int) const override {
    GetVoltageRangeList(rows, indexes);
  }
  bool GetCurrentRangeText(QStringList& out) const override {
    bool differ = false;
    for (const ElementState& e : elements) {
      out << TypeText(e.module);
      // The types are compared by their text, so modules 5 and 531902, both 5A, count as equal.
      // With no elements the loop body is not entered and front() is not called.
      if (TypeText(e.module) != TypeText(elements.front().module)) differ = true;
    }
    return differ;
  }
  static QString TypeText(int module) {
    switch (module) {
      case 50: return QStringLiteral("50A");
      case 5: return QStringLiteral("5A");
      case 531901: return QStringLiteral("30A");
      case 531902: return QStringLiteral("5A");
      case 531903: return QStringLiteral("CS");
      case 531904: return QStringLiteral("S50");
      case 531905: return QStringLiteral("S5");
      default: return QStringLiteral("Wid");
    }
  }
  int GetSensorIndex(int element) const override {
    if (!IsQX9600() || element < 0 || element >= static_cast<int>(elements.size())) return -1;
    return elements[static_cast<std::size_t>(element)].module;
  }
  // Both module families are mapped to small numbers: 50 and 531901 give 0, 5 and 531902 give 1,
  // 531903 gives 2. A code that matches neither family gives 0.
  int ConvertModuleType(int code) const override {
    if (code == 50) return 0;
    if (code == 5) return 1;
    if (code >= 531901) return code - 531901;
    return 0;
  }
  int GetModuleType(int element) const override {
    if (element < 0 || element >= static_cast<int>(elements.size())) return -1;
    return ConvertModuleType(elements[static_cast<std::size_t>(element)].module);
  }
  int GetModuleTypeList(std::vector<int>& out) const override {
    for (std::size_t i = 0; i < elements.size(); ++i) out.push_back(GetModuleType(static_cast<int>(i)));
    return 0;
  }
  void GetRangeTable(QList<QStringList>& v, QList<QList<QStringList>>& c, QList<QStringList>& e) const override {
    v = {Labels(voltage), Labels(voltage)};
    // The outer order follows ConvertModuleType: type 0 finds the 50 A labels and type 1 the 5 A
    // labels.
    c = {{Labels(Amps50()), Labels(Amps50())}, {Labels(Amps5()), Labels(Amps5())}};
    e = {Labels(Sensor()), Labels(Sensor())};
  }

  int GetRangeParam(RangeParam* r, int element, int, int) override {
    ++gets;
    *reads << QStringLiteral("%1 GetRangeParam element=%2").arg(name).arg(element);
    // Kinds 2 to 12 keep their settings for the common column, so element 0 is answered from
    // element 1. SetRangeParam maps it the same way, which keeps a value written there readable
    // there.
    const int a = kind >= 2 && kind <= 12 && element == 0 ? 1 : element;
    const int m = r->Mask;
    // Tests one field's bit: mask 0x80 has field 7 and no other. The cast to unsigned keeps the
    // shift free of sign bits.
    auto has = [m](int f) { return (static_cast<unsigned>(m) >> f) & 1u; };
    if (has(15)) {
      r->CrestFactor.Reset();
      r->CrestFactor.kind = IsQX9600() ? 2 : 0;
      r->CrestFactor.AddInt(3);
      r->CrestFactor.AddInt(6);
      r->CrestFactor.current = crestFactor == 6 ? 1 : 0;
      r->ExpandModeAvailable = IsQX9600();
    }
    if (has(16)) {
      r->RangeLinkage.Reset();
      r->RangeLinkage.kind = IsQX9600() ? 2 : 0;
      r->RangeLinkage.AddText(QStringLiteral("OFF"));
      r->RangeLinkage.AddText(QStringLiteral("ON"));
    }
    // Fields 15 and 16 belong to the whole instrument and are filled above, so a read of element 0
    // still gets them. From here on an element is needed; without one the call succeeds and leaves
    // the element fields of the record untouched.
    if (a < 1 || a > static_cast<int>(elements.size())) return 0;
    const ElementState& e = elements[static_cast<std::size_t>(a - 1)];
    // The record's module codes count from 1, so slot 0 is not written.
    for (std::size_t i = 0; i < elements.size(); ++i) r->ModuleCode[i + 1] = elements[i].module;
    if (has(2)) r->CurrentAuto = e.currentAuto;
    if (has(3)) r->Terminal = e.terminal;
    if (has(6)) r->VoltageAuto = e.voltageAuto;
    if (has(4)) {
      r->CurrentRange = e.currentRange;
      // The label comes from the list of the input in use. If the stored row is not in it, for
      // instance a direct row while the terminal is external, label and unit in the record keep
      // their old contents.
      const std::vector<RangeEntry> rows = e.terminal ? ExternalRows() : DirectRows(a - 1);
      for (const RangeEntry& row : rows)
        if (row.row == e.currentRange) {
          r->CurrentRangeLabel = row.label;
          r->CurrentRangeUnit = row.unitCode;
        }
    }
    if (has(7)) {
      r->VoltageRange = e.voltageRange;
      for (const RangeEntry& row : voltage)
        if (row.row == e.voltageRange) r->VoltageRangeLabel = row.label;
    }
    if (has(8)) {
      r->CurrentJump = e.currentJump;
      r->CurrentEnable = e.currentEnable;
    }
    if (has(9)) {
      r->ExSensorJump = e.exSensorJump;
      r->ExSensorEnable = e.exSensorEnable;
    }
    if (has(10)) {
      r->VoltageJump = e.voltageJump;
      r->VoltageEnable = e.voltageEnable;
    }
    if (has(11)) r->CurrentMode = e.currentMode;
    if (has(12)) r->VoltageMode = e.voltageMode;
    if (has(13)) {
      r->CurrentSensorRatio.Reset();
      r->CurrentSensorRatio.kind = 7;
      r->CurrentSensorRatio.AddRealRange(e.ratio, e.ratioLower, e.ratioUpper);
      // Cutting the choices to one leaves the value alone, which is how the panel sees a ratio
      // without limits.
      if (!e.ratioLimits) r->CurrentSensorRatio.choices.resize(1);
    }
    if (has(14)) {
      r->SensorPreset.Reset();
      r->ProbePreset.Reset();
      if (IsQX9600()) {
        r->SensorPreset.kind = 2;
        r->SensorPreset.AddText(QStringLiteral("OFF"));
        r->SensorPreset.AddText(QStringLiteral("CT1000"));
        r->SensorPreset.current = e.sensorPreset;
        r->ProbePreset.kind = 2;
        r->ProbePreset.AddText(QStringLiteral("OFF"));
        r->ProbePreset.AddText(QStringLiteral("P10"));
        r->ProbePreset.current = e.probePreset;
      }
    }
    return 0;
  }

  int SetRangeParam(RangeParam* r, int element, int, int) override {
    // One queued answer is used per call, whatever the call asks for, so a test queues them in the
    // order of the expected sets.
    const int answer = setResults.empty() ? 0 : setResults.front();
    if (!setResults.empty()) setResults.pop_front();
    QString line = QStringLiteral("SetRangeParam %1 el=%2 mask=0x%3").arg(name).arg(element).arg(r->Mask, 0, 16);
    if (answer != 0) line += QStringLiteral(" -> %1").arg(answer);
    *sets << line;
    // The line is logged by now but nothing has been stored, so after a scripted failure the model
    // still holds the old settings.
    if (answer != 0) return answer;
    const int a = kind >= 2 && kind <= 12 && element == 0 ? 1 : element;
    if (a < 1 || a > static_cast<int>(elements.size())) return -1;
    ElementState& e = elements[static_cast<std::size_t>(a - 1)];
    const int m = r->Mask;
    auto has = [m](int f) { return (static_cast<unsigned>(m) >> f) & 1u; };
    if (has(2)) e.currentAuto = r->CurrentAuto;
    if (has(3)) e.terminal = r->Terminal;
    if (has(4)) e.currentRange = r->CurrentRange;
    if (has(6)) e.voltageAuto = r->VoltageAuto;
    if (has(7)) e.voltageRange = r->VoltageRange;
    if (has(8)) {
      e.currentJump = r->CurrentJump;
      e.currentEnable = r->CurrentEnable;
    }
    if (has(9)) {
      e.exSensorJump = r->ExSensorJump;
      e.exSensorEnable = r->ExSensorEnable;
    }
    if (has(10)) {
      e.voltageJump = r->VoltageJump;
      e.voltageEnable = r->VoltageEnable;
    }
    if (has(11)) e.currentMode = r->CurrentMode;
    if (has(12)) e.voltageMode = r->VoltageMode;
    if (has(13)) e.ratio = r->CurrentSensorRatio.GetRealValue();
    if (has(14)) {
      e.sensorPreset = r->SensorPreset.current;
      e.probePreset = r->ProbePreset.current;
    }
    // The record carries the index of the choice: entry 1 stores 6 and anything else 3, the
    // reverse of what the read does.
    if (has(15)) crestFactor = r->CrestFactor.current == 1 ? 6 : 3;
    return 0;
  }
};

// The registry of a test with range models at chosen indexes, all writing
// one list of sets.
struct RangeRegistry {
  CConfigData cfg;
  // The models are held by pointer so that the references given out by Add stay valid when the
  // vector grows. They stand in the order of the Add calls, which is not necessarily that of their
  // indexes.
  std::vector<std::unique_ptr<RangeModel>> models;
  std::shared_ptr<QStringList> sets = std::make_shared<QStringList>();
  std::shared_ptr<QStringList> reads = std::make_shared<QStringList>();

  RangeRegistry() { AppServices::Get().SetConfig(&cfg); }
  ~RangeRegistry() {
    // The configuration holds plain pointers to the models. Its entries are dropped and
    // AppServices is cleared in this body, before the members are destroyed, so that neither keeps
    // a pointer to something gone.
    cfg.DropEquipmentEntries();
    AppServices::Get().SetConfig(nullptr);
    AppServices::Get().SetActiveSettingTarget({});
    panelkit::SetPanelHostCalls({});
  }
  RangeModel& Add(int index, int kind, std::vector<int> modules, bool optionEX = true) {
    models.push_back(std::make_unique<RangeModel>(QString::number(index), kind, std::move(modules), optionEX));
    RangeModel& m = *models.back();
    // Replaces the list the model made for itself, so the sets of several instruments land in one
    // log in the order they happen.
    m.sets = sets;
    m.reads = reads;
    EquipmentEntry e;
    cfg.GetEquipmentEntry(index, e);
    e.Enable = true;
    e.EqID = kind;
    e.Equipment = &m;
    cfg.PutEquipmentEntry(index, e);
    return m;
  }
  // The index must be one that was given to Add; the result of the cast is used without a check
  // for null.
  RangeModel& At(int index) { return *dynamic_cast<RangeModel*>(cfg.GetEquipmentModel(index)); }
};

}  // namespace rangetest
