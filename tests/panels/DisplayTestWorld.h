/*
 * Sets up a small application around one CSettingDisplay, so that a test can work it as a user
 * would and read the result from logs. A record struct goes to a scripted instrument through
 * AnswerTo, and the panel and the tree get their values from that instrument. The usual order is
 * Add, Target, Open, LoadTree, then clearing the logs before the step under test. Writes show up
 * in the log the instruments share, syncs in a list of their own, and wave panel reloads in the
 * journal. Host calls and the active target are application-wide, so the latest ones set apply.
 */
#pragma once

// What the display panel's tests share: scripted instruments whose display
// groups look as the QX7300 and QX9600 drivers fill them, the display panel
// on a page of its own over the recording tree, and the host calls that
// answer the wave panel's key with a stand-in.

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>
#include <vector>

#include "base/AppServices.h"
#include "framework/Messages.h"
#include "framework/UiConstants.h"
#include "framework/ui/ComboBox.h"
#include "framework/ui/DialogTemplate.h"
#include "framework/ui/UiTestSupport.h"
#include "instrument/EquipmentEntry.h"
#include "panels/display/CSettingDisplay.h"
#include "panels/SettingHostFixture.h"
#include "panels/base/SettingKey.h"
#include "support/FakeApp.h"
#include "support/FakeParameterTree.h"
#include "PanelKitTestWorld.h"

