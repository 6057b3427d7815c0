// The numeric-list panes on a scripted instrument: column titles, where
// each cell's value comes from in a snapshot (and what stays empty), the
// rows under the list lock, the setup dialog opened from the head pane, the
// update threads and the order caption's language.
#include <gtest/gtest.h>

#include <QFile>
#include <QFontMetrics>

#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "GraphViewsFixture.h"
#include "base/AppLog.h"
#include "base/AppState.h"
#include "base/LangText.h"
#include "core/ViewManager.h"
#include "core/ViewSettingDefaults.h"
#include "framework/Messages.h"
#include "framework/ui/Dialog.h"
#include "measurement/CMeasure.h"
#include "measurement/MeasureFrame.h"
#include "measurement/MeasureViewSlots.h"
#include "support/DialogLayout.h"
#include "support/FakeApp.h"
#include "support/ListCellChoice.h"
#include "support/TestEnv.h"
#include "support/WaitUntil.h"
#include "views/CMeasureNumlistHead.h"
#include "views/CMeasureNumlistItem.h"
#include "views/CNumericListSetupDlg.h"
#include "views/NumericListRows.h"

namespace numeric_list_views_test {

namespace {

// The word for row p of the i-th layout key (i from 0, in key order) is 400 + 8 * i + p. The list
// starts well above the highest head word a test reads, 223, so a value taken from the wrong block
// shows as a different number.
constexpr int kListBase = 400;
// The stride stays 8 with the DC row switched off: the word for DC keeps its place, so order k is
// at p = k + 1 either way.
constexpr int kPerItem = 8;  // Total, DC, orders 1 to 6

// Four elements. Range words of element e at 10e (voltage) and 50 + 10e
// (current); the head words of element e at 200 + 10e + function; the two
// PLL words at 100 and 101; the harmonic list from word 400. A value text
// tells the value and the element and order it was given with.
class ListModel : public FakeEquipment {
 public:
  ListModel() : FakeEquipment(QStringLiteral("eq1")) {}
  bool dc = true;
  bool pfNames = false;
  bool harmonics = true;
  // The place in the list is the function number a record stores, so the order of the entries is
  // part of the expectations: head function 2 is Uthd, item function 2 is PF. A selector other
  // than these two adds nothing.
  void GetFunctionList(std::vector<FunctionListItem>& out, int selector, int) const override {
    if (selector == numlist::kHeadFunctions) {
      out.push_back({QStringLiteral("FreqPLL1"), QStringLiteral("FPLL"), QStringLiteral("Hz"), 0x80040});
      out.push_back({QStringLiteral("FreqPLL2"), QStringLiteral("FPLL2"), QStringLiteral("Hz"), 0x8080000});
      out.push_back({QStringLiteral("Uthd"), QStringLiteral("UTHD"), QStringLiteral("%"), 0x40});
      out.push_back({QStringLiteral("K-factor"), QStringLiteral("KFAC"), QString(), 0x40});
      out.push_back({QStringLiteral("U"), QStringLiteral("U"), QStringLiteral("V"), 0x100040});
    } else if (selector == numlist::kItemFunctions) {
      for (const char* n : {"U", "I", "PF", "Phi", "Uhdf"})
        out.push_back({QString::fromLatin1(n), QString::fromLatin1(n), n[0] == 'U' ? "V" : "", 0});
    }
  }
  void GetElementSigmaNameList(QStringList& out, bool) const override {
    out << "1"
        << "2"
        << "3"
        << "4"
        << "SigmaA";
  }
  void GetOrderNameList(QStringList& out, bool) const override {
    out << "Total";
    if (dc) out << "DC";
    for (int k = 1; k <= 6; ++k) out << QString::number(k);
  }
  int GetElementCount() const override { return 4; }
  int GetElementNum(bool) const override { return 4; }
  int GetElementIndex(int element) const override { return element; }
  int GetElementIndexByCount(int n) const override { return n; }
  // The wiring unit after the elements starts at element 3.
  int GetElementRange(int index, int*) override { return index >= 4 ? 2 : index; }
  // The PLL words do not depend on the element. In the other head words both element and function
  // can be read from the number: element 1 with base 3 is 200 + 10 + 3 = 213.
  int GetDataOffset(int type, int element, int base) const override {
    switch (type) {
      case 0: return 10 * element;
      case 1: return 50 + 10 * element;
      case 4: return base == 10 ? 100 : base == 11 ? 101 : 200 + 10 * element + base;
      case 5: return kListBase;
      default: return 0;
    }
  }
  // Uthd is looked up with 3, not with its place 2 in the function list. Using the list place
  // would read word 212 for element 1 instead of 213.
  int GetHarmFunctionIndex(const QString& name) const override { return name == QStringLiteral("Uthd") ? 3 : 5; }
  int GetHarmonicOrderMin() const override { return 0; }
  int GetFunctionIndex224() const override { return kPerItem; }
  bool IsHarmonicDCEnable() const override { return dc; }
  bool IsPFFunctionName() const override { return pfNames; }
  bool IsHarmonicsEnable() const override { return harmonics; }
  // The threads the item pane's texts were made on since the last clear.
  std::mutex textThreadsLock;
  std::set<std::thread::id> itemTextThreads;
  // The text carries the arguments, so comparing one string checks value, element, order, range
  // and flags together. The flags also tell an item text from a head text; the thread is recorded
  // for item texts alone.
  QString GetValueText(float value, int, ScaledRangeArgs a, int flags) override {
    if (flags == numlist::kItemTextFlags) {
      std::lock_guard lock(textThreadsLock);
      itemTextThreads.insert(std::this_thread::get_id());
    }
    return QStringLiteral("%1 e%2 o%3 r%4 %5")
        .arg(static_cast<double>(value))
        .arg(a.element)
        .arg(a.order)
        .arg(static_cast<double>(a.voltageRange))
        .arg(flags, 0, 16);
  }
};

// A snapshot whose word i holds i (voltage ranges negative, as read).
CMeasureData Snapshot(int words = 480, int primeNo = 5) {
  CMeasureData d;
  for (int i = 0; i < words; ++i) d.values.push_back(static_cast<float>(i));
  // The range is read two words after the element's voltage offset 10e. It is stored as -(100 + e)
  // while the texts expect 100 + e, so the sign has to be dropped on the way.
  for (int e = 0; e < 4; ++e) d.values[static_cast<size_t>(10 * e + 2)] = -(100.0f + e);
  d.primeNo = primeNo;
  return d;
}

// The text of word i shown for element e and order o.
QString Word(int i, int e, int o, int flags) {
  // Must keep the format of GetValueText. That one prints the value as a double and this one as an
  // int, which gives the same digits for the small whole numbers used here.
  return QStringLiteral("%1 e%2 o%3 r%4 %5").arg(i).arg(e).arg(o).arg(100 + e).arg(flags, 0, 16);
}

class NumericListViews : public testing::Test {
 protected:
  // Also called in the middle of a test to start a case afresh, so it sets again what cases
  // change: measure state, records and instrument entry. The windows must be closed before such a
  // call.
  void SetUp() override {
    MeasureFrame::Get().Reset();
    MeasureViewSlots::Get().Clear();
    AppState::Get().MeasureState = 0;
    reg.Add(0, &model, modelkind::QX7300);
    for (ViewSettingSet* side : {&reg.cfg.MeasureViews, &reg.cfg.AnalyzeViews}) {
      NumericListViewSetting& s = side->NumericList[0];
      s = NumericListViewSetting{};
      s.Font = 10 << 16;
      s.BackColor = 0xFFFFFF;
      // The head's one column is function 2 of element index 1, Uthd2[%].
      s.FuncTrace[0] = 1, s.FuncFunction[0] = 2, s.FuncElement[0] = 1;
      s.OrderTrace[0] = 1, s.OrderFunction[0] = 0, s.OrderElement[0] = 0;
      for (int c = 0; c < 8; ++c) s.ColWidth[c] = 60;
      s.HarmonicItemLayout = {HarmonicItemKey(0, 0)};
    }
  }
  void TearDown() override {
    fw::SetModalHook(nullptr);
    Close();
    MeasureViewSlots::Get().Clear();
    MeasureFrame::Get().Reset();
  }
  // The null checks let this run again with nothing open. Posted messages are delivered while the
  // host object still exists, and the pane pointers are dropped after that; the fixture does not
  // delete the panes it made with new.
  void Close() {
    if (head) head->DestroyWindow();
    if (item) item->DestroyWindow();
    if (host) host->DestroyWindow();
    uitest::deliverPosted();
    head = nullptr, item = nullptr;
    host.reset();
  }
  NumericListViewSetting& Record(bool analyze = false) {
    return (analyze ? reg.cfg.AnalyzeViews : reg.cfg.MeasureViews).NumericList[0];
  }
  // The item pane is made first because the head needs its handle, and both have their place and
  // the pairing before the first update runs.
  void Open(bool analyze = false) {
    host = std::make_unique<fw::Wnd>();
    host->Create(0, fw::RECT{0, 0, 640, 400}, nullptr, 0, QStringLiteral("list"));
    item = analyze ? new CAnalyzeNumlistItem : new CMeasureNumlistItem;
    item->CreateView(host.get(), 2, nullptr);
    item->MoveWindow(0, 60, 640, 340);
    head = analyze ? new CAnalyzeNumlistHead : new CMeasureNumlistHead;
    head->CreateView(host.get(), 1, nullptr);
    head->MoveWindow(0, 0, 640, 60);
    head->pairedItem = item->GetSafeHwnd();
    host->ShowWindow(fw::SW_SHOW);
    item->OnInitialUpdate();
    head->OnInitialUpdate();
  }
  // A snapshot in the controller with its data flags.
  void Feed(const CMeasureData& d, bool arrived = true, bool list = true) {
    CMeasure& m = *MeasureFrame::Get().Measure(0);
    m.AddNumericData(d);
    m.ConvertMeasureData(static_cast<int>(fw::WM_MEASURE_NUMERIC), false);
    // Set after the conversion, so the flags are what the case asks for whatever the calls above
    // left in them.
    m.SetNumericArrived(arrived);
    m.SetHarmonicListFlag(list);
  }
  void Redraw() {
    head->SendMessage(fw::WM_VIEW_UPDATE);
    item->SendMessage(fw::WM_VIEW_UPDATE);
  }
  QStringList Titles(CNumericListPane& pane) {
    QStringList out;
    for (int c = 0; c < pane.List().GetColumnCount(); ++c) out << pane.List().GetColumnTitle(c);
    return out;
  }

