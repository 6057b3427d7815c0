// The controller's recording file: when it is made, its names, its records
// and what a failed open or write leaves behind.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QIODevice>

#include <bit>
#include <cstring>
#include <memory>
#include <thread>

#include "MeasureTestWorld.h"
#include "RecordFile.h"
#include "base/AppState.h"
#include "framework/IniFile.h"
#include "framework/Messages.h"
#include "measurement/MeasureRecorder.h"
#include "models/qx7300/CEqQX7300.h"
#include "support/TestEnv.h"
#include "support/TestLog.h"

namespace recording_test {

namespace {

constexpr int kNumeric = static_cast<int>(fw::WM_MEASURE_NUMERIC);
constexpr int kWave = static_cast<int>(fw::WM_MEASURE_WAVE);

// A device that takes `room` bytes into `taken` and then refuses every
// write.
class FillingDevice : public QIODevice {
 public:
  FillingDevice(qint64 room, std::shared_ptr<QByteArray> taken) : room_(room), taken_(std::move(taken)) {
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
  }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 n) override {
    if (qint64(taken_->size()) + n > room_) return -1;
    taken_->append(data, n);
    return n;
  }

 private:
  qint64 room_;
  std::shared_ptr<QByteArray> taken_;
};

using recordfile::Record;

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

CMeasureData Words(std::vector<float> values) {
  CMeasureData d;
  d.values = std::move(values);
  return d;
}

class RecordingTest : public MeasureTestWorld {
 protected:
  void SetUp() override {
    MeasureTestWorld::SetUp();
    testlog::Start(LogError);
    config->DataFolder = testenv::makeDir(QStringLiteral("data"));
    config->Settings.CreateBinary = 1;
    MeasureRecorder::SetClock([] { return QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)); });
  }
  void TearDown() override {
    Measure(0).StopMeasure(2);
    MeasureRecorder::SetClock(nullptr);
    MeasureRecorder::SetDeviceOpener(nullptr);
    MeasureTestWorld::TearDown();
  }
  QStringList DataFiles() const { return QDir(config->DataFolder).entryList(QDir::Files, QDir::Name); }
  void Numeric(std::vector<float> values) {
    Measure(0).AddNumericData(Words(std::move(values)));
    Measure(0).ConvertMeasureData(kNumeric, false);
  }
  // A complete wave set of the switched-on traces, each with n samples.
  void WaveSet(const std::vector<int>& traces, int n) {
    Measure(0).SetWaveRequest(traces);
    for (int t : traces) {
      CMeasureData d = Words(std::vector<float>(static_cast<std::size_t>(n), float(t)));
      d.dataNo = 1;
      Measure(0).AddWaveData(t, d);
    }
    Measure(0).ConvertMeasureData(kWave, false);
  }
};

}  // namespace

// Only a continuous start with the switch on records; the switch is read at
// the open and before every write.
TEST_F(RecordingTest, OnlyAContinuousStartWithTheSwitchOnRecords) {
  const struct {
    int createBinary;
    int kind;
    bool records;
  } cases[] = {{1, 1, true}, {0, 1, false}, {1, 3, false}, {2, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "CreateBinary " << c.createBinary << " kind " << c.kind);
    QDir(config->DataFolder).removeRecursively();
    config->DataFolder = testenv::makeDir(QStringLiteral("data"));
    FakeEquipment* eq = Add(0, modelkind::QX7300);
    config->Settings.CreateBinary = c.createBinary;
    ASSERT_EQ(Measure(0).StartMeasure(c.kind), 0);
    Numeric({1.0f, 2.0f});
    Measure(0).StopMeasure(2);
    EXPECT_EQ(DataFiles().contains(QStringLiteral("20260304050607.fdt")), c.records);
    EXPECT_EQ(eq->Log().contains(QStringLiteral("eq1 EquipmentToFile 0")), c.records);
    EXPECT_FALSE(Measure(0).Recorder().IsOpen());
  }
  // Switched off during the run: nothing more is written.
  Add(0, modelkind::QX7300);
  config->Settings.CreateBinary = 1;
  ASSERT_EQ(Measure(0).StartMeasure(1), 0);
  Numeric({1.0f});
  config->Settings.CreateBinary = 0;
  Numeric({2.0f});
  Measure(0).StopMeasure(2);
  EXPECT_EQ(recordfile::Read(ReadAll(Measure(0).Recorder().DataFileName())).size(), 1u);
}

