#include <gtest/gtest.h>

#include <functional>

#include "panels/display/CSettingDisplay400.h"
#include "panels/display/CSettingDisplayPages.h"
#include "panels/settings/CSettingAveraging.h"
#include "support/RegistryEdit.h"
#include "panels/settings/CSettingDelta.h"
#include "panels/settings/CSettingEfficiency.h"
#include "panels/settings/CSettingFrequency.h"
#include "panels/settings/CSettingHarmGroup.h"
#include "panels/settings/CSettingHarmonics.h"
#include "panels/settings/CSettingIntegration.h"
#include "panels/settings/CSettingWiring.h"
#include "panels/filter/CSettingFilter.h"
#include "panels/motor/CSettingAux.h"
#include "panels/motor/CSettingMotor.h"
#include "panels/settings/CSettingMeasure.h"
#include "panels/settings/CSettingScaling.h"
#include "panels/settings/CSettingSyncSrc.h"
#include "panels/settings/CSettingUDef.h"
#include "panels/settings/CSettingUpdateRate.h"
#include "panels/settings/CSettingUtility.h"
#include "panels/settings/CSettingWave.h"
#include "AuxDeltaPanelWorld.h"
#include "DisplayTestWorld.h"
#include "DAOutputPanelWorld.h"
#include "HarmonicsPanelTestWorld.h"
#include "MotorAuxPanelWorld.h"
#include "MotorPanelWorld.h"
#include "AuxPanelWorld.h"
#include "RangePanelTestWorld.h"
#include "WiringScalingTestWorld.h"

// A choice made in a panel's list goes out once and the panel reloads once:
// the group is read once for the panel's own record and once per column of
// the tree (per instrument, or per instrument and element where the record
// is the element's), never a second time after that reload; the
// instrument holds the choice, and the list and the target's tree cell show
// what it reports.

