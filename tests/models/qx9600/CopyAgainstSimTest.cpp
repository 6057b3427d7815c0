// The copy of panel settings between simulated QX9600s served by one QXSim
// in strict mode: the copy's commands as the target received them (the
// simulator's traffic log), what the target holds after its own load, and
// failures of the target's link.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>

#include "base/AppServices.h"
#include "base/AppState.h"
#include "base/ConnectProgressProxy.h"
#include "brimlink/brimlink.h"
#include "core/CConfigData.h"
#include "instrument/SettingRecords.h"
#include "models/qx9600/CEqQX9600.h"
#include "support/ProgressLog.h"
#include "support/SimCopyFixture.h"
#include "support/SimTraffic.h"
#include "support/TestEnv.h"
#include "support/TestLog.h"

namespace {

using testsim::Ask;
using testsim::Unknown;

constexpr int kEveryGroup = -1;
constexpr int kKind = CEqQX9600::kKind;

// A QX9607 with both motor units, D/A outputs and mixed modules, and a
// QX9604 with the first motor unit.
const QStringList kPair = {QStringLiteral("/EQ:QX9607,QX9604"), QStringLiteral("/OPT:G7,DA20,MTR1,MTR2|G7,MTR1"),
                           QStringLiteral("/MODULES:531901,531901,531902,531902,531901,531903,531903")};

// Settings away from the defaults in the groups the copy carries, sent to
// the source before it loads; all lie within what the target offers.
const char* const kChanged[] = {
    ":INP:CFAC 6",                       // utility
    ":INP:VOLT:RANG:ELEM2 60.0E+00",     // range
    ":INP:SYNC:ELEM1 I1",                // synchronization source
    ":MEAS:DM:MODE MEAN",                // delta
    ":INTEG:MODE CONT",                  // integration
    ":INP:SCAL:STAT:ELEM1 1",            // scaling
    ":INP:SCAL:CT:ELEM2 3.0000",         //
    ":UPD:MODE TRIG",                    // update rate
    ":MEAS:AVER:STAT 1",                 // averaging
    ":MEAS:FUNC1:STAT 1",                // user-defined function
    ":MEAS:EVEN1:STAT 1",                // event
    ":HARM1:ORD 0,50",                   // harmonics
    ":DISP:CONF WAVE",                   // display
    ":DISP:BAR1:FORM DUAL",              //
    ":MEAS:PHAS 360",                    // measure
    ":MOT1:POLE 4",                      // motor
    ":AUX1:SCAL 2.5000",                 // AUX
};

class CopyAgainstSim : public testsim::SimCopyFixture<CEqQX9600, 2> {
 protected:
  CopyAgainstSim() : SimCopyFixture("traffic9600.log") {}

