// The integration setup dialog on scripted instruments: which rows each
// instrument offers and where the rest closes up to, the mode's hold on the
// reservation pickers, the timer limits, the clock button and the writes
// of OK to every instrument.
#include <gtest/gtest.h>

#include <QDir>

#include <optional>

#include "base/AppServices.h"
#include "core/CConfigData.h"
#include "framework/ui/Button.h"
#include "framework/ui/DialogTemplate.h"
#include "framework/ui/MessageBox.h"
#include "framework/ui/UiTestSupport.h"
#include "instrument/ParamItem.h"
#include "instrument/SettingRecords.h"
#include "measurement/MeasureFrame.h"
#include "panes/CIntegSetupDlg.h"
#include "support/DialogLayout.h"
#include "support/FakeEquipment.h"
#include "support/TestEnv.h"

namespace {

// Builds dates and plain durations alike: a duration leaves the date at zero and puts its hours in
// wHour. That field is 16 bits wide, which holds the 10000 hours used here.
fw::SYSTEMTIME Time(int y, int mo, int d, int h, int mi, int s) {
  fw::SYSTEMTIME t;
  t.wYear = static_cast<fw::WORD>(y), t.wMonth = static_cast<fw::WORD>(mo), t.wDay = static_cast<fw::WORD>(d);
  t.wHour = static_cast<fw::WORD>(h), t.wMinute = static_cast<fw::WORD>(mi), t.wSecond = static_cast<fw::WORD>(s);
  return t;
}

// An instrument with the integration capabilities a test gives it. Its
// descriptor answers like the driver's: a timer up to 10000:00:00 (parts
// limited to 0..100000, 0..59, 0..59), reservations 2001 to 2099.
class IntegInstrument : public FakeEquipment {
 public:
  // The identification text decides which modes the dialog offers and whether an automatic update
  // rate locks its controls, so each test picks it to suit.
  IntegInstrument(const QString& name, const char* ident, int elements) : FakeEquipment(name) {
    IdentReply = QString::fromLatin1(ident);
    Value(QStringLiteral("GetElementNum"), elements);
    // The handlers read the members at the time of the call, so a test may change them after Add
    // as long as it does so before the dialog asks.
    OnGet<IntegrationParam>([this](IntegrationParam& p, int) {
      // Each list is cleared before it is filled, since the handler can run again on a record that
      // already has entries.
      p.Timer.Clear();
      // The order is the current value, the earliest and the latest. The latest one follows
      // latestHours, which lets a test give one instrument a tighter limit.
      p.Timer.AddRangePair(Time(0, 0, 0, 0, 0, 0), Time(0, 0, 0, 0, 0, 0), Time(0, 0, 0, latestHours, 0, 0));
      p.TimerLimits = {0, 0, 0, 100000, 59, 59};
      p.DaTimer = p.Timer;
      p.DaTimerLimits = p.TimerLimits;
      for (ParamItem* item : {&p.ReserveStart, &p.ReserveEnd}) {
        item->Clear();
        item->AddRangePair(Time(2020, 1, 1, 0, 0, 0), Time(2001, 1, 1, 0, 0, 0), Time(2099, 12, 31, 23, 59, 59));
      }
      p.WPType.Clear();
      for (const char* t : {"Charge", "Sold"}) p.WPType.AddText(QString::fromLatin1(t));
      p.QMode.Clear();
      for (const char* t : {"RMS", "MEAN", "DC", "RMEAN", "AC"}) p.QMode.AddText(QString::fromLatin1(t));
      return 0;
    });
    OnGet<IntegrateGroup>([this](IntegrateGroup& r, int) {
      // Bit 0x2000 asks for the instrument's clock. A failing clock returns before the rest of the
      // record is filled.
      if (r.Mask & 0x2000) {
        if (clockFails) return 1;
        r.SystemTime = clock;
      }
      r.Mode = mode;
      r.TimerHour = 1;
      // Six numbers for the start and six for the end, year to second: 6 May 2024 07:08:09 to the
      // same time a day later.
      r.RealTime = {2024, 5, 6, 7, 8, 9, 2024, 5, 7, 7, 8, 9};
      return 0;
    });
  }
  bool IsIntegWPTypeEnable() const override { return wp; }
  bool IsIntegReserveDisable() const override { return reserveDisabled; }
  bool IsIntegDARatedTimeEnable() const override { return da; }
  bool IsDAOutputEnable() const override { return da; }
  bool IsUpdateRateAuto() const override { return rateAuto; }
  // The masks (and elements) of the integration sets it received.
  QStringList Sets() const {
    // One text per set in the order sent, such as "0x1800/6" for mask 0x1800 on element 6.
    QStringList out;
    for (const IntegrateGroup& r : Sent<IntegrateGroup>())
      out << QStringLiteral("0x%1/%2").arg(r.Mask, 0, 16).arg(r.Element);
    return out;
  }

