// The "Numeric Detail" page of the numeric setup sheet: its checks and
// messages, what it writes into the numeric record and its change flags, the
// enabled controls, the colour, folder and refill handlers, the saved
// settings file, and its layout.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "base/AppServices.h"
#include "base/ShowMessageBox.h"
#include "core/CConfigData.h"
#include "framework/ui/ColorDialog.h"
#include "framework/ui/ComboBox.h"
#include "framework/ui/SpinButton.h"
#include "framework/ui/UiTestSupport.h"
#include "support/DialogLayout.h"
#include "support/FakeApp.h"
#include "support/FakeEquipment.h"
#include "support/RegistryEdit.h"
#include "support/TestEnv.h"
#include "views/CNumericDetailPage.h"

namespace numeric_detail_page_test {

namespace {

using P = CNumericDetailPage;
// Both placeholders are filled by the page, so the tests expect finished texts such as "Please
// input a value from 0 to 59."
constexpr const char* kRangeText = "Please input a value from %s to %s.";

// Message texts by id ("#<id>"), except the range message, which the page
// fills with its bounds.
class TextApp : public FakeApp {
 public:
  bool GetAppText(QString& out, int id) const override {
    if (id == 2019) {
      out = QString::fromLatin1(kRangeText);
      return true;
    }
    return FakeApp::GetAppText(out, id);
  }
};

// A record the page accepts as it stands.
NumericViewSetting ValidRecord() {
  // The font size sits in the upper 16 bits, so 10 << 16 is shown as "10". UpdateRate[0] is the
  // interval mode, 1 being custom, and UpdateRate[1] is the interval in seconds, here 00:00:01.
  // AutoSaving holds the index of the saving mode combo.
  NumericViewSetting r;
  r.Items = 1;
  r.ItemsAllocated = 1;
  r.Font = 10 << 16;
  r.TextColor = 0x000000;
  r.BackColor = 0xFFFFFF;
  r.FileName = QStringLiteral("DEFAULT");
  r.LineCount = 100000;
  r.AutoNaming = 1;
  r.AutoSaving = 1;
  r.UpdateRate[0] = 1;
  r.UpdateRate[1] = 1;
  r.Comment = QStringLiteral("before");
  return r;
}

// The fields the page writes, for comparing records.
auto Fields(const NumericViewSetting& r) {
  // ChangeFlags, FontChanged and ItemsAllocated are left out; they have a test of their own. A
  // tuple lets one comparison cover the whole record.
  return std::make_tuple(r.Items, r.Font, r.TextColor, r.BackColor, r.SavePath, r.FileName, r.LineCount, r.AutoNaming,
                         r.AutoSaving, r.UpdateRate[0], r.UpdateRate[1], r.StopTimer, r.Comment);
}

// Works on the sheet (OK, Apply) as well as on the page's own buttons. No control handle is
// passed, unlike in Notify.
void Press(fw::Wnd& wnd, int id) { wnd.SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(id, fw::BN_CLICKED), 0); }

// The surroundings of one case: application texts, a store registered with AppServices, recorded
// message boxes and fake instruments. A test makes a new one for each case, so neither boxes nor
// record values carry over.
struct World {
  TextApp app;
  CConfigData cfg;
  QStringList boxes;  // texts of the message boxes, oldest first
  // Owns the instruments; the store's entries hold only raw pointers to them.
  std::vector<std::unique_ptr<FakeEquipment>> models;

  World() {
    AppServices::Get().SetConfig(&cfg);
    // Answers OK at once, so a refused check does not block the test, and keeps the text for
    // comparison.
    SetMessageBoxHandler([this](const QString& text, const QString&, fw::UINT, fw::Wnd*) {
      boxes << text;
      return fw::IDOK;
    });
    // Both sides get the same valid record, so a test can show that the page wrote to one and left
    // the other alone.
    cfg.MeasureViews.Numeric = ValidRecord();
    cfg.AnalyzeViews.Numeric = ValidRecord();
  }
  ~World() {
    fw::SetModalHook(nullptr);
    fw::SetColorDialogHook(nullptr);
    P::SetFolderOpener(nullptr);
    // Must happen in the body: members are destroyed in reverse order, so the models go before the
    // store, whose entries would then point at freed instruments.
    cfg.DropEquipmentEntries();
    AppServices::Get().SetConfig(nullptr);
  }

  // A connected instrument that allows `items` numeric items.
  void AddInstrument(int index, int items) {
    models.push_back(std::make_unique<FakeEquipment>(QStringLiteral("eq%1").arg(index)));
    // The answer the fake gives when it is asked for its item limit, from which the Items combo is
    // built.
    models.back()->Value(QStringLiteral("GetNumNormItemMax"), items);
    models.back()->Connected = true;
    EquipmentEntry e;
    // The entry is read, changed and put back, so fields not set here keep the values the store
    // had.
    cfg.GetEquipmentEntry(index, e);
    e.Enable = true;
    e.EqID = 7;
    e.Equipment = models.back().get();
    cfg.PutEquipmentEntry(index, e);
  }

