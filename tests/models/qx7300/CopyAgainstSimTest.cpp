// The copy of panel settings between simulated instruments served by one
// QXSim: the copy's commands as the target instrument received them (the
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
#include "base/ConnectProgressProxy.h"
#include "base/AppState.h"
#include "brimlink/brimlink.h"
#include "core/CConfigData.h"
#include "instrument/SettingRecords.h"
#include "models/qx7300/CEqQX7300.h"
#include "support/ProgressLog.h"
#include "support/SimCopyFixture.h"
#include "support/SimTraffic.h"
#include "support/TestEnv.h"
#include "support/TestLog.h"

namespace {

using testsim::Ask;
using testsim::Unknown;

constexpr int kEveryGroup = -1;

// Settings away from the defaults in each group the copy carries, sent to
// a source of four or more elements before it loads.
const char* const kChanged[] = {
    ":INP:CFAC 6",                                             // utility
    ":INP:WIR P1W3,P1W3",                                      // wiring
    ":INP:VOLT:RANG:ELEM2 60",                                 // range
    ":INP:CURR:AUTO:ELEM1 1",                                  //
    ":INP:SYNC:ELEM1 I1",                                      // synchronization source
    ":MEAS:DM:MODE MEAN",                                      // delta
    ":MEAS:EFF:ETA1 P1,P2",                                    // efficiency
    ":INTEG:MODE CONT",                                        // integration
    ":INP:SCAL:STAT:ELEM1 1",                                  // scaling
    ":INP:SCAL:CT:ELEM2 3.0000",                               //
    ":INP:FILT:FREQ:ELEM1 100.0E+00",                          // filter
    ":RATE 2.00E+00",                                          // update rate
    ":MEAS:AVER:STAT 1",                                       // averaging
    ":MEAS:FUNC1:STAT 1",                                      // user-defined function
    ":MEAS:EVEN1:STAT 1",                                      // event
    ":HARM1:ORD 0,50",                                         // harmonics
    ":AOUT:NORM:MODE1 MAN",                                    // D/A output
    ":DISP:WAVE:FORM DUAL",                                    // display
    ":DISP:BAR:FORM DUAL",                                     //
    ":DISP:WAVE:TDIV 1.00E-03",                                // wave
    ":MEAS:PHAS 360",                                          // measure
    ":MOT:POLE 4",                                             // motor
    ":MOT:TORQ:RATE:UPP 6.0000E+01,2.0000E+04",                // second mask word
    ":MOT:SPE:PRAN 2.0000E+03,1.0000E+02",                     //
    ":MOT:TORQ:PRAN 5.0000E+02,-5.0000E+02",                   //
    ":AUX1:SCAL 2.5000",                                       // AUX
};

class CopyAgainstSim : public testsim::SimCopyFixture<CEqQX7300, 4> {
 protected:
  CopyAgainstSim() : SimCopyFixture("traffic.log") {}

  // One QXSim for the instruments of `models` ("/EQ:" list) with `extra`
  // switches, strict, on free ports, logging its traffic.
  void Serve(const QString& models, const QStringList& extra = {}) {
    StartSim({QStringLiteral("/EQ:") + models}, extra);
  }

  // Moves the instrument's settings away from the defaults, then loads.
  static void Change(CEqQX7300& eq) { SimCopyFixture::Change(eq, kChanged); }