namespace displaytest {

using namespace panelkittest;
using P = CSettingDisplay;

// A scripted instrument of a model family (its function table index).
class DisplayEquipment : public FakeEquipment {
 public:
  DisplayEquipment(QString name, int tableIndex) : FakeEquipment(std::move(name)), table(tableIndex) {}
  int GetFunctionTableIndex() const override { return table; }
  int table;
};

// The codes run parallel to the texts of a mode list, because a position alone does not name a
// view: "Wave" is choice 1 of Mode1 and choice 2 of Mode2, but has code 2 in both.
inline ParamItem Kinds(std::vector<int> codes) {
  ParamItem item;
  item.kind = 2;
  for (int c : codes) item.AddInt(c);
  return item;
}

// The display group as the QX7300 driver fills it (area 1 only; Bar and
// Vector pages with harmonics), area 2 optional.
struct Qx7300Display : DisplayRecords {
  explicit Qx7300Display(bool harmonics = true, bool secondArea = false) {
    // Without harmonics bits 3 and 4 are cleared, which takes away the Bar and Vector pages and
    // their tree rows.
    display.PageBits = harmonics ? -1 : ~((1 << 3) | (1 << 4));
    display.ModeIconSet = 1;
    display.Mode1 = List({"Numeric", "Wave", "Trend"}, 0);
    display.Mode1Kinds = Kinds({1, 2, 3});
    if (secondArea) {
      display.Mode2 = List({"None", "Numeric", "Wave"}, 0);
      display.Mode2Kinds = Kinds({0, 1, 2});
    }
    numeric.Format1 = List({"4 Items", "8 Items", "All"}, 0);
    numeric.PageNo1 = List({"1", "2", "3"}, 0);
    // A bit's number is the row's distance from its group's heading in the tree. Wave's heading is
    // row 7, so clearing bit 11 drops row 18; trend's is row 24, so bits 8 and 9 drop rows 32 and
    // 33. The lists behind the cleared bits stay unfilled here.
    wave.Available = ~(1 << 11);
    wave.Format1 = List({"Single", "Dual"}, 0);
    wave.TimeDiv1 = List({"1ms", "2ms", "5ms"}, 1);
    wave.TriggerMode = List({"Auto", "Normal", "OFF"}, 0);
    wave.TriggerSource = List({"U1", "I1", "Ext Clk"}, 0);
    wave.TriggerSlope = List({"Rise", "Fall", "Both"}, 0);
    wave.TriggerLevel = Real(7, 12.3, -100.0, 100.0);
    for (ParamItem* i : {&wave.Interpolate1, &wave.Graticule1, &wave.ScaleValue1, &wave.WaveLabel1})
      *i = List({"OFF", "ON"}, 0);
    trend.Available = ~((1 << 8) | (1 << 9));
    trend.Format1 = List({"Single", "Dual"}, 0);
    trend.TimeDiv1 = List({"3s", "6s"}, 0);
    for (ParamItem* i : {&trend.Interpolate1, &trend.Graticule1, &trend.ScaleValue1, &trend.WaveLabel1})
      *i = List({"OFF", "ON"}, 0);
    bar.Available = ~(1 << 4);
    bar.Format1 = List({"Single", "Dual"}, 0);
    bar.StartOrder1 = List({"0", "1", "2"}, 0);
    bar.EndOrder1 = List({"10", "20", "50"}, 2);
    vector.Available = ~(1 << 3);
    vector.Format1 = List({"Single", "Dual"}, 0);
    vector.Numeric1 = List({"OFF", "ON"}, 1);
  }
  // Also called again in mid-test with a changed copy of the records, to script what the
  // instrument reports after a change.
  void AnswerTo(FakeEquipment& m) const {
    m.Answer(display);
    m.Answer(numeric);
    m.Answer(wave);
    m.Answer(trend);
    m.Answer(bar);
    m.Answer(vector);
  }
};

// The QX9600's group: every field on both areas, the Group lists, a split
// screen offered.
struct Qx9600Display : Qx7300Display {
  // The base constructor runs first and fills area 1, so the lines below only add to it or
  // override it. Many area 2 lists get another choice than area 1, such as "5ms" against "2ms" for
  // the time per division, so a row that shows the wrong area's copy is noticed.
  explicit Qx9600Display(bool harmonics = true) : Qx7300Display(harmonics, true) {
    display.ModeIconSet = 0;
    numeric.Format2 = List({"4 Items", "8 Items"}, 1);
    numeric.PageNo2 = List({"1", "2"}, 1);
    wave.Available = -1;
    wave.Format2 = List({"Single", "Dual"}, 1);
    wave.TimeDiv2 = List({"1ms", "2ms", "5ms"}, 2);
    for (ParamItem* i : {&wave.Interpolate2, &wave.Graticule2, &wave.ScaleValue2, &wave.WaveLabel2})
      *i = List({"OFF", "ON"}, 1);
    wave.Group1 = List({"Group1", "Group2"}, 0);
    wave.Group2 = List({"Group1", "Group2"}, 1);
    trend.Available = -1;
    trend.Format2 = List({"Single", "Dual"}, 1);
    trend.TimeDiv2 = List({"3s", "6s"}, 1);
    for (ParamItem* i : {&trend.Interpolate2, &trend.Graticule2, &trend.ScaleValue2, &trend.WaveLabel2})
      *i = List({"OFF", "ON"}, 1);
    trend.Group1 = trend.Group2 = List({"Group1", "Group2"}, 0);
    trend.Numeric1 = trend.Numeric2 = List({"OFF", "ON"}, 0);
    bar.Available = -1;
    bar.Format2 = List({"Single", "Dual"}, 1);
    bar.StartOrder2 = List({"0", "1"}, 1);
    bar.EndOrder2 = List({"10", "20"}, 1);
    bar.Group1 = bar.Group2 = List({"Group1", "Group2"}, 0);
    vector.Available = -1;
    vector.Format2 = List({"Single", "Dual"}, 1);
    vector.Numeric2 = List({"OFF", "ON"}, 0);
    vector.Group1 = vector.Group2 = List({"Group1", "Group2"}, 0);
  }
};

constexpr int kQX7300 = modelkind::QX7300;
constexpr int kQX9600 = modelkind::QX9600;

// The display panel on a page of its own (the setting page unless told),
// over scripted instruments and the recording tree; the wave panel's key
// answered by a stand-in on both places.
struct World {
  FakeApp app;
  Registry reg;
  FakeParameterTree tree;
  fw::Wnd page;
  std::unique_ptr<P> panel;
  bool allTarget = false;
  int place = 1;
  QStringList syncs;  // "key equipment field updateTree"
  // The index is the place: 0 or 1. Empty until WavePanels is called.
  std::vector<std::unique_ptr<hosttest::StandInPanel>> waves;
  fw::Wnd wavePage;

