// QX410-family instruments served by a strict QXSim: the connection check,
// Initialize and Load without an unknown or refused command, groups sent
// and read back, and the memory panels.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include <array>
#include <cmath>
#include <memory>

#include "base/AppServices.h"
#include "brimlink/brimlink.h"
#include "base/AppState.h"
#include "core/CConfigData.h"
#include "framework/UiConstants.h"
#include "framework/ui/MessageBox.h"
#include "instrument/EquipmentEntry.h"
#include "instrument/ConnectionSetting.h"
#include "instrument/ScaledRange.h"
#include "instrument/SettingRecordsGroups.h"
#include "models/qx410/CEqQX110.h"
#include "models/qx410/CEqQX410.h"
#include "support/SimProcess.h"
#include "support/TestEnv.h"
#include "support/TestLog.h"

namespace {

// A test first calls Serve to start the simulator, then Connect for each instrument it serves,
// then works on the driver objects and judges them by Unknown and Traffic. The simulator's log
// file is the record of what really went over the wire, so a test can tell a value held in the
// driver from one that was sent.
class Qx410AgainstSim : public ::testing::Test {
 protected:
  // The log is read whole, so lines left by an earlier test would be counted as traffic of this
  // one.
  void SetUp() override {
    testlog::Start();
    traffic_ = testenv::root() + QStringLiteral("/traffic410.log");
    QFile::remove(traffic_);
  }
  // Runs before the members are destroyed, while the simulator can still answer. An object whose
  // DeviceId is negative has no open connection and is passed over.
  void TearDown() override {
    for (auto& eq : eqs_)
      if (eq && eq->DeviceId >= 0) eq->EqDisconnect(false);
  }
  void Serve(const QString& models, const QString& options) {
    // Port 0 names no fixed port; Connect asks the running simulator for the one that belongs to
    // each instrument.
    sim_.start(QStringList{QStringLiteral("/EQ:") + models, QStringLiteral("/STRICT"), QStringLiteral("/PORT:0"),
                           QStringLiteral("/LOG:") + traffic_, QStringLiteral("/OPT:") + options});
    ASSERT_TRUE(sim_.ready()) << sim_.errors().toStdString();
  }
  // Builds the driver from args and takes it through connection, version check, Initialize and
  // Load, in that order. The object is owned by eqs_ and the caller gets a reference that lasts
  // until the fixture goes. EXPECT is used because an ASSERT can only stand in a function
  // returning void.
  template <class Model, class... Args>
  Model& Connect(int i, int kind, Args... args) {
    auto model = std::make_unique<Model>(args...);
    Model& eq = *model;
    // Stored before connecting, so that TearDown finds and disconnects the object even if a later
    // step fails.
    eqs_[std::size_t(i)] = std::move(model);
    ConnectionSetting record;
    record.ModelKind = kind;
    record.WireKind = 1;
    record.IP = kSimulatorIp;
    record.Serial = QStringLiteral("Simulator");
    record.SimPort = sim_.simPort(i);
    EXPECT_EQ(eq.EqConnect(record, false), 0);
    EXPECT_TRUE(eq.CheckEquipmentVersion(eq.Firmware, eq.IdentReply, kind));
    EXPECT_EQ(eq.Initialize(1), 0);
    EXPECT_EQ(eq.Load(), 0);
    return eq;
  }
  // The simulator is asked over the instrument's own connection. The tests expect the text "0",
  // which means that everything sent so far was known to it.
  static std::string Unknown(CEquipment& eq) {
    QString reply;
    eq.Query(eq.DeviceId, QStringLiteral(":SIMulator:UNKNown?"), reply);
    return reply.toStdString();
  }
  // The commands the simulator logged as received, in order.
  QStringList Traffic() const {
    QFile f(traffic_);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    // The second group is the command after the " > ". Lines of another form, such as the empty
    // piece after the last line break, do not match and are left out.
    static const QRegularExpression line(QStringLiteral("^\\S+ \\[(\\d+)\\] .*? > (.*)$"));
    QStringList out;
    for (const QByteArray& raw : f.readAll().split('\n')) {
      const QRegularExpressionMatch m = line.match(QString::fromUtf8(raw));
      if (m.hasMatch()) out << m.captured(2);
    }
    return out;
  }
  testsim::SimProcess sim_;
  // Declared after sim_, so the drivers are destroyed before the simulator process they talk to.
  std::array<std::unique_ptr<CEquipment>, 2> eqs_;
  QString traffic_;
};

TEST_F(Qx410AgainstSim, LoadsWithoutUnknownCommandsAndReadsBackWhatItSent) {
  Serve(QStringLiteral("QX423E,QX422"), QStringLiteral("G5,DA12,EX1,C7"));
  CEqQX423& a = Connect<CEqQX423>(0, 12, 7);
  EXPECT_EQ(Unknown(a), "0");
  const QStringList first = Traffic();
  // The place where a command was first sent, or -1 if it never was, which is why the register
  // query is first checked to be there at all.
  const auto at = [&](const char* c) { return first.indexOf(QString::fromLatin1(c)); };
  // Registers, integration, hold; then the groups in their order.
  EXPECT_GE(at(":STAT:QMES?"), 0);
  EXPECT_LT(at(":STAT:QMES?"), at(":INTEG:STAT?"));
  EXPECT_LT(at(":HOLD 0"), at(":INP:MODE?"));
  EXPECT_LT(at(":INP:MODE?"), at(":MEAS:AVER:STAT?"));
  EXPECT_LT(at(":INP:SCAL:STAT?"), at(":HARM:ORD?"));
  EXPECT_LT(at(":HARM:ORD?"), at(":AOUT:IRT?"));
  EXPECT_LT(at(":INP:CFAC?"), at(":INP:CURR:RANG?"));
  EXPECT_LT(at(":NUM:NORM:ITEM255?"), at(":INTEG:MODE?"));
  EXPECT_LT(at(":INP:VOLT:CONF?"), at(":WAV:OBS?"));
  EXPECT_EQ(a.OptionEX, 1);
  EXPECT_TRUE(a.IsHarmonicsEnable());
  EXPECT_EQ(a.GetDAOutputNum(), 12);
  EXPECT_EQ(a.GetCrestFactor(), 3);

  const int id = a.DeviceId;
  // Setting a member changes only the driver's copy; nothing reaches the instrument until the Save
  // of that group, whose last argument is the mask of the fields to send.
  a.Setup.UpdateRate = 8;  // AUTO on the E edition
  a.Setup.MathType = 12;
  a.Averaging.Type = 1;
  a.Harmonics.Order = 39;
  a.Harmonics.PllSource = 3;
  a.DAOutput.Channels[10].mode = 2;
  a.Display.Resolution = 1;
  a.Scaling.Values[2][0] = 2.5;
  EXPECT_EQ(a.Setup.Save(a, id, 0, -1), 0);
  EXPECT_EQ(a.Averaging.Save(a, id, -1), 0);
  EXPECT_EQ(a.Harmonics.Save(a, id, -1), 0);
  // This Save counts channels from 1, so 11 sends Channels[10], the one changed above.
  EXPECT_EQ(a.DAOutput.Save(a, id, 11, 0x10), 0);
  EXPECT_EQ(a.Display.Save(a, id, 0x8000), 0);
  // Here the element counts from 0. Bit 2 of the mask stands for column 0 of the values and bit 3
  // for column 1.
  EXPECT_EQ(a.Scaling.Save(a, id, 2, 0x4), 0);
  EXPECT_EQ(Unknown(a), "0");

  // A second driver object on the same connection starts with none of the changed values, so what
  // it holds after Load came from the instrument. It never went through Connect, so the options
  // are given to it by hand.
  CEqQX423 copy(7);
  copy.DeviceId = id;
  copy.OptionG5 = true;
  copy.OptionEX = 1;
  copy.DAChannelCount = 12;
  EXPECT_EQ(copy.Load(), 0);
  EXPECT_EQ(copy.Setup.UpdateRate, 8);
  EXPECT_TRUE(copy.UpdateRateAutoFlag);
  EXPECT_EQ(copy.Setup.MathType, 12);
  EXPECT_EQ(copy.Averaging.Type, 1);
  EXPECT_EQ(copy.Harmonics.Order, 39);
  EXPECT_EQ(copy.Harmonics.PllSource, 3);
  EXPECT_EQ(copy.DAOutput.Channels[10].mode, 2);
  EXPECT_EQ(copy.Display.Resolution, 1);
  EXPECT_DOUBLE_EQ(copy.Scaling.Values[2][0], 2.5);
  // The connection belongs to a, which TearDown disconnects; the copy gives up the id before it is
  // destroyed at the end of the test.
  copy.DeviceId = -1;

  CEqQX422& b = Connect<CEqQX422>(1, 4, 2);
  EXPECT_EQ(Unknown(b), "0");
  EXPECT_FALSE(b.IsEEdition());
}

TEST_F(Qx410AgainstSim, MemoryPanelsKeepTheSettingsAndAnEmptyPanelIsAnError) {
  Serve(QStringLiteral("QX423E"), QStringLiteral("G5,DA12,EX1"));
  CEqQX423& a = Connect<CEqQX423>(0, 12, 7);
  const int id = a.DeviceId;
  MemoryGroup r;
  // Bit 2 of the mask recalls a panel and bit 1 stores into it; the same record serves for both by
  // changing its mask.
  r.Mask = 0x4;
  r.Panel = 3;
  EXPECT_EQ(a.SetMemory(&r), 1);  // nothing stored there yet
  a.Setup.MathType = 7;
  EXPECT_EQ(a.Setup.Save(a, id, 6, 0x8), 0);
  r.Mask = 0x2;
  r.Panel = 2;
  EXPECT_EQ(a.SetMemory(&r), 0);
  // The value now differs from the stored 7 in both the driver and the instrument. Getting 7 back
  // therefore needs the recall as well as the load that follows it.
  a.Setup.MathType = 9;
  EXPECT_EQ(a.Setup.Save(a, id, 6, 0x8), 0);
  r.Mask = 0x4;
  EXPECT_EQ(a.SetMemory(&r), 0);
  EXPECT_EQ(a.Setup.MathType, 7);  // recalled and loaded again
}

// The observation time runs in milliseconds from 10 ms up to the update
// period (the wave view labels a tenth of it as its time per division): a
// time in that range reaches the instrument and is read back; one beyond
// it is refused before it is sent.
TEST_F(Qx410AgainstSim, TheObservationTimeRunsInMillisecondsUpToTheUpdatePeriod) {
  Serve(QStringLiteral("QX423E"), QStringLiteral("G5,DA12,EX1"));
  CEqQX423& a = Connect<CEqQX423>(0, 12, 7);
  // Asks the instrument itself, not the driver. Taking the last word of the reply makes it work
  // whether or not the reply starts with a header.
  const auto held = [&] {
    QString reply;
    EXPECT_EQ(a.Query(a.DeviceId, QStringLiteral(":WAV:OBS?"), reply), 0);
    return reply.trimmed().split(u' ').last().toInt();
  };
  QString rate;
  ASSERT_EQ(a.Query(a.DeviceId, QStringLiteral(":RATE?"), rate), 0);
  // The rate comes in seconds. The product is rounded because a double can end just below the
  // whole number, and a plain cast would then lose a millisecond.
  const int period = int(std::lround(rate.trimmed().split(u' ').last().toDouble() * 1000));
  double lowest = 0, highest = 0, step = 0;
  a.GetUpdateRateRange(&lowest, &highest, &step);
  ASSERT_EQ(highest, double(period)) << "the driver's update period is not the instrument's";
  // The table below takes 120 ms as a time that is accepted, which holds only if the period is
  // longer than that.
  ASSERT_GE(period, 250);
  const struct {
    int ms;
    // The ends of the range are tried from both sides: with a period of 250 ms, 250 is taken and
    // 260 refused, 10 is taken and 5 refused.
    bool taken;
  } cases[] = {{120, true}, {10, true}, {period, true}, {period + 10, false}, {5, false}, {0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ms);
    // A refused time has to leave the instrument as it was, so the value held before is the
    // expected one in that case.
    const int before = held();
    WaveGroup r;
    r.Mask = 1;
    r.TimeDivMs = c.ms;
    EXPECT_EQ(a.SetWave(&r), c.taken ? 0 : 1);
    EXPECT_EQ(held(), c.taken ? c.ms : before);
    // A fresh record, so that the time compared cannot be the one that was put in for the Set.
    WaveGroup back;
    back.Mask = 1;
    ASSERT_EQ(a.GetWave(&back), 0);
    EXPECT_EQ(back.TimeDivMs, double(held()));
  }
  EXPECT_EQ(Unknown(a), "0");
}

TEST_F(Qx410AgainstSim, ASettingsFileGivesBackTheLoadedSettings) {
  Serve(QStringLiteral("QX423E"), QStringLiteral("G5,DA12,EX1"));
  CEqQX423& a = Connect<CEqQX423>(0, 12, 7);
  CConfigData cfg;
  EquipmentEntry entry;
  entry.Enable = true;
  entry.EqID = 12;
  entry.Kind = 1;
  entry.Model = a.Model;
  entry.Serial = a.Serial;
  entry.IP = kSimulatorIp;
  entry.Equipment = &a;
  // The file functions below are given index 0, the place at which a is entered here.
  cfg.PutEquipmentEntry(0, entry);
  AppServices::Get().SetConfig(&cfg);
  const QString file = testenv::makeDir(QStringLiteral("files410")) + QStringLiteral("/settings.ini");
  a.EquipmentToFile(0, file);
  // Kept apart because the members are overwritten next; the values 10 and 4.0 stand for settings
  // made after the file was written.
  const int loadedMath = a.Setup.MathType;
  const double loadedRatio = a.Scaling.Values[0][1];

  // Changed by command, then the file applied: the first Load's values again.
  const int id = a.DeviceId;
  a.Setup.MathType = 10;
  EXPECT_EQ(a.Setup.Save(a, id, 6, 0x8), 0);
  a.Scaling.Values[0][1] = 4.0;
  EXPECT_EQ(a.Scaling.Save(a, id, 0, 0x8), 0);
  EXPECT_TRUE(a.FileToEquipment(0, 0, file, false, 0));
  EXPECT_EQ(Unknown(a), "0");
  // Reads the instrument through a new object, so the comparison does not rest on what a remembers
  // of the file it applied.
  CEqQX423 copy(7);
  copy.DeviceId = id;
  copy.OptionG5 = true;
  copy.OptionEX = 1;
  copy.DAChannelCount = 12;
  EXPECT_EQ(copy.Load(), 0);
  EXPECT_EQ(copy.Setup.MathType, loadedMath);
  EXPECT_DOUBLE_EQ(copy.Scaling.Values[0][1], loadedRatio);
  copy.DeviceId = -1;

  // A running integration refuses the file without asking; a stopped one:
  // unattended, the reset question is answered No and nothing is sent.
  IntegrateGroup start;
  start.Mask = 0x4;
  a.SetIntegrate(&start);
  // Taking the records empties the list, so the check after the call sees only the boxes which
  // that call raised.
  fw::TakeMessageBoxRecords();
  const qsizetype before = Traffic().size();
  EXPECT_FALSE(a.FileToEquipment(0, 0, file, false, 0));
  EXPECT_TRUE(fw::TakeMessageBoxRecords().empty());
  // The pattern matches any command except the query of the integration state, the one thing the
  // driver may ask before it refuses.
  EXPECT_TRUE(Traffic().mid(before).filter(QRegularExpression(QStringLiteral("^:(?!INTEG:STAT\\?)"))).isEmpty());
  IntegrateGroup stop;
  stop.Mask = 0x8;
  a.SetIntegrate(&stop);
  fw::TakeMessageBoxRecords();
  EXPECT_FALSE(a.FileToEquipment(0, 0, file, false, 0));
  const auto boxes = fw::TakeMessageBoxRecords();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].answer, fw::IDNO);
  // A file of other options is refused before anything is asked.
  a.OptionText = QStringLiteral("G5");
  // The integration is still stopped and not reset, so the empty list shows that the options are
  // compared before the reset question would come.
  EXPECT_FALSE(a.FileToEquipment(0, 0, file, false, 0));
  EXPECT_TRUE(fw::TakeMessageBoxRecords().empty());
  // The configuration is a local whose entry points at a. The service must let go of it before the
  // test returns, or it would keep a pointer to a destroyed object.
  AppServices::Get().SetConfig(nullptr);
  cfg.DropEquipmentEntries();
}