namespace edit_reload_test {

namespace {

using namespace auxtest;

// What one edit left: the sets and reads of the group, the list's shown
// choice and the target's tree cell.
struct Outcome {
  QStringList sets;
  QStringList reads;
  QString listShows;
  QString cellShows;
  QStringList syncs;
};

// One panel's case: a list of its record's field, changed to the second
// choice on element 1 of instrument 1 (number 2 of the target selector) of
// two; the tree cell of that instrument's column `element` (0: its common
// column) is read.
template <class P, class R>
Outcome EditList(const R& record, const std::function<void(R&)>& chosen, int listId, int itemId, int element,
                 const QString& group, const ParameterTree::Path& path = {},
                 const std::function<void(Registry&, int index)>& model = nullptr) {
  PanelWorld<P> w;
  for (int index : {0, 1}) {
    w.reg.Add(index).Answer(record);
    if (model) model(w.reg, index);
  }
  w.Target(2);
  w.Open();
  w.LoadTree();
  w.reg.ClearLog();
  R after = record;
  chosen(after);
  w.reg.models[1]->Answer(after);  // what the instrument reports once it took the choice
  w.Choose(listId, 1);
  Outcome o;
  o.sets = w.reg.Log().filter(QStringLiteral(" Set") + group);
  o.reads = w.reg.Log().filter(QStringLiteral(" Get") + group);
  o.listShows = w.List(listId).GetLBText(w.List(listId).GetCurSel());
  o.cellShows = w.tree.Cell(w.panel->GetSettingKey(), path, itemId, 1, element);
  o.syncs = w.syncs;
  return o;
}

struct Case {
  const char* panel;
  std::function<Outcome()> edit;
  QString set;
  QString shown;
  QString sync;
  // The reads after the set: "<instrument>/<element>" of each, in order.
  QStringList reads;
};

// "<instrument>/<element>" of a logged read.
QString ReadOf(const QString& line) {
  const QString element = line.section(QStringLiteral("element="), 1).section(u' ', 0, 0);
  return line.section(u' ', 0, 0) + u'/' + element;
}

TEST(EditReload, AListChoiceIsSentOnceAndReloadsItsPanelOnceInEveryPanel) {
  FrequencyParam frequency;
  frequency.ItemCount = 3;
  frequency.Frequency1 = List({"U1", "I1"}, 0);
  frequency.Frequency2 = List({"U1", "I1"}, 0);
  frequency.Frequency3 = List({"U1", "I1"}, 0);
  MeasureParam measure;
  measure.SFormula = List({"Urms*Irms", "Umean*Imean"}, 0);
  measure.SQFormula = List({"Type1", "Type2"}, 0);
  measure.Phase = List({"180 Lead/Lag", "360 degrees"}, 0);
  measure.PcFormula = List({"IEC76-1(1976)", "IEC76-1(1993)"}, 0);
  measure.P1 = Real(7, 1.0, 0.0001, 9.9999);
  measure.P2 = Real(7, 1.0, 0.0001, 9.9999);
  measure.SamplingFrequency = List({"Auto", "Clock A"}, 0);
  measure.MaxHold = OnOff(0);
  measure.Available = -1;
  WaveParam wave;
  wave.TimeDiv = List({"0.05ms", "0.1ms"}, 0);
  wave.TriggerMode = List({"Auto", "Normal"}, 0);
  wave.TriggerSource = List({"U1", "I1"}, 0);
  wave.TriggerSlope = List({"Rise", "Fall"}, 0);
  wave.TriggerLevel = Real(7, 0.0, -100.0, 100.0);
  SyncSrcParam sync;
  sync.SyncSource = List({"U1", "I1"}, 0);
  sync.VoltageRectifier = List({"OFF", "ON"}, 0);
  sync.CurrentRectifier = List({"OFF", "ON"}, 0);
  sync.SensorRectifier = List({"OFF", "ON"}, 0);
  sync.VoltageLevel = Real(7, 5.0, -100, 100);
  sync.CurrentLevel = Real(7, 5.0, -100, 100);
  sync.SensorLevel = Real(7, 5.0, -100, 100);
  IntegrationParam integration;
  integration.Available = ~0x2;
  integration.Mode = List({"Normal", "Continuous", "R-Normal", "R-Continuous"}, 0);
  integration.AutoCal = OnOff(0);
  integration.WPType = List({"Charge", "Sold"}, 1);
  integration.QMode = List({"RMS", "MEAN", "DC", "RMEAN", "AC"}, 0);
  WiringParam wiring;
  wiring.AvailableFields = 0xF6C;  // three groups, independent, compensation
  wiring.ElementCount = 3;
  wiring.PatternText = QStringLiteral("P1W2,P1W2,P1W2");
  wiring.SigmaAPattern = List({"1P2W", "1P3W", "3P3W", "3P4W"}, 0);
  wiring.SigmaAElement = List({"Element1", "Element2", "Element3"}, 0);
  wiring.SigmaBPattern = List({"1P2W", "1P3W", "3P3W", "3P4W"}, 0);
  wiring.SigmaBElement = List({"Element1", "Element2", "Element3"}, 1);
  wiring.SigmaCPattern = List({"1P2W", "1P3W", "3P3W", "3P4W"}, 0);
  wiring.SigmaCElement = List({"Element1", "Element2", "Element3"}, 2);
  wiring.ElementIndependent = List({"OFF", "ON"}, 0);
  wiring.WiringCompensation = List({"OFF", "ON"}, 0);
  FilterParam filter;
  filter.TypedInputMask = -3;
  filter.LineFilter = List({"OFF", "500Hz", "5.5kHz"}, 0);
  filter.FreqFilter = List({"OFF", "500Hz"}, 0);
  DeltaParam delta;
  delta.Available = (1 << 1) | (1 << 3) | (1 << 4) | (1 << 11);
  delta.ElementCount = 3;
  delta.WiringPattern = QStringLiteral("P3W4");
  delta.WiringA = QStringLiteral("3P4W");
  delta.DeltaTypeA = List({"Star->Delta"}, 0);
  delta.DeltaMode = List({"RMS", "MEAN", "DC", "RMEAN", "AC"}, 0);
  EfficiencyParam efficiency;
  efficiency.Available = ~(1 << 24);
  efficiency.Enabled = -1;
  efficiency.ElementCount = 4;
  efficiency.WiringPattern = QStringLiteral("P1W2");
  for (ParamItem* item : {&efficiency.Eta1Numerator, &efficiency.Eta1Denominator, &efficiency.Eta2Numerator,
                          &efficiency.Eta2Denominator, &efficiency.Eta3Numerator, &efficiency.Eta3Denominator,
                          &efficiency.Eta4Numerator, &efficiency.Eta4Denominator})
    *item = List({"OFF", "P1", "P2"}, 0);
  for (auto* items : {&efficiency.Udef1Items, &efficiency.Udef2Items})
    for (ParamItem& item : *items) item = List({"None", "P1"}, 0);
  UpdateRateParam rate;
  rate.UpdateRate = List({"100ms", "250ms", "500ms", "1s", "Auto"}, 0);
  rate.Timeout = List({"1s", "5s", "10s", "20s"}, 0);
  rate.SyncSrc = List({"U1", "I1"}, 0);
  HarmonicsParam harmonics;
  harmonics.Available = -1;
  harmonics.PllSource = List({"U1", "I1"}, 0);
  harmonics.MinOrder = List({"0", "1"}, 0);
  harmonics.MaxOrder = List({"1", "50", "100"}, 1);
  harmonics.ThdFormula = List({"1/Total", "1/Fundamental"}, 0);
  UtilityParam utility;
  utility.Available = -1;
  utility.CrestFactor.kind = 2;
  utility.CrestFactor.AddInt(3);
  utility.CrestFactor.AddInt(6);
  utility.Math = List({"Efficiency", "CF U1", "A+B"}, 0);
  // A QX410's display: item A's function Urms (with an element) or Freq.
  Display400Param display400;
  display400.DisplayMode = List({"Normal"}, 0);
  for (ParamItem* f : {&display400.FunctionA, &display400.FunctionB, &display400.FunctionC, &display400.FunctionD}) {
    f->kind = 2;
    for (const auto& [name, flags] : std::vector<std::pair<const char*, int>>{{"Urms", 1}, {"Freq", 0}}) {
      FunctionTableRow row;
      row.display = QString::fromLatin1(name);
      row.flags = flags;
      f->AddPointer(&row);
    }
  }
  for (ParamItem* e : {&display400.ElementA, &display400.ElementB, &display400.ElementC, &display400.ElementD})
    *e = List({"1", "3", "Sigma"}, 0);
  const QStringList instrumentReads = {"1/0", "0/0", "1/0"};
  // The motor and auxiliary groups of a QX7300.
  const auto motorModel = [](Registry& reg, int index) {
    registrytest::EditEntry(reg.cfg, index, [](EquipmentEntry& e) { e.EqID = modelkind::QX7300; });
  };
  const QStringList elementReads = {"1/1", "0/0", "0/1", "1/0", "1/1"};

  const Case cases[] = {
      {"averaging",
       [] {
         return EditList<CSettingAveraging, AveragingParam>(
             Averaging(0, 0, 0), [](AveragingParam& r) { r.AveragingType.current = 1; }, CSettingAveraging::kTypeList,
             2, 0, QStringLiteral("AveragingParam"));
       },
       "1 SetAveragingParam mask=0x4 element=0", "LIN", "7 1/0 2 0 1", instrumentReads},
      {"frequency",
       [&] {
         return EditList<CSettingFrequency, FrequencyParam>(
             frequency, [](FrequencyParam& r) { r.Frequency1.current = 1; }, CSettingFrequency::kList1, 1, 0,
             QStringLiteral("FrequencyParam"));
       },
       "1 SetFrequencyParam mask=0x2 element=0", "I1", QStringLiteral("%1 1/0 1 0 1").arg(kSettingFrequency),
       instrumentReads},
      {"measure",
       [&] {
         return EditList<CSettingMeasure, MeasureParam>(
             measure, [](MeasureParam& r) { r.SFormula.current = 1; }, CSettingMeasure::kSFormulaList, 1, 0,
             QStringLiteral("MeasureParam"));
       },
       "1 SetMeasureParam mask=0x2 element=0", "Umean*Imean", QStringLiteral("%1 1/0 1 0 1").arg(kSettingMeasure),
       instrumentReads},
      {"wave",
       [&] {
         return EditList<CSettingWave, WaveParam>(
             wave, [](WaveParam& r) { r.TimeDiv.current = 1; }, CSettingWave::kTimeDivList, 1, 0,
             QStringLiteral("WaveParam"));
       },
       "1 SetWaveParam mask=0x2 element=0", "0.1ms", QStringLiteral("%1 1/0 1 0 1").arg(kSettingWave),
       instrumentReads},
      {"synchronization source, a record per element",
       [&] {
         return EditList<CSettingSyncSrc, SyncSrcParam>(
             sync, [](SyncSrcParam& r) { r.SyncSource.current = 1; }, CSettingSyncSrc::kSourceList, 1, 1,
             QStringLiteral("SyncSrcParam"));
       },
       "1 SetSyncSrcParam mask=0x2 element=1", "I1", QStringLiteral("%1 1/1 1 0 1").arg(kSettingSyncSrc),
       {"1/1", "0/0", "0/1", "1/0", "1/1"}},
      {"integration, whose mode also moves its time rows",
       [&] {
         return EditList<CSettingIntegration, IntegrationParam>(
             integration, [](IntegrationParam& r) { r.Mode.current = 1; }, CSettingIntegration::kModeList,
             panel::integration::Mode, 0, QStringLiteral("IntegrationParam"));
       },
       "1 SetIntegrationParam mask=0x4 element=1", "Continuous",
       QStringLiteral("%1 1/1 %2 0 1").arg(kSettingIntegration).arg(int(panel::integration::Mode)), elementReads},
      {"wiring",
       [&] {
         return EditList<CSettingWiring, WiringParam>(
             wiring, [](WiringParam& r) { r.ElementIndependent.current = 1; }, CSettingWiring::kIndependentCombo,
             panel::wiring::ElementIndependent, 0, QStringLiteral("WiringParam"));
       },
       "1 SetWiringParam mask=0x400 element=1", "ON",
       QStringLiteral("%1 1/1 %2 0 1").arg(kSettingWiring).arg(int(panel::wiring::ElementIndependent)),
       elementReads},
      {"filter",
       [&] {
         return EditList<CSettingFilter, FilterParam>(
             filter, [](FilterParam& r) { r.LineFilter.current = 1; }, CSettingFilter::kLineCombo,
             panel::filter::LineFilter, 1, QStringLiteral("FilterParam"));
       },
       "1 SetFilterParam mask=0x2 element=1", "500Hz",
       QStringLiteral("%1 1/1 %2 0 1").arg(kSettingFilter).arg(int(panel::filter::LineFilter)), elementReads},
      {"delta",
       [&] {
         return EditList<CSettingDelta, DeltaParam>(
             delta, [](DeltaParam& r) { r.DeltaMode.current = 1; }, CSettingDelta::kModeList, panel::delta::DeltaMode,
             0, QStringLiteral("DeltaParam"), {}, [](Registry& reg, int index) { reg.models[static_cast<std::size_t>(index)]->Value(QStringLiteral("IsDeltaEnable"), 1); });
       },
       "1 SetDeltaParam mask=0x800 element=0", "MEAN",
       QStringLiteral("%1 1/0 %2 0 1").arg(kSettingDelta).arg(int(panel::delta::DeltaMode)), instrumentReads},
      {"efficiency",
       [&] {
         return EditList<CSettingEfficiency, EfficiencyParam>(
             efficiency, [](EfficiencyParam& r) { r.Eta1Numerator.current = 1; }, CSettingEfficiency::kEta1N, 3, 0,
             QStringLiteral("EfficiencyParam"), {2});
       },
       "1 SetEfficiencyParam mask=0x8 element=0", "P1", QStringLiteral("%1 1/0 3 0 1").arg(kSettingEfficiency),
       instrumentReads},
      {"update rate",
       [&] {
         return EditList<CSettingUpdateRate, UpdateRateParam>(
             rate, [](UpdateRateParam& r) { r.UpdateRate.current = 1; }, CSettingUpdateRate::kRateList,
             panel::updaterate::UpdateRate, 0, QStringLiteral("UpdateRateParam"));
       },
       "1 SetUpdateRateParam mask=0x2 element=1", "250ms",
       QStringLiteral("%1 1/1 %2 0 1").arg(kSettingUpdateRate).arg(int(panel::updaterate::UpdateRate)), elementReads},
      {"harmonics",
       [&] {
         return EditList<CSettingHarmonics, HarmonicsParam>(
             harmonics, [](HarmonicsParam& r) { r.ThdFormula.current = 1; }, CSettingHarmonics::kThdList,
             panel::harmonics::ThdFormula, 0, QStringLiteral("HarmonicsParam"));
       },
       "1 SetHarmonicsParam mask=0x10 element=0", "1/Fundamental",
       QStringLiteral("%1 1/0 %2 0 1").arg(kSettingHarmonics).arg(int(panel::harmonics::ThdFormula)),
       instrumentReads},
      {"utility",
       [&] {
         return EditList<CSettingUtility, UtilityParam>(
             utility, [](UtilityParam& r) { r.Math.current = 1; }, CSettingUtility::kMathList, panel::utility::Math,
             0, QStringLiteral("UtilityParam"));
       },
       "1 SetUtilityParam mask=0x8 element=0", "CF U1",
       QStringLiteral("%1 1/0 %2 0 1").arg(kSettingUtility).arg(int(panel::utility::Math)), instrumentReads},
      {"motor",
       [&] {
         return EditList<CSettingMotor, MotorParam>(
             motortest::Motor(), [](MotorParam& r) { r.SyncSource.current = 1; }, CSettingMotor::kSyncSource,
             panel::motor::SyncSource, 0, QStringLiteral("MotorParam"), {}, motorModel);
       },
       "1 SetMotorParam mask=0x4000 element=0", "U1",
       QStringLiteral("%1 1/0 %2 0 1").arg(kSettingMotor).arg(int(panel::motor::SyncSource)), instrumentReads},
      {"auxiliary inputs",
       [&] {
         return EditList<CSettingAux, AuxParam>(
             auxpaneltest::Aux(), [](AuxParam& r) { r.Range[0].current = 1; }, CSettingAux::kRange1,
             panel::aux::Range1, 0, QStringLiteral("AuxParam"), {12}, motorModel);
       },
       "1 SetAuxParam mask=0x200 element=0", "2V",
       QStringLiteral("%1 1/0 %2 0 1").arg(kSettingAux).arg(int(panel::aux::Range1)), instrumentReads},
      {"display of a QX410",
       [&] {
         return EditList<CSettingDisplay400, Display400Param>(
             display400, [](Display400Param& r) { r.FunctionA.current = 1; }, CSettingDisplay400::kFunctionA, 3, 0,
             QStringLiteral("Display400Param"), {2}, [](Registry& reg, int index) {
               registrytest::EditEntry(reg.cfg, index, [](EquipmentEntry& e) { e.EqID = modelkind::QX410; });
             });
       },
       "1 SetDisplay400Param mask=0x8 element=0", "Freq", QStringLiteral("%1 1/0 3 0 1").arg(kSettingDisplay400),
       instrumentReads},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.panel);
    const Outcome o = c.edit();
    EXPECT_EQ(o.sets, QStringList({c.set}));
    EXPECT_EQ(o.listShows, c.shown);
    EXPECT_EQ(o.cellShows, c.shown);
    EXPECT_EQ(o.syncs, QStringList({c.sync}));
    // The reload: the panel's record of the target, then the tree's read of
    // each column; nothing reads the group after it.
    QStringList reads;
    for (const QString& line : o.reads) reads << ReadOf(line);
    EXPECT_EQ(reads, c.reads) << o.reads.join(u'\n').toStdString();
  }
}

// The range panel's controls, each changed on element 1 of instrument 1
// (number 2 of the target selector) of two with two elements each. The
// group is read for the panel's record of its element and once per element
// of the tree's columns; the auto-range worker's users follow from that
// reload. Only a range step reads the elements beforehand (the worker is
// checked before the step goes out).
TEST(EditReload, ARangeControlIsSentAndReloadsItsPanelOnce) {
  using rangetest::RangeModel;
  using P = CSettingRange;
  struct RangeCase {
    const char* control;
    std::function<void(RangeModel&)> before;
    std::function<void(rangetest::World&)> edit;
    QStringList sets;
    // What the control shows and the target's cell of the item afterwards.
    std::function<QString(rangetest::World&)> shown;
    QString shows;
    int item;
    QString cell;
    int syncField;
    QStringList reads;
  };
  const QStringList reload = {"1/1", "0/1", "0/2", "1/1", "1/2"};
  const QStringList stepReads = QStringList({"0/1", "0/2", "1/1", "1/2"}) + reload;
  const auto none = [](RangeModel&) {};
  const auto sensorOn = [](RangeModel& m) { m.elements[0].terminal = 1; };
  const RangeCase cases[] = {
      {"voltage range step",
       [](RangeModel& m) { m.elements[0].voltageRange = m.voltage[3].row; },
       [](rangetest::World& w) { w.Click(P::kVoltageDown); },
       {"SetRangeParam 1 el=1 mask=0x80"},
       [](rangetest::World& w) { return w.panel->Record().VoltageRangeLabel; }, "60V",
       panel::range::VoltageRange, "60V", panel::range::VoltageRange, stepReads},
      {"current range step",
       [](RangeModel& m) { m.elements[0].currentRange = m.DirectRows(0)[2].row; },
       [](rangetest::World& w) { w.Click(P::kCurrentDown); },
       {"SetRangeParam 1 el=1 mask=0x10"},
       [](rangetest::World& w) { return w.panel->Record().CurrentRangeLabel; }, "2A",
       panel::range::CurrentRange, "2A", panel::range::CurrentRange, reload},
      {"voltage auto range", none, [](rangetest::World& w) { w.Click(P::kVoltageAuto); },
       {"SetRangeParam 1 el=1 mask=0x40"},
       [](rangetest::World& w) { return QString::number(w.panel->Record().VoltageAuto); }, "1",
       panel::range::VoltageAuto, "ON", panel::range::VoltageAuto, reload},
      {"current auto range", none, [](rangetest::World& w) { w.Click(P::kCurrentAuto); },
       {"SetRangeParam 1 el=1 mask=0x4"},
       [](rangetest::World& w) { return QString::number(w.panel->Record().CurrentAuto); }, "1",
       panel::range::CurrentAuto, "ON", panel::range::CurrentAuto, reload},
      {"external sensor, which applies the sensor state again", none,
       [](rangetest::World& w) { w.Click(P::kExtSensor); },
       {"SetRangeParam 1 el=1 mask=0x8", "SetRangeParam 1 el=1 mask=0x8"},
       [](rangetest::World& w) { return QString::number(w.panel->Record().Terminal); }, "1",
       panel::range::Terminal, "ON", panel::range::Terminal, reload},
      {"sensor ratio", sensorOn, [](rangetest::World& w) { w.TypeRatio(QStringLiteral("2.5")); },
       {"SetRangeParam 1 el=1 mask=0x2000"},
       [](rangetest::World& w) { return w.panel->RatioText; }, "2.5000",
       panel::range::CurrentSensorRatio, "2.5000", panel::range::CurrentSensorRatio, reload},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.control);
    rangetest::World w;
    w.reg.Add(0, 14, {50, 50});
    c.before(w.reg.Add(1, 14, {50, 50}));
    w.Target(2, 1);
    w.Open();
    w.LoadTree();
    w.ClearSets();
    w.reg.reads->clear();
    w.syncCalls.clear();
    c.edit(w);
    EXPECT_EQ(w.Sets(), c.sets);
    EXPECT_EQ(c.shown(w), c.shows);
    EXPECT_EQ(w.Cell(c.item, 1, 1), c.cell);
    EXPECT_EQ(w.syncCalls, QStringList({QStringLiteral("%1 1/1 %2 0 1").arg(kSettingRange).arg(c.syncField)}));
    QStringList reads;
    for (const QString& line : *w.reg.reads) reads << ReadOf(line);
    EXPECT_EQ(reads, c.reads) << w.reg.reads->join(u'\n').toStdString();
  }
}

