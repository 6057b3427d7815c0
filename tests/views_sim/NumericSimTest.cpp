// The numeric view on simulated QX7300s (four elements, motor and AUX
// inputs): the items reach the instrument in row order (one setup block on
// the E kind, one command per item on the R kind), the rows show what the
// instrument served, the CSV line holds the rows, and a repaint asks the
// instrument nothing.
#include <gtest/gtest.h>

#include <cmath>

#include <QDir>
#include <QFile>

#include <bit>
#include <mutex>

#include "SimRunWorld.h"
#include "framework/ui/Frames.h"
#include "instrument/CEquipment.h"
#include "instrument/FunctionListItem.h"
#include "instrument/ScaledRange.h"
#include "measurement/MeasureViewSlots.h"
#include "measurement/ValueText.h"
#include "support/FakeApp.h"
#include "views/CAssistantMeasureNumeric.h"

namespace {

// FuctionColum words of the QX7300 family: the voltage set, the current
// set, the power set and the motor set (the last set row shows the motor
// functions when the instrument has them).
constexpr int kVoltageWord = 0, kCurrentWord = 1, kPowerWord = 3, kMotorWord = 14;

class NumericOnSim : public SimRunWorld {
 protected:
  void SetUp() override {
    SimRunWorld::SetUp();
    dir = testenv::makeDir(QStringLiteral("numeric_csv"));
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
  }
  // The view's selection (the connection loads the view settings, so it
  // comes after it).
  void Select() {
    NumericViewSetting& s = cfg.MeasureViews.Numeric;
    s = NumericViewSetting{};
    s.Items = 2;                                    // 48 rows
    s.FuctionColum[kVoltageWord] = 0b1 | (1 << 5);  // Urms, Urange
    s.FuctionColum[kCurrentWord] = 0b1 | (1 << 5);  // Irms, Irange
    s.FuctionColum[kPowerWord] = 0b1;               // P
    s.FuctionColum[kMotorWord] = 0b1;               // Speed
    s.ElementMode = 1;
    s.Element = 0b0011;
    s.Sigmat = 0b1;
    s.TextColor = 0x000000;
    s.BackColor = 0xFFFFFF;
  }
  void TearDown() override {
    if (view) view->DestroyWindow();  // a view deletes itself
    host.DestroyWindow();
    CMeasureViewBase::SetPaintHook(nullptr);
    SimRunWorld::TearDown();
  }
  CAssistantMeasureNumeric& Open() {
    host.Create(0, fw::RECT{0, 0, 800, 600}, nullptr, 0, QStringLiteral("host"));
    view = new CAssistantMeasureNumeric;
    view->CreateView(&host, 1, nullptr);
    view->OnInitialUpdate();
    return *view;
  }
  CEquipment& Model() {
    EquipmentEntry entry;
    EXPECT_TRUE(cfg.GetEquipmentEntry(0, entry) && entry.Equipment);
    return *entry.Equipment;
  }
  // The instrument's item n (from 1) as it answers it, without blanks.
  QByteArray InstrumentItem(int n) {
    return Control(0).query(":NUM:NORM:ITEM" + QByteArray::number(n) + "?").trimmed().toUpper();
  }
  // The item text the instrument should hold for a row: the function's
  // name, the element and the order as the instrument spells them.
  static QByteArray Expected(const CAssistantMeasureNumeric::Row& row) {
    static const std::map<QString, QByteArray> tokens = {{QStringLiteral("Urms"), "URMS"},
                                                         {QStringLiteral("Irms"), "IRMS"},
                                                         {QStringLiteral("P"), "P"},
                                                         {QStringLiteral("Speed"), "SPE"}};
    const auto t = tokens.find(row.texts[1]);
    if (t == tokens.end()) return {};
    QByteArray out = t->second;
    if (row.texts[2] != QLatin1String("---------")) out += "," + row.texts[2].toUpper().toLatin1();
    return out;
  }
  // Runs a few updates and leaves the newest snapshot in the store.
  CMeasureData Run() {
    EXPECT_EQ(Measure(0).StartMeasure(1), 0);
    EXPECT_TRUE(Serve([&] { return Count(fw::WM_MEASURE_NUMERIC) >= 2; }));
    Measure(0).StopMeasure(2);
    Serve([] { return true; });
    while (Measure(0).NumericInputCount() > 0)
      Measure(0).ConvertMeasureData(static_cast<int>(fw::WM_MEASURE_NUMERIC), false);
    return Measure(0).GetLatestData();
  }

