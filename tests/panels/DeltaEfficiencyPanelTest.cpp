/*
 * Opens the delta and efficiency setting panels over fake instruments and checks which controls,
 * tree rows and frame heights result and what is written back. A test registers instruments with a
 * ready group from Delta() or Efficiency(), picks the target, opens the panel, mostly loads the
 * tree, and then reads the panel, the tree and the registry's call log. A choice in the panel and
 * a text typed in the tree both end in a SetDeltaParam or SetEfficiencyParam call whose mask names
 * the changed field. Where exact calls are compared after loading, the log is cleared first so
 * that the loading does not count.
 */
#include <gtest/gtest.h>

#include "AuxDeltaPanelWorld.h"
#include "panels/settings/CSettingDelta.h"
#include "panels/settings/CSettingEfficiency.h"
#include "support/RegistryEdit.h"

namespace delta_efficiency_panel_test {

namespace {

using namespace auxtest;
using D = CSettingDelta;
using E = CSettingEfficiency;

// Bit n stands for field n, and the field numbers double as the tree's item ids: an edit of item
// 10 is written with mask 0x400, which is 1 << 10. Rows 2, 5 and 8 head the three groups and have
// no bit here.
constexpr int kAllDelta = (1 << 1) | (1 << 3) | (1 << 4) | (1 << 6) | (1 << 7) | (1 << 9) | (1 << 10) | (1 << 11);

// A delta group as a model fills it for `elements` elements; the QX8500
// form has no measure mode.
DeltaParam Delta(int elements, bool qx8500 = false, const QString& wiringA = QStringLiteral("3P4W")) {
  DeltaParam r;
  r.Available = kAllDelta;
  // Only one bit of a group is taken away: bit 7 stays set without bit 6, and bit 10 without bit
  // 9. Two elements lose bits 6 and 9, four elements lose bit 9 alone.
  if (elements < 4) r.Available &= ~(1 << 6);
  if (elements < 6) r.Available &= ~(1 << 9);
  if (qx8500) r.Available &= ~(1 << 11);
  r.ElementCount = elements;
  r.WiringPattern = QStringLiteral("P3W4");
  r.WiringA = wiringA;
  r.WiringB = QStringLiteral("---");
  r.WiringC = QStringLiteral("1P3W");
  r.DeltaTypeA = List({"Star->Delta"}, 0);
  r.DeltaTypeB = List({"---"}, 0);
  // Index 1 is current here while the other lists stand at 0, so a test can tell a repeated choice
  // (1 again) from a fall back to the first entry (0).
  r.DeltaTypeC = List({"Difference", "3P3W->3V3A"}, 1);
  if (!qx8500) r.DeltaMode = List({"RMS", "MEAN", "DC", "RMEAN", "AC"}, 0);
  return r;
}

TEST(DeltaPanel, SumGroupsAndTheModeFollowTheTargetsAvailabilityInPanelTreeAndHeight) {
  struct Case {
    const char* name;
    int elements;
    bool qx8500;
    bool b, c, mode;
  };
  const Case cases[] = {{"6 elements", 6, false, true, true, true},
                        {"4 elements", 4, false, true, false, true},
                        {"2 elements", 2, false, false, false, true},
                        {"QX8500", 6, true, true, true, false}};
  // The full height is measured rather than fixed, so the case that hides nothing must stay first
  // in the table: the later cases compare their frame with it.
  int fullBottom = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PanelWorld<D> w;
    w.reg.Add(0, c.elements).Answer(Delta(c.elements, c.qx8500));
    w.reg.models[0]->Value(QStringLiteral("IsDeltaEnable"), 1);
    w.Target(1);
    w.Open();
    w.LoadTree();
    EXPECT_EQ(w.Shown(D::kTypeB), c.b);
    EXPECT_EQ(w.Shown(D::kLabelB), c.b);
    EXPECT_EQ(w.Shown(D::kTypeC), c.c);
    EXPECT_EQ(w.Shown(D::kModeList), c.mode);
    EXPECT_EQ(w.Shown(D::kSeparator), c.mode);
    EXPECT_EQ(w.tree.HasRow(kSettingDelta, {}, 5), c.b);
    EXPECT_EQ(w.tree.HasRow(kSettingDelta, {5}, 7), c.b);
    EXPECT_EQ(w.tree.HasRow(kSettingDelta, {8}, 10), c.c);
    EXPECT_EQ(w.tree.HasRow(kSettingDelta, {}, 11), c.mode);
    int shrink = 0;
    // A hidden type list takes its own height and a gap of 5 out of the frame; the mode list takes
    // a gap of 20, and its separator is hidden with it. With 2 elements, both lists and 5 + 5 are
    // gone.
    if (!c.b) shrink += w.ControlHeight(D::kTypeB) + 5;
    if (!c.c) shrink += w.ControlHeight(D::kTypeC) + 5;
    if (!c.mode) shrink += w.ControlHeight(D::kModeList) + 20;
    if (shrink == 0) {
      fullBottom = w.FrameBottom();
    }
    EXPECT_EQ(w.FrameBottom(), fullBottom - shrink);
    if (shrink != 0) {
      EXPECT_EQ(w.Height(), w.FrameBottom() + 10);
    }
    // Each case needs a layout name of its own, with no blanks: "6 elements" becomes
    // panel-delta-6-elements.
    w.CheckLayout(QStringLiteral("panel-delta-%1").arg(QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('-'))));
  }
}

