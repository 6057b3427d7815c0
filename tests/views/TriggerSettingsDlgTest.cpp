// The trigger settings dialog on a scripted instrument: which controls the
// trigger source leaves enabled, how a typed level is taken, refused or
// ignored, when OK counts as a change, and which instrument it reads.
#include <gtest/gtest.h>

#include <QApplication>

#include <functional>
#include <optional>

#include "GraphViewsFixture.h"
#include "framework/ui/ComboBox.h"
#include "framework/ui/UiTestSupport.h"
#include "support/DialogLayout.h"
#include "support/FakeEquipment.h"
#include "support/TestLog.h"
#include "views/CTriggerSettingsDlg.h"

namespace trigger_settings_dlg_test {

using graphtest::Registry;

namespace {

// The record the scripted instrument answers with. Source index 2 is the external clock, and the
// level is 5.0 within -10.0 to 50.0. Without source choices the list stays empty while the current
// index is still set.
UpdateRateParam TriggerRecord(int source, bool sourceChoices = true) {
  UpdateRateParam r;
  r.TriggerMode.kind = 2;
  r.TriggerMode.AddText(QStringLiteral("Auto"));
  r.TriggerMode.AddText(QStringLiteral("Normal"));
  r.TriggerSource.kind = 2;
  if (sourceChoices)
    for (const char* s : {"U1", "I1", "Ext Clk"}) r.TriggerSource.AddText(QString::fromLatin1(s));
  r.TriggerSource.current = source;
  r.TriggerSlope.kind = 2;
  for (const char* s : {"Rise", "Fall", "Both"}) r.TriggerSlope.AddText(QString::fromLatin1(s));
  r.TriggerSlope.current = 1;
  r.TriggerLevel.kind = 7;
  r.TriggerLevel.AddRealRange(5.0, -10.0, 50.0);
  return r;
}

// The result of the cast is dereferenced unchecked, so the id must belong to a combo box that
// exists in the dialog.
fw::ComboBox& Combo(fw::Wnd& d, int id) { return *dynamic_cast<fw::ComboBox*>(d.GetDlgItem(id)); }

// Selecting by code sends no notification in Win32, so the message a user's choice would cause is
// sent as well: the control id in the low word and the selection change code in the high word.
void Choose(fw::Wnd& d, int id, int index) {
  Combo(d, id).SetCurSel(index);
  d.SendMessage(fw::WM_COMMAND, fw::WPARAM(id | (fw::CBN_SELCHANGE << 16)), 0);
}

bool Enabled(fw::Wnd& d, int id) { return d.GetDlgItem(id)->IsWindowEnabled(); }

// Each test sets what the instrument answers and passes a body to Run, which plays it inside the
// modal loop. The dialog object outlives the loop, so its record can still be examined.
class TriggerSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    testlog::Start();
    eq.Answer(TriggerRecord(0));
    reg.Add(0, &eq);
  }
  void TearDown() override {
    // Both hooks are static and would otherwise reach into the next test.
    fw::SetModalHook(nullptr);
    CTriggerSettingsDlg::SetTargetLookup(nullptr);
  }
  // Runs the dialog modally; a body that does not end it ends it with OK.
  fw::INT_PTR Run(const std::function<void(CTriggerSettingsDlg&)>& body) {
    fw::SetModalHook([&](fw::Dialog& d) -> std::optional<fw::INT_PTR> {
      auto* dialog = dynamic_cast<CTriggerSettingsDlg*>(&d);
      // Other dialogs are left to their normal handling.
      if (!dialog) return std::nullopt;
      uitest::activate(dialog->GetWidget());
      body(*dialog);
      // The return below only satisfies the hook. Cases that expect IDOK show that the result set
      // by OnOK takes precedence over it.
      dialog->OnOK();
      return fw::IDCANCEL;
    });
    // Replaces the dialog of the previous Run, and is kept as a member so that Param and modified
    // can be read after the modal loop ends.
    dialog = std::make_unique<CTriggerSettingsDlg>(nullptr);
    const fw::INT_PTR result = dialog->DoModal();
    fw::SetModalHook(nullptr);
    return result;
  }

  Registry reg;
  FakeEquipment eq{QStringLiteral("eq1")};
  std::unique_ptr<CTriggerSettingsDlg> dialog;
};

}  // namespace