// A reply the instrument never sends ends a load at its group as a failure
// (a failed connect), and a settings file's transfer at its group, which
// the operator is told once; nothing after that group is sent.
TEST_F(Qx410AgainstSim, ALostReplyFailsTheLoadAndEndsAFileTransferAtItsGroup) {
  Serve(QStringLiteral("QX423E"), QStringLiteral("G5,DA12,EX1"));
  CEqQX423& a = Connect<CEqQX423>(0, 12, 7);
  const int id = a.DeviceId;
  const CommRetryPause once;  // one wait per lost reply
  BlkSetTimeout(id, 5);       // of half a second
  // Setting the fault and asking for it go out in one message, so the reply confirms that it is in
  // place before the test sends the command it is meant for.
  const auto arm = [&](const char* header) {
    QString armed;
    a.Query(id, QStringLiteral(":SIM:FAUL FAIL,\"%1\";:SIM:FAUL?").arg(QLatin1String(header)), armed);
    ASSERT_TRUE(armed.startsWith(QStringLiteral("FAIL"))) << armed.toStdString();
  };

  arm(":MEAS:AVER:STAT?");
  qsizetype before = Traffic().size();
  EXPECT_EQ(a.Load(), 1);
  QStringList sent = Traffic().mid(before);
  // The query itself went out and only its answer was lost; the missing filter query shows that
  // the load stopped there instead of going through the remaining groups.
  EXPECT_TRUE(sent.contains(QStringLiteral(":MEAS:AVER:STAT?")));
  EXPECT_FALSE(sent.contains(QStringLiteral(":INP:FILT:LINE?"))) << "the filter group comes after it";
  EXPECT_GE(testlog::Count(QStringLiteral("Averaging Load")), 1);

  CConfigData cfg;
  EquipmentEntry entry;
  entry.Enable = true;
  entry.EqID = 12;
  entry.Kind = 1;
  entry.Model = a.Model;
  entry.Serial = a.Serial;
  entry.IP = kSimulatorIp;
  entry.Equipment = &a;
  cfg.PutEquipmentEntry(0, entry);
  AppServices::Get().SetConfig(&cfg);
  const QString file = testenv::makeDir(QStringLiteral("lost410")) + QStringLiteral("/settings.ini");
  a.EquipmentToFile(0, file);
  arm(":MEAS:AVER:STAT?");  // the averaging group's read-back
  fw::TakeMessageBoxRecords();
  before = Traffic().size();
  EXPECT_FALSE(a.FileToEquipment(0, 0, file, false, 0));
  sent = Traffic().mid(before);
  // The pattern wants a value after the header and so leaves out the query. Exactly one match
  // means that the setting was written and not repeated when its read-back got no answer.
  EXPECT_TRUE(sent.filter(QRegularExpression(QStringLiteral("^:MEAS:AVER:STAT (ON|OFF|0|1)$"))).size() == 1);
  EXPECT_TRUE(sent.filter(QRegularExpression(QStringLiteral("^:INP:FILT:LINE "))).isEmpty());
  const auto boxes = fw::TakeMessageBoxRecords();
  // One box for the whole transfer, and its text has to name the group at which the transfer
  // ended.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].request.text.contains(QStringLiteral("EQAVERAGING1"))) << boxes[0].request.text.toStdString();
  AppServices::Get().SetConfig(nullptr);
  cfg.DropEquipmentEntries();
}

