// The Motor/AUX panel's branch of the parameter tree as the setting mode
// shows it: four QX9600s of seven elements, both units with their motor
// option, 313 items. One pass builds the branch through the panel (rows,
// one value column per instrument, the grey cells) and refreshes every
// cell once; the baseline writes the same rows and cell texts straight into
// another tree in the same pass.
//
// ratio_panel_to_direct is the panel's median pass over the baseline's
// median pass, both in the main thread's processor time (a busy machine
// stretches the wall time, not that): what the item table, the value
// texts and the enabling rules add to the tree's own work. The aim is at
// most 2. Medians, because a pass now and then pays for a cold cache or a
// page fault, and a mean then follows those passes rather than the work
// (the ratio of the means is printed beside it).
#include <benchmark/benchmark.h>

#include "BenchRuns.h"
#include "BenchTarget.h"
#include "ProcessorTime.h"

#include <QApplication>

#include <algorithm>
#include <array>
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
#include "panels/motor/CSettingMotorAux.h"
#include "panels/motor/MotorAuxItemTable.h"
#include "panels/base/SettingKey.h"

namespace {

constexpr int kInstruments = 4;
constexpr int kElements = 7;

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

ParamItem Choices(const QStringList& texts, int current) {
  ParamItem item;
  item.kind = 2;
  for (const QString& t : texts) item.AddText(t);
  item.current = current;
  return item;
}
ParamItem Number(int kind, double value, double lower, double upper) {
  ParamItem item;
  item.kind = kind;
  if (kind == 6)
    item.AddIntRange(static_cast<int>(value), static_cast<int>(lower), static_cast<int>(upper));
  else
    item.AddRealRange(value, lower, upper);
  return item;
}

// A QX9600 whose stored Motor/AUX settings are filled once.
class Qx9600 : public CEquipment {
 public:
  Qx9600() {
    const QStringList onOff = {"OFF", "ON"}, sense = {"Analog", "Pulse"}, ranges = {"1V", "2V", "5V", "10V", "20V"};
    MotorAuxParam& r = record_;
    r.MotorOption = r.MotorOption2 = true;
    for (size_t u = 0; u < 2; ++u) {
      r.MtrConfig[u] = Choices({"Single(Pulse)", "Single(Analog)", "Double", "Auxiliary"}, 2);
      r.EAngleState[u] = Choices(onOff, 1);
    }
    for (size_t m = 0; m < 2; ++m) {
      r.SpeedScaling[m] = r.TorqueScaling[m] = r.PmScaling[m] = Number(7, 1.0, 0.0001, 99999.9999);
      r.SpeedUnit[m] = QStringLiteral("rpm");
      r.TorqueUnit[m] = QStringLiteral("Nm");
      r.PmUnit[m] = QStringLiteral("W");
      r.SpeedSenseType[m] = r.TorqueSenseType[m] = Choices(sense, static_cast<int>(m));
      r.SpeedAutoRange[m] = r.TorqueAutoRange[m] = Choices(onOff, 0);
      r.SpeedRange[m] = r.TorqueRange[m] = Choices(ranges, 3);
      r.SpeedLineFilter[m] = r.TorqueLineFilter[m] = Choices({"OFF", "100Hz", "500Hz", "1kHz"}, 0);
      r.SpeedNoiseFilter[m] = r.TorqueNoiseFilter[m] = Choices({"OFF", "10kHz", "100kHz", "1MHz"}, 0);
      r.SyncSource[m] = Choices({"U1", "I1", "Ext Clk", "None"}, 0);
    }
    for (MotorSensorDetail& d : r.SensorDetail) {
      d.Pole = Choices({"1", "2", "3", "4"}, 3);
      d.SyncSpeedSource = Choices({"U1", "I1"}, 0);
      for (ParamItem* p : {&d.LinearA, &d.LinearB, &d.CalcP1X, &d.CalcP1Y, &d.CalcP2X, &d.CalcP2Y})
        *p = Number(11, 1.5, -1e6, 1e6);
      d.PulseCount = Number(6, 60, 1, 9999);
      d.RatedFreqUpper = Number(6, 15000, 1, 100000000);
      d.RatedFreqLower = Number(6, 5000, 1, 100000000);
      for (ParamItem* p : {&d.RatedUpper, &d.RatedLower, &d.PulseRangeUpper, &d.PulseRangeLower})
        *p = Number(7, 50.0, -10000, 10000);
    }
    r.EAngleCorrection = Number(7, -12.5, -180, 180);
    r.EAngleEnterTarget = Choices({"U1", "I1"}, 0);
    r.HarmTrigger = Choices({"Hrm1:Z Phase1(ChD)\nHrm2:Z Phase3(ChH)", "Hrm1:Z Phase3(ChH)\nHrm2:Z Phase1(ChD)"}, 0);
    for (size_t k = 0; k < 4; ++k) {
      r.AuxName[k] = QStringLiteral("Aux%1").arg(k + 1);
      r.AuxUnit[k] = QStringLiteral("V");
      r.AuxScaling[k] = Number(7, 1.0, 0.0001, 99999.9999);
      r.AuxSenseType[k] = Choices(sense, k < 2 ? 0 : 1);
      r.AuxAutoRange[k] = Choices(onOff, 0);
      r.AuxRange[k] = Choices(ranges, 2);
      r.AuxNoiseFilter[k] = Choices({"OFF", "10kHz"}, 0);
      for (ParamItem* p : {&r.AuxDetail[k].LinearA, &r.AuxDetail[k].LinearB, &r.AuxDetail[k].CalcP1X,
                           &r.AuxDetail[k].CalcP1Y, &r.AuxDetail[k].CalcP2X, &r.AuxDetail[k].CalcP2Y,
                           &r.AuxDetail[k].PulseRangeUpper, &r.AuxDetail[k].PulseRangeLower})
        *p = Number(11, 2.0, -1e6, 1e6);
    }
    r.AuxLineFilter = {Choices({"OFF", "1kHz"}, 0), Choices({"OFF", "1kHz"}, 0)};
  }
  int GetElementNum(bool) const override { return kElements; }
  bool IsMotorEnable() const override { return true; }
  bool IsMotorEnable2() const override { return true; }
  int GetMotorAuxParam(MotorAuxParam* record, int, int, int) override {
    const auto mask = record->Mask;
    *record = record_;
    record->Mask = mask;
    return 0;
  }

