// The wave setup dialog on a scripted instrument: the channel rows by model,
// the observation time checks (range, running integration), which cells may
// be edited, the round trip of the record through a settings file, the size
// by model and the view's handling of the dialog's result.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QMouseEvent>
#include <QObject>
#include <QTemporaryDir>

#include <functional>
#include <optional>
#include <vector>

#include "GraphViewsFixture.h"
#include "base/AppState.h"
#include "controls/CListEdit.h"
#include "framework/Messages.h"
#include "framework/WindowHandles.h"
#include "framework/ui/ComboBox.h"
#include "framework/ui/UiTestSupport.h"
#include "instrument/SettingRecordsGroups.h"
#include "measurement/MeasureViewSlots.h"
#include "support/DialogLayout.h"
#include "support/FakeApp.h"
#include "support/RegistryEdit.h"
#include "support/SetupDialogRun.h"
#include "support/TestLog.h"
#include "views/CAssistantMeasureWave.h"
#include "views/CWaveSetupDlg.h"

namespace wave_setup_dlg_test {

namespace {

// A scripted instrument whose answers come from its public fields. A test sets the fields before
// it opens the dialog, because the channel rows are built from these answers when the dialog
// starts.
class WaveModel : public FakeEquipment {
 public:
  using FakeEquipment::FakeEquipment;
  int elements = 4;
  bool motor = false, motor2 = false, aux = false, multi = false;
  // One entry for each pair of motor inputs: the first for inputs 1-2, the second for 3-4. In the
  // row cases a 3 turns the pair's speed and torque rows into four Aux rows.
  int usage[2] = {0, 0};
  int GetElementNum(bool) const override { return elements; }
  int GetElementCount() const override { return elements; }
  int ElementToDisplay(int e) const override { return e; }
  // Count and index are the same here, so the n-th element row belongs to element n.
  int GetElementIndexByCount(int n) const override { return n; }
  bool IsMotorEnable() const override { return motor; }
  bool IsMotorEnable2() const override { return motor2; }
  bool IsAuxEnable() const override { return aux; }
  bool IsMultiMotor() const override { return multi; }
  int GetWavePointNum() const override { return 5; }
  // Sets the limits that the observation time is checked against: 10 to 5000. The tests type 5 and
  // 6000 to fall just outside either end, and 100, 150 or 200 to stay inside.
  void GetUpdateRateRange(double* min, double* max, double* step) const override {
    *min = 10;
    *max = 5000;
    *step = 1;
  }
  // The base fills the group first and the motor configuration is written over it afterwards, so
  // the test's usage values have the last word.
  int GetSetup(SetupGroup* r) override {
    FakeEquipment::GetSetup(r);
    r->MtrConfig = {usage[0], usage[1]};
    return 0;
  }
};

// The main window's integration commands: a stop leaves integration
// stopped, a reset leaves it reset.
class FrameStub : public QObject, public fw::MessageTarget {
 public:
  // Takes the place of the main window in the global state, so commands sent to that handle arrive
  // in WindowProc below. It has to exist before the dialog is driven.
  FrameStub() { AppState::Get().MainWindow = RegisterHandle(this); }
  // The global handle is cleared before this object is unregistered, so it never names a target
  // that is gone. The status is global too and would otherwise carry over into the next case.
  ~FrameStub() override {
    AppState::Get().MainWindow = 0;
    AppState::Get().IntegrationStatus = 0;
    UnregisterHandle();
  }
  // Records the command number from the low word of wParam and changes the status within the call.
  // A sender that reads the status right after sending therefore sees the new state: 5 after
  // 32793, 6 after 32794.
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM) override {
    if (message != fw::WM_COMMAND) return 0;
    commands.push_back(static_cast<int>(wParam & 0xFFFF));
    if (commands.back() == 32793) AppState::Get().IntegrationStatus = 5;
    if (commands.back() == 32794) AppState::Get().IntegrationStatus = 6;
    return 1;
  }
  // Kept in order of arrival and compared as a whole, so a reset sent before the stop would fail
  // the test.
  std::vector<int> commands;
};

// Stands in for the view that owns the dialog. It counts the setup notices and still passes every
// message on to the base window.
class ViewStub : public fw::Wnd {
 public:
  ViewStub() { Create(0, fw::RECT{0, 0, 200, 100}, nullptr, 0, QStringLiteral("view")); }
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override {
    if (message == fw::WM_VIEW_SETUP_CHANGED) ++notices;
    return fw::Wnd::WindowProc(message, wParam, lParam);
  }
  // Stays 0 when the dialog refuses the input and becomes 1 after one accepted Apply.
  int notices = 0;
};

// Gives the channels limits that tell them apart, so a mix-up between rows shows: channel 3 gets
// 13 and -13. Windows is the zero-based choice of the combo box, so 2 means three windows, and the
// window numbers 0, 1, 2 repeated over the channels all exist.
void Fill(WaveViewSetting& s) {
  // Clears the fields that are not set below, such as Changed and Position, so a record that was
  // used before starts out the same.
  s = WaveViewSetting{};
  s.TimeDivMs = 100;
  s.Windows = 2;
  s.Graticule = 1;
  for (int k = 0; k < kWaveChannels; ++k) {
    s.Ch[k] = 1;
    s.Upper[k] = 10.0 + k;
    s.Lower[k] = -10.0 - k;
    s.VZoom[k] = 1.0f;
    s.Color[k] = 0xFF;
    s.Window[k] = k % 3;
  }
}

// Holds what one dialog run needs. The tests build a new one for each case, so edits to a record
// cannot reach the next case.
struct WaveDialogWorld {
  FakeApp app;
  graphtest::Registry reg;
  WaveModel model{QStringLiteral("eq1")};
  ViewStub view;

