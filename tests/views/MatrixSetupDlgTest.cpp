// The numeric matrix setup dialog run modally through the test hook on a
// scripted model: the font size as typed and as stored in old and new
// records, the measure mode buttons per model, colours and Apply, the stored
// record through the settings file, and the matrix view's Cancel after Apply.
#include <gtest/gtest.h>

#include <QDir>

#include <functional>
#include <memory>

#include "GraphViewsFixture.h"
#include "base/AppState.h"
#include "framework/Messages.h"
#include "framework/ui/Button.h"
#include "framework/ui/ColorDialog.h"
#include "framework/ui/ComboBox.h"
#include "measurement/MeasureFrame.h"
#include "measurement/MeasureViewSlots.h"
#include "support/DialogLayout.h"
#include "support/FakeApp.h"
#include "support/SetupDialogRun.h"
#include "support/TestEnv.h"
#include "views/CAssistantMeasureNumericMatrix.h"
#include "views/CNumericMatrixSetupDlg.h"

namespace matrix_setup_dlg_test {

namespace {

using Dlg = CNumericMatrixSetupDlg;

// A model whose element selection and matrix mode the test sets (the
// QX8500: single selection, mode 0; QX7300: mode 5; other models: mode 3).
class MatrixSetupModel : public FakeEquipment {
 public:
  MatrixSetupModel() : FakeEquipment(QStringLiteral("matrix")) {
    // Two elements, matching GetElementCount and the two names GetWiringSigmaName hands out.
    Value(QStringLiteral("GetElementNum"), 2);
    SetFunctions({{QStringLiteral("U"), QString(), QStringLiteral("V"), 0},
                  {QStringLiteral("I"), QString(), QStringLiteral("A"), 0}});
  }
  bool single = false;
  int matrixMode = 5;
  bool IsSingleElementSelect() const override { return single; }
  int GetMatrixMode() const override { return matrixMode; }
  int GetElementCount() const override { return 2; }
  void GetWiringSigmaName(QStringList& out, bool) override {
    out << "1"
        << "2";
  }
};

using Script = std::function<fw::INT_PTR(Dlg&)>;

// The dialog is built inside the callback, so each run opens from the record as it stands at that
// moment. The script runs while the dialog is open and its return value is the modal result. An
// analyze value of 0 edits the measure side's record, 1 the analyze side's.
fw::INT_PTR RunModal(fw::Wnd* owner, int analyze, const Script& script) {
  return setupdlgtest::RunModal<Dlg>(script, [&] { return Dlg(owner, analyze, 0).DoModal(); });
}

fw::ComboBox& FontCombo(Dlg& d) { return *dynamic_cast<fw::ComboBox*>(d.GetDlgItem(Dlg::kFontCombo)); }

// Sends the parent the message a control sends on user input: id in the low word, notification
// code in the high word, the control's handle in the last parameter. Posted messages are delivered
// before returning, so a script can check the outcome on its next line.
void Notify(Dlg& d, int id, fw::UINT code) {
  d.SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(static_cast<unsigned>(id), code),
                static_cast<fw::LPARAM>(d.GetDlgItem(id)->GetSafeHwnd()));
  uitest::deliverPosted();
}

void Click(Dlg& d, int id) {
  dynamic_cast<fw::Button*>(d.GetDlgItem(id))->Click();
  uitest::deliverPosted();
}

bool ApplyEnabled(Dlg& d) { return d.GetDlgItem(Dlg::kApply)->IsWindowEnabled(); }

// The texts of the shown measure mode buttons ("" for a hidden one).
QStringList ModeButtons(Dlg& d) {
  // A hidden button still adds an entry, so a position in the list is the button's index.
  QStringList out;
  for (int i = 0; i < Dlg::kModes; ++i) {
    fw::Wnd* b = d.GetDlgItem(Dlg::kFirstMode + i);
    out << (b->IsWindowVisible() ? b->GetWindowText() : QString());
  }
  return out;
}

class MatrixSetupDialog : public testing::Test {
 protected:
  void SetUp() override {
    // The frame, the view slots and the application state are shared by the whole process and
    // would otherwise carry over from the test before.
    MeasureFrame::Get().Reset();
    MeasureViewSlots::Get().Clear();
    AppState::Get().MeasureState = 0;
    reg.Add(0, &model);
    for (ViewSettingSet* set : {&reg.cfg.MeasureViews, &reg.cfg.AnalyzeViews}) {
      MatrixViewSetting& m = set->Matrix[0];
      m = MatrixViewSetting{};
      // The size lives in the upper 16 bits of Font; the lower 16 are left for the size index of
      // old records.
      m.Font = 12 << 16;
      m.TextColor = 0x000000;
      m.BackColor = 0xFFFFFF;
      m.MeasureMode = 1;
      m.ColWidth[0] = -1;
    }
  }
  void TearDown() override {
    // The hooks go first, because a script may refer to locals of a test that has ended. The view
    // is destroyed before its host, and posted messages are delivered while the fixture's members
    // still exist.
    fw::SetModalHook(nullptr);
    fw::SetColorDialogHook(nullptr);
    if (view) view->DestroyWindow();
    host.DestroyWindow();
    uitest::deliverPosted();
    MeasureViewSlots::Get().Clear();
    MeasureFrame::Get().Reset();
  }
  // Returns a reference into the live configuration, so a test sees at once what the dialog or the
  // view writes. Copy the result to keep an earlier state.
  MatrixViewSetting& Setting(bool analyze = false) {
    return (analyze ? reg.cfg.AnalyzeViews : reg.cfg.MeasureViews).Matrix[0];
  }
  CAssistantMeasureNumericMatrix& OpenView() {
    host.Create(0, fw::RECT{0, 0, 600, 300}, nullptr, 0, QStringLiteral("matrix"));
    view = new CAssistantMeasureNumericMatrix;
    view->CreateView(&host, 1, nullptr);
    view->MoveWindow(0, 0, 600, 300);
    host.ShowWindow(fw::SW_SHOW);
    // Called by hand, once the view has its size and its host is shown.
    view->OnInitialUpdate();
    return *view;
  }