  // Runs a sheet with the page alone; the script gets the live sheet and page
  // and presses the buttons. A sheet still open afterwards is cancelled.
  fw::INT_PTR Run(P& page, const std::function<void(fw::PropertySheet&, P&)>& script) {
    fw::PropertySheet sheet(QStringLiteral("Numeric Detail"));
    sheet.AddPage(&page);
    // Stands in for the modal loop: the script runs synchronously inside DoModal, while the sheet
    // and its controls exist. If the script's OK press has already ended the sheet, DoModal gives
    // IDOK despite the value returned here.
    fw::SetModalHook([&](fw::Dialog&) -> std::optional<fw::INT_PTR> {
      script(sheet, page);
      return fw::IDCANCEL;  // a sheet that OK did not end is cancelled
    });
    const fw::INT_PTR result = sheet.DoModal();
    // The hook refers to locals of this call, so it must not stay installed after the return.
    fw::SetModalHook(nullptr);
    return result;
  }
  fw::INT_PTR Run(const std::function<void(fw::PropertySheet&, P&)>& script, int analyze = 0) {
    // `analyze` picks the record: 0 edits MeasureViews.Numeric, 1 edits AnalyzeViews.Numeric. Link
    // and page live only for this call, so controls have to be read inside the script; a test that
    // needs either afterwards uses the other overload.
    NumericSheetLink link;
    link.analyze = analyze;
    P page(&link);
    return Run(page, script);
  }
};

// The control sends `code` to the page as it does for the user.
void Notify(P& page, int id, fw::UINT code) {
  // The control's handle goes along in lParam, so `id` must name an existing control; there is no
  // check for a missing one.
  page.SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(id, code), fw::LPARAM(page.GetDlgItem(id)->GetSafeHwnd()));
}

void Choose(P& page, int combo, int index) {
  // Selects and then sends the change notification by hand, so that the page's handler runs as
  // after a user's choice.
  static_cast<fw::ComboBox*>(page.GetDlgItem(combo))->SetCurSel(index);
  Notify(page, combo, fw::CBN_SELCHANGE);
}

QString Text(P& page, int id) { return page.GetDlgItemText(id); }

// What a control shows: its text, or "0"/"1" for the check box.
QString Shown(P& page, int id) {
  // The check box state is not in its text, so it is read from the button. This lets the round
  // trip compare all its controls as strings.
  if (id == P::kAutoNaming) return QString::number(static_cast<fw::Button*>(page.GetDlgItem(id))->GetCheck());
  return Text(page, id);
}

bool Enabled(P& page, int id) { return page.GetDlgItem(id)->IsWindowEnabled(); }

// The Apply button stands for the sheet's modified mark: enabled means that the page has reported
// a change.
bool ApplyEnabled(fw::PropertySheet& sheet) { return sheet.GetDlgItem(fw::ID_APPLY_NOW)->IsWindowEnabled(); }

// The control that has the focus in the page's window (active or not).
int FocusId(P& page) {
  // Qt remembers a focus widget for each window even while the window is inactive, so this works
  // without the desktop activating the sheet.
  QWidget* focus = page.GetWidget()->window()->focusWidget();
  // The focus may sit on an inner widget of a control, so the walk goes up until it meets a direct
  // child of the page. The result is 0 when there is none.
  for (QWidget* w = focus; w; w = w->parentWidget())
    if (fw::Wnd* wnd = fw::Wnd::FromWidget(w); wnd && wnd->GetParent() == &page) return wnd->GetDlgCtrlID();
  return 0;
}

QStringList ComboTexts(P& page, int id) {
  auto* combo = static_cast<fw::ComboBox*>(page.GetDlgItem(id));
  QStringList out;
  for (int i = 0; i < combo->GetCount(); ++i) out << combo->GetLBText(i);
  return out;
}

}  // namespace

