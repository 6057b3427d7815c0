// The numeric view: its items, rows and values, its CSV recording, its
// threads and its layout block.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>

#include <atomic>
#include <optional>
#include <thread>
#include <tuple>

#include "base/AppServices.h"
#include "base/AppState.h"
#include "core/CConfigData.h"
#include "framework/Archive.h"
#include "framework/Locale.h"
#include "framework/Messages.h"
#include "framework/ui/UiTestSupport.h"
#include "instrument/FunctionListItem.h"
#include "measurement/CMeasure.h"
#include "measurement/MeasureFrame.h"
#include "measurement/ValueText.h"
#include "support/DialogLayout.h"
#include "support/FakeApp.h"
#include "support/FakeEquipment.h"
#include "support/TestEnv.h"
#include "support/TestLog.h"
#include "support/WaitUntil.h"
#include "views/CAssistantMeasureNumeric.h"
#include "views/CAssistantMeasureNumericParts.h"
#include "views/NumericCsv.h"
#include "views/NumericItemSelection.h"

namespace numeric_view_test {

namespace {

// The model reports this number and the tests look up names in the table of the same number. The
// two must agree, or the functions the view finds would not be the ones FunctionOf() returns.
constexpr int kFamily = 1;

// A four-element instrument with harmonics and the texts the view asks for.
class NumericModel : public FakeEquipment {
 public:
  using FakeEquipment::FakeEquipment;
  int GetFunctionTableIndex() const override { return kFamily; }
  int GetElementCount() const override { return 4; }
  int GetElementNum(bool) const override { return 4; }
  bool IsHarmonicsEnable() const override { return true; }
  bool IsDeltaEnable() const override { return false; }
  bool IsMotorEnable() const override { return false; }
  bool IsMotorEnable2() const override { return false; }
  bool IsAuxEnable() const override { return false; }
  bool IsCapability20() const override { return false; }
  // The position in this list is the element index the view works with: 0 to 3 are elements 1 to
  // 4, 4 is SIGMA and 5 is SIGMB. A Sigmat bit of 0b1 therefore shows up in the tests as element
  // 4.
  void GetElementSigmaNameList(QStringList& out, bool) const override {
    out << QStringLiteral("1") << QStringLiteral("2") << QStringLiteral("3") << QStringLiteral("4")
        << QStringLiteral("SIGMA") << QStringLiteral("SIGMB");
  }
  // Total is index 0, DC index 1 and order k index k + 1. The list ends at order 10, which is why
  // an order of 500 is refused in the edit test.
  void GetOrderNameList(QStringList& out, bool) const override {
    out << QStringLiteral("Total") << QStringLiteral("DC");
    for (int k = 1; k <= 10; ++k) out << QString::number(k);
  }
  // The result is indexed by function number, not by table row. Rows with a negative function
  // number have no entry.
  void GetFunctionList(std::vector<FunctionListItem>& out, int, int) const override {
    for (const numitems::FunctionGroupRow& r : numitems::FunctionGroupTable(kFamily))
      if (r.function >= 0) {
        // The list only grows, so the table's rows may come in any order. Numbers that no row uses
        // keep a default entry.
        if (out.size() <= std::size_t(r.function)) out.resize(std::size_t(r.function) + 1);
        out[std::size_t(r.function)].name = r.name;
        // A rough rule is enough for the tests: names beginning with "I" are in amperes, the rest
        // in volts.
        out[std::size_t(r.function)].unit =
            r.name.startsWith(QLatin1Char('I')) ? QStringLiteral("A") : QStringLiteral("V");
        // As the models mark them: no element, harmonic orders.
        out[std::size_t(r.function)].attributes =
            (r.elementFlags == 0 ? 0x80000 : 0) | (r.name.contains(QLatin1String("(k)")) ? 0x100000 : 0);
      }
  }
  // Gives the number of the first row with this exact name, or -1 when the table has none. It is
  // static so that tests can ask without a model.
  static int FunctionOf(const char* name) {
    for (const numitems::FunctionGroupRow& r : numitems::FunctionGroupTable(kFamily))
      if (r.name == QLatin1String(name)) return r.function;
    return -1;
  }
  // These two numbers tell the view which functions are ranges. They are looked up by name, so
  // they follow the table.
  int GetFunctionIndex313() const override { return FunctionOf("Urange"); }
  int GetFunctionIndex314() const override { return FunctionOf("Irange"); }
  // The function number is part of the text: 2.5 for function 7 reads "2.500#7". A comparison thus
  // also fails when the view passes the right value with the wrong function. The ranges are
  // ignored here; RangeModel below shows them.
  QString GetValueText(float value, int function, ScaledRangeArgs, int) override {
    return QString::asprintf("%.3f#%d", double(value), function);
  }
  // The range records where the large models place them: in the layout of
  // the instrument's own measurement.
  int GetDataOffset(int type, int element, int base) const override {
    // The measurement is found through RegistryIndex, so the index must be set before the view
    // asks for offsets. Without a measurement the offset is 0.
    const CMeasure* m = MeasureFrame::Get().Measure(RegistryIndex);
    return m ? models::DataOffset(m->GetDataLayout().ToModelTable(), type, element, base) : 0;
  }
};

// The FuctionColum word of the first set row and its first function.
int FirstSetWord() { return 0; }

// The smallest selection, giving one item for one instrument: bit 0 of the first function word
// and, with ElementMode 1, bit 0 of Element for element 1. Tests widen it from here, for example
// Element 0b11 for two items.
NumericViewSetting OneFunction() {
  NumericViewSetting s;
  s.FuctionColum[FirstSetWord()] = 1;
  s.ElementMode = 1;
  s.Element = 0b1;
  s.Sigmat = 0;
  s.OrderMode = 1;
  return s;
}

// Surroundings for one test: the configuration, the instruments in it, a host window and the views
// opened on it. The usual order is to Add() the instruments, write the view's settings into cfg,
// Open() the view, then Feed() a snapshot and send the view a message. The configuration holds
// plain pointers to the models, which sets the order of the teardown.
struct World {
  FakeApp app;
  CConfigData cfg;
  std::vector<std::unique_ptr<NumericModel>> models;
  fw::Wnd host;
  std::vector<CAssistantMeasureNumeric*> views;
  QString dir;