  FakeApp app;
  graphtest::Registry reg;
  MatrixSetupModel model;
  // Counts the change notices the dialog sends to its owner, one for an Apply.
  setupdlgtest::ChangeCounter owner;
  fw::Wnd host;
  CAssistantMeasureNumericMatrix* view = nullptr;
};

// Compares field by field, the Changed and FontChanged flags included, so a record that was put
// back must have its flags back as well.
bool SameRecord(const MatrixViewSetting& a, const MatrixViewSetting& b) {
  for (int i = 0; i < 12; ++i)
    if (a.ColWidth[i] != b.ColWidth[i]) return false;
  return a.Changed == b.Changed && a.FontChanged == b.FontChanged && a.Font == b.Font && a.TextColor == b.TextColor &&
         a.BackColor == b.BackColor && a.QXID == b.QXID && a.MeasureMode == b.MeasureMode;
}

}  // namespace

TEST_F(MatrixSetupDialog, TheFontOpensFromOldAndNewRecords) {
  struct Case {
    int font;
    QString shown;
  } cases[] = {
      {9, "24"},               // an old size index: 2 * (9 + 3)
      {0, "6"},                // index 0
      {20 << 16, "20"},        // a size
      {(14 << 16) | 3, "14"},  // a size beside an old index
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.font);
    // A nonzero upper half is taken as the size; only when it is zero does the lower half count as
    // an old index. That is why 14 beside an index of 3 shows 14 and not 2 * (3 + 3) = 12.
    Setting().Font = c.font;
    RunModal(&owner, 0, [&](Dlg& d) {
      EXPECT_EQ(FontCombo(d).GetWindowText(), c.shown);
      EXPECT_EQ(FontCombo(d).GetCount(), 18) << "6 to 40 in steps of two";
      // Showing an old record in the new form is not an edit, so there is nothing to apply yet.
      EXPECT_FALSE(ApplyEnabled(d));
      return fw::IDCANCEL;
    });
    // An old index also stays an index: 9 is not rewritten as 24 << 16 unless the dialog is
    // confirmed.
    EXPECT_EQ(Setting().Font, c.font) << "Cancel stores nothing";
  }
}