// Numeric records carry the controller's request mask and the words bit for
// bit; a wave set gives 22 records in slot order, empty slots with count 0.
TEST_F(RecordingTest, RecordsFollowTheConversions) {
  Add(0, modelkind::QX8500);
  ASSERT_EQ(Measure(0).StartMeasure(1), 0);
  Measure(0).SetRequestMask(0x80401);
  const float noData = std::bit_cast<float>(0x7E951BEEu);
  const float nan = std::bit_cast<float>(0x7FC00001u);
  Numeric({1.5f, noData, nan});
  WaveSet({0, 5, 13}, 4);
  Numeric({2.5f});
  Measure(0).StopMeasure(2);

  QByteArray rest;
  const std::vector<Record> records = recordfile::Read(ReadAll(Measure(0).Recorder().DataFileName()), &rest);
  ASSERT_EQ(records.size(), 24u);
  EXPECT_EQ(records[0].tag, MeasureRecorder::kNumericTag);
  EXPECT_EQ(records[0].selector, 0x80401u);
  EXPECT_EQ(records[0].words, (std::vector<quint32>{0x3FC00000u, 0x7E951BEEu, 0x7FC00001u}));
  int empty = 0;
  for (int t = 0; t < 22; ++t) {
    const Record& r = records[std::size_t(1 + t)];
    EXPECT_EQ(r.tag, MeasureRecorder::kWaveTag);
    EXPECT_EQ(r.selector, quint32(t));
    const bool on = t == 0 || t == 5 || t == 13;
    EXPECT_EQ(r.words.size(), on ? 4u : 0u) << t;
    if (on) {
      EXPECT_EQ(r.words[0], std::bit_cast<quint32>(float(t)));
    }
    empty += r.words.empty();
  }
  EXPECT_EQ(empty, 19);
  EXPECT_EQ(records[23].words, (std::vector<quint32>{0x40200000u}));
  EXPECT_TRUE(rest.isEmpty()) << "a kind without a setup image ends with its last record";
}

// A QX7300 recording ends with exactly the model's image in host order.
TEST_F(RecordingTest, AQx7300RecordingEndsWithTheSetupImage) {
  auto* model = new CEqQX7300;
  for (std::size_t i = 0; i < model->SystemSetup.size(); ++i) model->SystemSetup[i] = std::uint8_t(i * 7 + 3);
  EquipmentEntry e;
  e.Enable = true;
  e.EqID = modelkind::QX7300;
  e.Equipment = model;
  config->PutEquipmentEntry(0, e);
  ASSERT_EQ(Measure(0).StartMeasure(1), 0);
  Numeric(std::vector<float>(2000, 1.0f));  // larger than the archive's buffer
  Numeric({3.0f});
  Measure(0).StopMeasure(2);
  QByteArray rest;
  const std::vector<Record> records = recordfile::Read(ReadAll(Measure(0).Recorder().DataFileName()), &rest);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].words.size(), 2000u);
  EXPECT_EQ(records[1].words, (std::vector<quint32>{0x40400000u}));
  ASSERT_EQ(rest.size(), MeasureRecorder::kSetupImageBytes);
  EXPECT_EQ(0, std::memcmp(rest.constData(), model->SystemSetup.data(), model->SystemSetup.size()));
}

