// One panel refreshing another, with the real classes on the real host:
// both panels on the favourites page and on the setting page, the change
// made on the setting page, and the other panel's controls on both pages
// showing what its instrument now reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "framework/ui/Button.h"
#include "framework/ui/ComboBox.h"
#include "panels/motor/CSettingAux.h"
#include "panels/settings/CSettingDelta.h"
#include "panels/display/CSettingDisplay.h"
#include "panels/display/CSettingDisplayPages.h"
#include "panels/settings/CSettingEfficiency.h"
#include "panels/filter/CSettingFilter.h"
#include "panels/settings/CSettingHarmGroup.h"
#include "panels/settings/CSettingIntegration.h"
#include "panels/settings/CSettingMeasure.h"
#include "panels/range/CSettingRange.h"
#include "panels/settings/CSettingScaling.h"
#include "panels/settings/CSettingSyncSrc.h"
#include "panels/selectors/CSettingTarget.h"
#include "panels/settings/CSettingUpdateRate.h"
#include "panels/settings/CSettingWave.h"
#include "panels/settings/CSettingWiring.h"
#include "panels/base/SettingKey.h"
#include "DisplayTestWorld.h"
#include "FilterPanelTestWorld.h"
#include "PanelKitTestWorld.h"
#include "RangePanelTestModel.h"
#include "SettingHostFixture.h"

namespace panel_links_integration_test {

namespace {

using namespace panelkittest;

// The tests here run on this one model id: the range test writes it into its registry entry by
// hand, the others pass it to Add.
constexpr int kQX7300E = 14;

// The host with real panels for some keys (stand-ins answer for the others)
// and the program's target lookup.
class PanelLinks : public hosttest::SettingHostWorld {
 protected:
  // The base world is torn down first, while the panel factories and the target lookup are still
  // in place. Only then are the factories dropped and the lookup that OpenOnBothPages installed
  // switched off, so neither carries over into the next test.
  void TearDown() override {
    hosttest::SettingHostWorld::TearDown();
    reals.clear();
    InstallSettingTargetLookup(false);
  }
  template <class Panel>
  void UseReal(int key, void (*registerPanel)()) {
    // The lambda captures nothing, since the panel class is fixed by the template argument. The
    // factory object has to outlive the host's panels, so it is held in reals until TearDown and
    // not in a local.
    reals.push_back(std::make_unique<ScopedPanelFactory>(key, [] { return std::make_unique<Panel>(); }));
    registerPanel();
  }
  // The host with the keys' panels on both pages, target instrument 1,
  // element 1.
  void OpenOnBothPages(const std::vector<int>& keys) {
    // The lookup goes in before the host opens, so that the choice of target further down is
    // already answered by the program's own lookup.
    InstallSettingTargetLookup(true);
    Open();
    host->CreateSettingDialog();
    // FindSettingDialog yields the setting page's panel of the key, and this call puts the same
    // key on the favourites page. From here on Copy finds one panel of the key on each page.
    for (int key : keys) host->FavoriteSettingDialog(host->FindSettingDialog(key), true, key, true);
    // Messages posted while the pages were built are handled now, before a target is chosen, so
    // that they do not mix with the loads the choice starts.
    uitest::deliverPosted();
    // A failed ASSERT returns from this helper and not from the test that called it, which then
    // runs on into its own checks. The tests put their instrument at registry index 0, and that is
    // the one chosen here.
    ASSERT_TRUE(ChooseTarget(1, 1));
    ASSERT_TRUE(LoadsFinish());
  }
  // Finds the key's panel on one page and casts it. Null means either that the page has no such
  // entry or that the entry is of another class, so a check against null with a concrete class
  // covers both. CSettingBase is enough where a test just reads controls by their id.
  template <class Panel>
  Panel* Copy(int key, int place) {
    // The page's entries are searched on each call, so the result reflects what the page holds at
    // that moment.
    for (PanelEntry& e : host->PageEntries(place))
      if (e.settingKey == key) return dynamic_cast<Panel*>(e.panel.get());
    return nullptr;
  }
  // A list choice as the user makes it.
  static void Choose(fw::Wnd& panel, int id, int index) {
    // The id must name a combo box of this very window; the result of the cast is used without a
    // check.
    auto& combo = *dynamic_cast<fw::ComboBox*>(panel.GetDlgItem(id));
    // Setting the selection from code sends no notification, as in Win32, so the CBN_SELCHANGE a
    // user's choice would cause is sent by hand on the next line. SendMessage returns after the
    // handler has run, so what the panel does directly in it is finished when Choose returns;
    // posted messages are not.
    combo.SetCurSel(index);
    panel.SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(id, fw::CBN_SELCHANGE), fw::LPARAM(combo.GetSafeHwnd()));
  }
  // Reads the index from the control and not from a record, so a match shows that the reload got
  // as far as the screen.
  static int Selected(fw::Wnd& panel, int id) { return dynamic_cast<fw::ComboBox*>(panel.GetDlgItem(id))->GetCurSel(); }

