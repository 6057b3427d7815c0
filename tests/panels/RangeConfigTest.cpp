/*
 * Drives the range configuration dialog with simulated clicks and checks the RangeParam record it
 * produces. Most tests script an instrument in ConfigWorld's registry and call Run, whose modal
 * hook takes the user's place while DoModal is active and calls the test's lambda. The lambda acts
 * through Toggle and Choose, and the returned record is compared with command lists built by
 * Commands. The last test instead opens the dialog from the panel's button, to follow an unticked
 * range into the written configuration and the next step.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <memory>

#include "base/AppServices.h"
#include "framework/Messages.h"
#include "framework/UiConstants.h"
#include "framework/ui/Button.h"
#include "framework/ui/ComboBox.h"
#include "framework/ui/Dialog.h"
#include "framework/ui/UiTestSupport.h"
#include "panels/range/CRangeConfigurationEx.h"
#include "panels/range/CSettingRange.h"
#include "panels/host/PanelTemplates.h"
#include "panels/base/SettingKey.h"
#include "support/DialogLayout.h"
#include "support/FakeApp.h"
#include "support/FakeParameterTree.h"
#include "RangePanelTestModel.h"

namespace range_config_test {

namespace {

using namespace rangetest;
using D = CRangeConfigurationEx;

// The dialog over one scripted instrument, driven by a hook while it is
// open; Run answers what DoModal answered.
struct ConfigWorld {
  FakeApp app;
  RangeRegistry reg;
  FakeParameterTree tree;

  ConfigWorld() {
    RegisterSettingRange();
    RegisterParameterTreeView(&tree);
    // Static state outlives a test, so it is reset here to keep one test's element selection from
    // reaching the next.
    CSettingRange::CurrentElementIndex = 0;
    AppServices::Get().SetActiveSettingTarget([] { return std::pair<int, int>(1, 1); });
  }
  // The hook and the tree view are registered globally. Both are cleared before the members are
  // destroyed, so no pointer to the tree is left behind.
  ~ConfigWorld() {
    fw::SetModalHook({});
    RegisterParameterTreeView(nullptr);
  }
  // Runs the dialog; `drive` acts on it, then OK is pressed when ok is set.
  RangeParam Run(int flags, const std::function<void(D&)>& drive, bool ok = true, int* result = nullptr) {
    RangeParam out;
    // The hook captures Run's locals by reference and stays installed after Run returns, so a
    // dialog opened outside Run needs a hook of its own first.
    fw::SetModalHook([&](fw::Dialog& dialog) -> std::optional<fw::INT_PTR> {
      auto& d = dynamic_cast<D&>(dialog);
      // Messages already posted are handled before drive acts, so they cannot arrive later and
      // disturb what it changed.
      uitest::deliverPosted();
      if (drive) drive(d);
      if (ok) d.SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(fw::IDOK, fw::BN_CLICKED), 0);
      // SendMessage returns only after the OK handler has finished, so this copy includes whatever
      // OK stored. With ok false it is the record as drive left it.
      out = d.Record();
      return ok ? fw::IDOK : fw::IDCANCEL;
    });
    D dialog(flags, 0, nullptr);
    const auto r = dialog.DoModal();
    if (result) *result = static_cast<int>(r);
    return out;
  }
};

// What a click on a row of a list does: the list toggles the tick and tells
// the dialog.
void Toggle(D& d, int list, int row) {
  CListCtrlEx& ctl = d.List(list);
  // The tick changes before the message goes out, so the dialog's handler sees the new state and
  // can still reverse it.
  ctl.SetTicked(row, !ctl.IsTicked(row));
  d.SendMessage(fw::WM_LIST_ITEMCLICK, static_cast<fw::WPARAM>(row), reinterpret_cast<fw::LPARAM>(&ctl));
}
void Choose(D& d, int id, int index) {
  auto* combo = dynamic_cast<fw::ComboBox*>(d.GetDlgItem(id));
  combo->SetCurSel(index);
  // The notification is sent by hand once the selection is set, so the handler reads the new
  // index. The index counts combo entries, including a leading "OFF" in the jump lists.
  d.SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(id, fw::CBN_SELCHANGE), 0);
}
// Shown: not hidden by the dialog (the dialog itself may be off screen).
bool Shown(D& d, int id) { return !d.GetDlgItem(id)->GetWidget()->isHidden(); }
// Keeps the order of the positions given. Callers list them highest first because the dialog
// writes its enable lists that way and the comparison is order sensitive.
QStringList Commands(const std::vector<RangeEntry>& rows, std::initializer_list<int> positions) {
  QStringList out;
  for (int p : positions) out << rows[static_cast<std::size_t>(p)].command;
  return out;
}

TEST(RangeConfig, AllTickedIsTheEmptyListAndOneLeftOutListsTheOthersHighestFirst) {
  ConfigWorld w;
  w.reg.Add(0, 14, {50});
  int ticked = 0;
  RangeParam r = w.Run(D::kVoltageList, [&](D& d) {
    for (int n = 0; n < d.List(1).GetItemCount(); ++n) ticked += d.List(1).IsTicked(n);
  });
  EXPECT_EQ(ticked, 8);
  EXPECT_TRUE(r.VoltageEnable.isEmpty());

  // With position 2 unticked the list can no longer be empty, so it names the seven remaining rows
  // from 7 down to 0.
  r = w.Run(D::kVoltageList, [](D& d) { Toggle(d, 1, 2); });
  EXPECT_EQ(r.VoltageEnable, Commands(Volts(), {7, 6, 5, 4, 3, 1, 0}));
}

TEST(RangeConfig, TheLastTickCannotBeTakenAway) {
  ConfigWorld w;
  RangeModel& m = w.reg.Add(0, 14, {50});
  m.elements[0].voltageEnable = Commands(Volts(), {3});
  RangeParam r = w.Run(D::kVoltageList, [](D& d) {
    // Row 3 is the sole tick. The dialog has to restore it, since an empty enable list would read
    // as every range ticked.
    Toggle(d, 1, 3);
    EXPECT_TRUE(d.List(1).IsTicked(3));
    // Bit n of the mask stands for row n, so row 3 alone gives 8.
    EXPECT_EQ(d.Mask(1), 1 << 3);
  });
  EXPECT_EQ(r.VoltageEnable, Commands(Volts(), {3}));
}

TEST(RangeConfig, AJumpTicksItsRangeAndAnUntickedJumpFallsBackToOff) {
  ConfigWorld w;
  RangeModel& m = w.reg.Add(0, 14, {50});
  m.elements[0].voltageEnable = Commands(Volts(), {0, 1});
  RangeParam r = w.Run(D::kVoltageList, [](D& d) {
    Choose(d, D::kVoltageJump, 6);  // "OFF", then the rows: position 5 (300V)
    EXPECT_TRUE(d.List(1).IsTicked(5));
  });
  EXPECT_EQ(r.VoltageJump, Volts()[5].row);
  EXPECT_EQ(r.VoltageEnable, Commands(Volts(), {5, 1, 0}));

  // The cleared enable list starts this run with all rows ticked and the jump on row 1. Unticking
  // that row drops the jump to -1, the value for "OFF".
  m.elements[0].voltageJump = Volts()[1].row;
  m.elements[0].voltageEnable.clear();
  r = w.Run(D::kVoltageList, [](D& d) { Toggle(d, 1, 1); });
  EXPECT_EQ(r.VoltageJump, -1);
}

TEST(RangeConfig, CrestFactorChoicesAndTheirDefaults) {
  ConfigWorld w;
  RangeModel& m = w.reg.Add(0, 17, {531901});
  // Starts with a single tick and a jump on the same row, so that the reset to all ticked and
  // "OFF" shows up in the record.
  m.elements[0].voltageEnable = Commands(Volts(), {2});
  m.elements[0].voltageJump = Volts()[2].row;
  RangeParam r = w.Run(D::kVoltageList | D::kDirectList, [](D& d) {
    EXPECT_TRUE(Shown(d, D::kCrestFactor));
    Choose(d, D::kCrestFactor, 2);  // 6A
    // A new crest factor ticks every range and sets every jump OFF.
    for (int n = 0; n < d.List(1).GetItemCount(); ++n) EXPECT_TRUE(d.List(1).IsTicked(n));
  });
  EXPECT_EQ(r.CrestFactor.current, 1);
  EXPECT_EQ(r.ExpandMode, 1);
  EXPECT_EQ(r.VoltageJump, -1);
  EXPECT_TRUE(r.VoltageEnable.isEmpty());
  // Entries 1 and 2 both store 1 as the current crest factor; ExpandMode tells them apart, 0 for
  // entry 1 and 1 for entry 2.
  r = w.Run(D::kVoltageList, [](D& d) { Choose(d, D::kCrestFactor, 1); });
  EXPECT_EQ(r.CrestFactor.current, 1);
  EXPECT_EQ(r.ExpandMode, 0);
}

TEST(RangeConfig, QX410OvercurrentRangeStaysTicked) {
  ConfigWorld w;
  w.reg.Add(0, 2, {5});
  RangeParam r = w.Run(D::kDirectList, [&](D& d) {
    // The dialog refuses to untick row 7: it shows one message and puts the tick back, so the
    // enable list stays empty, meaning all.
    Toggle(d, 2, 7);
    EXPECT_TRUE(d.List(2).IsTicked(7));
  });
  EXPECT_EQ(w.app.messages, std::vector<int>({-1}));  // the language text 17/1035, not an application text
  EXPECT_TRUE(r.CurrentEnable.isEmpty());
}

TEST(RangeConfig, TheModeEnablesItsListsAndCancelLeavesTheRecordAlone) {
  ConfigWorld w;
  w.reg.Add(0, 14, {50});
  int result = 0;
  w.Run(
      D::kVoltageList,
      [](D& d) {
        EXPECT_TRUE(d.GetDlgItem(D::kVoltageRanges)->IsWindowEnabled());
        EXPECT_FALSE(d.GetDlgItem(D::kDirectRanges)->IsWindowEnabled());
        EXPECT_FALSE(d.GetDlgItem(D::kExternalJump)->IsWindowEnabled());
        EXPECT_FALSE(Shown(d, D::kCrestFactor));
        dlglayout::SavePicture(d, QStringLiteral("dialog-range-config-voltage"));
      },
      false, &result);
  EXPECT_EQ(result, fw::IDCANCEL);
  w.Run(D::kDirectList | D::kExternalList, [](D& d) {
    EXPECT_FALSE(d.GetDlgItem(D::kVoltageRanges)->IsWindowEnabled());
    EXPECT_TRUE(d.GetDlgItem(D::kDirectRanges)->IsWindowEnabled());
    QStringList problems;
    // Reports of overlapping controls are tolerated; any other layout problem fails the test and
    // is printed in the failure text.
    for (const QString& p : dlglayout::Problems(d))
      if (!p.contains(QStringLiteral("overlap"))) problems << p;
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
    dlglayout::SavePicture(d, QStringLiteral("dialog-range-config-current"));
  });
}

// The panel applies what the dialog leaves: a range unticked there is
// missing from the configuration written, and a step skips it.
TEST(RangeConfig, AnUntickedRangeIsWrittenOutAndSkippedByTheNextStep) {
  ConfigWorld w;
  RangeModel& m = w.reg.Add(0, 14, {50});
  m.elements[0].voltageRange = Volts()[3].row;
  // Declared before the panel, so the panel is destroyed first, while its parent window still
  // exists.
  fw::Wnd page;
  page.Create(0, fw::RECT{0, 0, 420, 520}, nullptr, 0);
  auto panel = std::make_unique<CSettingRange>();
  ASSERT_TRUE(panel->Create(CSettingRange::kTemplateId, &page));
  // The panel creates the dialog itself here, so Run cannot be used and the hook does the
  // unticking and the OK.
  fw::SetModalHook([](fw::Dialog& dialog) -> std::optional<fw::INT_PTR> {
    auto& d = dynamic_cast<D&>(dialog);
    Toggle(d, 1, 2);  // 60V
    d.SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(fw::IDOK, fw::BN_CLICKED), 0);
    return fw::IDOK;
  });
  // Drops the writes recorded so far, so that first() below is the one caused by the dialog.
  w.reg.sets->clear();
  dynamic_cast<fw::Button*>(panel->GetDlgItem(CSettingRange::kVoltageConfig))->Click();
  EXPECT_EQ(w.reg.sets->first(), QStringLiteral("SetRangeParam 0 el=1 mask=0x400"));
  EXPECT_EQ(m.elements[0].voltageEnable, Commands(Volts(), {7, 6, 5, 4, 3, 1, 0}));
  // Stepping down from position 3 would reach position 2, but that row is now unticked, so the
  // step lands on position 1.
  dynamic_cast<fw::Button*>(panel->GetDlgItem(CSettingRange::kVoltageDown))->Click();
  EXPECT_EQ(m.elements[0].voltageRange, Volts()[1].row);  // 100V -> 30V, past 60V
  panel->ClearInstance(1);
}

}  // namespace

}  // namespace range_config_test