  FakeApp app;
  graphtest::Registry reg;
  ListModel model;
  std::unique_ptr<fw::Wnd> host;
  CMeasureNumlistHead* head = nullptr;
  CMeasureNumlistItem* item = nullptr;
};

}  // namespace

// One record is changed in place and the equipment message rebuilds the title from it. The element
// number shown is the index plus one: function 4 with element 1 gives U(1)2[V]. A missing function
// drops the name and unit, a missing element just the number.
TEST_F(NumericListViews, ColumnTitlesTakeTheFunctionsFormAndABlankForNoUnit) {
  const struct {
    int function, element;
    const char* title;
  } cases[] = {
      {0, 2, "FreqPLL1[Hz]"},  // no element
      {4, 1, "U(1)2[V]"},      // with an order
      {2, 3, "Uthd4[%]"},      // function and element
      {3, 0, "K-factor1[ ]"},  // no unit
      {9, 1, "2[ ]"},          // a function outside the list
      {2, 7, "Uthd[%]"},       // an element outside the list
  };
  Open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    Record().FuncFunction[0] = c.function, Record().FuncElement[0] = c.element;
    head->SendMessage(fw::WM_EQUIPMENT_CHANGED, 0);
    EXPECT_EQ(Titles(*head), QStringList{QString::fromLatin1(c.title)});
  }
  Record().OrderTrace[1] = 1, Record().OrderFunction[1] = 4, Record().OrderElement[1] = 3;
  item->SendMessage(fw::WM_EQUIPMENT_CHANGED, 0);
  EXPECT_EQ(Titles(*item), (QStringList{"Order", "U1[V]", "Uhdf4[V]"}));
  EXPECT_EQ(item->List().GetItemCount(), 8);
  EXPECT_EQ(item->List().GetItemText(1, 0), QStringLiteral("DC"));
}

