/*
 * Runs the motor detail dialog from an open panel and checks its pages, its layout and what it
 * sends. Each test puts one instrument at index 0 and gives DialogRun a function that plays the
 * user while the dialog is up. Edits reach the pages as control messages, and the logged
 * SetMotorAuxParam calls tell by their masks which fields were sent on Apply, OK, Execute or
 * Cancel. Two instrument classes change their own record after a write, which shows whether the
 * dialog reads back what it has sent.
 */
#include <gtest/gtest.h>

#include "controls/CListEdit.h"
#include "framework/ui/Button.h"
#include "framework/ui/DC.h"
#include "framework/ui/Edit.h"
#include "framework/ui/UiTestSupport.h"
#include "panels/motor/CAuxDetail.h"
#include "panels/motor/CEAngleDetail.h"
#include "panels/motor/CMotorDetail.h"
#include "panels/motor/CMtrDetailDlg2.h"
#include "support/DialogLayout.h"
#include "MotorAuxPanelWorld.h"

namespace mtr_detail_dlg_test {

namespace {

using namespace motorauxtest;

// The dialog opened from the panel on `page`, driven by `drive` while it
// runs; answers the dialog's result.
struct DialogRun {
  MotorAuxWorld& w;
  std::function<int(CMtrDetailDlg2&)> drive;
  // The hook stands in for the modal loop: it calls `drive` and hands its answer back as the
  // dialog's result. If no CMtrDetailDlg2 comes up, `drive` is not called and the result stays -1,
  // which no test mistakes for IDOK or IDCANCEL. Another kind of dialog is cancelled at once.
  int Open(int page = 0) {
    int result = -1;
    fw::SetModalHook([&](fw::Dialog& d) -> std::optional<fw::INT_PTR> {
      auto* dialog = dynamic_cast<CMtrDetailDlg2*>(&d);
      if (!dialog) return fw::IDCANCEL;
      result = drive(*dialog);
      return result;
    });
    w.panel->OpenDetailDialog(page);
    // The hook refers to locals of this call, so it must not outlive it.
    fw::SetModalHook(nullptr);
    return result;
  }
};

void Choose(fw::Wnd& page, int id, int index) {
  auto& combo = *dynamic_cast<fw::ComboBox*>(page.GetDlgItem(id));
  // The new choice is set before the notification, so a handler that asks the combo for its
  // selection finds the new index.
  combo.SetCurSel(index);
  page.SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(id, fw::CBN_SELCHANGE), fw::LPARAM(combo.GetSafeHwnd()));
}
void TypeAndLeave(fw::Wnd& page, int id, const QString& text) {
  auto& edit = *dynamic_cast<fw::Edit*>(page.GetDlgItem(id));
  edit.SetWindowText(text);
  page.SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(id, fw::EN_KILLFOCUS), fw::LPARAM(edit.GetSafeHwnd()));
}
// isHidden tells whether the widget itself was hidden, whatever its ancestors do; isVisible would
// also be false while the dialog is not on screen. A page that was not created counts as not
// shown.
bool Shown(fw::Wnd* w) { return w && !w->GetWidget()->isHidden(); }
bool ApplyEnabled(CMtrDetailDlg2& d) { return d.GetDlgItem(CMtrDetailDlg2::kApply)->IsWindowEnabled(); }
int Width(fw::Wnd& w) {
  fw::RECT r;
  w.GetWindowRect(&r);
  return r.right - r.left;
}