// Two starts in one second: two pairs, the second with a suffix before
// ".fdt" and the same stem for its ".ini"; the first stays as it was.
TEST_F(RecordingTest, ASecondStartInTheSameSecondGetsItsOwnPair) {
  Add(0, modelkind::QX7300);
  ASSERT_EQ(Measure(0).StartMeasure(1), 0);
  Numeric({1.0f});
  Measure(0).StopMeasure(2);
  const QString first = Measure(0).Recorder().DataFileName();
  ASSERT_EQ(Measure(0).StartMeasure(1), 0);
  Numeric({2.0f});
  Numeric({3.0f});
  Measure(0).StopMeasure(2);
  const QDir dir(config->DataFolder);
  EXPECT_EQ(first, dir.filePath(QStringLiteral("20260304050607.fdt")));
  EXPECT_EQ(Measure(0).Recorder().DataFileName(), dir.filePath(QStringLiteral("20260304050607_1.fdt")));
  EXPECT_EQ(Measure(0).Recorder().SettingsFileName(), dir.filePath(QStringLiteral("20260304050607_1.ini")));
  EXPECT_EQ(recordfile::Read(ReadAll(first)).size(), 1u);
  EXPECT_EQ(recordfile::Read(ReadAll(Measure(0).Recorder().DataFileName())).size(), 2u);
}

// A refused write is handled as a failed open: the file is closed without
// the image, recording is off, the lock is free, the error is logged, and
// the controller goes on storing snapshots. A recording whose settings
// could not be written beside it (a read-only disk) is not made at all.
TEST_F(RecordingTest, AFailedWriteOrOpenSwitchesRecordingOffAndMeasuringGoesOn) {
  const struct {
    const char* name;
    qint64 room;  // -1: the open fails
    const char* logged;
    bool readOnlyDisk = false;
  } cases[] = {{"write", 100, "writeMeasureData"},
               {"open", -1, "openMeasureDataFile"},
               {"settings", 1 << 20, "openMeasureDataFile", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fw::ini::SetDiskLimit({c.readOnlyDisk, -1});
    auto taken = std::make_shared<QByteArray>();
    MeasureRecorder::SetDeviceOpener([&](const QString&) -> std::unique_ptr<QIODevice> {
      if (c.room < 0) return nullptr;
      return std::make_unique<FillingDevice>(c.room, taken);
    });
    auto* model = new CEqQX7300;
    EquipmentEntry e;
    e.Enable = true;
    e.EqID = modelkind::QX7300;
    e.Equipment = model;
    delete config->GetEquipmentModel(0);
    config->PutEquipmentEntry(0, e);
    config->Settings.CreateBinary = 1;
    const int before = testlog::Count(QLatin1String(c.logged));
    const qsizetype filesBefore = DataFiles().size();
    ASSERT_EQ(Measure(0).StartMeasure(1), 0);
    Numeric(std::vector<float>(2000, 1.0f));
    fw::ini::SetDiskLimit({});
    EXPECT_FALSE(Measure(0).Recorder().IsOpen());
    EXPECT_EQ(config->Settings.CreateBinary, 0);
    EXPECT_EQ(testlog::Count(QLatin1String(c.logged)), before + 1);
    bool free = false;
    std::thread([&] {
      free = AppState::Get().LockTable[measurelock::kRecording].try_lock();
      if (free) AppState::Get().LockTable[measurelock::kRecording].unlock();
    }).join();
    EXPECT_TRUE(free);
    Numeric({2.0f});
    Numeric({3.0f});
    EXPECT_EQ(Measure(0).GetDataCount(), 3);
    Measure(0).StopMeasure(2);
    EXPECT_LE(taken->size(), 100) << "no image after a failed write";
    if (c.room < 0 || c.readOnlyDisk) {
      EXPECT_EQ(DataFiles().size(), filesBefore) << "a failed open leaves no file";
    }
    MeasureRecorder::SetDeviceOpener(nullptr);
  }
}

}  // namespace recording_test
