// The external-sensor synchronization level and the frequency items against
// QXSim in strict mode: Set, then the model's load, then Get, with what the
// instrument received taken from the simulator's traffic log.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

#include "base/AppState.h"
#include "instrument/ConnectionSetting.h"
#include "instrument/SettingRecords.h"
#include "models/qx9600/CEqQX9600.h"
#include "support/SimProcess.h"
#include "support/TestLog.h"

namespace {

class SignalPairsAgainstSim : public ::testing::Test {
 protected:
  void SetUp() override {
    testlog::Start();
    AppState::Get().CommFailureReported = false;
    ASSERT_TRUE(dir_.isValid());
    log_ = dir_.filePath(QStringLiteral("traffic.log"));
  }
  void TearDown() override {
    Disconnect();
    AppState::Get().CommFailureReported = false;
  }

  // A fresh simulator serving one instrument, connected, initialized and
  // loaded.
  void Serve(const QString& model, const QString& options) {
    Disconnect();
    eq_ = std::make_unique<CEqQX9600>();
    sim_ = std::make_unique<testsim::SimProcess>();
    sim_->start({QStringLiteral("/EQ:") + model, QStringLiteral("/OPT:") + options, QStringLiteral("/STRICT"),
                 QStringLiteral("/PORT:0"), QStringLiteral("/LOG:") + log_});
    ASSERT_TRUE(sim_->ready()) << sim_->errors().toStdString();
    ConnectionSetting record;
    record.ModelKind = CEqQX9600::kKind;
    record.WireKind = 1;
    record.IP = kSimulatorIp;
    record.Serial = QStringLiteral("Simulator");
    record.SimPort = sim_->simPort(0);
    ASSERT_EQ(eq_->EqConnect(record, false), 0);
    ASSERT_EQ(eq_->Initialize(1), 0);
    ASSERT_EQ(eq_->Load(), 0);
    Mark();
  }
  void Disconnect() {
    if (eq_ && eq_->DeviceId >= 0) eq_->EqDisconnect(false);
    eq_.reset();
    sim_.reset();
  }

  // The instrument's first unknown or refused command ("0" when none); its
  // answer also means every command before it is in the log.
  std::string Unknown() {
    QString reply;
    eq_->Query(eq_->DeviceId, QStringLiteral(":SIMulator:UNKNown?"), reply);
    return reply.trimmed().toStdString();
  }
  QString Ask(const QString& query) {
    QString reply;
    eq_->Query(eq_->DeviceId, query, reply);
    return reply.trimmed();
  }
  void Mark() {
    Unknown();
    mark_ = QFile(log_).size();
  }
  // What the instrument received since the last mark, simulator commands
  // left out.
  QStringList Received() {
    Unknown();
    QFile f(log_);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    f.seek(mark_);
    static const QRegularExpression line(QStringLiteral("^\\S+ \\[\\d+\\] .*? > (.*)$"));
    QStringList out;
    for (const QByteArray& raw : f.readAll().split('\n')) {
      const QRegularExpressionMatch m = line.match(QString::fromUtf8(raw));
      if (m.hasMatch() && !m.captured(1).startsWith(QStringLiteral(":SIM"), Qt::CaseInsensitive)) out << m.captured(1);
    }
    return out;
  }

  QTemporaryDir dir_;
  QString log_;
  qint64 mark_ = 0;
  std::unique_ptr<testsim::SimProcess> sim_;
  std::unique_ptr<CEqQX9600> eq_;
};

// Each panel's external-sensor level reaches the instrument and reads back
// after the load.
TEST_F(SignalPairsAgainstSim, TheExternalSensorLevelReachesTheInstrument) {
  ASSERT_NO_FATAL_FAILURE(Serve(QStringLiteral("QX9604"), QStringLiteral("DA20,MTR1")));
  CEqQX9600& eq = *eq_;
  struct Case {
    const char* pair;
    int element;
    double level;
  } const cases[] = {{"sync source", 2, 25.0}, {"update rate", 3, -15.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pair);
    const bool sync = std::string(c.pair) == "sync source";
    SyncSrcParam s;
    UpdateRateParam u;
    s.Mask = u.Mask = 1 << 12;
    ASSERT_EQ(sync ? eq.GetSyncSrcParam(&s, c.element, 0, 0) : eq.GetUpdateRateParam(&u, c.element, 0, 0), 0);
    (sync ? s.SensorLevel : u.SensorLevel).SetRealValue(c.level);
    Mark();
    EXPECT_EQ(sync ? eq.SetSyncSrcParam(&s, c.element, 0, 0) : eq.SetUpdateRateParam(&u, c.element, 0, 0), 0);
    EXPECT_EQ(Unknown(), "0");
    const QString command = QStringLiteral(":INP:SYNC:LEV:EXTS:ELEM%1").arg(c.element);
    EXPECT_EQ(Received(), (QStringList{command + QStringLiteral(" %1").arg(c.level, 0, 'f', 1), command + '?'}));
    EXPECT_EQ(Ask(command + '?').toDouble(), c.level);
    ASSERT_EQ(eq.Load(), 0);
    SyncSrcParam again;
    again.Mask = 1 << 12;
    ASSERT_EQ(eq.GetSyncSrcParam(&again, c.element, 0, 0), 0);
    EXPECT_EQ(again.SensorLevel.GetRealValue(), c.level);
  }
  EXPECT_EQ(testlog::Count(QStringLiteral("(Error")), 0);
}

// An initialized QX9600 measures the frequency of every element, with or
// without G7: the three frequency items stay the program's own choice, sent
// neither by the Set nor asked by the load, and the Get shows the choice.
TEST_F(SignalPairsAgainstSim, FrequencyItemsStayWithTheProgramWithOrWithoutG7) {
  for (const char* options : {"DA20,MTR1", "G7,DA20,MTR1"}) {
    SCOPED_TRACE(options);
    ASSERT_NO_FATAL_FAILURE(Serve(QStringLiteral("QX9604"), QString::fromLatin1(options)));
    CEqQX9600& eq = *eq_;
    EXPECT_EQ(eq.IsOptionG7(), QByteArray(options).contains("G7"));
    FrequencyParam r;
    r.Mask = -1;
    ASSERT_EQ(eq.GetFrequencyParam(&r, 0, 0, 0), 0);
    EXPECT_EQ(r.FrequencyDisabled, 0);
    EXPECT_EQ(r.ItemCount, 3);
    ASSERT_EQ(r.Frequency2.Count(), 8);  // "U1" .. "I4"
    r.Frequency2.current = 3;            // "I2"
    Mark();
    EXPECT_EQ(eq.SetFrequencyParam(&r, 0, 0, 0), 0);
    EXPECT_EQ(Unknown(), "0");
    ASSERT_EQ(eq.Load(), 0);
    for (const QString& c : Received()) EXPECT_FALSE(c.startsWith(QStringLiteral(":MEAS:FREQ"))) << c.toStdString();
    FrequencyParam again;
    again.Mask = -1;
    ASSERT_EQ(eq.GetFrequencyParam(&again, 0, 0, 0), 0);
    EXPECT_EQ(again.Frequency2.CurrentText(), QStringLiteral("I2"));
    EXPECT_EQ(again.Frequency1.CurrentText(), QStringLiteral("U1"));
    EXPECT_EQ(Ask(QStringLiteral(":MEAS:FREQ:ITEM2?")), QStringLiteral("U1"));  // the instrument untouched
    EXPECT_EQ(Unknown(), "0");
  }
}

}  // namespace
