#pragma once

// What the filter panel's and the filter detail dialog's tests share: the
// filter records of the models as their drivers fill them, one filter
// panel over scripted instruments with stand-ins for the panels it
// refreshes, and typing as the operator does it.

#include <QComboBox>
#include <QLineEdit>
#include <QStringList>

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "PanelKitTestWorld.h"
#include "base/AppServices.h"
#include "framework/UiConstants.h"
#include "framework/ui/ComboBox.h"
#include "framework/ui/UiTestSupport.h"
#include "panels/filter/CSettingFilter.h"
#include "panels/base/SettingKey.h"
#include "panels/kit/PanelEntries.h"
#include "support/FakeApp.h"
#include "support/FakeParameterTree.h"
#include "support/RegistryEdit.h"

namespace filtertest {

using namespace panelkittest;

enum Kind : int { kQX600 = 6, kQX7300 = 7, kQX8500 = 8, kQX410E = 9, kQX9600 = 17 };

// A list of {text, label} choices.
inline ParamItem Labelled(int kind, const std::vector<std::pair<const char*, const char*>>& choices, int current) {
  ParamItem item;
  item.kind = kind;
  for (const auto& [text, label] : choices) item.SetText(QString::fromUtf8(label), item.AddText(QString::fromUtf8(text)));
  item.current = current;
  return item;
}

inline ParamItem Switch(int value) {
  ParamItem item;
  item.kind = 1;
  item.AddIntRange(value, 0, 1);
  return item;
}

inline ParamItem Levels(int current) {
  return Labelled(14, {{"-50.0", "%"}, {"-10.0", "%"}, {"0.0", "%"}, {"10.0", "%"}, {"50.0", "%"}}, current);
}

inline ParamItem HighPass(int current) {
  return Labelled(3, {{"OFF", ""}, {"0.1", "Hz"}, {"1", "Hz"}, {"10", "Hz"}, {"1", "kHz"}}, current);
}

// The line and frequency filter of the QX7300 family: 13 cut-offs, typed
// ones from 0.1 to 100 kHz; frequency filter OFF, 100 Hz, 1 kHz.
inline FilterParam Qx7300(int line = 0, int freq = 0) {
  FilterParam r;
  r.TypedInputMask = -1;
  r.LineFilter = Labelled(3,
                          {{"OFF", ""}, {"0.1", "kHz"}, {"0.2", "kHz"}, {"0.5", "kHz"}, {"1.0", "kHz"},
                           {"2.0", "kHz"}, {"5.0", "kHz"}, {"10.0", "kHz"}, {"20.0", "kHz"}, {"50.0", "kHz"},
                           {"100.0", "kHz"}, {"300.0", "kHz"}, {"1000.0", "kHz"}},
                          line);
  r.LineFilterLimits = Real(7, 0.0, 0.1, 100.0);
  r.FreqFilter = Labelled(2, {{"OFF", ""}, {"100", "Hz"}, {"1", "kHz"}}, freq);
  return r;
}

// The QX600 and QX8500: lists only (no typed value in field 1).
inline FilterParam ListOnly(int line = 0) {
  FilterParam r;
  r.TypedInputMask = -3;
  r.LineFilter = Labelled(2, {{"OFF", ""}, {"500", "Hz"}, {"5.5", "kHz"}}, line);
  r.FreqFilter = Labelled(2, {{"OFF", ""}, {"500", "Hz"}}, 0);
  return r;
}

// The QX9600 with its advanced settings.
inline FilterParam Qx9600(int lineAdvanced = 0, int freqAdvanced = 0) {
  FilterParam r;
  r.TypedInputMask = -1;
  r.LineFilter = Labelled(3, {{"OFF", ""}, {"0.1", "kHz"}, {"1", "kHz"}, {"1", "MHz"}}, 1);
  r.LineFilterLimits = Real(7, 0.1, 0.1, 100.0);
  r.FreqFilter = Labelled(3, {{"OFF", ""}, {"100", "Hz"}, {"1", "kHz"}}, 0);
  r.FreqFilterLimits = Real(7, 0.0, 0.1, 100.0);
  r.LFAdvancedSet = Switch(lineAdvanced);
  r.LFType = Labelled(2, {{"BUTT", ""}, {"BESS", ""}}, 0);
  r.LFAAFilter = Labelled(2, {{"OFF", ""}, {"ON", ""}}, 1);
  r.LFDLFNormal = Labelled(3, {{"OFF", ""}, {"1", "kHz"}, {"10", "kHz"}}, 0);
  r.LFDLFNormalLimits = Real(7, 0.0, 0.1, 100.0);
  r.LFDLFHarmonics = Labelled(3, {{"OFF", ""}, {"1", "kHz"}}, 1);
  r.LFDLFHarmonicsLimits = Real(7, 1.0, 0.1, 100.0);
  r.FFAdvancedSet = Switch(freqAdvanced);
  r.FFHPFilter = HighPass(0);
  r.FFHPFilterLimits = Real(7, 0.0, 0.1, 100.0);
  r.FFRectifierVol = Labelled(2, {{"OFF", ""}, {"ON", ""}}, 0);
  r.FFRectifierCur = Labelled(2, {{"OFF", ""}, {"ON", ""}}, 0);
  r.FFLevelVol = Levels(2);
  r.FFLevelVolLimits = Real(7, 0.0, -100.0, 100.0);
  r.FFLevelCur = Levels(3);
  r.FFLevelCurLimits = Real(7, 10.0, -100.0, 100.0);
  r.FF2HPFilter = HighPass(0);
  r.FF2HPFilterLimits = Real(7, 0.0, 0.1, 100.0);
  r.FF2LevelVol = Levels(2);
  r.FF2LevelVolLimits = Real(7, 0.0, -100.0, 100.0);
  r.FF2LevelCur = Levels(2);
  r.FF2LevelCurLimits = Real(7, 0.0, -100.0, 100.0);
  return r;
}

// A panel standing in for the measure and update-rate panels: it journals
// the refreshes the filter panel asks of it.
class StandIn : public CSettingBase, public FrequencyFilterReload {
 public:
  StandIn(int key, QStringList* journal) : journal_(journal) { settingKey_ = key; }
  int GetDialogId() override { return 0; }
  int ReloadPanel(int field, int highlight) override {
    *journal_ << QStringLiteral("%1 ReloadPanel %2 %3").arg(settingKey_).arg(field).arg(highlight);
    return 0;
  }
  void ReloadFrequencyFilter(int ignored, int highlight) override {
    *journal_ << QStringLiteral("%1 ReloadFrequencyFilter %2 %3").arg(settingKey_).arg(ignored).arg(highlight);
  }