  // What the panels show: an element's synchronization source, the update rate.
  static QString SyncText(CEqQX7300& eq, int element) {
    SyncSrcParam r;
    r.Mask = -1;
    eq.GetSyncSrcParam(&r, element, 0, 0);
    return r.SyncSource.CurrentText();
  }
  static QString RateText(CEqQX7300& eq) {
    UpdateRateParam r;
    r.Mask = -1;
    eq.GetUpdateRateParam(&r, 0, 0, 0);
    return r.UpdateRate.CurrentText();
  }
};

// The table step a setting command belongs to, by its header (as the
// groups' command tables write them); -1 for none known.
int StepOf(const QString& command) {
  static const std::pair<const char*, int> kHeads[] = {
      {":INP:CFAC", 0},  {":INP:WIR", 1},   {":INP:VOLT", 2},  {":INP:CURR", 2},  {":INP:SYNC", 3},
      {":MEAS:DM", 4},   {":MEAS:EFF", 5},  {":INTEG", 6},     {":INP:SCAL", 7},  {":INP:FILT", 8},
      {":RATE", 9},      {":MEAS:AVER", 10}, {":MEAS:FUNC", 11}, {":MEAS:EVEN", 12}, {":HARM", 13},
      {":AOUT", 15},     {":DISP", 16},     {":WAV", 17},      {":MEAS:PHAS", 18}, {":MOT", 20},
      {":AUX", 21},
  };
  for (const auto& [head, step] : kHeads)
    if (command.startsWith(QLatin1String(head), Qt::CaseInsensitive)) return step;
  return -1;
}

TEST_F(CopyAgainstSim, EveryGroupRunsInTableOrderAndReadsBackEqualAfterTheTargetsLoad) {
  // Three instruments with their own options and mixed input modules; the
  // third is a bystander.
  Serve(QStringLiteral("QX7304E"), {QStringLiteral("/EQCOUNT:3"), QStringLiteral("/OPT:G6,DT,FQ,DA,MTR,AUX|G6,DT,FQ,DA,MTR,AUX|G5"),
                                    QStringLiteral("/MODULES:50,50,51,51")});
  CEqQX7300& source = Connect(0, 14);
  CEqQX7300& target = Connect(1, 14);
  Connect(2, 14);
  Change(source);
  for (const char* command : kChanged) EXPECT_NE(Ask(target, command), Ask(source, command)) << command;
  Mark();
  EXPECT_EQ(source.CopyData(1, kEveryGroup), 0);
  EXPECT_EQ(Received(0), QStringList{});  // the source is read from its model object
  EXPECT_EQ(Received(2), QStringList{});
  const QStringList sets = Sets(1);
  ASSERT_FALSE(sets.isEmpty());
  int last = 0;
  for (const QString& c : sets) {
    const int step = StepOf(c);
    EXPECT_GE(step, last) << c.toStdString() << " after step " << last << "\n" << sets.join('\n').toStdString();
    last = std::max(last, step);
  }
  EXPECT_EQ(last, 21);  // reached the AUX step
  EXPECT_EQ(Unknown(target), "0");

  ASSERT_EQ(target.Load(), 0);
  // Every changed setting arrived: the target instrument answers as the
  // source does.
  for (const char* command : kChanged) EXPECT_EQ(Ask(target, command), Ask(source, command)) << command;
  // Whatever was applied reads back as the source has it: a second copy
  // finds nothing to send.
  Mark();
  EXPECT_EQ(source.CopyData(1, kEveryGroup), 0);
  EXPECT_EQ(Sets(1), QStringList{});
  EXPECT_EQ(SyncText(target, 1), QStringLiteral("I1"));
  EXPECT_EQ(RateText(target), QStringLiteral("2s"));
}

TEST_F(CopyAgainstSim, KeysWithoutAStepAndAMissingTargetSendNothing) {
  Serve(QStringLiteral("QX7304E"), {QStringLiteral("/EQCOUNT:2")});
  CEqQX7300& source = Connect(0, 14);
  Connect(1, 14);
  Change(source);
  Mark();
  EXPECT_EQ(source.CopyData(1, static_cast<int>(SettingKey::Display400)), 0);
  EXPECT_EQ(source.CopyData(1, static_cast<int>(SettingKey::MotorAux)), 0);
  EXPECT_EQ(source.CopyData(2, kEveryGroup), -1);
  EXPECT_EQ(Received(1), QStringList{});
  EXPECT_EQ(testlog::Count(QStringLiteral("GetEquipmentParam")), 1);
}

TEST_F(CopyAgainstSim, ACopyOntoAnEqualInstrumentSendsNothing) {
  Serve(QStringLiteral("QX7306E"), {QStringLiteral("/EQCOUNT:2"), QStringLiteral("/OPT:G6,DT,FQ,DA,EX,AUX,HS,MTR")});
  CEqQX7300& source = Connect(0, 14);
  Connect(1, 14);
  Mark();
  for (int key = -1; key < kSettingKeyCount; ++key) {
    SCOPED_TRACE(key);
    EXPECT_EQ(source.CopyData(1, key), 0);
  }
  EXPECT_EQ(Received(1), QStringList{});
}

TEST_F(CopyAgainstSim, TheHarmonicsRecordFollowsTheSourcesOptions) {
  // Sources without harmonics, with one and with two harmonic groups; the
  // target has two groups, both away from the defaults before each copy.
  Serve(QStringLiteral("QX7304E"), {QStringLiteral("/EQCOUNT:4"), QStringLiteral("/OPT:DT|G5,DT|G6,DT|G6,DT")});
  CEqQX7300* sources[] = {&Connect(0, 14), &Connect(1, 14), &Connect(2, 14)};
  CEqQX7300& target = Connect(3, 14);
  enum Copied { Nothing, Harmonics, Groups };
  struct Case {
    int source;  // 0 none, 1 one group, 2 two groups
    int key;
    Copied copied;
  };
  const Case cases[] = {
      {0, 10, Harmonics}, {0, 11, Groups},  {0, kEveryGroup, Harmonics},
      {1, 10, Nothing},   {1, 11, Groups},  {1, kEveryGroup, Groups},
      {2, 10, Harmonics}, {2, 11, Nothing}, {2, kEveryGroup, Harmonics},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "source " << c.source << " key " << c.key);
    for (const char* command : {":HARM1:ORD 0,50", ":HARM2:ORD 0,40"})
      target.Set(target.DeviceId, QString::fromLatin1(command));
    ASSERT_EQ(Unknown(target), "0");
    ASSERT_EQ(target.Load(), 0);
    Mark();
    const int result = sources[c.source]->CopyData(3, c.key);
    if (c.key != kEveryGroup) {
      EXPECT_EQ(result, 0);
    }
    // The harmonics record carries group 1 only; the group record both.
    const QStringList harmonic = Sets(3).filter(QRegularExpression(QStringLiteral("^:HARM\\d:")));
    const bool first = !harmonic.filter(QStringLiteral(":HARM1:")).isEmpty();
    const bool second = !harmonic.filter(QStringLiteral(":HARM2:")).isEmpty();
    EXPECT_EQ(first, c.copied != Nothing) << harmonic.join('\n').toStdString();
    EXPECT_EQ(second, c.copied == Groups) << harmonic.join('\n').toStdString();
  }
}