// The display panel's area mode on instrument 1 (number 2) of two: sent
// once; the display groups are read for the panel's record and its pages
// and once per instrument for the tree.
TEST(EditReload, ADisplayAreaModeIsSentOnceAndReloadsItsPanelOnce) {
  displaytest::World w;
  const displaytest::Qx7300Display records(true, true);
  w.Add(0, displaytest::kQX7300, records);
  displaytest::DisplayEquipment& target = w.Add(1, displaytest::kQX7300, records);
  w.Target(2);
  CSettingDisplay& p = w.Open();
  w.LoadTree();
  displaytest::Qx7300Display after = records;
  after.display.Mode1.current = 1;
  after.AnswerTo(target);
  w.reg.ClearLog();
  w.syncs.clear();
  displaytest::World::Choose(p, CSettingDisplay::kMode1Combo, 1);
  EXPECT_EQ(w.Sets(), QStringList({"1 SetDisplayParam mask=0x4 element=1"}));
  EXPECT_EQ(displaytest::World::ListOf(p, CSettingDisplay::kMode1Combo).GetCurSel(), 1);
  EXPECT_EQ(w.tree.Cell(kSettingDisplay, {}, 2, 1, 0), QStringLiteral("Wave"));
  EXPECT_EQ(w.syncs, QStringList({QStringLiteral("%1 1 2 1").arg(kSettingDisplay)}));
  // After the set: the target's groups for the panel and its pages, then
  // every instrument's for the tree; nothing after that.
  const QStringList log = w.reg.Log();
  QStringList reads;
  for (const QString& line : log.mid(log.indexOf(w.Sets().value(0)) + 1).filter(QStringLiteral(" GetDisplay")))
    reads << line.section(u' ', 0, 1);
  QStringList expected;
  for (const char* instrument : {"1", "0", "1"})
    for (const char* group : {"Display", "DisplayNumeric", "DisplayWave", "DisplayTrend", "DisplayBar", "DisplayVector"})
      expected << QStringLiteral("%1 Get%2Param").arg(QLatin1String(instrument), QLatin1String(group));
  EXPECT_EQ(reads, expected) << log.join(u'\n').toStdString();
}

