// The display panel's rows in the parameter tree, built and refreshed for
// four simulated QX7306E (QXSim's instruments served from a thread of this
// process, over 127.0.0.1), against writing the same rows and cell texts
// straight into the tree in the same run. Both lists are timed: list A as
// the QX7306E has it, list B (the QX9600's 64 rows named by paths) with the
// same instruments presented as that model. A pass is the deferred load's
// build (rows, every instrument's column texts, greying) and one refresh of
// every instrument's cells; the straight pass adds the same rows, appends
// the same texts and updates the same cells. Building and refreshing read
// the drivers' records only: no command may reach an instrument meanwhile
// (counted in the traffic log of a first, untimed pass).
//
// ratio is the panel's time over the straight time, best passes of each,
// both in the main thread's processor time (a busy machine stretches the
// wall time, not that); the aim is at most 2. Run from the build folder: bench/bench_display_tree.
#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

#include "BenchSim.h"
#include "ProcessorTime.h"
#include "base/AppInterface.h"
#include "base/AppServices.h"
#include "base/LangText.h"
#include "controls/TreeEditTypes.h"
#include "core/CConfigData.h"
#include "core/ViewManager.h"
#include "instrument/EquipmentEntry.h"
#include "models/qx7300/CEqQX7300.h"
#include "panels/tree/CParameterTreeView.h"
#include "panels/display/CSettingDisplayTree.h"
#include "panels/base/SettingKey.h"
#include "BenchTarget.h"

namespace {

constexpr int kInstruments = 4;
constexpr int kPasses = 15;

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

// A QX7306E whose model presents itself with a function table's list.
class Instrument : public CEqQX7300 {
 public:
  int GetFunctionTableIndex() const override { return table; }
  int table = 1;
};

// QXSim's four QX7306E with harmonics; trafficLog empty: no log.
bool StartSim(bench::InProcessSim& sim, const QString& trafficLog) {
  return sim.start({QStringLiteral("/EQ:QX7306E"), QStringLiteral("/EQCOUNT:%1").arg(kInstruments),
                    QStringLiteral("/OPT:G6,DT,FQ,DA")},
                   trafficLog, kInstruments);
}

// The four instruments connected and registered, as one model or the other.
struct Registry {
  Instrument eq[kInstruments];
  CConfigData cfg;