  // The defaults offer every row of the dialog; da answers both of the DA questions.
  bool wp = true, reserveDisabled = false, da = true, rateAuto = false, clockFails = false;
  int mode = 0;
  // Upper end of the timer range in hours, which the refusal text also quotes.
  int latestHours = 10000;
  fw::SYSTEMTIME clock;
};

// Runs the dialog against instruments placed in a registry of its own. A test adds them, sets
// their members, then calls Run and looks at the live dialog inside the callback or at what the
// instruments received afterwards.
class IntegSetupDialog : public ::testing::Test {
 public:
  void SetUp() override {
    cfg.InitFolders(QDir(testenv::makeDir(QStringLiteral("program"))).filePath(QStringLiteral("PelmoraEfree")));
    AppServices::Get().SetConfig(&cfg);
    // The selected element lives in a singleton, so it is set here and put back in TearDown for
    // the tests that follow.
    MeasureFrame::Get().MeasureBarElement = 1;
    // Throws away records of earlier tests, so that a count of boxes starts from zero.
    fw::TakeMessageBoxRecords();
  }
  void TearDown() override {
    fw::SetModalHook(nullptr);
    MeasureFrame::Get().MeasureBarElement = 1;
    cfg.ClearEquipments();
    AppServices::Get().SetConfig(nullptr);
  }
  // The index is the place in the registry and counts from 0, while the instrument's name counts
  // from 1.
  IntegInstrument* Add(int index, const char* ident, int elements) {
    auto* eq = new IntegInstrument(QStringLiteral("eq%1").arg(index + 1), ident, elements);
    EquipmentEntry e;
    e.Enable = true;
    e.EqID = 7;
    e.Equipment = eq;
    cfg.PutEquipmentEntry(index, e);
    return eq;
  }
  // Runs the dialog of instrument `equipment` modally; `drive` works on the
  // live dialog. The answer is IDOK only when the dialog ended by itself.
  fw::INT_PTR Run(int equipment, const std::function<void(CIntegSetupDlg&)>& drive) {
    bool driven = false;
    fw::SetModalHook([&](fw::Dialog& d) -> std::optional<fw::INT_PTR> {
      driven = true;
      drive(static_cast<CIntegSetupDlg&>(d));
      // Stands for a dialog that is still open after drive. An OK that was refused therefore comes
      // back as IDCANCEL.
      return fw::IDCANCEL;
    });
    CIntegSetupDlg dialog(nullptr, equipment);
    const fw::INT_PTR answer = dialog.DoModal();
    fw::SetModalHook(nullptr);
    // The checks sit inside drive, so without this a dialog that never came up would pass them
    // unseen.
    EXPECT_TRUE(driven);
    return answer;
  }
  static void Click(CIntegSetupDlg& d, int id) { static_cast<fw::Button*>(d.GetDlgItem(id))->Click(); }
  // isHidden reports the control's own state, so the answer does not depend on whether the dialog
  // itself is on screen.
  static bool Shown(CIntegSetupDlg& d, int id) { return !d.GetDlgItem(id)->GetWidget()->isHidden(); }
  static bool Enabled(CIntegSetupDlg& d, int id) { return d.GetDlgItem(id)->IsWindowEnabled(); }
  static int Top(CIntegSetupDlg& d, int id) { return d.GetDlgItem(id)->GetWidget()->geometry().top(); }