  // One entry per UseReal call, each keeping its replacement factory alive until TearDown clears
  // the list.
  std::vector<std::unique_ptr<ScopedPanelFactory>> reals;
};

// ---- Records ----

UpdateRateParam Rate7300E(int rate) {
  // The rate is an index into the list and not a time: 4 selects "1s" and 5 selects "2s".
  UpdateRateParam r;
  r.UpdateRate = List({"50ms", "100ms", "200ms", "500ms", "1s", "2s", "5s", "10s", "20s", "Auto"}, rate);
  r.Timeout = List({"1s", "5s", "10s", "20s"}, 1);
  r.VoltageRectifier = List({"OFF", "ON"}, 0);
  r.CurrentRectifier = List({"OFF", "ON"}, 0);
  r.SensorRectifier = List({"OFF", "ON"}, 0);
  // Arguments of Real are kind, value, lower and upper limit. The range test later replaces this
  // 5.0 by 7.0 and looks for the new number on the panel, so the two must differ.
  r.VoltageLevel = Real(7, 5.0, -100, 100);
  r.CurrentLevel = Real(7, 10.0, -100, 100);
  r.SensorLevel = Real(7, 10.0, -100, 100);
  // Starts on index 1, "100". The filter test sets current to 0 before opening and to 2
  // afterwards, so it can tell both states from this default.
  r.FreqFilter = List({"OFF", "100", "1.6"}, 1);
  return r;
}

// Only the sampling list depends on the argument: 0 is "Auto", 1 is "Clock A". The tests open with
// 0 and answer with 1 later, so a measure panel showing 1 must have loaded again.
MeasureParam Measure(int sampling) {
  MeasureParam r;
  r.SFormula = List({"Urms*Irms", "Umean*Imean"}, 0);
  r.SQFormula = List({"Type1", "Type2"}, 0);
  r.Phase = List({"180 Lead/Lag", "360 degrees"}, 0);
  r.PcFormula = List({"IEC76-1(1976)", "IEC76-1(1993)"}, 0);
  r.P1 = Real(7, 5.0, 0.0001, 9.9999);
  r.P2 = Real(7, 1.0, 0.0001, 9.9999);
  r.SamplingFrequency = List({"Auto", "Clock A"}, sampling);
  r.MaxHold = OnOff(0);
  // -1 sets every bit of the mask, so no field of the record is marked as missing.
  r.Available = -1;
  return r;
}

// The source is an index: 0 is "U1", 2 is "U2". All else stays equal between two calls, which
// leaves the source list as the one sign of a reload.
SyncSrcParam Sync(int source) {
  SyncSrcParam r;
  r.SyncSource = List({"U1", "I1", "U2", "I2", "Ext Clk", "None"}, source);
  r.VoltageRectifier = List({"OFF", "ON"}, 0);
  r.CurrentRectifier = List({"OFF", "ON"}, 0);
  r.SensorRectifier = List({"OFF", "ON"}, 0);
  r.VoltageLevel = Real(7, 5.0, -100, 100);
  r.CurrentLevel = Real(7, 10.0, -100, 100);
  r.SensorLevel = Real(7, 10.0, -100, 100);
  return r;
}

// ---- Filter → measure, update rate ----

TEST_F(PanelLinks, ALineFilterChoiceReloadsTheMeasurePanelAndAFrequencyFilterChoiceTheUpdateRatePanel) {
  UseReal<CSettingFilter>(kSettingFilter, RegisterSettingFilter);
  UseReal<CSettingMeasure>(kSettingMeasure, RegisterSettingMeasure);
  UseReal<CSettingUpdateRate>(kSettingUpdateRate, RegisterSettingUpdateRate);
  hosttest::OptionEquipment& eq = Add(0, kQX7300E, 0, 1);
  // The scripted instrument hands out the record last given for a type and does not work out side
  // effects of a setting. Each test therefore supplies the starting records before the pages open
  // and the changed ones before the choice.
  eq.Answer(filtertest::Qx7300(0, 0));
  eq.Answer(Measure(0));
  UpdateRateParam rate = Rate7300E(4);
  // Rate7300E starts this list at 1; it is moved to 0 so that the later 2 is a change from a known
  // start.
  rate.FreqFilter.current = 0;
  eq.Answer(rate);
  OpenOnBothPages({kSettingFilter, kSettingMeasure, kSettingUpdateRate});
  // Choices are made on the setting page's copy alone. The favourites copies can change just
  // through the links under test.
  auto* filter = Copy<CSettingFilter>(kSettingFilter, kPlaceSetting);
  ASSERT_NE(filter, nullptr);
  // Pins the starting selections on both pages. Without this a panel that had shown the expected
  // value from the beginning would pass as reloaded.
  for (int place : {kPlaceFavorites, kPlaceSetting}) {
    ASSERT_EQ(Selected(*Copy<CSettingBase>(kSettingMeasure, place), CSettingMeasure::kSamplingList), 0);
    ASSERT_EQ(Selected(*Copy<CSettingBase>(kSettingUpdateRate, place), CSettingUpdateRate::kFilterList), 0);
  }

  // The new answers must be in place before the choice, because the linked panels read the
  // instrument as a consequence of it. The filter record takes index 4 too, so the filter panel
  // reads back what was chosen.
  eq.Answer(filtertest::Qx7300(4, 0));
  eq.Answer(Measure(1));
  // Line filter from 0 to 4: the measure panels on both pages should follow from sampling 0 to 1.
  Choose(*filter, CSettingFilter::kLineCombo, 4);
  for (int place : {kPlaceFavorites, kPlaceSetting})
    EXPECT_EQ(Selected(*Copy<CSettingBase>(kSettingMeasure, place), CSettingMeasure::kSamplingList), 1) << place;

  // The line filter stays at 4 from the first half, so the frequency filter, 0 to 2, is the one
  // thing that changes now.
  eq.Answer(filtertest::Qx7300(4, 2));
  rate.FreqFilter.current = 2;
  eq.Answer(rate);
  // Index 2 is "1.6" in the update rate panel's own list, and that panel is expected to show it on
  // both pages.
  Choose(*filter, CSettingFilter::kFreqCombo, 2);
  for (int place : {kPlaceFavorites, kPlaceSetting})
    EXPECT_EQ(Selected(*Copy<CSettingBase>(kSettingUpdateRate, place), CSettingUpdateRate::kFilterList), 2) << place;
}

// ---- AUX → measure ----

TEST_F(PanelLinks, AnAuxLineFilterChoiceReloadsTheMeasurePanelOnBothPages) {
  UseReal<CSettingAux>(kSettingAux, RegisterSettingAux);
  UseReal<CSettingMeasure>(kSettingMeasure, RegisterSettingMeasure);
  // The instrument is given the AUX option, since the AUX panel is the one the change is made on.
  hosttest::OptionEquipment& eq = Add(0, kQX7300E, hosttest::OptAux, 1);
  AuxParam aux;
  aux.Name = {QStringLiteral("Speed"), QStringLiteral("Torque")};
  aux.Unit = {QStringLiteral("rpm"), QStringLiteral("Nm")};
  // Both channels get the same settings: scaling 1.0, range index 3, which is "10V", and automatic
  // ranging off. None of them changes during the test.
  for (int c = 0; c < 2; ++c) {
    aux.Scaling[c] = Real(7, 1.0, 0.0001, 99999.9999);
    aux.Range[c] = List({"1V", "2V", "5V", "10V", "20V"}, 3);
    aux.AutoRange[c] = List({"OFF", "ON"}, 0);
  }
  aux.LineFilter = List({"OFF", "100Hz", "1kHz"}, 0);
  eq.Answer(aux);
  eq.Answer(Measure(0));
  OpenOnBothPages({kSettingAux, kSettingMeasure});
  auto* panel = Copy<CSettingAux>(kSettingAux, kPlaceSetting);
  ASSERT_NE(panel, nullptr);
  for (int place : {kPlaceFavorites, kPlaceSetting})
    ASSERT_EQ(Selected(*Copy<CSettingBase>(kSettingMeasure, place), CSettingMeasure::kSamplingList), 0);

  // The same record is changed and answered again, from index 0, "OFF", to index 2, "1kHz", so
  // that the line filter is the sole difference.
  aux.LineFilter.current = 2;
  eq.Answer(aux);
  eq.Answer(Measure(1));
  Choose(*panel, CSettingAux::kLineFilter, 2);
  // Exactly one write is expected. A second one would mean that a reloaded panel or the copy on
  // the other page wrote the value back to the instrument. On failure the whole call log is
  // printed.
  EXPECT_EQ(eq.Log().filter(QStringLiteral("SetAuxParam")).size(), 1) << eq.Log().join(QLatin1Char('\n')).toStdString();
  for (int place : {kPlaceFavorites, kPlaceSetting})
    EXPECT_EQ(Selected(*Copy<CSettingBase>(kSettingMeasure, place), CSettingMeasure::kSamplingList), 1) << place;
}

// ---- Records of the wiring family ----

WiringParam Wiring(int patternA) {
  WiringParam r;
  r.AvailableFields = 0xF6C;  // three groups, independent, compensation
  r.ElementCount = 3;
  // The text has to agree with the pattern index below. Callers pass 0, for three separate
  // single-phase groups, or 3, for one group over all three elements; every index but 3 gets the
  // first text.
  r.PatternText = patternA == 3 ? QStringLiteral("P3W4") : QStringLiteral("P1W2,P1W2,P1W2");
  const QStringList patterns = {"1P2W", "1P3W", "3P3W", "3P4W", "3V3A"};
  const QStringList elements = {"Element1", "Element2", "Element3"};
  // Group A alone takes the argument: index 3 is "3P4W". Groups B and C stay on "1P2W", and the
  // three groups start at elements 1, 2 and 3.
  r.SigmaAPattern = List(patterns, patternA);
  r.SigmaAElement = List(elements, 0);
  r.SigmaBPattern = List(patterns, 0);
  r.SigmaBElement = List(elements, 1);
  r.SigmaCPattern = List(patterns, 0);
  r.SigmaCElement = List(elements, 2);
  r.ElementIndependent = List({"OFF", "ON"}, 0);
  r.WiringCompensation = List({"OFF", "ON"}, 0);
  return r;
}

// Just the pattern text varies, and the wiring test compares exactly that. Group A's name is
// "3P4W" for either pattern, so it cannot serve as a sign of a reload.
DeltaParam Delta(const QString& pattern) {
  DeltaParam r;
  r.Available = -1;
  r.ElementCount = 3;
  r.WiringPattern = pattern;
  r.WiringA = QStringLiteral("3P4W");
  // Groups B and C are marked as unused by "---", and their type lists below hold that single
  // entry, so index 0 stays a valid selection.
  r.WiringB = QStringLiteral("---");
  r.WiringC = QStringLiteral("---");
  r.DeltaTypeA = List({"Star->Delta"}, 0);
  r.DeltaTypeB = List({"---"}, 0);
  r.DeltaTypeC = List({"---"}, 0);
  r.DeltaMode = List({"RMS", "MEAN", "DC", "RMEAN", "AC"}, 0);
  return r;
}

// As with Delta, the pattern text is the one part that varies and the part the wiring test reads
// back.
EfficiencyParam Efficiency(const QString& pattern) {
  EfficiencyParam r;
  // Every bit but bit 24 is set, so one field counts as not available while all are enabled by the
  // next line.
  r.Available = ~(1 << 24);
  r.Enabled = -1;
  r.ElementCount = 3;
  r.WiringPattern = pattern;
  const QStringList powers = {"OFF", "P1", "P2", "P3", "PsigmaA"};
  // The eight ratio terms are separate members, so the loop goes over their addresses and assigns
  // through the pointer. Each gets its own copy of the list with index 1, "P1", selected.
  for (ParamItem* item : {&r.Eta1Numerator, &r.Eta1Denominator, &r.Eta2Numerator, &r.Eta2Denominator,
                          &r.Eta3Numerator, &r.Eta3Denominator, &r.Eta4Numerator, &r.Eta4Denominator})
    *item = List(powers, 1);
  for (auto* items : {&r.Udef1Items, &r.Udef2Items})
    for (ParamItem& item : *items) item = List({"None", "P1", "P2", "P3"}, 0);
  return r;
}

// ---- Range → synchronization source, update rate, scaling ----

ScalingParam Scaling(double vt) {
  // Only the VT ratio varies. The panel shows it with four decimals, so 2.5 is compared as
  // "2.5000".
  ScalingParam r;
  r.ScalingOn = OnOff(0);
  r.VTRatio = Real(7, vt, 0.0001, 99999.9999);
  r.CTRatio = Real(7, 1.0, 0.0001, 99999.9999);
  r.ScalingFactor = Real(7, 1.0, 0.0001, 99999.9999);
  return r;
}

// A click on one button of the range panel has to reach three other panels on two pages. The
// instrument is a RangeModel here because the test must see the sensor setting arrive in an
// element's state and not just in a log.
TEST_F(PanelLinks, TheRangePanelsExternalSensorSwitchReloadsTheSyncSourceUpdateRateAndScalingPanelsOnBothPages) {
  UseReal<CSettingRange>(kSettingRange, RegisterSettingRange);
  UseReal<CSettingSyncSrc>(kSettingSyncSrc, RegisterSettingSyncSrc);
  UseReal<CSettingUpdateRate>(kSettingUpdateRate, RegisterSettingUpdateRate);
  UseReal<CSettingScaling>(kSettingScaling, RegisterSettingScaling);
  // This is a static member shared by all range panels, so an earlier test may have left another
  // element in it. The checks below look at the first element.
  CSettingRange::CurrentElementIndex = 0;
  auto* eq = new rangetest::RangeModel(QStringLiteral("eq"), kQX7300E, {50, 50, 50});
  // The model is registered by hand and not through Add, so its connected state and the entry's
  // fields are set here.
  eq->Connected = true;
  EquipmentEntry entry;
  entry.Enable = true;
  entry.EqID = kQX7300E;
  entry.Equipment = eq;  // the registry deletes it
  cfg.PutEquipmentEntry(0, entry);
  eq->Answer(Sync(0));
  eq->Answer(Rate7300E(4));
  eq->Answer(Scaling(1.0));
  const std::vector<int> keys = {kSettingRange, kSettingSyncSrc, kSettingUpdateRate, kSettingScaling};
  OpenOnBothPages(keys);
  // Every key must have a panel on both pages before the click, or a missing one would be
  // dereferenced in the checks below.
  for (int key : keys)
    for (int place : {kPlaceFavorites, kPlaceSetting}) ASSERT_NE(Copy<CSettingBase>(key, place), nullptr) << key << "@" << place;
  auto* range = Copy<CSettingRange>(kSettingRange, kPlaceSetting);

  // What the instrument reports once its first element takes the external
  // sensor.
  eq->Answer(Sync(2));
  // The rate itself stays at index 4 and just the voltage level moves, from 5.0 to 7.0. This shows
  // that the whole record is loaded again and not merely the rate.
  UpdateRateParam rate = Rate7300E(4);
  rate.VoltageLevel = Real(7, 7.0, -100, 100);
  eq->Answer(rate);
  eq->Answer(Scaling(2.5));
  auto& sensor = *dynamic_cast<fw::Button*>(range->GetDlgItem(CSettingRange::kExtSensor));
  // Checked first because a disabled button takes no click; the failure would otherwise appear
  // further down as a missing write.
  ASSERT_TRUE(sensor.IsWindowEnabled());
  sensor.Click();
  // Settles that the setting reached element 1 before the links are judged. If it did not, the
  // model's list of writes is printed and the test ends here.
  ASSERT_EQ(eq->elements[0].terminal, 1) << eq->sets->join(QLatin1Char('\n')).toStdString();
  for (int place : {kPlaceFavorites, kPlaceSetting}) {
    // The three panels are checked by one control each: source index 0 to 2, voltage level 5.0 to
    // 7.0 and VT ratio 1.0 to 2.5.
    EXPECT_EQ(Selected(*Copy<CSettingBase>(kSettingSyncSrc, place), CSettingSyncSrc::kSourceList), 2) << place;
    EXPECT_EQ(Copy<CSettingBase>(kSettingUpdateRate, place)->GetDlgItemText(CSettingUpdateRate::kVoltageLevel),
              QStringLiteral("7.0"))
        << place;
    EXPECT_EQ(Copy<CSettingBase>(kSettingScaling, place)->GetDlgItemText(CSettingScaling::kVTEdit),
              QStringLiteral("2.5000"))
        << place;
  }
}

// Both arguments are indexes: mode 1 is "Normal", source 2 is "Ext Clk". The display test changes
// them one after the other, so they must be selectable apart.
WaveParam Wave(int mode, int source) {
  WaveParam r;
  r.TimeDiv = List({"0.05ms", "0.1ms", "1ms"}, 0);
  r.TriggerMode = List({"Auto", "Normal", "OFF"}, mode);
  r.TriggerSource = List({"U1", "I1", "Ext Clk"}, source);
  r.TriggerSlope = List({"Rise", "Fall", "Both"}, 0);
  r.TriggerLevel = Real(7, 12.3, -100.0, 100.0);
  return r;
}

// Fields that are not passed, such as the day of the week, stay zero from the initialization. The
// casts cut to 16 bits, which is enough for the 10000 hours Duration passes as its upper limit.
fw::SYSTEMTIME At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  fw::SYSTEMTIME t{};
  t.wYear = static_cast<fw::WORD>(y);
  t.wMonth = static_cast<fw::WORD>(mo);
  t.wDay = static_cast<fw::WORD>(d);
  t.wHour = static_cast<fw::WORD>(h);
  t.wMinute = static_cast<fw::WORD>(mi);
  t.wSecond = static_cast<fw::WORD>(s);
  return t;
}