  bool open(const bench::InProcessSim& sim) {
    for (int i = 0; i < kInstruments; ++i) {
      if (!bench::ConnectSim(eq[i], modelkind::QX7300E, sim.port(i), 0)) return false;
      EquipmentEntry e;
      e.Enable = true;
      e.Equipment = &eq[i];
      cfg.PutEquipmentEntry(i, e);
    }
    AppServices::Get().SetConfig(&cfg);
    return true;
  }
  void presentAs(int table, int kind) {
    for (int i = 0; i < kInstruments; ++i) {
      eq[i].table = table;
      EquipmentEntry e;
      cfg.GetEquipmentEntry(i, e);
      e.EqID = kind;
      cfg.PutEquipmentEntry(i, e);
    }
  }
  ~Registry() {
    AppServices::Get().SetConfig(nullptr);
    cfg.DropEquipmentEntries();
    for (Instrument& e : eq) e.EqDisconnect(false);
  }
};

class Host : public fw::Wnd {
 public:
  Host() { Create(0, fw::RECT{0, 0, 1280, 860}, nullptr, 0, QStringLiteral("bench")); }
};

// A fresh tree with the display group, registered as the program's.
struct Tree {
  explicit Tree(Host& host) {
    view = new CParameterTreeView;
    view->CreateView(&host, 1, nullptr);
    view->OnInitialUpdate();
    view->AddGroupItem(QStringLiteral("Display"), kSettingDisplay);
  }
  ~Tree() { view->DestroyWindow(); }
  CParameterTreeView* view = nullptr;
};

// What the straight pass writes: per shown row, its path or parent, its
// label, its column text, and each instrument's value.
struct Written {
  displaytree::TreeRow row;
  ParameterTree::Path path;
  QString label;
  QString columns;
  QString values[kInstruments];
};

std::vector<Written> TextsOf(bool qx9600) {
  std::vector<Written> out;
  DisplayRecords records[kInstruments];
  for (int k = 0; k < kInstruments; ++k) {
    CEquipment* model = AppServices::Get().Config()->GetEquipmentModel(k);
    records[k].display.Mask = -1;
    model->GetDisplayParam(&records[k].display, 0, 0, 0);
    displaytree::ReadPages(DisplayRecordRefs::Of(records[k]), k);
  }
  const int elements = AppServices::Get().Config()->GetEquipmentModel(0)->GetElementNum(false);
  for (const displaytree::TreeRow& row : displaytree::RowList(true, qx9600)) {
    if (!displaytree::Visible(row.item, records[0].display, records[0].display, records[0].vector, qx9600, true))
      continue;
    Written w{row, {}, GetLangText(3, row.textId), {}, {}};
    if (qx9600 && row.parent != -1 && row.parent != 2 && row.parent != 3) w.path = {row.item < 38 ? 2 : 3, row.parent};
    else w.path = {row.parent};
    for (int k = 0; k < kInstruments; ++k) {
      displaytree::ValueText(row.item, DisplayRecordRefs::Of(records[k]), 0, &w.values[k]);
      w.columns += w.values[k] + QString(elements + 1, kTreeCellSeparator);
    }
    out.push_back(w);
  }
  return out;
}

// The panel's pass: the deferred load's build and one refresh of every
// instrument's cells.
qint64 PanelPass(Host& host, const DisplayParam& own) {
  Tree tree(host);
  const double from = bench::ThreadProcessorNs();
  displaytree::BuildRows(own, 0);
  displaytree::RefreshAll(own, false);
  return qint64(bench::ThreadProcessorNs() - from);
}

// The same rows and texts written straight into a tree.
qint64 StraightPass(Host& host, const std::vector<Written>& rows) {
  Tree tree(host);
  CParameterTreeView* v = tree.view;
  const double from = bench::ThreadProcessorNs();
  for (const Written& w : rows) v->AddItemPath(kSettingDisplay, w.row.item, w.path, w.label);
  v->SetRedraw(false);
  for (const Written& w : rows) v->AppendItemColumnPath(kSettingDisplay, w.path, w.row.item, w.columns, false);
  v->SetRedraw(true);
  v->SetRedraw(false);
  for (const Written& w : rows)
    for (int k = 0; k < kInstruments; ++k)
      v->UpdateItemValuePath(kSettingDisplay, w.path, w.row.item, k, 0, w.values[k], &kItemStylePlain, true);
  v->SetRedraw(true);
  return qint64(bench::ThreadProcessorNs() - from);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  BenchApp benchApp;
  Host host;

  // No command while the tree is built and refreshed.
  {
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("traffic.log"));
    bench::InProcessSim sim;
    Registry reg;
    if (!StartSim(sim, log) || !reg.open(sim)) {
      std::fprintf(stderr, "cannot reach the simulated instruments\n");
      return 1;
    }
    DisplayParam own;
    own.Mask = -1;
    reg.eq[0].GetDisplayParam(&own, 0, 0, 0);
    const int before = bench::LoggedCommands(log);
    PanelPass(host, own);
    const int sent = bench::LoggedCommands(log) - before;
    std::printf("commands sent while the tree was built and refreshed: %d\n", sent);
    if (sent != 0) return 1;
  }

  bench::InProcessSim sim;
  Registry reg;
  if (!StartSim(sim, QString()) || !reg.open(sim)) {
    std::fprintf(stderr, "cannot reach the simulated instruments\n");
    return 1;
  }
  double worst = 0;
  // In every placement of this program's thread and the simulator's, as
  // the other benchmarks that talk to it (the passes themselves send
  // nothing, as checked above).
  bench::ForEachPlacementOfThread(sim.threadId(), [&](const bench::Placement& placement) {
  for (const bool listB : {false, true}) {
    reg.presentAs(listB ? 4 : 1, listB ? modelkind::QX9600 : modelkind::QX7300E);
    DisplayParam own;
    own.Mask = -1;
    reg.eq[0].GetDisplayParam(&own, 0, 0, 0);
    const std::vector<Written> rows = TextsOf(listB);
    qint64 panel = -1, straight = -1;
    for (int pass = 0; pass < kPasses; ++pass) {
      const qint64 p = PanelPass(host, own);
      const qint64 s = StraightPass(host, rows);
      if (panel < 0 || p < panel) panel = p;
      if (straight < 0 || s < straight) straight = s;
    }
    const double ratio = straight > 0 ? double(panel) / double(straight) : 0;
    worst = std::max(worst, ratio);
    std::printf("[%s] list %c: %zu rows, processor time: panel %.2f ms, straight %.2f ms, ratio %.2f, target <= 2: %s\n",
                placement.name, listB ? 'B' : 'A', rows.size(), double(panel) / 1e6, double(straight) / 1e6, ratio,
                ratio <= 2.0 ? "met" : "NOT MET");
  }
  });
  return bench::ReportTarget("display tree in every placement", worst <= 2.0);
}
