// The vector setup dialog on a scripted instrument: rows by model, the cells
// a record gives, what OK and Apply write, the round trip of the record
// through a settings file, and the view's handling of the dialog's result.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstring>
#include <functional>
#include <optional>

#include "GraphViewsFixture.h"
#include "base/AppState.h"
#include "framework/Messages.h"
#include "framework/ui/ComboBox.h"
#include "framework/ui/UiTestSupport.h"
#include "measurement/MeasureViewSlots.h"
#include "support/DialogLayout.h"
#include "support/FakeApp.h"
#include "support/ListCellChoice.h"
#include "support/RegistryEdit.h"
#include "support/SetupDialogRun.h"
#include "support/TestLog.h"
#include "views/CAssistantMeasureVector.h"
#include "views/CVectorSetupDlg.h"

namespace vector_setup_dlg_test {

namespace {

// Four elements and two wiring units.
class SigmaModel : public FakeEquipment {
 public:
  using FakeEquipment::FakeEquipment;
  int GetElementNum(bool) const override { return 4; }
  // The position in this list is the object number kept in the record: 0 to 3 are the elements, 4
  // is SIGMA and 5 is SIGMB. The tests below depend on this order.
  void GetSigmaNameList(QStringList& out, bool) const override {
    out << "1"
        << "2"
        << "3"
        << "4"
        << "SIGMA"
        << "SIGMB";
  }
};

// A window that counts the setup notices it is sent or posted.
class ViewStub : public fw::Wnd {
 public:
  ViewStub() { Create(0, fw::RECT{0, 0, 200, 100}, nullptr, 0, QStringLiteral("view")); }
  // Counts before passing the message on, so the base class still handles it. Sent and posted
  // messages both arrive here.
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override {
    if (message == fw::WM_VIEW_SETUP_CHANGED) ++notices;
    return fw::Wnd::WindowProc(message, wParam, lParam);
  }
  int notices = 0;
};

// Registers the model and gives the measure and analyze sides the same starting record: both
// traces on, objects "1" and "SIGMA", all magnifications 1. Starting equal lets a test change one
// side and check that the other stayed as it was.
struct VectorDialogWorld {
  graphtest::Registry reg;
  SigmaModel model{QStringLiteral("eq1")};
  ViewStub view;