  // Fills both the measure and the analyze record, so a test can open either variant. The
  // integration status is global and is put back to 0 here, which means a test must set its own
  // status after building the world.
  explicit WaveDialogWorld(int kind = modelkind::QX7300) {
    reg.Add(0, &model, kind);
    Fill(reg.cfg.MeasureViews.Wave[0]);
    Fill(reg.cfg.AnalyzeViews.Wave[0]);
    AppState::Get().IntegrationStatus = 0;
  }
  // The modal hook is global and may refer to locals of the test, so it must not outlive them.
  ~WaveDialogWorld() { fw::SetModalHook(nullptr); }
  // Returns a reference into the live settings, so what the dialog writes is visible at once. A
  // test that wants the earlier state has to take a copy.
  WaveViewSetting& Record(int analyze = 0) { return (analyze ? reg.cfg.AnalyzeViews : reg.cfg.MeasureViews).Wave[0]; }
  // Opens the dialog modally and lets drive act on it while it is open. The value drive returns
  // ends a dialog that is still open; with nullopt the dialog's own result stands.
  fw::INT_PTR Run(const std::function<std::optional<fw::INT_PTR>(CWaveSetupDlg&)>& drive, int analyze = 0) {
    return setupdlgtest::RunModal<CWaveSetupDlg>(setupdlgtest::ThenDeliver(drive),
                                                 [&] { return CWaveSetupDlg(&view, 0, analyze).DoModal(); });
  }
};

// Field by field: the record has padding that a byte compare would read.
bool Same(const WaveViewSetting& a, const WaveViewSetting& b) {
  // Floating point fields are compared exactly, because an untouched or restored record must hold
  // the very same values. A field added to the record has to be added here as well, or a change to
  // it goes unnoticed.
  bool same = a.Changed == b.Changed && a.AutoRange == b.AutoRange && a.TimeDivIndex == b.TimeDivIndex &&
              a.TimeDivMs == b.TimeDivMs && a.Windows == b.Windows && a.Graticule == b.Graticule &&
              a.YScale == b.YScale;
  for (int k = 0; k < kWaveChannels; ++k)
    same = same && a.Ch[k] == b.Ch[k] && a.QXID[k] == b.QXID[k] && a.Upper[k] == b.Upper[k] &&
           a.Lower[k] == b.Lower[k] && a.Position[k] == b.Position[k] && a.Color[k] == b.Color[k] &&
           a.Window[k] == b.Window[k] && a.VZoom[k] == b.VZoom[k];
  return same;
}

bool ApplyEnabled(CWaveSetupDlg& d) { return d.GetDlgItem(CWaveSetupDlg::kApply)->IsWindowEnabled(); }
// Delivers the posted messages before it returns, so the next line of a test already sees what the
// click caused.
void Click(fw::Wnd& d, int id) {
  uitest::userClick(d.GetDlgItem(id)->GetWidget());
  uitest::deliverPosted();
}
// The index is zero-based: 3 selects four windows. The selection is set before the change notice
// is sent, so the handler reads the new choice.
void ChooseWindows(CWaveSetupDlg& d, int index) {
  dynamic_cast<fw::ComboBox*>(d.GetDlgItem(CWaveSetupDlg::kWindows))->SetCurSel(index);
  d.SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(CWaveSetupDlg::kWindows, fw::CBN_SELCHANGE), 0);
}
QStringList Names(const CSetupListCtrl& list) {
  QStringList out;
  for (int i = 0; i < list.GetItemCount(); ++i) out << list.GetItemText(i, CWaveSetupDlg::ColName);
  return out;
}
// The item data is a bit mask in which bit n stands for column n. With data 6, binary 110, columns
// 1 and 2 may be edited and column 0 may not.
bool Editable(const CSetupListCtrl& list, int item, int column) { return (list.GetItemData(item) >> column) & 1u; }

}  // namespace