  CConfigData cfg;
};

// ---- Layout by capabilities --------------------------------------------------------

TEST_F(IntegSetupDialog, RowsCloseUpByCapabilities) {
  // The template's measures are in dialog units and are turned into pixels here; the amounts the
  // rows close up by below are pixels already.
  const int height = fw::DluToPixelY(208);
  const int okTop = fw::DluToPixelY(188);
  const int timerTop = fw::DluToPixelY(41);
  const int daTop = fw::DluToPixelY(168);
  struct Case {
    bool wp, da, reserveDisabled;
    const char* name;
  };
  const Case cases[] = {
      {true, true, false, "all"},           {false, true, false, "no-wp"},      {true, false, false, "no-da"},
      {false, false, false, "no-wp-da"},    {true, true, true, "no-reserve"},   {false, true, true, "no-wp-reserve"},
      {true, false, true, "no-da-reserve"}, {false, false, true, "timer-only"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IntegInstrument* eq = Add(0, "QX7304", 4);
    eq->wp = c.wp, eq->da = c.da, eq->reserveDisabled = c.reserveDisabled;
    // The missing blocks add up: "no-wp-da" is 100 shorter and "timer-only" 60 + 40 + 145 = 245.
    const int shorter = (c.wp ? 0 : 60) + (c.da ? 0 : 40) + (c.reserveDisabled ? 145 : 0);
    Run(0, [&](CIntegSetupDlg& d) {
      EXPECT_EQ(d.GetWidget()->height(), height - shorter);
      EXPECT_EQ(Top(d, fw::IDOK), okTop - shorter);
      EXPECT_EQ(Top(d, fw::IDCANCEL), okTop - shorter);
      // The timer row lies above the other two blocks, so just a missing reservation moves it.
      EXPECT_EQ(Top(d, CIntegSetupDlg::kTimer), timerTop - (c.reserveDisabled ? 25 : 0));
      EXPECT_EQ(Shown(d, CIntegSetupDlg::kWPType), c.wp);
      EXPECT_EQ(Shown(d, CIntegSetupDlg::kQMode), c.wp);
      EXPECT_EQ(Shown(d, CIntegSetupDlg::kDATime), c.da);
      // The separator stays as long as one of the two blocks below it is there.
      EXPECT_EQ(Shown(d, CIntegSetupDlg::kSeparator3), c.wp || c.da);
      if (c.da) {
        // Without the reservation this row moves up 150, which is 5 more than the dialog itself
        // shrinks.
        EXPECT_EQ(Top(d, CIntegSetupDlg::kDATime), daTop - (c.wp ? 0 : 60) - (c.reserveDisabled ? 150 : 0));
      }
      for (int id : {CIntegSetupDlg::kAutoCalOn, CIntegSetupDlg::kCurrentTime, CIntegSetupDlg::kStartDate,
                     CIntegSetupDlg::kEndTime, CIntegSetupDlg::kSeparator2})
        EXPECT_EQ(Shown(d, id), !c.reserveDisabled) << id;
      const QStringList problems = dlglayout::Problems(d);
      EXPECT_TRUE(problems.isEmpty()) << problems.join(QStringLiteral("\n")).toStdString();
      dlglayout::SavePicture(d, QStringLiteral("dialog-219-") + QString::fromLatin1(c.name));
    });
    // Each case starts with an empty registry, so Add can use index 0 again.
    cfg.ClearEquipments();
  }
}

TEST_F(IntegSetupDialog, ModesOfTheModel) {
  const struct {
    const char* ident;
    QStringList modes;
  } cases[] = {
      {"QX7304", {"Normal", "Continuous", "R-Normal", "R-Continuous"}},
      {"QX410", {"Normal", "Continuous"}},
      {"QX423E", {"Normal", "Continuous"}},
  };
  // The identification is the only thing that matters here; the other capabilities keep their
  // defaults.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ident);
    Add(0, c.ident, 1);
    Run(0, [&](CIntegSetupDlg& d) {
      QStringList modes;
      for (int i = 0; i < d.ModeCombo.GetCount(); ++i) modes << d.ModeCombo.GetLBText(i);
      EXPECT_EQ(modes, c.modes);
    });
    cfg.ClearEquipments();
  }
}

// ---- Control states ------------------------------------------------------------------

TEST_F(IntegSetupDialog, ReservationFollowsTheMode) {
  Add(0, "QX7304", 4);
  Run(0, [&](CIntegSetupDlg& d) {
    // The last 0 follows a 3, so the pickers must also be switched off again, not just on.
    for (int mode : {0, 1, 2, 3, 0}) {
      d.ModeCombo.SetCurSel(mode);
      // Setting a combo's selection from code sends no notification, so the test sends the one a
      // user's choice would cause.
      d.SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(CIntegSetupDlg::kMode, fw::CBN_SELCHANGE), 0);
      for (int id : {CIntegSetupDlg::kCurrentTime, CIntegSetupDlg::kStartDate, CIntegSetupDlg::kStartTime,
                     CIntegSetupDlg::kEndDate, CIntegSetupDlg::kEndTime})
        EXPECT_EQ(Enabled(d, id), mode >= 2) << "mode " << mode << " control " << id;
    }
  });
}