TEST_F(Qx410AgainstSim, PanelRecordsChangeTheInstrumentAndCopyOntoAnother) {
  Serve(QStringLiteral("QX423E,QX423E"), QStringLiteral("G5,DA12,EX1"));
  CEqQX423& a = Connect<CEqQX423>(0, 12, 7);
  CEqQX423& b = Connect<CEqQX423>(1, 12, 7);
  // Counts the commands sent so far that begin with this text, taken literally. The blank at the
  // end of the prefixes used below keeps queries out, since those have a question mark in that
  // place.
  const auto count = [&](const char* prefix) {
    return static_cast<int>(Traffic().filter(QRegularExpression(QStringLiteral("^") +
                                                                 QRegularExpression::escape(QLatin1String(prefix))))
                                .size());
  };

  // The records follow one pattern: the mask selects the fields, the Get fills them from the
  // driver, the test changes a choice, and the Set sends the result.
  AveragingParam avg;
  avg.Mask = -1;
  a.GetAveragingParam(&avg, 0, 0, 0);
  // Switches between choices 0 and 1, so the record differs from the instrument whichever of them
  // it holds.
  avg.AveragingType.current = 1 - avg.AveragingType.current;
  EXPECT_EQ(a.SetAveragingParam(&avg, 0, 0, 0), 0);

  // Two channels changed through channel 0: one item command per channel,
  // function and element together.
  DAOutputParam da;
  da.Mask = FieldBit(1) | FieldBit(2);
  a.GetDAOutputParam(&da, 0, 0, 0);
  ASSERT_EQ(da.ChannelCount, 12);
  da.Channel[0].Function.current = 3;  // P of element 2
  da.Channel[0].Element.current = 1;
  da.Channel[1].Function.current = 16;  // MATH
  const int sends = count(":AOUT:NORM:CHAN1 ");
  EXPECT_EQ(a.SetDAOutputParam(&da, 0, 0, 0), 0);
  EXPECT_EQ(count(":AOUT:NORM:CHAN1 "), sends + 1);
  EXPECT_EQ(a.DAOutput.Channels[1].function, 16);
  EXPECT_EQ(a.DAOutput.Channels[0].function, 3);
  EXPECT_EQ(a.DAOutput.Channels[0].element, 1);

  // An unchanged display function is still sent.
  Display400Param display;
  display.Mask = FieldBit(3);
  a.GetDisplay400Param(&display, 0, 0, 0);
  const int items = count(":DISP:NORM:ITEM1 ");
  EXPECT_EQ(a.SetDisplay400Param(&display, 0, 0, 0), 0);
  EXPECT_EQ(count(":DISP:NORM:ITEM1 "), items + 1);

  // A record that turns auto ranging on sends no range; a later unchanged
  // range is sent again and ends the auto ranging.
  RangeParam range;
  // Every field except 13 is selected.
  range.Mask = -1 & ~FieldBit(13);
  a.GetRangeParam(&range, 0, 0, 0);
  range.CurrentAuto = 1;
  const int ranges = count(":INP:CURR:RANG ");
  EXPECT_EQ(a.SetRangeParam(&range, 0, 0, 0), 0);
  EXPECT_EQ(a.Range.CurrentAuto, 1);
  EXPECT_EQ(count(":INP:CURR:RANG "), ranges);
  // A new record that selects only the range field, so auto ranging can be ended by the range
  // command alone and not by a field of its own.
  RangeParam fixed;
  fixed.Mask = FieldBit(4);
  a.GetRangeParam(&fixed, 0, 0, 0);
  EXPECT_EQ(a.SetRangeParam(&fixed, 0, 0, 0), 0);
  EXPECT_EQ(count(":INP:CURR:RANG "), ranges + 1);
  EXPECT_EQ(a.Range.CurrentAuto, 0);
  // Equal scaling values send nothing.
  ScalingParam scaling;
  // Bits 2 to 4. The answer -1 means that nothing differed and nothing was sent, as opposed to 0
  // for sent and 1 for an error.
  scaling.Mask = 0x1C;
  a.GetScalingParam(&scaling, 2, 0, 0);
  const int before = static_cast<int>(Traffic().size());
  EXPECT_EQ(a.SetScalingParam(&scaling, 2, 0, 0), -1);
  EXPECT_EQ(static_cast<int>(Traffic().size()), before);

  // Every group copied onto the second instrument reads back the same.
  UtilityParam math;
  math.Mask = FieldBit(3);
  a.GetUtilityParam(&math, 0, 0, 0);
  // The position is looked up by text, so the test does not depend on where the list holds this
  // entry.
  math.Math.current = math.Math.FindText(QStringLiteral("A/B"));
  EXPECT_EQ(a.SetUtilityParam(&math, 0, 0, 0), 0);
  CConfigData cfg;
  EquipmentEntry entry;
  entry.Equipment = &b;
  // CopyData is given a place in the registry, not an object, so the target has to be entered at
  // index 1 first.
  cfg.PutEquipmentEntry(1, entry);
  AppServices::Get().SetConfig(&cfg);
  EXPECT_EQ(a.CopyData(1, -1), 0);
  AppServices::Get().SetConfig(nullptr);
  cfg.DropEquipmentEntries();
  // The copy may have left its values in b already; loading again makes the comparisons below
  // speak for the second instrument.
  EXPECT_EQ(b.Load(), 0);
  EXPECT_EQ(b.Averaging.Type, a.Averaging.Type);
  EXPECT_EQ(b.DAOutput.Channels[0].function, 3);
  EXPECT_EQ(b.DAOutput.Channels[0].element, 1);
  EXPECT_EQ(b.DAOutput.Channels[1].function, 16);
  EXPECT_EQ(b.Setup.MathType, a.Setup.MathType);
  EXPECT_EQ(b.Range.CurrentAuto, a.Range.CurrentAuto);
  EXPECT_EQ(b.Range.CurrentRange, a.Range.CurrentRange);
  EXPECT_EQ(b.Display.Norm[0].function, a.Display.Norm[0].function);

  // A settings file of the first instrument applied to the second, which
  // takes the first one's place in the registry (another session).
  const auto enter = [&](int index, CEqQX423& eq) {
    EquipmentEntry e;
    e.Enable = true;
    e.EqID = 12;
    e.Kind = 1;
    e.Model = eq.Model;
    e.Serial = eq.Serial;
    e.IP = kSimulatorIp;
    e.Equipment = &eq;
    cfg.PutEquipmentEntry(index, e);
  };
  enter(0, a);
  AppServices::Get().SetConfig(&cfg);
  a.Setup.MathType = 9;
  EXPECT_EQ(a.Setup.Save(a, a.DeviceId, 6, 0x8), 0);
  const QString file = testenv::makeDir(QStringLiteral("copy410")) + QStringLiteral("/first.ini");
  a.EquipmentToFile(0, file);
  // The file was written for index 0 while a stood there. The same index now leads to b, which has
  // its own serial number, and the file is still accepted.
  enter(0, b);
  EXPECT_TRUE(b.FileToEquipment(0, 0, file, false, 0));
  EXPECT_EQ(b.Load(), 0);
  EXPECT_EQ(b.Setup.MathType, 9);
  AppServices::Get().SetConfig(nullptr);
  cfg.DropEquipmentEntries();
  EXPECT_EQ(Unknown(a), "0");
  EXPECT_EQ(Unknown(b), "0");
}

