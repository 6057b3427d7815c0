// Every simulated profile the program records: a measurement recorded by
// the engine as the program runs it, packed into a demo package by the
// program's own package code, extracted and played back by QXSim; the
// program's stores then hold the recorded numeric blocks in order, looping,
// and the recorded wave sets. A data folder that fills up leaves a file
// that ends on a whole record.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <functional>
#include <ostream>

#include "RecordFile.h"
#include "SimHarness.h"
#include "core/CConfigData.h"
#include "framework/Messages.h"
#include "instrument/ModelIdentTable.h"
#include "measurement/CMeasure.h"
#include "measurement/MeasureRecorder.h"
#include "measurement/MeasureViewSlots.h"
#include "models/common/ModelRegistry.h"
#include "models/qx410/RegisterQX410.h"
#include "models/qx600/RegisterQX600.h"
#include "models/qx7300/RegisterQX7300.h"
#include "models/qx8500/RegisterQX8500.h"
#include "models/qx9600/RegisterQX9600.h"
#include "shell/DemoPackage.h"
#include "sim/ModelProfile.h"
#include "support/MeasureSimWorld.h"
#include "support/SimProcess.h"
#include "support/TestEnv.h"

namespace recording_replay_test {

namespace {

constexpr int kNumeric = static_cast<int>(fw::WM_MEASURE_NUMERIC);
constexpr int kSlots = 22;
// The data folder's room: a few records, never a whole number of them, so
// that the write that meets the end is cut short inside a record.
constexpr qint64 kRoom = 6001;
// U1 and I1: a trace every family has.
const std::vector<int> kTracesOn = {0, 1};

using recordfile::Record;
using Words = std::vector<quint32>;

struct Profile {
  QByteArray name;  // the simulator's /EQ: name
  int kind = 0;
};

void PrintTo(const Profile& p, std::ostream* os) { *os << p.name.constData(); }

// The simulator's profiles that the program can measure and whose kind it
// has data tables for: the ones whose measurement it reads as prime blocks
// and records (the tables are registered when the test program starts). A
// kind no identification row names (the QX600E) is only ever reached for
// its settings.
std::vector<Profile> RecordableProfiles() {
  std::vector<Profile> out;
  for (const sim::ModelProfile& p : sim::AllProfiles())
    if (models::ModelTablesOf(p.kind) && IsIdentifiableKind(p.kind)) out.push_back({p.name, p.kind});
  return out;
}

void RegisterAllDrivers() {
  RegisterQX7300Driver();
  RegisterQX9600Driver();
  RegisterQX410Driver();
  RegisterQX600Driver();
  RegisterQX8500Driver();
}

Words Bits(const std::vector<float>& values) {
  Words out(values.size());
  std::memcpy(out.data(), values.data(), values.size() * 4);
  return out;
}

// Two blocks are one record but for word 0, the update counter where the
// block has one.
bool SameRecord(const Words& a, const Words& b) {
  return a.size() == b.size() && !a.empty() && std::equal(a.begin() + 1, a.end(), b.begin() + 1);
}

// A file that takes `room` bytes and then, as a full disk, no more: the
// write that reaches the end is cut short.
class FullDiskFile : public QFile {
 public:
  FullDiskFile(const QString& path, qint64 room) : QFile(path), room_(room) {}

 protected:
  qint64 writeData(const char* data, qint64 len) override {
    const qint64 left = room_ - size();
    if (left <= 0) {
      setErrorString(QStringLiteral("No space left on device"));
      return -1;
    }
    return QFile::writeData(data, std::min(len, left));
  }

 private:
  qint64 room_;
};

class Recording : public testsim::MeasureSimWorld, public testing::WithParamInterface<Profile> {
 protected:
  Recording() : MeasureSimWorld(RegisterAllDrivers) {}
  void TearDown() override {
    MeasureRecorder::SetDeviceOpener(nullptr);
    MeasureSimWorld::TearDown();
  }

  // The profile served with the wave traces' option (the QX410 family's
  // waveform needs "G5"). The updates come at the instrument's own rate,
  // which the program times its waveform reads by.
  QStringList SimArgs() const {
    QStringList args = {QStringLiteral("/EQ:") + QString::fromLatin1(GetParam().name)};
    if (GetParam().name.startsWith("QX4")) args << QStringLiteral("/OPT:G5");
    return args;
  }