  explicit VectorDialogWorld(int kind = modelkind::QX7300) {
    reg.Add(0, &model, kind);
    for (ViewSettingSet* side : {&reg.cfg.MeasureViews, &reg.cfg.AnalyzeViews}) {
      VectorViewSetting& s = side->Vector[0];
      s = VectorViewSetting{};
      s.Trace[0] = s.Trace[1] = 1;
      s.Object[0] = 0;
      s.Object[1] = 4;
      s.UMag[0] = s.UMag[1] = s.IMag[0] = s.IMag[1] = 1.0f;
    }
  }
  // The hook is global, so one left set would answer the dialogs of the next test.
  ~VectorDialogWorld() { fw::SetModalHook(nullptr); }
  VectorViewSetting& Record(int analyze = 0) {
    return (analyze ? reg.cfg.AnalyzeViews : reg.cfg.MeasureViews).Vector[0];
  }
  // Runs the dialog modally; `drive` works on it as the user would, and its
  // answer (if any) ends it.
  fw::INT_PTR Run(const std::function<std::optional<fw::INT_PTR>(CVectorSetupDlg&)>& drive, int analyze = 0) {
    // An answer of nullopt means that the drive function has ended the dialog itself, usually by
    // clicking OK. Returning a result such as IDCANCEL ends it from outside.
    return setupdlgtest::RunModal<CVectorSetupDlg>(setupdlgtest::ThenDeliver(drive),
                                                   [&] { return CVectorSetupDlg(&view, 0, analyze).DoModal(); });
  }
};

bool ApplyEnabled(CVectorSetupDlg& d) { return d.GetDlgItem(CVectorSetupDlg::kApply)->IsWindowEnabled(); }
// Delivers posted messages before returning, so a check right after a click sees their effects.
void Click(CVectorSetupDlg& d, int id) {
  uitest::userClick(d.GetDlgItem(id)->GetWidget());
  uitest::deliverPosted();
}
// Starts at column 1. The check state isn't part of the row and is read with GetCheck where it
// matters.
QStringList Row(const CSetupListCtrl& list, int item) {
  QStringList out;
  for (int c = 1; c < list.GetColumnCount(); ++c) out << list.GetItemText(item, c);
  return out;
}

}  // namespace

// The two smaller kinds show one row without a header check, and a list edit there leaves Apply
// disabled. The edit isn't lost, though: OK writes it for every kind, so the state of Apply
// doesn't tell whether there is something to save.
TEST(VectorSetupDialog, RowsHeaderCheckAndListEditsFollowTheModel) {
  struct Case {
    int kind;
    int rows;
    bool header;
    bool editEnablesApply;
  } cases[] = {
      {modelkind::QX600, 1, false, false},
      {modelkind::QX600E, 1, false, false},
      {modelkind::QX7300, 2, true, true},
  };
  for (const Case& c : cases) {
    VectorDialogWorld w(c.kind);
    w.Run([&](CVectorSetupDlg& d) -> std::optional<fw::INT_PTR> {
      EXPECT_EQ(d.List.GetItemCount(), c.rows) << c.kind;
      EXPECT_EQ(d.HasHeaderCheck(), c.header) << c.kind;
      EXPECT_FALSE(ApplyEnabled(d)) << c.kind;
      // Entry 5 is SIGMB, the last name of the model's list, and the same 5 is expected in the
      // record afterwards.
      uitest::ChooseInCell(d.List, 0, CVectorSetupDlg::ColObject, 5);
      EXPECT_EQ(d.List.GetItemText(0, CVectorSetupDlg::ColObject), "SIGMB") << c.kind;
      EXPECT_EQ(ApplyEnabled(d), c.editEnablesApply) << c.kind;
      Click(d, fw::IDOK);
      return std::nullopt;
    });
    // OK writes the edit either way.
    EXPECT_EQ(w.Record().Object[0], 5) << c.kind;
  }
}

// The list has six names, so 0 to 5 are valid. Number 6 is the first beyond them, and it, a
// negative number and a huge one must all show "1" rather than index outside the list.
// Magnifications are shown with two decimals.
TEST(VectorSetupDialog, CellsShowTheRecordWithObjectsOutsideTheListAsOne) {
  struct Case {
    int object;
    float uMag, iMag;
    QStringList cells;
  } cases[] = {
      {0, 1.5f, 10.0f, {"1", "1.50", "10.00"}}, {4, 0.1f, 100.0f, {"SIGMA", "0.10", "100.00"}},
      {6, 2.0f, 2.0f, {"1", "2.00", "2.00"}},   // past the list
      {-3, 2.0f, 2.0f, {"1", "2.00", "2.00"}},  // a damaged file
      {1000000, 1, 1, {"1", "1.00", "1.00"}},
  };
  for (const Case& c : cases) {
    VectorDialogWorld w;
    w.Record().Object[1] = c.object;
    w.Record().UMag[1] = c.uMag;
    w.Record().IMag[1] = c.iMag;
    w.Run([&](CVectorSetupDlg& d) -> std::optional<fw::INT_PTR> {
      EXPECT_EQ(Row(d.List, 1), c.cells) << c.object;
      return fw::IDCANCEL;
    });
  }
}

// Two runs of the same clicks, ended differently. Cancel must leave every byte of the record
// alone, the Changed mark included.
TEST(VectorSetupDialog, OkWithEveryTraceOffKeepsTraceOneAndCancelWritesNothing) {
  VectorDialogWorld w;
  const VectorViewSetting before = w.Record();
  EXPECT_EQ(w.Run([](CVectorSetupDlg& d) -> std::optional<fw::INT_PTR> {
    d.ClickHeaderCheck();  // all on: the header is checked, a click clears every row
    EXPECT_FALSE(d.HeaderCheck());
    EXPECT_FALSE(d.List.GetCheck(0) || d.List.GetCheck(1));
    return fw::IDCANCEL;
  }),
            fw::IDCANCEL);
  EXPECT_EQ(0, std::memcmp(&before, &w.Record(), sizeof before));

  EXPECT_EQ(w.Run([](CVectorSetupDlg& d) -> std::optional<fw::INT_PTR> {
    // The cancelled run stored nothing, so this new dialog opens with both rows checked again and
    // one click clears them all.
    d.ClickHeaderCheck();
    Click(d, fw::IDOK);
    return std::nullopt;
  }),
            fw::IDOK);
  // At least one trace has to stay on. With both rows cleared, OK turns the first back on and
  // leaves the second off.
  EXPECT_EQ(w.Record().Trace[0], 1);
  EXPECT_EQ(w.Record().Trace[1], 0);
  EXPECT_EQ(w.Record().Changed, 1);
}

// Apply writes the record, notifies the view once and disables itself again. The dialog is then
// cancelled, yet Numeric stays 1: the dialog doesn't take back what was applied. That is done by
// the view, as the last test shows.
TEST(VectorSetupDialog, NumericAloneThenApplyPostsTheNoticeAndMarksTheRecord) {
  for (int analyze : {0, 1}) {
    VectorDialogWorld w;
    w.Run(
        [&](CVectorSetupDlg& d) -> std::optional<fw::INT_PTR> {
          dynamic_cast<fw::ComboBox*>(d.GetDlgItem(CVectorSetupDlg::kNumeric))->SetCurSel(1);
          // By Windows convention, setting the selection from code sends no CBN_SELCHANGE, so the
          // test sends the notification that a user's choice would cause. The control's id goes in
          // the low word and the code in the high word.
          d.SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(CVectorSetupDlg::kNumeric, fw::CBN_SELCHANGE), 0);
          EXPECT_TRUE(ApplyEnabled(d));
          Click(d, CVectorSetupDlg::kApply);
          EXPECT_FALSE(ApplyEnabled(d));
          EXPECT_EQ(w.view.notices, 1);
          return fw::IDCANCEL;
        },
        analyze);
    EXPECT_EQ(w.Record(analyze).Numeric, 1) << analyze;
    EXPECT_EQ(w.Record(analyze).Changed, 1) << analyze;
    // The other side has its own record and must not follow the edit.
    EXPECT_EQ(w.Record(1 - analyze).Numeric, 0) << analyze;
    EXPECT_EQ(CVectorSetupDlg::Current(), nullptr);
  }
}

