// The parameter tree's cell updates as a reload shows them: 40 cells spread
// over the tree get a changed value in the fading highlight, then the fade
// timer ticks once over the 40 fading cells. The tree has four instruments
// of seven elements (33 columns); one tree holds 2,000 rows, the other 50,
// and both are timed in the same run, pass for pass.
//
// ratio_2000_to_50 is the large tree's time over the small one's, both in
// the main thread's processor time: the cost of finding a row and its cell
// must not grow with the tree. The aim is at most 1.5.
#include <benchmark/benchmark.h>

#include "BenchRuns.h"
#include "BenchTarget.h"
#include "ProcessorTime.h"

#include <QApplication>

#include <memory>
#include <vector>

#include "base/AppInterface.h"
#include "base/AppServices.h"
#include "core/CConfigData.h"
#include "core/ViewManager.h"
#include "framework/Messages.h"
#include "instrument/CEquipment.h"
#include "instrument/EquipmentEntry.h"
#include "panels/tree/CParameterTreeView.h"

namespace {

constexpr int kInstruments = 4;
constexpr int kElements = 7;
constexpr int kRowsPerGroup = 25;
constexpr int kUpdatedCells = 40;

class BenchApp : public CAppInterface {
 public:
  BenchApp() { CurrentMode = AppModeSetting; }
  fw::LRESULT SwitchMode(int mode, int) override { return mode; }
  void CloseOtherGraphView(int) override {}
  void StopAutoRange(int) override {}
  void StopCpuCheckThread() override {}
  void FinishApplication() override {}
  bool OnCmdMsg(fw::UINT) override { return false; }
  bool GetAppText(QString&, int) const override { return false; }
};

class SevenElements : public CEquipment {
 public:
  int GetElementNum(bool) const override { return kElements; }
};

class Host : public fw::Wnd {
 public:
  Host() { Create(0, fw::RECT{0, 0, 1280, 860}, nullptr, 0, QStringLiteral("bench")); }
};

// A tree of `rows` rows in groups of 25, every row with a value in each of
// its 32 cells, and the 40 (group, item, instrument, element) cells a pass
// updates, spread evenly over the rows.
struct Tree {
  explicit Tree(int rows) {
    view = new CParameterTreeView;
    view->CreateView(&host, 1, nullptr);
    view->OnInitialUpdate();
    const int groups = rows / kRowsPerGroup;
    for (int g = 0; g < groups; ++g) {
      view->AddGroupItem(QStringLiteral("Group %1").arg(g), g);
      for (int i = 1; i <= kRowsPerGroup; ++i) {
        view->AddItem(g, i, -1, QStringLiteral("Parameter %1").arg(i));
        for (int c = 1; c < kTreeMaxColumns; ++c) view->AppendItemColumn(g, -1, i, QStringLiteral("OFF"), false);
      }
      view->Tree().Expand(view->GroupItem(g), fw::TVE_EXPAND);
    }
    for (int n = 0; n < kUpdatedCells; ++n) {
      const int row = n * rows / kUpdatedCells;
      cells.push_back(Cell{row / kRowsPerGroup, row % kRowsPerGroup + 1, n % kInstruments, n % (kElements + 1)});
    }
  }
  ~Tree() { view->DestroyWindow(); }

  // One reload's updates and one fade tick.
  void Pass(int round) {
    const QString text = round % 2 ? QStringLiteral("ON") : QStringLiteral("OFF");
    for (const Cell& c : cells)
      view->UpdateItemValue(c.group, -1, c.item, c.equipment, c.element, text, &kItemStyleChanged, true);
    view->SendMessage(fw::WM_TIMER, CParameterTreeView::kFadeTimer, 0);
  }

  struct Cell {
    int group, item, equipment, element;
  };
  Host host;
  CParameterTreeView* view = nullptr;
  std::vector<Cell> cells;
};

void BM_ParameterTreeUpdateAndFade(benchmark::State& state) {
  BenchApp app;
  CConfigData config;
  for (int i = 0; i < kInstruments; ++i) {
    EquipmentEntry entry;
    entry.Enable = true;
    entry.EqID = 7;
    entry.Equipment = new SevenElements;
    config.PutEquipmentEntry(i, entry);
  }
  AppServices::Get().SetConfig(&config);
  {
    Tree large(2000);
    Tree small(50);
    double largeNs = 0, smallNs = 0;
    int round = 0;
    for (auto _ : state) {
      double from = bench::ThreadProcessorNs();
      large.Pass(round);
      largeNs += bench::ThreadProcessorNs() - from;
      from = bench::ThreadProcessorNs();
      small.Pass(round);
      smallNs += bench::ThreadProcessorNs() - from;
      ++round;
    }
    state.counters["us_per_pass_2000"] = round ? largeNs / round / 1e3 : 0;
    state.counters["us_per_pass_50"] = round ? smallNs / round / 1e3 : 0;
    state.counters["ratio_2000_to_50"] = smallNs > 0 ? largeNs / smallNs : 0;
  }
  AppServices::Get().SetConfig(nullptr);
}

}  // namespace

BENCHMARK(BM_ParameterTreeUpdateAndFade)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  bench::KeptRuns runs;
  benchmark::RunSpecifiedBenchmarks(&runs);
  benchmark::Shutdown();
  const double ratio = runs.Counter("BM_ParameterTreeUpdateAndFade", "ratio_2000_to_50");
  if (ratio < 0) return 1;
  return bench::ReportFigure("parameter tree, 2,000 rows over 50", ratio,
                             runs.Counter("BM_ParameterTreeUpdateAndFade", "us_per_pass_50"), "at most 1.5",
                             ratio <= 1.5);
}
