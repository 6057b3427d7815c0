// The update rate, update mode, waveform, identification, AUX,
// communication and cursor groups against QXSim's QX9607 in strict mode.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "base/AppState.h"
#include "brimlink/brimlink.h"
#include "models/qx9600/CEqQX9600.h"
#include "support/SimProcess.h"
#include "support/TestLog.h"

namespace {

// The options of a QX9607 with every option.
void FullOptions(CEqQX9600& eq) {
  // The element count and motor options must be in place before Rebuild, which derives the source
  // rows from them.
  eq.ElementNum = 7;
  eq.OptG5 = eq.OptDualHarmonics = true;
  eq.OptMotor = eq.OptMotor2 = eq.OptAux = eq.OptAux2 = true;
  eq.OptDS = eq.OptDAOutput = true;
  eq.SyncSourceList.Rebuild(eq);
}

// Every group of this set: Load, or Save with every bit.
int LoadAll(CEqQX9600& eq, int id) {
  int failed = eq.Rate.Load(eq, id) + eq.Update.Load(eq, id) + eq.Wave.Load(eq, id) + eq.Aux.Load(eq, id) +
               eq.Communicate.Load(eq, id) + eq.Cursor.Load(eq, id);
  // These single queries do not count towards the result, but their commands still reach the
  // instrument, so a refused one shows in its error queue.
  for (int slot = 0; slot < eq.ElementNum; ++slot) eq.System.QueryElementModule(eq, id, slot);
  eq.Hspeed.QueryStatus(eq, id);
  eq.ACQuisition.QueryAcqStreamStatus(eq, id);
  return failed;
}
int SaveAll(CEqQX9600& eq, int id) {
  // As a mask, -1 has every bit set. The AUX group takes its mask as 64 bits, after a separate 0
  // argument.
  return eq.Rate.Save(eq, id, -1) + eq.Update.Save(eq, id, -1) + eq.Wave.Save(eq, id, -1) +
         eq.Aux.Save(eq, id, 0, ~0ULL) + eq.Communicate.Save(eq, id, -1) + eq.Cursor.Save(eq, id, -1);
}

// The groups are of different classes, so each is wrapped in a pair of plain functions. Lambdas
// without captures convert to such pointers, which lets one table drive all the groups.
struct Section {
  const char* word;
  void (*toFile)(CEqQX9600&, const QString&, const QString&);
  void (*fromFile)(CEqQX9600&, const QString&, const QString&);
};
#define PE_SECTION(word, member)                                                                                     \
  Section {                                                                                                          \
    word, [](CEqQX9600& eq, const QString& f, const QString& s) { eq.member.EquipmentToFile(eq, f, s, nullptr); },  \
        [](CEqQX9600& eq, const QString& f, const QString& s) { eq.member.FileToEquipment(eq, f, s); }               \
  }
const Section kSections[] = {PE_SECTION("EQRATE", Rate),         PE_SECTION("EQUPDATE", Update),
                             PE_SECTION("EQWAVE", Wave),         PE_SECTION("EQAUX", Aux),
                             PE_SECTION("EQCOMMUNICATE", Communicate), PE_SECTION("EQCURSOR", Cursor)};
#undef PE_SECTION

// Section names get a trailing 1, so EQRATE becomes EQRATE1, the name the reading side must use as
// well. The result is the file's raw bytes, or nothing if it cannot be opened.
QByteArray WriteAll(CEqQX9600& eq, const QString& file) {
  for (const Section& s : kSections) s.toFile(eq, file, QString::fromLatin1(s.word) + QLatin1Char('1'));
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each test gets its own simulator process and link. The group calls run against it, and the
// simulator's own error and unknown-command records then tell whether anything sent was wrong.
class RateAuxCursorSim : public ::testing::Test {
 protected:
  void SetUp() override {
    testlog::Start();
    AppState::Get().CommFailureReported = false;
    // The module list has seven entries, one for each element. Port 0 leaves the choice of a free
    // port to the system, so the address must be built from simPort() after the start.
    ASSERT_TRUE(sim.start({QStringLiteral("/EQ:QX9607"), QStringLiteral("/OPT:G7,DA20,MTR1,MTR2,DS"),
                           QStringLiteral("/MODULES:531901,531901,531901,531902,531902,531903,531903"),
                           QStringLiteral("/STRICT"), QStringLiteral("/PORT:0")}))
        << sim.errors().toStdString();
    const std::string address = "127.0.0.1," + std::to_string(sim.simPort()) + ",anonymous,40617395";
    ASSERT_EQ(BlkInitializeEx(4, address.c_str(), &id, 50), 0);
    eq.DeviceId = id;
    FullOptions(eq);
    eq.Set(id, QStringLiteral(":COMM:HEAD OFF"));
  }
  void TearDown() override {
    // The link is closed while the simulator is still running, since sim is a member and is
    // destroyed after TearDown.
    BlkFinish(id);
    AppState::Get().CommFailureReported = false;
  }
  // The instrument's first error and the count of unknown commands.
  QString Errors() {
    QString error;
    QString unknown;
    eq.Query(id, QStringLiteral(":STAT:ERR?"), error);
    eq.Query(id, QStringLiteral(":SIM:UNKN?"), unknown);
    // Only the first field of the unknown-command reply is kept, so a faultless run reads 0,"No
    // error"|0.
    return error + QLatin1Char('|') + unknown.section(QLatin1Char(','), 0, 0);
  }

  testsim::SimProcess sim;
  CEqQX9600 eq;
  int id = -1;
};

TEST_F(RateAuxCursorSim, LoadThenSaveWithEveryBitSendsNothingUnknownOrRefused) {
  eq.Aux.Channels[7].Name = QStringLiteral("x\"y");
  EXPECT_EQ(LoadAll(eq, id), 0);
  EXPECT_EQ(eq.Rate.UpdateRate, 3);  // "500.0E-03"
  EXPECT_EQ(eq.Wave.Length, 2002);
  EXPECT_EQ(Errors(), QStringLiteral("0,\"No error\"|0"));
  // Load has replaced the name with the instrument's, so it is stored again. The embedded quote
  // must survive being sent and read back.
  eq.Aux.Channels[7].Name = QStringLiteral("x\"y");
  eq.Aux.Channels[7].Type = 1;
  eq.Update.WaveTriggerSource = 14;  // "EXT" on seven elements
  eq.Wave.Trace = 21;
  eq.Cursor.Entries[0].Trace1 = 16;
  // Save reads the settings back, so the comparisons below check what the instrument holds and not
  // merely what was stored here.
  EXPECT_EQ(SaveAll(eq, id), 0);
  EXPECT_EQ(Errors(), QStringLiteral("0,\"No error\"|0"));
  EXPECT_EQ(eq.Aux.Channels[7].Name, QStringLiteral("x\"y"));
  EXPECT_EQ(eq.Update.WaveTriggerSource, 14);
  EXPECT_EQ(eq.Wave.Trace, 21);
  EXPECT_EQ(eq.Cursor.Entries[0].Trace1, 16);
}

// The settings travel from the instrument to a file, into a fresh object, back to the instrument
// and into a second file. Equal bytes show that neither reading nor sending changed a value.
TEST_F(RateAuxCursorSim, ASettingsFileBroughtToAFreshObjectGivesEqualGroups) {
  ASSERT_EQ(LoadAll(eq, id), 0);
  eq.Aux.Channels[2].Unit = QStringLiteral("Nm");
  eq.Update.UpdateMode = 1;
  eq.Update.WaveTriggerLevel = 1.5;
  eq.Cursor.Entries[1].Trace2 = 9;
  ASSERT_EQ(SaveAll(eq, id), 0);
  QTemporaryDir dir;
  const QByteArray written = WriteAll(eq, dir.filePath(QStringLiteral("a.ini")));

  CEqQX9600 fresh;
  // The fresh object needs the same options as the first, or the two would not handle the same
  // settings.
  FullOptions(fresh);
  for (const Section& s : kSections)
    s.fromFile(fresh, dir.filePath(QStringLiteral("a.ini")), QString::fromLatin1(s.word) + QLatin1Char('1'));
  EXPECT_EQ(SaveAll(fresh, id), 0);
  EXPECT_EQ(Errors(), QStringLiteral("0,\"No error\"|0"));
  EXPECT_EQ(WriteAll(fresh, dir.filePath(QStringLiteral("b.ini"))), written);
}

// A bare QX9601: no AUX, motor or streaming commands go out, and the wave
// trace and cursor commands stay within one element.
TEST(RateAuxCursorSimBare, LoadThenSaveOnABareInstrumentSendsNothingRefused) {
  testlog::Start();
  testsim::SimProcess sim;
  ASSERT_TRUE(sim.start({QStringLiteral("/EQ:QX9601"), QStringLiteral("/MODULES:531902"), QStringLiteral("/STRICT"),
                         QStringLiteral("/PORT:0")}))
      << sim.errors().toStdString();
  int id = -1;
  const std::string address = "127.0.0.1," + std::to_string(sim.simPort()) + ",anonymous,40617395";
  ASSERT_EQ(BlkInitializeEx(4, address.c_str(), &id, 50), 0);
  CEqQX9600 eq;
  eq.DeviceId = id;
  eq.ElementNum = 1;
  eq.OptG5 = eq.OptDualHarmonics = true;
  eq.Set(id, QStringLiteral(":COMM:HEAD OFF"));
  EXPECT_EQ(LoadAll(eq, id), 0);
  // Sources come in pairs for each element, so EXT is row 2 here against row 14 on seven elements.
  eq.Update.WaveTriggerSource = 2;  // "EXT" on one element
  eq.Wave.Trace = 15;               // a motor trace: not sent without MTR1
  EXPECT_EQ(SaveAll(eq, id), 0);
  QString error, unknown;
  eq.Query(id, QStringLiteral(":STAT:ERR?"), error);
  eq.Query(id, QStringLiteral(":SIM:UNKN?"), unknown);
  EXPECT_EQ(error, QStringLiteral("0,\"No error\""));
  EXPECT_EQ(unknown.section(QLatin1Char(','), 0, 0), QStringLiteral("0"));
  EXPECT_EQ(eq.Update.WaveTriggerSource, 2);
  // This test has no fixture, so it closes the link itself and clears the failure flag, which is
  // shared by the whole process and would carry over to later tests.
  BlkFinish(id);
  AppState::Get().CommFailureReported = false;
}

}  // namespace