// Takes the record through dialog, file, a second registry and a second dialog, for each side.
// Each changed field differs from the starting record, so a field that wasn't saved or loaded
// shows up. Trace 2 stays on, which keeps the rule of at least one trace from altering the record
// on OK.
TEST(VectorSetupDialog, RecordRoundTripsThroughTheSettingsFile) {
  QTemporaryDir dir;
  for (int analyze : {0, 1}) {
    VectorDialogWorld w;
    VectorViewSetting& s = w.Record(analyze);
    s.Trace[0] = 0;
    s.Object[1] = 5;
    s.UMag[0] = 2.5f;
    s.IMag[1] = 0.2f;
    s.Numeric = 1;
    QStringList shown[2];
    w.Run(
        [&](CVectorSetupDlg& d) -> std::optional<fw::INT_PTR> {
          // The check state is appended to the cells, so one comparison covers the whole row.
          shown[0] = Row(d.List, 0) << QString::number(d.List.GetCheck(0));
          shown[1] = Row(d.List, 1) << QString::number(d.List.GetCheck(1));
          Click(d, fw::IDOK);
          return std::nullopt;
        },
        analyze);
    const QString path = dir.filePath(QStringLiteral("vector%1.cfg").arg(analyze));
    analyze ? w.reg.cfg.SaveAnalyzeViewSettings(path) : w.reg.cfg.SaveMeasureViewSettings(path);
    // Copied after OK, so it holds what the dialog wrote and what went into the file, not just the
    // values set above.
    const VectorViewSetting saved = w.Record(analyze);

    graphtest::Registry fresh;
    SigmaModel model2{QStringLiteral("eq2")};
    fresh.Add(0, &model2);
    ASSERT_TRUE(analyze ? fresh.cfg.LoadAnalyzeViewSettings(path, false)
                        : fresh.cfg.LoadMeasureViewSettings(path, false));
    const VectorViewSetting& r = (analyze ? fresh.cfg.AnalyzeViews : fresh.cfg.MeasureViews).Vector[0];
    for (int n = 0; n < 2; ++n) {
      EXPECT_EQ(r.Trace[n], saved.Trace[n]);
      EXPECT_EQ(r.Object[n], saved.Object[n]);
      // Compared with a tolerance of a few float steps, since a value such as 0.2 has no exact
      // binary form.
      EXPECT_FLOAT_EQ(r.UMag[n], saved.UMag[n]);
      EXPECT_FLOAT_EQ(r.IMag[n], saved.IMag[n]);
    }
    EXPECT_EQ(r.Numeric, saved.Numeric);

    ViewStub view;
    fw::SetModalHook([&](fw::Dialog& d) -> std::optional<fw::INT_PTR> {
      auto& dlg = dynamic_cast<CVectorSetupDlg&>(d);
      uitest::activate(dlg.GetWidget());
      EXPECT_EQ(Row(dlg.List, 0) << QString::number(dlg.List.GetCheck(0)), shown[0]);
      EXPECT_EQ(Row(dlg.List, 1) << QString::number(dlg.List.GetCheck(1)), shown[1]);
      EXPECT_EQ(dlg.m_nNumeric, 1);
      return fw::IDCANCEL;
    });
    CVectorSetupDlg again(&view, 0, analyze);
    again.DoModal();
    // The hook captures locals of this loop pass, so it has to go before they do.
    fw::SetModalHook(nullptr);
    // The world's registry goes back in place for its own teardown.
    AppServices::Get().SetConfig(&w.reg.cfg);
    // model2 is declared after fresh and is therefore destroyed first. Dropping the entries here
    // keeps the registry from holding a pointer to a model that is already gone.
    fresh.cfg.DropEquipmentEntries();
  }
}