  // A continuous run with the wave view open and U1, I1 on; the numeric
  // reports are converted as the data thread would. Returns the snapshots
  // in conversion order once `done` holds (bounded). With `clock` (a
  // session of the measured instrument) `madeBy` gets for each snapshot the
  // instrument's update count once it was taken: the update it was read at
  // is at most that.
  std::vector<Words> Run(const std::function<bool(const std::vector<Words>& snapshots, int waveSets)>& done,
                         simtest::Client* clock = nullptr) {
    for (int t : kTracesOn) cfg->MeasureViews.Wave[0].Ch[t] = 1;
    EXPECT_TRUE(MeasureViewSlots::Get().Register(6, MeasureViewSlot{}));
    std::vector<Words> snapshots;
    madeBy.clear();
    waveSets.clear();
    int lastWaveNo = -1;
    EXPECT_EQ(Measure().StartMeasure(1), 0);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (!done(snapshots, int(waveSets.size())) && std::chrono::steady_clock::now() < end) {
      std::deque<CMeasureMessage> messages = TakeMeasureMessages();
      const qint64 updates = clock && !messages.empty() ? UpdateCount(*clock) : -1;
      for (CMeasureMessage& m : messages) {
        if (m.code != kNumeric) continue;
        Measure().ConvertMeasureData(kNumeric, false);
        snapshots.push_back(Bits(Measure().GetLatestData().values));
        madeBy.push_back(updates);
      }
      const std::vector<CMeasureData> waves = Measure().GetWaveStore();
      if (!waves.empty() && waves[0].dataNo != lastWaveNo) {
        lastWaveNo = waves[0].dataNo;
        if (waveSets.empty()) firstSetAt = int(snapshots.size());
        waveSets.push_back(waves);
      }
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    Measure().StopMeasure(2);
    return snapshots;
  }

  // The instrument's updates so far (":SIM:UPD:COUN?"), -1 when it does not
  // answer in time.
  static qint64 UpdateCount(simtest::Client& clock) {
    bool ok = false;
    clock.send(":SIM:UPD:COUN?");
    const QByteArray reply = clock.readLine(30000, &ok);
    EXPECT_TRUE(ok) << "timed out: the simulator did not tell its update count within 30 s";
    return ok ? reply.trimmed().toLongLong() : -1;
  }

  std::vector<std::vector<CMeasureData>> waveSets;
  std::vector<qint64> madeBy;  // per snapshot: the instrument's updates once it was taken
  int firstSetAt = 0;          // snapshots converted when the first wave set came
};

}  // namespace

TEST_P(Recording, ADemoOfTheRecordingPlaysTheRecordedValuesInOrderLooping) {
  // Recorded.
  QString dataFile;
  {
    testsim::SimProcess sim(SimArgs());
    ASSERT_TRUE(sim.ready()) << sim.errors().toStdString();
    ASSERT_TRUE(Connect(sim, GetParam().kind));
    cfg->Settings.CreateBinary = 1;
    // Numeric records after the first wave set (and mostly before it too).
    Run([&](const std::vector<Words>& numeric, int sets) {
      return sets >= 1 && int(numeric.size()) >= std::max(4, firstSetAt + 3);
    });
    ASSERT_FALSE(waveSets.empty());
    dataFile = Measure().Recorder().DataFileName();
    Disconnect();
  }
  QFile f(dataFile);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const std::vector<Record> records = recordfile::Read(f.readAll());
  std::vector<Words> numeric;
  std::vector<std::vector<Words>> sets;
  for (const Record& r : records) {
    if (r.tag == MeasureRecorder::kNumericTag) {
      numeric.push_back(r.words);
    } else {
      if (r.selector == 0) sets.emplace_back();
      sets.back().push_back(r.words);
    }
  }
  ASSERT_GE(numeric.size(), 4u);
  ASSERT_FALSE(sets.empty());
  for (const std::vector<Words>& s : sets) {
    ASSERT_EQ(s.size(), std::size_t(kSlots));
    for (int t : kTracesOn) ASSERT_FALSE(s[std::size_t(t)].empty()) << "trace " << t << " recorded";
  }

  // Packed and extracted as the demo editor and the demo start do.
  const QString demo = testenv::makeDir(QStringLiteral("SIMDATA"));
  DemoEntry entry;
  entry.name = QStringLiteral("Recorded");
  entry.DataFile = dataFile;
  entry.PackagePath = QDir(demo).filePath(QStringLiteral("recorded.demo"));
  ASSERT_TRUE(demopackage::WriteDemoPackage(entry));
  DemoEntry extracted;
  ASSERT_TRUE(demopackage::ExtractDemoPackage(entry.PackagePath, 0, demo, extracted));
  ASSERT_TRUE(extracted.Startable);

  // Played back. The instrument the simulator stands for measures on its
  // own clock: the update a block is read at is the one it has made by then,
  // so a read that comes late finds a later update (the program numbers the
  // updates and notes the one it missed), and a second read within one
  // update finds the same. The replay serves update u the record u modulo
  // the recording's length. Judged against the instrument's own update count
  // (no assumption on how fast the program reads): each block is the record
  // of an update at or after the one before and at most the count the
  // instrument had reached once the block was taken.
  const std::size_t loop = numeric.size();
  InstallMeasurementHooks(*cfg);
  cfg->Settings.CreateBinary = 0;
  testsim::SimProcess replay(
      {QStringLiteral("/EQ:") + QString::fromLatin1(GetParam().name),
       QStringLiteral("/DATA:\"") + extracted.ExtractedData + QLatin1Char('"')});
  ASSERT_TRUE(replay.ready()) << replay.errors().toStdString();
  simtest::Client clock;
  ASSERT_TRUE(clock.connectAndLogin(quint16(replay.simPort(0))));
  const qint64 started = UpdateCount(clock);
  ASSERT_GE(started, 0);
  ASSERT_TRUE(Connect(replay, GetParam().kind));
  auto isRecordedSet = [&](const std::vector<CMeasureData>& set) {
    if (set.size() != std::size_t(kSlots)) return false;
    return std::any_of(sets.begin(), sets.end(), [&](const std::vector<Words>& s) {
      return std::all_of(kTracesOn.begin(), kTracesOn.end(),
                         [&](int t) { return Bits(set[std::size_t(t)].values) == s[std::size_t(t)]; });
    });
  };
  // The update of each block: the first at or after the one before (the
  // earliest that fits leaves the most room to the blocks after it).
  qint64 at = started, first = -1;
  std::size_t judged = 0;
  QStringList faults;
  auto follow = [&](const std::vector<Words>& played) {
    for (; judged < played.size() && faults.isEmpty(); ++judged) {
      const qint64 madeBy = this->madeBy[judged];
      qint64 next = -1;
      for (qint64 u = at; u <= madeBy && u < at + qint64(loop) && next < 0; ++u)
        if (SameRecord(played[judged], numeric[std::size_t(u % qint64(loop))])) next = u;
      if (next < 0) {
        faults << QStringLiteral("block %1 is not the record of an update from %2 (the block before) to %3 (the "
                                 "instrument's count once it was taken)")
                      .arg(judged)
                      .arg(at)
                      .arg(madeBy);
        return;
      }
      if (first < 0) first = next;
      at = next;
    }
  };
  // Round the whole recording and into it again, with two wave sets.
  const std::vector<Words> played = Run(
      [&](const std::vector<Words>& blocks, int sets) {
        follow(blocks);
        return !faults.isEmpty() || (first >= 0 && at - first > qint64(loop) && sets >= 2);
      },
      &clock);
  follow(played);
  EXPECT_EQ(faults.join(u'\n').toStdString(), "");
  ASSERT_FALSE(played.empty()) << "no block was read";
  EXPECT_GT(at - first, qint64(loop)) << "the records run round the recording and into it again";
  ASSERT_GE(waveSets.size(), 2u);
  // Every wave set the program read is a recorded one, also those that come
  // with the records before the first recorded set.
  for (std::size_t s = 0; s < waveSets.size(); ++s) EXPECT_TRUE(isRecordedSet(waveSets[s])) << "wave set " << s;
}

TEST_P(Recording, AFullDataFolderLeavesAFileEndingOnAWholeRecord) {
  testsim::SimProcess sim(SimArgs());
  ASSERT_TRUE(sim.ready()) << sim.errors().toStdString();
  ASSERT_TRUE(Connect(sim, GetParam().kind));
  MeasureRecorder::SetDeviceOpener([](const QString& path) -> std::unique_ptr<QIODevice> {
    auto file = std::make_unique<FullDiskFile>(path, kRoom);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) return nullptr;
    return file;
  });
  cfg->Settings.CreateBinary = 1;
  int afterFull = -1;
  const std::vector<Words> snapshots = Run([&](const std::vector<Words>& blocks, int) {
    const int numeric = int(blocks.size());
    if (afterFull < 0 && !MeasureRecorder::SwitchIsOn()) afterFull = numeric;
    return afterFull >= 0 && numeric >= afterFull + 2;
  });
  ASSERT_GE(afterFull, 0) << "the disk filled";
  EXPECT_GE(snapshots.size(), std::size_t(afterFull + 2)) << "the measurement goes on";
  const QString dataFile = Measure().Recorder().DataFileName();
  EXPECT_FALSE(Measure().Recorder().IsOpen());
  QFile f(dataFile);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  EXPECT_LE(bytes.size(), kRoom);
  QByteArray rest;
  const std::vector<Record> records = recordfile::Read(bytes, &rest);
  EXPECT_TRUE(rest.isEmpty()) << rest.size() << " bytes of a torn record after " << records.size() << " records";
  int waveRecords = 0;
  for (const Record& r : records) {
    if (r.tag != MeasureRecorder::kWaveTag) continue;
    EXPECT_EQ(r.selector, quint32(waveRecords % kSlots));
    ++waveRecords;
  }
  EXPECT_EQ(waveRecords % kSlots, 0) << "the file ends on a whole wave set";
}

INSTANTIATE_TEST_SUITE_P(EveryRecordableProfile, Recording, testing::ValuesIn(RecordableProfiles()),
                         [](const testing::TestParamInfo<Profile>& info) {
                           return std::string(info.param.name.constData());
                         });

}  // namespace recording_replay_test