TEST(DeltaPanel, TheSumGroupsShowTheirWiringInTheTreeAndBesideTheirLists) {
  PanelWorld<D> w;
  w.reg.Add(0, 6).Answer(Delta(6));
  w.Target(1);
  D& p = w.Open();
  w.LoadTree();
  EXPECT_EQ(w.tree.Cell(kSettingDelta, {}, 2, 0, 0), QStringLiteral("SigmaA[3P4W]"));
  EXPECT_EQ(w.tree.Cell(kSettingDelta, {}, 5, 0, 0), QStringLiteral("SigmaB[---]"));
  EXPECT_EQ(p.GetDlgItemText(D::kWiringA), QStringLiteral(" 3P4W"));
  EXPECT_EQ(p.GetDlgItemText(D::kWiringB), QStringLiteral(" ---"));
  EXPECT_EQ(w.tree.Cell(kSettingDelta, {8}, 10, 0, 0), QStringLiteral("3P3W->3V3A"));
  EXPECT_EQ(p.Pattern().elementCount, 6);
  EXPECT_EQ(p.Pattern().pattern, QStringLiteral("P3W4"));
  ControlEditMode sum, type;
  EXPECT_EQ(p.GetControlEditMode(0, 0, kSettingDelta, 2, &sum), 0);  // read-only
  // A list row answers 2 and hands out its choices in index order, the same index that a write
  // sends. The efficiency panel's changeable compensation row answers 1 instead.
  EXPECT_EQ(p.GetControlEditMode(0, 0, kSettingDelta, 10, &type), 2);
  EXPECT_EQ(type.choices, QStringList({"Difference", "3P3W->3V3A"}));
}

TEST(DeltaPanel, MixedInstrumentsKeepEachCellInItsOwnColumn) {
  PanelWorld<D> w;
  w.reg.Add(0, 2).Answer(Delta(2));  // no SigmaB, no SigmaC
  w.reg.Add(1, 6).Answer(Delta(6));
  w.Target(2);  // the panel's rows follow the target
  w.Open();
  w.LoadTree();
  // Instrument 0 has 3 columns, instrument 1 has 7.
  EXPECT_EQ(w.tree.Columns(kSettingDelta, {8}, 10),
            QStringList({"", "", "", "3P3W->3V3A", "", "", "", "", "", "", ""}));
  EXPECT_EQ(w.tree.Cell(kSettingDelta, {}, 2, 0, 0), QStringLiteral("SigmaA[3P4W]"));
}

TEST(DeltaPanel, AChoiceWritesOnceTheSameChoiceNothingAndATreeTextOutsideTheChoicesWritesZero) {
  PanelWorld<D> w;
  w.reg.Add(0, 6).Answer(Delta(6));
  w.reg.Add(1, 6).Answer(Delta(6));
  w.Target(1);
  w.Open();
  w.LoadTree();
  w.reg.ClearLog();
  // Type C already stands at 1, so choosing 1 sends nothing. The mode then goes from 0 to 4, and
  // the single write carries bit 11, which is 0x800.
  w.Choose(D::kTypeC, 1);
  EXPECT_TRUE(w.Calls("SetDeltaParam").isEmpty());
  w.Choose(D::kModeList, 4);
  EXPECT_EQ(w.Calls("SetDeltaParam"), QStringList({"0 SetDeltaParam mask=0x800 element=0"}));
  EXPECT_EQ(w.syncs, QStringList({"15 0/0 11 0 1"}));

  w.reg.ClearLog();
  // The edit is made in the second instrument's column while the first is the target, and the
  // write must go to the second. Star->Delta is in type A's list but not in type C's, so index 0
  // is sent although 1 was current.
  w.tree.Type(kSettingDelta, {8}, 10, 1, 0, QStringLiteral("Star->Delta"));
  w.panel->ApplyTreeEdit(1, 0, kSettingDelta, 10);
  EXPECT_EQ(w.Calls("SetDeltaParam"), QStringList({"1 SetDeltaParam mask=0x400 element=0"}));
  EXPECT_EQ(w.reg.models[1]->Sent<DeltaParam>().back().DeltaTypeC.current, 0);
}

