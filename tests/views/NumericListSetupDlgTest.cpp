// The numeric-list setup dialog on a scripted instrument: the element cell
// follows the function, the analyze side leaves the Harmonics List and the
// instrument alone, the title check boxes, the order area, OK / Apply /
// Cancel through the opener, the font text, and the round trip of the
// record through the settings files.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <functional>
#include <optional>

#include "base/AppLog.h"
#include "base/AppServices.h"
#include "core/CConfigData.h"
#include "framework/Messages.h"
#include "framework/ui/UiTestSupport.h"
#include "support/DialogLayout.h"
#include "support/FakeEquipment.h"
#include "support/ListCellChoice.h"
#include "support/SetupDialogRun.h"
#include "support/TestEnv.h"
#include "views/BarViewCompute.h"
#include "views/CNumericListSetupDlg.h"

namespace numeric_list_setup_dlg_test {

namespace {

using Dlg = CNumericListSetupDlg;

// Four elements and a sigma group; functions with and without elements.
class ListModel : public FakeEquipment {
 public:
  ListModel() : FakeEquipment(QStringLiteral("eq1")) {}
  void GetFunctionList(std::vector<FunctionListItem>& out, int selector, int) const override {
    if (selector == 0x8000041) {
      out.push_back({QStringLiteral("FreqPLL1"), QStringLiteral("FPLL"), QStringLiteral("Hz"), 0x80040});
      out.push_back({QStringLiteral("Uthd"), QStringLiteral("UTHD"), QStringLiteral("%"), 0x40});
      out.push_back({QStringLiteral("Ithd"), QStringLiteral("ITHD"), QStringLiteral("%"), 0x40});
    } else if (selector == 0x8000040) {
      for (const char* n : {"U", "I", "P"}) out.push_back({QString::fromLatin1(n), QString::fromLatin1(n), {}, 0});
    }
  }
  // Five names, so valid indexes run from 0 to 4 and an index is one less than the number shown:
  // index 3 reads "4". IsElementValid keeps to the same range; a name added here needs a wider
  // range there.
  void GetElementSigmaNameList(QStringList& out, bool) const override {
    out << "1"
        << "2"
        << "3"
        << "4"
        << "SigmaA";
  }
  // Element numbers and list positions are the same in this model, so a test can compare a stored
  // element directly with the index chosen in a cell.
  int GetElementIndex(int element) const override { return element; }
  int GetElementIndexByCount(int n) const override { return n; }
  int IsElementValid(int index, bool) const override { return index >= 0 && index < 5 ? 1 : 0; }
  void GetOrderNameList(QStringList& out, bool withTotal) const override {
    if (withTotal)
      out << "Total"
          << "DC";
    for (int k = 1; k <= 50; ++k) out << QString::number(k);
  }
  int GetMaxHarmonicOrder() const override { return 50; }
  // Read from a field and not fixed, so that one test can reopen the dialog for several families
  // with the same instrument.
  int GetFunctionTableIndex() const override { return table; }
  int table = 0;
};

// The owner view: counts the Apply notices.
QStringList Row(const CSetupListCtrl& list, int item) { return {list.GetItemText(item, 1), list.GetItemText(item, 2)}; }

// The stored fields the dialog edits.
QString Fields(const NumericListViewSetting& s) {
  QStringList out{QString::number(s.Changed),        QString::number(s.FontChanged[0]),
                  QString::number(s.FontChanged[1]), QString::number(s.Font),
                  QString::number(s.TextColor),      QString::number(s.BackColor),
                  QString::number(s.OrderCondition)};
  for (int i = 0; i < 5; ++i)
    out << QStringLiteral("%1/%2/%3").arg(s.FuncTrace[i]).arg(s.FuncFunction[i]).arg(s.FuncElement[i]);
  for (int j = 0; j < 2; ++j)
    out << QStringLiteral("%1/%2/%3/%4")
               .arg(s.OrderTrace[j])
               .arg(s.OrderFunction[j])
               .arg(s.OrderElement[j])
               .arg(s.OrderDataIndex[j]);
  for (std::uint32_t k : s.HarmonicItemSet) out << QString::number(k, 16);
  return out.join(QLatin1Char(' '));
}

// Each test gets a fresh configuration holding one instrument, registered as the application's
// configuration because the opener receives only a side, an index and an owner. Tests prepare the
// record, let Run open the dialog, then compare the same record afterwards.
class NumericListSetup : public ::testing::Test {
 public:
  void SetUp() override {
    cfg.InitFolders(QDir(testenv::makeDir(QStringLiteral("program"))).filePath(QStringLiteral("PelmoraEfree")));
    AppServices::Get().SetConfig(&cfg);
    eq = new ListModel;
    EquipmentEntry e;
    e.Enable = true;
    e.EqID = 7;
    e.Equipment = eq;
    cfg.PutEquipmentEntry(0, e);
    // Both sides start alike: size 10 in the upper half of Font, Uthd in all five rows, and
    // elements 0, 1, 2, 3, 0. The later tests count on these values, for instance when row 2
    // returns to function 1 after Cancel.
    for (ViewSettingSet* side : {&cfg.MeasureViews, &cfg.AnalyzeViews}) {
      NumericListViewSetting& s = side->NumericList[0];
      s.Font = 10 << 16;
      for (int i = 0; i < 5; ++i) s.FuncFunction[i] = 1, s.FuncElement[i] = i % 4;
    }
  }
  void TearDown() override {
    // The hook goes first so that no later dialog can reach a finished script. Posted messages are
    // then delivered while the configuration is still registered, and the pointer to cfg is
    // withdrawn last, before the member itself is destroyed.
    fw::SetModalHook(nullptr);
    uitest::deliverPosted();
    cfg.ClearEquipments();
    AppServices::Get().SetConfig(nullptr);
  }
  // Runs the dialog through its opener; `script` acts on the live dialog
  // and answers how it ends.
  fw::INT_PTR Run(bool analyze, const std::function<fw::INT_PTR(Dlg&)>& script) {
    // The hook takes the place of the modal loop. Posted messages are delivered before the script
    // starts, so it sees a dialog that has finished opening. For IDOK the real button is clicked,
    // so the dialog's own OK handling runs; IDCANCEL is just returned, and the undoing takes place
    // without a click.
    fw::SetModalHook([&](fw::Dialog& d) -> std::optional<fw::INT_PTR> {
      // The cast is unchecked, so while the hook is set no dialog of another class may open, not
      // even a message box built on fw::Dialog.
      auto& dlg = static_cast<Dlg&>(d);
      uitest::activate(dlg.GetWidget());
      uitest::deliverPosted();
      const fw::INT_PTR end = script(dlg);
      if (end == fw::IDOK) Click(dlg, fw::IDOK);
      return end;
    });
    const fw::INT_PTR result = OpenNumericListSetup(analyze, 0, &owner);
    fw::SetModalHook(nullptr);
    uitest::deliverPosted();
    return result;
  }
  // Delivering the posted messages right after the click lets the caller test the outcome on the
  // next line.
  static void Click(Dlg& d, int id) {
    uitest::userClick(d.GetDlgItem(id)->GetWidget());
    uitest::deliverPosted();
  }
  // Returns the live record that the dialog edits, not a copy. Take a copy, as the last test does,
  // when the earlier values are needed later.
  NumericListViewSetting& Record(bool analyze) {
    return (analyze ? cfg.AnalyzeViews : cfg.MeasureViews).NumericList[0];
  }