TEST_F(Qx410AgainstSim, Qx110AndQx130LoadChangeAndRecallTheirSettings) {
  Serve(QStringLiteral("QX110,QX130"), QStringLiteral("HARM,EXT1,DA4"));
  CEqQX110& a = Connect<CEqQX110>(0, 0);
  EXPECT_EQ(Unknown(a), "0");
  EXPECT_TRUE(a.IsHarmonicsEnable());
  EXPECT_EQ(a.GetDAOutputNum(), 4);
  EXPECT_EQ(a.Setup.RateRow, 1);
  // One snapshot taken after the load and before any change, so the queries looked for belong to
  // the load.
  const QStringList loaded = Traffic();
  for (const char* query : {":CONF:MODE?", ":SAMP:RATE?", ":DISP3:FUNC?", ":HARM:SYNC?", ":AOUT:CHAN4?",
                            ":CONF:CURR:RANG?", ":CONF:VOLT:RANG?"})
    EXPECT_TRUE(loaded.contains(QString::fromLatin1(query))) << query;

  // Changed through the group records, stored in panel 2, changed again,
  // recalled: the stored settings come back.
  SetupGroup setup;
  // Only the update rate and the math choice are sent; the same mask serves for the second change
  // further down.
  setup.Mask = 0x4 | 0x10;
  setup.UpdateRate = 4;
  setup.MathChoice = 3;  // A-B
  EXPECT_EQ(a.SetSetup(&setup), 0);
  DAOutputGroup da;
  da.Mask = 0x20;
  da.Channel = 2;
  da.Function = 9;  // Wh
  da.Element = 0;
  EXPECT_EQ(a.SetDAOutput(&da), 0);
  RangeGroup range;
  range.FieldMask = 0x8;
  range.CurrentSensor = 1;
  EXPECT_EQ(a.SetRange(&range), 0);
  MemoryGroup memory;
  // Bit 1 stores. The panel index counts from 0, so 1 is the second panel.
  memory.Mask = 0x2;
  memory.Panel = 1;
  EXPECT_EQ(a.SetMemory(&memory), 0);
  // Both values move away from the stored ones, 4 to 0 and 3 to 8, so the recall has something to
  // undo.
  setup.UpdateRate = 0;
  setup.MathChoice = 8;
  EXPECT_EQ(a.SetSetup(&setup), 0);
  memory.Mask = 0x4;
  EXPECT_EQ(a.SetMemory(&memory), 0);
  EXPECT_EQ(a.Setup.RateRow, 4);
  // The single choice 3 is held as two members, type 2 and arithmetic 1, and both have to come
  // back.
  EXPECT_EQ(a.Setup.MathType, 2);
  EXPECT_EQ(a.Setup.Arithmetic, 1);
  EXPECT_EQ(a.DAOutput.Channels[2].function, 9);
  EXPECT_EQ(a.Range.External, 1);
  EXPECT_EQ(a.Range.CurrentRow, 18);
  // Row 4 of the rates went out as 2 seconds, written as a number with exponent and unit.
  EXPECT_TRUE(Traffic().contains(QStringLiteral(":SAMP:RATE 2.00E+00S")));
  memory.Panel = 3;  // never stored
  EXPECT_EQ(a.SetMemory(&memory), 1);
  EXPECT_EQ(Unknown(a), "0");

  CEqQX130& b = Connect<CEqQX130>(1, 1);
  EXPECT_EQ(Unknown(b), "0");
  QStringList wiring;
  b.GetWiringName(wiring);
  EXPECT_EQ(wiring, QStringList{"1P2W"});
}