  FakeApp app;
  fw::Wnd host;
  CAssistantMeasureNumeric* view = nullptr;
  QString dir;
};

TEST_F(NumericOnSim, BlockKindRowsShowServedValuesAndTheCsvLineHoldsThem) {
  modelKind = modelkind::QX7300E;
  ASSERT_TRUE(StartAndConnect({QStringLiteral("/EQ:QX7300E"), QStringLiteral("/PORT:0")}, 1, "100.0E-03"))
      << sim.errors().toStdString();
  Select();
  NumericViewSetting& s = cfg.MeasureViews.Numeric;
  s.AutoSaving = 1;
  s.SavePath = dir;
  s.FileName = QStringLiteral("run");
  const int blocks = Heard(0, "NUM:SET"), items = Heard(0, "NUM:NORM:ITEM#");
  std::mutex lock;
  std::vector<std::int64_t> painted;
  CMeasureViewBase::SetPaintHook([&](int slot, std::int64_t number, const CMeasureViewBase*) {
    std::lock_guard l(lock);
    if (slot == 0) painted.push_back(number);
  });
  CAssistantMeasureNumeric& v = Open();
  EXPECT_EQ(Heard(0, "NUM:SET") - blocks, 1) << "one setup block carries every item";
  EXPECT_EQ(Heard(0, "NUM:NORM:ITEM#") - items, 0);

  // The rows in selection order; the instrument holds each at its row.
  const std::vector<CAssistantMeasureNumeric::Row>& rows = v.Rows();
  ASSERT_EQ(rows.size(), 48u);
  std::vector<QString> functions;
  for (const auto& r : rows)
    if (r.hasItem && (functions.empty() || functions.back() != r.texts[1])) functions.push_back(r.texts[1]);
  EXPECT_EQ(functions, (std::vector<QString>{"Urms", "Urange", "Irms", "Irange", "P", "Speed"}));
  for (std::size_t m = 0; m < rows.size(); ++m) {
    const QByteArray expected = Expected(rows[m]);
    if (!expected.isEmpty()) {
      EXPECT_EQ(InstrumentItem(int(m) + 1), expected) << m;
    }
  }

  ASSERT_EQ(v.SendMessage(fw::WM_QUERY_MEASURE_START, 0, 0), 1);
  const CMeasureData newest = Run();
  ASSERT_FALSE(newest.values.empty());
  // Woken as the data thread wakes it: the thread reads, the window shows.
  ASSERT_TRUE(MeasureViewSlots::Get().Wake(0));
  ASSERT_TRUE(Serve([&] {
    std::lock_guard l(lock);
    return !painted.empty() && painted.back() == newest.primeNo;
  }));

  CEquipment& model = Model();
  const DataLayout layout = Measure(0).GetDataLayout();
  const QByteArray voltageRange = Control(0).query(":INP:VOLT:RANG:ELEM1?").trimmed();
  const QByteArray currentRange = Control(0).query(":INP:CURR:RANG:ELEM1?").trimmed();
  for (std::size_t m = 0; m < rows.size(); ++m) {
    SCOPED_TRACE(m);
    const auto& r = rows[m];
    if (!r.hasItem) {
      EXPECT_EQ(r.texts[4], QStringLiteral("---------"));
      continue;
    }
    const NumericViewItem& it = v.Items()[m];
    float value = 0.0f;
    if (r.range != CAssistantMeasureNumeric::RangeNone) {
      // The range rows show the element's range as the instrument has it.
      const int type = r.range == CAssistantMeasureNumeric::RangeVoltage ? 0 : 1;
      value = newest.values[std::size_t(models::DataOffset(layout.ToModelTable(), type, it.element, 0) + 2)];
      if (it.element == 0) {
        EXPECT_FLOAT_EQ(value, (type == 0 ? voltageRange : currentRange).toFloat()) << "range of element 1";
      }
      EXPECT_EQ(r.texts[7], type == 0 ? r.unit : QStringLiteral("A")) << "no sensor on the terminal";
    } else {
      value = newest.values[std::size_t(layout.NumericItemPos) + m];
      // The wiring has no sum group: ΣA has no value; the elements have the
      // served two thirds of the voltage range and half the current range
      // (every element on the same range) within their ripple.
      if (it.element >= model.GetElementCount()) {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(value), 0x7E951BEEu);
      } else if (r.texts[1] == QLatin1String("Urms")) {
        EXPECT_NEAR(value, voltageRange.toDouble() * 2 / 3, voltageRange.toDouble() * 0.0101);
      } else if (r.texts[1] == QLatin1String("Irms")) {
        EXPECT_NEAR(value, currentRange.toDouble() / 2, currentRange.toDouble() * 0.0101);
      }
    }
    // The value is shown against its element's ranges, as in the matrix and
    // the list (a sum group's value here has none to show).
    ScaledRangeArgs args;
    args.function = it.function;
    args.element = std::max(0, it.element);
    args.order = std::max(0, it.order);
    if (const int e = std::max(0, it.element); e < model.GetElementCount()) {
      const auto word = [&](int type, int offset) {
        return newest.values[std::size_t(models::DataOffset(layout.ToModelTable(), type, e, 0) + offset)];
      };
      args.voltageRange = std::fabs(word(0, 2));
      args.currentRange = std::fabs(word(1, 2));
      args.terminal = int(word(1, 1));
    }
    EXPECT_EQ(r.texts[4], model.GetValueText(value, it.function, args, 0));
  }