// Each input the checks refuse leaves the sheet open with its message, the
// offending control focused, the applied flag cleared and the record as it
// was, although other fields were edited too; the accepted ones are stored.
TEST(NumericDetailPage, ChecksRefuseBadInputAndWriteNothingBeforeAllPass) {
  struct Case {
    const char* name;
    // Control id to text, set before the modes are chosen. Controls not listed keep what the page
    // loaded from ValidRecord.
    std::map<int, QString> texts;
    int intervalMode;  // -1: as loaded (custom)
    int autoNaming;    // -1: as loaded (on)
    QString message;   // empty: accepted
    int focus;         // -1: not checked (the control is disabled)
  };
  const QString range59 = QStringLiteral("Please input a value from 0 to 59.");
  const QString rangeLines = QStringLiteral("Please input a value from 1 to 100000.");
  // Each field is checked against its own range, and the time as a whole against its limits. Hours
  // 25 fails the field range, 0 to 24. 24:00:01 passes every field but is 86401 seconds, one over
  // the day, so it gets the message for the whole time with the focus on the hours. A total of
  // zero is refused for the interval, even by update rate where its edits are disabled, but
  // accepted for the stop time.
  const Case cases[] = {
      {"interval 24:00:00", {{P::kIntervalH, "24"}, {P::kIntervalM, "0"}, {P::kIntervalS, "0"}}, -1, -1, {}, 0},
      {"interval 24:00:01",
       {{P::kIntervalH, "24"}, {P::kIntervalM, "0"}, {P::kIntervalS, "1"}},
       -1,
       -1,
       "#20003",
       P::kIntervalH},
      {"interval 00:00:00",
       {{P::kIntervalH, "0"}, {P::kIntervalM, "0"}, {P::kIntervalS, "0"}},
       -1,
       -1,
       "#20003",
       P::kIntervalH},
      {"interval 00:00:00 by update rate",
       {{P::kIntervalH, "0"}, {P::kIntervalM, "0"}, {P::kIntervalS, "0"}},
       0,
       -1,
       "#20003",
       -1},
      {"interval hours 25", {{P::kIntervalH, "25"}}, -1, -1, "Please input a value from 0 to 24.", P::kIntervalH},
      {"interval minutes 60", {{P::kIntervalM, "60"}}, -1, -1, range59, P::kIntervalM},
      {"stop seconds 60", {{P::kStopS, "60"}}, -1, -1, range59, P::kStopS},
      {"stop 00:00:00", {{P::kStopH, "0"}, {P::kStopM, "0"}, {P::kStopS, "0"}}, -1, -1, {}, 0},
      {"stop 24:00:00", {{P::kStopH, "24"}, {P::kStopM, "0"}, {P::kStopS, "0"}}, -1, -1, {}, 0},
      {"stop 24:00:01", {{P::kStopH, "24"}, {P::kStopM, "0"}, {P::kStopS, "1"}}, -1, -1, "#20004", P::kStopH},
      {"line count 0", {{P::kLineCount, "0"}}, -1, -1, rangeLines, P::kLineCount},
      {"line count 100001", {{P::kLineCount, "100001"}}, -1, -1, rangeLines, P::kLineCount},
      {"line count 100000", {{P::kLineCount, "100000"}}, -1, -1, {}, 0},
      {"auto naming, empty name", {{P::kFileName, ""}}, -1, 1, {}, 0},
      {"fixed name, empty", {{P::kFileName, ""}}, -1, 0, "#506", P::kFileName},
      {"fixed name, invalid", {{P::kFileName, "a:b"}}, -1, 0, "#505", P::kFileName},
      {"fixed name, device", {{P::kFileName, "CON"}}, -1, 0, "#505", P::kFileName},
      {"fixed name, valid", {{P::kFileName, "run1"}}, -1, 0, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    // A copy, since `after` below refers to the live record and the two have to be compared.
    const NumericViewSetting before = w.cfg.MeasureViews.Numeric;
    // Starts as true so that a refused case fails if the script never reached the assignment.
    bool applied = true;
    int focus = 0;
    const fw::INT_PTR result = w.Run([&](fw::PropertySheet& sheet, P& page) {
      // A valid edit made in every case. It has to be stored when the checks pass, and must not
      // slip into the record when another field is refused.
      page.SetDlgItemText(P::kComment, QStringLiteral("edited"));
      for (const auto& [id, text] : c.texts) page.SetDlgItemText(id, text);
      if (c.intervalMode >= 0) Choose(page, P::kIntervalMode, c.intervalMode);
      if (c.autoNaming >= 0) {
        // SetCheck is followed by the click notification, so the page also updates what depends on
        // auto naming, such as whether the file name can be edited.
        static_cast<fw::Button*>(page.GetDlgItem(P::kAutoNaming))->SetCheck(c.autoNaming);
        Notify(page, P::kAutoNaming, fw::BN_CLICKED);
      }
      Press(sheet, fw::IDOK);
      // Read here because the page is gone when Run returns.
      applied = page.IsApplied();
      focus = FocusId(page);
    });
    const NumericViewSetting& after = w.cfg.MeasureViews.Numeric;
    if (c.message.isEmpty()) {
      EXPECT_EQ(result, fw::IDOK);
      EXPECT_TRUE(w.boxes.isEmpty()) << w.boxes.join(QLatin1Char('|')).toStdString();
      EXPECT_EQ(after.Comment, QStringLiteral("edited"));
    } else {
      EXPECT_EQ(result, fw::IDCANCEL);
      // Exactly one box: the checks stop at the first failure instead of reporting several.
      EXPECT_EQ(w.boxes, QStringList{c.message});
      EXPECT_FALSE(applied);
      // The update rate case has no usable control to focus, so its focus is not compared.
      if (c.focus >= 0) {
        EXPECT_EQ(focus, c.focus);
      }
      EXPECT_EQ(Fields(after), Fields(before));
    }
  }
}

TEST(NumericDetailPage, AcceptedValuesLandInTheRecord) {
  World w;
  EXPECT_EQ(w.Run([](fw::PropertySheet& sheet, P& page) {
    page.SetDlgItemText(P::kIntervalH, QStringLiteral("24"));
    page.SetDlgItemText(P::kIntervalM, QStringLiteral("0"));
    page.SetDlgItemText(P::kIntervalS, QStringLiteral("0"));
    page.SetDlgItemText(P::kStopH, QStringLiteral("1"));
    page.SetDlgItemText(P::kStopM, QStringLiteral("2"));
    page.SetDlgItemText(P::kStopS, QStringLiteral("3"));
    // Text that is no number is not refused: the page falls back to 12 and puts that into the
    // edit, without a message.
    page.SetDlgItemText(P::kFont, QStringLiteral("abc"));
    Press(sheet, fw::IDOK);
    // The script is still running inside DoModal, so the control can be read although OK has been
    // pressed.
    EXPECT_EQ(Text(page, P::kFont), QStringLiteral("12"));
  }),
            fw::IDOK);
  const NumericViewSetting& r = w.cfg.MeasureViews.Numeric;
  // 24 * 3600 = 86400, the largest interval accepted.
  EXPECT_EQ(r.UpdateRate[1], 86400);
  // 1 * 3600 + 2 * 60 + 3 = 3723 seconds.
  EXPECT_EQ(r.StopTimer, 3723);
  EXPECT_EQ(r.Font, 12 << 16);
  EXPECT_TRUE(w.boxes.isEmpty());
}

// The Items combo offers the counts the connected instruments allow; a stored
// index beyond them shows the largest offered.
TEST(NumericDetailPage, ItemsComboFollowsTheInstrumentLimit) {
  struct Case {
    const char* name;
    // The smallest limit decides: with 900 and 200 connected, the list ends at 200. An empty list
    // leaves all five counts on offer.
    std::vector<int> limits;  // one connected instrument each
    // An index into the full list 12, 24, 48, 200, 900, not a count. Index 4 means 900; when only
    // four entries are offered, the last one, 200, is shown instead.
    int stored;
    QStringList offered;
    QString shown;
  };
  const Case cases[] = {
      {"no instrument", {}, 4, {"12", "24", "48", "200", "900"}, "900"},
      {"limit 200", {200}, 2, {"12", "24", "48", "200"}, "48"},
      {"limit 200, 900 stored", {900, 200}, 4, {"12", "24", "48", "200"}, "200"},
      {"limit 900", {900}, 4, {"12", "24", "48", "200", "900"}, "900"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    for (size_t i = 0; i < c.limits.size(); ++i) w.AddInstrument(int(i), c.limits[i]);
    w.cfg.MeasureViews.Numeric.Items = c.stored;
    // The sheet is not confirmed, so Run cancels it; only what the page shows on opening is looked
    // at.
    w.Run([&](fw::PropertySheet&, P& page) {
      EXPECT_EQ(ComboTexts(page, P::kItems), c.offered);
      EXPECT_EQ(Text(page, P::kItems), c.shown);
    });
  }
}

// Leaving an emptied number edit fills in its stand-in; other texts stay.
TEST(NumericDetailPage, EmptiedNumberEditsAreRefilledOnLeaving) {
  // The line count goes back to 1, its smallest accepted value. The interval seconds get 2 while
  // the other time edits get 0, so emptying all three interval edits still leaves a total that the
  // checks accept.
  const std::map<int, QString> refills = {
      {P::kLineCount, "1"}, {P::kIntervalH, "0"}, {P::kIntervalM, "0"}, {P::kIntervalS, "2"},
      {P::kStopH, "0"},     {P::kStopM, "0"},     {P::kStopS, "0"},
  };
  World w;
  w.Run([&](fw::PropertySheet& sheet, P& page) {
    // Qt delivers focus events only within an active window; without this, moving the focus would
    // not reach the page's handler.
    uitest::activate(sheet.GetWidget());
    for (const auto& [id, expected] : refills) {
      SCOPED_TRACE(id);
      page.SetDlgItemText(id, QString());
      page.GetDlgItem(id)->SetFocus();
      // Moving to another edit is what makes the emptied one lose the focus.
      page.GetDlgItem(P::kSavePath)->SetFocus();
      // The refill may need the event loop, so events are pumped until the text appears. `id` is
      // copied by name because a structured binding cannot be captured directly before C++20.
      EXPECT_TRUE(uitest::pumpUntil([&, id = id] { return !Text(page, id).isEmpty(); }, 2000));
      EXPECT_EQ(Text(page, id), expected);
      // A filled edit has to keep its text on leaving. This half sends the notification directly
      // and needs no wait.
      page.SetDlgItemText(id, QStringLiteral("7"));
      Notify(page, id, fw::EN_KILLFOCUS);
      EXPECT_EQ(Text(page, id), QStringLiteral("7"));
    }
  });
}

TEST(NumericDetailPage, ControlsFollowSavingModeIntervalModeAndAutoNaming) {
  struct Case {
    int saveMode, intervalMode, autoNaming;
    bool intervalCombo, interval, stop, comment, fileName;
  };
  // Mode 1 enables the stop time and the interval mode combo; the interval edits also need
  // interval mode 1. Mode 2 enables the comment. The file name is enabled in the rows where auto
  // naming is off, in mode 1 and in mode 2 alike.
  const Case cases[] = {
      {0, 1, 1, false, false, false, false, false},
      {1, 0, 1, true, false, true, false, false},
      {1, 1, 0, true, true, true, false, true},
      {2, 1, 0, false, false, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.saveMode << c.intervalMode << c.autoNaming);
    World w;
    w.Run([&](fw::PropertySheet& sheet, P& page) {
      // Opening the page must not count as a change.
      EXPECT_FALSE(ApplyEnabled(sheet));
      Choose(page, P::kSaveMode, c.saveMode);
      Choose(page, P::kIntervalMode, c.intervalMode);
      static_cast<fw::Button*>(page.GetDlgItem(P::kAutoNaming))->SetCheck(c.autoNaming);
      Notify(page, P::kAutoNaming, fw::BN_CLICKED);
      EXPECT_TRUE(ApplyEnabled(sheet));
      EXPECT_EQ(Enabled(page, P::kIntervalMode), c.intervalCombo);
      // The plain numbers are controls without a name in the page class. They have to be enabled
      // and disabled together with the three edits, as do 1348 to 1350 with the stop time.
      for (int id : {P::kIntervalH, P::kIntervalM, P::kIntervalS, 1342, 1343, 1344})
        EXPECT_EQ(Enabled(page, id), c.interval) << id;
      for (int id : {P::kStopH, P::kStopM, P::kStopS, 1348, 1349, 1350}) EXPECT_EQ(Enabled(page, id), c.stop) << id;
      EXPECT_EQ(Enabled(page, P::kComment), c.comment);
      EXPECT_EQ(Enabled(page, P::kFileName), c.fileName);
    });
  }
}

// ChangeFlags bit 0 (display) is cleared on opening and set by a stored
// change; bit 1 (items) and ItemsAllocated follow a larger item count;
// FontChanged follows the font.
TEST(NumericDetailPage, ChangeFlagsFontChangedAndItemsAllocated) {
  struct Case {
    const char* name;
    int flags, items, allocated;
    std::function<void(P&)> edit;
    // flagsOpen is expected while the sheet is open and before any edit, the others after OK.
    int flagsOpen, flagsAfter, itemsAfter, allocatedAfter, fontChanged;
  };
  // With flags 3, opening clears bit 0 and leaves 2, and OK without an edit adds nothing. Going
  // from item index 1 to 3 with 1 allocated sets both bits and raises ItemsAllocated to 3. Going
  // down from 2 to 0 sets only bit 0, and ItemsAllocated stays at 2, as it does not shrink.
  // Choosing from the font list is expected to set FontChanged in both font cases, the one named
  // "same font" included.
  const Case cases[] = {
      {"nothing changed", 3, 1, 1, [](P&) {}, 2, 2, 1, 1, 0},
      {"more items", 0, 1, 1, [](P& p) { Choose(p, P::kItems, 3); }, 0, 3, 3, 3, 0},
      {"fewer items", 0, 2, 2, [](P& p) { Choose(p, P::kItems, 0); }, 0, 1, 0, 2, 0},
      {"font typed", 0, 1, 1, [](P& p) { p.SetDlgItemText(P::kFont, QStringLiteral("20")); }, 0, 1, 1, 1, 1},
      {"font chosen", 0, 1, 1, [](P& p) { Choose(p, P::kFont, 0); }, 0, 1, 1, 1, 1},
      {"same font chosen", 0, 1, 1, [](P& p) { Choose(p, P::kFont, 2); }, 0, 1, 1, 1, 1},
      {"comment", 0, 1, 1,
       [](P& p) {
         p.SetDlgItemText(P::kComment, QStringLiteral("x"));
         Notify(p, P::kComment, fw::EN_CHANGE);
       },
       0, 1, 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    // A reference into the store, so the same name shows the record before, during and after the
    // dialog. The start values have to be set before Run, because the page changes the flags on
    // opening.
    NumericViewSetting& r = w.cfg.MeasureViews.Numeric;
    r.ChangeFlags = c.flags;
    r.Items = c.items;
    r.ItemsAllocated = c.allocated;
    EXPECT_EQ(w.Run([&](fw::PropertySheet& sheet, P& page) {
      EXPECT_EQ(r.ChangeFlags, c.flagsOpen);
      c.edit(page);
      Press(sheet, fw::IDOK);
    }),
              fw::IDOK);
    EXPECT_EQ(r.ChangeFlags, c.flagsAfter);
    EXPECT_EQ(r.Items, c.itemsAfter);
    EXPECT_EQ(r.ItemsAllocated, c.allocatedAfter);
    EXPECT_EQ(r.FontChanged, c.fontChanged);
  }
}

// Apply stores and clears the modified mark; a refused Apply keeps it and
// clears the applied flag that the sheet waits for.
TEST(NumericDetailPage, ApplyStoresOrKeepsThePageModified) {
  World w;
  NumericViewSetting& r = w.cfg.MeasureViews.Numeric;
  EXPECT_EQ(w.Run([&](fw::PropertySheet& sheet, P& page) {
    EXPECT_FALSE(ApplyEnabled(sheet));
    // The arrow changes a value as a user would, with no notification sent by the test, and that
    // alone has to enable Apply.
    static_cast<fw::SpinButton*>(page.GetDlgItem(1344))->ClickArrow(true);
    EXPECT_TRUE(ApplyEnabled(sheet));
    page.SetDlgItemText(P::kComment, QStringLiteral("applied"));
    // Apply stores without closing, so the record is checked from within the script while the
    // sheet is still open.
    Press(sheet, fw::ID_APPLY_NOW);
    EXPECT_EQ(r.Comment, QStringLiteral("applied"));
    EXPECT_EQ(r.ChangeFlags, 1);
    EXPECT_TRUE(page.IsApplied());
    EXPECT_FALSE(ApplyEnabled(sheet));

    // Auto naming off with an empty file name is a combination the checks refuse, which sets up
    // the failing Apply.
    static_cast<fw::Button*>(page.GetDlgItem(P::kAutoNaming))->SetCheck(0);
    Notify(page, P::kAutoNaming, fw::BN_CLICKED);
    page.SetDlgItemText(P::kFileName, QString());
    Press(sheet, fw::ID_APPLY_NOW);
    EXPECT_EQ(w.boxes, QStringList{QStringLiteral("#506")});
    EXPECT_FALSE(page.IsApplied());
    EXPECT_TRUE(ApplyEnabled(sheet));
    // Still the value of the first Apply: the cleared check box was on the refused page and did
    // not get through.
    EXPECT_EQ(r.AutoNaming, 1);
  }),
            fw::IDCANCEL);
}

TEST(NumericDetailPage, ColourButtonsAskTheColourDialog) {
  struct Case {
    int button;
    // No value means that the user cancelled the colour dialog.
    std::optional<fw::COLORREF> answer;
    int text, back;
  };
  const Case cases[] = {
      {P::kTextColor, 0x123456, 0x123456, 0xFFFFFF},
      {P::kBackColor, 0x00FF00, 0x000000, 0x00FF00},
      {P::kTextColor, std::nullopt, 0x000000, 0xFFFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    World w;
    // Records the colour each dialog was opened with. The final comparison thus also shows that
    // one press asks just once and starts from the record's current colour: black for the text,
    // white for the background.
    std::vector<fw::COLORREF> asked;
    fw::SetColorDialogHook([&](fw::COLORREF initial) {
      asked.push_back(initial);
      return c.answer;
    });
    w.Run([&](fw::PropertySheet& sheet, P& page) {
      Press(page, c.button);
      // Only a chosen colour marks the page as modified; a cancelled dialog leaves Apply disabled.
      EXPECT_EQ(ApplyEnabled(sheet), c.answer.has_value());
      Press(sheet, fw::IDOK);
    });
    EXPECT_EQ(asked, std::vector<fw::COLORREF>{c.button == P::kTextColor ? 0x000000u : 0xFFFFFFu});
    EXPECT_EQ(w.cfg.MeasureViews.Numeric.TextColor, c.text);
    EXPECT_EQ(w.cfg.MeasureViews.Numeric.BackColor, c.back);
  }
}

// The open-folder button hands only an existing folder to the desktop; the
// change button takes the chooser's folder.
TEST(NumericDetailPage, FolderButtons) {
  const QString dir = testenv::makeDir(QStringLiteral("numeric-detail/folder"));
  QDir().mkpath(dir);
  // An existing file that is not a folder. The opener must not be given it, since the desktop
  // might run it.
  const QString file = dir + QStringLiteral("/run.sh");
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n");
  }
  struct Case {
    const char* name;
    QString path;
    QStringList opened;
  };
  // The folder is given with a trailing "/./" and has to arrive in its cleaned form. The other
  // paths exist only as a file, do not exist, or are empty, so the opener must not be called for
  // them at all.
  const Case cases[] = {
      {"folder", dir + QStringLiteral("/./"), {QDir::cleanPath(dir)}},
      {"file", file, {}},
      {"missing", dir + QStringLiteral("/none"), {}},
      {"option-like", QStringLiteral("--help"), {}},
      {"empty", QString(), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    QStringList opened;
    // Replaces the desktop call, so no window opens and the path handed over can be compared.
    P::SetFolderOpener([&](const QString& folder) {
      opened << folder;
      return true;
    });
    w.Run([&](fw::PropertySheet&, P& page) {
      page.SetDlgItemText(P::kSavePath, c.path);
      Press(page, P::kOpenFolder);
    });
    EXPECT_EQ(opened, c.opened);
  }

  World w;
  // The first hook is the folder chooser. It receives the edit's current text as the starting
  // point, returns the choice through the same string, and reports with true that something was
  // chosen.
  AppServices::Get().SetFilePaneHooks({[&](fw::HWND, QString& path) {
                                         EXPECT_EQ(path, QStringLiteral("/start"));
                                         path = dir;
                                         return true;
                                       },
                                       {},
                                       {}});
  w.Run([&](fw::PropertySheet& sheet, P& page) {
    page.SetDlgItemText(P::kSavePath, QStringLiteral("/start"));
    Press(page, P::kChangeFolder);
    EXPECT_EQ(Text(page, P::kSavePath), dir);
    EXPECT_TRUE(ApplyEnabled(sheet));
    Press(sheet, fw::IDOK);
  });
  // World's destructor does not reset these hooks, and the first one refers to locals of this
  // test.
  AppServices::Get().SetFilePaneHooks({});
  EXPECT_EQ(w.cfg.MeasureViews.Numeric.SavePath, dir);
}

// What the page stores survives the settings file of its side, and the page
// opened on the loaded store shows it again.
TEST(NumericDetailPage, RoundTripThroughTheSettingsFile) {
  const QString dir = testenv::makeDir(QStringLiteral("numeric-detail/roundtrip"));
  QDir().mkpath(dir);
  // The controls compared between the two openings. The colours are not among them, having no text
  // to read, so the text colour is checked on the page itself.
  const std::vector<int> shown = {P::kItems,     P::kFont,      P::kSaveMode,   P::kIntervalMode, P::kIntervalH,
                                  P::kIntervalM, P::kIntervalS, P::kStopH,      P::kStopM,        P::kStopS,
                                  P::kComment,   P::kSavePath,  P::kAutoNaming, P::kFileName,     P::kLineCount};
  for (int analyze : {0, 1}) {
    SCOPED_TRACE(analyze);
    const QString file = dir + QStringLiteral("/views%1.ini").arg(analyze);
    // A file left by an earlier run could otherwise make the load succeed without a proper save.
    QFile::remove(file);
    std::map<int, QString> before;
    {
      World w;
      fw::SetColorDialogHook([](fw::COLORREF) { return std::optional<fw::COLORREF>(0x203040); });
      ASSERT_EQ(w.Run(
                    [&](fw::PropertySheet& sheet, P& page) {
                      Choose(page, P::kItems, 3);
                      page.SetDlgItemText(P::kFont, QStringLiteral("18"));
                      Press(page, P::kTextColor);
                      Choose(page, P::kSaveMode, 2);
                      page.SetDlgItemText(P::kIntervalH, QStringLiteral("1"));
                      page.SetDlgItemText(P::kIntervalM, QStringLiteral("2"));
                      page.SetDlgItemText(P::kIntervalS, QStringLiteral("3"));
                      // Only the minutes are set; hours and seconds stay at the 0 they were loaded
                      // with, so the stop time becomes 10 * 60 = 600 seconds.
                      page.SetDlgItemText(P::kStopM, QStringLiteral("10"));
                      page.SetDlgItemText(P::kComment, QStringLiteral("hello"));
                      page.SetDlgItemText(P::kSavePath, dir);
                      // No notification is sent here: the page has to read the check box itself
                      // when OK is pressed.
                      static_cast<fw::Button*>(page.GetDlgItem(P::kAutoNaming))->SetCheck(0);
                      page.SetDlgItemText(P::kFileName, QStringLiteral("run1"));
                      page.SetDlgItemText(P::kLineCount, QStringLiteral("500"));
                      Press(sheet, fw::IDOK);
                    },
                    analyze),
                fw::IDOK);
      const NumericViewSetting& other = analyze ? w.cfg.MeasureViews.Numeric : w.cfg.AnalyzeViews.Numeric;
      EXPECT_EQ(Fields(other), Fields(ValidRecord()));  // the other side is untouched
      const NumericViewSetting& r = analyze ? w.cfg.AnalyzeViews.Numeric : w.cfg.MeasureViews.Numeric;
      // In the order of Fields: after the line count of 500 come auto naming 0, saving mode 2,
      // interval mode 1, the interval 1:02:03 as 3723 seconds and the stop time of 600.
      EXPECT_EQ(Fields(r), std::make_tuple(3, 18 << 16, 0x203040, 0xFFFFFF, dir, QStringLiteral("run1"), 500, 0, 2, 1,
                                           3723, 600, QStringLiteral("hello")));
      if (analyze)
        w.cfg.SaveAnalyzeViewSettings(file);
      else
        w.cfg.SaveMeasureViewSettings(file);
      // Opened once more on the stored record, so that `before` holds what the page shows for it,
      // not what the script typed.
      w.Run(
          [&](fw::PropertySheet&, P& page) {
            for (int id : shown) before[id] = Shown(page, id);
          },
          analyze);
      const NumericViewSetting saved = r;
      CConfigData fresh;
      // Both records are reset to defaults, so a match after loading can only come from the file.
      fresh.MeasureViews.Numeric = NumericViewSetting();
      fresh.AnalyzeViews.Numeric = NumericViewSetting();
      FakeEquipment model(QStringLiteral("eq0"));  // the store reads a file only for a registered instrument
      registrytest::EditEntry(fresh, 0, [&](EquipmentEntry& e) {
        e.Enable = true;
        e.EqID = 7;
        e.Equipment = &model;
      });
      ASSERT_TRUE(analyze ? fresh.LoadAnalyzeViewSettings(file, false) : fresh.LoadMeasureViewSettings(file, false));
      const NumericViewSetting& loaded = analyze ? fresh.AnalyzeViews.Numeric : fresh.MeasureViews.Numeric;
      EXPECT_EQ(Fields(loaded), Fields(saved));
      // The page finds its store through AppServices, so registering `fresh` is what makes the
      // next Run show the loaded values.
      AppServices::Get().SetConfig(&fresh);
      w.Run(
          [&](fw::PropertySheet&, P& page) {
            for (int id : shown) EXPECT_EQ(Shown(page, id), before[id]) << id;
            EXPECT_EQ(page.TextColor, 0x203040u);
          },
          analyze);
      // `fresh` ends with this block, while AppServices would go on pointing at it; World's own
      // store has to be back before that.
      AppServices::Get().SetConfig(&w.cfg);
      // `model` was declared after `fresh` and is destroyed first, so the entry pointing at it has
      // to go before both do.
      fresh.DropEquipmentEntries();
    }
  }
}

TEST(NumericDetailPage, LayoutLimitAndPicture) {
  World w;
  NumericSheetLink link;
  // Uses the Run that takes a page, because the test needs the link the page writes its limit
  // into.
  P page(&link);
  w.Run(page, [&](fw::PropertySheet&, P& p) {
    // The applied flag is already set on a page that has just been opened; a refused check is what
    // clears it.
    EXPECT_TRUE(p.IsApplied());
    fw::RECT client;
    p.GetClientRect(&client);
    // The limit reported to the sheet is the page's client area with 30 added at the bottom and
    // nothing at the right.
    EXPECT_EQ(link.detailLimit.bottom, client.bottom + 30);
    EXPECT_EQ(link.detailLimit.right, client.right);
    EXPECT_EQ(Text(p, P::kFont), QStringLiteral("10"));
    // With the edit emptied, RefreshFontText has to bring back the size in use, 10 from the
    // record's 10 << 16, instead of leaving it blank.
    p.SetDlgItemText(P::kFont, QString());
    p.RefreshFontText();
    EXPECT_EQ(Text(p, P::kFont), QStringLiteral("10"));
    // The layout check returns one text per problem, so a failure lists them all at once.
    const QStringList problems = dlglayout::Problems(p);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(dlglayout::SavePicture(p, QStringLiteral("dialog-221")));
  });
}

}  // namespace numeric_detail_page_test
