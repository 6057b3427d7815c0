#pragma once

// The world of the bar and matrix view tests on the simulator: one
// simulated QX7300E (four elements, motor and AUX inputs, harmonics)
// connected through the program's registry, a single update by the engine,
// and a view of the test in a window of its own, woken as the data thread
// wakes it.

#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "SimRunWorld.h"
#include "framework/Messages.h"
#include "framework/ui/UiTypes.h"
#include "framework/ui/Wnd.h"
#include "support/FakeApp.h"
#include "views/CMeasureViewBase.h"

// The prime block of the simulated QX7300E with motor and AUX inputs, as
// the simulator lays it out: the counter, six voltage and six current range
// records of three words, the motor and AUX records, the six integration
// states, then the element blocks of 17 words.
namespace simblock {
constexpr int kVoltageRecord = 1;
constexpr int kCurrentRecord = 19;
constexpr int kElements = 55;
constexpr int kElementWords = 17;
}  // namespace simblock

class BarMatrixSimWorld : public SimRunWorld {
 protected:
  explicit BarMatrixSimWorld(int logLevel = LogError) : SimRunWorld(logLevel) {}

  void SetUp() override {
    SimRunWorld::SetUp();
    modelKind = 14;
    CMeasureViewBase::SetPaintHook([this](int slot, std::int64_t number, const CMeasureViewBase*) {
      std::lock_guard lock(paintLock);
      painted.push_back({slot, number});
    });
  }
  void TearDown() override {
    if (view) view->DestroyWindow();
    host.DestroyWindow();
    Serve([] { return true; });
    CMeasureViewBase::SetPaintHook(nullptr);
    MeasureViewSlots::Get().Clear();
    SimRunWorld::TearDown();
  }

  bool Start() {
    return StartAndConnect(
        {QStringLiteral("/EQ:QX7300E"), QStringLiteral("/OPT:G6,MTR,AUX"), QStringLiteral("/PORT:0")}, 1, "500.0E-03");
  }
  // Puts a view of the test into a window of its own.
  template <class View>
  View& Open() {
    host.Create(0, fw::RECT{0, 0, 900, 420}, nullptr, 0, QStringLiteral("view"));
    auto* v = new View;
    view = v;
    v->CreateView(&host, 1, nullptr);
    v->MoveWindow(0, 0, 900, 420);
    host.ShowWindow(fw::SW_SHOW);
    v->OnInitialUpdate();
    return *v;
  }
  // One update by the engine's thread, moved into the controller's store;
  // the simulator then waits (a long update period) so that what it serves
  // afterwards belongs to the same update.
  bool SingleUpdate() {
    for (int attempt = 0; attempt < 5; ++attempt) {
      Control(0).send(":SIMulator:UPDate 500");
      messages.clear();
      if (Measure(0).StartMeasure(3) != 0) return false;
      const bool ended = Serve([&] { return Count(fw::WM_MEASURE_END) >= 1; });
      Control(0).send(":SIMulator:UPDate 600000");
      Measure(0).StopMeasure(2);
      if (!ended) return false;
      while (Measure(0).NumericInputCount() > 0)
        Measure(0).ConvertMeasureData(static_cast<int>(fw::WM_MEASURE_NUMERIC), false);
      snapshot = Measure(0).GetLatestData();
      if (snapshot.values.empty()) return false;
      // The waveform counter follows the update counter (no hold is on).
      if (Control(0).query(":WAV:DAT?").toInt() == snapshot.primeNo) return true;
    }
    return false;
  }
  // Wakes the view's update thread as the data thread does and waits for
  // the paint of that snapshot.
  bool WakeAndPaint(int slot) {
    {
      std::lock_guard lock(paintLock);
      painted.clear();
    }
    if (!MeasureViewSlots::Get().Wake(slot)) return false;
    return Serve([&] {
      std::lock_guard lock(paintLock);
      return std::any_of(painted.begin(), painted.end(),
                         [&](const auto& p) { return p.first == slot && p.second == snapshot.primeNo; });
    });
  }
  // Commands the instrument received (simulator commands excluded).
  int Commands() { return Control(0).query(":SIMulator:COUNt?").toInt(); }
  // Served values as text ("%.5E", "NAN" where there is none).
  std::vector<double> ServedValues(const QByteArray& query) {
    Control(0).send(":NUM:FORM ASC");
    std::vector<double> out;
    for (const QByteArray& v : Control(0).query(query).split(','))
      out.push_back(v.trimmed() == "NAN" ? std::numeric_limits<double>::quiet_NaN() : v.trimmed().toDouble());
    return out;
  }

  FakeApp app;
  fw::Wnd host;
  fw::Wnd* view = nullptr;
  CMeasureData snapshot;
  std::mutex paintLock;
  std::vector<std::pair<int, std::int64_t>> painted;
};