  // A repaint without new data sends nothing.
  const int heard = Control(0).query(":SIM:COUN?").trimmed().toInt();
  v.SendMessage(fw::WM_VIEW_UPDATE);
  v.List().Invalidate();
  v.List().UpdateWindow();
  EXPECT_EQ(Control(0).query(":SIM:COUN?").trimmed().toInt(), heard) << "redraws send no command";

  // The CSV line of that snapshot holds the rows' texts.
  v.SendMessage(fw::WM_MEASURE_ELAPSED, 1000, fw::LPARAM(newest.primeNo));
  v.SendMessage(fw::WM_MEASURE_STOPPED, 0, 0);
  ASSERT_TRUE(
      testwait::Until([&] { return v.CsvWriter()->Pending() == 0 && v.CsvWriter()->OpenFileName().isEmpty(); }));
  QFile f(QDir(dir).filePath(QStringLiteral("run.CSV")));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 2);
  const QStringList header = lines[0].split(QLatin1Char(',')), cells = lines[1].split(QLatin1Char(','));
  ASSERT_GE(header.size(), 4 + qsizetype(rows.size()));
  ASSERT_EQ(cells.size(), header.size());
  EXPECT_EQ(cells[0], QString::number(newest.primeNo));
  for (std::size_t m = 0; m < rows.size(); ++m) {
    SCOPED_TRACE(m);
    EXPECT_EQ(header[4 + qsizetype(m)], rows[m].csvName);
    QString text = rows[m].texts[4];
    if (rows[m].hasItem) ToExponentText(text);
    EXPECT_EQ(cells[4 + qsizetype(m)], text);
  }
}

TEST_F(NumericOnSim, PerItemKindGetsOneCommandPerItemInRowOrder) {
  modelKind = modelkind::QX7300R;
  ASSERT_TRUE(StartAndConnect({QStringLiteral("/EQ:QX7300R"), QStringLiteral("/PORT:0")}, 1, "100.0E-03"))
      << sim.errors().toStdString();
  Select();
  NumericViewSetting& s = cfg.MeasureViews.Numeric;
  s.FuctionColum[kVoltageWord] = 0b1;
  s.FuctionColum[kCurrentWord] = 0b1;
  s.FuctionColum[kPowerWord] = 0;
  s.Items = 0;
  const int blocks = Heard(0, "NUM:SET"), items = Heard(0, "NUM:NORM:ITEM#");
  CAssistantMeasureNumeric& v = Open();
  const std::vector<CAssistantMeasureNumeric::Row>& rows = v.Rows();
  ASSERT_EQ(v.Items().size(), 7u);  // Urms and Irms of elements 1, 2 and ΣA, Speed
  EXPECT_EQ(Heard(0, "NUM:SET") - blocks, 0);
  EXPECT_EQ(Heard(0, "NUM:NORM:ITEM#") - items, 7);
  for (std::size_t m = 0; m < v.Items().size(); ++m) EXPECT_EQ(InstrumentItem(int(m) + 1), Expected(rows[m])) << m;

  const CMeasureData newest = Run();
  ASSERT_FALSE(newest.values.empty());
  v.SendMessage(fw::WM_VIEW_UPDATE);
  const DataLayout layout = Measure(0).GetDataLayout();
  // Urms of element 1: two thirds of its range within the ripple.
  const double range = Control(0).query(":INP:VOLT:RANG:ELEM1?").trimmed().toDouble();
  EXPECT_NEAR(newest.values[std::size_t(layout.NumericItemPos)], range * 2 / 3, range * 0.0101);
  EXPECT_NE(rows[0].texts[4], QStringLiteral("---------"));
}