TEST(MtrDetailDialog, PageSetsFollowTheUnitsModesAndOptions) {
  struct Case {
    const char* what;
    int mode1, mode2;
    bool option2;
    int page;
    bool motor1, aux1, motor2, aux2, angle;
  };
  // Modes 0 and 2 call for a motor page and mode 3 for an AUX page. In the second row unit 1 has
  // mode 3 and unit 2 mode 2, so the pages are AUX 1 and motor 2; the third row swaps them. The
  // electrical angle is expected in the first row only, where unit 1 has mode 0.
  const Case cases[] = {
      {"single-pulse-no-mtr2", 0, 0, false, 1, true, false, false, false, true},
      {"aux-and-double", 3, 2, true, 0, false, true, true, false, false},
      {"double-and-aux", 2, 3, true, 0, true, false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MotorAuxWorld w;
    MotorAuxParam r = Unit(c.mode1, c.option2);
    // Unit takes the mode of the first unit only; the second one's is set here, also in the row
    // whose option2 is false, where it must bring no page.
    r.MtrConfig[1].current = c.mode2;
    w.Add(0, r, r);
    w.Target(1);
    w.Open();
    DialogRun run{w, [&](CMtrDetailDlg2& d) {
                    EXPECT_EQ(d.MotorPage(1) != nullptr, c.motor1);
                    EXPECT_EQ(d.AuxPage(1) != nullptr, c.aux1);
                    EXPECT_EQ(d.MotorPage(2) != nullptr, c.motor2);
                    EXPECT_EQ(d.AuxPage(2) != nullptr, c.aux2);
                    EXPECT_EQ(d.EAnglePage() != nullptr, c.angle);
                    EXPECT_EQ(d.Tab().GetItemCount(), c.angle ? 2 : 1);
                    EXPECT_FALSE(ApplyEnabled(d));
                    // Unit 1 has exactly one of the two pages in every row, so this is not null if
                    // the expectations above hold.
                    fw::Wnd* first = c.motor1 ? static_cast<fw::Wnd*>(d.MotorPage(1)) : d.AuxPage(1);
                    if (!c.option2) {
                      // One unit: its page takes the whole width, and the
                      // dialog opened on the electrical angle hides it.
                      EXPECT_GT(Width(*first), Width(d.Tab()) * 3 / 4);
                      // Holds because the only row without option2 also opens on page 1 and has an
                      // electrical-angle tab.
                      EXPECT_EQ(d.Tab().GetCurSel(), 1);
                      EXPECT_FALSE(Shown(first));
                      EXPECT_TRUE(Shown(d.EAnglePage()));
                    } else {
                      EXPECT_LT(Width(*first), Width(d.Tab()) * 3 / 4);
                      EXPECT_TRUE(Shown(first));
                    }
                    dlglayout::SavePicture(d, QStringLiteral("mtrdetail-10106-") + QString::fromLatin1(c.what));
                    return fw::IDCANCEL;
                  }};
    // Also proves that the checks ran, since Open answers -1 when the dialog did not appear.
    EXPECT_EQ(run.Open(c.page), fw::IDCANCEL);
  }
}

int Height(fw::Wnd& w) {
  fw::RECT r;
  w.GetWindowRect(&r);
  return r.bottom - r.top;
}

// The dialog on a screen of `work` pixels: the heights of the dialog, the
// tab control, a motor page and its list, the electrical-angle page, and
// the OK button's distance from the dialog's bottom.
std::vector<int> Heights(MotorAuxWorld& w, int work, const QString& picture = {}) {
  // The source belongs to the class, not to one dialog, so it is set before the dialog opens and
  // emptied afterwards; left in place, it would size the dialogs of later tests too.
  CMtrDetailDlg2::SetWorkAreaSource([work] { return work; });
  std::vector<int> out;
  DialogRun run{w, [&](CMtrDetailDlg2& d) {
                  fw::RECT self, ok;
                  d.GetWindowRect(&self);
                  d.GetDlgItem(fw::IDOK)->GetWindowRect(&ok);
                  CMotorDetail& motor = *d.MotorPage(1);
                  // The tests go by this order: 0 is the dialog, 1 to 4 are the parts that shorten
                  // with it, and 5 is the gap under OK, which must not change. The record must
                  // give both a motor page 1 and an electrical-angle page, as both are
                  // dereferenced.
                  out = {Height(d), Height(d.Tab()), Height(motor), Height(*motor.GetDlgItem(CMotorDetail::kList)),
                         Height(*d.EAnglePage()), self.bottom - ok.bottom};
                  // The tabs draw themselves and the focus tab is the shown one.
                  EXPECT_TRUE(d.Tab().GetStyle() & fw::TCS_OWNERDRAWFIXED);
                  EXPECT_EQ(d.Tab().GetCurFocus(), d.Tab().GetCurSel());
                  if (!picture.isEmpty()) dlglayout::SavePicture(d, picture);
                  return fw::IDCANCEL;
                }};
  run.Open();
  CMtrDetailDlg2::SetWorkAreaSource({});
  return out;
}

TEST(MtrDetailDialog, OnAScreenLowerThanTheDialogItsPagesAndListsShortenAndTheButtonsStayAtTheBottom) {
  MotorAuxWorld w;
  w.Add(0, Unit(0, true), Unit(0, true));
  w.Target(1);
  w.Open();
  // 5000 pixels are meant to be more than the dialog needs, so these are its unshortened heights.
  const std::vector<int> full = Heights(w, 5000);
  // Heights answers an empty vector if the dialog never ran, so the size is checked before an
  // index is used.
  ASSERT_EQ(full.size(), 6u);
  EXPECT_EQ(Heights(w, full[0]), full);  // a dialog that just fits stays as it is
  const int work = full[0] - 100;
  const std::vector<int> fitted = Heights(w, work, QStringLiteral("mtrdetail-10106-small-screen"));
  ASSERT_EQ(fitted.size(), 6u);
  // A dialog of 900 pixels on a screen of 800 becomes 795 high, which is 105 less, and the tab
  // control, pages and list each lose the same 105.
  const int d = 105;  // the excess and 5 pixels
  EXPECT_EQ(fitted[0], work - 5);
  for (size_t i = 1; i < 5; ++i) EXPECT_EQ(fitted[i], full[i] - d) << i;
  EXPECT_EQ(fitted[5], full[5]);
}

TEST(MtrDetailDialog, TheTriggerComboIsMeasuredForTwoLinesOfItsLongestText) {
  MotorAuxWorld w;
  w.Add(0, Unit(0, true), Unit(0, true));
  w.Target(1);
  w.Open();
  DialogRun run{w, [&](CMtrDetailDlg2& d) {
                  auto* combo = dynamic_cast<CComboBoxMulti*>(d.EAnglePage()->GetDlgItem(CEAngleDetail::kTrigger));
                  EXPECT_NE(combo, nullptr);
                  // The function returns a value, so an ASSERT, which returns nothing, would not
                  // compile here; the null case leaves by hand.
                  if (!combo) return fw::IDCANCEL;
                  EXPECT_GT(combo->LineHeight, 0);
                  // Index -1 asks for the height of the combo's closed field, not of an entry in
                  // its list.
                  EXPECT_EQ(combo->GetItemHeight(-1), 2 * combo->LineHeight);
                  fw::ClientDC dc(d.EAnglePage());
                  EXPECT_GT(Width(*combo), dc.GetTextExtent(QStringLiteral("Hrm\u2460\uFF1AZ Phase1(ChD)")).cx);
                  return fw::IDCANCEL;
                }};
  run.Open(1);
}

TEST(MtrDetailDialog, RangeReportsReachTheirPagesOnlyInTheSettingMode) {
  MotorAuxWorld w;
  MotorAuxParam r = Unit(0);
  r.MtrConfig[1].current = 3;  // MTR2 auxiliary
  // Speed is set to its analog sense type with automatic ranging on, and the AUX input to
  // automatic ranging, so that the instrument may move these ranges by itself.
  r.SpeedSenseType[0].current = 0;
  r.SpeedAutoRange[0].current = 1;
  r.AuxAutoRange[0].current = 1;
  Qx9600& eq = w.Add(0, r, r);
  w.Target(1);
  w.Open();
  DialogRun run{w, [&](CMtrDetailDlg2& d) {
                  // The new ranges are stored straight in the instrument, past the dialog, so the
                  // pages can learn of them only through a range report. Store counts units from 1
                  // while units_ counts from 0.
                  MotorAuxParam moved = eq.units_[0];
                  moved.SpeedRange[0].current = 1;
                  eq.Store(moved, 1);
                  MotorAuxParam aux = eq.units_[1];
                  aux.AuxRange[0].current = 4;
                  eq.Store(aux, 2);
                  CMotorDetail& motor = *d.MotorPage(1);
                  CAuxDetail& auxPage = *d.AuxPage(2);
                  // Outside the setting mode nothing moves.
                  w.app.CurrentMode = 2;
                  d.SendMessage(fw::WM_RANGE_UPDATED, 0, 0x4);
                  // Posted work is delivered before each check; otherwise the checks that nothing
                  // moved could pass merely because the work was still waiting.
                  uitest::deliverPosted();
                  EXPECT_EQ(motor.ComboSel[8], 3);
                  w.app.CurrentMode = 1;
                  d.SendMessage(fw::WM_RANGE_UPDATED, 0, 0x40);  // no page's
                  d.SendMessage(fw::WM_RANGE_UPDATED, 0, 0x10);  // the AUX pages'
                  uitest::deliverPosted();
                  // The instrument's speed range is already 1, yet the motor page keeps 3 until
                  // its own bit arrives.
                  EXPECT_EQ(motor.ComboSel[8], 3);
                  EXPECT_EQ(auxPage.ComboSel[6], 4);
                  d.SendMessage(fw::WM_RANGE_UPDATED, 0, 0x4);  // the motor pages'
                  uitest::deliverPosted();
                  EXPECT_EQ(motor.ComboSel[8], 1);
                  // The read went to a record of its own: the page's copy
                  // keeps every field's mask.
                  EXPECT_EQ(motor.WorkingRecord().Mask[1], MotorAuxParam::kAll);
                  // A range taken over from the instrument is not an edit by the user.
                  EXPECT_FALSE(ApplyEnabled(d));
                  return fw::IDCANCEL;
                }};
  run.Open();
}

TEST(MtrDetailDialog, AMotorAndAnAngleEditBothReachTheInstrumentAndApplyFollowsTheEdits) {
  MotorAuxWorld w;
  Qx9600& eq = w.Add(0, Unit(0, false, 1), Unit(0, false, 1));
  w.Target(1);
  P& panel = w.Open();
  DialogRun run{w, [&](CMtrDetailDlg2& d) {
                  EXPECT_FALSE(ApplyEnabled(d));
                  TypeAndLeave(*d.MotorPage(1), 1636, QStringLiteral("2.5"));  // speed scaling of Motor1
                  EXPECT_TRUE(ApplyEnabled(d));
                  TypeAndLeave(*d.EAnglePage(), 1683, QStringLiteral("12.3456"));
                  // The typed text is rounded to two decimals when the field is left: 12.3456
                  // becomes 12.35.
                  EXPECT_EQ(d.EAnglePage()->Correction1, QStringLiteral("12.35"));
                  w.reg.ClearLog();
                  dynamic_cast<fw::Button*>(d.GetDlgItem(CMtrDetailDlg2::kApply))->Click();
                  EXPECT_FALSE(ApplyEnabled(d));
                  // Apply sends two writes, each with the mask of one field: first the speed
                  // scaling (3), then the correction (47).
                  EXPECT_EQ(w.Sets(), QStringList({QStringLiteral("0 SetMotorAuxParam mask=%1 element=1").arg(Mask(1, 3)),
                                                   QStringLiteral("0 SetMotorAuxParam mask=%1 element=1").arg(Mask(1, 47))}));
                  // A refused correction keeps the page and Apply as they are.
                  w.app.boxes.clear();
                  TypeAndLeave(*d.EAnglePage(), 1683, QStringLiteral("200"));
                  EXPECT_EQ(w.app.boxes, QStringList({"Please input a value from -180.00 to 180.00."}));
                  EXPECT_FALSE(ApplyEnabled(d));
                  return fw::IDOK;
                }};
  EXPECT_EQ(run.Open(), fw::IDOK);
  EXPECT_EQ(eq.units_[0].SpeedScaling[0].GetRealValue(), 2.5);
  // 12.35 has no exact binary form, hence the tolerance; 2.5 has one and is compared directly.
  EXPECT_NEAR(eq.units_[0].EAngleCorrection.GetRealValue(), 12.35, 1e-9);
  EXPECT_EQ(panel.Records()[0].SpeedScaling[0].GetRealValue(), 2.5);
}

// An instrument that sets the second AUX input's unit with the first one's
// name "Flow", as a read-back shows it.
class FlowInstrument : public Qx9600 {
 public:
  using Qx9600::Qx9600;
  // The base stores the record first, so the name just sent is already in units_[0] when it is
  // tested. The unit is then changed in the instrument alone, not in the caller's record, so the
  // dialog sees "kPa" only if it reads again.
  int SetMotorAuxParam(MotorAuxParam* record, int unit, int a3, int a4) override {
    const int result = Qx9600::SetMotorAuxParam(record, unit, a3, a4);
    if (unit == 1 && units_[0].AuxName[0] == QStringLiteral("Flow") && units_[0].AuxUnit[1] != QStringLiteral("kPa")) {
      MotorAuxParam r = units_[0];
      r.AuxUnit[1] = QStringLiteral("kPa");
      Store(r, 1);
    }
    return result;
  }
};

TEST(MtrDetailDialog, AnAuxEditAfterAnApplyKeepsTheAppliedValues) {
  MotorAuxWorld w;
  // This instrument is of a class of its own, so it is registered by hand here. The reference
  // stays good after the pointer is moved into the world, because the object itself does not move.
  auto owned = std::make_unique<FlowInstrument>(QStringLiteral("0"), Unit(3, false), Unit(3, false));
  FlowInstrument& eq = *owned;
  eq.UseLog(w.reg.log);
  eq.Value(QStringLiteral("GetElementNum"), 2);
  EquipmentEntry e;
  w.reg.cfg.GetEquipmentEntry(0, e);
  e.Enable = true;
  e.EqID = 17;
  e.Equipment = &eq;
  w.reg.cfg.PutEquipmentEntry(0, e);
  w.instruments.push_back(std::move(owned));
  w.Target(1);
  w.Open();
  DialogRun run{w, [&](CMtrDetailDlg2& d) {
                  CAuxDetail& page = *d.AuxPage(1);
                  EXPECT_EQ(page.ListHeader().SubclassedList(), &page.List());
                  TypeAndLeave(page, 1725, QStringLiteral("Flow"));  // Aux1 name
                  dynamic_cast<fw::Button*>(d.GetDlgItem(CMtrDetailDlg2::kApply))->Click();
                  EXPECT_EQ(d.Record(0).AuxUnit[1], QStringLiteral("kPa"));  // read back
                  w.reg.ClearLog();
                  TypeAndLeave(page, 1719, QStringLiteral("3"));  // Aux1 scaling
                  return fw::IDOK;
                }};
  run.Open();
  // The log was cleared after Apply, so this is what OK sends: the scaling alone. The name is not
  // sent a second time, and the unit the instrument chose is not overwritten by an older copy.
  EXPECT_EQ(w.Sets(), QStringList({QStringLiteral("0 SetMotorAuxParam mask=%1 element=1").arg(Mask(3, 3))}));
  EXPECT_EQ(eq.units_[0].AuxName[0], QStringLiteral("Flow"));
  EXPECT_EQ(eq.units_[0].AuxUnit[1], QStringLiteral("kPa"));
  EXPECT_EQ(eq.units_[0].AuxScaling[0].GetRealValue(), 3.0);
}

TEST(MtrDetailDialog, ARefusedListCellOpensItsEditorAgainAndLineFiltersMoveTogether) {
  MotorAuxWorld w;
  MotorAuxParam r = Unit(1, false);  // single analog: A to P2[Y] editable
  r.SpeedSenseType[0].current = 0;
  w.Add(0, r, r);
  w.Target(1);
  w.Open();
  DialogRun run{w, [&](CMtrDetailDlg2& d) {
                  CMotorDetail& page = *d.MotorPage(1);
                  CListCtrlEx& list = page.List();
                  // The page's header control draws the list's titles.
                  EXPECT_EQ(page.ListHeader().SubclassedList(), &list);
                  EXPECT_TRUE(list.HasHeaderTitleDrawer());
                  EXPECT_EQ(list.GetItemText(2, 3), QStringLiteral("-----"));  // motor B outside "Double"
                  list.SetItemText(2, 1, QStringLiteral("0"));  // A below its lower limit
                  // The message stands for the end of a cell edit; the page checks the value then,
                  // and with 0 it opens the editor again and leaves Apply disabled.
                  page.SendMessage(fw::WM_LISTEDIT_END, 2, 1);
                  EXPECT_EQ(list.editKind, 3);
                  EXPECT_TRUE(list.IsEditing());
                  EXPECT_FALSE(ApplyEnabled(d));
                  Choose(page, 1621, 2);  // speed line filter of motor A
                  // Only the speed combo was touched, so both the torque combo's index and the
                  // torque field of the dialog's record must have been changed by the page.
                  EXPECT_EQ(page.ComboSel[13], 2);  // the torque one follows
                  EXPECT_EQ(d.Record(0).TorqueLineFilter[0].current, 2);
                  EXPECT_TRUE(ApplyEnabled(d));
                  return fw::IDCANCEL;
                }};
  run.Open();
}

}  // namespace