TEST_F(Qx410AgainstSim, OneMeasurementDecodesItsBlocksAndShowsAValue) {
  Serve(QStringLiteral("QX423E"), QStringLiteral("G5,DA12,EX1"));
  CEqQX423& a = Connect<CEqQX423>(0, 12, 7);
  NumericGroup items;
  items.Mask = 0x1;
  EXPECT_EQ(a.SetNumeric(&items), 0);
  items.Mask = 0x2;
  items.ItemIndex = 0;
  items.Function = 0;  // U of element 1
  items.Element = 0;
  items.Order = -1;
  EXPECT_EQ(a.SetNumeric(&items), 0);
  EXPECT_EQ(a.SetNumericFormat(1), 0);

  std::vector<float> values;
  EXPECT_EQ(a.QueryNumVal(&values), 0);
  ASSERT_GE(values.size(), 2u);
  EXPECT_GT(values[0], 1.0f);
  ScaledRangeArgs args;
  args.voltageRange = 600.0f;
  const QString shown = a.GetValueText(values[0], 0, args, 0x20);
  // Asks for digits with a decimal point and at most a k or M after them, so a marker such as
  // dashes, shown when there is no value, would not pass.
  EXPECT_TRUE(shown.trimmed().contains(QRegularExpression(QStringLiteral("^[0-9]+\\.[0-9]+[kM]?$"))))
      << shown.toStdString();

  // The prime block: range words, three elements, the sigma group, the items.
  const int words = 6 + 4 * 9 + 255;
  std::vector<float> prime;
  EXPECT_EQ(a.QueryNumPrime(&prime, words, 0x1F, 0), 0);
  ASSERT_EQ(prime.size(), std::size_t(words) + 1);
  EXPECT_FLOAT_EQ(prime[2], 600.0f);  // the voltage range of crest factor 3
  EXPECT_GT(prime[6], 1.0f);           // element 1's voltage
  // The items start after the 6 range words and the 36 words of the groups, at index 42. The same
  // voltage has to appear there and in the first group.
  EXPECT_FLOAT_EQ(prime[6 + 36], values[0]);  // the first item is that same voltage

  // A harmonic list item, and the waveform of U1.
  EXPECT_EQ(a.QueryNumListVal(&values, 0, 1), 0);
  EXPECT_EQ(values.size(), std::size_t(a.Numeric.ListCount) * 52 + 1);
  std::vector<float> wave;
  // Format, span and trace are settings of the instrument and decide what the waveform query
  // returns, so they are sent before it.
  EXPECT_EQ(a.SetWaveFormat(1), 0);
  EXPECT_EQ(a.SetWaveStartEndPoint(), 0);
  EXPECT_EQ(a.SetWaveTrace(0), 0);
  EXPECT_EQ(a.QueryWaveVal(&wave), 0);
  EXPECT_EQ(wave.size(), 1003u);
  EXPECT_EQ(Unknown(a), "0");
}