TEST(WaveSetupDialog, ChannelRowsFollowTheModel) {
  struct Case {
    const char* name;
    int elements;
    bool motor, motor2, aux, multi;
    int usage12, usage34;
    QStringList tail;  // the rows after the elements' U and I
    int rows;
  } cases[] = {
      {"four elements and a motor", 4, true, false, false, false, 0, 0, {"Speed", "Torque"}, 10},
      {"motor and aux", 4, true, false, true, false, 0, 0, {"Speed", "Torque", "Aux1", "Aux2"}, 12},
      {"inputs 1-2 as aux",
       2,
       true,
       true,
       false,
       true,
       3,
       0,
       {"Aux1", "Aux2", "Aux3", "Aux4", "Speed3", "Torque3", "Speed4", "Torque4"},
       12},
      {"inputs 3-4 as aux",
       1,
       true,
       true,
       false,
       true,
       0,
       3,
       {"Speed1", "Torque1", "Speed2", "Torque2", "Aux5", "Aux6", "Aux7", "Aux8"},
       10},
      {"more channels than the record", 8, true, true, false, true, 0, 0, {"Speed1", "Torque1", "Speed2"}, 22},
  };
  for (const Case& c : cases) {
    WaveDialogWorld w(c.multi ? modelkind::QX9600 : modelkind::QX7300);
    w.model.elements = c.elements;
    w.model.motor = c.motor;
    w.model.motor2 = c.motor2;
    w.model.aux = c.aux;
    w.model.multi = c.multi;
    w.model.usage[0] = c.usage12;
    w.model.usage[1] = c.usage34;
    w.Run([&](CWaveSetupDlg& d) -> std::optional<fw::INT_PTR> {
      const QStringList names = Names(d.List);
      EXPECT_EQ(names.size(), c.rows) << c.name;
      EXPECT_EQ(names.mid(0, 2), QStringList({"U1", "I1"})) << c.name;
      // A list that ends with the element rows has no tail to compare; the row count above has
      // already reported that, since every case expects more rows than that.
      if (c.elements * 2 < names.size()) {
        EXPECT_EQ(names.mid(c.elements * 2, c.tail.size()), c.tail) << c.name;
      }
      return fw::IDCANCEL;
    });
  }
}