// A length of time in a SYSTEMTIME with year, month and day zero; hours are not carried into days.
// Duration(1, 0, 0) is one hour within limits of 0 and 10000 hours.
ParamItem Duration(int hours, int minutes, int seconds) {
  ParamItem item;
  item.kind = 10;
  item.AddRangePair(At(0, 0, 0, hours, minutes, seconds), At(0, 0, 0), At(0, 0, 0, 10000));
  return item;
}

IntegrationParam Integ(int mode) {
  IntegrationParam r;
  // All bits but bit 1 are set, so one field of the record counts as not available.
  r.Available = ~0x2;
  r.Mode = List({"Normal", "Continuous", "R-Normal", "R-Continuous"}, mode);
  r.AutoCal = OnOff(0);
  r.Timer = Duration(1, 0, 0);
  r.TimerLimits = {0, 0, 0, 100000, 59, 59};
  // The start and end times are dates and so cannot use Duration. Kind and range are set by hand,
  // with the value inside limits from 2001 to the end of 2099.
  r.ReserveStart.kind = 8;
  r.ReserveStart.AddRangePair(At(2024, 4, 1, 10), At(2001, 1, 1), At(2099, 12, 31, 23, 59, 59));
  r.ReserveEnd.kind = 8;
  r.ReserveEnd.AddRangePair(At(2024, 1, 1, 10), At(2001, 1, 1), At(2099, 12, 31, 23, 59, 59));
  r.WPType = List({"Charge", "Sold"}, 1);
  r.QMode = List({"RMS", "MEAN", "DC", "RMEAN", "AC"}, 0);
  r.DaTimer = Duration(0, 30, 0);
  r.DaTimerLimits = {0, 0, 0, 100000, 59, 59};
  return r;
}