// The display panel's pages, on instrument 1 (number 2) of two, with the
// panel on both pages as the host holds it (a sync reloads the copy on the
// other page): each change goes out once, the page reloads its field and
// the fields that follow it, the tree reads each instrument once, and only
// the other page's copy reloads after that (once); the control and the
// target's tree cell show what the instrument reports.
TEST(EditReload, ADisplayPageChangeIsSentOnceAndReloadsOnce) {
  using displaytest::Qx7300Display;
  using displaytest::World;
  struct PageCase {
    const char* change;
    int page;
    std::function<void(Qx7300Display&)> after;
    std::function<void(CSettingDisplayPage&)> edit;
    std::function<QString(CSettingDisplayPage&)> shown;
    QString set;
    int item;  // the tree row, also the display panel's field synced
    QString cell;
    // The page's reads of the target after the set, before the tree's.
    QStringList pageReads;
    // A sibling page's whole read after the other copy's reload.
    QString siblingRead;
    // The change is made on the favourites page's copy.
    bool onFavourites = false;
  };
  const auto list = [](int id, int index) {
    return [id, index](CSettingDisplayPage& page) { World::Choose(page, id, index); };
  };
  const auto listShows = [](int id) {
    return [id](CSettingDisplayPage& page) {
      return World::ListOf(page, id).GetLBText(World::ListOf(page, id).GetCurSel());
    };
  };
  const PageCase cases[] = {
      {"numeric format, which moves both areas' page number", kPageNumeric,
       [](Qx7300Display& r) { r.numeric.Format1.current = 1; }, list(CSettingDisplayNumeric::kFormatList, 1),
       listShows(CSettingDisplayNumeric::kFormatList), "1 SetDisplayNumericParam mask=0x2 element=1", 5, "8 Items",
       {"1 GetDisplayNumericParam mask=0x2 element=1", "1 GetDisplayNumericParam mask=0x4 element=0"}, {}},
      {"wave time/div", kPageWave, [](Qx7300Display& r) { r.wave.TimeDiv1.current = 2; },
       list(CSettingDisplayWave::kTimeDivList, 2), listShows(CSettingDisplayWave::kTimeDivList),
       "1 SetDisplayWaveParam mask=0x4 element=1", 9, "5ms", {"1 GetDisplayWaveParam mask=0x4 element=1"}, {}},
      {"wave trigger level, typed", kPageWave,
       [](Qx7300Display& r) { r.wave.TriggerLevel = Real(7, 50.0, -100.0, 100.0); },
       [](CSettingDisplayPage& page) {
         page.GetDlgItem(CSettingDisplayWave::kLevelEdit)->SetWindowText(QStringLiteral("50"));
         page.SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(CSettingDisplayWave::kLevelEdit, fw::EN_KILLFOCUS), 0);
       },
       [](CSettingDisplayPage& page) { return page.GetDlgItemText(CSettingDisplayWave::kLevelEdit); },
       "1 SetDisplayWaveParam mask=0x40 element=1", 13, "50.0", {"1 GetDisplayWaveParam mask=0x40 element=1"},
       {}},
      {"trend graticule, which the wave page shares", kPageTrend,
       [](Qx7300Display& r) {
         r.trend.Graticule1.current = 1;
         r.wave.Graticule1.current = 1;
       },
       list(1274, 1), listShows(1274), "1 SetDisplayTrendParam mask=0x20 element=1", 29, "ON",
       {"1 GetDisplayTrendParam mask=0x20 element=1"}, "1 GetDisplayWaveParam mask=0xffffffff element=0"},
      {"trend graticule, on the favourites page's copy", kPageTrend,
       [](Qx7300Display& r) {
         r.trend.Graticule1.current = 1;
         r.wave.Graticule1.current = 1;
       },
       list(1274, 1), listShows(1274), "1 SetDisplayTrendParam mask=0x20 element=1", 29, "ON",
       {"1 GetDisplayTrendParam mask=0x20 element=1"}, "1 GetDisplayWaveParam mask=0xffffffff element=0", true},
      {"bar start order, which bounds the end order", kPageBar, [](Qx7300Display& r) { r.bar.StartOrder1.current = 1; },
       list(CSettingDisplayBar::kStartList, 1), listShows(CSettingDisplayBar::kStartList),
       "1 SetDisplayBarParam mask=0x4 element=1", 21, "1",
       {"1 GetDisplayBarParam mask=0x4 element=1", "1 GetDisplayBarParam mask=0x8 element=1"}, {}},
      {"vector numeric", kPageVector, [](Qx7300Display& r) { r.vector.Numeric1.current = 0; },
       list(CSettingDisplayVector::kNumericList, 0), listShows(CSettingDisplayVector::kNumericList),
       "1 SetDisplayVectorParam mask=0x4 element=1", 36, "OFF", {"1 GetDisplayVectorParam mask=0x4 element=1"}, {}},
  };
  // A whole read of every display group of an instrument.
  const auto whole = [](const QLatin1String& instrument) {
    QStringList out;
    for (const char* group : {"Display", "DisplayNumeric", "DisplayWave", "DisplayTrend", "DisplayBar", "DisplayVector"})
      out << QStringLiteral("%1 Get%2Param").arg(instrument, QLatin1String(group));
    return out;
  };
  for (const PageCase& c : cases) {
    SCOPED_TRACE(c.change);
    World w;
    const Qx7300Display records;
    w.Add(0, displaytest::kQX7300, records);
    displaytest::DisplayEquipment& target = w.Add(1, displaytest::kQX7300, records);
    w.Target(2);
    // The copy on the favourites page, and a host that reloads the copy on
    // the page the sync does not come from.
    fw::Wnd favouritesPage;
    favouritesPage.Create(0, fw::RECT{0, 0, 340, 520}, nullptr, 0);
    CSettingDisplay favourite;
    QStringList syncs;
    panelkit::SetPanelHostCalls(
        {[] { return false; },
         [&](CSettingBase* sender, int key, int eq, int el, int field, int arg, bool updateTree, int,
             const std::vector<int>*) {
           syncs << QStringLiteral("%1 %2/%3 %4 %5 %6").arg(key).arg(eq).arg(el).arg(field).arg(arg).arg(updateTree);
           CSettingBase* other = sender == &favourite ? static_cast<CSettingBase*>(w.panel.get()) : &favourite;
           if (other && other->GetSafeHwnd()) other->SyncLoadData(eq, el, field, arg);
         },
         [&](const CSettingBase* p) { return p == &favourite ? 0 : 1; },
         [&](int key, int where) -> CSettingBase* {
           if (key != kSettingDisplay) return nullptr;
           return where == 0 ? static_cast<CSettingBase*>(&favourite) : w.panel.get();
         }});
    ASSERT_TRUE(favourite.Create(CSettingDisplay::kTemplateId, &favouritesPage));
    CSettingDisplay& p = w.Open();
    w.LoadTree();
    Qx7300Display after = records;
    c.after(after);
    after.AnswerTo(target);
    w.reg.ClearLog();
    CSettingDisplay& edited = c.onFavourites ? favourite : p;
    CSettingDisplay& other = c.onFavourites ? p : favourite;
    CSettingDisplayPage& page = *edited.Page(c.page);
    c.edit(page);
    uitest::deliverPosted();  // a sibling page's message
    EXPECT_EQ(w.Sets(), QStringList({c.set}));
    EXPECT_EQ(c.shown(page), c.cell);
    ParameterTree::Path path;
    for (const auto& [rowPath, item] : w.tree.Rows(kSettingDisplay))
      if (item == c.item) path = rowPath;
    EXPECT_EQ(w.tree.Cell(kSettingDisplay, path, c.item, 1, 0), c.cell);
    // The other page's copy shows the instrument's choice too.
    EXPECT_EQ(c.shown(*other.Page(c.page)), c.shown(page));
    // A setting the wave page shares (same list) shows on both copies'
    // wave pages.
    if (!c.siblingRead.isEmpty())
      for (CSettingDisplay* copy : {&p, &favourite}) EXPECT_EQ(c.shown(*copy->Page(kPageWave)), c.cell);
    EXPECT_EQ(syncs, QStringList({QStringLiteral("%1 1/0 %2 0 1").arg(kSettingDisplay).arg(c.item)}));
    const QStringList log = w.reg.Log();
    QStringList reads;
    for (const QString& line : log.mid(log.indexOf(c.set) + 1).filter(QStringLiteral(" GetDisplay")))
      reads << (c.pageReads.contains(line) ? line : line.section(u' ', 0, 1));
    QStringList expected = c.pageReads;
    expected << whole(QLatin1String("0")) << whole(QLatin1String("1")) << whole(QLatin1String("1"));
    if (!c.siblingRead.isEmpty()) expected << c.siblingRead.section(u' ', 0, 1);
    EXPECT_EQ(reads, expected) << log.join(u'\n').toStdString();
    favourite.ClearInstance(0);
    favourite.DestroyWindow();
  }
}