// Each case leads from the record to one word: Uthd of element index 1 is 213, which a snapshot of
// 213 words, ending at 212, no longer has. Index 4 is the wiring unit, read at its first element,
// index 2, hence word 223 and element 2 in the text. The PLL texts are given element 0 although
// the record says 3.
TEST_F(NumericListViews, HeadCellsComeFromTheirWordsAndStayEmptyWithoutOne) {
  const struct {
    const char* what;
    int function, element, words;
    QString shown;
  } cases[] = {
      {"FreqPLL2", 1, 3, 480, Word(101, 0, 0, 0x820040)},
      {"FreqPLL1", 0, 3, 480, Word(100, 0, 0, 0x820040)},
      {"element 2", 2, 1, 480, Word(213, 1, 0, 0x820040)},
      {"element at the count", 2, 4, 480, Word(223, 2, 0, 0x820040)},
      {"negative element", 2, -1, 480, numlist::NoValue()},
      {"past the snapshot", 2, 1, 213, numlist::NoValue()},
      {"function outside the list", 9, 1, 480, numlist::NoValue()},
  };
  Open();
  EXPECT_EQ(head->CellText(0, 0), numlist::NoValue()) << "before the first snapshot";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Record().FuncFunction[0] = c.function, Record().FuncElement[0] = c.element;
    head->SendMessage(fw::WM_EQUIPMENT_CHANGED, 0);
    // The previous case's snapshot has to go: otherwise a cell that should be empty could still
    // show a value from it.
    MeasureFrame::Get().Measure(0)->ClearMeasureData(0);
    Feed(Snapshot(c.words));
    Redraw();
    EXPECT_EQ(head->List().GetItemText(0, 0), c.shown);
    EXPECT_EQ(head->List().GetItemText(0, 5), QString());
  }
  Feed(Snapshot(), false);
  Redraw();
  EXPECT_EQ(head->CellText(0, 0), numlist::NoValue()) << "no numeric data arrived";
}