// Every element in group 1 but those listed in group 2.
HarmGroupParam Groups(std::vector<int> inGroup2 = {}) {
  HarmGroupParam r;
  // All seven slots are filled, although the instruments in these tests have three elements, so no
  // slot is left with an empty list.
  for (int e = 0; e < 7; ++e) {
    ParamItem& item = r.ElementGroup[static_cast<size_t>(e)];
    item.kind = 2;
    item.AddInt(1);
    item.AddInt(2);
    // The argument lists elements counted from 1, while e counts from 0. Groups({2}) gives slot 1
    // the index 1, which is the entry 2, and every other slot the index 0, which is the entry 1.
    item.current = std::find(inGroup2.begin(), inGroup2.end(), e + 1) != inGroup2.end() ? 1 : 0;
  }
  for (int g = 0; g < 2; ++g) {
    HarmGroupSettings& settings = r.Group[static_cast<size_t>(g)];
    // The group number doubles as the index, so the first group takes "U1" and the second "I1" and
    // the two can be told apart.
    settings.PllSource = List({"U1", "I1", "U2"}, g);
    settings.MinOrder = List({"0", "1"}, 1);
    settings.MaxOrder = List({"1", "50", "500"}, 2);
    settings.ThdFormula = List({"1/Total", "1/Fundamental"}, 0);
    settings.FftPoints = List({"8192", "1024"}, 0);
  }
  return r;
}

