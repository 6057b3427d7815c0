/*
 * Drives the frequency panel over scripted instruments and checks what it shows and which writes
 * it sends. The tests script the records the instruments answer, set the target, open the panel
 * and load the tree before they act on a list or a tree cell. Field n travels as bit n of the
 * write mask, so a choice in list 2 sends 1 << 2 = 0x4.
 */
#include <gtest/gtest.h>

#include "panels/settings/CSettingFrequency.h"
#include "AuxDeltaPanelWorld.h"

namespace frequency_panel_test {

namespace {

using namespace auxtest;
using P = CSettingFrequency;

// f1 to f3 are zero-based indexes into the four sources. The third list is filled even when count
// is 2, so a hidden row follows from the count and not from an empty list.
FrequencyParam Frequency(int count, int f1, int f2, int f3) {
  FrequencyParam r;
  r.ItemCount = count;
  const QStringList sources = {"U1", "I1", "U2", "I2"};
  r.Frequency1 = List(sources, f1);
  r.Frequency2 = List(sources, f2);
  r.Frequency3 = List(sources, f3);
  return r;
}

TEST(FrequencyPanel, TheItemCountDecidesTheRowsTheTreeRowsAndTheFirstHeight) {
  int heights[2] = {};
  // Three items run first, because the height comparison in the two-item pass needs heights[1]
  // already filled.
  for (int count : {3, 2}) {
    SCOPED_TRACE(count);
    PanelWorld<P> w;
    w.reg.Add(0, 3).Answer(Frequency(count, 1, 2, 3));
    w.reg.Add(1, 1).Answer(Frequency(count, 0, 0, 0));
    w.Target(1);
    w.Open();
    w.LoadTree();
    heights[count - 2] = w.Height();
    EXPECT_EQ(w.Shown(P::kList3), count == 3);
    EXPECT_EQ(w.Shown(P::kLabel3), count == 3);
    EXPECT_TRUE(w.Shown(P::kList2));
    EXPECT_EQ(w.tree.HasRow(kSettingFrequency, {}, 3), count == 3);
    EXPECT_EQ(w.tree.Columns(kSettingFrequency, {}, 1), QStringList({"I1", "", "", "", "U1", "", ""}));
    EXPECT_EQ(w.Texts(P::kList2), QStringList({"U1", "I1", "U2", "I2"}));
    EXPECT_EQ(w.List(P::kList2).GetCurSel(), 2);
    w.CheckLayout(QStringLiteral("panel-frequency-%1-items").arg(count));
    if (count == 2) {
      EXPECT_EQ(heights[1] - heights[0], w.ControlHeight(P::kList3) + 5);
      // Another target with three items shows them but keeps the height.
      w.reg.models[1]->Answer(Frequency(3, 0, 0, 0));
      // Target numbers start at 1, so this is the instrument at index 1, whose answer was just
      // changed.
      w.Target(2);
      w.panel->SyncReLoadData(1, 1, {}, 0, 0);
      EXPECT_TRUE(w.Shown(P::kList3));
      EXPECT_EQ(w.Height(), heights[0]);
    }
  }
}

// The instruments sit at indexes 0 and 2, so target 3 means index 2, while reg.models counts them
// in the order added and holds that one at position 1.
TEST(FrequencyPanel, AChoiceWritesTheTargetOrEveryInstrumentInIndexOrderAndTheSameChoiceNothing) {
  PanelWorld<P> w;
  w.reg.Add(0).Answer(Frequency(3, 0, 0, 0));
  w.reg.Add(2).Answer(Frequency(3, 0, 0, 0));
  w.Target(3);
  w.Open();
  w.LoadTree();
  w.reg.ClearLog();
  w.Choose(P::kList2, 0);  // already chosen
  EXPECT_TRUE(w.Calls("SetFrequencyParam").isEmpty());

  w.Choose(P::kList2, 3);
  EXPECT_EQ(w.Calls("SetFrequencyParam"), QStringList({"2 SetFrequencyParam mask=0x4 element=0"}));
  EXPECT_EQ(w.reg.models[1]->Sent<FrequencyParam>().back().Frequency2.current, 3);
  EXPECT_EQ(w.syncs, QStringList({"17 2/0 2 0 1"}));

  w.allTarget = true;
  w.reg.ClearLog();
  w.Choose(P::kList3, 2);
  EXPECT_EQ(w.Calls("SetFrequencyParam"), QStringList({"0 SetFrequencyParam mask=0x8 element=0",
                                                       "2 SetFrequencyParam mask=0x8 element=0"}));
}

// Both records start at choice 1, so a written 2 or 0 can only come from the edit. The edit names
// instrument 1, and that alone is written although all instruments are the target.
TEST(FrequencyPanel, ATreeEditWritesOnlyItsColumnAndAnUnknownTextChoiceZero) {
  const std::pair<const char*, int> cases[] = {{"U2", 2}, {"X9", 0}};
  for (const auto& [text, choice] : cases) {
    SCOPED_TRACE(text);
    PanelWorld<P> w;
    w.reg.Add(0).Answer(Frequency(3, 1, 1, 1));
    w.reg.Add(1).Answer(Frequency(3, 1, 1, 1));
    w.allTarget = true;
    w.Target(0);
    w.Open();
    w.LoadTree();
    w.reg.ClearLog();
    w.tree.Type(kSettingFrequency, {}, 1, 1, 0, QString::fromLatin1(text));
    w.panel->ApplyTreeEdit(1, 0, kSettingFrequency, 1);
    EXPECT_EQ(w.Calls("SetFrequencyParam"), QStringList({"1 SetFrequencyParam mask=0x2 element=0"}));
    EXPECT_EQ(w.reg.models[1]->Sent<FrequencyParam>().back().Frequency1.current, choice);
  }
}

TEST(FrequencyPanel, AnIndexOutsideTheChoicesShowsAnEmptyCellAndNoInstrumentLogs) {
  PanelWorld<P> w;
  // Index 9 lies beyond the four sources.
  w.reg.Add(0).Answer(Frequency(2, 9, 0, 0));
  w.Target(1);
  P& p = w.Open();
  w.LoadTree();
  EXPECT_EQ(w.tree.Cell(kSettingFrequency, {}, 1, 0, 0), QString());
  ControlEditMode third;
  EXPECT_EQ(p.GetControlEditMode(0, 0, kSettingFrequency, 3, &third), 2);  // whatever the count
  FrequencyParam r;
  // No instrument exists at index 2, so both the read and the write report -1.
  EXPECT_EQ(p.LoadData(&r, 2, 0, false), -1);
  EXPECT_EQ(p.SetData(&r, 2, 1, false, true), -1);
}

}  // namespace

}  // namespace frequency_panel_test