// The index is computed without a window or a snapshot, so just the placing rules are at work. The
// place of a key in the sorted layout picks the block: (2,1) is third, so its row 3 is 400 + 2 * 8
// + 3 = 419.
TEST_F(NumericListViews, ItemValuesArePlacedByTheSnapshotsLayout) {
  // Key order: (0,0), (0,4), (2,1), (3,1), (4,2).
  const std::set<std::uint32_t> layout = {HarmonicItemKey(0, 0), HarmonicItemKey(2, 1), HarmonicItemKey(3, 1),
                                          HarmonicItemKey(4, 2), HarmonicItemKey(0, 4)};
  // With PF names on, PF and Phi leave the list at p 2: PF is then word 200 + 10 + 2 = 212, while
  // p 3 comes from the list again. The wiring unit is looked up under its own key (0,4), second in
  // the layout, so its row 2 is 400 + 8 + 2 = 410, yet it is reported as element 2.
  const struct {
    const char* what;
    const char* name;
    int function, element, row;
    bool dc, pf;
    long long index;
    int element_;
  } cases[] = {
      {"Total", "U", 0, 0, 0, true, false, kListBase, 0},
      {"order 3", "U", 0, 0, 4, true, false, kListBase + 4, 0},
      {"third key", "PF", 2, 1, 3, true, false, kListBase + 2 * kPerItem + 3, 1},
      {"no DC: order 1 is word 2", "U", 0, 0, 1, false, false, kListBase + 2, 0},
      {"hdf on Total", "Uhdf", 4, 2, 0, true, false, -1, 0},
      {"hdf on DC", "Uhdf", 4, 2, 1, true, false, kListBase + 4 * kPerItem + 1, 2},
      {"PF at p 2", "PF", 2, 1, 2, true, true, 212, 1},
      {"Phi at p 2", "Phi", 3, 1, 2, true, true, 213, 1},
      {"PF at p 3", "PF", 2, 1, 3, true, true, kListBase + 2 * kPerItem + 3, 1},
      {"element at the count", "U", 0, 4, 2, true, false, kListBase + kPerItem + 2, 2},
      {"key not in the layout", "U", 0, 3, 2, true, false, -1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    model.dc = c.dc, model.pfNames = c.pf;
    int e = -1;
    EXPECT_EQ(numlist::ItemValueIndex(model, layout, QString::fromLatin1(c.name), c.function, c.element, c.row, &e),
              c.index);
    if (c.index >= 0) {
      EXPECT_EQ(e, c.element_);
    }
  }
}

// The snapshot has 412 words, so it ends inside the second column's block, which starts at 408:
// row 3 is word 411, the last one, and row 4 has none. The first column's block is complete.
TEST_F(NumericListViews, ItemCellsShowTheirOrdersAndNothingPastTheSnapshot) {
  Record().OrderTrace[1] = 1, Record().OrderFunction[1] = 4, Record().OrderElement[1] = 1;
  Record().HarmonicItemLayout = {HarmonicItemKey(0, 0), HarmonicItemKey(4, 1)};
  Open();
  Feed(Snapshot(kListBase + kPerItem + 4));
  Redraw();
  EXPECT_EQ(item->List().GetItemText(0, 0), QStringLiteral("Total"));
  EXPECT_EQ(item->List().GetItemText(0, 1), Word(kListBase, 0, 0, 0x40040));
  // The order given with a value is the row position, 7, though the row's name is 6.
  EXPECT_EQ(item->List().GetItemText(7, 1), Word(kListBase + 7, 0, 7, 0x40040));
  EXPECT_EQ(item->List().GetItemText(0, 2), numlist::NoValue()) << "hdf on Total";
  EXPECT_EQ(item->List().GetItemText(3, 2), Word(kListBase + kPerItem + 3, 1, 3, 0x40040));
  EXPECT_EQ(item->List().GetItemText(4, 2), numlist::NoValue()) << "past the snapshot";
  EXPECT_EQ(item->List().GetItemText(99, 1), QString());
  EXPECT_TRUE(dlglayout::SavePicture(*host, QStringLiteral("view-numeric-list")));
  Feed(Snapshot(), true, false);
  Redraw();
  EXPECT_EQ(item->List().GetItemText(0, 1), numlist::NoValue()) << "without the harmonic list";
}

// Values are wider than the columns fitted to "no value" (or stored from an
// earlier run): each column grows to its widest value, and none shows cut.
TEST_F(NumericListViews, EveryValueShowsWholeAfterAnUpdate) {
  Open();
  Feed(Snapshot(kListBase + kPerItem + 4));
  Redraw();
  for (CNumericListPane* pane : {static_cast<CNumericListPane*>(head), static_cast<CNumericListPane*>(item)}) {
    const fw::ListCtrl& list = pane->List();
    const QFontMetrics fm(list.GetItemFont());
    int values = 0;
    for (int c = 0; c < list.GetColumnCount(); ++c)
      for (int r = 0; r < list.GetItemCount(); ++r) {
        const QString text = list.GetItemText(r, c);
        if (text.isEmpty() || text == numlist::NoValue()) continue;
        ++values;
        EXPECT_LE(fm.horizontalAdvance(text) + 12, list.GetColumnWidth(c)) << text.toStdString();
      }
    // Keeps the test from passing on lists that show no value at all.
    EXPECT_GT(values, 0);
  }
}

// The last kind, -1, is no model number: it stands for a QX7300 with harmonics off, so the lists
// must stay empty for the missing feature as well as for the model.
TEST_F(NumericListViews, ModelsWithoutListsKeepTheListsEmptyAndLogOnce) {
  for (int kind : {int(modelkind::QX110), int(modelkind::RG2600), -1}) {
    SCOPED_TRACE(kind);
    model.harmonics = kind != -1;
    reg.Add(0, &model, kind == -1 ? modelkind::QX7300 : kind);
    Open();
    EXPECT_EQ(head->List().GetColumnCount(), 0);
    EXPECT_EQ(item->List().GetColumnCount(), 0);
    EXPECT_EQ(item->List().GetItemCount(), 0);
    Close();
  }
  model.harmonics = true;
  // From here there is no instrument entry at all. The log is started before Open because two of
  // the four entries checked below come from making the columns.
  reg.cfg.DropEquipmentEntries();
  InitAppLog(4, testenv::makeDir(QStringLiteral("logs")));
  Open();
  Redraw();
  QFile file(CurrentAppLogPath());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString log = QString::fromUtf8(file.readAll());
  InitAppLog(5, QString());
  for (const char* entry : {"[CMeasureNumlistHead::createItemHeadAll]", "[CMeasureNumlistItem::createItemListAll]",
                            "[CMeasureNumlistHead::updateItemListAll]", "[CMeasureNumlistItem::updateItemListAll]"})
    EXPECT_EQ(log.count(QString::fromLatin1(entry)), 1) << entry << "\n" << log.toStdString();
}

// The number in the message names the record that the widths on screen are written to, before the
// pane is built again from the record shown, 0. So 91 goes to record 2 and the column returns to
// 60.
TEST_F(NumericListViews, EquipmentChangeStoresWidthsOnlyIntoAKnownRecord) {
  Open();
  head->List().SetColumnWidth(0, 91);
  NumericListViewSetting& other = reg.cfg.MeasureViews.NumericList[2];
  const int last = reg.cfg.MeasureViews.NumericList[3].ColWidth[0];
  // 4 is one past the last record and -1 lies before the first; neither may reach a record.
  for (fw::WPARAM w : {fw::WPARAM(2), fw::WPARAM(4), fw::WPARAM(-1)}) head->SendMessage(fw::WM_EQUIPMENT_CHANGED, w);
  EXPECT_EQ(other.ColWidth[0], 91);
  EXPECT_EQ(reg.cfg.MeasureViews.NumericList[3].ColWidth[0], last) << "an index past the records is not clamped";
  EXPECT_EQ(Record().ColWidth[0], 60);
  EXPECT_EQ(head->List().GetColumnWidth(0), 60) << "the shown record's widths back";
}

TEST_F(NumericListViews, AFirstWidthOfMinusOneFitsAndStoresTheWidths) {
  Record().ColWidth[0] = -1;
  Open();
  // The -1 is replaced in the record itself, so it asks for one fitting and not for one at each
  // opening.
  EXPECT_GT(Record().ColWidth[0], 0);
  EXPECT_EQ(Record().ColWidth[0], head->List().GetColumnWidth(0));
}

TEST_F(NumericListViews, SetupFromTheHead) {
  const struct {
    const char* what;
    bool analyze, apply, ok, measuring;
  } cases[] = {
      {"measuring", false, true, true, true},
      {"Cancel alone", false, false, false, false},
      {"OK", false, true, true, false},
      {"Cancel after Apply", false, true, false, false},
      {"analyze Cancel after Apply", true, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Close comes before SetUp, so the old panes are gone when records and slots are reset. SetUp
    // also clears the measure state that the first case leaves at 1.
    Close();
    SetUp();
    Open(c.analyze);
    NumericListViewSetting& s = Record(c.analyze);
    s.HarmonicItemSet = {HarmonicItemKey(0, 0)};
    // Changed in the windows alone: the record still says 60, so finding 77 and 55 in it later
    // shows that both panes' widths were stored before the dialog.
    head->List().SetColumnWidth(0, 77);
    item->List().SetColumnWidth(1, 55);
    AppState::Get().MeasureState = c.measuring ? 1 : 0;
    model.ClearLog();
    int opened = 0;
    // Runs in place of the dialog's modal loop, and what it returns is the dialog's result. In the
    // measuring case it must not run at all, which is why the calls are counted.
    fw::SetModalHook([&](fw::Dialog& d) -> std::optional<fw::INT_PTR> {
      auto& dlg = static_cast<CNumericListSetupDlg&>(d);
      ++opened;
      uitest::activate(dlg.GetWidget());
      uitest::deliverPosted();
      EXPECT_EQ(s.ColWidth[0], 77) << "the head's widths stored first";
      EXPECT_EQ(s.ColWidth[1], 55) << "and the item's";
      if (c.apply) {
        uitest::ChooseInCell(dlg.DataList, 0, 1, 3);
        uitest::userClick(dlg.GetDlgItem(CNumericListSetupDlg::kApply)->GetWidget());
        uitest::deliverPosted();
        EXPECT_EQ(head->appliedMarker, 1);
        EXPECT_EQ(Titles(*head).value(0), QStringLiteral("K-factor2[ ]")) << "the Apply is shown at once";
        // Spoils the stored width, so that finding 77 after Cancel proves a restore and not a
        // width nobody touched.
        s.ColWidth[0] = 33;
      }
      if (c.ok) uitest::userClick(dlg.GetDlgItem(fw::IDOK)->GetWidget());
      return c.ok ? fw::IDOK : fw::IDCANCEL;
    });
    head->SendMessage(fw::WM_OPEN_VIEW_SETUP);
    fw::SetModalHook(nullptr);
    uitest::deliverPosted();
    if (c.measuring) {
      EXPECT_EQ(opened, 0);
      continue;
    }
    EXPECT_EQ(opened, 1);
    const int sent = model.Log().count(QStringLiteral("eq1 SetNumericListParam"));
    if (c.ok) {
      EXPECT_EQ(Titles(*head).value(0), QStringLiteral("K-factor2[ ]"));
      continue;
    }
    EXPECT_EQ(s.FuncFunction[0], 2) << "the record back";
    EXPECT_EQ(Titles(*head).value(0), QStringLiteral("Uthd2[%]"));
    EXPECT_EQ(s.HarmonicItemSet, std::set<std::uint32_t>{HarmonicItemKey(0, 0)});
    if (c.apply) {
      EXPECT_EQ(s.ColWidth[0], 77) << "the widths from before the dialog";
      EXPECT_EQ(head->List().GetColumnWidth(0), 77);
      EXPECT_EQ(sent, c.analyze ? 0 : 2) << "Apply, then once more for the restore";
    } else {
      EXPECT_EQ(sent, 0);
    }
  }
}

// The two bits of 0x30 tell that the two threads run. The test waits for both before it wakes
// anything, and after Close both must be down without a further wait.
TEST_F(NumericListViews, UpdateThreadsShowNewDataAndStopWithTheirViews) {
  Open();
  EXPECT_TRUE(head->HasUpdateThreads());
  EXPECT_TRUE(item->HasUpdateThreads());
  // One slot holds both panes and both threads.
  const std::optional<MeasureViewSlot> slot = MeasureViewSlots::Get().Find(ModeViewNumericList);
  ASSERT_TRUE(slot);
  EXPECT_EQ(slot->view, head->GetSafeHwnd());
  EXPECT_EQ(slot->itemView, item->GetSafeHwnd());
  EXPECT_EQ(slot->threads.size(), 2u);
  EXPECT_TRUE(testwait::Until([] { return (MeasureFrame::Get().ThreadRunFlags().load() & 0x30u) == 0x30u; }));
  Feed(Snapshot());
  AppState::Get().ViewRedrawPending[ModeViewNumericList] = 1;
  MeasureViewSlots::Get().Wake(ModeViewNumericList);
  EXPECT_TRUE(uitest::pumpUntil(
      [&] { return head->CellText(0, 0) != numlist::NoValue() && item->CellText(0, 1) != numlist::NoValue(); }, 5000));
  Close();
  EXPECT_EQ(MeasureFrame::Get().ThreadRunFlags().load() & 0x30u, 0u);
}

// The item pane's value texts are made on its update thread: the window's
// thread only shows them. Rows made from the record as it was when the
// thread took it are not shown once the record shows other columns: the
// window makes that update's rows itself from what it shows now.
TEST_F(NumericListViews, ItemTextsAreMadeOnTheUpdateThreadFromTheRecordShown) {
  Open();
  ASSERT_TRUE(testwait::Until([] { return (MeasureFrame::Get().ThreadRunFlags().load() & 0x30u) == 0x30u; }));
  // Forgets the threads of the last round first, so an entry seen later belongs to this wake. The
  // inner scope gives the lock back before the wake, as an update thread needs it to make a text.
  const auto wake = [&] {
    {
      std::lock_guard lock(model.textThreadsLock);
      model.itemTextThreads.clear();
    }
    AppState::Get().ViewRedrawPending[ModeViewNumericList] = 1;
    MeasureViewSlots::Get().Wake(ModeViewNumericList);
  };
  const auto madeOn = [&] {
    std::lock_guard lock(model.textThreadsLock);
    return model.itemTextThreads;
  };
  Feed(Snapshot(kListBase + 2 * kPerItem, 7));
  wake();
  ASSERT_TRUE(uitest::pumpUntil([&] { return item->CellText(2, 1) == Word(kListBase + 2, 0, 2, 0x40040); }, 5000));
  EXPECT_EQ(item->List().GetItemText(0, 1), Word(kListBase, 0, 0, 0x40040));
  const std::set<std::thread::id> threads = madeOn();
  EXPECT_FALSE(threads.empty());
  EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u) << "an item text made on the window's thread";

  // The thread makes the next rows from the record of element 1 (index 0);
  // before the window takes them, the record shows element 3 (index 2, its
  // words one item later in the layout).
  Feed(Snapshot(kListBase + 3 * kPerItem, 8));
  wake();
  // This wait must not handle window messages: the rows of the old record are being made, and the
  // window may not take them before the lines below have changed the record.
  ASSERT_TRUE(testwait::Until([&] { return !madeOn().empty(); }));
  Record().OrderElement[0] = 2;
  // Puts U of element index 2 in the second block, so the right row 2 is word 400 + 8 + 2 = 410
  // with range 102. Rows from the old record would show 402 with range 100.
  Record().HarmonicItemLayout = {HarmonicItemKey(0, 0), HarmonicItemKey(0, 2)};
  EXPECT_TRUE(
      uitest::pumpUntil([&] { return item->CellText(2, 1) == Word(kListBase + kPerItem + 2, 2, 2, 0x40040); }, 5000))
      << item->CellText(2, 1).toStdString();
  EXPECT_EQ(item->List().GetItemText(0, 1), Word(kListBase + kPerItem, 2, 0, 0x40040));
}

// The data is fed before the panes open, so a measure pane would have something to show; the empty
// cells come from the analyze side itself.
TEST_F(NumericListViews, AnalyzePanesShowNoDataAndRunNoThread) {
  Feed(Snapshot());
  Open(true);
  Redraw();
  EXPECT_FALSE(head->HasUpdateThreads());
  EXPECT_FALSE(item->HasUpdateThreads());
  EXPECT_EQ(head->CellText(0, 0), numlist::NoValue());
  EXPECT_EQ(item->CellText(0, 1), numlist::NoValue());
}

TEST_F(NumericListViews, TheOrderCaptionFollowsTheLanguage) {
  // The text store is shared by the whole process, so the old texts are kept and put back; a later
  // test would otherwise find the changed caption.
  const LangTextMap saved = *LangTextStore::Instance().Snapshot();
  Open();
  LangTextMap map = saved;
  map[MakeLangKey(4, 626)].Current = QStringLiteral("次数");
  LangTextStore::Instance().Replace(std::move(map));
  item->SendMessage(fw::WM_LANGUAGE_CHANGED);
  EXPECT_EQ(item->List().GetColumnTitle(0), QStringLiteral("次数"));
  LangTextStore::Instance().Replace(saved);
  item->SendMessage(fw::WM_LANGUAGE_CHANGED);
  EXPECT_EQ(item->List().GetColumnTitle(0), QStringLiteral("Order"));
}

}  // namespace numeric_list_views_test