// The wave panel's settings are the display panel's wave page's too: an
// edit in the wave panel on instrument 1 (number 2) of two, with the display
// panel on both pages, goes out once, and each display copy reads the
// target's display groups once while the tree reads each instrument's once;
// no copy reloads the other. Both copies' wave pages and the display tree
// show what the instrument reports, on each of the wave panel's roads and
// after the update rate's notice, which reaches each copy by itself and
// reloads only the target's rows.
TEST(EditReload, AWavePanelEditReloadsEachDisplayCopyOnce) {
  using displaytest::Qx7300Display;
  using displaytest::World;
  struct WaveCase {
    const char* road;
    std::function<void(Qx7300Display&, WaveParam&)> after;
    std::function<void(CSettingWave&, World&)> edit;
    QString set;
    QString sync;
    int item;  // the display tree's row of the setting
    QString cell;
    // What a display copy's wave page shows of the setting.
    std::function<QString(CSettingDisplayPage&)> shown;
    // The display groups' reads after the set.
    QStringList reads;
  };
  const auto timeDiv = [](Qx7300Display& d, WaveParam& r) {
    d.wave.TimeDiv1.current = 2;
    r.TimeDiv.current = 2;
  };
  const auto timeDivShown = [](CSettingDisplayPage& page) {
    fw::ComboBox& list = World::ListOf(page, CSettingDisplayWave::kTimeDivList);
    return list.GetLBText(list.GetCurSel());
  };
  // A whole read of every display group of an instrument.
  const auto whole = [](const char* instrument) {
    QStringList out;
    for (const char* group :
         {"Display", "DisplayNumeric", "DisplayWave", "DisplayTrend", "DisplayBar", "DisplayVector"})
      out << QStringLiteral("%1 Get%2Param").arg(QLatin1String(instrument), QLatin1String(group));
    return out;
  };
  // The favourites page's copy, the tree, the setting page's copy.
  const QStringList copiesAndTree = whole("1") + whole("0") + whole("1") + whole("1");
  const WaveCase cases[] = {
      {"a list", timeDiv, [](CSettingWave& p, World&) { World::Choose(p, CSettingWave::kTimeDivList, 2); },
       "1 SetWaveParam mask=0x2 element=0", QStringLiteral("%1 1/0 1 0 1").arg(kSettingWave), 9, "5ms", timeDivShown,
       copiesAndTree},
      {"the typed level",
       [](Qx7300Display& d, WaveParam& r) {
         d.wave.TriggerLevel = Real(7, 50.0, -100.0, 100.0);
         r.TriggerLevel = Real(7, 50.0, -100.0, 100.0);
       },
       [](CSettingWave& p, World&) {
         p.SetDlgItemText(CSettingWave::kLevelEdit, QStringLiteral("50"));
         p.SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(CSettingWave::kLevelEdit, fw::EN_KILLFOCUS), 0);
       },
       "1 SetWaveParam mask=0x20 element=0", QStringLiteral("%1 1/0 5 0 1").arg(kSettingWave), 13, "50.0",
       [](CSettingDisplayPage& page) { return page.GetDlgItemText(CSettingDisplayWave::kLevelEdit); }, copiesAndTree},
      {"a tree cell", timeDiv,
       [](CSettingWave& p, World& w) {
         w.tree.Type(kSettingWave, {}, panel::wave::TimeDiv, 1, 0, QStringLiteral("5ms"));
         p.ApplyTreeEdit(1, 0, kSettingWave, panel::wave::TimeDiv);
       },
       "1 SetWaveParam mask=0x2 element=0", QString(), 9, "5ms", timeDivShown, copiesAndTree},
      // Each copy reads its records once.
      {"the update rate's notice", timeDiv,
       [](CSettingWave&, World&) {
         for (int place : {kPlaceFavorites, kPlaceSetting})
           panelkit::PanelOf(kSettingDisplay, place)->PostMessage(fw::WM_PANEL_RELOAD, 0, 1);
       },
       QString(), QString(), 9, "5ms", timeDivShown, whole("1") + whole("1")},
  };
  for (const WaveCase& c : cases) {
    SCOPED_TRACE(c.road);
    World w;
    RegisterSettingWave();
    const Qx7300Display records;
    WaveParam wave;
    wave.TimeDiv = records.wave.TimeDiv1;
    wave.TriggerMode = records.wave.TriggerMode;
    wave.TriggerSource = records.wave.TriggerSource;
    wave.TriggerSlope = records.wave.TriggerSlope;
    wave.TriggerLevel = records.wave.TriggerLevel;
    w.Add(0, displaytest::kQX7300, records).Answer(wave);
    displaytest::DisplayEquipment& target = w.Add(1, displaytest::kQX7300, records);
    target.Answer(wave);
    w.Target(2);
    // The display panel on both pages and the wave panel on the setting
    // page, in a host that reloads the other page's copy of a synced panel.
    fw::Wnd favouritesPage;
    favouritesPage.Create(0, fw::RECT{0, 0, 340, 520}, nullptr, 0);
    CSettingDisplay favourite;
    CSettingWave wavePanel;
    QStringList syncs;
    const auto panelOf = [&](int key, int where) -> CSettingBase* {
      if (key == kSettingDisplay) return where == 0 ? static_cast<CSettingBase*>(&favourite) : w.panel.get();
      if (key == kSettingWave && where == 1) return &wavePanel;
      return nullptr;
    };
    const auto placeOf = [&](const CSettingBase* p) { return p == &favourite ? 0 : 1; };
    panelkit::SetPanelHostCalls(
        {[] { return false; },
         [&](CSettingBase* sender, int key, int eq, int el, int field, int arg, bool updateTree, int,
             const std::vector<int>*) {
           syncs << QStringLiteral("%1 %2/%3 %4 %5 %6").arg(key).arg(eq).arg(el).arg(field).arg(arg).arg(updateTree);
           CSettingBase* other = panelOf(key, 1 - placeOf(sender));
           if (other && other->GetSafeHwnd()) other->SyncLoadData(eq, el, field, arg);
         },
         placeOf, panelOf});
    ASSERT_TRUE(favourite.Create(CSettingDisplay::kTemplateId, &favouritesPage));
    w.Open();
    w.LoadTree();
    ASSERT_TRUE(wavePanel.Create(CSettingWave::kTemplateId, &w.wavePage));
    PendingLoadCount() = 1;
    wavePanel.StartLoadData(1);
    ASSERT_TRUE(uitest::pumpUntil([] { return PendingLoadCount() == 0; }));
    uitest::deliverPosted();
    Qx7300Display afterDisplay = records;
    WaveParam afterWave = wave;
    c.after(afterDisplay, afterWave);
    afterDisplay.AnswerTo(target);
    target.Answer(afterWave);
    w.reg.ClearLog();
    c.edit(wavePanel, w);
    uitest::deliverPosted();
    EXPECT_EQ(w.Sets(), c.set.isEmpty() ? QStringList() : QStringList({c.set}));
    for (CSettingDisplay* copy : {&favourite, w.panel.get()}) EXPECT_EQ(c.shown(copy->WavePage()), c.cell);
    ParameterTree::Path path;
    for (const auto& [rowPath, item] : w.tree.Rows(kSettingDisplay))
      if (item == c.item) path = rowPath;
    EXPECT_EQ(w.tree.Cell(kSettingDisplay, path, c.item, 1, 0), c.cell);
    EXPECT_EQ(syncs, c.sync.isEmpty() ? QStringList() : QStringList({c.sync}));
    const QStringList log = w.reg.Log();
    QStringList reads;
    const qsizetype after = c.set.isEmpty() ? 0 : log.indexOf(c.set) + 1;
    for (const QString& line : log.mid(after).filter(QStringLiteral(" GetDisplay"))) reads << line.section(u' ', 0, 1);
    EXPECT_EQ(reads, c.reads) << log.join(u'\n').toStdString();
    wavePanel.ClearInstance(1);
    wavePanel.DestroyWindow();
    favourite.ClearInstance(0);
    favourite.DestroyWindow();
  }
}