TEST_F(CopyAgainstSim, TheSixDisplayRecordsTakeOneProgressStep) {
  Serve(QStringLiteral("QX7304E"), {QStringLiteral("/EQCOUNT:2"), QStringLiteral("/OPT:G5,DT|G5,DT")});
  CEqQX7300& source = Connect(0, 14);
  Connect(1, 14);
  // One change per display record: page, numeric, wave, trend, bar, vector.
  const char* const changes[] = {":DISP:MODE WAVE", ":DISP:NUM:NORM:FORM VAL8", ":DISP:WAVE:FORM DUAL",
                                 ":DISP:TREN:FORM DUAL", ":DISP:BAR:FORM DUAL", ":DISP:VECT:FORM DUAL"};
  for (const char* command : changes) source.Set(source.DeviceId, QString::fromLatin1(command));
  ASSERT_EQ(Unknown(source), "0");
  ASSERT_EQ(source.Load(), 0);
  auto progress = std::make_shared<ProgressLog>();
  ConnectProgressProxy bar(progress, 0, 0, fw::RECT{}, 100);
  AppServices::Get().ConnectProgress = &bar;
  Mark();
  const int result = source.CopyData(1, static_cast<int>(SettingKey::Display));
  AppServices::Get().ConnectProgress = nullptr;
  EXPECT_EQ(result, 0);
  // One step, then the end position (which repeats the step's text).
  ASSERT_FALSE(progress->texts.empty());
  EXPECT_EQ(std::vector<std::string>(progress->texts.begin(), progress->texts.end() - 1),
            std::vector<std::string>{"Copying Display"});
  EXPECT_EQ(progress->pos, 100);
  const QStringList sets = Sets(1);
  for (const char* command : changes) {
    const QString head = QString::fromLatin1(command).section(QLatin1Char(' '), 0, 0) + QLatin1Char(' ');
    EXPECT_EQ(sets.filter(head).size(), 1) << command << "\n" << sets.join('\n').toStdString();
  }
}