// An observation time above the upper limit and one below the lower limit must be refused by both
// OK and Apply.
TEST(WaveSetupDialog, ObservationOutOfRangeKeepsTheDialogAndTheRecord) {
  for (const char* typed : {"6000", "5"}) {
    WaveDialogWorld w;
    const WaveViewSetting before = w.Record();
    bool stillOpen = false;
    w.Run([&](CWaveSetupDlg& d) -> std::optional<fw::INT_PTR> {
      // A second, valid change. It shows that the time is checked before anything is stored: if
      // the window count were written first, the record would differ at the end.
      ChooseWindows(d, 5);
      d.ObservationEdit.SetWindowText(QString::fromLatin1(typed));
      Click(d, fw::IDOK);
      // Must be read here, inside the run, because the dialog is gone by the time the expectations
      // below are checked.
      stillOpen = d.GetSafeHwnd() != 0 && d.IsWindowVisible();
      Click(d, CWaveSetupDlg::kApply);
      return fw::IDCANCEL;
    });
    EXPECT_TRUE(stillOpen) << typed;
    // One message for OK and one for Apply.
    EXPECT_EQ(w.app.messages, std::vector<int>({20006, 20006})) << typed;
    EXPECT_TRUE(Same(before, w.Record())) << typed;
    EXPECT_EQ(w.view.notices, 0) << typed;
  }
}

// A new observation time needs integration to be reset. Running (4) needs a stop and then a reset,
// stopped (5) needs the reset alone, and with 6 or 0 there is no question. Answering no keeps the
// dialog open and the record unchanged.
TEST(WaveSetupDialog, ChangingTheObservationWhileIntegrating) {
  struct Case {
    const char* name;
    int state;
    int answer;  // to the question
    bool asked;
    std::vector<int> commands;
    fw::INT_PTR result;
  } cases[] = {
      {"running, no", 4, fw::IDNO, true, {}, fw::IDCANCEL},
      {"running, yes", 4, fw::IDYES, true, {32793, 32794}, fw::IDOK},
      {"stopped, yes", 5, fw::IDYES, true, {32794}, fw::IDOK},
      {"reset", 6, fw::IDNO, false, {}, fw::IDOK},
      {"none", 0, fw::IDNO, false, {}, fw::IDOK},
  };
  for (const Case& c : cases) {
    WaveDialogWorld w;
    FrameStub frame;
    // Set after the world is built, because its constructor puts the status back to 0.
    AppState::Get().IntegrationStatus = c.state;
    bool asked = false;
    w.app.answer = [&](int id, unsigned) {
      // The question arrives with id -1, unlike a numbered message. The flag is only ever switched
      // on, so a later message cannot hide that the question was asked.
      asked = asked || id == -1;
      return c.answer;
    };
    const fw::INT_PTR result = w.Run([&](CWaveSetupDlg& d) -> std::optional<fw::INT_PTR> {
      // Differs from the 100 that Fill stores; the question depends on the time having changed.
      d.ObservationEdit.SetWindowText(QStringLiteral("200"));
      Click(d, fw::IDOK);
      // Takes effect only if OK did not close the dialog. In the accepted cases the result is
      // therefore IDOK in spite of this value.
      return fw::IDCANCEL;
    });
    EXPECT_EQ(asked, c.asked) << c.name;
    EXPECT_EQ(frame.commands, c.commands) << c.name;
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(w.Record().TimeDivMs, c.result == fw::IDOK ? 200.0 : 100.0) << c.name;
  }
}

TEST(WaveSetupDialog, OpeningEnablesNoApplyAndEditsDo) {
  WaveDialogWorld w;
  // Set beforehand so that the check inside the run can show that opening the dialog clears it.
  w.Record().Changed = 1;
  w.Run([&](CWaveSetupDlg& d) -> std::optional<fw::INT_PTR> {
    EXPECT_FALSE(ApplyEnabled(d));
    EXPECT_EQ(d.Modified, 0);
    EXPECT_EQ(d.ObservationEdit.GetWindowText(), "100");
    EXPECT_EQ(w.Record().Changed, 0);
    // Text set from code does not count as an edit, so Apply stays disabled. It also empties the
    // field, so the typing below gives 150 and is not mixed with the old 100.
    d.ObservationEdit.SetWindowText(QString());
    EXPECT_FALSE(ApplyEnabled(d));
    uitest::userType(d.ObservationEdit.GetWidget(), QStringLiteral("150"));
    EXPECT_TRUE(ApplyEnabled(d));
    Click(d, CWaveSetupDlg::kApply);
    EXPECT_FALSE(ApplyEnabled(d));
    // Apply tells the view at once and marks the record as changed while the dialog is still open.
    EXPECT_EQ(w.view.notices, 1);
    EXPECT_EQ(w.Record().TimeDivMs, 150.0);
    EXPECT_EQ(w.Record().Changed, 1);
    return fw::IDCANCEL;
  });
}