  World() {
    RegisterSettingDisplay();
    hosttest::Journal().clear();
    // The calls hold this object's address. A test that needs another host sets its own calls
    // after constructing the World.
    panelkit::SetPanelHostCalls(
        {[this] { return allTarget; },
         [this](CSettingBase*, int key, int eq, int, int field, int, bool updateTree, int, const std::vector<int>*) {
           syncs << QStringLiteral("%1 %2 %3 %4").arg(key).arg(eq).arg(field).arg(updateTree);
         },
         [this](const CSettingBase* p) {
           for (size_t i = 0; i < waves.size(); ++i)
             if (p == waves[i].get()) return static_cast<int>(i);
           return p == panel.get() ? place : 1 - place;
         },
         [this](int key, int where) -> CSettingBase* {
           if (key == kSettingWave && where < static_cast<int>(waves.size())) return waves[where].get();
           if (key == kSettingDisplay && where == place) return panel.get();
           return nullptr;
         }});
    page.Create(0, fw::RECT{0, 0, 340, 520}, nullptr, 0);
    wavePage.Create(0, fw::RECT{0, 0, 100, 100}, nullptr, 0);
  }
  ~World() {
    // Done while the page, the tree and the instruments still exist, since members are destroyed
    // only after this body. The panel is null if the test never opened it.
    if (panel) panel->ClearInstance(place);
    panel.reset();
  }
  // Wave panels (key 14) with windows on both places.
  void WavePanels() {
    static const fw::DlgTemplate tpl{17001, fw::WS_CHILD, 50, 20, nullptr, {}};
    for (int i = 0; i < 2; ++i) {
      waves.push_back(std::make_unique<hosttest::StandInPanel>(kSettingWave, 314));
      EXPECT_TRUE(waves.back()->Create(tpl, &wavePage));
    }
  }
  QStringList WaveReloads() const { return hosttest::Journal().filter(QStringLiteral("ReloadPanel")); }

  DisplayEquipment& Add(int index, int kind, const Qx7300Display& records, int elements = 1) {
    // The index serves as the name, so each log line begins with it, as in "1 SetDisplayParam". It
    // is also the slot in the configuration, which may leave gaps; a position in reg.models can
    // therefore differ from it, and Model looks the instrument up by slot.
    reg.models.push_back(std::make_unique<DisplayEquipment>(QString::number(index), kind == kQX9600 ? 4 : 1));
    FakeEquipment& m = *reg.models.back();
    m.UseLog(reg.log);
    m.Value(QStringLiteral("GetElementNum"), elements);
    records.AnswerTo(m);
    EquipmentEntry e;
    reg.cfg.GetEquipmentEntry(index, e);
    e.Enable = true;
    e.EqID = kind;
    e.Equipment = &m;
    reg.cfg.PutEquipmentEntry(index, e);
    return static_cast<DisplayEquipment&>(m);
  }
  FakeEquipment& Model(int index) { return *static_cast<FakeEquipment*>(reg.cfg.GetEquipmentModel(index)); }
  // The number counts from one: Target(2) selects the instrument added at index 1.
  void Target(int number, int element = 1) {
    AppServices::Get().SetActiveSettingTarget([number, element] { return std::pair<int, int>(number, element); });
  }
  P& Open() {
    panel = std::make_unique<P>();
    EXPECT_TRUE(panel->Create(P::kTemplateId, &page));
    page.ShowWindow(fw::SW_SHOW);
    uitest::deliverPosted();
    return *panel;
  }
  // The load is deferred and counts PendingLoadCount down when it finishes, so the count is set to
  // 1 first and messages are pumped until it reaches 0. Open must have been called before.
  void LoadTree() {
    PendingLoadCount() = 1;
    panel->StartLoadData(1);
    EXPECT_TRUE(uitest::pumpUntil([&] { return PendingLoadCount() == 0; }));
    uitest::deliverPosted();
  }
  // The id must belong to a combo box of that dialog, as the cast's result is used unchecked.
  static fw::ComboBox& ListOf(fw::Wnd& dialog, int id) { return *dynamic_cast<fw::ComboBox*>(dialog.GetDlgItem(id)); }
  static QStringList Texts(fw::Wnd& dialog, int id) {
    QStringList out;
    fw::ComboBox& list = ListOf(dialog, id);
    for (int i = 0; i < list.GetCount(); ++i) out << list.GetLBText(i);
    return out;
  }
  // The user's choice in a list of the panel or of a page.
  static void Choose(fw::Wnd& dialog, int id, int index) {
    ListOf(dialog, id).SetCurSel(index);
    // The notice is sent, not posted, so the panel's handler has run when Choose returns.
    dialog.SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(id, fw::CBN_SELCHANGE),
                       fw::LPARAM(dialog.GetDlgItem(id)->GetSafeHwnd()));
  }
  // Covers every instrument, so an empty list shows that none was written to.
  QStringList Sets() const { return reg.Log().filter(QStringLiteral(" Set")); }
  QStringList Gets(const QString& op) const { return reg.Log().filter(op); }
  // Whether a control (or page) is shown: the page is on screen.
  static bool Shown(fw::Wnd& dialog, int id) { return dialog.GetDlgItem(id)->IsWindowVisible(); }
  QStringList Tabs() {
    QStringList out;
    for (int i = 0; i < panel->Tabs().GetItemCount(); ++i) out << panel->Tabs().GetItemText(i);
    return out;
  }
};

}  // namespace displaytest
