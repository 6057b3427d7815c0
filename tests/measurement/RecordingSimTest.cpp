// Recording a measurement of a simulated QX7300 and replaying the recording
// in the simulator: the engine's thread, controller 0 and the recording
// file as the program runs them, against the build's QXSim on free ports.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "RecordFile.h"
#include "SimHarness.h"
#include "base/AppServices.h"
#include "base/AppState.h"
#include "core/CConfigData.h"
#include "core/ConnectRegistry.h"
#include "framework/Messages.h"
#include "instrument/ConnectionSetting.h"
#include "instrument/EquipmentFactory.h"
#include "measurement/CMeasure.h"
#include "measurement/MeasureFrame.h"
#include "measurement/MeasureHooks.h"
#include "measurement/MeasureMessageQueue.h"
#include "measurement/MeasureRecorder.h"
#include "measurement/MeasureViewSlots.h"
#include "models/common/DataLayout.h"
#include "models/qx7300/CEqQX7300.h"
#include "models/qx7300/RegisterQX7300.h"
#include "support/MeasureSimWorld.h"
#include "support/SimProcess.h"
#include "support/TestEnv.h"
#include "support/TestLog.h"
#include "support/WaitUntil.h"

namespace recording_sim_test {

namespace {

constexpr int kNumeric = static_cast<int>(fw::WM_MEASURE_NUMERIC);
constexpr int kSlots = 22;
const std::vector<int> kTracesOn = {0, 1, 3};

using recordfile::Record;

std::vector<quint32> Bits(const std::vector<float>& values) {
  std::vector<quint32> out(values.size());
  std::memcpy(out.data(), values.data(), values.size() * 4);
  return out;
}

// The data sizes of instrument 1's replies to ":NUM:PRIM? <mask>" in the
// traffic log, in order.
std::vector<int> PrimeReplySizes(const QString& logPath, int mask) {
  QFile f(logPath);
  std::vector<int> sizes;
  if (!f.open(QIODevice::ReadOnly)) return sizes;
  static const QRegularExpression bytes(QStringLiteral("<(\\d+) bytes>"));
  bool asked = false;
  for (const QByteArray& raw : f.readAll().split('\n')) {
    const QString line = QString::fromLatin1(raw);
    if (!line.contains(QStringLiteral(" [1] "))) continue;
    if (line.contains(QStringLiteral(" > "))) {
      asked = line.endsWith(QStringLiteral("NUM:PRIM? %1").arg(mask));
    } else if (asked && line.contains(QStringLiteral(" < "))) {
      const auto m = bytes.match(line);
      if (m.hasMatch()) sizes.push_back(m.captured(1).toInt());
      asked = false;
    }
  }
  return sizes;
}

class RecordingSim : public testsim::MeasureSimWorld {
 protected:
  RecordingSim() : MeasureSimWorld(RegisterQX7300Driver) {}
  bool Connect(testsim::SimProcess& sim) { return MeasureSimWorld::Connect(sim, 7); }
  CEqQX7300* Model() const { return Entry0<CEqQX7300>(); }