 private:
  MotorAuxParam record_;
};

class Host : public fw::Wnd {
 public:
  Host() { Create(0, fw::RECT{0, 0, 1280, 860}, nullptr, 0, QStringLiteral("bench")); }
};

std::unique_ptr<CParameterTreeView, void (*)(CParameterTreeView*)> NewTree(Host& host) {
  auto* view = new CParameterTreeView;
  view->CreateView(&host, 1, nullptr);
  view->OnInitialUpdate();
  return {view, [](CParameterTreeView* v) { v->DestroyWindow(); }};
}

// The cell texts of every row for every instrument, as the panel shows them.
struct Texts {
  std::vector<std::vector<QString>> rows;  // [row][instrument]
  explicit Texts(const std::vector<Qx9600*>& instruments) {
    const auto& table = motoraux::MotorAuxItemTable();
    rows.resize(table.size());
    for (size_t row = 0; row < table.size(); ++row) {
      for (const auto& eq : instruments) {
        MotorAuxParam r;
        eq->GetMotorAuxParam(&r, motoraux::UnitOf(table[row].ItemId), 0, 0);
        QString text;
        motoraux::ValueText(table[row].ItemId, r, text);
        rows[row].push_back(text);
      }
    }
  }
};

// The baseline: the same rows and texts written straight into the tree, then
// every cell rewritten once.
void WriteDirect(CParameterTreeView& view, const Texts& texts) {
  const auto& table = motoraux::MotorAuxItemTable();
  view.AddGroupItem(QStringLiteral("Motor/AUX"), kSettingMotorAux);
  for (size_t row = 0; row < table.size(); ++row)
    view.AddItemPath(kSettingMotorAux, table[row].ItemId, motoraux::ItemPath(static_cast<int>(row)),
                     QStringLiteral("Item"));
  view.SetRedraw(false);
  for (size_t row = 0; row < table.size(); ++row) {
    if (!table[row].HasValue) continue;
    QString text;
    for (const QString& cell : texts.rows[row]) text += cell + QString(kElements + 1, kTreeCellSeparator);
    view.AppendItemColumnPath(kSettingMotorAux, motoraux::ItemPath(static_cast<int>(row)), table[row].ItemId, text,
                              false);
  }
  for (int eq = 0; eq < kInstruments; ++eq)
    for (size_t row = 0; row < table.size(); ++row)
      if (table[row].HasValue)
        view.UpdateItemValuePath(kSettingMotorAux, motoraux::ItemPath(static_cast<int>(row)), table[row].ItemId, eq,
                                 0, texts.rows[row][static_cast<size_t>(eq)], &kItemStylePlain, false);
  view.SetRedraw(true);
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 != 0 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void BM_MotorAuxTreeBuildAndRefresh(benchmark::State& state) {
  BenchApp app;
  CConfigData config;
  // The configuration owns the model objects.
  std::vector<Qx9600*> instruments;
  for (int i = 0; i < kInstruments; ++i) {
    instruments.push_back(new Qx9600);
    EquipmentEntry entry;
    entry.Enable = true;
    entry.EqID = 17;
    entry.Equipment = instruments.back();
    config.PutEquipmentEntry(i, entry);
  }
  AppServices::Get().SetConfig(&config);
  RegisterSettingMotorAux();
  {
    Host host;
    const Texts texts(instruments);
    double panelNs = 0, directNs = 0;
    std::vector<double> panelPasses, directPasses;
    int passes = 0;
    for (auto _ : state) {
      {
        auto view = NewTree(host);
        CSettingMotorAux panel;
        panel.Create(CSettingMotorAux::kTemplateId, &host);
        const double from = bench::ThreadProcessorNs();
        panel.StartLoadData(1);
        panel.LoadTreeItems(2);
        panel.RefreshTreeItems(false, 0);
        const double ns = bench::ThreadProcessorNs() - from;
        panelNs += ns;
        panelPasses.push_back(ns);
        // The branch holds what the baseline writes: the last instrument's
        // cell of the last MTR2 item.
        QString last;
        view->GetItemValuePath(kSettingMotorAux, motoraux::ItemPath(motoraux::RowOf(1262)), 1262, kInstruments - 1, 0,
                               &last);
        if (last != texts.rows[static_cast<size_t>(motoraux::RowOf(1262))].back()) state.SkipWithError("branch incomplete");
        panel.ClearInstance(1);
        panel.DestroyWindow();
      }
      {
        auto view = NewTree(host);
        const double from = bench::ThreadProcessorNs();
        WriteDirect(*view, texts);
        const double ns = bench::ThreadProcessorNs() - from;
        directNs += ns;
        directPasses.push_back(ns);
      }
      ++passes;
    }
    state.counters["ms_per_pass_panel"] = passes ? panelNs / passes / 1e6 : 0;
    state.counters["ms_per_pass_direct"] = passes ? directNs / passes / 1e6 : 0;
    const double panelMedian = Median(panelPasses);
    const double directMedian = Median(directPasses);
    state.counters["ratio_of_means"] = directNs > 0 ? panelNs / directNs : 0;
    state.counters["ratio_panel_to_direct"] = directMedian > 0 ? panelMedian / directMedian : 0;
  }
  AppServices::Get().SetConfig(nullptr);
}

}  // namespace

BENCHMARK(BM_MotorAuxTreeBuildAndRefresh)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  bench::KeptRuns runs;
  benchmark::RunSpecifiedBenchmarks(&runs);
  benchmark::Shutdown();
  const double ratio = runs.Counter("BM_MotorAuxTreeBuildAndRefresh", "ratio_panel_to_direct");
  if (ratio < 0) return 1;
  return bench::ReportFigure("Motor/AUX branch, panel over direct writes", ratio,
                             runs.Counter("BM_MotorAuxTreeBuildAndRefresh", "ms_per_pass_direct"), "at most 2",
                             ratio <= 2.0);
}
