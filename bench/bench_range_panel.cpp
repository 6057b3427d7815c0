// How close the range panel's tree comes to writing its cells directly.
// Four simulated QX7306E with every option (modules 50, 50, 50, 5, 5, 5)
// are connected; the range panel builds its rows and cells in a parameter
// tree and then refreshes every cell once (LoadAllElementData). The same
// rows and cell texts are then written straight into a second tree (rows,
// one column text per row, then one update per cell, as the refresh does).
// It prints both in milliseconds of the main thread's processor time (a
// busy machine leaves that alone, where it stretches the wall time) and
// their ratio (target: at most 2), and checks that the simulator's traffic log got no command meanwhile:
// the model's gets read stored settings. Run from the build folder:
// bench/bench_range_panel.
#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

#include "BenchSim.h"
#include "base/AppInterface.h"
#include "base/AppServices.h"
#include "core/CConfigData.h"
#include "instrument/EquipmentEntry.h"
#include "models/qx7300/CEqQX7300.h"
#include "panels/tree/CParameterTreeView.h"
#include "panels/range/CSettingRange.h"
#include "panels/kit/PanelKit.h"
#include "panels/range/RangeTreeItemTable.h"
#include "panels/base/SettingKey.h"
#include "BenchTarget.h"
#include "Placement.h"
#include "ProcessorTime.h"

namespace {

constexpr int kInstruments = 4;
constexpr int kRepeats = 5;

class BenchApp : public CAppInterface {
 public:
  BenchApp() { CurrentMode = 1; }
  fw::LRESULT SwitchMode(int mode, int) override { return mode; }
  void CloseOtherGraphView(int) override {}
  void StopAutoRange(int) override {}
  void StopCpuCheckThread() override {}
  void FinishApplication() override {}
  bool OnCmdMsg(fw::UINT) override { return false; }
  bool GetAppText(QString&, int) const override { return false; }
};

class Host : public fw::Wnd {
 public:
  Host() { Create(0, fw::RECT{0, 0, 1280, 860}, nullptr, 0, QStringLiteral("bench")); }
};

struct View {
  View() {
    view = new CParameterTreeView;
    view->CreateView(&host, 1, nullptr);
    view->OnInitialUpdate();
  }
  ~View() { view->DestroyWindow(); }
  Host host;
  CParameterTreeView* view = nullptr;
};

// One row's label and cells as the panel left them.
struct RowText {
  int item = 0;
  ParameterTree::Path path;
  QStringList cells;
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  BenchApp app;
  QTemporaryDir dir;
  const QString log = dir.filePath(QStringLiteral("traffic.log"));
  QProcess simProcess;
  const std::vector<int> ports =
      bench::StartSim(simProcess, {QStringLiteral("/EQ:QX7306E"), QStringLiteral("/EQCOUNT:%1").arg(kInstruments),
                                   QStringLiteral("/OPT:G6,DT,FQ,DA,EX,AUX,HS,MTR,CC,EC,PD"),
                                   QStringLiteral("/MODULES:50,50,50,5,5,5"), QStringLiteral("/LOG:") + log});
  if (static_cast<int>(ports.size()) < kInstruments) {
    std::fprintf(stderr, "QXSim did not start\n");
    return 1;
  }
  CConfigData cfg;
  // The registry owns its model objects.
  std::vector<CEqQX7300*> models;
  for (int i = 0; i < kInstruments; ++i) {
    models.push_back(new CEqQX7300);
    if (!bench::ConnectSim(*models.back(), 14, ports[static_cast<std::size_t>(i)], 0) || models.back()->Load() != 0) {
      std::fprintf(stderr, "instrument %d did not connect\n", i);
      return 1;
    }
    EquipmentEntry entry;
    entry.Enable = true;
    entry.EqID = 14;
    entry.Equipment = models.back();
    cfg.PutEquipmentEntry(i, entry);
  }
  AppServices::Get().SetConfig(&cfg);
  AppServices::Get().SetActiveSettingTarget([] { return std::pair<int, int>(1, 1); });
  RegisterSettingRange();