  // A continuous run with the wave view open and three traces on; the
  // numeric reports are converted as the data thread would. Returns the
  // snapshots in conversion order once `done` holds (bounded).
  std::vector<std::vector<quint32>> Run(const std::function<bool(int numeric, int waveSets)>& done) {
    for (int t : kTracesOn) cfg->MeasureViews.Wave[0].Ch[t] = 1;
    EXPECT_TRUE(MeasureViewSlots::Get().Register(6, MeasureViewSlot{}));
    std::vector<std::vector<quint32>> snapshots;
    int sets = 0;
    int lastWaveNo = -1;
    EXPECT_EQ(Measure().StartMeasure(1), 0);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    while (!done(int(snapshots.size()), sets) && std::chrono::steady_clock::now() < end) {
      for (CMeasureMessage& m : TakeMeasureMessages()) {
        if (m.code != kNumeric) continue;
        Measure().ConvertMeasureData(kNumeric, false);
        snapshots.push_back(Bits(Measure().GetLatestData().values));
      }
      const std::vector<CMeasureData> waves = Measure().GetWaveStore();
      if (!waves.empty() && waves[0].dataNo != lastWaveNo) {
        lastWaveNo = waves[0].dataNo;
        if (sets++ == 0) firstSetAt = int(snapshots.size());
        waveSets.push_back(waves);
      }
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    Measure().StopMeasure(2);
    return snapshots;
  }

  std::vector<std::vector<CMeasureData>> waveSets;
  int firstSetAt = 0;  // snapshots converted when the first wave set came
};

}  // namespace

// With the switch on a run writes the pair: one numeric record per
// converted snapshot, equal to it and to the prime replies on the wire,
// 22 wave records per set (19 empty with three traces on), and the model's
// setup image as the last 48640 bytes. Replayed, the simulator serves the
// same words with its own running counter, the recorded traces and the
// recorded setup image.
TEST_F(RecordingSim, ARecordedRunIsReplayedAsRecorded) {
  const QString trafficLog = QDir(testenv::makeDir(QStringLiteral("sim"))).filePath(QStringLiteral("traffic.log"));
  std::vector<std::vector<quint32>> recorded;
  QString dataFile;
  std::vector<Record> records;
  QByteArray trailer;
  {
    // Without the harmonics options: the engine then lays out the whole
    // block the instrument sends (no harmonic list of the instrument's own).
    testsim::SimProcess sim({QStringLiteral("/EQ:QX7300"), QStringLiteral("/UPDATE:100"),
                             QStringLiteral("/OPT:DT,FQ,DA,MTR,AUX"), QStringLiteral("/LOG:") + trafficLog});
    ASSERT_TRUE(sim.ready()) << sim.errors().toStdString();
    // The rate goes into the recorded setup, so the replay runs at it too.
    simtest::Client client;
    ASSERT_TRUE(client.connectAndLogin(quint16(sim.simPort(0))));
    client.send(":RATE 100.0E-03");
    ASSERT_EQ(client.query("*OPC?"), "1");
    ASSERT_TRUE(Connect(sim));
    cfg->Settings.CreateBinary = 1;
    // Numeric records after the first wave set, so that the replay has a
    // set to serve.
    recorded = Run([&](int numeric, int sets) { return sets >= 1 && numeric >= 6 && numeric >= firstSetAt + 3; });
    ASSERT_GE(recorded.size(), 6u);
    ASSERT_FALSE(waveSets.empty());
    dataFile = Measure().Recorder().DataFileName();
    ASSERT_TRUE(QFile::exists(Measure().Recorder().SettingsFileName()));
    QFile f(dataFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    records = recordfile::Read(f.readAll(), &trailer);
    ASSERT_NE(Model(), nullptr);
    ASSERT_EQ(trailer.size(), MeasureRecorder::kSetupImageBytes);
    EXPECT_EQ(0, std::memcmp(trailer.constData(), Model()->SystemSetup.data(), std::size_t(trailer.size())));

    const int mask = Measure().GetPrimeRequest().requestMask;
    const std::vector<int> wire = PrimeReplySizes(trafficLog, mask);
    std::size_t numeric = 0;
    int waveRecords = 0, empty = 0;
    for (const Record& r : records) {
      if (r.tag == MeasureRecorder::kNumericTag) {
        ASSERT_LT(numeric, recorded.size());
        EXPECT_EQ(r.selector, quint32(mask));
        EXPECT_EQ(r.words, recorded[numeric]) << "record " << numeric;
        ASSERT_LT(numeric, wire.size());
        EXPECT_EQ(int(r.words.size()) * 4, wire[numeric]);
        ++numeric;
      } else {
        EXPECT_EQ(r.selector, quint32(waveRecords % kSlots));
        ++waveRecords;
        empty += r.words.empty();
      }
    }
    EXPECT_EQ(numeric, recorded.size());
    ASSERT_GE(waveRecords, kSlots);
    EXPECT_EQ(waveRecords % kSlots, 0);
    EXPECT_EQ(empty, waveRecords / kSlots * 19);
    Disconnect();
  }

  // The replay.
  std::vector<std::vector<quint32>> numericWords;
  for (const Record& r : records)
    if (r.tag == MeasureRecorder::kNumericTag) numericWords.push_back(r.words);
  const std::size_t loop = numericWords.size();
  waveSets.clear();
  InstallMeasurementHooks(*cfg);
  testsim::SimProcess replay({QStringLiteral("/EQ:QX8500"), QStringLiteral("/UPDATE:100"),
                              QStringLiteral("/DATA:\"") + dataFile + QLatin1Char('"')});
  ASSERT_TRUE(replay.ready()) << replay.errors().toStdString();
  ASSERT_TRUE(Connect(replay)) << "the recorded identity (a QX7300) answers, not /EQ:";
  simtest::Client client;
  ASSERT_TRUE(client.connectAndLogin(quint16(replay.simPort(0))));
  client.send(":COMM:HEAD OFF");
  const QByteArray image = client.queryBlock(":SYST:SET?");
  ASSERT_EQ(image.size(), MeasureRecorder::kSetupImageBytes);
  std::vector<std::uint8_t> host(image.begin(), image.end());
  CEqQX7300::swapSystemSetup(host);
  EXPECT_EQ(0, std::memcmp(host.data(), trailer.constData(), host.size())) << "the recorded image, in wire order";

  cfg->Settings.CreateBinary = 0;
  const int skipsBefore = testlog::Count(QStringLiteral("Before("));
  auto isRecorded = [&](const std::vector<CMeasureData>& set) {
    if (set.size() != std::size_t(kSlots)) return false;
    for (int t : kTracesOn) {
      const std::vector<quint32> got = Bits(set[std::size_t(t)].values);
      bool found = false;
      for (const Record& r : records)
        found = found || (r.tag == MeasureRecorder::kWaveTag && r.selector == quint32(t) && r.words == got);
      if (!found || got.empty()) return false;
    }
    return true;
  };
  const std::vector<std::vector<quint32>> replayed = Run([&](int numeric, int) {
    return numeric >= int(2 * loop + 2) && std::any_of(waveSets.begin(), waveSets.end(), isRecorded);
  });
  ASSERT_GE(replayed.size(), 2 * loop + 2);
  // Each snapshot is a record but word 0; word 0 is the instrument's
  // counter, one step per record, on across the loop.
  int gaps = 0;
  for (std::size_t i = 0; i < replayed.size(); ++i) {
    const std::vector<quint32>& s = replayed[i];
    std::size_t match = loop;
    for (std::size_t k = 0; k < loop; ++k) {
      const std::vector<quint32>& r = numericWords[k];
      if (r.size() == s.size() && std::equal(r.begin() + 1, r.end(), s.begin() + 1)) match = k;
    }
    ASSERT_LT(match, loop) << "snapshot " << i << " is no record";
    // The record of update u is record u % loop, and word 0 is u.
    EXPECT_EQ(s[0] % loop, match) << "snapshot " << i;
    if (i > 0) {
      EXPECT_GE(s[0], replayed[i - 1][0]);
      gaps += s[0] != replayed[i - 1][0] + 1;
    }
  }
  EXPECT_EQ(testlog::Count(QStringLiteral("Before(")) - skipsBefore, gaps)
      << "a skip is logged only where an update was missed";
  // A replayed wave set is a recorded one, trace for trace.
  EXPECT_TRUE(std::any_of(waveSets.begin(), waveSets.end(), isRecorded));
}

}  // namespace recording_sim_test