  World() {
    testlog::Start();
    AppServices::Get().SetConfig(&cfg);
    // The measurements live in a process-wide object, so what an earlier test left there is
    // cleared first.
    MeasureFrame::Get().Reset();
    dir = testenv::makeDir(QStringLiteral("numeric/") + QString::number(qint64(this)));
    // The folder is named after this object's address, which a later World may get again. Its old
    // files are removed so that file counts start from zero.
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    host.Create(0, fw::RECT{0, 0, 800, 600}, nullptr, 0, QStringLiteral("host"));
  }
  // The views go first, while their host, the configuration and the measurements are still there.
  ~World() {
    for (CAssistantMeasureNumeric* v : views) v->DestroyWindow();
    host.DestroyWindow();
    MeasureFrame::Get().Reset();
    // The entries point at the models, which are destroyed after this body with the members.
    // Dropping them now keeps the configuration from holding dead pointers.
    cfg.DropEquipmentEntries();
    AppServices::Get().SetConfig(nullptr);
    fw::ResetUserNumberFormat();
  }
  // Registers a model of type M in slot `index`, with `kind` as its equipment ID. The tests count
  // slots from 0 while the view shows them from 1. The reference stays valid when more models are
  // added, because the vector moves just the pointers.
  template <class M = NumericModel>
  M& Add(int index, int kind = 7) {
    models.push_back(std::make_unique<M>(QStringLiteral("eq%1").arg(index)));
    EquipmentEntry e;
    // The entry is read, changed and written back, so the fields not set here keep their values.
    cfg.GetEquipmentEntry(index, e);
    e.Enable = true;
    e.EqID = kind;
    e.Equipment = models.back().get();
    e.Equipment->RegistryIndex = index;
    cfg.PutEquipmentEntry(index, e);
    return static_cast<M&>(*models.back());
  }
  // Opens a view of type V on the host and runs its initial update by hand. Settings that the view
  // should have from its opening must be in cfg before this call.
  template <class V = CAssistantMeasureNumeric>
  V& Open() {
    auto* v = new V;
    // The number of views already open makes each child id different.
    v->CreateView(&host, 100 + int(views.size()), nullptr);
    v->OnInitialUpdate();
    views.push_back(v);
    return *v;
  }
  // Gives instrument `index` one snapshot with a fixed time, which the CSV tests find again in the
  // file. `values` is laid out as the measurement's data layout says; `primeNo` is the update
  // number. The view does not show it until the test sends WM_VIEW_UPDATE or WM_MEASURE_ELAPSED.
  void Feed(int index, std::vector<float> values, int primeNo) {
    CMeasureData d;
    d.values = std::move(values);
    d.primeNo = primeNo;
    d.time.wYear = 2024;
    d.time.wMonth = 1;
    d.time.wDay = 2;
    d.time.wHour = 3;
    d.time.wMinute = 4;
    d.time.wSecond = 5;
    d.time.wMilliseconds = 6;
    d.measureMode = 1;
    // The measurement of this index must exist already. The snapshot is added first, as the
    // conversion after it works on what has been added.
    MeasureFrame::Get().Measure(index)->AddNumericData(d);
    MeasureFrame::Get().Measure(index)->ConvertMeasureData(int(fw::WM_MEASURE_NUMERIC), false);
  }
};

// The instrument's item memory: each item set lands at its index, a get
// reads it back (nothing set there: no item).
void KeepItems(NumericModel& eq, int itemCount = 48) {
  eq.OnGet<NumericGroup>([&eq, itemCount](NumericGroup& r, int) {
    // Mask bit 0x1 asks for the number of items, 0x2 for one item's function, element and order. A
    // request may have both.
    if (r.Mask & 0x1) r.ItemCount = itemCount;
    if (r.Mask & 0x2) {
      // -1 in all three fields means "no item" and stays when nothing was set at this index.
      r.Function = r.Element = r.Order = -1;
      // The sets are walked in the order they were sent and the loop does not stop at a match, so
      // the last set for an index wins, as in a memory that is overwritten.
      for (const NumericGroup& set : eq.Sent<NumericGroup>()) {
        if (!(set.Mask & 0x2) || set.ItemIndex != r.ItemIndex) continue;
        r.Function = set.Function;
        r.Element = set.Element;
        r.Order = set.Order;
      }
    }
    return 0;
  });
}

// A file that cannot be opened gives an empty list, so a test's size check fails before it reads a
// line.
QStringList Lines(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  QString text = QString::fromUtf8(f.readAll());
  // The last line end is cut off before the split. "A\r\nB\r\n" gives two lines, not two and an
  // empty third.
  if (text.endsWith(QStringLiteral("\r\n"))) text.chop(2);
  return text.split(QStringLiteral("\r\n"));
}

// File and base name are taken from the schedule as it stands at the call. The caller must have
// called Next() for this record first, as that may move on to another file.
numcsv::Record Line(const numcsv::SaveSchedule& s, int storeNo, std::shared_ptr<const QString> header) {
  numcsv::Record r;
  r.storeNo = storeNo;
  r.fileName = s.currentFile;
  r.baseName = s.baseName;
  r.header = std::move(header);
  r.values = {QStringLiteral("1.5000 ")};
  return r;
}

}  // namespace

// ---- Items and rows ---------------------------------------------------------------

TEST(NumericView, ItemsFollowTheInstrumentMask) {
  // BuildNumericViewItems() is called directly, without a window. Its flags say which of the four
  // instrument slots are there, and its last argument limits the number of items.
  NumericModel model;
  NumericViewSetting s = OneFunction();
  s.Element = 0b11;  // elements 1 and 2
  // The list for one instrument is the base with which the lists for several are compared.
  const std::vector<NumericViewItem> single = BuildNumericViewItems(s, model, {true, false, false, false}, 900);
  ASSERT_FALSE(single.empty());
  EXPECT_EQ(single.front().element, 0);
  EXPECT_EQ(single.back().element, 1);
  const struct {
    // With mode 1 the mask chooses the instruments, 0b0101 being slots 0 and 2. With mode 0 the
    // same mask is ignored and all four take part.
    int mode, mask;
    std::vector<int> instruments;  // per item, in row order
  } cases[] = {{1, 0b0101, {0, 2}}, {0, 0b0101, {0, 1, 2, 3}}, {1, 0b1000, {3}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mask);
    s.QXIDMode = c.mode;
    s.QXID = c.mask;
    const std::vector<NumericViewItem> items = BuildNumericViewItems(s, model, {true, true, true, true}, 900);
    ASSERT_EQ(items.size(), single.size() * c.instruments.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      // The instrument changes fastest. With two instruments, items 0 and 1 both come from
      // single[0] and items 2 and 3 from single[1].
      const NumericViewItem& base = single[i / c.instruments.size()];
      EXPECT_EQ(items[i].equipment, c.instruments[i % c.instruments.size()]);
      EXPECT_EQ(items[i].function, base.function);
      EXPECT_EQ(items[i].element, base.element);
      EXPECT_EQ(items[i].order, base.order);
    }
  }
  // The item count limits the walk.
  s.QXIDMode = 0;
  // -1 sets every bit, so all functions are chosen. That is far more than 12 items, and the list
  // must stop at exactly 12.
  for (int& w : s.FuctionColum) w = -1;
  s.ElementMode = 0;
  EXPECT_EQ(BuildNumericViewItems(s, model, {true, false, false, false}, 12).size(), 12u);
}

// A model whose element numbers skip one, as the two-element QX422's
// elements 1 and 3.
class SkippingModel : public NumericModel {
 public:
  using NumericModel::NumericModel;
  // Numbers above 1 move up by one: 1 stays 1, 2 becomes 3, 5 becomes 6.
  int ElementToDisplay(int n) const override { return n > 1 ? n + 1 : n; }
};

// The view counts the entries of the element list; the instrument is given
// its own element numbers.
TEST(NumericView, ItemsReachTheInstrumentByItsElementNumbers) {
  World w;
  SkippingModel& eq = w.Add<SkippingModel>(0);
  w.cfg.MeasureViews.Numeric = OneFunction();
  w.cfg.MeasureViews.Numeric.Element = 0b11;
  w.cfg.MeasureViews.Numeric.Sigmat = 0b1;
  CAssistantMeasureNumeric& v = w.Open();
  std::vector<int> viewElements, sentElements;
  for (const NumericViewItem& it : v.Items()) viewElements.push_back(it.element);
  // Only the sets with mask bit 0x2 carry an item; others would add elements that mean nothing.
  for (const NumericGroup& g : eq.Sent<NumericGroup>())
    if (g.Mask & 0x2) sentElements.push_back(g.Element);
  // Both lists count from 0 while ElementToDisplay() counts from 1. Entry 1 is number 2, becomes 3
  // and is sent as 2; the SIGMA entry 4 is number 5, becomes 6 and is sent as 5. Entry 0 is the
  // same in both.
  EXPECT_EQ(viewElements, std::vector<int>({0, 1, 4}));
  EXPECT_EQ(sentElements, std::vector<int>({0, 2, 5}));
}

TEST(NumericView, RowsValuesAndPaint) {
  World w;
  NumericModel& eq = w.Add(0);
  w.cfg.MeasureViews.Numeric = OneFunction();
  // Items is a choice of row count, not the count itself: 0 gives 12 rows, 1 gives 24 and 4 gives
  // 900, as the tests here show.
  w.cfg.MeasureViews.Numeric.Items = 0;
  std::vector<std::int64_t> painted;
  // The hook is static and writes into a local vector, so it is taken away again at the end of the
  // test, before the vector goes.
  CMeasureViewBase::SetPaintHook([&](int slot, std::int64_t n, const CMeasureViewBase*) {
    if (slot == 0) painted.push_back(n);
  });
  CAssistantMeasureNumeric& v = w.Open();
  ASSERT_EQ(v.Rows().size(), 12u);
  ASSERT_EQ(v.Items().size(), 1u);
  EXPECT_EQ(v.List().GetItemCount(), 12);
  // The instrument measures the row's item at the row's position.
  ASSERT_FALSE(eq.Sent<NumericGroup>().empty());
  // The last set sent, copied so that later traffic does not matter.
  const NumericGroup sent = eq.Sent<NumericGroup>().back();
  EXPECT_EQ(sent.ItemIndex, 0);
  EXPECT_EQ(sent.Function, v.Items()[0].function);
  // Values at the item's position; a row past the snapshot has no data.
  w.Feed(0, {2.5f}, 41);
  v.SendMessage(fw::WM_VIEW_UPDATE, 0, 0);
  // Columns in these tests: 1 function, 2 element, 3 order, 4 value, 5 maximum and 7 unit. The
  // row's stored text and the list's cell are checked separately, since either could be left
  // behind.
  EXPECT_EQ(v.Rows()[0].texts[4], eq.GetValueText(2.5f, v.Items()[0].function, {}, 0));
  EXPECT_EQ(v.List().GetItemText(0, 4), v.Rows()[0].texts[4]);
  // A row without data shows dashes in the value column, while its function name is empty because
  // it has no item at all.
  EXPECT_EQ(v.Rows()[1].texts[4], QStringLiteral("---------"));
  EXPECT_EQ(v.Rows()[1].texts[1], QString());
  ASSERT_FALSE(painted.empty());
  EXPECT_EQ(painted.back(), 41);
  CMeasureViewBase::SetPaintHook(nullptr);
}

// Models that take the numeric setup block take the items first to last - 1
// from it. Whatever the Start Position, the items the view shows are the
// items the instrument measures, at the view's rows; the Start Position is
// the first row the view shows.
TEST(NumericView, TheSetupBlockHoldsTheViewsItemsWhateverTheStartPosition) {
  // A QX7300E: its driver answers that it takes the setup block.
  struct BlockModel : NumericModel {
    explicit BlockModel(const QString& name) : NumericModel(name) {
      IdentReply = QStringLiteral("PELMORA,QX7304E,91K000000,F2.41");
    }
    // Notes the items of the block as the view wrote them and passes the call on. The range is
    // half open, and a negative `first` is taken as 0.
    int SetNumericSetup(std::uint16_t* block, int first, int last) override {
      // Just the last block counts; an earlier one must not add to it.
      taken.clear();
      for (int m = std::max(first, 0); m < last; ++m) {
        const std::uint16_t* w = block + numview::NumericSetupWord(m);
        // An item is three words in a row: function, element, order. The words are unsigned, so
        // they are cast to 16 bits signed: 0xFFFF becomes -1, "no item", and not 65535.
        taken.push_back({0, std::int16_t(w[0]), std::int16_t(w[1]), std::int16_t(w[2])});
      }
      return NumericModel::SetNumericSetup(block, first, last);
    }
    std::vector<NumericViewItem> taken;
  };
  // 1, 2 and 5 are ordinary positions, 0 lies before the first row and 900 is the last row, which
  // cannot stand at the top of a full page.
  for (const int startPosition : {1, 2, 5, 0, 900}) {
    SCOPED_TRACE(startPosition);
    World w;
    // This model belongs to the loop and not to the World. It is declared after `w` and so
    // destroyed before it, which is why the view and the entry are removed by hand at the end of
    // each pass.
    BlockModel eq(QStringLiteral("eq0"));
    EquipmentEntry e;
    w.cfg.GetEquipmentEntry(0, e);
    e.Enable = true;
    e.EqID = 7;
    e.Equipment = &eq;
    w.cfg.PutEquipmentEntry(0, e);
    eq.RegistryIndex = 0;
    w.cfg.MeasureViews.Numeric = OneFunction();
    w.cfg.MeasureViews.Numeric.Element = 0b11;
    w.cfg.MeasureViews.Numeric.Sigmat = 0b1;
    w.cfg.MeasureViews.Numeric.Items = 4;  // 900 rows
    w.cfg.MeasureViews.Numeric.StartPosition = startPosition;
    CAssistantMeasureNumeric& v = w.Open();
    // Two elements and SIGMA for one function make three items.
    ASSERT_EQ(v.Items().size(), 3u);
    ASSERT_EQ(eq.taken.size(), v.Items().size());
    for (std::size_t m = 0; m < eq.taken.size(); ++m) {
      EXPECT_EQ(eq.taken[m].function, v.Items()[m].function) << m;
      EXPECT_EQ(eq.taken[m].element, v.Items()[m].element) << m;
      EXPECT_EQ(eq.taken[m].order, v.Items()[m].order) << m;
    }
    // Positions count from 1 and rows from 0, and the list cannot scroll past its last full page.
    // Position 5 puts row 4 on top and 0 gives row 0. With a page of 20 rows, position 900 would
    // give min(899, 880) = 880.
    const int lastTop = v.List().GetItemCount() - v.List().GetCountPerPage();
    EXPECT_EQ(v.List().GetTopIndex(), std::min(std::max(startPosition - 1, 0), lastTop));
    // The view is destroyed and taken off the list so that ~World does not destroy it a second
    // time.
    v.DestroyWindow();
    w.views.clear();
    // The entry points at `eq`, which ends with this pass before `w` does.
    w.cfg.DropEquipmentEntries();
  }
}

TEST(NumericView, RangeRowsShowTheRangeWordsAndTheListTakesItsColours) {
  World w;
  w.Add(0);
  NumericViewSetting& s = w.cfg.MeasureViews.Numeric;
  s = OneFunction();
  s.FuctionColum[0] = 1 << 5;  // Urange
  s.FuctionColum[1] = 1 << 5;  // Irange
  s.TextColor = 0x0000FF;
  s.BackColor = 0x202020;
  CAssistantMeasureNumeric& v = w.Open();
  ASSERT_EQ(v.Items().size(), 2u);
  EXPECT_EQ(v.List().textColor, fw::COLORREF(0x0000FF));
  EXPECT_EQ(v.List().backColor, fw::COLORREF(0x202020));
  // Positions are word offsets in the snapshot. The item values start at 0, the voltage range
  // record at 2 and the current range record at 5; a record is three words long.
  DataLayout layout;
  layout.NumericItemPos = 0;
  layout.VoltageRangePos[0] = 2;
  layout.CurrentRangePos[0] = 5;
  MeasureFrame::Get().Measure(0)->SetDataLayout(&layout, PrimeRequest{0x400, 8});
  // Per snapshot: the range records (auto, sensor terminal, range) of
  // element 1; the item words themselves hold nothing of use.
  const struct {
    float sensor;
    QString currentUnit;
  } cases[] = {{1.0f, QStringLiteral("V")}, {0.0f, QStringLiteral("A")}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.currentUnit.toStdString());
    // Words 0 and 1 are the two item values, set to -1 so that showing them by mistake would be
    // noticed. Words 2 to 4 are the voltage record with 300 as its range, words 5 to 7 the current
    // record with the sensor flag in word 6 and the range 5.
    w.Feed(0, {-1.0f, -1.0f, 0.0f, 0.0f, 300.0f, 1.0f, c.sensor, 5.0f}, ++n);
    v.SendMessage(fw::WM_VIEW_UPDATE, 0, 0);
    EXPECT_EQ(v.Rows()[0].texts[4], w.models[0]->GetValueText(300.0f, v.Items()[0].function, {}, 0));
    EXPECT_EQ(v.Rows()[1].texts[4], w.models[0]->GetValueText(5.0f, v.Items()[1].function, {}, 0));
    EXPECT_EQ(v.Rows()[0].texts[7], QStringLiteral("V"));
    // With the sensor terminal in use the current range is a voltage, so its unit changes from A
    // to V. The voltage row above keeps V either way.
    EXPECT_EQ(v.Rows()[1].texts[7], c.currentUnit);
  }
  // A snapshot too short for the range record has no value.
  w.Feed(0, {1.0f, 2.0f, 0.0f}, ++n);
  // Three words end before word 4, where the voltage range would be, so the row must go back to
  // dashes and not keep the 300 shown before.
  v.SendMessage(fw::WM_VIEW_UPDATE, 0, 0);
  EXPECT_EQ(v.Rows()[0].texts[4], QStringLiteral("---------"));
}