// The wiring panel's refresh, by the delta and efficiency panels' keys.
template <class P>
void CheckReloadAfterWiring(int key, int itemId, const QString& changed) {
  PanelWorld<P> w;
  FakeEquipment& eq = w.reg.Add(0, 6);
  // Without this option value the delta panel's ReloadPanel returns 0 and reads nothing, so the
  // checks below would find no new data.
  eq.Value(QStringLiteral("IsDeltaEnable"), 1);
  if constexpr (std::is_same_v<P, D>) eq.Answer(Delta(6));
  w.Target(1);
  P& p = w.Open();
  w.LoadTree();
  ASSERT_EQ(P::GetInstance(0)->GetSafeHwnd(), 0) << "the favourites page has only the window-less default";
  // The lit pass has to come first: the plain pass then shows that a second reload takes the
  // changed style off again, although the instrument answers the same texts.
  for (int highlight : {1, 0}) {
    SCOPED_TRACE(highlight);
    w.reg.ClearLog();
    if constexpr (std::is_same_v<P, D>) {
      DeltaParam after = Delta(6, false, changed);
      after.WiringPattern = QStringLiteral("P1W3,P3W4");
      eq.Answer(after);
    } else {
      EfficiencyParam after;
      after.Available = -1;
      after.Enabled = -1;
      after.ElementCount = 4;
      after.WiringPattern = QStringLiteral("P1W3,P3W4");
      eq.Answer(after);
    }
    panelkit::ReloadPlacedPanels(key, 0, highlight);
    EXPECT_EQ(w.Calls("Get").size(), 1u);  // one panel reloaded: the one with a window
    EXPECT_EQ(p.Pattern().pattern, QStringLiteral("P1W3,P3W4"));
    if (itemId != 0) {
      EXPECT_EQ(w.tree.Cell(key, {}, itemId, 0, 0), QStringLiteral("SigmaA[") + changed + QLatin1Char(']'));
      EXPECT_EQ(w.tree.Style(key, {}, itemId, 0, 0)->mode, highlight ? kItemStyleChanged.mode : kItemStylePlain.mode);
    }
  }
}

TEST(DeltaPanel, TheWiringPanelsRefreshReloadsOnlyAWindowedPanelLitOrPlain) {
  CheckReloadAfterWiring<D>(kSettingDelta, 2, QStringLiteral("3V3A"));
}

TEST(DeltaPanel, TheRefreshDoesNothingWhenTheTargetLacksTheDeltaOption) {
  PanelWorld<D> w;
  w.reg.Add(0, 6).Answer(Delta(6));
  w.Target(1);
  w.Open();
  w.reg.ClearLog();
  // The model could answer the delta group, but IsDeltaEnable was not set for it. The reload has
  // to stop before it asks the instrument.
  EXPECT_EQ(w.panel->ReloadPanel(0, 1), 0);
  EXPECT_TRUE(w.Calls("GetDeltaParam").isEmpty());
}

// ---- Efficiency ----

// An efficiency group of a model: QX7300 (no compensation), QX600 (no
// eta3, eta4, compensation) or QX8500 (compensation, changeable or not).
enum class Model { QX7300, QX600, QX8500, QX8500Locked };

