#include <gtest/gtest.h>

#include <functional>

#include "panels/settings/CSettingAveraging.h"
#include "panels/settings/CSettingFrequency.h"
#include "panels/settings/CSettingMeasure.h"
#include "AuxDeltaPanelWorld.h"

// A choice made in a panel's list goes out once and the panel reloads once:
// the group is read once for the panel's own record and once per
// instrument for the tree, never a second time after that reload; the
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
// choice on instrument 1 (number 2 of the target selector) of two.
template <class P, class R>
Outcome EditList(const R& record, const std::function<void(R&)>& chosen, int listId, int itemId,
                 const QString& group) {
  PanelWorld<P> w;
  w.reg.Add(0).Answer(record);
  w.reg.Add(1).Answer(record);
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
  o.cellShows = w.tree.Cell(w.panel->GetSettingKey(), {}, itemId, 1, 0);
  o.syncs = w.syncs;
  return o;
}

struct Case {
  const char* panel;
  std::function<Outcome()> edit;
  QString set;
  QString shown;
  QString sync;
};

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

  const Case cases[] = {
      {"averaging",
       [] {
         return EditList<CSettingAveraging, AveragingParam>(
             Averaging(0, 0, 0), [](AveragingParam& r) { r.AveragingType.current = 1; }, CSettingAveraging::kTypeList,
             2, QStringLiteral("AveragingParam"));
       },
       "1 SetAveragingParam mask=0x4 element=0", "LIN", "7 1/0 2 0 1"},
      {"frequency",
       [&] {
         return EditList<CSettingFrequency, FrequencyParam>(
             frequency, [](FrequencyParam& r) { r.Frequency1.current = 1; }, CSettingFrequency::kList1, 1,
             QStringLiteral("FrequencyParam"));
       },
       "1 SetFrequencyParam mask=0x2 element=0", "I1", QStringLiteral("%1 1/0 1 0 1").arg(kSettingFrequency)},
      {"measure",
       [&] {
         return EditList<CSettingMeasure, MeasureParam>(
             measure, [](MeasureParam& r) { r.SFormula.current = 1; }, CSettingMeasure::kSFormulaList, 1,
             QStringLiteral("MeasureParam"));
       },
       "1 SetMeasureParam mask=0x2 element=0", "Umean*Imean", QStringLiteral("%1 1/0 1 0 1").arg(kSettingMeasure)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.panel);
    const Outcome o = c.edit();
    EXPECT_EQ(o.sets, QStringList({c.set}));
    EXPECT_EQ(o.listShows, c.shown);
    EXPECT_EQ(o.cellShows, c.shown);
    EXPECT_EQ(o.syncs, QStringList({c.sync}));
    // The reload: the panel's record of the target, then the tree's read of
    // each of the two instruments; nothing reads the group after it.
    ASSERT_EQ(o.reads.size(), 3) << o.reads.join(u'\n').toStdString();
    EXPECT_TRUE(o.reads[0].startsWith(QStringLiteral("1 "))) << o.reads[0].toStdString();
    EXPECT_TRUE(o.reads[1].startsWith(QStringLiteral("0 "))) << o.reads[1].toStdString();
    EXPECT_TRUE(o.reads[2].startsWith(QStringLiteral("1 "))) << o.reads[2].toStdString();
  }
}

}  // namespace

}  // namespace edit_reload_test