 private:
  QStringList* journal_;
};

// One filter panel on a page of its own over scripted instruments.
struct World {
  FakeApp app;
  KeyedLangTexts texts{{107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125,
                        126, 127}};
  Registry reg;
  FakeParameterTree tree;
  fw::Wnd page;
  std::unique_ptr<CSettingFilter> panel;
  bool allTarget = false;
  int place = 1;
  QStringList syncs;    // "key equipment/element field updateTree"
  QStringList reloads;  // what the stand-ins were asked
  std::map<std::pair<int, int>, std::unique_ptr<StandIn>> standIns;

  World() {
    RegisterSettingFilter();
    panelkit::SetPanelHostCalls(
        {[this] { return allTarget; },
         [this](CSettingBase*, int key, int eq, int el, int field, int, bool updateTree, int, const std::vector<int>*) {
           syncs << QStringLiteral("%1 %2/%3 %4 %5").arg(key).arg(eq).arg(el).arg(field).arg(updateTree);
         },
         [this](const CSettingBase*) { return place; },
         [this](int key, int where) -> CSettingBase* {
           auto it = standIns.find({key, where});
           return it == standIns.end() ? nullptr : it->second.get();
         }});
    page.Create(0, fw::RECT{0, 0, 320, 200}, nullptr, 0);
    for (int key : {kSettingMeasure, kSettingUpdateRate})
      for (int where : {0, 1}) {
        auto s = std::make_unique<StandIn>(key, &reloads);
        s->fw::Wnd::Create(fw::WS_CHILD, fw::RECT{0, 0, 10, 10}, &page, 9000 + key * 2 + where);
        standIns[{key, where}] = std::move(s);
      }
  }
  ~World() {
    if (panel) panel->ClearInstance(place);
    panel.reset();
    fw::SetModalHook(nullptr);
  }
  // Instrument `index` of a model kind with `elements` elements, answering
  // `record` for every element.
  FakeEquipment& Add(int index, int kind, const FilterParam& record, int elements = 3) {
    FakeEquipment& m = reg.Add(index, elements);
    registrytest::EditEntry(reg.cfg, index, [&](EquipmentEntry& e) { e.EqID = kind; });
    m.Answer(record);
    return m;
  }
  // The target button: instrument number (0 all) and element number (0 all).
  void Target(int number, int element = 1) {
    AppServices::Get().SetActiveSettingTarget([number, element] { return std::pair<int, int>(number, element); });
  }
  CSettingFilter& Open() {
    panel = std::make_unique<CSettingFilter>();
    EXPECT_TRUE(panel->Create(CSettingFilter::kTemplateId, &page));
    return *panel;
  }
  // The deferred load as the host starts it, up to its FinishLoad.
  void LoadTree() {
    PendingLoadCount() = 1;
    panel->StartLoadData(1);
    EXPECT_TRUE(uitest::pumpUntil([&] { return PendingLoadCount() == 0; }));
  }
  fw::ComboBox& List(int id) { return *dynamic_cast<fw::ComboBox*>(panel->GetDlgItem(id)); }
  void Notify(fw::Wnd& dialog, int id, int code) {
    dialog.SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(id, code), fw::LPARAM(dialog.GetDlgItem(id)->GetSafeHwnd()));
  }
  // The operator's choice in a list.
  void Choose(int id, int index) {
    List(id).SetCurSel(index);
    Notify(*panel, id, fw::CBN_SELCHANGE);
  }
  // The operator types over a list's field and leaves it.
  void Type(int id, const QString& text) { TypeInto(*panel, id, text); }
  void TypeInto(fw::Wnd& dialog, int id, const QString& text) {
    auto* combo = qobject_cast<QComboBox*>(dialog.GetDlgItem(id)->GetWidget());
    ASSERT_TRUE(combo && combo->lineEdit()) << "list " << id << " takes no typing";
    combo->lineEdit()->selectAll();
    combo->lineEdit()->insert(text);  // as typed (CBN_EDITCHANGE)
    Notify(dialog, id, fw::CBN_KILLFOCUS);
  }
  QStringList Sets() const { return reg.Log().filter(QStringLiteral("SetFilterParam")); }
};

}  // namespace filtertest