// Element `element`'s radio in the harmonic group panel's list: 1 or 2.
int GroupOf(CSettingHarmGroup& panel, int element) {
  // Rows count from 0 and elements from 1. The row's data carries the radio state as bits: 4 for
  // group 2, 2 for group 1. Bit 4 is tested first, and 0 comes back when neither is set.
  const fw::UINT_PTR data = panel.ElementList().GetItemData(element - 1);
  return (data & 4) ? 2 : (data & 2) ? 1 : 0;
}

// ---- Update rate → measure, synchronization source, integration, harmonic
// group, filter, wave, display ----

TEST_F(PanelLinks, AnUpdateRateChangeReloadsEveryPanelThatDependsOnItOnBothPages) {
  UseReal<CSettingUpdateRate>(kSettingUpdateRate, RegisterSettingUpdateRate);
  UseReal<CSettingMeasure>(kSettingMeasure, RegisterSettingMeasure);
  UseReal<CSettingSyncSrc>(kSettingSyncSrc, RegisterSettingSyncSrc);
  UseReal<CSettingFilter>(kSettingFilter, RegisterSettingFilter);
  UseReal<CSettingWave>(kSettingWave, RegisterSettingWave);
  UseReal<CSettingDisplay>(kSettingDisplay, RegisterSettingDisplay);
  UseReal<CSettingIntegration>(kSettingIntegration, RegisterSettingIntegration);
  UseReal<CSettingHarmGroup>(kSettingHarmGroup, RegisterSettingHarmGroup);
  // Both harmonics options are given, since the harmonic group panel is among those that must
  // follow.
  hosttest::OptionEquipment& eq = Add(0, kQX7300E, hosttest::OptHarmonics | hosttest::OptDualHarmonics, 3);
  eq.Answer(Integ(0));
  eq.Answer(Groups());
  // Holds the display panel's records as one set. Changing a member has no effect on the
  // instrument until AnswerTo is called again, as happens after the wave change below.
  displaytest::Qx7300Display display;
  display.AnswerTo(eq);
  eq.Answer(Wave(0, 0));
  eq.Answer(Rate7300E(4));
  eq.Answer(Measure(0));
  eq.Answer(Sync(0));
  eq.Answer(filtertest::Qx7300(0, 0));
  OpenOnBothPages({kSettingUpdateRate, kSettingMeasure, kSettingSyncSrc, kSettingFilter, kSettingWave, kSettingDisplay,
                   kSettingIntegration, kSettingHarmGroup});
  auto* rate = Copy<CSettingUpdateRate>(kSettingUpdateRate, kPlaceSetting);
  ASSERT_NE(rate, nullptr);
  // One row per panel that shows the change in a combo box of its own: its key, the list's id and
  // the selection before and after.
  struct Callee {
    int key, list, before, after;
  };
  // The display and harmonic group panels are not in the table, because their values sit on a
  // sub-page and in a list's row data; they are checked separately at the end.
  const Callee callees[] = {{kSettingMeasure, CSettingMeasure::kSamplingList, 0, 1},
                            {kSettingSyncSrc, CSettingSyncSrc::kSourceList, 0, 2},
                            {kSettingFilter, CSettingFilter::kFreqCombo, 0, 1},
                            {kSettingWave, CSettingWave::kModeList, 0, 1},
                            {kSettingIntegration, CSettingIntegration::kModeList, 0, 1}};
  for (const Callee& c : callees)
    for (int place : {kPlaceFavorites, kPlaceSetting}) {
      CSettingBase* panel = Copy<CSettingBase>(c.key, place);
      ASSERT_NE(panel, nullptr) << c.key << "@" << place;
      EXPECT_EQ(Selected(*panel, c.list), c.before) << c.key << "@" << place;
    }

  // What the instruments report once the new rate is written.
  eq.Answer(Measure(1));
  eq.Answer(Sync(2));
  eq.Answer(filtertest::Qx7300(0, 1));
  eq.Answer(Wave(1, 0));
  eq.Answer(Integ(1));
  eq.Answer(Groups({2}));
  // The display reads its trigger mode from its own record, so this must be changed along with
  // Wave(1, 0) above for the two panels to agree.
  display.wave.TriggerMode.current = 1;
  display.AnswerTo(eq);
  // Index 5, the rate about to be chosen, so that the panel finds its own choice when it reads the
  // instrument back.
  eq.Answer(Rate7300E(5));
  Choose(*rate, CSettingUpdateRate::kRateList, 5);
  uitest::deliverPosted();  // the wave and display panels reload on message 510
  // Seven panels reload on each of two pages, yet the rate may be written just once.
  EXPECT_EQ(eq.Log().filter(QStringLiteral("SetUpdateRateParam")).size(), 1) << eq.Log().join(QLatin1Char('\n')).toStdString();
  for (const Callee& c : callees)
    for (int place : {kPlaceFavorites, kPlaceSetting})
      EXPECT_EQ(Selected(*Copy<CSettingBase>(c.key, place), c.list), c.after) << c.key << "@" << place;
  for (int place : {kPlaceFavorites, kPlaceSetting}) {
    // The display's wave page is a window of its own inside the panel, so the list is looked up on
    // the page.
    EXPECT_EQ(Selected(Copy<CSettingDisplay>(kSettingDisplay, place)->WavePage(), CSettingDisplayWave::kModeList), 1)
        << place;
    // Element 2 moved to group 2 through Groups({2}); before the change all elements were in group
    // 1.
    EXPECT_EQ(GroupOf(*Copy<CSettingHarmGroup>(kSettingHarmGroup, place), 2), 2) << place;
  }
}