  CConfigData cfg;
  ListModel* eq = nullptr;
  setupdlgtest::ChangeCounter owner{100};
};

}  // namespace

TEST_F(NumericListSetup, TheElementCellFollowsTheFunctionAndStoredIndexesAreBounded) {
  NumericListViewSetting& s = Record(false);
  s.FuncFunction[0] = 0;   // FreqPLL1: no element
  s.FuncFunction[3] = 99;  // outside the list: row 3 takes entry 3 % 3
  s.FuncFunction[4] = -5;  // entry 4 % 3
  s.FuncElement[2] = 77;   // no such element
  Run(false, [&](Dlg& d) {
    const struct {
      int row;
      QStringList cells;
      // Expected state of bit 2 in the row's item data, which is set while the element in column 2
      // can be changed.
      bool elementFree;
    } opened[] = {{0, {"FreqPLL1", "---------"}, false},
                  {1, {"Uthd", "2"}, true},
                  {2, {"Uthd", "1"}, true},
                  {3, {"FreqPLL1", "---------"}, false},
                  {4, {"Uthd", "1"}, true}};
    for (const auto& c : opened) {
      EXPECT_EQ(Row(d.DataList, c.row), c.cells) << "row " << c.row;
      EXPECT_EQ((d.DataList.GetItemData(c.row) >> 2) & 1u, c.elementFree ? 1u : 0u) << "row " << c.row;
    }
    // The arguments after the list are row, column and the index of the choice. Taking away the
    // element must also lock the cell, and the next choice shows the reverse: Ithd unlocks it and
    // starts at the first element.
    uitest::ChooseInCell(d.DataList, 1, 1, 0);  // FreqPLL1
    EXPECT_EQ(Row(d.DataList, 1), (QStringList{"FreqPLL1", "---------"}));
    EXPECT_EQ((d.DataList.GetItemData(1) >> 2) & 1u, 0u) << "locked";
    uitest::ChooseInCell(d.DataList, 0, 1, 2);  // Ithd
    EXPECT_EQ(Row(d.DataList, 0), (QStringList{"Ithd", "1"}));
    EXPECT_EQ((d.DataList.GetItemData(0) >> 2) & 1u, 1u);
    EXPECT_TRUE(d.GetDlgItem(Dlg::kApply)->IsWindowEnabled());
    return fw::IDOK;
  });
  EXPECT_EQ(s.FuncFunction[0], 2);
  EXPECT_EQ(s.FuncElement[0], 0);
  EXPECT_EQ(s.FuncFunction[1], 0);
  EXPECT_EQ(s.Changed, 1);
}

TEST_F(NumericListSetup, OnlyTheMeasureSideEditsTheHarmonicsListAndProgramsTheInstrument) {
  for (bool analyze : {false, true}) {
    SCOPED_TRACE(analyze ? "analyze" : "measure");
    eq->ClearLog();
    BarViewSetting& bar = (analyze ? cfg.AnalyzeViews : cfg.MeasureViews).Bar[0];
    // The bar view's traces go into the same harmonic set as the order rows, so one is ticked here
    // to prove that storing this dialog keeps it.
    bar.Trace[0] = 1, bar.Function[0] = 2, bar.Element[0] = 1;
    NumericListViewSetting& s = Record(analyze);
    s.OrderTrace[0] = 1, s.OrderFunction[0] = 1, s.OrderElement[0] = 3;
    Run(analyze, [&](Dlg& d) {
      // All bits set leaves every column of an order row free; 0 locks the whole row, which is the
      // analyze side.
      for (int r = 0; r < 2; ++r) EXPECT_EQ(d.OrderList.GetItemData(r), analyze ? 0u : 0xFFFFFFFFu) << r;
      EXPECT_EQ(d.HeaderEnabled(1), !analyze);
      d.SendMessage(fw::WM_LIST_HEADERCLICK, 1, 0);
      EXPECT_EQ(d.OrderList.GetCheck(1), !analyze) << "the title tick reaches the rows only where they are free";
      // On the analyze side the header click changes no row, so the flag is set by hand to make OK
      // treat both runs as edited.
      d.modified = 1;
      return fw::IDOK;
    });
    EXPECT_EQ(s.OrderTrace[1], analyze ? 0 : 1);
    EXPECT_EQ(s.OrderDataIndex[0], -1);
    // An entry is the function shifted up by 16, plus the element: order row 0 with function 1 and
    // element 3 gives 0x10003, and the bar trace with function 2 and element 1 gives 0x20001.
    std::set<std::uint32_t> items{(1u << 16) | 3u, (2u << 16) | 1u};
    if (!analyze) items.insert(0u);  // line 2: U of element 1
    EXPECT_EQ(s.HarmonicItemSet, items);
    EXPECT_EQ(eq->Log().contains(QStringLiteral("eq1 SetNumericListParam")), !analyze)
        << eq->Log().join(" | ").toStdString();
  }
}

TEST_F(NumericListSetup, TheTitleCheckShowsWhetherEveryRowIsTicked) {
  Run(false, [&](Dlg& d) {
    EXPECT_FALSE(d.HeaderChecked(0)) << "no row ticked";
    d.SendMessage(fw::WM_LIST_HEADERCLICK, 0, 0);
    for (int r = 0; r < 5; ++r) EXPECT_TRUE(d.DataList.GetCheck(r)) << r;
    EXPECT_TRUE(d.HeaderChecked(0));
    // SetCheck changes the row from code, so the item click that a user would cause is sent after
    // it to let the dialog bring the title up to date.
    d.DataList.SetCheck(3, false);
    d.SendMessage(fw::WM_LIST_ITEMCLICK, 0, 3);
    EXPECT_FALSE(d.HeaderChecked(0));
    d.DataList.SetCheck(3, true);
    d.SendMessage(fw::WM_LIST_ITEMCLICK, 0, 3);
    EXPECT_TRUE(d.HeaderChecked(0)) << "ticking every row ticks the title";
    return fw::IDCANCEL;
  });
}

TEST_F(NumericListSetup, TheOrderConditionBoxShrinksAndRestoresTheDialog) {
  Run(false, [&](Dlg& d) {
    fw::RECT client;
    d.GetClientRect(&client);
    // The height with the order area hidden; the last click has to return to exactly this value.
    const int closed = client.bottom;
    EXPECT_FALSE(d.IsDlgButtonChecked(Dlg::kOrderCondition));
    EXPECT_FALSE(d.GetDlgItem(Dlg::kCustomTree)->IsWindowVisible());
    EXPECT_TRUE(dlglayout::Problems(d).isEmpty()) << dlglayout::Problems(d).join("; ").toStdString();
    EXPECT_TRUE(dlglayout::SavePicture(d, QStringLiteral("dialog-224-closed")));

    Click(d, Dlg::kOrderCondition);
    d.GetClientRect(&client);
    const int open = client.bottom;
    // The box writes to the record at once, without waiting for Apply or OK.
    EXPECT_EQ(Record(false).OrderCondition, 1);
    EXPECT_TRUE(d.GetDlgItem(Dlg::kCustomTree)->IsWindowVisible());
    fw::RECT ok;
    d.GetDlgItem(fw::IDOK)->GetWindowRect(&ok);
    // GetWindowRect answers in screen coordinates, while the height it is compared with is a
    // client one. The group below needs no such step, because only its height is used.
    d.ScreenToClient(&ok);
    EXPECT_LE(ok.bottom, open);
    fw::RECT group;
    d.GetDlgItem(Dlg::kOrderGroup)->GetWindowRect(&group);
    EXPECT_GT(d.CustomTree.GetCount(), 10);
    EXPECT_TRUE(dlglayout::Problems(d).isEmpty()) << dlglayout::Problems(d).join("; ").toStdString();
    EXPECT_TRUE(dlglayout::SavePicture(d, QStringLiteral("dialog-224")));

    Click(d, Dlg::kOrderCondition);
    d.GetClientRect(&client);
    EXPECT_EQ(client.bottom, closed);
    // The dialog grows by the height of the order group plus a margin of 15, so a change to the
    // group's layout carries over to both sizes.
    EXPECT_EQ(open - closed, group.bottom - group.top + 15);
    return fw::IDCANCEL;
  });
  EXPECT_EQ(Record(false).OrderCondition, 0) << "Cancel puts the record back";
}

TEST_F(NumericListSetup, CancelAfterApplyRestoresTheRecordAndCancelAloneChangesNothing) {
  NumericListViewSetting& s = Record(false);
  s.Changed = 1;
  s.OrderTrace[0] = 1;
  const QString before = Fields(s);
  // The plain Cancel must run first: the pass with Apply leaves FontChanged set, and the record
  // would no longer equal the text taken before the loop.
  for (bool apply : {false, true}) {
    SCOPED_TRACE(apply ? "after Apply" : "alone");
    eq->ClearLog();
    owner.changes = 0;
    Run(false, [&](Dlg& d) {
      d.SetDlgItemText(Dlg::kFontCombo, QStringLiteral("20"));
      uitest::ChooseInCell(d.DataList, 2, 1, 2);
      if (apply) {
        Click(d, Dlg::kApply);
        // Apply stores while the dialog stays open, so the record already holds the new values
        // here, before Cancel takes them back.
        EXPECT_EQ(s.FuncFunction[2], 2);
        EXPECT_EQ(s.Font, 20 << 16);
        EXPECT_FALSE(d.GetDlgItem(Dlg::kApply)->IsWindowEnabled());
      }
      return fw::IDCANCEL;
    });
    EXPECT_EQ(owner.changes, apply ? 1 : 0);
    if (!apply) {
      EXPECT_EQ(Fields(s), before);
      EXPECT_TRUE(eq->Log().isEmpty()) << eq->Log().join(" | ").toStdString();
      continue;
    }
    EXPECT_EQ(s.FuncFunction[2], 1);
    EXPECT_EQ(s.Font, 10 << 16);
    EXPECT_EQ(s.FontChanged[0], 1) << "the font differs from the one applied";
    // The set is rebuilt from the restored record: order row 0 is ticked with function 0 and
    // element 0, which gives the single entry 0.
    EXPECT_EQ(s.HarmonicItemSet, std::set<std::uint32_t>{0u});
    EXPECT_EQ(eq->Log().count(QStringLiteral("eq1 SetNumericListParam")), 2) << "Apply, then the restore";
  }
}

TEST_F(NumericListSetup, TheFontTextIsStoredAsANumber) {
  const struct {
    const char* typed;
    int stored;
    int flags;
  } cases[] = {{"abc", 12, 1}, {"10", 10, 0}, {"14pt", 14, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    NumericListViewSetting& s = Record(true);
    s.Font = 10 << 16;
    // The record outlives each pass, so the flags are cleared to show only what this case causes.
    s.FontChanged[0] = s.FontChanged[1] = 0;
    Run(true, [&](Dlg& d) {
      EXPECT_EQ(d.GetDlgItemText(Dlg::kFontCombo), QStringLiteral("10"));
      // The text is placed in the member and then pushed to the control, from which OK reads it
      // again. Text without a leading number falls back to 12, "14pt" keeps its digits, and an
      // unchanged "10" raises no flag.
      d.fontText = QString::fromLatin1(c.typed);
      d.UpdateData(false);
      return fw::IDOK;
    });
    EXPECT_EQ(s.Font, c.stored << 16);
    EXPECT_EQ(s.FontChanged[0], c.flags);
    EXPECT_EQ(s.FontChanged[1], c.flags);
  }
  Record(true).Font = 3;  // an old size index: 3 * 2 + 6
  Run(true, [&](Dlg& d) {
    EXPECT_EQ(d.GetDlgItemText(Dlg::kFontCombo), QStringLiteral("12"));
    return fw::IDCANCEL;
  });
}

TEST_F(NumericListSetup, TheRecordSurvivesTheSettingsFilesOnBothSides) {
  for (bool analyze : {false, true}) {
    SCOPED_TRACE(analyze ? "analyze" : "measure");
    QStringList shown;
    Run(analyze, [&](Dlg& d) {
      // The function is chosen before the element because changing the function can reset or lock
      // the element cell. Index 2 is Ithd and index 3 is element "4", which is the "Ithd/4+"
      // looked for below, the plus being the tick from the title click.
      uitest::ChooseInCell(d.DataList, 1, 1, 2);
      uitest::ChooseInCell(d.DataList, 1, 2, 3);
      d.SendMessage(fw::WM_LIST_HEADERCLICK, 0, 0);
      // The order rows are locked on the analyze side, so they are edited in the measure pass
      // alone.
      if (!analyze) uitest::ChooseInCell(d.OrderList, 1, 1, 2);
      d.textColor = fw::RGB(10, 20, 30);
      return fw::IDOK;
    });
    const QString path = QDir(testenv::makeDir(QStringLiteral("files"))).filePath(QStringLiteral("views.ini"));
    if (analyze)
      cfg.SaveAnalyzeViewSettings(path);
    else
      cfg.SaveMeasureViewSettings(path);
    // Loading into a second configuration proves that the values come from the file and not from
    // memory. It gets an instrument with the same EqID and the same lists, so that an index means
    // the same in both.
    CConfigData fresh;
    fresh.InitFolders(QDir(testenv::makeDir(QStringLiteral("program2"))).filePath(QStringLiteral("PelmoraEfree")));
    EquipmentEntry entry;
    entry.Enable = true;
    entry.EqID = 7;
    entry.Equipment = new ListModel;
    fresh.PutEquipmentEntry(0, entry);
    ASSERT_TRUE(analyze ? fresh.LoadAnalyzeViewSettings(path, false) : fresh.LoadMeasureViewSettings(path, false));
    NumericListViewSetting& stored = Record(analyze);
    NumericListViewSetting& loaded = (analyze ? fresh.AnalyzeViews : fresh.MeasureViews).NumericList[0];
    EXPECT_EQ(loaded.Font, stored.Font);
    EXPECT_EQ(loaded.TextColor, static_cast<int>(fw::RGB(10, 20, 30)));
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(loaded.FuncTrace[i], 1) << i;
      EXPECT_EQ(loaded.FuncFunction[i], stored.FuncFunction[i]) << i;
      EXPECT_EQ(loaded.FuncElement[i], stored.FuncElement[i]) << i;
    }
    for (int j = 0; j < 2; ++j) {
      EXPECT_EQ(loaded.OrderTrace[j], stored.OrderTrace[j]) << j;
      EXPECT_EQ(loaded.OrderFunction[j], stored.OrderFunction[j]) << j;
      EXPECT_EQ(loaded.OrderElement[j], stored.OrderElement[j]) << j;
    }
    // The reopened dialog shows the same cells.
    const auto cells = [&] {
      QStringList out;
      fw::SetModalHook([&](fw::Dialog& d) -> std::optional<fw::INT_PTR> {
        auto& dlg = static_cast<Dlg&>(d);
        for (CSetupListCtrl* l : {&dlg.DataList, &dlg.OrderList})
          for (int r = 0; r < l->GetItemCount(); ++r)
            out << Row(*l, r).join(QLatin1Char('/')) + (l->GetCheck(r) ? "+" : "-");
        return fw::IDCANCEL;
      });
      OpenNumericListSetup(analyze, 0, &owner);
      fw::SetModalHook(nullptr);
      return out;
    };
    shown = cells();
    EXPECT_TRUE(shown.contains(QStringLiteral("Ithd/4+"))) << shown.join(" ").toStdString();
    // Both sides are copied although the file held one, so the analyze pass starts from what fresh
    // holds and not from the values of SetUp.
    cfg.MeasureViews = fresh.MeasureViews;
    cfg.AnalyzeViews = fresh.AnalyzeViews;
    // TearDown clears only cfg, so this configuration has to be cleared before it goes out of
    // scope.
    fresh.ClearEquipments();
    EXPECT_EQ(cells(), shown);
  }
}

TEST_F(NumericListSetup, CustomOrderRowsShowTheirOwnLabelsAndTheirTicksMakeAChange) {
  const struct {
    int table;
    int rows;
    const char* first;
    const char* third;
  } cases[] = {{0, 12, "Total,DC;Total;DC", "1~10;1;2;3;4;5;6;7;8;9;10"},
               {3, 7, "Total;Total", "1~10;1;2;3;4;5;6;7;8;9;10"},
               {1, 56, "Total,DC;Total;DC", "1~10;1;2;3;4;5;6;7;8;9;10"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    // Set before the dialog opens, because the rows are already built when the script gets
    // control.
    eq->table = c.table;
    Run(false, [&](Dlg& d) {
      EXPECT_EQ(static_cast<int>(d.CustomItems.size()), c.rows);
      EXPECT_EQ(d.CustomTree.GetItemText(d.CustomItems[0]), QString::fromLatin1(c.first));
      EXPECT_EQ(d.CustomTree.GetItemText(d.CustomItems[2]), QString::fromLatin1(c.third));
      EXPECT_EQ(d.CustomTree.GetParentItem(d.CustomItems[2]), d.CustomItems[1]);
      EXPECT_FALSE(d.GetDlgItem(Dlg::kApply)->IsWindowEnabled());
      // Ticking the range row ticks its children; the map follows.
      d.CustomTree.SetItemImages(d.CustomItems[1], 2, 2);
      d.CustomTree.onStateClick(d.CustomItems[1], 1);
      // Eleven bits: one for the label "1~10" and one for each of its ten orders.
      EXPECT_EQ(d.OrderCustomMap[2], 0x7FF);
      EXPECT_TRUE(d.GetDlgItem(Dlg::kApply)->IsWindowEnabled());
      // An edit replaces one field of the row's text.
      d.ApplyOrderCustomEdit(d.CustomItems[2], 3, d.CustomTree.GetItemText(d.CustomItems[2]), QStringLiteral("33"));
      EXPECT_EQ(d.CustomTree.GetSubItemText(d.CustomItems[2], 3), QStringLiteral("33"));
      EXPECT_EQ(d.CustomTree.GetSubItemText(d.CustomItems[2], 4), QStringLiteral("4"));
      return fw::IDCANCEL;
    });
  }
  // The open dialog is the registered one; once it is gone the window-less
  // stand-in answers.
  const Dlg* live = nullptr;
  Run(false, [&](Dlg& d) {
    live = &d;
    EXPECT_EQ(Dlg::GetInstance(), &d);
    EXPECT_EQ(Dlg::GetInstance()->CustomHeaderCount(), 11);
    return fw::IDCANCEL;
  });
  // The dialog is gone by now, so its address is only compared and must not be used to reach it.
  // Callers still get an object, one with no window and no columns.
  EXPECT_NE(Dlg::GetInstance(), live);
  EXPECT_EQ(Dlg::GetInstance()->GetSafeHwnd(), 0);
  EXPECT_EQ(Dlg::GetInstance()->CustomHeaderCount(), 0);
}

TEST_F(NumericListSetup, WithoutTheInstrumentTheDialogOpensEmptyAndLogsEachSkippedStep) {
  cfg.ClearEquipments();
  InitAppLog(4, testenv::makeDir(QStringLiteral("logs")));
  // A copy, since the run could change the record itself.
  const NumericListViewSetting before = Record(false);
  EXPECT_EQ(Run(false,
                [&](Dlg& d) {
                  EXPECT_EQ(d.DataList.GetItemText(0, 1), QString());
                  EXPECT_TRUE(d.CustomItems.empty());
                  // Apply and the OK that follows both try to store; without an instrument this
                  // has to be logged and skipped, and the dialog must still end with IDOK.
                  Click(d, Dlg::kApply);
                  return fw::IDOK;
                }),
            fw::IDOK);
  QFile file(CurrentAppLogPath());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString log = QString::fromUtf8(file.readAll());
  // The log is read into memory before logging is set up anew, because the path asked for above
  // belongs to the first setup.
  InitAppLog(5, QString());
  for (const char* method : {"initializeControl", "getParam", "setListSelectData", "CreateOrderCustomItem", "setParam"})
    EXPECT_TRUE(log.contains(QStringLiteral("[CNumericListSetupDlg::%1]").arg(QString::fromLatin1(method))))
        << method << "\n"
        << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("\tGetEquipmentParam")));
  EXPECT_EQ(Record(false).FuncFunction[2], before.FuncFunction[2]) << "nothing stored";
}

}  // namespace numeric_list_setup_dlg_test
