/*
 * Fills motor records and runs a CSettingMotor panel over scripted instruments, so that a test can
 * act as the user and then look at cells, tree and logged writes. An edit enters through
 * TypeAndLeave, TypeCell or TreeEdit; when it leads to an accepted SetMotorParam, that record
 * becomes what the instrument answers next. MotorWorld owns the instruments, while the registry
 * entries hold plain pointers to them, which sets the order of teardown.
 */
#pragma once

// The motor panel's tests share: a motor group as the QX7300 family fills
// it, a scripted instrument that keeps what it is sent, and the panel on a
// page of its own over such instruments and the recording tree.

#include <memory>
#include <vector>

#include "framework/ui/Edit.h"
#include "panels/motor/CSettingMotor.h"
#include "AuxDeltaPanelWorld.h"

namespace motortest {

using namespace auxtest;

// A motor group as the QX7300 family fills it (the QX8500: no linear
// scaling, no electrical angle).
inline MotorParam Motor(bool qx8500 = false, int senseSpeed = 0, int senseTorque = 0) {
  MotorParam r;
  r.MotorEnable = 1;
  r.LinearScaleEnable = qx8500 ? 0 : 1;
  r.EAngleEnable = qx8500 ? 0 : 1;
  r.SpeedScaling = Real(7, 1.0, 0.0001, 99999.9999);
  r.TorqueScaling = Real(7, 1.0, 0.0001, 99999.9999);
  r.PMScaling = Real(7, 1.0, 0.0001, 99999.9999);
  r.SpeedUnit = QStringLiteral("rpm");
  r.TorqueUnit = QStringLiteral("Nm");
  r.PMUnit = QStringLiteral("W");
  r.SenseTypeSpeed = List({"Analog", "Pulse"}, senseSpeed);
  r.SenseTypeTorque = List({"Analog", "Pulse"}, senseTorque);
  r.AnalogAutoRangeSpeed = List({"OFF", "ON"}, 0);
  r.AnalogAutoRangeTorque = List({"OFF", "ON"}, 0);
  // The last argument is a zero-based choice: 3 selects "10V" here, and "4" in the pole list
  // below.
  r.AnalogRangeSpeed = List({"1V", "2V", "5V", "10V", "20V"}, 3);
  r.AnalogRangeTorque = List({"1V", "2V", "5V", "10V", "20V"}, 3);
  r.LineFilter = List({"OFF", "100Hz", "1kHz"}, 0);
  r.SyncSource = List({"I1", "U1", "None"}, 0);
  for (int input = 0; input < 2; ++input) {
    MotorPulseItems& p = r.PulseItems[static_cast<size_t>(input)];
    p.Pole = List({"1", "2", "3", "4"}, 3);
    p.SyncSpeedSource = List({"I1", "U1"}, 0);
    // The QX8500 gets default-constructed items, not items of value zero, in keeping with
    // LinearScaleEnable being 0 for it.
    for (ParamItem* item : {&p.LinearScaleA, &p.LinearScaleB, &p.LinearScaleP1X, &p.LinearScaleP1Y, &p.LinearScaleP2X,
                            &p.LinearScaleP2Y})
      *item = qx8500 ? ParamItem() : Real(11, 1.0, -1000.0, 1000.0);
    p.PulseNumber.kind = 6;
    p.PulseNumber.AddIntRange(60, 1, 9999);
    p.RatedUpper = Real(7, 50.0, -10000.0, 10000.0);
    p.RatedLower = Real(7, -50.0, -10000.0, 10000.0);
    p.RatedFreqUpper.kind = 6;
    p.RatedFreqUpper.AddIntRange(15000, 1, 100000000);
    p.RatedFreqLower.kind = 6;
    p.RatedFreqLower.AddIntRange(5000, 1, 100000000);
    p.RangeUpper = Real(7, 3000.0, 0.0, 99999.9999);
    p.RangeLower = Real(7, 0.0, 0.0, 99999.9999);
  }
  if (!qx8500) {
    r.EAngleState = OnOff(1);
    r.EAngleState.AddInt(0);
    r.EAngleState.AddInt(1);
    r.EAngleCorrectionValue = Real(7, 0.0, -180.0, 180.0);
    r.EAngleAutoEnterTarget = List({"U1", "I1"}, 0);
  }
  return r;
}

// A scripted instrument whose next read answers what it was last sent.
class MotorInstrument : public FakeEquipment {
 public:
  MotorInstrument(const QString& name, const MotorParam& start) : FakeEquipment(name) { Answer(start); }
  // The base call comes first because its result decides: on 0 the record becomes the next answer,
  // on anything else the earlier answer stands, so a refused write is never read back. The element
  // is not passed on to Answer.
  int SetMotorParam(MotorParam* record, int element, int a3, int a4) override {
    const int result = FakeEquipment::SetMotorParam(record, element, a3, a4);
    if (result == 0) Answer(*record);
    return result;
  }
};

struct MotorWorld : PanelWorld<CSettingMotor> {
  std::vector<std::unique_ptr<MotorInstrument>> instruments;
  MotorInstrument& AddMotor(int index, const MotorParam& start = Motor(), int elements = 3) {
    instruments.push_back(std::make_unique<MotorInstrument>(QString::number(index), start));
    MotorInstrument& m = *instruments.back();
    m.UseLog(reg.log);
    m.Value(QStringLiteral("GetElementNum"), elements);
    EquipmentEntry e;
    // The entry is fetched, changed and put back, so the fields not set here keep their values.
    reg.cfg.GetEquipmentEntry(index, e);
    e.Enable = true;
    // The kind follows the record: Motor() gives 7, Motor(true) gives 8.
    e.EqID = start.EAngleEnable ? 7 : 8;
    e.Equipment = &m;
    reg.cfg.PutEquipmentEntry(index, e);
    return m;
  }
  // Runs before the instruments are destroyed, so the registry, which lives on in the base class,
  // is not left pointing at freed objects.
  ~MotorWorld() { reg.cfg.DropEquipmentEntries(); }
  fw::Edit& Edit(int id) { return *dynamic_cast<fw::Edit*>(panel->GetDlgItem(id)); }
  void TypeAndLeave(int id, const QString& text) {
    Edit(id).SetWindowText(text);
    panel->SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(id, fw::EN_KILLFOCUS), fw::LPARAM(Edit(id).GetSafeHwnd()));
  }
  // The list row that shows item j.
  int RowOf(int j) {
    const std::vector<int>& kinds = panel->RowKinds();
    for (size_t r = 0; r < kinds.size(); ++r)
      if (kinds[r] == j) return static_cast<int>(r);
    // No row shows the item. TypeCell and Cell pass this on unchecked, so their item must be in
    // the list.
    return -1;
  }
  void TypeCell(int j, int column, const QString& text) {
    // The text has to be in the cell before the message, which carries only the row and the
    // column.
    panel->PulseList().SetItemText(RowOf(j), column, text);
    panel->SendMessage(fw::WM_LISTEDIT_END, RowOf(j), column);
  }
  QString Cell(int j, int column) { return panel->PulseList().GetItemText(RowOf(j), column); }
  // The parent path of an item in the tree. Items 15, 16 and 17 stand at the top and are parents
  // themselves: 18 lies under 17, 3 and 40 under 16, and an item no test names, such as 7, under
  // 15.
  static ParameterTree::Path PathOf(int item) {
    if (item == 5 || item == 6 || item == 13 || item == 14 || item == 15 || item == 16 || item == 17) return {};
    if (item == 18 || item == 19 || item == 22) return {17};
    const bool torque = item == 3 || item == 4 || item == 8 || item == 10 || item == 12 || item >= 38;
    return {torque ? 16 : 15};
  }
  void TreeEdit(int item, int equipment, const QString& text) {
    tree.Type(kSettingMotor, PathOf(item), item, equipment, 0, text);
    panel->ApplyTreeEdit(equipment, 0, kSettingMotor, item);
  }
  QString TreeCell(int item, int equipment) { return tree.Cell(kSettingMotor, PathOf(item), item, equipment, 0); }
  // A cell without a recorded style counts as not grey.
  bool Grey(int item, int equipment) {
    const auto style = tree.Style(kSettingMotor, PathOf(item), item, equipment, 0);
    return style && style->mode == 1 && style->text == 0x808080;
  }
  QStringList Sets() const { return Calls(QStringLiteral("SetMotorParam")); }
};

}  // namespace motortest