// ---- Wiring → delta, efficiency, synchronization source, harmonic group,
// filter (the range panels: WiringRangeOnSimTest) ----

TEST_F(PanelLinks, AWiringPatternChangeReloadsTheDeltaEfficiencySyncSourceHarmonicGroupAndFilterPanelsOnBothPages) {
  UseReal<CSettingWiring>(kSettingWiring, RegisterSettingWiring);
  UseReal<CSettingDelta>(kSettingDelta, RegisterSettingDelta);
  UseReal<CSettingEfficiency>(kSettingEfficiency, RegisterSettingEfficiency);
  UseReal<CSettingSyncSrc>(kSettingSyncSrc, RegisterSettingSyncSrc);
  UseReal<CSettingFilter>(kSettingFilter, RegisterSettingFilter);
  UseReal<CSettingHarmGroup>(kSettingHarmGroup, RegisterSettingHarmGroup);
  // The options cover the panels in this test: delta, wiring and harmonics with two groups.
  hosttest::OptionEquipment& eq = Add(
      0, kQX7300E, hosttest::OptDelta | hosttest::OptWiringPanel | hosttest::OptHarmonics | hosttest::OptDualHarmonics, 3);
  eq.Answer(Groups());
  eq.Answer(Wiring(0));
  eq.Answer(Delta(QStringLiteral("P1W2,P1W2,P1W2")));
  eq.Answer(Efficiency(QStringLiteral("P1W2,P1W2,P1W2")));
  eq.Answer(Sync(0));
  eq.Answer(filtertest::Qx7300(0, 0));
  const std::vector<int> keys = {kSettingWiring, kSettingDelta,    kSettingEfficiency,
                                kSettingSyncSrc, kSettingFilter, kSettingHarmGroup};
  OpenOnBothPages(keys);
  for (int key : keys)
    for (int place : {kPlaceFavorites, kPlaceSetting}) ASSERT_NE(Copy<CSettingBase>(key, place), nullptr) << key << "@" << place;
  auto* wiring = Copy<CSettingWiring>(kSettingWiring, kPlaceSetting);

  // What the instrument reports once the first group is three-phase
  // four-wire.
  eq.Answer(Wiring(3));
  eq.Answer(Delta(QStringLiteral("P3W4")));
  eq.Answer(Efficiency(QStringLiteral("P3W4")));
  eq.Answer(Sync(2));
  eq.Answer(filtertest::Qx7300(0, 1));
  eq.Answer(Groups({2}));
  // Index 3 is "3P4W", the same index the new wiring record carries.
  Choose(*wiring, CSettingWiring::kSigmaAPattern, 3);
  EXPECT_EQ(eq.Log().filter(QStringLiteral("SetWiringParam")).size(), 1) << eq.Log().join(QLatin1Char('\n')).toStdString();
  for (int place : {kPlaceFavorites, kPlaceSetting}) {
    // For delta and efficiency the loaded record is compared, since the pattern text is the part
    // that differs. The other three panels are compared by their controls.
    EXPECT_EQ(Copy<CSettingDelta>(kSettingDelta, place)->Record().WiringPattern, QStringLiteral("P3W4")) << place;
    EXPECT_EQ(Copy<CSettingEfficiency>(kSettingEfficiency, place)->Record().WiringPattern, QStringLiteral("P3W4")) << place;
    EXPECT_EQ(Selected(*Copy<CSettingBase>(kSettingSyncSrc, place), CSettingSyncSrc::kSourceList), 2) << place;
    EXPECT_EQ(Selected(*Copy<CSettingBase>(kSettingFilter, place), CSettingFilter::kFreqCombo), 1) << place;
    EXPECT_EQ(GroupOf(*Copy<CSettingHarmGroup>(kSettingHarmGroup, place), 2), 2) << place;
  }
}