EfficiencyParam Efficiency(Model m, int compensation = 0) {
  EfficiencyParam r;
  r.Available = -1;
  r.Enabled = -1;
  r.ElementCount = 4;
  r.WiringPattern = QStringLiteral("P1W2");
  const QStringList powers = {"OFF", "P1", "P2", "P3", "P4", "PsigmaA", "PsigmaB", "Udef1", "Udef2"};
  // All eight eta lists stand at index 1, which is why loaded eta cells read P1. The user-defined
  // items stand at 0, so choosing 2 for one of them is a real change.
  for (ParamItem* item : {&r.Eta1Numerator, &r.Eta1Denominator, &r.Eta2Numerator, &r.Eta2Denominator,
                          &r.Eta3Numerator, &r.Eta3Denominator, &r.Eta4Numerator, &r.Eta4Denominator})
    *item = List(powers, 1);
  for (auto* items : {&r.Udef1Items, &r.Udef2Items})
    for (ParamItem& item : *items) item = List({"None", "P1", "P2", "P3", "P4"}, 0);
  switch (m) {
    case Model::QX7300:
      r.Available &= ~(1 << 24);
      break;
    case Model::QX600:
      // Bits 8 and 11, the heading rows of eta3 and eta4, stay set. Row 8 is still expected to be
      // missing from the tree when the fields below it are not available.
      r.Available &= ~((1 << 9) | (1 << 10) | (1 << 12) | (1 << 13) | (1 << 24));
      r.Eta3Numerator = r.Eta3Denominator = r.Eta4Numerator = r.Eta4Denominator = ParamItem{};
      break;
    case Model::QX8500Locked:
      // Only Enabled loses bit 24 while Available keeps it, so the row is shown but cannot be
      // changed. The fall through matters: the locked model needs the same compensation value as
      // the open one.
      r.Enabled &= ~(1 << 24);
      [[fallthrough]];
    case Model::QX8500:
      r.Compensation.kind = 1;
      r.Compensation.AddIntRange(compensation, 0, 1);
      break;
  }
  return r;
}

TEST(EfficiencyPanel, TheModelDecidesEta3Eta4AndTheCompensationRowInPanelTreeAndHeight) {
  struct Case {
    const char* name;
    Model model;
    bool eta34, check, enabled;
  };
  const Case cases[] = {{"QX8500", Model::QX8500, true, true, true},
                        {"QX7300", Model::QX7300, true, false, true},
                        {"QX600", Model::QX600, false, false, true},
                        {"QX8500-locked", Model::QX8500Locked, true, true, false}};
  int fullBottom = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PanelWorld<E> w;
    w.reg.Add(0, 4).Answer(Efficiency(c.model));
    w.Target(1);
    E& p = w.Open();
    w.LoadTree();
    EXPECT_EQ(w.Shown(E::kEta3N), c.eta34);
    EXPECT_EQ(w.Shown(E::kEta4Label), c.eta34);
    EXPECT_EQ(w.Shown(E::kEta4Line), c.eta34);
    EXPECT_EQ(w.Shown(E::kCompensationCheck), c.check);
    // Enabling is separate from showing: on QX7300 and QX600 the check box is hidden, yet it still
    // counts as enabled because Enabled keeps bit 24.
    EXPECT_EQ(p.GetDlgItem(E::kCompensationCheck)->IsWindowEnabled(), c.enabled);
    EXPECT_EQ(w.tree.HasRow(kSettingEfficiency, {}, 8), c.eta34);
    EXPECT_EQ(w.tree.HasRow(kSettingEfficiency, {11}, 13), c.eta34);
    EXPECT_EQ(w.tree.HasRow(kSettingEfficiency, {}, 24), c.check);
    if (c.check) {
      fullBottom = w.FrameBottom();
    } else {
      // Only the compensation row shortens the frame, by its height and 13. QX600 also hides eta3
      // and eta4 but must end at the same bottom as QX7300. The height comes from an earlier case,
      // so QX8500 must stay first.
      EXPECT_EQ(w.FrameBottom(), fullBottom - w.ControlHeight(E::kCompensationCheck) - 13);
      EXPECT_EQ(w.Height(), w.FrameBottom() + 10);
    }
    ControlEditMode comp;
    EXPECT_EQ(p.GetControlEditMode(0, 0, kSettingEfficiency, 24, &comp), c.check && c.enabled ? 1 : 0);
    if (c.check) {
      EXPECT_EQ(w.tree.Cell(kSettingEfficiency, {}, 24, 0, 0), QStringLiteral("OFF"));
      const std::optional<ItemStyle> style = w.tree.Style(kSettingEfficiency, {}, 24, 0, 0);
      EXPECT_EQ(style && style->text == 0x808080, !c.enabled);  // grey where it cannot change
    }
    w.CheckLayout(QStringLiteral("panel-efficiency-%1").arg(QString::fromLatin1(c.name)));
  }
}