// The scaling panel's current-sensor preset on element 1 of instrument 1
// (number 2) of two QX9600s: sent once, the group read for the panel's
// record of the element and once per column of the tree, and the range
// panels of both pages show the current range again before the other
// page's copy reloads.
TEST(EditReload, AScalingPresetIsSentOnceAndReloadsItsPanelOnce) {
  wstest::World<CSettingScaling> w;
  RegisterSettingScaling();
  ScalingParam record;
  record.ScalingOn = OnOff(0);
  record.VTRatio = Real(7, 1.0, 0.0001, 99999.9999);
  record.CTRatio = Real(7, 1.0, 0.0001, 99999.9999);
  record.ScalingFactor = Real(7, 1.0, 0.0001, 99999.9999);
  record.CTPreset = List({"KS65", "KS250", "Others"}, 0);
  for (int index : {0, 1}) w.Add(index, modelkind::QX9600, 1, {0}).Answer(record);
  w.Target(2, 1);
  w.Open();
  w.LoadTree();
  ScalingParam after = record;
  after.CTPreset.current = 1;
  // The instrument reports the preset as scripted here (its set keeps no
  // record of its own).
  w.Model(1).echoScaling = false;
  w.Model(1).Answer(after);
  w.ClearAll();
  w.Choose(1, CSettingScaling::kPresetCombo, 1);
  EXPECT_EQ(w.Log(QStringLiteral(" Set")), QStringList({"1 SetScalingParam mask=0x20 element=1"}));
  EXPECT_EQ(w.List(1, CSettingScaling::kPresetCombo).GetLBText(w.List(1, CSettingScaling::kPresetCombo).GetCurSel()),
            QStringLiteral("KS250"));
  EXPECT_EQ(w.tree.Cell(kSettingScaling, {}, panel::scaling::CTPreset, 1, 1), QStringLiteral("KS250"));
  EXPECT_EQ(w.journal, QStringList({"2@0 ReloadPanel 1 1", "2@1 ReloadPanel 1 1"}));
  EXPECT_EQ(w.syncs, QStringList({QStringLiteral("%1 1/1 %2 1").arg(kSettingScaling).arg(int(panel::scaling::CTPreset))}));
  QStringList reads;
  for (const QString& line : w.Log(QStringLiteral(" GetScalingParam"))) reads << ReadOf(line);
  EXPECT_EQ(reads, QStringList({"1/1", "0/0", "0/1", "1/0", "1/1"})) << w.log->Lines().join(u'\n').toStdString();
}