// ---- Display ↔ wave ----

TEST_F(PanelLinks, AWaveChoiceReloadsTheDisplaysWavePageAndADisplayWaveChoiceTheWavePanelOnBothPages) {
  UseReal<CSettingDisplay>(kSettingDisplay, RegisterSettingDisplay);
  UseReal<CSettingWave>(kSettingWave, RegisterSettingWave);
  hosttest::OptionEquipment& eq = Add(0, kQX7300E, hosttest::OptHarmonics, 3);
  displaytest::Qx7300Display display;
  display.AnswerTo(eq);
  eq.Answer(Wave(0, 0));
  OpenOnBothPages({kSettingDisplay, kSettingWave});
  for (int key : {kSettingDisplay, kSettingWave})
    for (int place : {kPlaceFavorites, kPlaceSetting}) ASSERT_NE(Copy<CSettingBase>(key, place), nullptr) << key << "@" << place;
  // Looks the page up on every call. It dereferences the panel, so the null check in the loop
  // above has to come first.
  auto page = [&](int place) -> CSettingDisplayWave& { return Copy<CSettingDisplay>(kSettingDisplay, place)->WavePage(); };
  for (int place : {kPlaceFavorites, kPlaceSetting}) {
    // Each panel is pinned on the control that the other panel's change will move: the mode on the
    // display, the source on the wave panel.
    ASSERT_EQ(Selected(page(place), CSettingDisplayWave::kModeList), 0) << place;
    ASSERT_EQ(Selected(*Copy<CSettingBase>(kSettingWave, place), CSettingWave::kSourceList), 0) << place;
  }

  // The wave panel's trigger mode: the display's wave page shows it too.
  display.wave.TriggerMode.current = 1;
  display.AnswerTo(eq);
  eq.Answer(Wave(1, 0));
  Choose(*Copy<CSettingBase>(kSettingWave, kPlaceSetting), CSettingWave::kModeList, 1);
  // QStringList::filter matches part of a line. "SetDisplayWaveParam" does not contain
  // "SetWaveParam", so a write by the display would not be counted here.
  EXPECT_EQ(eq.Log().filter(QStringLiteral("SetWaveParam")).size(), 1) << eq.Log().join(QLatin1Char('\n')).toStdString();
  for (int place : {kPlaceFavorites, kPlaceSetting}) EXPECT_EQ(Selected(page(place), CSettingDisplayWave::kModeList), 1) << place;

  // The display's trigger source: the wave panel shows it too.
  display.wave.TriggerSource.current = 2;
  display.AnswerTo(eq);
  // Mode 1 is kept from the first half; just the source moves, from 0 to 2.
  eq.Answer(Wave(1, 2));
  // The command goes to the wave page, which owns the list, and not to the display panel around
  // it.
  Choose(page(kPlaceSetting), CSettingDisplayWave::kSourceList, 2);
  EXPECT_EQ(eq.Log().filter(QStringLiteral("SetDisplayWaveParam")).size(), 1) << eq.Log().join(QLatin1Char('\n')).toStdString();
  for (int place : {kPlaceFavorites, kPlaceSetting})
    EXPECT_EQ(Selected(*Copy<CSettingBase>(kSettingWave, place), CSettingWave::kSourceList), 2) << place;
}

}  // namespace

}  // namespace panel_links_integration_test