TEST(EfficiencyPanel, TheCompensationTreeTextOnWritesOneAndAnyOtherZeroAndEveryClickWrites) {
  const std::pair<const char*, int> cases[] = {{"ON", 1}, {"OFF", 0}, {"on", 0}, {"", 0}};
  for (const auto& [text, value] : cases) {
    SCOPED_TRACE(text);
    PanelWorld<E> w;
    // Both instruments start at 1, so typing ON sends the value they already have. It is written
    // all the same, unlike a repeated choice in a list.
    w.reg.Add(0, 4).Answer(Efficiency(Model::QX8500, 1));
    w.reg.Add(1, 4).Answer(Efficiency(Model::QX8500, 1));
    w.Target(1);
    w.Open();
    w.LoadTree();
    w.reg.ClearLog();
    w.tree.Type(kSettingEfficiency, {}, 24, 1, 0, QString::fromLatin1(text));
    w.panel->ApplyTreeEdit(1, 0, kSettingEfficiency, 24);
    ASSERT_EQ(w.Calls("SetEfficiencyParam"), QStringList({"1 SetEfficiencyParam mask=0x1000000 element=0"}));
    EXPECT_EQ(w.reg.models[1]->Sent<EfficiencyParam>().back().Compensation.GetFirstChoice(), value);
  }
  PanelWorld<E> w;
  w.reg.Add(0, 4).Answer(Efficiency(Model::QX8500, 0));
  w.Target(1);
  w.Open();
  w.Click(E::kCompensationCheck);
  w.Click(E::kCompensationCheck);  // the instrument still says off: written again
  EXPECT_EQ(w.Calls("SetEfficiencyParam").size(), 2u);
  EXPECT_EQ(w.reg.models[0]->Sent<EfficiencyParam>().front().Compensation.GetFirstChoice(), 1);
}

TEST(EfficiencyPanel, AListChoiceWritesItsFieldAndMixedInstrumentsKeepTheirColumns) {
  PanelWorld<E> w;
  w.reg.Add(0, 1).Answer(Efficiency(Model::QX600));
  w.reg.Add(1, 4).Answer(Efficiency(Model::QX8500));
  // With all instruments as target, one choice writes to both in registry order, each time with
  // mask 0x400000 (1 << 22). The sync call is still made only once.
  w.allTarget = true;
  w.Target(2);
  w.Open();
  w.LoadTree();
  // The first instrument has one element and so two columns, 0 and 1. They stay empty because
  // QX600 lacks these fields, and the second instrument's value begins at column 2.
  EXPECT_EQ(w.tree.Columns(kSettingEfficiency, {11}, 12), QStringList({"", "", "P1", "", "", "", "", ""}));
  EXPECT_EQ(w.tree.Columns(kSettingEfficiency, {}, 24), QStringList({"", "", "OFF", "", "", "", "", ""}));
  w.reg.ClearLog();
  w.Choose(E::kUdef2Item3, 2);
  EXPECT_EQ(w.Calls("SetEfficiencyParam"), QStringList({"0 SetEfficiencyParam mask=0x400000 element=0",
                                                        "1 SetEfficiencyParam mask=0x400000 element=0"}));
  EXPECT_EQ(w.syncs, QStringList({"18 1/0 22 0 1"}));
}

TEST(EfficiencyPanel, TheWiringPanelsRefreshRenewsTheDrawingOfAWindowedPanel) {
  // Item id 0 skips the tree checks, so the empty text is not used. What remains is one read per
  // reload and the new wiring pattern.
  CheckReloadAfterWiring<E>(kSettingEfficiency, 0, QString());
}

TEST(DeltaPanel, TheWiringDrawingIsSplitForTheTwoElementModelsOnly) {
  const std::pair<int, bool> cases[] = {{4, true}, {5, true}, {11, true}, {12, true}, {7, false}, {14, false}};
  for (const auto& [kind, split] : cases) {
    SCOPED_TRACE(kind);
    PanelWorld<D> w;
    w.reg.Add(0, 2).Answer(Delta(2));
    // The id has to be changed before the panel opens, since the drawing is read right after Open.
    // All cases keep two elements, so the split depends on the id: 7 and 14 stay whole.
    registrytest::EditEntry(w.reg.cfg, 0, [k = kind](EquipmentEntry& e) { e.EqID = k; });
    w.Target(1);
    EXPECT_EQ(w.Open().Pattern().split, split);
  }
}

}  // namespace

}  // namespace delta_efficiency_panel_test