// The harmonic groups panel: a click putting element 2 of instrument 1
// (number 2) of two into group 2 goes out once; the group is read for the
// panel's record and once per instrument for the tree.
TEST(EditReload, AHarmonicGroupClickIsSentOnceAndReloadsItsPanelOnce) {
  const auto groups = [](int elementInGroup2) {
    HarmGroupParam r;
    for (int e = 0; e < 7; ++e) {
      ParamItem& item = r.ElementGroup[static_cast<std::size_t>(e)];
      item.kind = 2;
      item.AddInt(1);
      item.AddInt(2);
      item.current = e + 1 == elementInGroup2 ? 1 : 0;
    }
    for (int g = 0; g < 2; ++g) {
      HarmGroupSettings& s = r.Group[static_cast<std::size_t>(g)];
      s.PllSource = List({"U1", "I1", "U2"}, g);
      s.MinOrder = List({"0", "1"}, 1);
      s.MaxOrder = List({"1", "50", "500"}, 2);
      s.ThdFormula = List({"1/Total", "1/Fundamental"}, 0);
      s.FftPoints = List({"8192", "1024"}, 0);
    }
    return r;
  };
  harmtest::World<CSettingHarmGroup> w;
  RegisterSettingHarmGroup();
  w.Add(0, 14, 3).Answer(groups(0));
  w.Add(1, 14, 3).Answer(groups(0));
  w.Target(2);
  w.Open();
  w.LoadTree();
  w.Model(1).Answer(groups(2));
  w.reg.ClearLog();
  w.syncs.clear();
  harmtest::ClickCell(w.panel->ElementList(), 1, 2);
  EXPECT_EQ(w.reg.Log().filter(QStringLiteral(" Set")), QStringList({"1 SetHarmGroupParam mask=0x8 element=2"}));
  EXPECT_EQ(w.tree.Cell(kSettingHarmGroup, {1}, 3, 1, 0), QStringLiteral("2"));
  EXPECT_EQ(w.syncs, QStringList({QStringLiteral("%1 1/0 3 1").arg(kSettingHarmGroup)}));
  QStringList reads;
  for (const QString& line : w.reg.Log().filter(QStringLiteral(" GetHarmGroupParam"))) reads << ReadOf(line);
  EXPECT_EQ(reads, QStringList({"1/0", "0/0", "1/0"})) << w.reg.Log().join(u'\n').toStdString();
}