  // In every placement of this program and QXSim, as the other benchmarks
  // that talk to it (the refresh itself must send nothing: counted below).
  bool met = true;
  int commandsAll = 0;
  bench::ForEachPlacement(pid_t(simProcess.processId()), [&](const bench::Placement& placement) {
  double panelMs = -1, directMs = -1;
  int commands = -1;
  std::size_t rowCount = 0, filled = 0;
  for (int r = 0; r < kRepeats; ++r) {
    // The panel: its rows and cells, then one refresh of every cell.
    std::vector<RowText> rows;
    {
      View tree;
      RegisterParameterTreeView(tree.view);
      Host page;
      CSettingRange panel;
      panel.Create(CSettingRange::kTemplateId, &page);
      panel.LoadTreeItems(1);
      panel.KillTimer(1);
      const int before = bench::LoggedCommands(log);
      const double from = bench::ThreadProcessorNs();
      panel.LoadTreeItems(2);
      panel.LoadAllElementData(false, nullptr);
      const double ms = (bench::ThreadProcessorNs() - from) / 1e6;
      commands = bench::LoggedCommands(log) - before;
      if (panelMs < 0 || ms < panelMs) panelMs = ms;
      for (const rangetree::TreeRow& row : rangetree::Rows()) {
        if (!panel.RowExists(row.itemId)) continue;
        RowText text{row.itemId, rangetree::PathOf(row.itemId), {}};
        for (int i = 0; i < kInstruments; ++i)
          for (int el = 0; el <= 6; ++el) {
            QString cell;
            tree.view->GetItemValuePath(kSettingRange, text.path, row.itemId, i, el, &cell);
            text.cells << cell;
          }
        if (r == kRepeats - 1)
          for (const QString& c : text.cells) filled += c.isEmpty() ? 0 : 1;
        rows.push_back(text);
      }
      rowCount = rows.size();
      panel.ClearInstance(1);
      panel.DestroyWindow();
      RegisterParameterTreeView(nullptr);
    }
    // The same texts straight into a tree.
    {
      View tree;
      const double from = bench::ThreadProcessorNs();
      tree.view->AddGroupItem(QStringLiteral("Range"), kSettingRange);
      for (const RowText& row : rows) tree.view->AddItemPath(kSettingRange, row.item, row.path, QStringLiteral("row"));
      for (const RowText& row : rows)
        tree.view->AppendItemColumnPath(kSettingRange, row.path, row.item, row.cells.join(QChar(0x1F)), false);
      for (const RowText& row : rows)
        for (int i = 0; i < kInstruments; ++i)
          for (int el = 0; el <= 6; ++el)
            tree.view->UpdateItemValuePath(kSettingRange, row.path, row.item, i, el,
                                           row.cells[i * 7 + el], &kItemStylePlain, false);
      const double ms = (bench::ThreadProcessorNs() - from) / 1e6;
      if (directMs < 0 || ms < directMs) directMs = ms;
    }
  }
  std::printf("[%s]\n", placement.name);
  std::printf("rows: %zu, cells with a text in the last run: %zu\n", rowCount, filled);
  std::printf("range panel tree build + LoadAllElementData: %.2f ms of processor time\n", panelMs);
  std::printf("the same cells written straight into the tree: %.2f ms of processor time\n", directMs);
  const double ratio = directMs > 0 ? panelMs / directMs : 0.0;
  std::printf("ratio: %.2f, target at most 2: %s\n", ratio, ratio <= 2.0 ? "met" : "NOT MET");
  std::printf("commands in the traffic log meanwhile: %d\n", commands);
  met = met && ratio <= 2.0;
  commandsAll += commands;
  });
  AppServices::Get().SetConfig(nullptr);
  for (CEqQX7300* m : models) m->EqDisconnect(false);
  simProcess.kill();
  simProcess.waitForFinished(5000);
  // A command meanwhile means the refresh asked the instruments: the
  // figure then times the traffic, not the tree.
  if (commandsAll != 0) return 1;
  return bench::ReportTarget("range panel over direct writes in every placement", met);
}