// A value's digits and prefix follow its element's ranges: the view hands
// the model the ranges of the snapshot, as the matrix and the list do, so
// one value has one text in every view.
TEST(NumericView, ValuesAreShownAgainstTheirElementsRanges) {
  // Writes the ranges it was handed into the text, so the test can see which ones the view passed.
  struct RangeModel : NumericModel {
    using NumericModel::NumericModel;
    QString GetValueText(float value, int function, ScaledRangeArgs a, int) override {
      return QString::asprintf("%.2f#%d@%g/%g/%d", double(value), function, double(a.voltageRange),
                               double(a.currentRange), a.terminal);
    }
  };
  World w;
  w.Add<RangeModel>(0);
  w.cfg.MeasureViews.Numeric = OneFunction();
  CAssistantMeasureNumeric& v = w.Open();
  ASSERT_EQ(v.Items().size(), 1u);
  DataLayout layout;
  layout.NumericItemPos = 0;
  layout.VoltageRangePos[0] = 2;
  layout.CurrentRangePos[0] = 5;
  MeasureFrame::Get().Measure(0)->SetDataLayout(&layout, PrimeRequest{0x400, 8});
  // Word 0 is the value. The voltage range is the third word of its record, 2 + 2 = 4, so 1000.
  // The current range is word 5 + 2 = 7, so 5, and the terminal is word 6, so 1. Together they
  // give "662.21#n@1000/5/1".
  w.Feed(0, {662.21f, 0.0f, 0.0f, 0.0f, 1000.0f, 0.0f, 1.0f, 5.0f}, 1);
  v.SendMessage(fw::WM_VIEW_UPDATE, 0, 0);
  const QString expected = QStringLiteral("662.21#%1@1000/5/1").arg(v.Items()[0].function);
  EXPECT_EQ(v.Rows()[0].texts[4], expected);
  EXPECT_EQ(v.Rows()[0].texts[5], expected) << "the maximum";
}

TEST(NumericView, StopTimerCountsDownAndTheFrameIconFollowsTheStores) {
  World w;
  w.Add(0);
  NumericViewSetting& s = w.cfg.MeasureViews.Numeric;
  s = OneFunction();
  s.AutoSaving = 1;
  // One second between stores. IntervalAndStopTimerBounds shows that an interval of zero is
  // refused at the start.
  s.UpdateRate[1] = 1;
  s.StopTimer = 30;
  s.SavePath = w.dir;
  s.FileName = QStringLiteral("timer");
  std::vector<std::pair<int, int>> icons;
  MeasureFrame::Services services;
  // Records each icon change as slot and icon. The function refers to a local vector, so the
  // services are set back to empty at the end of the test.
  services.SetViewIcon = [&](int slot, int id) { icons.push_back({slot, id}); };
  MeasureFrame::Get().SetServices(services);
  CAssistantMeasureNumeric& v = w.Open();
  ASSERT_EQ(v.SendMessage(fw::WM_QUERY_MEASURE_START, 0, 0), 1);
  // The three edits hold the hours, minutes and seconds left.
  const auto shown = [&] {
    return QStringLiteral("%1:%2:%3")
        .arg(v.GetDlgItem(1345)->GetWindowText(), v.GetDlgItem(1346)->GetWindowText(),
             v.GetDlgItem(1347)->GetWindowText());
  };
  w.Feed(0, {1.0f}, 1);
  // The elapsed time is in milliseconds. After 12.5 of 30 seconds 17.5 are left, and the edits
  // show 18.
  v.SendMessage(fw::WM_MEASURE_ELAPSED, 12500, 1);
  EXPECT_EQ(shown(), QStringLiteral("0:0:18"));
  ASSERT_FALSE(icons.empty());
  EXPECT_EQ(icons.front(), std::make_pair(0, int(CAssistantMeasureNumeric::IconStored)));
  // The icon goes back to normal later and not within the message, so the test runs events until
  // it does.
  EXPECT_TRUE(uitest::pumpUntil([&] { return icons.back().second == CAssistantMeasureNumeric::IconNormal; }));
  // Storing the controls meanwhile keeps the configured stop time.
  v.SendMessage(fw::WM_COMMAND, fw::WPARAM(1400 | (fw::CBN_SELCHANGE << 16)), 0);
  // The edits show the time left, 18 seconds, at this moment. Reading them back as the setting
  // would shorten the next measurement.
  EXPECT_EQ(s.StopTimer, 30);
  // Time is up: the file is closed, the edits show 0.
  w.Feed(0, {2.0f}, 2);
  v.SendMessage(fw::WM_MEASURE_ELAPSED, 31000, 2);
  EXPECT_EQ(shown(), QStringLiteral("0:0:0"));
  EXPECT_TRUE(v.CsvWriter()->CloseRequested());
  v.SendMessage(fw::WM_MEASURE_STOPPED, 0, 0);
  // After the stop the edits show the configured 30 seconds again in place of the zeros.
  EXPECT_EQ(shown(), QStringLiteral("0:0:30"));
  EXPECT_EQ(s.StopTimer, 30);
  MeasureFrame::Get().SetServices({});
}