  void Serve(const QStringList& extra) { StartSim({}, extra); }
  CEqQX9600& Connect(int i) { return SimCopyFixture::Connect(i, kKind); }
  static void Change(CEqQX9600& eq) { SimCopyFixture::Change(eq, kChanged); }
};

TEST_F(CopyAgainstSim, ACopyOntoAnEqualInstrumentSendsNothingForEveryKey) {
  Serve({QStringLiteral("/EQ:QX9607"), QStringLiteral("/EQCOUNT:2"), QStringLiteral("/OPT:G7,DA20,MTR1,MTR2"),
         QStringLiteral("/MODULES:531901,531901,531902,531902,531901,531903,531903")});
  CEqQX9600& source = Connect(0);
  Connect(1);
  Mark();
  for (int key = -1; key < kSettingKeyCount; ++key) {
    SCOPED_TRACE(key);
    EXPECT_EQ(source.CopyData(1, key), 0);
    EXPECT_EQ(Sets(1).join('\n').toStdString(), "");
    Mark();
  }
}

TEST_F(CopyAgainstSim, EveryStepInOrderAndWhatArrivedReadsBackEqual) {
  Serve(kPair);
  CEqQX9600& source = Connect(0);
  CEqQX9600& target = Connect(1);
  ASSERT_EQ(source.GetElementNum(false), 7);
  ASSERT_EQ(target.GetElementNum(false), 4);
  // Sum groups on elements 1 to 4 (their members then share settings),
  // and a motor source the QX9604 lacks.
  source.Set(source.DeviceId, QStringLiteral(":INP:WIR P1W3,P1W3,P1W2,P1W2,P1W2"));
  source.Set(source.DeviceId, QStringLiteral(":MOT1:SYNC Z3"));
  Change(source);
  ASSERT_EQ(source.Load(), 0);
  auto progress = std::make_shared<ProgressLog>();
  ConnectProgressProxy bar(progress, 0, 0, fw::RECT{}, 100);
  AppServices::Get().ConnectProgress = &bar;
  Mark();
  const int result = source.CopyData(1, kEveryGroup);
  AppServices::Get().ConnectProgress = nullptr;
  EXPECT_EQ(result, 1);  // "Z Phase3(ChH)" was skipped
  // Skipped with a warning, nothing posted.
  EXPECT_EQ(testlog::Count(QStringLiteral("(Warning    )\tSetMotorAuxParam::Parameter Error\tMotor=Z Phase3(ChH)")), 1);
  const std::vector<std::string> steps = {
      "Copying Utility",   "Copying Wiring",     "Copying Range",     "Copying SyncSource", "Copying Delta",
      "Copying Efficiency", "Copying Integration", "Copying Scaling",  "Copying Filter",     "Copying UpdateRate",
      "Copying Averaging", "Copying Harmonics",  "Copying D/A Output", "Copying Display",  "Copying Wave",
      "Copying Measure",   "Copying Frequency",  "Copying Motor/Aux"};
  ASSERT_FALSE(progress->texts.empty());
  EXPECT_EQ(std::vector<std::string>(progress->texts.begin(), progress->texts.end() - 1), steps);
  EXPECT_EQ(progress->pos, 100);
  EXPECT_EQ(Received(0), QStringList{});  // the source is read from its model object
  const QStringList received = Received(1);
  EXPECT_TRUE(received.filter(QRegularExpression(QStringLiteral("ELEM[5-7]\\b"))).isEmpty())
      << received.join('\n').toStdString();
  EXPECT_EQ(Unknown(target), "0");

  ASSERT_EQ(target.Load(), 0);
  for (const char* command : kChanged) EXPECT_EQ(Ask(target, command), Ask(source, command)) << command;
  EXPECT_EQ(Ask(target, ":INP:WIR"), QStringLiteral("P1W3,P1W3"));
  // What arrived reads back as the source has it: a second copy sends
  // nothing but finds the same skipped source.
  Mark();
  EXPECT_EQ(source.CopyData(1, kEveryGroup), 1);
  EXPECT_EQ(Sets(1), QStringList{});

  // Each instrument's settings file reapplies without a change.
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    CEqQX9600& eq = *eqs_[static_cast<std::size_t>(i)];
    const QString file = testenv::root() + QStringLiteral("/copied%1.ini").arg(i);
    QFile::remove(file);
    eq.EquipmentToFile(i, file);
    QStringList before;
    for (const char* command : kChanged) before << Ask(eq, command);
    EXPECT_TRUE(eq.FileToEquipment(i, i, file, false, 0));
    EXPECT_EQ(Unknown(eq), "0");
    ASSERT_EQ(eq.Load(), 0);
    QStringList after;
    for (const char* command : kChanged) after << Ask(eq, command);
    EXPECT_EQ(after, before);
  }
}

TEST_F(CopyAgainstSim, KeysWithoutAStepAndAMissingTargetSendNothing) {
  Serve(kPair);
  CEqQX9600& source = Connect(0);
  Connect(1);
  Change(source);
  Mark();
  for (const SettingKey key : {SettingKey::Motor, SettingKey::Aux, SettingKey::Display400, SettingKey::HarmGroup})
    EXPECT_EQ(source.CopyData(1, static_cast<int>(key)), 0) << static_cast<int>(key);
  EXPECT_EQ(source.CopyData(2, kEveryGroup), -1);
  EXPECT_EQ(Received(1), QStringList{});
  EXPECT_EQ(testlog::Count(QStringLiteral("GetEquipmentParam")), 1);
}

TEST_F(CopyAgainstSim, AFailedStepLetsTheLaterStepsRunAndItsResultIsKept) {
  Serve(kPair);
  CEqQX9600& source = Connect(0);
  CEqQX9600& target = Connect(1);
  for (const char* command : {":INP:CFAC 6", ":MEAS:PHAS 360"}) source.Set(source.DeviceId, QString::fromLatin1(command));
  ASSERT_EQ(source.Load(), 0);
  // The crest factor's read-back goes unanswered; the link waits one
  // second for it, once.
  ASSERT_EQ(BlkSetTimeout(target.DeviceId, 10), 0);
  target.Set(target.DeviceId, QStringLiteral(":SIM:FAUL FAIL,2"));
  const CommRetryPause once;
  Mark();
  EXPECT_EQ(source.CopyData(1, kEveryGroup), 1);
  const QStringList received = Received(1);
  ASSERT_FALSE(received.isEmpty());
  EXPECT_TRUE(received[0].startsWith(QStringLiteral(":INP:CFAC ")));
  EXPECT_FALSE(received.filter(QStringLiteral(":MEAS:PHAS 360")).isEmpty()) << received.join('\n').toStdString();
}

TEST_F(CopyAgainstSim, ADroppedLinkEndsWithOneWithoutHanging) {
  Serve(kPair);
  CEqQX9600& source = Connect(0);
  CEqQX9600& target = Connect(1);
  Change(source);
  target.Set(target.DeviceId, QStringLiteral(":SIM:FAUL DROP,1"));
  QElapsedTimer timer;
  timer.start();
  EXPECT_EQ(source.CopyData(1, kEveryGroup), 1);
  EXPECT_LT(timer.elapsed(), 60000);
}

}  // namespace