// With a single window there is nothing to choose, so the window column is locked while the limits
// stay editable. Auto scale does the opposite to the limits and locks both.
TEST(WaveSetupDialog, WindowsAndAutoScaleLockTheirCells) {
  WaveDialogWorld w;
  w.Record().Windows = 0;
  w.Record().Window[1] = 9;  // a window the view does not have
  w.Run([&](CWaveSetupDlg& d) -> std::optional<fw::INT_PTR> {
    // The stored window 9 falls back to the first one, which the list shows as 1 because its
    // numbers start at one.
    EXPECT_EQ(d.List.GetItemText(1, CWaveSetupDlg::ColWindow), "1");
    for (int i = 0; i < d.List.GetItemCount(); ++i) {
      EXPECT_FALSE(Editable(d.List, i, CWaveSetupDlg::ColWindow)) << i;
      EXPECT_TRUE(Editable(d.List, i, CWaveSetupDlg::ColUpper)) << i;
    }
    ChooseWindows(d, 3);
    EXPECT_TRUE(Editable(d.List, 0, CWaveSetupDlg::ColWindow));
    // The choices follow the window count, so four windows offer 1 to 4.
    EXPECT_EQ(d.List.Choices(8), QStringList({"1", "2", "3", "4"}));
    d.List.SetItemText(2, CWaveSetupDlg::ColWindow, QStringLiteral("4"));
    d.List.SetItemText(3, CWaveSetupDlg::ColWindow, QStringLiteral("2"));
    ChooseWindows(d, 1);  // two windows: 4 goes back to 1, 2 stays
    EXPECT_EQ(d.List.GetItemText(2, CWaveSetupDlg::ColWindow), "1");
    EXPECT_EQ(d.List.GetItemText(3, CWaveSetupDlg::ColWindow), "2");
    Click(d, CWaveSetupDlg::kAutoScale);
    EXPECT_FALSE(Editable(d.List, 0, CWaveSetupDlg::ColUpper));
    EXPECT_FALSE(Editable(d.List, 0, CWaveSetupDlg::ColLower));
    EXPECT_TRUE(ApplyEnabled(d));
    return fw::IDCANCEL;
  });
  // The dialog no longer counts as the current one after it has closed.
  EXPECT_EQ(CWaveSetupDlg::Current(), nullptr);
}