TEST_F(IntegSetupDialog, AutoUpdateRateLocksModeAndWPType) {
  const struct {
    const char* ident;
    bool rateAuto;
    bool locked;
  } cases[] = {{"QX7304E", true, true},
               {"QX7304R", true, true},
               {"QX9604", true, true},
               {"QX7304E", false, false},
               {"QX7304", true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.ident) + (c.rateAuto ? " auto" : ""));
    Add(0, c.ident, 4)->rateAuto = c.rateAuto;
    Run(0, [&](CIntegSetupDlg& d) {
      for (int id : {1740, 1741, 1754, 1755, 1756, 1752, 1753}) EXPECT_EQ(Enabled(d, id), !c.locked) << id;
      // The timer can still be edited while the other controls are locked.
      EXPECT_TRUE(Enabled(d, CIntegSetupDlg::kTimer));
    });
    cfg.ClearEquipments();
  }
}

// ---- Timer limits ----------------------------------------------------------------------

TEST_F(IntegSetupDialog, TimerOutsideTheLimitsIsRefused) {
  IntegInstrument* eq = Add(0, "QX7304", 4);
  QStringList texts;
  // Answers the refusal box, which would otherwise wait for a user, and keeps its text.
  uitest::MessageBoxScript boxes([&](const fw::MessageBoxRequest& r) {
    texts << r.text;
    return int(fw::IDOK);
  });
  const struct {
    const char* typed;
    bool accepted;
    int hours;
  } cases[] = {{"999990000", false, 0}, {"100000000", true, 10000}, {"000123456", true, 1}, {"012", true, 12}};
  // The digits are five for hours, two for minutes and two for seconds. "999990000" is 99999
  // hours, within the limit for the hour part but past the latest time of 10000 hours; "100000000"
  // is exactly that latest time and is accepted.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    texts.clear();
    eq->ClearLog();
    const fw::INT_PTR answer = Run(0, [&](CIntegSetupDlg& d) {
      // The field is emptied first, so the digits don't mix with the time the dialog loaded.
      d.TimerEdit.SetWindowText(QString());
      d.TimerEdit.SetWindowText(QString::fromLatin1(c.typed));
      Click(d, fw::IDOK);
    });
    // A refused timer leaves the dialog open, and Run then answers IDCANCEL.
    EXPECT_EQ(answer, c.accepted ? fw::IDOK : fw::IDCANCEL);
    if (c.accepted) {
      ASSERT_FALSE(eq->Sent<IntegrateGroup>().empty());
      EXPECT_EQ(eq->Sent<IntegrateGroup>().back().Mask == 0x1800 ? 1 : 0, 1);
    } else {
      EXPECT_EQ(texts, QStringList{QStringLiteral("Please input a value from 00000:00:00 to 10000:00:00.")});
    }
  }
}

