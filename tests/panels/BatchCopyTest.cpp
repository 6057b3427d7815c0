/*
 * Exercises the batch copy of instrument settings: the page with its grid of source-to-destination
 * buttons, the group tables for each model kind, and the dialog whose worker copies one group
 * after another. The fixture puts fake instruments into the configuration before the host opens; a
 * dialog is then started directly or through the page's command. Copy calls reach the fake on the
 * worker's thread while the test pumps messages until the dialog is idle, so the fake guards its
 * state with a mutex. Outcomes are read from the dialog's log text, the fake's recorded calls and
 * the journal of panel reloads.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>
#include <QWidget>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <vector>

#include "controls/CMFCTabCtrlEx.h"
#include "framework/ui/Button.h"
#include "framework/ui/Dialog.h"
#include "instrument/SettingRecords.h"
#include "panels/copy/CDialogBatchCopy.h"
#include "panels/copy/CSettingCopy.h"
#include "support/DialogLayout.h"
#include "PanelKitTestWorld.h"
#include "SettingHostFixture.h"

namespace batch_copy_test {

namespace {

using hosttest::Journal;

// While it lives, language group 3 has the texts "3/<id>" for these ids,
// also where the built-in table has none.
class LoadedTexts {
 public:
  // Both ends of the id range are included. The new map starts as a copy of the saved one, so
  // texts outside the range stay available while the object lives.
  explicit LoadedTexts(int first, int last) : saved_(*LangTextStore::Instance().Snapshot()) {
    LangTextMap map = saved_;
    for (int id = first; id <= last; ++id) map[MakeLangKey(3, id)] = {QString(), QStringLiteral("3/%1").arg(id)};
    LangTextStore::Instance().Replace(std::move(map));
  }
  // Puts the whole saved map back, so any other change made to the store in the meantime is
  // dropped with it.
  ~LoadedTexts() { LangTextStore::Instance().Replace(saved_); }

 private:
  LangTextMap saved_;
};
using D = CDialogBatchCopy;

// The order is part of the expectation: logs are compared line by line against it, and the stop
// test takes its first four names as the groups copied before the stop.
const QStringList kQX7300Groups = {"Utility",  "Wiring",      "Range",     "SyncSrc",   "Delta",     "Efficiency",
                                   "Integration", "Scaling",  "Filter",    "UpdateRate", "Averag",   "UDefFunction",
                                   "UDefEvent", "HarmGroup",  "Harmonics", "DAOutput",  "Display",   "Wave",
                                   "Measure",  "Frequency",   "Motor",     "Aux"};

// A model object whose copies answer per group and may hold a group until
// the test lets it go (bounded, so a test never hangs on it).
class CopyEquipment : public hosttest::OptionEquipment {
 public:
  CopyEquipment() : OptionEquipment(0) {}
  // Runs on the dialog's worker. The call is recorded before the hold, so a held group already
  // counts in Calls(). The result is 0 unless the test set another one for the key; a non-zero
  // result is logged as a failure.
  int CopyData(int target, int key) override {
    std::unique_lock lock(mutex);
    calls.push_back(QStringLiteral("%1 %2").arg(target).arg(key));
    if (key == holdKey) {
      held = true;
      changed.notify_all();
      // Waiting gives the mutex up, which lets the test thread call Release() and Calls()
      // meanwhile. Once released, the flag stays set, so a later copy of the same key passes
      // straight through.
      changed.wait_for(lock, std::chrono::seconds(2), [&] { return released; });
    }
    auto it = results.find(key);
    return it == results.end() ? 0 : it->second;
  }
  void Release() {
    std::lock_guard lock(mutex);
    released = true;
    changed.notify_all();
  }
  // Tells the test that the worker is inside the held group. The flag stays set, so it does not
  // matter whether the group was reached before or after this call; false means it was not reached
  // within ten seconds.
  bool WaitHeld() {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(10), [&] { return held; });
  }
  int Calls() {
    std::lock_guard lock(mutex);
    return static_cast<int>(calls.size());
  }

  // Guards the call list and the two hold flags. The results and the hold key are written without
  // it, so a test must set them before it starts the copy.
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<QString> calls;
  std::map<int, int> results;
  // Group keys start at 0, so -1 holds no group.
  int holdKey = -1;
  bool held = false;
  bool released = false;
};

class BatchCopy : public hosttest::SettingHostWorld {
 protected:
  // The index is zero-based, whereas the dialog counts instruments from one: AddCopy(0, 14) is the
  // instrument shown as "QX1:QX7300E". The returned reference lets a test set results and count
  // calls on the very object placed in the configuration.
  CopyEquipment& AddCopy(int index, int kind) {
    auto* eq = new CopyEquipment();
    eq->Connected = true;
    EquipmentEntry entry;
    entry.Enable = true;
    entry.EqID = kind;
    entry.Equipment = eq;
    cfg.PutEquipmentEntry(index, entry);
    return *eq;
  }
  // Null when the fourth tab does not hold the copy page, so callers assert on it first.
  CSettingCopy* Page() { return dynamic_cast<CSettingCopy*>(host->TabCtrl().Page(3)); }
  // The host's reloads of an instrument, counted on one stand-in panel.
  int Reloads(int equipment) {
    // The blank after the number keeps instrument 1 from also matching 10 and above.
    return Journal().filter(QRegularExpression(QStringLiteral("^1 SyncReLoadData %1 ").arg(equipment))).size();
  }
  // Source and destination are one-based, and destination 0 means every instrument but the source.
  // The count is the number of instruments taking part.
  std::unique_ptr<D> OpenDialog(int source, int destination, int count) {
    auto d = std::make_unique<D>(source, destination, count, &top);
    EXPECT_TRUE(d->Create());
    return d;
  }
  static QString Log(const D& d) {
    QString text = d.LogText();
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  }
  // One button both starts and stops: a click on an idle dialog begins the copy, a click during a
  // copy asks for its end.
  static void Execute(D& d) { dynamic_cast<fw::Button*>(d.GetDlgItem(D::kExecute))->Click(); }
  // Pumping is needed because the dialog learns of the worker's end through its message loop. The
  // 15 seconds leave room for the fake's two-second hold.
  static bool Ends(D& d) { return uitest::pumpUntil([&] { return !d.IsRunning(); }, 15000); }
  // Builds the expected log of one destination: the header line, then a line per group. With the
  // groups "Range" and "Wave" and "Wave" failing, the lines after the header are
  // "[Range]...Success" and "[Wave]...Failure".
  static QString Lines(const QString& header, const QStringList& groups, const QString& failing = QString()) {
    QString out = header + QStringLiteral("...Copying\n");
    for (const QString& g : groups)
      out += QStringLiteral("[%1]...%2\n").arg(g, g == failing ? QStringLiteral("Failure") : QStringLiteral("Success"));
    return out;
  }
};

// Two instruments get no ALL button; from three on, ALL leads each row, and the first button of
// the grid is the default. The language ids follow a grid four wide: 536 + 4 * row + column. With
// two instruments only column 1 is used, which gives 537 and 541.
TEST_F(BatchCopy, PageGridsForTwoThreeAndFourInstrumentsWithDefaultAndTooltips) {
  struct Case {
    int count;
    std::vector<QStringList> rows;  // the buttons' tooltips as made: row text and caption
    QString chosen;
    std::vector<int> tips;  // language ids after the page is shown
  };
  const Case cases[] = {
      {2, {{"W1->W2"}, {"W2->W1"}}, "W1->W2", {537, 541}},
      {3, {{"W1->ALL", "W1->W2", "W1->W3"}, {"W2->ALL", "W2->W1", "W2->W3"}, {"W3->ALL", "W3->W1", "W3->W2"}},
       "W1->ALL", {536, 537, 538, 540, 541, 542, 544, 545, 546}},
      {4,
       {{"W1->ALL", "W1->W2", "W1->W3", "W1->W4"},
        {"W2->ALL", "W2->W1", "W2->W3", "W2->W4"},
        {"W3->ALL", "W3->W1", "W3->W2", "W3->W4"},
        {"W4->ALL", "W4->W1", "W4->W2", "W4->W3"}},
       "W1->ALL", {536, 537, 538, 539, 540, 541, 542, 543, 544, 545, 546, 547, 548, 549, 550, 551}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    for (int i = 0; i < c.count; ++i) AddCopy(i, 14);
    Open();
    CSettingCopy* page = Page();
    ASSERT_NE(page, nullptr);
    page->CreateButtons();
    QStringList made, expected;
    for (const QStringList& row : c.rows) expected << row;
    for (int n = 0; n < page->ButtonCount(); ++n) made << page->Button(n).button.GetWidget()->toolTip();
    EXPECT_EQ(made, expected);
    const CSettingButton* chosen = page->FindButton(page->SelectedCommand());
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->button.GetWidget()->toolTip(), c.chosen);
    EXPECT_EQ(page->Band(0).GetWindowText(), QStringLiteral("W1"));
    {
      // The buttons carry their row text until the page is activated, which replaces it with the
      // language texts. The block's end restores the store before the next count is tried.
      LoadedTexts texts(536, 552);
      page->ActivatePage(true);
      std::vector<int> tips;
      // A tooltip such as "3/541" loses its first two characters, leaving the id 541 to compare.
      for (int n = 0; n < page->ButtonCount(); ++n)
        tips.push_back(page->Button(n).button.GetWidget()->toolTip().mid(2).toInt());
      EXPECT_EQ(tips, c.tips);
      EXPECT_EQ(page->CopyResultBox().GetWindowText(), QStringLiteral("3/552"));
    }
    if (c.count < 4) {
      page->ShowWindow(fw::SW_SHOW);
      dlglayout::SavePicture(*page, QStringLiteral("copy-page-%1").arg(c.count));
    }
    // Each count needs a fresh world: the host goes before its parent window, and the entries are
    // cleared so that Open() starts again with only the next case's instruments.
    host->DestroyWindow();
    host.reset();
    top.DestroyWindow();
    cfg.ClearEquipments();
  }
}

// Kinds without an entry, such as 19 and -1, must answer with an empty list, icon 0 and an empty
// name instead of reading outside the tables.
TEST(BatchCopyTables, GroupListsNamesAndIconsOfEveryModelKindAreBoundsChecked) {
  struct Case {
    int kind;
    int groups, icon;
    const char* name;
  };
  const Case cases[] = {
      {0, 13, 511, "QX110"},   {2, 13, 511, "QX410"},   {4, 13, 512, "QX422"},     {6, 18, 513, "QX600"},
      {7, 22, 514, "QX7300"},  {8, 19, 515, "QX8500"},  {9, 13, 511, "QX410E"},    {11, 13, 512, "QX422E"},
      {13, 18, 513, "QX600E"}, {14, 22, 514, "QX7300E"}, {15, 19, 515, "QX8500E"}, {16, 19, 515, "QX8500"},
      {17, 20, 514, "QX9600"}, {18, 22, 514, "QX7300"}, {19, 0, 0, ""},            {-1, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(static_cast<int>(batchcopy::Groups(c.kind).size()), c.groups);
    EXPECT_EQ(batchcopy::ModelIcon(c.kind), c.icon);
    EXPECT_EQ(batchcopy::ModelName(c.kind), QString::fromLatin1(c.name));
  }
  // Vectors compare element by element, so this pins the order of the keys as well as their set.
  // The keys are not in ascending order.
  EXPECT_EQ(batchcopy::Groups(17),
            std::vector<int>({1, 0, 2, 4, 15, 18, 8, 3, 5, 6, 7, 9, 22, 10, 12, 13, 14, 16, 17, 23}));
  EXPECT_EQ(batchcopy::Groups(18), batchcopy::Groups(7));
  QStringList names;
  for (int key : batchcopy::Groups(7)) names << batchcopy::GroupName(key);
  EXPECT_EQ(names, kQX7300Groups);
  EXPECT_EQ(batchcopy::GroupName(23), QStringLiteral("MotorAux"));
  // Past the last group (a group added later moves it) there is no name.
  EXPECT_FALSE(batchcopy::GroupName(kSettingKeyCount - 1).isEmpty());
  EXPECT_EQ(batchcopy::GroupName(kSettingKeyCount), QString());
  EXPECT_EQ(batchcopy::GroupName(-1), QString());
  // The number goes into the label unchanged, so callers pass it one-based.
  EXPECT_EQ(batchcopy::Label(3, 14), QStringLiteral("QX3:QX7300E"));
}

TEST_F(BatchCopy, WithoutTheCopyResultTheDialogIsShorterByItsLogFrameAndGrowsWhenSwitchedOn) {
  AddCopy(0, 14);
  AddCopy(1, 7);
  Open();
  // The setting is chosen before each dialog is created because it decides the height the dialog
  // opens with.
  cfg.CopyResult = 1;
  auto full = OpenDialog(1, 2, 2);
  fw::RECT withLog, frame;
  full->GetWindowRect(&withLog);
  full->GetDlgItem(D::kLogFrame)->GetWindowRect(&frame);
  EXPECT_EQ(full->GetDlgItemText(D::kSourceLabel), QStringLiteral("QX1:QX7300E"));
  EXPECT_EQ(full->GetDlgItemText(D::kDestLabel1), QStringLiteral("QX2:QX7300"));
  EXPECT_TRUE(dlglayout::Problems(*full).isEmpty()) << dlglayout::Problems(*full).join('\n').toStdString();
  dlglayout::SavePicture(*full, QStringLiteral("batch-copy-with-log"));

  cfg.CopyResult = 0;
  auto shortDialog = OpenDialog(1, 2, 2);
  fw::RECT without;
  shortDialog->GetWindowRect(&without);
  // The whole difference in height has to be the log frame's own height; a control moved by the
  // wrong amount would not show here, which is why the layout is also pictured.
  EXPECT_EQ((withLog.bottom - withLog.top) - (without.bottom - without.top), frame.bottom - frame.top);
  EXPECT_EQ(shortDialog->GetDlgItem(D::kLog)->IsWindowVisible(), false);
  dlglayout::SavePicture(*shortDialog, QStringLiteral("batch-copy-without-log"));

  // Switching the result on in the open dialog must reach the same height as opening with it, and
  // must store the choice in the configuration.
  dynamic_cast<fw::Button*>(shortDialog->GetDlgItem(D::kCopyResult))->Click();
  fw::RECT grown;
  shortDialog->GetWindowRect(&grown);
  EXPECT_EQ(grown.bottom - grown.top, withLog.bottom - withLog.top);
  EXPECT_EQ(cfg.CopyResult, 1);
}

TEST_F(BatchCopy, ACopyFromThePageLogsEveryGroupInOrderAndReloadsTheDestinationOnce) {
  CopyEquipment& source = AddCopy(0, 14);
  AddCopy(1, 14);
  Open();
  host->CreateSettingDialog();
  uitest::deliverPosted();
  // Opening the host causes reloads of its own. They are delivered and then cleared, so that the
  // later counts hold only what the copy caused.
  Journal().clear();
  QString log;
  // Starts as true so that the check after the copy fails if the hook was not run at all.
  bool red = true;
  // The page runs its dialog modally, so the whole copy is driven from inside this hook. The log
  // is taken out as text here, before the modal call returns.
  fw::SetModalHook([&](fw::Dialog& dialog) -> std::optional<fw::INT_PTR> {
    auto* d = dynamic_cast<D*>(&dialog);
    if (!d) return std::nullopt;
    Execute(*d);
    EXPECT_TRUE(Ends(*d));
    log = Log(*d);
    red = d->LogIsRed();
    EXPECT_EQ(d->GetDlgItemText(D::kExecute), QString::fromUtf8("実行"));
    EXPECT_TRUE(d->GetDlgItem(fw::IDCANCEL)->IsWindowEnabled());
    return fw::IDCANCEL;
  });
  CSettingCopy* page = Page();
  ASSERT_NE(page, nullptr);
  page->CreateButtons();
  page->OnCopyCommand(page->SelectedCommand());
  // The hook refers to locals of this test and must not outlive them.
  fw::SetModalHook(nullptr);
  EXPECT_EQ(log, Lines("QX1:QX7300E -> QX2:QX7300E", kQX7300Groups) + "Copy End\n");
  EXPECT_FALSE(red);
  EXPECT_EQ(source.Calls(), 22);
  // The reload can arrive through posted messages after the modal call has returned, hence the
  // pumping. Index 1 is the destination; the source at index 0 is not reloaded.
  ASSERT_TRUE(uitest::pumpUntil([&] { return Reloads(1) == 1; }));
  EXPECT_EQ(Reloads(0), 0);
}

// With the second instrument as source, the destinations are the first and the third, in that
// order. A failed group does not end the copy: both destinations still get all their lines.
TEST_F(BatchCopy, ToAllABlankLineSeparatesDestinationsAndAFailedGroupKeepsTheLogRed) {
  CopyEquipment& source = AddCopy(1, 14);
  AddCopy(0, 14);
  AddCopy(2, 14);
  source.results[12] = 1;  // DAOutput skipped a value
  Open();
  host->CreateSettingDialog();
  uitest::deliverPosted();
  Journal().clear();
  auto d = OpenDialog(2, 0, 3);
  Execute(*d);
  ASSERT_TRUE(Ends(*d));
  EXPECT_EQ(Log(*d), Lines("QX2:QX7300E -> QX1:QX7300E", kQX7300Groups, "DAOutput") + "\n" +
                         Lines("QX2:QX7300E -> QX3:QX7300E", kQX7300Groups, "DAOutput") + "Copy End\n");
  EXPECT_TRUE(d->LogIsRed());  // the last group succeeded
  EXPECT_FALSE(d->GetDlgItem(D::kDestLabel1)->GetWidget()->isHidden());
  EXPECT_FALSE(d->GetDlgItem(D::kDestIcon2)->GetWidget()->isHidden());
  ASSERT_TRUE(uitest::pumpUntil([&] { return Reloads(0) == 1 && Reloads(2) == 1; }));
  EXPECT_EQ(Reloads(1), 0);
}

TEST_F(BatchCopy, AStopEndsAfterTheCurrentGroupAndReloadsThePartWrittenDestination) {
  CopyEquipment& source = AddCopy(0, 14);
  AddCopy(1, 14);
  AddCopy(2, 14);
  // The held group is the fourth in copy order, so the stop arrives with three groups finished and
  // the fourth under way.
  source.holdKey = 4;  // SyncSrc
  Open();
  host->CreateSettingDialog();
  uitest::deliverPosted();
  Journal().clear();
  auto d = OpenDialog(1, 0, 3);
  Execute(*d);
  ASSERT_TRUE(source.WaitHeld());
  EXPECT_EQ(d->GetDlgItemText(D::kExecute), QString::fromUtf8("中止"));
  EXPECT_FALSE(d->GetDlgItem(fw::IDCANCEL)->IsWindowEnabled());
  // The stop has to be given while the worker is still held. After Release() the worker could go
  // on to further groups and the expected log would no longer be certain.
  Execute(*d);  // the stop
  source.Release();
  ASSERT_TRUE(Ends(*d));
  EXPECT_EQ(Log(*d), Lines("QX1:QX7300E -> QX2:QX7300E", kQX7300Groups.mid(0, 4)) + "Copy End\n");
  // The destination being written when the stop came is not shown again;
  // the one never started stays hidden too.
  EXPECT_TRUE(d->GetDlgItem(D::kDestLabel1)->GetWidget()->isHidden());
  EXPECT_TRUE(d->GetDlgItem(D::kDestLabel2)->GetWidget()->isHidden());
  EXPECT_EQ(source.Calls(), 4);
  // Four groups were already written to the second instrument, so its panels are stale and need
  // the reload; the third was not touched.
  ASSERT_TRUE(uitest::pumpUntil([&] { return Reloads(1) == 1; }));
  EXPECT_EQ(Reloads(2), 0);
  EXPECT_EQ(d->GetDlgItemText(D::kExecute), QString::fromUtf8("実行"));
}

TEST_F(BatchCopy, ClosingDuringACopyStopsTheWorkerWithinTheBoundAndASourceWithoutInstrumentReturnsToIdle) {
  CopyEquipment& source = AddCopy(0, 14);
  AddCopy(1, 14);
  source.holdKey = 2;  // Range
  Open();
  {
    auto d = OpenDialog(1, 2, 2);
    Execute(*d);
    ASSERT_TRUE(source.WaitHeld());
    const auto start = std::chrono::steady_clock::now();
    // The hold is not released here, so the worker returns only when the fake's own two-second
    // limit runs out. Closing has to wait for that and still stay under the dialog's bound.
    d->DestroyWindow();  // the worker is still in its group
    d.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(D::kCloseWaitMs));
    EXPECT_EQ(source.Calls(), 3);  // nothing after the group being copied
  }
  // Delivers what was posted while the dialog was closing, now that the object is gone; nothing
  // may still reach it.
  uitest::deliverPosted();

  // Instrument 3 is not there: the dialog goes back to idle without a line.
  auto d = OpenDialog(3, 1, 2);
  Execute(*d);
  ASSERT_TRUE(Ends(*d));
  EXPECT_EQ(Log(*d), QString());
  EXPECT_TRUE(d->GetDlgItem(fw::IDCANCEL)->IsWindowEnabled());
}

}  // namespace

}  // namespace batch_copy_test
