/*
 * Supplies records, instruments and a world to the Motor/AUX panel tests. Unit() builds a record
 * with known values and limits, and a Qx9600 publishes two of them as its answers to reads. When
 * the panel sends a record, the base class logs the call and gives the scripted result; on success
 * the record is stored and the answers are renewed, so the next read shows the change.
 * MotorAuxWorld owns the instruments, enters them in the configuration and turns item ids into
 * tree paths. Tests add their instruments first, then set the target and open the panel.
 */
#pragma once

// The QX9600 Motor/AUX panel over scripted QX9600s: one unit's record as
// the instrument fills it, an instrument that keeps what it is sent, and the
// panel's world.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <set>
#include <vector>

#include "framework/UiConstants.h"
#include "measurement/NumberText.h"
#include "panels/motor/CMtrDetailDlg2.h"
#include "panels/motor/CSettingMotorAux.h"
#include "panels/motor/MotorAuxItemTable.h"
#include "AuxDeltaPanelWorld.h"

namespace motorauxtest {

using namespace auxtest;
using P = CSettingMotorAux;
namespace ma = motoraux;

inline QStringList Elements() { return {"U1", "I1", "U2", "I2"}; }

// One unit's record as the QX9600 fills it: `mode` the unit's
// configuration, both electrical-angle states as given.
inline MotorAuxParam Unit(int mode = 0, bool option2 = true, int eangle1 = 0, int eangle2 = 0) {
  MotorAuxParam r;
  r.MotorOption = true;
  r.MotorOption2 = option2;
  // The mode is written to both slots because the configuration is common to the units, while each
  // electrical-angle switch gets its own value.
  for (int u = 0; u < 2; ++u) {
    r.MtrConfig[static_cast<size_t>(u)] = List({"Single(Pulse)", "Single(Analog)", "Double", "Auxiliary"}, mode);
    r.EAngleState[static_cast<size_t>(u)] = List({"OFF", "ON"}, u == 0 ? eangle1 : eangle2);
  }
  for (size_t m = 0; m < 2; ++m) {
    // The lower limit is above 0, so a typed 0, or text that reads as 0, is refused for these
    // scalings.
    r.SpeedScaling[m] = r.TorqueScaling[m] = r.PmScaling[m] = Real(7, 1.0, 0.0001, 99999.9999);
    r.SpeedUnit[m] = QStringLiteral("rpm");
    r.TorqueUnit[m] = QStringLiteral("Nm");
    r.PmUnit[m] = QStringLiteral("W");
    // By default the speed input is pulse and the torque input is analog. Auto range therefore
    // matters for torque at once, but for speed only after a test has set choice 0.
    r.SpeedSenseType[m] = List({"Analog", "Pulse"}, 1);
    r.TorqueSenseType[m] = List({"Analog", "Pulse"}, 0);
    r.SpeedAutoRange[m] = r.TorqueAutoRange[m] = List({"OFF", "ON"}, 0);
    // Index 3 selects "10V", the range that cells show until a test moves it.
    r.SpeedRange[m] = r.TorqueRange[m] = List({"1V", "2V", "5V", "10V", "20V"}, 3);
    r.SpeedLineFilter[m] = r.TorqueLineFilter[m] = List({"OFF", "100Hz", "500Hz", "1kHz"}, 0);
    r.SpeedNoiseFilter[m] = r.TorqueNoiseFilter[m] = List({"OFF", "10kHz", "100kHz", "1MHz"}, 0);
    r.SyncSource[m] = List({"U1", "I1", "Ext Clk", "None"}, 0);
  }
  // The four inputs run motor by motor, with speed before torque: 0 and 1 belong to the first
  // motor, 2 and 3 to the second. An even index is therefore a speed input.
  for (size_t c = 0; c < 4; ++c) {
    MotorSensorDetail& d = r.SensorDetail[c];
    QStringList poles;
    for (int p = 1; p <= 99; ++p) poles << QString::number(p);
    // The list starts at 1, so index 3 selects 4 poles.
    d.Pole = List(poles, 3);
    d.SyncSpeedSource = List(Elements(), 0);
    d.LinearA = Real(11, 1.0, 0.001, 1000000);
    d.LinearB = Real(11, 0.0, -1000000, 1000000);
    for (ParamItem* p : {&d.CalcP1X, &d.CalcP1Y, &d.CalcP2X, &d.CalcP2Y}) *p = Real(11, 0.0, -1e12, 1e12);
    // Integer fields get their kind by hand, and then a default with its limits: here 60, within 1
    // to 9999.
    d.PulseCount.kind = 6;
    d.PulseCount.AddIntRange(60, 1, 9999);
    d.RatedUpper = Real(7, 50.0, -10000, 10000);
    d.RatedLower = Real(7, -50.0, -10000, 10000);
    d.RatedFreqUpper.kind = d.RatedFreqLower.kind = 6;
    d.RatedFreqUpper.AddIntRange(15000, 1, 100000000);
    d.RatedFreqLower.AddIntRange(5000, 1, 100000000);
    const bool speed = c % 2 == 0;
    // Limits differ by input, so that a check which mixed up the inputs would show. Speed inputs
    // allow up to 99999.9999 either way and torque inputs 10000. The lower end of the second
    // motor's speed range is held to -5 to 5 and starts on its limit, so 6 is accepted for the
    // first motor but refused there.
    d.PulseRangeUpper = Real(7, 3000.0, speed ? -99999.9999 : -10000, speed ? 99999.9999 : 10000);
    d.PulseRangeLower = Real(7, c == 2 ? 5.0 : 0.0, c == 2 ? -5.0 : (speed ? -99999.9999 : -10000),
                             c == 2 ? 5.0 : (speed ? 99999.9999 : 10000));
  }
  r.EAngleCorrection = Real(7, -12.5, -180, 180);
  r.EAngleEnterTarget = List(Elements(), 0);
  // Each choice holds a line break, which the cell text has to turn into a separator. The kind is
  // set after List has filled the choices, as List would otherwise decide it.
  r.HarmTrigger = List({"Hrm1:Z Phase1(ChD)\nHrm2:Z Phase1(ChD)", "Hrm1:Z Phase1(ChD)\nHrm2:None"}, 0);
  r.HarmTrigger.kind = 4;
  for (size_t k = 0; k < 4; ++k) {
    r.AuxName[k] = QStringLiteral("Aux%1").arg(k + 1);
    r.AuxUnit[k] = QStringLiteral("V");
    r.AuxScaling[k] = Real(7, 1.0, 0.0001, 99999.9999);
    // The third and fourth inputs are set to pulse and then given kind 0: the value can still be
    // shown, but the choice is not offered for editing.
    r.AuxSenseType[k] = List({"Analog", "Pulse"}, k < 2 ? 0 : 1);
    if (k >= 2) r.AuxSenseType[k].kind = 0;
    r.AuxAutoRange[k] = List({"OFF", "ON"}, 0);
    r.AuxRange[k] = List({"1V", "2V", "5V", "10V", "20V"}, 2);
    r.AuxNoiseFilter[k] = List({"OFF", "10kHz", "100kHz", "1MHz"}, 0);
    AuxSensorDetail& d = r.AuxDetail[k];
    // These limits span 0, unlike those of the motor inputs, so a refusal of 0 for an AUX input
    // has to come from the item's own rule.
    d.LinearA = Real(11, 1.0, -1000000, 1000000);
    for (ParamItem* p : {&d.LinearB, &d.CalcP1X, &d.CalcP1Y, &d.CalcP2X, &d.CalcP2Y}) *p = Real(11, 0.0, -1e12, 1e12);
    d.PulseRangeUpper = Real(7, 100.0, -10000000, 10000000);
    d.PulseRangeLower = Real(7, 0.0, -10000000, 10000000);
  }
  // There are two line filters for the four AUX inputs, unlike the noise filter, which each input
  // has for itself.
  r.AuxLineFilter = {List({"OFF", "100Hz", "500Hz", "1kHz"}, 0), List({"OFF", "100Hz", "500Hz", "1kHz"}, 0)};
  return r;
}

// A QX9600 whose reads answer what it was last sent, per unit.
class Qx9600 : public FakeEquipment {
 public:
  Qx9600(const QString& name, const MotorAuxParam& mtr1, const MotorAuxParam& mtr2) : FakeEquipment(name) {
    units_[0] = mtr1;
    units_[1] = mtr2;
    // Reads may ask for unit 1, unit 2 or 0; the last is answered with the first unit's record.
    Answer(mtr1, 1);
    Answer(mtr2, 2);
    Answer(mtr1, 0);
  }
  int SetMotorAuxParam(MotorAuxParam* record, int unit, int a3, int a4) override {
    // The base call comes first, because it logs the call and returns the result a test has
    // scripted. A failed send must leave the stored units as they were, and a unit outside 1 to 2
    // has no slot to store into.
    const int result = FakeEquipment::SetMotorAuxParam(record, unit, a3, a4);
    if (result == 0 && unit >= 1 && unit <= 2) Store(*record, unit);
    return result;
  }
  // Tests also call this directly, to change the instrument without the panel's knowledge and
  // without an entry in the log.
  void Store(const MotorAuxParam& r, int unit) {
    units_[static_cast<size_t>(unit - 1)] = r;
    // The configuration and the electrical-angle switches are the
    // instrument's, shared by both units.
    for (auto& other : units_) {
      other.MtrConfig = r.MtrConfig;
      other.EAngleState = r.EAngleState;
    }
    // Both units are published again even when one was stored, since the shared fields may have
    // changed the other one too.
    Answer(units_[0], 1);
    Answer(units_[1], 2);
    Answer(units_[0], 0);
  }
  std::array<MotorAuxParam, 2> units_;
};

struct MotorAuxWorld : PanelWorld<P> {
  // Held by pointer, so that the references Add returns and the raw pointers in the configuration
  // stay valid when the vector grows.
  std::vector<std::unique_ptr<Qx9600>> instruments;
  Qx9600& Add(int index, const MotorAuxParam& mtr1 = Unit(), const MotorAuxParam& mtr2 = Unit(), int elements = 2) {
    instruments.push_back(std::make_unique<Qx9600>(QString::number(index), mtr1, mtr2));
    Qx9600& m = *instruments.back();
    // The instruments write to one common log, which is how a test can check the order of calls
    // across them.
    m.UseLog(reg.log);
    m.Value(QStringLiteral("GetElementNum"), elements);
    EquipmentEntry e;
    // The entry is read, changed and put back, so fields not set here keep what the configuration
    // had.
    reg.cfg.GetEquipmentEntry(index, e);
    e.Enable = true;
    e.EqID = 17;
    e.Equipment = &m;
    reg.cfg.PutEquipmentEntry(index, e);
    return m;
  }
  ~MotorAuxWorld() {
    // The entries hold raw pointers to the instruments. This body runs before the members are
    // destroyed, so the entries are gone before the instruments are.
    reg.cfg.DropEquipmentEntries();
    RegisterMtrDetailDialog();  // the dialog the program opens
  }
  // The table marks a top-level item with -1, whereas the tree expects an empty path: item 51
  // gives {} and item 3 gives {2001, 1, 2}.
  ParameterTree::Path PathOf(int item) {
    ParameterTree::Path path;
    for (int id : ma::ItemPath(ma::RowOf(item)))
      if (id != -1) path.push_back(id);
    return path;
  }
  QString Cell(int item, int equipment) { return tree.Cell(kSettingMotorAux, PathOf(item), item, equipment, 0); }
  std::optional<ItemStyle> Style(int item, int equipment) {
    return tree.Style(kSettingMotorAux, PathOf(item), item, equipment, 0);
  }
  // An edit has two steps, as with a user: the text is put into the cell first, and then the panel
  // is told to apply what the cell holds.
  void TreeEdit(int item, int equipment, const QString& text) {
    tree.Type(kSettingMotorAux, PathOf(item), item, equipment, 0, text);
    panel->ApplyTreeEdit(equipment, 0, kSettingMotorAux, item);
  }
  QStringList Sets() const { return Calls(QStringLiteral("SetMotorAuxParam")); }
};

// The mask text of one bit of one part, as the fake logs it.
inline QString Mask(int part, int bit) {
  // There is one word per part, joined by commas: Mask(2, 3) gives 0x0,0x0,0x8,0x0,0x0,0x0,0x0.
  // The shift is done in 64 bits, so bits above 31 work as well.
  QStringList words;
  for (int w = 0; w < 7; ++w)
    words << (w == part ? QStringLiteral("0x") + QString::number(std::uint64_t{1} << bit, 16) : QStringLiteral("0x0"));
  return words.join(QLatin1Char(','));
}

}  // namespace motorauxtest