// ---- Current Time ------------------------------------------------------------------------

TEST_F(IntegSetupDialog, CurrentTimeRoundsUpToTheNextMinute) {
  IntegInstrument* eq = Add(0, "QX7304", 4);
  // The button works in the reservation modes, 2 and 3.
  eq->mode = 2;
  const struct {
    fw::SYSTEMTIME clock;
    fw::SYSTEMTIME shown;
  } cases[] = {
      {Time(2024, 3, 4, 10, 15, 42), Time(2024, 3, 4, 10, 16, 0)},
      {Time(2024, 3, 4, 10, 15, 0), Time(2024, 3, 4, 10, 16, 0)},
      {Time(2024, 12, 31, 23, 59, 30), Time(2025, 1, 1, 0, 0, 0)},
  };
  // The seconds are dropped and a minute is added even to a full minute: 10:15:42 and 10:15:00
  // both give 10:16:00. The last case carries over into the next year.
  for (const auto& c : cases) {
    eq->clock = c.clock;
    Run(0, [&](CIntegSetupDlg& d) {
      Click(d, CIntegSetupDlg::kCurrentTime);
      // The date and the time pickers of both ends are set to the same moment, and each one
      // returns it complete.
      for (fw::DateTimeCtrl* p : {&d.StartDate, &d.StartTime, &d.EndDate, &d.EndTime}) {
        fw::SYSTEMTIME t;
        ASSERT_TRUE(p->GetTime(t));
        EXPECT_EQ(
            std::tuple(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond),
            std::tuple(c.shown.wYear, c.shown.wMonth, c.shown.wDay, c.shown.wHour, c.shown.wMinute, c.shown.wSecond));
      }
    });
  }
}

TEST_F(IntegSetupDialog, CurrentTimeKeepsThePickersWhenTheClockFails) {
  IntegInstrument* eq = Add(0, "QX7304", 4);
  eq->mode = 2;
  eq->clockFails = true;
  Run(0, [&](CIntegSetupDlg& d) {
    Click(d, CIntegSetupDlg::kCurrentTime);
    fw::SYSTEMTIME t;
    ASSERT_TRUE(d.StartDate.GetTime(t));
    // These are the reservation times the instrument reported when the dialog opened, so the
    // failed clock read has changed nothing.
    EXPECT_EQ(std::tuple(t.wYear, t.wMonth, t.wDay), std::tuple(2024, 5, 6));
    ASSERT_TRUE(d.EndTime.GetTime(t));
    EXPECT_EQ(std::tuple(t.wHour, t.wMinute, t.wSecond), std::tuple(7, 8, 9));
  });
}

// ---- OK to every instrument -----------------------------------------------------------------