// With no equipment behind the entry the list stays empty, and OK still closes the dialog with
// IDOK. The record must be unchanged byte for byte, so not even Changed is set.
TEST(VectorSetupDialog, WithoutAModelItOpensEmptyLogsAndWritesNothing) {
  testlog::Start();
  VectorDialogWorld w;
  registrytest::EditEntry(w.reg.cfg, 0, [&](EquipmentEntry& e) { e.Equipment = nullptr; });
  const VectorViewSetting before = w.Record();
  // Counted after the setup and before the dialog, so the difference below holds only what the
  // dialog logged.
  const int logged = testlog::Count(QStringLiteral("GetEquipmentParam"));
  EXPECT_EQ(w.Run([](CVectorSetupDlg& d) -> std::optional<fw::INT_PTR> {
    EXPECT_EQ(d.List.GetItemCount(), 0);
    Click(d, fw::IDOK);
    return std::nullopt;
  }),
            fw::IDOK);
  EXPECT_EQ(0, std::memcmp(&before, &w.Record(), sizeof before));
  EXPECT_GE(testlog::Count(QStringLiteral("GetEquipmentParam")) - logged, 3);
  EXPECT_GE(testlog::Count(QStringLiteral("[CVectorSetupDlg::setParam]")), 1);
}

TEST(VectorSetupDialog, LayoutAndPicture) {
  VectorDialogWorld w;
  w.Run([](CVectorSetupDlg& d) -> std::optional<fw::INT_PTR> {
    // The problems found are joined into the failure message, so a failing run names them.
    EXPECT_TRUE(dlglayout::Problems(d).isEmpty()) << dlglayout::Problems(d).join(QStringLiteral("; ")).toStdString();
    EXPECT_TRUE(dlglayout::SavePicture(d, QStringLiteral("dialog-1594")));
    return fw::IDCANCEL;
  });
}

// ---- Through the view ------------------------------------------------------------