TEST_F(MatrixSetupDialog, ATypedFontThatIsNoSizeIsStoredAsTwelve) {
  struct Case {
    QString typed;
    int size;
    int fontChanged;
  } cases[] = {{"abc", 12, 0}, {"0", 12, 0}, {"-4", 12, 0}, {"20", 20, 1}, {"8x", 8, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    // Each row must open at 12 again, since the row before may have stored another size.
    Setting().Font = 12 << 16;
    Setting().FontChanged = 0;
    QString shownAfter;
    RunModal(&owner, 0, [&](Dlg& d) {
      // No edit notification follows, so OK has to read the text from the combo box itself. "8x"
      // counts as 8 because of its leading digit. Texts that give no positive number become 12,
      // which equals the opening size and so leaves FontChanged at 0.
      FontCombo(d).SetWindowText(c.typed);
      Click(d, fw::IDOK);
      // Read after OK but inside the script, while the control still exists. A rejected text has
      // been replaced by the 12 that was stored.
      shownAfter = FontCombo(d).GetWindowText();
      return fw::IDOK;
    });
    EXPECT_EQ(Setting().Font, c.size << 16);
    EXPECT_EQ(Setting().FontChanged, c.fontChanged) << "set when the size differs from the opening one";
    if (c.size == 12) {
      EXPECT_EQ(shownAfter, "12");
    }
  }
}

TEST_F(MatrixSetupDialog, ChoosingTheOpeningSizeAgainStillCountsAsAChange) {
  int applied = 0;
  RunModal(&owner, 0, [&](Dlg& d) {
    fw::ComboBox& combo = FontCombo(d);
    combo.SetCurSel(combo.FindStringExact(-1, QStringLiteral("12")));
    Notify(d, Dlg::kFontCombo, fw::CBN_SELCHANGE);
    // The selection alone writes this flag into the record, before Apply and although 12 is also
    // the opening size.
    EXPECT_EQ(Setting().FontChanged, 1) << "at once";
    EXPECT_TRUE(ApplyEnabled(d));
    Click(d, Dlg::kApply);
    EXPECT_FALSE(ApplyEnabled(d));
    // Kept now because the later Apply and OK clicks may raise the count further.
    applied = owner.changes;
    // After one change of the size every later Apply compares with the
    // opening size again.
    combo.SetWindowText(QStringLiteral("16"));
    Notify(d, Dlg::kFontCombo, fw::CBN_EDITCHANGE);
    Click(d, Dlg::kApply);
    Setting().FontChanged = 0;  // as the view clears it
    // Only the mode changes here, but the combo box still holds 16 against the opening 12, so this
    // Apply raises FontChanged again.
    Click(d, Dlg::kFirstMode + 1);
    Click(d, Dlg::kApply);
    EXPECT_EQ(Setting().FontChanged, 1);
    Click(d, fw::IDOK);
    return fw::IDOK;
  });
  EXPECT_EQ(applied, 1);
  EXPECT_EQ(Setting().Font, 16 << 16);
  EXPECT_EQ(Setting().Changed, 1);
}

TEST_F(MatrixSetupDialog, TheMeasureModeButtonsFollowTheModel) {
  struct Case {
    const char* name;
    bool single;
    int mode;
    // The lowest set bit picks the button: 0x0A has bits 1 and 3, so button 1 is checked and OK
    // writes 0x02. With 0x08 the three-variant model checks button 3 although it is hidden, and
    // the value survives. 0x20 has none of the five button bits and falls back to button 0,
    // written as 0x01.
    int stored;  // MeasureMode of the record
    QStringList buttons;
    bool frame;
    int wantRadio;  // checked button index, -1 none
    int written;    // MeasureMode after OK
  } cases[] = {
      {"five variants", false, 5, 0x0A, {"RMS", "MEAN", "DC", "RMEAN", "AC"}, true, 1, 0x02},
      {"three variants", false, 3, 0x01, {"RMS", "VMEAN", "DC", "", ""}, true, 0, 0x01},
      {"hidden index", false, 3, 0x08, {"RMS", "VMEAN", "DC", "", ""}, true, 3, 0x08},
      {"single selection", true, 0, 0x20, {"", "", "", "", ""}, false, 0, 0x01},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    model.single = c.single;
    model.matrixMode = c.mode;
    Setting().MeasureMode = c.stored;
    RunModal(&owner, 0, [&](Dlg& d) {
      EXPECT_EQ(ModeButtons(d), c.buttons);
      EXPECT_EQ(d.GetDlgItem(Dlg::kModeFrame)->IsWindowVisible(), c.frame);
      // The call returns a control id; subtracting the first one gives the button's index.
      EXPECT_EQ(d.GetCheckedRadioButton(Dlg::kFirstMode, Dlg::kFirstMode + 4) - Dlg::kFirstMode, c.wantRadio);
      Click(d, fw::IDOK);
      return fw::IDOK;
    });
    EXPECT_EQ(Setting().MeasureMode, c.written);
  }
}

TEST_F(MatrixSetupDialog, ColoursAndModesAreAppliedToTheChosenSide) {
  // The chooser starts with the colour being edited, and the hook answers by it: black, the
  // opening text colour, becomes 0x0000FF, while white, the opening background, counts as
  // cancelled. The test therefore depends on the colours SetUp stores.
  fw::SetColorDialogHook([](fw::COLORREF initial) -> std::optional<fw::COLORREF> {
    return initial == 0x000000 ? std::optional<fw::COLORREF>(0x0000FF) : std::nullopt;
  });
  for (int analyze : {0, 1}) {
    SCOPED_TRACE(analyze);
    owner.changes = 0;
    // A copy taken anew in each round: in the second round the other side is the measure record
    // that the first round has already changed.
    const MatrixViewSetting other = Setting(!analyze);
    RunModal(&owner, analyze, [&](Dlg& d) {
      Click(d, Dlg::kBackColor);  // the chooser is cancelled: no change
      EXPECT_FALSE(ApplyEnabled(d));
      Click(d, Dlg::kTextColor);
      EXPECT_TRUE(ApplyEnabled(d));
      Click(d, Dlg::kFirstMode + 2);
      Click(d, Dlg::kApply);
      // Several edits give one notice when they are applied together.
      EXPECT_EQ(owner.changes, 1);
      EXPECT_EQ(Setting(analyze).TextColor, 0x0000FF);
      // Button 2 is stored as its bit, 1 << 2 = 0x04.
      EXPECT_EQ(Setting(analyze).MeasureMode, 0x04);
      EXPECT_EQ(Setting(analyze).Changed, 1);
      EXPECT_EQ(Setting(analyze).FontChanged, 0);
      return fw::IDCANCEL;
    });
    EXPECT_EQ(Setting(analyze).BackColor, 0xFFFFFF);
    EXPECT_TRUE(SameRecord(Setting(!analyze), other)) << "the other side is untouched";
  }
}

TEST_F(MatrixSetupDialog, TheStoredRecordComesBackThroughTheSettingsFile) {
  for (int analyze : {0, 1}) {
    SCOPED_TRACE(analyze);
    // A reference, so after OK it shows the stored record, with the old index 5 turned into 16 <<
    // 16.
    MatrixViewSetting& s = Setting(analyze);
    s.Font = 5;  // old index: 16
    s.TextColor = 0x123456;
    s.BackColor = 0x00FF00;
    // Bit 4, the fifth button, which the model's default mode 5 shows.
    s.MeasureMode = 0x10;
    QString font;
    int radio = -1;
    RunModal(&owner, analyze, [&](Dlg& d) {
      font = FontCombo(d).GetWindowText();
      radio = d.GetCheckedRadioButton(Dlg::kFirstMode, Dlg::kFirstMode + 4);
      Click(d, fw::IDOK);
      return fw::IDOK;
    });
    EXPECT_EQ(font, "16");
    EXPECT_EQ(s.Font, 16 << 16);
    const QString file = QDir(testenv::makeDir(QStringLiteral("matrix-roundtrip"))).filePath(QStringLiteral("v.cfg"));
    analyze ? reg.cfg.SaveAnalyzeViewSettings(file) : reg.cfg.SaveMeasureViewSettings(file);
    // Copied before anything else is opened, as the values the file has to give back.
    const MatrixViewSetting stored = s;

    // A second registry starts without the edited values, so what it shows after loading must come
    // from the file.
    auto fresh = std::make_unique<graphtest::Registry>();
    fresh->Add(0, &model);
    ASSERT_TRUE(analyze ? fresh->cfg.LoadAnalyzeViewSettings(file, false)
                        : fresh->cfg.LoadMeasureViewSettings(file, false));
    const MatrixViewSetting& back = (analyze ? fresh->cfg.AnalyzeViews : fresh->cfg.MeasureViews).Matrix[0];
    EXPECT_EQ(back.Font, stored.Font);
    EXPECT_EQ(back.TextColor, stored.TextColor);
    EXPECT_EQ(back.BackColor, stored.BackColor);
    EXPECT_EQ(back.MeasureMode, stored.MeasureMode);
    RunModal(&owner, analyze, [&](Dlg& d) {
      // The first run worked out 16 from an index, this one reads it from the upper half; both
      // must show the same text.
      EXPECT_EQ(FontCombo(d).GetWindowText(), font);
      EXPECT_EQ(d.GetCheckedRadioButton(Dlg::kFirstMode, Dlg::kFirstMode + 4), radio);
      EXPECT_EQ(d.textColor, 0x123456u);
      EXPECT_EQ(d.backColor, 0x00FF00u);
      return fw::IDCANCEL;
    });
    fresh.reset();
    // The fixture's configuration becomes the current one again, so the next round does not go on
    // using the one just destroyed.
    AppServices::Get().SetConfig(&reg.cfg);
  }
}

TEST_F(MatrixSetupDialog, TheViewPutsTheRecordBackOnCancelAfterApply) {
  CAssistantMeasureNumericMatrix& v = OpenView();
  // A copy, since Apply writes into the record that Setting refers to.
  const MatrixViewSetting before = Setting();
  fw::COLORREF listColorAfterApply = 0;
  fw::SetColorDialogHook([](fw::COLORREF) -> std::optional<fw::COLORREF> { return 0x00FFFF; });
  // The view itself opens the dialog here, in answer to its setup message, so that its own
  // handling of Apply and Cancel is part of the run.
  setupdlgtest::RunModal<Dlg>(
      [&](Dlg& dlg) -> fw::INT_PTR {
        Click(dlg, Dlg::kBackColor);
        FontCombo(dlg).SetWindowText(QStringLiteral("30"));
        Notify(dlg, Dlg::kFontCombo, fw::CBN_EDITCHANGE);
        Click(dlg, Dlg::kFirstMode + 4);
        Click(dlg, Dlg::kApply);
        // Has to be read between Apply and Cancel, the only time the list shows the new colour.
        listColorAfterApply = v.List().backColor;
        return fw::IDCANCEL;
      },
      [&] { return v.SendMessage(fw::WM_OPEN_VIEW_SETUP, 0, 0); });
  EXPECT_EQ(listColorAfterApply, 0x00FFFFu) << "Apply showed the new colour";
  EXPECT_EQ(v.List().backColor, static_cast<fw::COLORREF>(before.BackColor)) << "and Cancel the old one";
  // This copy is also the reference for the run below, which cancels without Apply.
  MatrixViewSetting restored = Setting();
  EXPECT_TRUE(SameRecord(restored, before)) << "every field restored";

  // Cancel alone changes nothing.
  fw::SetModalHook([&](fw::Dialog& d) -> std::optional<fw::INT_PTR> {
    // The mode is chosen but not applied, so neither the dialog nor the view may leave a trace in
    // the record.
    Click(dynamic_cast<Dlg&>(d), Dlg::kFirstMode + 2);
    return fw::IDCANCEL;
  });
  v.SendMessage(fw::WM_OPEN_VIEW_SETUP, 0, 0);
  fw::SetModalHook(nullptr);
  EXPECT_TRUE(SameRecord(Setting(), restored));

  // OK keeps what was chosen and shows it.
  fw::SetModalHook([&](fw::Dialog& d) -> std::optional<fw::INT_PTR> {
    auto& dlg = dynamic_cast<Dlg&>(d);
    Click(dlg, Dlg::kBackColor);
    Click(dlg, fw::IDOK);
    return fw::IDOK;
  });
  v.SendMessage(fw::WM_OPEN_VIEW_SETUP, 0, 0);
  fw::SetModalHook(nullptr);
  EXPECT_EQ(Setting().BackColor, 0x00FFFF);
  EXPECT_EQ(v.List().backColor, 0x00FFFFu);
  EXPECT_EQ(Setting().Changed, 0) << "the view took the change";
}

TEST_F(MatrixSetupDialog, LaysOutInsideItsFrame) {
  RunModal(&owner, 0, [&](Dlg& d) {
    // Measured inside the script because the controls exist only while the dialog is open. Each
    // problem is a line of text, and together they form the failure message.
    const QStringList problems = dlglayout::Problems(d);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(dlglayout::SavePicture(d, QStringLiteral("dialog-225")));
    return fw::IDCANCEL;
  });
}

}  // namespace matrix_setup_dlg_test