TEST_F(IntegSetupDialog, OkWritesEveryInstrumentAndSkipsAMissingElement) {
  IntegInstrument* first = Add(0, "QX7306", 6);
  IntegInstrument* second = Add(1, "QX7302", 2);
  // Element 6 exists on the first instrument but not on the second, which has two.
  MeasureFrame::Get().MeasureBarElement = 6;
  const fw::INT_PTR answer = Run(0, [&](CIntegSetupDlg& d) {
    d.ModeCombo.SetCurSel(2);
    // Two hours, three minutes and four seconds.
    d.TimerEdit.SetWindowText(QStringLiteral("000020304"));
    Click(d, fw::IDOK);
  });
  EXPECT_EQ(answer, fw::IDOK);
  // The common settings go to element 1 in one set, and those of the selected element follow in a
  // second set.
  EXPECT_EQ(first->Sets(), QStringList({"0x1c3/1", "0x1800/6"}));
  // Without an element 6 the second set is left out, while the common one is still written.
  EXPECT_EQ(second->Sets(), QStringList({"0x1c3/1"}));
  const IntegrateGroup r = second->Sent<IntegrateGroup>().front();
  EXPECT_EQ(std::tuple(r.Mode, r.TimerHour, r.TimerMinute, r.TimerSecond), std::tuple(2, 2, 3, 4));
  EXPECT_EQ(r.RealTime[0], 2024);
}

TEST_F(IntegSetupDialog, AutoUpdateRateWritesOnlyTimerAndQMode) {
  IntegInstrument* eq = Add(0, "QX7304E", 4);
  eq->rateAuto = true;
  EXPECT_EQ(Run(0, [&](CIntegSetupDlg& d) { Click(d, fw::IDOK); }), fw::IDOK);
  // Compared with the full masks 0x1c3 and 0x1800, the bits 0x0c1 and 0x800 are missing: what the
  // lock covers is not written.
  EXPECT_EQ(eq->Sets(), QStringList({"0x102/1", "0x1000/1"}));
}

TEST_F(IntegSetupDialog, SecondInstrumentRefusingKeepsTheFirstAndTheDialog) {
  IntegInstrument* first = Add(0, "QX7304", 4);
  IntegInstrument* second = Add(1, "QX7304", 4);
  // 500 hours pass the first instrument's limit of 10000 but not this one's 100.
  second->latestHours = 100;
  uitest::MessageBoxScript boxes([](const fw::MessageBoxRequest&) { return int(fw::IDOK); });
  const fw::INT_PTR answer = Run(0, [&](CIntegSetupDlg& d) {
    d.TimerEdit.SetWindowText(QStringLiteral("005000000"));
    Click(d, fw::IDOK);
  });
  EXPECT_EQ(answer, fw::IDCANCEL);
  // The instruments are written in turn, so the first has its settings before the second refuses;
  // they are not taken back.
  EXPECT_EQ(first->Sets(), QStringList({"0x1c3/1", "0x1800/1"}));
  EXPECT_TRUE(second->Sets().isEmpty());
  const auto boxesShown = fw::TakeMessageBoxRecords();
  ASSERT_EQ(boxesShown.size(), 1u);
  // The text quotes the limit of the instrument that refused, not that of the dialog's own
  // instrument.
  EXPECT_EQ(boxesShown[0].request.text, QStringLiteral("Please input a value from 00000:00:00 to 00100:00:00."));
}

TEST(IntegrationTimes, CopiesOnlyTheEntriesThere) {
  ParamItem list;
  list.AddRangePair(Time(2020, 1, 2, 3, 4, 5), Time(2001, 1, 1, 0, 0, 0), Time(2099, 12, 31, 23, 59, 59));
  fw::SYSTEMTIME a, b, c;
  // The targets stand for the first, second and third entry; a null target is skipped.
  GetIntegrationTimes(list, &a, nullptr, &c);
  EXPECT_EQ(std::tuple(a.wYear, a.wSecond, c.wYear, c.wSecond), std::tuple(2020, 5, 2099, 59));
  ParamItem empty;
  // A value set beforehand shows that an empty list leaves its targets untouched.
  b = Time(1, 2, 3, 4, 5, 6);
  GetIntegrationTimes(empty, &b, &b, &b);
  EXPECT_EQ(b.wYear, 1);
}

}  // namespace