namespace {

// Adds a real view in a host window to the dialog's world. The view is the analyze one, so its
// settings are in Record(1), not in the default record.
struct VectorViewWorld : VectorDialogWorld {
  FakeApp app;
  fw::Wnd host;
  CAssistantMeasureVector* view = nullptr;
  VectorViewWorld() {
    host.Create(0, fw::RECT{0, 0, 600, 400}, nullptr, 0, QStringLiteral("vector"));
    view = new CAssistantAnalyzeVector;  // no thread: the test drives every redraw
    view->CreateView(&host, 1, nullptr);
    view->MoveWindow(0, 0, 600, 400);
    host.ShowWindow(fw::SW_SHOW);
    static_cast<fw::View*>(view)->OnInitialUpdate();
  }
  ~VectorViewWorld() {
    // This body runs before the base class and members are destroyed, so the window goes while the
    // registry and the model still exist. The slots are cleared after it to leave nothing
    // registered for the next test.
    host.DestroyWindow();
    MeasureViewSlots::Get().Clear();
  }
  bool Shown(int i) { return view->Graph(i)->GetWidget()->isVisible(); }
};

}  // namespace

// The view keeps the settings from before the dialog and puts them back on cancel, even after
// Apply has written new ones. Changed is the exception: once Apply has set it, it stays 1 after
// the restore. A plain cancel leaves it 0.
TEST(VectorSetupDialog, ViewRestoresOnCancelAfterApplyAndKeepsOnPlainCancel) {
  struct Case {
    const char* name;
    bool apply;
    int answer;
    int trace2After;
    int changedAfter;
  } cases[] = {
      {"cancel", false, fw::IDCANCEL, 1, 0},
      {"apply then cancel", true, fw::IDCANCEL, 1, 1},
      {"ok", false, fw::IDOK, 0, 1},
  };
  for (const Case& c : cases) {
    VectorViewWorld w;
    VectorViewSetting& s = w.Record(1);
    const VectorViewSetting before = s;
    ASSERT_TRUE(w.Shown(1)) << c.name;
    fw::SetModalHook([&](fw::Dialog& d) -> std::optional<fw::INT_PTR> {
      auto& dlg = dynamic_cast<CVectorSetupDlg&>(d);
      uitest::activate(dlg.GetWidget());
      // Three kinds of edit at once: a trace, a magnification and Numeric. A restore that misses
      // one of them fails the comparison of the whole record below.
      dlg.List.SetCheck(1, false);
      dlg.List.SetItemText(0, CVectorSetupDlg::ColUMag, QStringLiteral("3.00"));
      dynamic_cast<fw::ComboBox*>(dlg.GetDlgItem(CVectorSetupDlg::kNumeric))->SetCurSel(1);
      dlg.SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(CVectorSetupDlg::kNumeric, fw::CBN_SELCHANGE), 0);
      if (c.apply) {
        Click(dlg, CVectorSetupDlg::kApply);
        // The view took the applied settings in while the dialog is open.
        EXPECT_FALSE(w.Shown(1)) << c.name;
      }
      if (c.answer == fw::IDOK) Click(dlg, fw::IDOK);
      return c.answer;
    });
    // SendMessage returns only after the dialog has ended, so the hook has run by then. Notices
    // that were posted are still waiting and are delivered below before the checks.
    w.view->SendMessage(fw::WM_OPEN_VIEW_SETUP, 0, 0);
    fw::SetModalHook(nullptr);
    uitest::deliverPosted();
    EXPECT_EQ(s.Trace[1], c.trace2After) << c.name;
    EXPECT_EQ(s.Changed, c.changedAfter) << c.name;
    if (c.answer == fw::IDCANCEL) {
      VectorViewSetting expect = before;
      // Changed is checked on its own above, so it is copied over here. All other bytes must equal
      // the record from before the dialog.
      expect.Changed = s.Changed;
      EXPECT_EQ(0, std::memcmp(&expect, &s, sizeof s)) << c.name;
    }
    // The graph on screen has to agree with the record: visible again after a cancel, hidden after
    // OK.
    EXPECT_EQ(w.Shown(1), c.trace2After == 1) << c.name;
  }
}

}  // namespace vector_setup_dlg_test