namespace {

// An instrument whose automatic entry measures a correction of 12.5.
class EntryInstrument : public Qx9600 {
 public:
  using Qx9600::Qx9600;
  int SetMotorAuxParam(MotorAuxParam* record, int unit, int a3, int a4) override {
    // Bit 49 of the mask's second word marks an automatic entry. It is read before the call
    // because the base gets a pointer through which it is free to change the record.
    const bool entry = (record->Mask[1] >> 49) & 1u;
    const int result = Qx9600::SetMotorAuxParam(record, unit, a3, a4);
    if (entry && unit == 1) {
      MotorAuxParam r = units_[0];
      r.EAngleCorrection.SetRealValue(12.5);
      Store(r, 1);
    }
    return result;
  }
};

TEST(MtrDetailDialog, ExecuteEntersTheCorrectionAtOnceAndCancelPutsTheEarlierOneBack) {
  MotorAuxWorld w;
  auto owned = std::make_unique<EntryInstrument>(QStringLiteral("0"), Unit(0, false, 1), Unit(0, false, 1));
  EntryInstrument& eq = *owned;
  eq.UseLog(w.reg.log);
  eq.Value(QStringLiteral("GetElementNum"), 2);
  EquipmentEntry e;
  w.reg.cfg.GetEquipmentEntry(0, e);
  e.Enable = true;
  e.EqID = 17;
  e.Equipment = &eq;
  w.reg.cfg.PutEquipmentEntry(0, e);
  w.instruments.push_back(std::move(owned));
  w.Target(1);
  w.Open();
  // The tree's cells are needed as well, since the test follows the correction in cell 47.
  w.LoadTree();
  DialogRun run{w, [&](CMtrDetailDlg2& d) {
                  CEAngleDetail& page = *d.EAnglePage();
                  EXPECT_TRUE(Shown(&page));
                  w.reg.ClearLog();
                  dynamic_cast<fw::Button*>(page.GetDlgItem(1123))->Click();
                  // The click writes at once, without Apply, and asks for the entry (49) rather
                  // than sending a correction (47).
                  EXPECT_EQ(w.Sets(), QStringList({QStringLiteral("0 SetMotorAuxParam mask=%1 element=1").arg(Mask(1, 49))}));
                  EXPECT_EQ(page.Correction1, QStringLiteral("12.50"));
                  EXPECT_EQ(w.Cell(47, 0), QStringLiteral("12.50"));
                  // The measured value is already in the instrument, so there is nothing left to
                  // apply.
                  EXPECT_FALSE(ApplyEnabled(d));
                  w.reg.ClearLog();
                  return fw::IDCANCEL;
                }};
  run.Open(1);
  // Cancel writes the correction field itself. Its mask lacks bit 49, so the instrument does not
  // measure again and the value sent stays.
  EXPECT_EQ(w.Sets(), QStringList({QStringLiteral("0 SetMotorAuxParam mask=%1 element=1").arg(Mask(1, 47))}));
  // The sign tells the two values apart: the starting record holds -12.5 and the entry measured
  // +12.5.
  EXPECT_EQ(eq.units_[0].EAngleCorrection.GetRealValue(), -12.5);
  EXPECT_EQ(w.Cell(47, 0), QStringLiteral("-12.50"));
}

}  // namespace

}  // namespace mtr_detail_dlg_test