TEST_F(NumericOnSim, AnEditedCellReachesTheInstrumentAndARestoreTakesItBack) {
  modelKind = modelkind::QX7300R;
  ASSERT_TRUE(StartAndConnect({QStringLiteral("/EQ:QX7300R"), QStringLiteral("/PORT:0")}, 1, "100.0E-03"))
      << sim.errors().toStdString();
  Select();
  NumericViewSetting& s = cfg.MeasureViews.Numeric;
  s.FuctionColum[kCurrentWord] = 0;
  s.FuctionColum[kPowerWord] = 0;
  s.FuctionColum[kMotorWord] = 0;
  s.FuctionColum[kVoltageWord] = 0b1;
  s.Items = 0;
  CAssistantMeasureNumeric& v = Open();
  ASSERT_EQ(InstrumentItem(1), "URMS,1");
  const NumericViewItem opened = v.Items()[0];
  ASSERT_EQ(v.InstrumentItems(0).size(), 12u);
  // Function, then element: the instrument holds the edited item, the row
  // and the list read back show it.
  ASSERT_TRUE(v.CommitItemCell(0, CAssistantMeasureNumeric::FunctionColumn, QStringLiteral("Irms")));
  ASSERT_TRUE(v.CommitItemCell(0, CAssistantMeasureNumeric::ElementColumn, QStringLiteral("2")));
  EXPECT_EQ(InstrumentItem(1), "IRMS,2");
  EXPECT_EQ(v.Rows()[0].texts[1], QStringLiteral("Irms"));
  EXPECT_EQ(v.Rows()[0].texts[2], QStringLiteral("2"));
  EXPECT_EQ(v.InstrumentItems(0)[0].function, v.Items()[0].function);
  EXPECT_EQ(v.InstrumentItems(0)[0].element, 1);
  // A name the instrument does not know is refused before anything is sent.
  const int heard = Control(0).query(":SIM:COUN?").trimmed().toInt();
  EXPECT_FALSE(v.CommitItemCell(0, CAssistantMeasureNumeric::ElementColumn, QStringLiteral("SIGMC")));
  EXPECT_EQ(Control(0).query(":SIM:COUN?").trimmed().toInt(), heard);
  // Settings applied from elsewhere reprogram the instrument; going back
  // to the setting of before puts the list read last back.
  const NumericViewSetting kept = s;
  s.FuctionColum[kCurrentWord] = 0b1;
  s.FuctionColum[kVoltageWord] = 0;
  v.SendMessage(fw::WM_VIEW_SETUP_CHANGED, 0, 0);
  EXPECT_EQ(InstrumentItem(1), "IRMS,1");
  EXPECT_EQ(InstrumentItem(2), "IRMS,2");
  s = kept;
  v.RestoreInstrumentItems();
  EXPECT_EQ(InstrumentItem(1), "IRMS,2");
  EXPECT_EQ(InstrumentItem(2), "URMS,2");
  EXPECT_EQ(v.Rows()[0].texts[1], QStringLiteral("Irms"));
  EXPECT_EQ(v.Rows()[0].texts[2], QStringLiteral("2"));
  EXPECT_EQ(v.Rows()[0].texts[3], QStringLiteral("---------"));
  EXPECT_NE(v.Items()[0].function, opened.function);
}

}  // namespace