TEST_F(Qx410AgainstSim, NetworkDriveSettingsGoOutAndThePasswordStaysOutOfTheLog) {
  Serve(QStringLiteral("QX410E"), QStringLiteral("C7"));
  CEqQX410& a = Connect<CEqQX410>(0, 9, 4);
  EXPECT_EQ(a.SetFtpServer(QStringLiteral("files.local")), 0);
  EXPECT_EQ(a.SetLoginName(QStringLiteral("operator")), 0);
  EXPECT_EQ(a.SetPassword(QStringLiteral("s3cret-word")), 0);
  EXPECT_EQ(a.SetNetTimeout(30), 0);
  QString server;
  EXPECT_EQ(a.QueryFtpServer(&server), 0);
  EXPECT_EQ(server, QStringLiteral("files.local"));
  int timeout = 0;
  EXPECT_EQ(a.QueryNetTimeout(&timeout), 0);
  EXPECT_EQ(timeout, 30);
  EXPECT_EQ(a.NetDriveConnect(), 0);
  EXPECT_EQ(a.NetDriveDisconnect(), 0);
  EXPECT_EQ(Unknown(a), "0");
  // Both logs are searched, the simulator's record of the traffic and the program's own, and only
  // for the first part of the word, so that a shortened form would be found as well.
  EXPECT_TRUE(Traffic().filter(QStringLiteral("s3cret")).isEmpty());
  EXPECT_FALSE(testlog::Text().contains(QStringLiteral("s3cret")));
}

}  // namespace