// ---- Layout ------------------------------------------------------------------------

// The model of the layout test: the value texts of a five or seven digit
// display, as the instruments' base texts are.
class DisplayModel : public NumericModel {
 public:
  using NumericModel::NumericModel;
  // Public, so that a test can raise it while the view is open and make the same columns need more
  // room.
  int digits = 5;
  QString GetValueText(float value, int, ScaledRangeArgs, int) override { return FormatValueText(digits, value); }
};

// The numeric view in a tile of the default (maximized) window on a
// 1366 x 768 screen, on a smaller screen and in a narrower tile, in both
// languages, showing the values of six items: the stop timer's boxes and
// the list stay inside the view, no value and no other text is cut, every
// column, the units included, is in view, and a title is cut short only
// where nothing else gives way, in an item column, and comes back whole
// when the view is wide again. Wider values that come later widen their
// columns and the others give way.
TEST(NumericView, EveryColumnFitsItsTileWithNothingCutInBothLanguages) {
  // `cutTitles` lists the columns whose title may be cut at that size. Only the narrow Japanese
  // tile has one, column 1.
  const struct {
    const char* name;
    bool japanese;
    int width, height;
    std::vector<int> cutTitles;
  } cases[] = {
      {"default, English", false, 640, 330, {}},      {"default, Japanese", true, 640, 330, {}},
      {"small screen, English", false, 440, 260, {}}, {"small screen, Japanese", true, 440, 260, {}},
      {"narrow tile, English", false, 380, 330, {}},  {"narrow tile, Japanese", true, 380, 330, {1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Switched on before the World and its view are made, so that the view is built with these
    // texts. Declared first, it also outlasts them.
    std::optional<dlglayout::JapaneseTexts> japanese;
    if (c.japanese) japanese.emplace();
    World w;
    DisplayModel& eq = w.Add<DisplayModel>(0);
    w.cfg.MeasureViews.Numeric = OneFunction();
    // Four elements and two sigma entries make the six items, matching the six values fed below.
    w.cfg.MeasureViews.Numeric.Element = 0b1111;
    w.cfg.MeasureViews.Numeric.Sigmat = 0b11;
    w.cfg.MeasureViews.Numeric.AutoSaving = 1;  // the interval and stop timer show
    w.host.ShowWindow(fw::SW_SHOW);
    CAssistantMeasureNumeric& v = w.Open();
    v.ShowWindow(fw::SW_SHOW);
    v.MoveWindow(0, 0, c.width, c.height);
    uitest::deliverPosted();
    ASSERT_EQ(v.Items().size(), 6u);
    const auto* header = v.List().GetWidget()->findChild<QHeaderView*>();
    // The checks that must hold at the first size and again after widening. Only the set of titles
    // that may be cut differs between the two calls.
    const auto check = [&](const std::vector<int>& cutTitles) {
      EXPECT_TRUE(v.GetDlgItem(1442)->GetWidget()->isVisibleTo(v.GetWidget()));
      const QStringList cut = dlglayout::CutAtTheEdge(v.GetWidget());
      EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
      // The list's titles one by one below.
      QStringList texts;
      // Cut titles are taken out here because the next check compares them column by column; any
      // other overflowing text is a failure.
      for (const QString& t : dlglayout::TextOverflows(v.GetWidget()))
        if (!t.endsWith(QStringLiteral("(title)"))) texts << t;
      EXPECT_TRUE(texts.isEmpty()) << texts.join('\n').toStdString();
      EXPECT_EQ(dlglayout::CutTitles(header), cutTitles);
      // The setup button speaks the language, whole, and what it grew moves
      // the controls after it.
      EXPECT_EQ(v.GetDlgItemText(numview::kMenuButton),
                c.japanese ? QString::fromUtf8("セットアップ") : QStringLiteral("Setup"));
      const QStringList overlaps = dlglayout::Problems(v).filter(QStringLiteral("overlap"));
      EXPECT_TRUE(overlaps.isEmpty()) << overlaps.join('\n').toStdString();
      const QStringList out = dlglayout::ColumnsOutOfView(header);
      EXPECT_TRUE(out.isEmpty()) << out.join('\n').toStdString();
      const QStringList cells = dlglayout::CutCells(v.List());
      EXPECT_TRUE(cells.isEmpty()) << cells.join('\n').toStdString();
    };
    w.Feed(0, {1.0021f, 992.88e-3f, -999.99f, -123.45e3f, 0.0f, 50.0f}, 1);
    v.SendMessage(fw::WM_VIEW_UPDATE, 0, 0);
    check(c.cutTitles);
    dlglayout::SavePicture(
        v, QStringLiteral("numeric-view-%1x%2-%3").arg(c.width).arg(c.height).arg(c.japanese ? "ja" : "en"));
    // Two more digits make the value texts longer without the window changing size, so the columns
    // must be divided anew when values arrive.
    eq.digits = 7;
    w.Feed(0, {-999.9999e3f, 992.8811e-3f, -999.9999f, -123.4567e3f, 0.0f, 50.0f}, 2);
    v.SendMessage(fw::WM_VIEW_UPDATE, 0, 0);
    {
      // Titles are not checked in this state, as they may give way to the wider values. Only cut
      // values and columns out of view count.
      SCOPED_TRACE("wider values");
      const QStringList out = dlglayout::ColumnsOutOfView(header);
      EXPECT_TRUE(out.isEmpty()) << out.join('\n').toStdString();
      const QStringList cells = dlglayout::CutCells(v.List());
      EXPECT_TRUE(cells.isEmpty()) << cells.join('\n').toStdString();
    }
    // At the widest size of the table no title may stay cut, whatever the tile was before.
    v.MoveWindow(0, 0, 640, 330);
    uitest::deliverPosted();
    SCOPED_TRACE("wide again");
    check({});
  }
}

// With several instruments the same item stands on a row per instrument:
// the list then shows the instrument column ("QXID"), each row naming its
// own instrument, whole in both languages beside every other column. One
// instrument keeps the eight columns.
TEST(NumericView, SeveralInstrumentsShowWhichInstrumentEachRowBelongsTo) {
  for (const bool japanese : {false, true}) {
    SCOPED_TRACE(japanese ? "Japanese" : "English");
    std::optional<dlglayout::JapaneseTexts> texts;
    if (japanese) texts.emplace();
    World w;
    // Slot 2 is left empty, so the instrument numbers shown are 1, 2 and 4. A view that counted
    // the instruments instead of naming their slots would show 3.
    w.Add<DisplayModel>(0);
    w.Add<DisplayModel>(1);
    w.Add<DisplayModel>(3);
    w.cfg.MeasureViews.Numeric = OneFunction();
    w.cfg.MeasureViews.Numeric.Element = 0b11;
    w.host.ShowWindow(fw::SW_SHOW);
    CAssistantMeasureNumeric& v = w.Open();
    v.ShowWindow(fw::SW_SHOW);
    v.MoveWindow(0, 0, 640, 330);
    uitest::deliverPosted();
    // Two elements on three instruments.
    ASSERT_EQ(v.Items().size(), 6u);
    const int col = CAssistantMeasureNumeric::InstrumentColumn;
    ASSERT_EQ(v.List().GetColumnCount(), 9);
    const auto* header = v.List().GetWidget()->findChild<QHeaderView*>();
    EXPECT_EQ(header->model()->headerData(col, Qt::Horizontal).toString(), QStringLiteral("QXID"));
    const char* const expected[] = {"1", "2", "4", "1", "2", "4"};
    for (int m = 0; m < 6; ++m) {
      EXPECT_EQ(v.List().GetItemText(m, col), QString::fromLatin1(expected[m])) << m;
      // m - m % 3 is the first row of the item's group: rows 3, 4 and 5 are all compared with row
      // 3. The function name must be the same for all three instruments.
      EXPECT_EQ(v.List().GetItemText(m, 1), v.List().GetItemText(m - m % 3, 1)) << m;
    }
    // A row without an item names no instrument.
    EXPECT_EQ(v.List().GetItemText(6, col), QString());
    w.Feed(0, {1.0021f, 992.88e-3f, -999.99f, -123.45e3f, 0.0f, 50.0f}, 1);
    v.SendMessage(fw::WM_VIEW_UPDATE, 0, 0);
    EXPECT_TRUE(dlglayout::CutTitles(header).empty());
    const QStringList out = dlglayout::ColumnsOutOfView(header);
    EXPECT_TRUE(out.isEmpty()) << out.join('\n').toStdString();
    const QStringList cells = dlglayout::CutCells(v.List());
    EXPECT_TRUE(cells.isEmpty()) << cells.join('\n').toStdString();
    dlglayout::SavePicture(v, QStringLiteral("numeric-view-three-instruments-%1").arg(japanese ? "ja" : "en"));
  }
  // A separate World with one instrument, where the ninth column must not appear.
  World one;
  one.Add(0);
  one.cfg.MeasureViews.Numeric = OneFunction();
  CAssistantMeasureNumeric& v = one.Open();
  EXPECT_EQ(v.List().GetColumnCount(), 8);
}

// A value wider than its column (a narrow stored width, or one that gave
// way to the view) widens the column: no value shows cut.
TEST(NumericView, AValueWiderThanItsColumnWidensIt) {
  World w;
  w.Add(0);
  w.cfg.MeasureViews.Numeric = OneFunction();
  w.cfg.MeasureViews.Numeric.Items = 0;
  CAssistantMeasureNumeric& v = w.Open();
  // 30 pixels are too few for the value below. The widths are set after the opening, as a stored
  // narrow width would be.
  for (int c : {4, 5, 6}) v.List().SetColumnWidth(c, 30);
  w.Feed(0, {123456789.0f}, 1);
  v.SendMessage(fw::WM_VIEW_UPDATE, 0, 0);
  const QFontMetrics fm(v.List().GetItemFont());
  for (int c : {4, 5, 6}) {
    const QString text = v.List().GetItemText(0, c);
    ASSERT_FALSE(text.isEmpty());
    // The text needs its own width plus the margin on both sides. One value is fed, and the value,
    // its maximum and column 6 all show a text from it.
    EXPECT_LE(fm.horizontalAdvance(text) + 2 * v.List().GetTextMargin(), v.List().GetColumnWidth(c))
        << text.toStdString();
  }
}

TEST(NumericView, UnsupportedModelKindIsLogged) {
  World w;
  // Kind 16 in place of the usual 7. The value is fed as in the other tests, but it must show as
  // dashes and the ID must be logged.
  w.Add(0, 16);
  w.cfg.MeasureViews.Numeric = OneFunction();
  CAssistantMeasureNumeric& v = w.Open();
  w.Feed(0, {2.5f}, 1);
  v.SendMessage(fw::WM_VIEW_UPDATE, 0, 0);
  EXPECT_EQ(v.Rows()[0].texts[4], QStringLiteral("---------"));
  EXPECT_GE(testlog::Count(QStringLiteral("Equipment ID")), 1);
}

// ---- Item cells edited in place, the instruments' item lists ---------------------------

TEST(NumericEdit, InstrumentAndElementTexts) {
  // The number is read from the leading digits, after blanks, and what follows is ignored: "2
  // (QX)" is 2. A text that does not begin with a number means instrument 1.
  const struct {
    const char* text;
    int number;
  } instruments[] = {{"3", 3}, {"2 (QX)", 2}, {" 12", 12}, {"", 1}, {"x4", 1}};
  for (const auto& c : instruments) EXPECT_EQ(ParseInstrumentNumber(QString::fromLatin1(c.text)), c.number) << c.text;
  // With four elements the digits 1 to 4 become 0 to 3 and the sigma names follow on from 4, in
  // upper or lower case. Anything else, "5" and "0" included, is -1.
  const struct {
    const char* text;
    int element;
  } elements[] = {{"SIGMA", 4}, {"SIGMB", 5}, {"sigmc", 6}, {"1", 0}, {"4", 3}, {"5", -1}, {"0", -1}, {"U", -1}};
  for (const auto& c : elements) EXPECT_EQ(ParseElementText(QString::fromLatin1(c.text), 4), c.element) << c.text;
}

namespace {

// The first measurable function of the family's table that has no element.
QString FunctionWithoutElement() {
  // Rows without a function number are passed over. An empty name means the table has no such
  // function, so the caller checks for it.
  for (const numitems::FunctionGroupRow& r : numitems::FunctionGroupTable(kFamily))
    if (r.function >= 0 && r.elementFlags == 0) return r.name;
  return QString();
}

// Sends the list a drop-down's choice, as its editor does.
void Choose(CAssistantMeasureNumeric& v, int row, int column, const QString& text) {
  // The message carries addresses of this local and of the caller's text. SendMessage returns
  // after the message is handled, so both are still alive when it is read; a posted message would
  // outlive them.
  fw::NMLVDISPINFO info;
  info.item.iItem = row;
  info.item.iSubItem = column;
  info.item.pszText = &text;
  v.List().SendMessage(fw::WM_LISTEDIT_COMMIT, 0, reinterpret_cast<fw::LPARAM>(&info));
}

}  // namespace

TEST(NumericEdit, ChosenCellsGoToTheInstrumentTheRowAndTheReadBack) {
  World w;
  NumericModel& eq = w.Add(0);
  // Without this the instrument would not answer a read with what was set, and the read-back list
  // checked below would not hold the chosen items.
  KeepItems(eq);
  w.cfg.MeasureViews.Numeric = OneFunction();
  CAssistantMeasureNumeric& v = w.Open();
  ASSERT_EQ(v.Items().size(), 1u);
  ASSERT_GE(NumericModel::FunctionOf("U(k)"), 0);
  ASSERT_GE(NumericModel::FunctionOf("Urms"), 0);
  const QString noElement = FunctionWithoutElement();
  ASSERT_FALSE(noElement.isEmpty());
  const QString dash = QStringLiteral("---------");
  const QString before = v.Rows()[0].texts[1];
  // Applied one after the other on row 0; a refused step changes nothing.
  const struct {
    // The last three texts are what the row shows after the step. U(k) has harmonic orders, so
    // choosing it brings in "Total"; going to Urms turns the order into dashes, and a function
    // without element turns both into dashes. The steps build on each other, so their order
    // matters.
    int column;
    QString text;
    bool ok;
    QString function, element, order;
  } steps[] = {
      {CAssistantMeasureNumeric::FunctionColumn, "U(k)", true, "U(k)", "1", "Total"},
      {CAssistantMeasureNumeric::OrderColumn, "3", true, "U(k)", "1", "3"},
      {CAssistantMeasureNumeric::ElementColumn, "SIGMA", true, "U(k)", "SIGMA", "3"},
      {CAssistantMeasureNumeric::ElementColumn, "9", false, "U(k)", "SIGMA", "3"},
      {CAssistantMeasureNumeric::OrderColumn, "500", false, "U(k)", "SIGMA", "3"},
      {CAssistantMeasureNumeric::FunctionColumn, "NoSuchFunction", false, "U(k)", "SIGMA", "3"},
      {CAssistantMeasureNumeric::FunctionColumn, "Urms", true, "Urms", "SIGMA", dash},
      {CAssistantMeasureNumeric::OrderColumn, "1", false, "Urms", "SIGMA", dash},
      {CAssistantMeasureNumeric::FunctionColumn, noElement, true, noElement, dash, dash},
      {CAssistantMeasureNumeric::ElementColumn, "1", false, noElement, dash, dash},
      {CAssistantMeasureNumeric::FunctionColumn, "NONE", true, "", "", ""},
      {CAssistantMeasureNumeric::FunctionColumn, before, true, before, "1", dash},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.text.toStdString());
    // Taken before the step: a refused text must send nothing to the instrument, and an accepted
    // one exactly one set.
    const std::size_t sets = eq.Sent<NumericGroup>().size();
    EXPECT_EQ(v.CommitItemCell(0, step.column, step.text), step.ok);
    const CAssistantMeasureNumeric::Row& row = v.Rows()[0];
    EXPECT_EQ(row.texts[1], step.function);
    EXPECT_EQ(row.texts[2], step.element);
    EXPECT_EQ(row.texts[3], step.order);
    EXPECT_EQ(v.List().GetItemText(0, 1), step.function);
    const NumericViewItem& it = v.Items()[0];
    if (!step.ok) {
      EXPECT_EQ(eq.Sent<NumericGroup>().size(), sets);
      continue;
    }
    // The instrument got the item at the row's position; the list read
    // back holds it; the cells open where the item has them.
    ASSERT_EQ(eq.Sent<NumericGroup>().size(), sets + 1);
    const NumericGroup sent = eq.Sent<NumericGroup>().back();
    EXPECT_EQ(sent.ItemIndex, 0);
    EXPECT_EQ(std::make_tuple(sent.Function, sent.Element, sent.Order),
              std::make_tuple(it.function, it.element, it.order));
    ASSERT_FALSE(v.InstrumentItems(0).empty());
    const NumericViewItem& read = v.InstrumentItems(0)[0];
    EXPECT_EQ(std::make_tuple(read.function, read.element, read.order),
              std::make_tuple(it.function, it.element, it.order));
    const fw::DWORD bits = v.List().itemEnable.at(0);
    // Bit n opens column n for editing. The function cell is open in each accepted step, the
    // element and order cells only where the item has them: 0b1110 for U(k), 0b0110 for Urms,
    // 0b0010 for an item with neither.
    EXPECT_EQ(bits, fw::DWORD((1u << 1) | (it.element >= 0 ? 1u << 2 : 0) | (it.order >= 0 ? 1u << 3 : 0)));
  }
  // A row past the items takes a function through the list's drop-down.
  Choose(v, 3, CAssistantMeasureNumeric::FunctionColumn, QStringLiteral("Urms"));
  // The item list reaches up to row 3, and rows 1 and 2 become gaps in it without an item.
  ASSERT_GE(v.Items().size(), 4u);
  EXPECT_EQ(v.Rows()[3].texts[1], QStringLiteral("Urms"));
  EXPECT_EQ(v.Rows()[3].texts[2], QStringLiteral("1"));
  EXPECT_EQ(eq.Sent<NumericGroup>().back().ItemIndex, 3);
  EXPECT_TRUE(v.Rows()[3].hasItem);
  EXPECT_FALSE(v.Rows()[2].hasItem);
  // The drop-downs offer the instrument's names.
  EXPECT_TRUE(v.List().Choices(10).contains(QStringLiteral("NONE")));
  EXPECT_TRUE(v.List().Choices(11).contains(QStringLiteral("SIGMB")));
  EXPECT_FALSE(v.List().Choices(12).contains(QStringLiteral("SIGMA")));
  EXPECT_EQ(v.List().Choices(8).value(0), QStringLiteral("Total"));
}

TEST(NumericEdit, TheInstrumentCellMovesTheItem) {
  World w;
  NumericModel& a = w.Add(0);
  NumericModel& c = w.Add(2);
  KeepItems(a);
  KeepItems(c);
  w.cfg.MeasureViews.Numeric = OneFunction();
  w.cfg.MeasureViews.Numeric.QXIDMode = 1;
  // Both instruments are registered but only slot 0 is selected, so the view opens with a single
  // item.
  w.cfg.MeasureViews.Numeric.QXID = 0b1;
  CAssistantMeasureNumeric& v = w.Open();
  ASSERT_EQ(v.Items().size(), 1u);
  // A copy, because the moves below change the view's own item.
  const NumericViewItem first = v.Items()[0];
  const int col = CAssistantMeasureNumeric::InstrumentColumn;
  // Refused: an instrument that is not registered.
  for (const char* text : {"2", "4", "5"}) EXPECT_FALSE(v.CommitItemCell(0, col, QString::fromLatin1(text))) << text;
  EXPECT_EQ(v.Items()[0].equipment, 0);
  // Number 3 is slot 2. The item keeps its function, element and order; only the instrument
  // changes.
  ASSERT_TRUE(v.CommitItemCell(0, col, QStringLiteral("3 (QX)")));
  EXPECT_EQ(v.Items()[0].equipment, 2);
  const NumericGroup moved = c.Sent<NumericGroup>().back();
  EXPECT_EQ(std::make_tuple(moved.ItemIndex, moved.Function, moved.Element, moved.Order),
            std::make_tuple(0, first.function, first.element, first.order));
  // The instrument the item left measures nothing there any more.
  const NumericGroup left = a.Sent<NumericGroup>().back();
  // -1 in all three fields empties position 0 of the instrument that was left, so it does not go
  // on measuring the item.
  EXPECT_EQ(std::make_tuple(left.ItemIndex, left.Function, left.Element, left.Order), std::make_tuple(0, -1, -1, -1));
  ASSERT_FALSE(v.InstrumentItems(2).empty());
  EXPECT_EQ(v.InstrumentItems(2)[0].function, first.function);
  EXPECT_EQ(v.InstrumentItems(0)[0].function, -1);
  // No digits: instrument 1.
  ASSERT_TRUE(v.CommitItemCell(0, col, QStringLiteral("QX")));
  // The text has no number, which ParseInstrumentNumber() turns into 1, so the item is back in
  // slot 0.
  EXPECT_EQ(v.Items()[0].equipment, 0);
  EXPECT_EQ(v.Rows()[0].texts[1], v.List().GetItemText(0, 1));
}

TEST(NumericEdit, RefusedWhileMeasuringOnTheAnalyzeSideAndWhenTheInstrumentFails) {
  World w;
  NumericModel& eq = w.Add(0);
  w.cfg.MeasureViews.Numeric = OneFunction();
  w.cfg.AnalyzeViews.Numeric = OneFunction();
  CAssistantMeasureNumeric& v = w.Open();
  auto& analyze = w.Open<CAssistantAnalyzeNumeric>();
  const QString shown = v.Rows()[0].texts[1];
  // Counted after both views are open, so that only sets sent by the refused edits would raise it.
  const std::size_t sets = eq.Sent<NumericGroup>().size();
  // The analyze side programs no instrument: its cells open nothing.
  EXPECT_FALSE(analyze.CommitItemCell(0, CAssistantMeasureNumeric::FunctionColumn, QStringLiteral("U(k)")));
  for (fw::DWORD bits : analyze.List().itemEnable) EXPECT_EQ(bits, 0u);
  // A measurement that starts keeps its columns.
  ASSERT_EQ(v.SendMessage(fw::WM_QUERY_MEASURE_START, 0, 0), 1);
  // The cells are closed as soon as the start is accepted, before the measuring state below is
  // set.
  for (fw::DWORD bits : v.List().itemEnable) EXPECT_EQ(bits, 0u);
  // Set by hand, since no measurement really runs. The state is process-wide and is put back right
  // after the check.
  AppState::Get().MeasureState = 1;
  EXPECT_FALSE(v.CommitItemCell(0, CAssistantMeasureNumeric::FunctionColumn, QStringLiteral("U(k)")));
  AppState::Get().MeasureState = 0;
  v.SendMessage(fw::WM_MEASURE_STOPPED, 0, 0);
  EXPECT_NE(v.List().itemEnable.at(0), 0u);
  EXPECT_EQ(eq.Sent<NumericGroup>().size(), sets);
  // The instrument refuses the item: the row stays, the failure is logged.
  ASSERT_NE(shown, QStringLiteral("U(k)"));
  // The two ways the instrument call can fail: first a result other than 0, then an exception.
  // Both must come back as a refusal and leave a log entry.
  eq.Result(QStringLiteral("SetNumeric"), 1);
  EXPECT_FALSE(v.CommitItemCell(0, CAssistantMeasureNumeric::FunctionColumn, QStringLiteral("U(k)")));
  eq.Throw(QStringLiteral("SetNumeric"));
  EXPECT_FALSE(v.CommitItemCell(0, CAssistantMeasureNumeric::FunctionColumn, QStringLiteral("U(k)")));
  EXPECT_EQ(v.Rows()[0].texts[1], shown);
  EXPECT_GE(testlog::Count(QStringLiteral("setNumericItem")), 2);
}

TEST(NumericEdit, RestorePutsBackTheItemsReadBackAndAFailedReadKeepsThem) {
  World w;
  NumericModel& eq = w.Add(0);
  // Twelve item positions, so the list read back has twelve entries, of which the opening fills
  // only the first.
  KeepItems(eq, 12);
  NumericViewSetting& s = w.cfg.MeasureViews.Numeric;
  s = OneFunction();
  CAssistantMeasureNumeric& v = w.Open();
  const std::vector<NumericViewItem> opened = v.Items();
  const std::vector<NumericViewItem> saved = v.InstrumentItems(0);
  ASSERT_EQ(saved.size(), 12u);
  EXPECT_EQ(saved[0].function, opened[0].function);
  EXPECT_EQ(saved[1].function, -1);
  // An edit, then settings applied elsewhere reprogram the instrument.
  ASSERT_TRUE(v.CommitItemCell(0, CAssistantMeasureNumeric::FunctionColumn, QStringLiteral("U(k)")));
  const std::vector<NumericViewItem> edited = v.InstrumentItems(0);
  // A copy of the whole setting from before the change, put back later, so that the restore works
  // with the setting the saved items belong to.
  const NumericViewSetting kept = s;
  s.Element = 0b1111;
  v.SendMessage(fw::WM_VIEW_SETUP_CHANGED, 0, 0);
  ASSERT_EQ(v.Items().size(), 4u);
  // A read that fails keeps the list read before.
  eq.Result(QStringLiteral("GetNumeric"), 1);
  // This read fails. Had it emptied the list, there would be nothing left to restore.
  v.SaveInstrumentItems();
  ASSERT_EQ(v.InstrumentItems(0).size(), edited.size());
  eq.Result(QStringLiteral("GetNumeric"), 0);
  // Back to the setting of before: the instrument and the rows hold the
  // edited items again.
  s = kept;
  // Only the sets sent from here on belong to the restore.
  const std::size_t sets = eq.Sent<NumericGroup>().size();
  v.RestoreInstrumentItems();
  const std::vector<NumericGroup> all = eq.Sent<NumericGroup>();
  // All twelve positions are written, the empty ones too. Sending just the edited item would leave
  // the instrument measuring the four items set in between.
  ASSERT_EQ(all.size(), sets + edited.size());
  for (std::size_t m = 0; m < edited.size(); ++m) {
    const NumericGroup& r = all[sets + m];
    EXPECT_EQ(std::make_tuple(r.ItemIndex, r.Function, r.Element, r.Order),
              std::make_tuple(int(m), edited[m].function, edited[m].element, edited[m].order));
  }
  ASSERT_EQ(v.Items().size(), 1u);
  EXPECT_EQ(v.Rows()[0].texts[1], QStringLiteral("U(k)"));
  EXPECT_EQ(v.Rows()[0].texts[3], QStringLiteral("Total"));
  EXPECT_FALSE(v.Rows()[1].hasItem);
}

// ---- CSV ------------------------------------------------------------------------------------

TEST(NumericCsv, RotationByLineCount) {
  // Seven records at three lines a file give 3, 3 and 1. One line a file is the smallest case,
  // where each record begins a new file.
  const struct {
    int lines, count;
    std::vector<std::pair<QString, int>> files;  // suffix, data lines
  } cases[] = {{3, 7, {{"_0001", 3}, {"_0002", 3}, {"_0003", 1}}}, {1, 3, {{"_0001", 1}, {"_0002", 1}, {"_0003", 1}}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    const QString dir = testenv::makeDir(QStringLiteral("rotation%1").arg(c.lines));
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    numcsv::SaveSchedule s;
    s.saveMode = 1;
    s.lineCount = c.lines;
    s.baseName = QDir(dir).filePath(QStringLiteral("name"));
    s.currentFile = s.baseName + QStringLiteral(".CSV");
    auto header = std::make_shared<const QString>(QStringLiteral("StoreNo"));
    numcsv::Writer writer;
    for (int n = 1; n <= c.count; ++n) {
      // The arguments are the elapsed milliseconds, the update number and whether there is data.
      // Without an interval the store number is the update number.
      const std::optional<int> no = s.Next(n * 1000, n, true);
      ASSERT_EQ(no, n);
      writer.Enqueue(Line(s, *no, header));
      // The pass runs on this thread, so a record is handled before the schedule makes the next
      // one.
      writer.Pass();
    }
    // The request is only carried out by a pass, so one more is needed before the files are read.
    writer.RequestClose();
    writer.Pass();
    // Checks that no file is left over, such as one under the name without a number.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files).size(), c.files.size());
    // The store number runs on across the files, so it is not set back for each one.
    int next = 1;
    for (const auto& [suffix, lines] : c.files) {
      const QStringList got = Lines(s.baseName + suffix + QStringLiteral(".CSV"));
      ASSERT_EQ(got.size(), lines + 1) << suffix.toStdString();
      EXPECT_EQ(got[0], QStringLiteral("StoreNo"));
      for (int l = 1; l <= lines; ++l) EXPECT_TRUE(got[l].startsWith(QString::number(next++) + QLatin1Char(',')));
    }
  }
}

TEST(NumericCsv, CustomIntervalNumbersItsOwnLines) {
  // Stores are due at 10 and then at 20 seconds. Updates at 3, 9 and 12 seconds are passed over.
  // The store at 20 seconds is number 2 although it is the fifth update, so the lines in the file
  // have no gaps.
  numcsv::SaveSchedule s;
  s.saveMode = 1;
  s.intervalMode = 1;
  s.customInterval = 10;
  s.nextDue = 10;
  const struct {
    int seconds;
    std::optional<int> stored;
  } steps[] = {{3, {}}, {9, {}}, {10, 1}, {12, {}}, {20, 2}};
  int n = 0;
  for (const auto& step : steps) EXPECT_EQ(s.Next(std::int64_t(step.seconds) * 1000, ++n, true), step.stored);
  // The same update twice stores once; no data stores nothing.
  numcsv::SaveSchedule every;
  every.saveMode = 1;
  // With no interval set the update number itself, 5, becomes the store number.
  EXPECT_EQ(every.Next(0, 5, true), 5);
  EXPECT_EQ(every.Next(0, 5, true), std::nullopt);
  EXPECT_EQ(every.Next(0, 6, false), std::nullopt);
  every.saveMode = 0;
  EXPECT_EQ(every.Next(0, 7, true), std::nullopt);
}

TEST(NumericCsv, HeaderNamesByLocale) {
  // The Greek letters are built from their code points, which keeps them independent of how this
  // source is encoded.
  const QString lambda = QString(QChar(0x03BB)) + QStringLiteral("-1");
  const QString sigma = QStringLiteral("P-") + QChar(0x03A3) + QStringLiteral("A");
  fw::UserNumberFormat f;
  f.japanese = true;
  EXPECT_EQ(numcsv::HeaderLine({lambda, sigma}, {}, false, f),
            QStringLiteral("StoreNo,Date,Time,Millisecond,") + lambda + QLatin1Char(',') + sigma);
  f.japanese = false;
  // For two elements the four mode columns come once for each element, followed by the update
  // states. Outside Japanese the Greek letters are replaced by plain ones: lambda becomes PF and
  // the capital sigma S.
  numcsv::InstrumentColumns perElement{true, 2, true};
  EXPECT_EQ(numcsv::HeaderLine({lambda, sigma}, {perElement}, true, f),
            QStringLiteral("StoreNo,Date,Time,Millisecond,PF-1,P-SA,MeasureMode-1,DisplayMode-1,IntegrateMode-1,"
                           "UpdateRate-1,MeasureMode-2,DisplayMode-2,IntegrateMode-2,UpdateRate-2,UpdateStsPwr,"
                           "UpdateStsMtr,UpdateStsAux,UpdateStsWave,UpdateStsHrm,Comment"));
}

TEST(NumericCsv, DecimalCommaStaysInTheFile) {
  // The decimal comma needs another separator between the cells, here a semicolon. The format is
  // process-wide and no World resets it in this test, so the last line does.
  fw::UserNumberFormat f;
  f.decimalPoint = QStringLiteral(",");
  f.listSeparator = QStringLiteral(";");
  fw::SetUserNumberFormat(f);
  const QString dir = testenv::makeDir(QStringLiteral("comma"));
  QDir(dir).removeRecursively();
  QDir().mkpath(dir);
  numcsv::Record r;
  r.storeNo = 3;
  r.fileName = QDir(dir).filePath(QStringLiteral("c.CSV"));
  r.baseName = QDir(dir).filePath(QStringLiteral("c"));
  r.time.wYear = 2024;
  r.time.wMonth = 1;
  r.time.wDay = 2;
  // The three kinds of value the line must tell apart: a number with a prefix, an empty text and
  // the view's dashes. The prefix k becomes E+03, the empty text is written as dashes and the
  // dashes as NAN.
  r.values = {QStringLiteral(" 12.345k"), QString(), QStringLiteral("---------")};
  r.modes = {{1, 2, 3, 4}};
  // Another thread formats numbers all the while.
  std::atomic<bool> stop{false};
  std::atomic<bool> sawComma{false};
  std::thread other([&] {
    char buf[32];
    // Both printf calls must go on giving a decimal point while the writer works. A comma here
    // would mean that writing the file had changed the number format of the whole process.
    while (!stop) {
      std::snprintf(buf, sizeof buf, "%.2f", 1.25);
      if (std::string(buf) != "1.25" || QString::asprintf("%.1f", 0.5) != QStringLiteral("0.5")) sawComma = true;
    }
  });
  numcsv::Writer writer;
  for (int i = 0; i < 50; ++i) writer.Enqueue(r);
  // One pass takes all fifty records, to give the other thread time to run beside it.
  writer.Pass();
  stop = true;
  other.join();
  // The file is read only after the writer has finished with it.
  writer.Finish(1000);
  EXPECT_FALSE(sawComma);
  const QStringList lines = Lines(r.fileName);
  // Exactly fifty lines: the record has no header text, so none is written.
  ASSERT_EQ(lines.size(), 50);
  EXPECT_EQ(lines[0], QStringLiteral("3;2024/01/02;00:00:00;000;12,345E+03;---------;NAN;1;2;3;4"));
  fw::ResetUserNumberFormat();
}

TEST(NumericCsv, ExistingNumberedFileAsksToOverwrite) {
  FakeApp app;
  const QString dir = testenv::makeDir(QStringLiteral("duplicate"));
  QDir(dir).removeRecursively();
  QDir().mkpath(dir);
  // The name is the base name plus the number of a first file, as the rotation writes it.
  QFile f(QDir(dir).filePath(QStringLiteral("Auto_20240101120000_0001.CSV")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  app.answer = [](int, unsigned) { return int(fw::IDNO); };
  EXPECT_FALSE(CAssistantMeasureNumeric::CheckDuplicateFile(dir, QStringLiteral("Auto_20240101120000")));
  app.answer = [](int, unsigned) { return int(fw::IDYES); };
  // The base name begins with a small letter here and still meets the existing file, so upper and
  // lower case are not told apart.
  EXPECT_TRUE(CAssistantMeasureNumeric::CheckDuplicateFile(dir, QStringLiteral("auto_20240101120000")));
  EXPECT_TRUE(CAssistantMeasureNumeric::CheckDuplicateFile(dir, QStringLiteral("Other")));
  // Two questions for three calls. The name "Other" has no file, so nothing is asked and the
  // answer is true.
  EXPECT_EQ(app.messages, (std::vector<int>{602, 602}));
}

TEST(NumericView, StartChecksFolderAndName) {
  World w;
  w.Add(0);
  NumericViewSetting& s = w.cfg.MeasureViews.Numeric;
  s = OneFunction();
  s.AutoSaving = 1;
  s.UpdateRate[1] = 1;
  CAssistantMeasureNumeric& v = w.Open();
  // A folder that does not exist, a character that Windows does not allow in file names, a device
  // name that Windows reserves, and a proper name.
  const struct {
    QString folder, name;
    bool starts;
  } cases[] = {{w.dir + QStringLiteral("/missing"), QStringLiteral("a"), false},
               {w.dir, QStringLiteral("a:b"), false},
               {w.dir, QStringLiteral("CON"), false},
               {w.dir, QStringLiteral("good"), true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    w.app.messages.clear();
    // Written after the view was opened, so the start must read the folder and name anew from the
    // configuration.
    s.SavePath = c.folder;
    s.FileName = c.name;
    EXPECT_EQ(v.SendMessage(fw::WM_QUERY_MEASURE_START, 0, 0), c.starts ? 1 : 0);
    if (!c.starts) {
      EXPECT_EQ(w.app.messages, std::vector<int>{614});
    }
  }
  // No snapshot was fed, so the file is made by the start itself and not by the first record.
  EXPECT_TRUE(QFile::exists(QDir(w.dir).filePath(QStringLiteral("good.CSV"))));
}

TEST(NumericView, AutoSavingWritesRowsThroughItsThread) {
  World w;
  w.Add(0);
  NumericViewSetting& s = w.cfg.MeasureViews.Numeric;
  s = OneFunction();
  s.AutoSaving = 1;
  s.UpdateRate[1] = 1;
  s.SavePath = w.dir;
  s.FileName = QStringLiteral("run");
  // Two lines a file: three records fill the first file and begin a second.
  s.LineCount = 2;
  CAssistantMeasureNumeric& v = w.Open();
  ASSERT_EQ(v.SendMessage(fw::WM_QUERY_MEASURE_START, 0, 0), 1);
  for (int n = 1; n <= 3; ++n) {
    w.Feed(0, {float(n)}, n);
    // The message carries the elapsed milliseconds and the update number. One second apart, each
    // update is due.
    v.SendMessage(fw::WM_MEASURE_ELAPSED, fw::WPARAM(n * 1000), fw::LPARAM(n));
  }
  v.SendMessage(fw::WM_MEASURE_STOPPED, 0, 0);
  // The view's own thread writes here. An empty queue is not enough, as the last records may have
  // been taken while the file is still open, so the closing is waited for too.
  ASSERT_TRUE(
      testwait::Until([&] { return v.CsvWriter()->Pending() == 0 && v.CsvWriter()->OpenFileName().isEmpty(); }));
  const QStringList first = Lines(QDir(w.dir).filePath(QStringLiteral("run_0001.CSV")));
  const QStringList second = Lines(QDir(w.dir).filePath(QStringLiteral("run_0002.CSV")));
  // The header and two records, then the header and one.
  ASSERT_EQ(first.size(), 3);
  ASSERT_EQ(second.size(), 2);
  EXPECT_TRUE(first[0].startsWith(QStringLiteral("StoreNo,Date,Time,Millisecond,")));
  QString value = v.Rows()[0].texts[4];
  // The second line of the second file is record 3. Four fixed columns come first, so the first
  // value is cell 4.
  const QStringList cells = second[1].split(QLatin1Char(','));
  ASSERT_GE(cells.size(), 5);
  EXPECT_EQ(cells[0], QStringLiteral("3"));
  EXPECT_EQ(cells[1], QStringLiteral("2024/01/02"));
  QString expected = w.models[0]->GetValueText(3.0f, v.Items()[0].function, {}, 0);
  // Changes the text in place to the form the file uses. Without it the comparison would be with
  // the text of the view.
  ToExponentText(expected);
  EXPECT_EQ(cells[4], expected);
  // Stopped: a later update writes nothing.
  v.SendMessage(fw::WM_MEASURE_ELAPSED, 9000, 9);
  EXPECT_EQ(v.CsvWriter()->Pending(), 0u);
}

// ---- Threads and the analyze side --------------------------------------------------------

TEST(NumericView, TwoLiveViewsStartTheirThreadTwice) {
  // Both views stay open, so the second one finds the threads of the first still running.
  World w;
  w.Add(0);
  w.cfg.MeasureViews.Numeric = OneFunction();
  w.Open();
  w.Open();
  // The entries may come from the threads themselves, a little after Open() returns, so they are
  // waited for.
  ASSERT_TRUE(testwait::Until([] { return testlog::Count(QStringLiteral("Thread Multiple Start")) >= 2; }));
  const QString text = testlog::Text();
  int updates = 0, saves = 0;
  // Counted by thread name: two entries from one thread and none from the other would also make
  // two.
  for (const QString& line : text.split(QLatin1Char('\n')))
    if (line.contains(QStringLiteral("Thread Multiple Start"))) {
      updates += line.contains(QStringLiteral("MeasureUpdateThread_Numeric"));
      saves += line.contains(QStringLiteral("AutoSaveFileThread_Numeric"));
    }
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(saves, 1);
}

TEST(NumericView, AnalyzeViewHasNoThreadAndWritesNothing) {
  World w;
  w.Add(0);
  NumericViewSetting& s = w.cfg.AnalyzeViews.Numeric;
  s = OneFunction();
  // Saving is switched on and has a folder and name, so an empty folder at the end is owed to the
  // analyze side and not to the settings.
  s.AutoSaving = 1;
  s.SavePath = w.dir;
  s.FileName = QStringLiteral("never");
  // Only the bits of mask 0x6 are compared, before and after the opening, so threads noted in
  // other bits do not disturb the check.
  const unsigned before = MeasureFrame::Get().ThreadRunFlags().load();
  auto& v = w.Open<CAssistantAnalyzeNumeric>();
  EXPECT_FALSE(v.HasUpdateThreads());
  EXPECT_EQ(MeasureFrame::Get().ThreadRunFlags().load() & 0x6u, before & 0x6u);
  w.Feed(0, {1.0f}, 1);
  EXPECT_EQ(v.SendMessage(fw::WM_QUERY_MEASURE_START, 0, 0), 1);
  v.SendMessage(fw::WM_MEASURE_ELAPSED, 1000, 1);
  v.SendMessage(fw::WM_VIEW_UPDATE, 0, 0);
  // The snapshot was fed to the instrument, and the view still shows no value from it.
  EXPECT_EQ(v.Rows()[0].texts[4], QStringLiteral("---------"));
  EXPECT_TRUE(QDir(w.dir).entryList(QDir::Files).isEmpty());
  EXPECT_EQ(v.CsvWriter()->Pending(), 0u);
}

// ---- Layout block ------------------------------------------------------------------------------

TEST(NumericView, LayoutBlock) {
  World w;
  w.Add(0);
  NumericViewSetting& s = w.cfg.MeasureViews.Numeric;
  s = OneFunction();
  CAssistantMeasureNumeric& v = w.Open();
  // Changed after the opening, so the stored block must come from the setting as it is now.
  s.Items = 1;
  s.Font = 12 << 16;
  s.TextColor = 0x112233;
  s.BackColor = 0x445566;
  QByteArray bytes;
  {
    // The block ends the archive and its buffer before the bytes are looked at.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    fw::Archive ar(buffer, fw::Archive::Store);
    v.SendMessage(fw::WM_VIEW_STORE_LAYOUT, 0, fw::LPARAM(&ar));
  }
  // Sixteen fields of four bytes. The first four are Items, Font, TextColor and BackColor at
  // offsets 0, 4, 8 and 12, which the cases below rely on.
  ASSERT_EQ(bytes.size(), 16 * 4);
  // Takes the bytes by value because the buffer needs an array it may write to, which also lets a
  // caller pass a shortened copy.
  const auto load = [&](QByteArray data) {
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    fw::Archive ar(buffer, fw::Archive::Load);
    v.SendMessage(fw::WM_VIEW_LOAD_LAYOUT, 0, fw::LPARAM(&ar));
  };
  // Set back first, so that the values checked next can only have come from the block.
  s = OneFunction();
  load(bytes);
  EXPECT_EQ(s.Items, 1);
  EXPECT_EQ(s.Font, 12 << 16);
  EXPECT_EQ(s.TextColor, 0x112233);
  EXPECT_EQ(s.BackColor, 0x445566);
  // Items 1 means 24 rows, so the loaded setting has also been applied to the rows.
  EXPECT_EQ(v.Rows().size(), 24u);
  // An old font value is widened.
  QByteArray old = bytes;
  // Bytes 4 to 7 are the font field with the lowest byte first, so this makes the font 2, with
  // nothing in the upper half.
  old[4] = 2, old[5] = 0, old[6] = 0, old[7] = 0;
  load(old);
  // 5 << 17 is the same as 10 << 16: the lower half keeps the 2 and the upper half gets 10.
  EXPECT_EQ(s.Font, 2 | (5 << 17));
  // A block that ends after the text colour keeps what was read.
  s = OneFunction();
  // Twelve bytes are the first three fields. The back colour keeps the 0 it had before the load.
  load(bytes.left(12));
  EXPECT_EQ(s.Items, 1);
  EXPECT_EQ(s.TextColor, 0x112233);
  EXPECT_EQ(s.BackColor, 0);
}

TEST(NumericView, IntervalAndStopTimerBounds) {
  World w;
  w.Add(0);
  w.cfg.MeasureViews.Numeric = OneFunction();
  CAssistantMeasureNumeric& v = w.Open();
  // Hours, minutes and seconds of the interval and of the stop timer. The interval must be above 0
  // and at most 24 hours, so 24:0:0 gives 86400 seconds and one second more is refused. A stop
  // timer of 0 is accepted, and above 24 hours it is refused with its own message.
  const struct {
    const char *interval[3], *stop[3];
    int message;  // 0: accepted
    int custom, stopSeconds;
  } cases[] = {
      {{"0", "0", "0"}, {"0", "0", "0"}, 20003, 0, 0},  {{"24", "0", "0"}, {"0", "0", "0"}, 0, 86400, 0},
      {{"24", "0", "1"}, {"0", "0", "0"}, 20003, 0, 0}, {{"0", "0", "5"}, {"24", "0", "1"}, 20004, 0, 0},
      {{"0", "0", "5"}, {"0", "0", "0"}, 0, 5, 0},      {{"0", "1", "0"}, {"0", "0", "30"}, 0, 60, 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    w.app.messages.clear();
    for (int i = 0; i < 3; ++i) {
      // The edits have consecutive ids: 1339 to 1341 for the interval, 1345 to 1347 for the stop
      // timer.
      v.GetDlgItem(1339 + i)->SetWindowText(QString::fromLatin1(c.interval[i]));
      v.GetDlgItem(1345 + i)->SetWindowText(QString::fromLatin1(c.stop[i]));
    }
    EXPECT_EQ(v.SendMessage(fw::WM_QUERY_MEASURE_START, 0, 0), c.message ? 0 : 1);
    if (c.message) {
      EXPECT_EQ(w.app.messages, std::vector<int>{c.message});
    } else {
      EXPECT_TRUE(w.app.messages.empty());
      // An accepted start writes the edits back to the configuration in seconds: 0:1:0 becomes 60.
      EXPECT_EQ(w.cfg.MeasureViews.Numeric.UpdateRate[1], c.custom);
      EXPECT_EQ(w.cfg.MeasureViews.Numeric.StopTimer, c.stopSeconds);
    }
  }
}

}  // namespace numeric_view_test