// The D/A output panel: channel 4's function chosen in its list on
// instrument 1 (number 2) of two goes out once; the group is read for the
// panel's record and once per instrument for the tree.
TEST(EditReload, AChannelsFunctionIsSentOnceAndReloadsItsPanelOnce) {
  datest::World w;
  w.reg.Add(0).Answer(datest::DA(20));
  w.reg.Add(1).Answer(datest::DA(20));
  w.Target(2);
  w.Open();
  w.LoadTree();
  DAOutputParam after = datest::DA(20);
  after.Channel[3].Function.current = 2;
  w.reg.models[1]->Answer(after);
  w.ClickCell(3, CSettingDAOutput::kFunction);
  w.list().SetFocus();
  uitest::deliverPosted();
  w.reg.ClearLog();
  w.syncs.clear();
  w.Choose(3, CSettingDAOutput::kFunction, 2);
  EXPECT_EQ(w.Sets(), QStringList({"1 SetDAOutputParam mask=0x2 element=4"}));
  EXPECT_EQ(w.Cell(3, CSettingDAOutput::kFunction), QStringLiteral("Uk"));
  EXPECT_EQ(w.tree.Cell(datest::kKey, {129}, 6 * 3 + 1, 1, 0), QStringLiteral("Uk"));
  EXPECT_EQ(w.syncs, QStringList({"12 1/4 1 1 129"}));
  QStringList reads;
  for (const QString& line : w.reg.Log().filter(QStringLiteral(" GetDAOutputParam"))) reads << ReadOf(line);
  EXPECT_EQ(reads, QStringList({"1/0", "0/0", "1/0"})) << w.reg.Log().join(u'\n').toStdString();
}

// The user-defined functions panel: function 4's check box on instrument
// 1 (number 2) of two goes out once; the group is read for the panel's
// record and once per instrument for the tree.
TEST(EditReload, AUserFunctionsStateIsSentOnceAndReloadsItsPanelOnce) {
  const auto functions = [](int on) {
    UDefParam r;
    r.Available = 30;
    for (int k = 0; k < 6; ++k) {
      UDefItem item;
      item.State = k + 1 == on ? 1 : 0;
      item.Number = QString::number(k + 1);
      item.Name = QStringLiteral("F%1").arg(k + 1);
      item.Unit = QStringLiteral("W");
      item.Expression = QStringLiteral("URMS(E1)");
      r.Items.push_back(item);
    }
    return r;
  };
  harmtest::World<CSettingUDef> w;
  RegisterSettingUDef();
  w.Add(0, 7).Answer(functions(0));
  w.Add(1, 7).Answer(functions(0));
  w.Target(2);
  CSettingUDef& p = w.Open();
  w.LoadTree();
  w.Model(1).Answer(functions(4));
  w.reg.ClearLog();
  w.syncs.clear();
  p.List().SetCheck(3, true);
  p.SendMessage(fw::WM_LIST_ITEMCLICK, 3, 0);
  EXPECT_EQ(w.reg.Log().filter(QStringLiteral(" Set")), QStringList({"1 SetUDefParam mask=0x2 element=4"}));
  EXPECT_TRUE(p.List().GetCheck(3));
  EXPECT_EQ(w.tree.Cell(kSettingUDefFunction, {323}, 13, 1, 0), QStringLiteral("ON"));
  EXPECT_EQ(w.syncs, QStringList({QStringLiteral("%1 1/0 1 1").arg(kSettingUDefFunction)}));
  QStringList reads;
  for (const QString& line : w.reg.Log().filter(QStringLiteral(" GetUDefParam"))) reads << ReadOf(line);
  EXPECT_EQ(reads, QStringList({"1/0", "0/0", "1/0"})) << w.reg.Log().join(u'\n').toStdString();
}

// The motor/auxiliary panel's first unit mode on instrument 1 (number 2)
// of two: sent once; the group is read for the panel's record of the unit
// and once per unit of every instrument for the tree.
TEST(EditReload, AMotorAuxModeIsSentOnceAndReloadsItsPanelOnce) {
  motorauxtest::MotorAuxWorld w;
  w.Add(0);
  w.Add(1);
  w.Target(2);
  w.Open();
  w.LoadTree();
  w.reg.ClearLog();
  w.Choose(CSettingMotorAux::kMode1, 2);
  EXPECT_EQ(w.Sets(), QStringList({QStringLiteral("1 SetMotorAuxParam mask=%1 element=1").arg(motorauxtest::Mask(0, 2))}));
  EXPECT_EQ(w.panel->Records()[0].MtrConfig[0].current, 2);
  QStringList reads;
  for (const QString& line : w.reg.Log().filter(QStringLiteral(" GetMotorAuxParam"))) reads << ReadOf(line);
  EXPECT_EQ(reads, QStringList({"1/1", "0/1", "0/2", "1/1", "1/2"})) << w.reg.Log().join(u'\n').toStdString();
  EXPECT_EQ(w.syncs, QStringList({QStringLiteral("%1 1/0 2 0 1").arg(kSettingMotorAux)}));
}

TEST(EditReload, TheOtherPageReloadsOnlyAfterAWriteThatWentThroughAndShowsTheGroupOnlyWhenSent) {
  struct Case {
    const char* name;
    int answer;
    std::function<bool(int)> goesOn;
    QStringList syncs;
  };
  const Case cases[] = {
      {"sent", 0, nullptr, {"7 2/1 3 0 1"}},
      {"refused by the instrument", 863, nullptr, {}},
      {"nothing to send, where only a send goes on", -1, nullptr, {}},
      {"nothing to send, where that goes on", -1, panelkit::SetResultGoesOn, {"7 2/1 3 0 0"}},
      {"refused, where nothing to send goes on", 863, panelkit::SetResultGoesOn, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QStringList syncs;
    panelkit::SetPanelHostCalls(
        {nullptr,
         [&](CSettingBase*, int key, int eq, int el, int field, int arg, bool updateTree, int, const std::vector<int>*) {
           syncs << QStringLiteral("%1 %2/%3 %4 %5 %6").arg(key).arg(eq).arg(el).arg(field).arg(arg).arg(updateTree);
         },
         nullptr, nullptr});
    int writes = 0;
    const bool wentOn = panelkit::ApplyControlChange(
        nullptr, 7, {2, 1, 3, 0, true},
        [&] {
          ++writes;
          return c.answer;
        },
        c.goesOn);
    panelkit::SetPanelHostCalls({});
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(wentOn, !c.syncs.isEmpty());
    EXPECT_EQ(syncs, c.syncs);
  }
}

}  // namespace

}  // namespace edit_reload_test
