// A model that no driver of the program knows, registered here with its
// own prime-block layout and numeric function list, measured by the real
// engine (the measurement thread reading a scripted instrument) into the
// numeric view and the trend view: nothing between the registry and the
// views names a driver.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <bit>
#include <chrono>

#include "GraphViewsFixture.h"
#include "ThreadFake.h"
#include "framework/Messages.h"
#include "framework/ui/MessageBox.h"
#include "instrument/FunctionListItem.h"
#include "instrument/ModelAbilities.h"
#include "measurement/CMeasure.h"
#include "measurement/CMeasureThread.h"
#include "measurement/MeasureFrame.h"
#include "measurement/MeasureMessageQueue.h"
#include "measurement/MeasureViewSlots.h"
#include "models/common/DataLayout.h"
#include "models/common/ModelRegistry.h"
#include "support/TestLog.h"
#include "views/CAssistantMeasureNumeric.h"
#include "views/CAssistantMeasureTrend.h"
#include "views/TrendFunctionRuleTable.h"

namespace second_model_test {

namespace {

constexpr int kKind = 40;   // a model kind no driver registers
constexpr int kTable = 40;  // its function table
constexpr int kItemLimit = 20;
// Its block: two elements' voltage and current range records, two element
// groups of five words, then the numeric items.
constexpr int kItemPos = 6 + 6 + 2 * 5;

// Its functions, in an order no built-in family uses: "U" is function 2.
const char* const kFunctions[] = {"P", "Urms", "U", "I"};
constexpr int kU = 2, kP = 0;

void RegisterSecondModel() {
  static const bool registered = [] {
    using Op = models::PrimeLayoutStep::Op;
    using When = models::PrimeLayoutStep::When;
    namespace L = models::layout;
    models::ModelTables tables;
    tables.primeLayout = {
        {Op::Groups, When::Always, L::kVoltageRange, 2, 3},
        {Op::Groups, When::Always, L::kCurrentRange, 2, 3},
        {Op::Groups, When::Always, L::kElementValue, 2, 5, 0x1},
        {Op::NumericItems, When::Always, L::kNumericItem, 1, 0, 0x4},
    };
    models::RegisterModelTables(kKind, std::move(tables));
    models::FunctionList list;
    for (const char* name : kFunctions) list.push_back({QString::fromLatin1(name), true, false, 0});
    models::RegisterFunctionList(kTable, list);
    // It measures: its numeric matrix, bar graph and trend views draw its
    // values (a family says so with its answers).
    ModelAbilities can = AbilitiesOf(kKind);
    can.views.matrixValues = true;
    can.views.barValues = true;
    can.views.trendValues = true;
    RegisterModelAbilities(kKind, can);
    return true;
  }();
  (void)registered;
}

// The scripted instrument of the second model: two elements, no options,
// its function list as the registry holds it.
class SecondModel : public ThreadFake {
 public:
  using ThreadFake::ThreadFake;
  int GetFunctionTableIndex() const override { return kTable; }
  int GetElementCount() const override { return 2; }
  int GetElementNum(bool) const override { return 2; }
  int GetSigmaNum() const override { return 0; }
  int GetElementIndex(int element) const override { return element; }
  bool IsHarmonicsEnable() const override { return false; }
  bool IsDeltaEnable() const override { return false; }
  bool IsMotorEnable() const override { return false; }
  bool IsMotorEnable2() const override { return false; }
  bool IsAuxEnable() const override { return false; }
  void GetElementSigmaNameList(QStringList& out, bool) const override { out << QStringLiteral("1") << QStringLiteral("2"); }
  void GetOrderNameList(QStringList& out, bool) const override { out << QStringLiteral("Total") << QStringLiteral("DC"); }
  void GetFunctionList(std::vector<FunctionListItem>& out, int, int) const override {
    for (const models::FunctionListRow& row : *models::FunctionListOf(kTable))
      out.push_back({row.name, row.name, QStringLiteral("V"), 0});
  }
  void GetAvailableFunctionList(std::map<int, int>& codes, std::vector<int>& ids) const override {
    for (int i = 0; i < int(std::size(kFunctions)); ++i) codes[i] = i, ids.push_back(i);
  }
  // Range records of three words per element: voltages first, then currents.
  int GetDataOffset(int type, int element, int kind) const override {
    return type == 0 ? 3 * element + kind : type == 1 ? 6 + 3 * element + kind : 0;
  }
  QString GetValueText(float value, int function, ScaledRangeArgs, int) override {
    return QString::asprintf("%.2f#%d", double(value), function);
  }
};

class SecondModelTest : public ::testing::Test {
 protected:
  SecondModelTest() {
    RegisterSecondModel();
    testlog::Start();
    MeasureFrame::Get().Reset();
    ClearMeasureMessages();
    MeasureViewSlots::Get().Clear();
    InstallMeasureThreadFactory();
    fw::SetMessageBoxHook([](const fw::MessageBoxRequest&) { return fw::IDOK; });
    model.RegistryIndex = 0;
    model.Connected = true;
    model.Value("GetNumNormItemLimit", kItemLimit);
    model.Value("GetNumNormItemMax", 4);
    SetupGroup setup;
    setup.UpdateRateSec = 0.2f;
    setup.UpdateRate = 4;
    model.Answer(setup);
    NumericGroup count;
    count.ItemCount = 4;
    model.Answer(count);
    reg.Add(0, &model, kKind);
    host.Create(0, fw::RECT{0, 0, 800, 600}, nullptr, 0, QStringLiteral("host"));
    host.ShowWindow(fw::SW_SHOW);
  }
  ~SecondModelTest() override {
    model.release = true;
    MeasureFrame::Get().Measure(0)->StopMeasure(2);
    for (fw::Wnd* v : views) v->DestroyWindow();
    host.DestroyWindow();
    fw::SetMessageBoxHook(nullptr);
    SetMeasureThreadFactory(nullptr);
    MeasureViewSlots::Get().Clear();
    ClearMeasureMessages();
    MeasureFrame::Get().Reset();
  }
  template <class V>
  V& Open() {
    auto* v = new V;
    EXPECT_TRUE(v->CreateView(&host, 100 + int(views.size()), nullptr));
    v->MoveWindow(0, 0, 600, 400);
    v->OnInitialUpdate();
    views.push_back(v);
    return *v;
  }
  // One update read by the engine's thread, converted for the views.
  bool MeasureOnce() {
    model.QueueUpdates(1);
    if (MeasureFrame::Get().Measure(0)->StartMeasure(3) != 0) return false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (MeasureFrame::Get().Measure(0)->NumericInputCount() == 0) {
      if (std::chrono::steady_clock::now() >= end) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    MeasureFrame::Get().Measure(0)->StopMeasure(2);
    MeasureFrame::Get().Measure(0)->ConvertMeasureData(static_cast<int>(fw::WM_MEASURE_NUMERIC), false);
    return true;
  }

  graphtest::Registry reg;
  SecondModel model{QStringLiteral("eq1")};
  fw::Wnd host;
  std::vector<fw::Wnd*> views;
};

}  // namespace

TEST_F(SecondModelTest, TheEngineLaysOutItsBlockFromItsOwnTable) {
  ASSERT_TRUE(MeasureOnce());
  const PrimeRequest request = MeasureFrame::Get().Measure(0)->GetPrimeRequest();
  EXPECT_EQ(request.requestMask, 0x7);
  EXPECT_EQ(request.itemCount, kItemPos + kItemLimit);
  EXPECT_EQ(MeasureFrame::Get().Measure(0)->GetDataLayout().NumericItemPos, kItemPos);
  EXPECT_EQ(MeasureFrame::Get().Measure(0)->GetDataLayout().ElementValuePos[1], 6 + 6 + 5);
  EXPECT_TRUE(model.Log().join(QLatin1Char('\n')).contains(QStringLiteral("QueryNumPrime count=%1 mask=0x7").arg(kItemPos + kItemLimit)));
}

TEST_F(SecondModelTest, ItsItemsAndValuesReachTheNumericView) {
  NumericViewSetting& s = reg.cfg.MeasureViews.Numeric;
  s.FuctionColum[0] = 1;  // the first function of the voltage row: "U"
  s.ElementMode = 1;
  s.Element = 0b1;
  s.Sigmat = 0;
  s.Items = 0;
  model.SetWord(kItemPos, std::bit_cast<std::uint32_t>(4.25f));
  CAssistantMeasureNumeric& view = Open<CAssistantMeasureNumeric>();
  ASSERT_EQ(view.Items().size(), 1u);
  EXPECT_EQ(view.Items()[0].function, kU) << "the function number of the model's own list";
  ASSERT_FALSE(model.Sent<NumericGroup>().empty());
  EXPECT_EQ(model.Sent<NumericGroup>().back().Function, kU);

  ASSERT_TRUE(MeasureOnce());
  view.SendMessage(fw::WM_VIEW_UPDATE, 0, 0);
  EXPECT_EQ(view.Rows()[0].texts[4], QStringLiteral("4.25#%1").arg(kU));
}

TEST_F(SecondModelTest, ItsFunctionsAndValuesReachTheTrendView) {
  const std::vector<TrendFunctionRule>& rules = TrendFunctionRuleTable::Table(kTable);
  ASSERT_EQ(rules.size(), std::size(kFunctions));
  EXPECT_EQ(rules[kU].name, QStringLiteral("U"));
  EXPECT_EQ(rules[kP].name, QStringLiteral("P"));

  TrendViewSetting& s = reg.cfg.MeasureViews.Trend;
  s = TrendViewSetting();
  s.Trace[0] = 1;
  s.Function[0] = kP;
  s.Window[0] = 0;
  s.Color[0] = 0x00FF00;
  // The trend items follow the numeric items.
  const int at = kItemPos + model.GetNumNormItemNum() - 1;
  ASSERT_LT(at, kItemPos + kItemLimit);
  model.SetWord(static_cast<std::size_t>(at), std::bit_cast<std::uint32_t>(7.5f));
  CAssistantMeasureTrend& view = Open<CAssistantMeasureTrend>();

  ASSERT_TRUE(MeasureOnce());
  EXPECT_EQ(view.SendMessage(fw::WM_TREND_UPDATE, 0, 0), 1);
  CGraphWindow& g = view.Graph(0);
  g.Lock();
  const std::vector<GraphWord> points(g.trendData[0].begin(), g.trendData[0].end());
  g.Unlock();
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(points[0].AsFloat(), 7.5f);
}

}  // namespace second_model_test