TEST_F(CopyAgainstSim, ASixElementSourceOntoFourElementsCopiesByText) {
  Serve(QStringLiteral("QX7306E,QX7304"));
  CEqQX7300& source = Connect(0, 14);
  CEqQX7300& target = Connect(1, 7);
  for (const char* command : {":INP:SYNC:ELEM2 EXT", ":INP:SYNC:ELEM5 I1", ":INP:SYNC:ELEM6 U2", ":RATE AUTO"})
    source.Set(source.DeviceId, QString::fromLatin1(command));
  ASSERT_EQ(Unknown(source), "0");
  ASSERT_EQ(source.Load(), 0);
  Mark();
  EXPECT_EQ(source.CopyData(1, kEveryGroup), 1);  // "Auto" is no rate of the plain edition
  EXPECT_EQ(testlog::Count(QStringLiteral("SetUpdateRateParam::Parameter Error")), 1);
  const QStringList received = Received(1);
  EXPECT_TRUE(received.filter(QRegularExpression(QStringLiteral("ELEM[56]\\b"))).isEmpty()) << received.join('\n').toStdString();
  EXPECT_TRUE(received.filter(QStringLiteral(":RATE "), Qt::CaseInsensitive).isEmpty());
  EXPECT_EQ(Unknown(target), "0");

  ASSERT_EQ(target.Load(), 0);
  // Elements 1 to 4 take the source's choices by their text ("Ext Clk" is
  // the 13th source of six elements, the 9th of four).
  EXPECT_EQ(SyncText(target, 2), QStringLiteral("Ext Clk"));
  for (int e = 1; e <= 4; ++e) EXPECT_EQ(SyncText(target, e), SyncText(source, e)) << e;
  EXPECT_NE(RateText(target), QStringLiteral("Auto"));
}

TEST_F(CopyAgainstSim, AFailedWiringSetStillLetsTheRangeRun) {
  Serve(QStringLiteral("QX7304E"), {QStringLiteral("/EQCOUNT:2")});
  CEqQX7300& source = Connect(0, 14);
  CEqQX7300& target = Connect(1, 14);
  for (const char* command : {":INP:WIR P1W3,P1W3", ":INP:VOLT:RANG:ELEM3 60"})
    source.Set(source.DeviceId, QString::fromLatin1(command));
  ASSERT_EQ(source.Load(), 0);
  // The wiring's read-back after its set goes unanswered; the link waits
  // one second for it, once.
  ASSERT_EQ(BlkSetTimeout(target.DeviceId, 10), 0);
  target.Set(target.DeviceId, QStringLiteral(":SIM:FAUL FAIL,2"));
  const CommRetryPause once;
  Mark();
  EXPECT_EQ(source.CopyData(1, kEveryGroup), 1);
  const QStringList received = Received(1);
  ASSERT_GE(received.size(), 2);
  EXPECT_TRUE(received[0].startsWith(QStringLiteral(":INP:WIR ")));
  EXPECT_EQ(received[1], QStringLiteral(":INP:WIR?"));
  EXPECT_FALSE(received.filter(QStringLiteral(":INP:VOLT:RANG:ELEM3 ")).isEmpty()) << received.join('\n').toStdString();
}

TEST_F(CopyAgainstSim, ADroppedLinkEndsWithOneWithoutHanging) {
  Serve(QStringLiteral("QX7304E"), {QStringLiteral("/EQCOUNT:2")});
  CEqQX7300& source = Connect(0, 14);
  CEqQX7300& target = Connect(1, 14);
  Change(source);
  target.Set(target.DeviceId, QStringLiteral(":SIM:FAUL DROP,1"));
  QElapsedTimer timer;
  timer.start();
  EXPECT_EQ(source.CopyData(1, kEveryGroup), 1);
  EXPECT_LT(timer.elapsed(), 30000);
}

}  // namespace