// Values beyond 130 either way are pulled back to the limit and rewritten with three decimals: 200
// becomes 130.000 and -131 becomes -130.000. A value inside the range keeps the text as typed.
TEST(WaveSetupDialog, PositionsStayWithinTheRangeTheViewsPlace) {
  struct Case {
    const char* typed;
    const char* cell;
  } cases[] = {{"200", "130.000"}, {"-131", "-130.000"}, {"12.5", "12.5"}};
  for (const Case& c : cases) {
    WaveDialogWorld w;
    w.Run([&](CWaveSetupDlg& d) -> std::optional<fw::INT_PTR> {
      fw::RECT cell;
      // The middle of the cell is used as the click point, so the click lands in the cell whatever
      // the column widths are.
      d.List.GetSubItemRect(2, CWaveSetupDlg::ColPosition, fw::LVIR_BOUNDS, &cell);
      QWidget* area = static_cast<QAbstractScrollArea*>(d.List.GetWidget())->viewport();
      const QPointF at((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
      // The cell editor is opened by a real press and release on the viewport, which is the widget
      // that receives mouse events in a Qt scroll area. On the release no button is held any more,
      // hence NoButton.
      for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, at, area->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(area, &e);
      }
      CListEdit* editor = d.List.GetTextEditor();
      EXPECT_NE(editor, nullptr) << c.typed;
      // An ASSERT macro cannot be used in a lambda that returns a value, so the missing editor is
      // reported by the EXPECT and the run is left by hand.
      if (!editor) return fw::IDCANCEL;
      EXPECT_EQ(editor->kind, 5);
      EXPECT_EQ(editor->lower, -130.0);
      EXPECT_EQ(editor->upper, 130.0);
      editor->SetWindowText(QString::fromLatin1(c.typed));
      d.List.SetFocus();  // the edit ends as a click elsewhere ends it
      uitest::deliverPosted();
      EXPECT_EQ(d.List.GetItemText(2, CWaveSetupDlg::ColPosition), c.cell) << c.typed;
      EXPECT_TRUE(ApplyEnabled(d)) << c.typed;
      return fw::IDCANCEL;
    });
  }
}

TEST(WaveSetupDialog, WithoutAModelItOpensEmptyLogsAndWritesNothing) {
  testlog::Start();
  WaveDialogWorld w;
  // The registry entry stays and only its model pointer is emptied, so the dialog finds an
  // instrument without a model.
  registrytest::EditEntry(w.reg.cfg, 0, [&](EquipmentEntry& e) { e.Equipment = nullptr; });
  const WaveViewSetting before = w.Record();
  EXPECT_EQ(w.Run([](CWaveSetupDlg& d) -> std::optional<fw::INT_PTR> {
    EXPECT_EQ(d.List.GetItemCount(), 0);
    Click(d, fw::IDOK);
    // Leaves the result to the OK click: the dialog closes with IDOK although it has written
    // nothing.
    return std::nullopt;
  }),
            fw::IDOK);
  EXPECT_TRUE(Same(before, w.Record()));
  EXPECT_GE(testlog::Count(QStringLiteral("[CWaveSetupDlg::OnInitDialog]")), 1);
  EXPECT_GE(testlog::Count(QStringLiteral("[CWaveSetupDlg::setParam]")), 1);
}

// Passes a record through the dialog, a settings file and a second dialog, and expects the same
// cells at the end. The measure and analyze records have separate save and load functions, so both
// are run.
TEST(WaveSetupDialog, RecordRoundTripsThroughTheSettingsFile) {
  QTemporaryDir dir;
  for (int analyze : {0, 1}) {
    WaveDialogWorld w;
    w.model.motor = true;
    WaveViewSetting& s = w.Record(analyze);
    s.AutoRange = 0;
    s.YScale = 1;
    // The channel fields are changed in different channels, apart from the two limits, so a value
    // that is lost or lands in the wrong row shows up. Window 6 would be 0 after Fill, so 1 is a
    // real change.
    s.Ch[3] = 0;
    s.Upper[2] = 12.5;
    s.Lower[2] = -3.25;
    s.Position[4] = -12.5f;
    s.VZoom[5] = 2.0f;
    s.Color[1] = 0x00A0FF;
    s.Window[6] = 1;
    std::vector<QStringList> shown;
    // Reads the list as the user sees it: the check state stands for column 0 and the other
    // columns give their text.
    const auto cells = [](CWaveSetupDlg& d) {
      std::vector<QStringList> rows;
      for (int i = 0; i < d.List.GetItemCount(); ++i) {
        QStringList row{QString::number(d.List.GetCheck(i))};
        for (int c = 1; c < d.List.GetColumnCount(); ++c) row << d.List.GetItemText(i, c);
        rows.push_back(row);
      }
      return rows;
    };
    w.Run(
        [&](CWaveSetupDlg& d) -> std::optional<fw::INT_PTR> {
          shown = cells(d);
          Click(d, fw::IDOK);
          return std::nullopt;
        },
        analyze);
    const QString path = dir.filePath(QStringLiteral("wave%1.cfg").arg(analyze));
    analyze ? w.reg.cfg.SaveAnalyzeViewSettings(path) : w.reg.cfg.SaveMeasureViewSettings(path);
    // Copied after OK, so the comparison is with what the dialog wrote back and not with the
    // values set above.
    const WaveViewSetting saved = w.Record(analyze);

    graphtest::Registry fresh;
    WaveModel model2{QStringLiteral("eq2")};
    model2.motor = true;
    fresh.Add(0, &model2);
    ASSERT_TRUE(analyze ? fresh.cfg.LoadAnalyzeViewSettings(path, false)
                        : fresh.cfg.LoadMeasureViewSettings(path, false));
    WaveViewSetting& r = (analyze ? fresh.cfg.AnalyzeViews : fresh.cfg.MeasureViews).Wave[0];
    EXPECT_EQ(r.AutoRange, saved.AutoRange);
    EXPECT_EQ(r.Windows, saved.Windows);
    EXPECT_EQ(r.Graticule, saved.Graticule);
    EXPECT_EQ(r.YScale, saved.YScale);
    // Ten channels are in use: four elements with U and I, plus speed and torque.
    for (int k = 0; k < 10; ++k) {
      EXPECT_EQ(r.Ch[k], saved.Ch[k]) << k;
      EXPECT_DOUBLE_EQ(r.Upper[k], saved.Upper[k]) << k;
      EXPECT_DOUBLE_EQ(r.Lower[k], saved.Lower[k]) << k;
      EXPECT_FLOAT_EQ(r.Position[k], saved.Position[k]) << k;
      EXPECT_FLOAT_EQ(r.VZoom[k], saved.VZoom[k]) << k;
      EXPECT_EQ(r.Color[k], saved.Color[k]) << k;
      EXPECT_EQ(r.Window[k], saved.Window[k]) << k;
    }
    r.TimeDivMs = saved.TimeDivMs;  // the view fills it from the instrument
    ViewStub view;
    // The hook is set directly because Run would open the dialog on the outer world's view, and
    // this dialog gets a view of its own.
    fw::SetModalHook([&](fw::Dialog& d) -> std::optional<fw::INT_PTR> {
      uitest::activate(d.GetWidget());
      EXPECT_EQ(cells(dynamic_cast<CWaveSetupDlg&>(d)), shown) << analyze;
      return fw::IDCANCEL;
    });
    CWaveSetupDlg again(&view, 0, analyze);
    again.DoModal();
    fw::SetModalHook(nullptr);
    // The fresh settings are destroyed at the end of this pass, before the outer world, so the
    // services are pointed back at the settings that live longer.
    AppServices::Get().SetConfig(&w.reg.cfg);
    // The entry refers to model2, which is declared after the registry and so is destroyed before
    // it. It is dropped while the model still exists.
    fresh.cfg.DropEquipmentEntries();
  }
}

TEST(WaveSetupDialog, SizeByModelLayoutAndPictures) {
  struct Case {
    int kind;
    int elements;
    int shift;
    const char* picture;
  } cases[] = {
      {modelkind::QX7300, 4, -17, "dialog-226"},      {modelkind::QX9600, 7, -153, "dialog-226-qx9600"},
      {modelkind::QX600, 6, 119, "dialog-226-qx600"}, {modelkind::QX8500, 4, 51, "dialog-226-qx8500"},
      {modelkind::QX410, 3, 119, "dialog-226-qx410"}, {modelkind::QX423E, 1, 187, "dialog-226-qx423e"},
  };
  int baseHeight = 0;
  {
    // The template size is in dialog units; MapDialogRect turns it into the pixels that the shifts
    // are given in.
    fw::RECT r{0, 0, CWaveSetupDlg::Template().cx, CWaveSetupDlg::Template().cy};
    fw::MapDialogRect(r);
    baseHeight = r.bottom;
  }
  for (const Case& c : cases) {
    EXPECT_EQ(CWaveSetupDlg::LayoutShift(c.kind, c.elements), c.shift) << c.picture;
    WaveDialogWorld w(c.kind);
    w.model.elements = c.elements;
    w.model.motor = true;
    w.Run([&](CWaveSetupDlg& d) -> std::optional<fw::INT_PTR> {
      fw::RECT client;
      d.GetClientRect(&client);
      // The shift is subtracted, so a negative one makes the dialog taller: -17 gives 17 pixels
      // more than the template, and 119 gives 119 fewer.
      EXPECT_EQ(client.bottom, baseHeight - c.shift) << c.picture;
      EXPECT_TRUE(dlglayout::Problems(d).isEmpty())
          << c.picture << ": " << dlglayout::Problems(d).join(QStringLiteral("; ")).toStdString();
      EXPECT_TRUE(dlglayout::SavePicture(d, QString::fromLatin1(c.picture)));
      return fw::IDCANCEL;
    });
  }
}

// ---- Through the view ------------------------------------------------------------

TEST(WaveSetupDialog, ViewRestoresOnCancelAfterApplyAndKeepsOnPlainCancel) {
  // Cancel brings the old settings back even after Apply, but Changed then stays 1 because the
  // applied state had already reached the view. A plain cancel leaves it 0.
  struct Case {
    const char* name;
    bool apply;
    fw::INT_PTR answer;
    int windowsAfter;
    int changedAfter;
  } cases[] = {
      {"cancel", false, fw::IDCANCEL, 2, 0},
      {"apply then cancel", true, fw::IDCANCEL, 2, 1},
      {"ok", false, fw::IDOK, 4, 1},
  };
  for (const Case& c : cases) {
    WaveDialogWorld w;
    fw::Wnd host;
    host.Create(0, fw::RECT{0, 0, 800, 600}, nullptr, 0, QStringLiteral("wave"));
    // Not deleted here, since a view deletes itself along with its window.
    auto* view = new CAssistantAnalyzeWave;
    view->CreateView(&host, 1, nullptr);
    view->MoveWindow(0, 0, 800, 600);
    host.ShowWindow(fw::SW_SHOW);
    view->OnInitialUpdate();
    WaveViewSetting& s = w.Record(1);
    // A copy, whereas s refers to the live record that the dialog and the view write to.
    const WaveViewSetting before = s;
    // Windows are counted from 0, so window 3 is the fourth and is hidden while the record asks
    // for three.
    const auto shown = [&](int i) { return view->Graph(i)->GetWidget()->isVisible(); };
    ASSERT_FALSE(shown(3)) << c.name;
    fw::SetModalHook([&](fw::Dialog& d) -> std::optional<fw::INT_PTR> {
      auto& dlg = dynamic_cast<CWaveSetupDlg&>(d);
      uitest::activate(dlg.GetWidget());
      ChooseWindows(dlg, 4);
      // The row edits make sure that a cancel also has to restore the channel arrays, not just the
      // window count.
      dlg.List.SetCheck(0, false);
      dlg.List.SetItemText(1, CWaveSetupDlg::ColZoom, QStringLiteral("5.00"));
      if (c.apply) {
        Click(dlg, CWaveSetupDlg::kApply);
        EXPECT_TRUE(shown(3)) << c.name;  // applied while the dialog is open
      }
      if (c.answer == fw::IDOK) Click(dlg, fw::IDOK);
      return c.answer;
    });
    // The message is sent, not posted, so the dialog has run to its end when this returns and the
    // hook can be removed.
    view->SendMessage(fw::WM_OPEN_VIEW_SETUP, 0, 0);
    fw::SetModalHook(nullptr);
    EXPECT_EQ(s.Windows, c.windowsAfter) << c.name;
    EXPECT_EQ(s.Changed, c.changedAfter) << c.name;
    if (c.answer == fw::IDCANCEL) {
      WaveViewSetting expect = before;
      // These three fields are taken from the current record because they may differ after a
      // cancel: Changed is checked above, and the view fills the time from the instrument.
      expect.Changed = s.Changed;
      expect.TimeDivIndex = s.TimeDivIndex;
      expect.TimeDivMs = s.TimeDivMs;
      EXPECT_TRUE(Same(expect, s)) << c.name;
    }
    EXPECT_EQ(shown(3), c.windowsAfter >= 3) << c.name;
    host.DestroyWindow();
    // The slots are shared by the whole process, so they are emptied before the next case creates
    // its view.
    MeasureViewSlots::Get().Clear();
  }
}

}  // namespace wave_setup_dlg_test