TEST_F(TriggerSettings, TheExternalClockSourceLeavesNoSlopeOrLevel) {
  const struct {
    const char* what;
    UpdateRateParam record;
    // The pair 2, 1 checks that leaving the external clock enables the controls again, which a
    // one-way switch would miss.
    std::vector<int> chosen;  // sources chosen in turn
    bool enabled;
  } cases[] = {
      {"a signal source", TriggerRecord(0), {}, true},
      {"opens on the external clock", TriggerRecord(2), {}, false},
      {"the external clock chosen", TriggerRecord(0), {2}, false},
      {"and another source again", TriggerRecord(0), {2, 1}, true},
      {"a source without choices", TriggerRecord(0, false), {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Must come before Run, as the dialog reads the instrument when it opens.
    eq.Answer(c.record);
    Run([&](CTriggerSettingsDlg& d) {
      // Slope and level are filled in every case, including those where they are disabled.
      EXPECT_EQ(Combo(d, CTriggerSettingsDlg::kSlope).GetCount(), 3);
      EXPECT_EQ(d.slopeIndex, 1);
      EXPECT_EQ(d.GetDlgItemText(CTriggerSettingsDlg::kLevel), QStringLiteral("5.0"));
      for (int source : c.chosen) Choose(d, CTriggerSettingsDlg::kSource, source);
      for (int id : {CTriggerSettingsDlg::kSlope, CTriggerSettingsDlg::kLevel, CTriggerSettingsDlg::kLevelSpin})
        EXPECT_EQ(Enabled(d, id), c.enabled) << id;
      EXPECT_TRUE(Enabled(d, CTriggerSettingsDlg::kMode));
      // Calling back() on an empty vector is undefined, so cases without a choice skip the check.
      if (!c.chosen.empty()) {
        EXPECT_EQ(d.Param.TriggerSource.current, c.chosen.back());
      }
    });
  }
  EXPECT_TRUE(eq.Log().contains(QStringLiteral("eq1 GetUpdateRateParam mask=0xffffffff element=0")));
}

TEST_F(TriggerSettings, ALevelIsTakenRoundedOrRefusedWhenTheFieldIsLeft) {
  // The value is rounded to one decimal before the range is tested: -10.04 lies below the minimum
  // but is taken as -10.0, while 50.1 stays too large. 5.04 rounds to the present 5.0 and so does
  // not count as a change. A refused entry, the empty one included, puts 5.0 back.
  const struct {
    const char* typed;
    QString shown;
    double stored;
    int modified;
    QString message;  // the message shown, empty for none
  } cases[] = {
      {"12.34", "12.3", 12.3, 1, {}},
      {"50", "50.0", 50.0, 1, {}},
      {"-10.04", "-10.0", -10.0, 1, {}},
      {"5.04", "5.0", 5.0, 0, {}},
      {"5", "5.0", 5.0, 0, {}},
      {"50.1", "5.0", 5.0, 0, "Please input a value from -10.0 to 50.0."},
      {"-11", "5.0", 5.0, 0, "Please input a value from -10.0 to 50.0."},
      {"", "5.0", 5.0, 0, "Please input a value from -10.0 to 50.0."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    QStringList messages;
    uitest::MessageBoxScript script([&](const fw::MessageBoxRequest& r) {
      messages << r.text;
      EXPECT_TRUE(r.type & fw::MB_ICONERROR);
      return fw::IDOK;
    });
    Run([&](CTriggerSettingsDlg& d) {
      QWidget* edit = d.LevelEdit.GetWidget();
      d.LevelEdit.SetFocus();
      // The level is taken when the field loses the focus, so the field must really have it first.
      // A failure here leaves just this body, and Run still ends the dialog.
      ASSERT_TRUE(uitest::pumpUntil([&] { return QApplication::focusWidget() == edit; }));
      d.LevelEdit.SetWindowText(QString::fromLatin1(c.typed));
      // Moving to another control is what triggers the check of the typed text; posted work is
      // then delivered before the results are read.
      d.GetDlgItem(CTriggerSettingsDlg::kMode)->SetFocus();
      uitest::deliverPosted();
      EXPECT_EQ(d.GetDlgItemText(CTriggerSettingsDlg::kLevel), c.shown);
      EXPECT_DOUBLE_EQ(d.Param.TriggerLevel.GetRealValue(), c.stored);
      EXPECT_EQ(d.modified, c.modified);
      EXPECT_EQ(messages, c.message.isEmpty() ? QStringList() : QStringList{c.message});
      if (!c.message.isEmpty()) {
        EXPECT_TRUE(uitest::pumpUntil([&] { return QApplication::focusWidget() == edit; }))
            << "the field keeps the focus";
      }
    });
  }
}

TEST_F(TriggerSettings, OkCountsOnlyWhenSomethingChanged) {
  const struct {
    const char* what;
    std::function<void(CTriggerSettingsDlg&)> act;
    fw::INT_PTR result;
  } cases[] = {
      {"nothing", [](CTriggerSettingsDlg&) {}, fw::IDCANCEL},
      {"the same mode again", [](CTriggerSettingsDlg& d) { Choose(d, CTriggerSettingsDlg::kMode, 0); }, fw::IDCANCEL},
      {"another mode", [](CTriggerSettingsDlg& d) { Choose(d, CTriggerSettingsDlg::kMode, 1); }, fw::IDOK},
      {"another slope", [](CTriggerSettingsDlg& d) { Choose(d, CTriggerSettingsDlg::kSlope, 2); }, fw::IDOK},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Run(c.act), c.result);
    // OK clears the flag even after a real change, so the opener has to go by the dialog's result.
    EXPECT_EQ(dialog->modified, 0);
  }
  // The dialog is the one from the last case, where slope 2 was chosen over the initial 1.
  EXPECT_EQ(dialog->Param.TriggerSlope.current, 2) << "the opener reads the record";
}

TEST_F(TriggerSettings, WithoutTheTargetInstrumentItOpensEmptyAndEndsAsCancel) {
  reg.cfg.DropEquipmentEntries();
  // Nothing can be changed in the empty dialog, so the OK that Run gives ends as a cancel.
  EXPECT_EQ(Run([](CTriggerSettingsDlg& d) {
              EXPECT_EQ(Combo(d, CTriggerSettingsDlg::kMode).GetCount(), 0);
              EXPECT_EQ(d.GetDlgItemText(CTriggerSettingsDlg::kLevel), QString());
            }),
            fw::IDCANCEL);
  EXPECT_EQ(testlog::Count(QStringLiteral("GetEquipmentParam")), 1);
}

TEST_F(TriggerSettings, TheTargetButtonsEquipmentNumberChoosesTheInstrument) {
  FakeEquipment second(QStringLiteral("eq2"));
  second.Answer(TriggerRecord(1));
  reg.Add(1, &second);
  // Equipment numbers count from 1 while registry positions count from 0: number 2 reads the entry
  // at position 1. Number 0 and a missing selector both fall back to the first instrument.
  const struct {
    std::optional<int> number;  // the target's equipment number; none: no selector
    const FakeEquipment* read;
  } cases[] = {{std::nullopt, &eq}, {0, &eq}, {1, &eq}, {2, &second}};
  for (const auto& c : cases) {
    // Both logs are emptied so that the counts below belong to this opening alone: one request to
    // the chosen instrument and none to the other.
    eq.ClearLog();
    second.ClearLog();
    if (c.number)
      CTriggerSettingsDlg::SetTargetLookup([n = *c.number] { return n; });
    else
      CTriggerSettingsDlg::SetTargetLookup(nullptr);
    Run([](CTriggerSettingsDlg&) {});
    EXPECT_EQ(c.read->Log().size(), 1) << c.number.value_or(-1);
    EXPECT_EQ((c.read == &eq ? second : eq).Log().size(), 0);
  }
}

TEST_F(TriggerSettings, LayoutAndPicture) {
  Run([](CTriggerSettingsDlg& d) {
    EXPECT_TRUE(dlglayout::Problems(d).isEmpty()) << dlglayout::Problems(d).join(QLatin1Char('\n')).toStdString();
    // The template id in the picture's name keeps it apart from those of dialogs with other ids.
    EXPECT_TRUE(dlglayout::SavePicture(d, QStringLiteral("dialog-%1").arg(CTriggerSettingsDlg::kTemplateId)));
  });
}

}  // namespace trigger_settings_dlg_test
