// The QX8500's settings files: the checks that refuse a file, in their
// order and before anything is sent; the sections and their numbers; a file
// applied to a fresh model object; the answer when a group fails.
#include <QFile>
#include <QString>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "GroupFixture.h"
#include "base/AppServices.h"
#include "core/CConfigData.h"
#include "framework/Profile.h"
#include "framework/UiConstants.h"
#include "support/FakeApp.h"
#include "support/RegistryEdit.h"
#include "support/TestEnv.h"

namespace {

using qx8500test::Commands;

// Writes the model object's settings to a file with EquipmentToFile, changes single keys with
// Write() and loads the file back with Load(), checking the result, the commands sent, the
// messages shown and the log. SetUp gives the object an identity, registers it under three entries
// and installs the configuration that holds them. The scripted instrument remembers just its
// integration state, which decides whether a load is refused, asked about or carried out. The
// operator's reply is read from `answer` at each question, so a test can change it midway.
class FilesTest : public qx8500test::GroupTest {
 protected:
  void SetUp() override {
    GroupTest::SetUp();
    // Comes before the registry entry is filled, because the entry copies the model and serial
    // number from the object; a load also compares the model and options with the file.
    Identify(eq);
    eq.OptionG5 = eq.OptionDT = eq.OptionDA = true;
    // The trend cursor's traces and the numeric page as an instrument holds
    // them (from 1).
    eq.Cursor.Cursors[qx8500::CCursor::kTrend].Trace = {1, 1};
    eq.Display.MathNumericPage = 1;
    EquipmentEntry entry;
    entry.Enable = true;
    entry.EqID = 8;
    entry.Model = eq.Model;
    entry.Serial = eq.Serial;
    entry.Gpib = 3;
    entry.Equipment = &eq;
    // Three entries share one object, so a file can hold its settings under section numbers 1 to
    // 3, as the tests with differing indexes need.
    for (int i = 0; i < 3; ++i) cfg.PutEquipmentEntry(i, entry);
    cfg.SettingsFilePath = testenv::makeDir(QStringLiteral("cfg")) + QStringLiteral("/app.ini");
    AppServices::Get().SetConfig(&cfg);
    app.answer = [this](int, unsigned) { return answer; };
    file = testenv::makeDir(QStringLiteral("files")) + QStringLiteral("/settings.cfg");
    QFile::remove(file);
    inst.Handle([s = state](const std::string& cmd) -> std::optional<std::string> {
      if (cmd == ":INTEG:STAT?") return *s;
      // The reset command falls through to the next check and gets no reply, but from here on the
      // state query answers "RES".
      if (cmd == ":INTEG:RES") *s = "RES";
      if (cmd.find('?') == std::string::npos) return std::nullopt;
      if (cmd.rfind(":CURS:TREN:TRAC", 0) == 0 || cmd.find(":PAGE?") != std::string::npos) return "1";
      if (ScriptedTransport::AsksForText(cmd)) return "\"\"";
      if (auto entry = ChoiceReply(cmd)) return entry;
      if (auto shape = ScriptedTransport::ZeroShapeReply(cmd)) return shape;
      if (auto lowest = ScriptedTransport::LowestReply(cmd)) return lowest;
      return "0";
    });
  }
  void TearDown() override {
    // AppServices holds the address of a member of this fixture, so it is cleared before the
    // fixture goes.
    AppServices::Get().SetConfig(nullptr);
    cfg.DropEquipmentEntries();
    GroupTest::TearDown();
  }
  static void Identify(CEqQX8500& m) {
    m.Model = QStringLiteral("QX8504");
    m.Serial = QStringLiteral("S1");
    m.Firmware = QStringLiteral("F6.11AD");
    m.OptionText = QStringLiteral("G5,DT,DA");
  }
  // The default "?" makes a missing key differ from an empty value.
  QString Read(const QString& section, const char* key) {
    return fw::GetPrivateProfileString(section, QString::fromLatin1(key), QStringLiteral("?"), file);
  }
  void Write(const char* section, const char* key, const QString& value) {
    fw::WritePrivateProfileString(QString::fromLatin1(section), QString::fromLatin1(key), value, file);
  }
  // `index` chooses the sections the groups come from and `fileIndex` the identification section,
  // both from 0 while the section names count from 1.
  bool Load(bool interactive = true, int index = 0, int fileIndex = 0) {
    return eq.FileToEquipment(index, fileIndex, file, interactive, 0);
  }

  FakeApp app;
  CConfigData cfg;
  QString file;
  int answer = fw::IDYES;
  std::shared_ptr<std::string> state = std::make_shared<std::string>("RES");
};

TEST_F(FilesTest, EachSectionCarriesTheEquipmentNumber) {
  // 5 becomes 7: its bits 0x1 and 0x4 are still set after the save, and 0x2 has joined them.
  Write("SYSTEM", "ConfigType", QStringLiteral("5"));
  eq.Input.CrestFactor = 6;
  eq.Display.WaveTriggerLevel = 2.5;
  eq.EquipmentToFile(1, file);
  EXPECT_EQ(Read(QStringLiteral("SYSTEM"), "Version"), QStringLiteral("1.01"));
  EXPECT_EQ(Read(QStringLiteral("SYSTEM"), "ConfigType"), QStringLiteral("7"));
  EXPECT_EQ(Read(QStringLiteral("SYSTEM"), "EquipmentNum"), QStringLiteral("2"));
  // The entry's 3 is written as 3 + 1.
  EXPECT_EQ(Read(QStringLiteral("EQUIPMENT2"), "Gpib"), QStringLiteral("4"));
  EXPECT_EQ(Read(QStringLiteral("EQUIPMENT2"), "SyncMeasure"), QStringLiteral("0"));
  EXPECT_EQ(Read(QStringLiteral("EQVERSION2"), "EqModel"), QStringLiteral("QX8504"));
  EXPECT_EQ(Read(QStringLiteral("EQVERSION2"), "Option"), QStringLiteral("G5,DT,DA"));
  EXPECT_EQ(Read(QStringLiteral("EQINPUT2"), "CrestFactor"), QStringLiteral("6"));
  EXPECT_EQ(Read(QStringLiteral("EQINPUT2"), "Module4"), QStringLiteral("30"));
  // The key's spelling belongs to the file format: changed on one side alone, the value would no
  // longer be found.
  EXPECT_EQ(Read(QStringLiteral("EQDISPLAY2"), "WaveTriggerLavel"), QStringLiteral("2.500000"));
  EXPECT_EQ(Read(QStringLiteral("EQWAVE2"), "Length"), QStringLiteral("1002"));
  EXPECT_EQ(Read(QStringLiteral("EQNUMERIC2"), "NormalNumber"), QStringLiteral("255"));
  const QStringList sections = fw::GetPrivateProfileSectionNames(file);
  for (const char* section : {"EQRATE2", "EQSYSTEM2", "EQAOUTPUT2", "EQCOMMUNICATE2", "EQCURSOR2", "EQHARMONICS2",
                              "EQINTEGRATE2", "EQMEASURE2"})
    EXPECT_TRUE(sections.contains(QString::fromLatin1(section), Qt::CaseInsensitive)) << section;
  // Without their options (motor, G6, CC) these groups write nothing.
  for (const char* section : {"EQMOTOR2", "EQACQUISITION2", "EQCBCYCLE2"})
    EXPECT_FALSE(sections.contains(QString::fromLatin1(section), Qt::CaseInsensitive)) << section;
  EXPECT_TRUE(Sent().empty());
}

TEST_F(FilesTest, ChecksRunInOrderBeforeAnythingIsSent) {
  eq.EquipmentToFile(0, file);
  // No file: nothing read, nothing sent.
  EXPECT_TRUE(eq.FileToEquipment(0, 0, QString(), true, 0));
  EXPECT_TRUE(Sent().empty());
  // A newer version: 501.
  Write("SYSTEM", "Version", QStringLiteral("1.02"));
  EXPECT_FALSE(Load());
  EXPECT_EQ(app.messages, std::vector<int>{501});
  EXPECT_TRUE(Sent().empty());
  Write("SYSTEM", "Version", QStringLiteral("1.00"));
  // Another model or other options: refused before the integration
  // question, whatever the integration does.
  *state = "STOP";
  const struct {
    const char* key;
    const char* value;
  } others[] = {{"EqModel", "QX8503"}, {"Option", "G5,DT"}, {"Option", "G5,G6,DT,DA"}};
  for (const auto& o : others) {
    // A fresh save undoes the version set above and the key changed by the row before, so each
    // load meets exactly one difference.
    eq.EquipmentToFile(0, file);
    Write("EQVERSION1", o.key, QString::fromLatin1(o.value));
    app.messages.clear();
    EXPECT_FALSE(Load()) << o.value;
    EXPECT_EQ(app.messages, (std::vector<int>{502})) << o.value;
    EXPECT_FALSE(Load(false));
    EXPECT_EQ(app.messages.size(), 1u) << "a load without the operator adds no message";
    // Not even the integration state was asked for, although STOP would have raised question 603.
    EXPECT_TRUE(Sent().empty()) << o.value;
  }
  eq.EquipmentToFile(0, file);
  // Running or ready: refused without a question.
  for (const char* s : {"STAR", "READ"}) {
    app.messages.clear();
    inst.ClearLog();
    *state = s;
    EXPECT_FALSE(Load());
    EXPECT_TRUE(app.messages.empty());
    EXPECT_EQ(Sent(), Commands{":INTEG:STAT?"});
  }
  EXPECT_GE(testlog::Count(QStringLiteral("Integration running")), 2);
  // Stopped: 603; No keeps everything, Yes resets and loads.
  *state = "STOP";
  answer = fw::IDNO;
  inst.ClearLog();
  EXPECT_FALSE(Load());
  EXPECT_EQ(Sent(), Commands{":INTEG:STAT?"});
  answer = fw::IDYES;
  EXPECT_TRUE(Load());
  EXPECT_EQ(inst.Count(":INTEG:RES"), 1);
  EXPECT_EQ(app.messages.back(), 603);
  EXPECT_EQ(inst.Count(":INP:CFAC 3"), 1);
}

TEST_F(FilesTest, WithoutAnOperatorTheStoppedIntegrationIsKept) {
  eq.EquipmentToFile(0, file);
  SetMessageBoxHandler(nullptr);
  *state = "STOP";
  // With no handler to answer, the question counts as not agreed to: no reset is sent and the load
  // returns false.
  EXPECT_FALSE(Load(false));
  EXPECT_EQ(inst.Count(":INTEG:RES"), 0);
  EXPECT_EQ(Sent(), Commands{":INTEG:STAT?"});
  EXPECT_EQ(testlog::Count(QStringLiteral("#603")), 1);  // the question, logged
}

TEST_F(FilesTest, TheIdentificationIndexAndTheEquipmentIndexAreApart) {
  eq.EquipmentToFile(0, file);
  eq.Input.CrestFactor = 6;
  eq.EquipmentToFile(2, file);
  Write("EQVERSION3", "EqModel", QStringLiteral("QX8501"));
  // Back to 3 in the object, so that the 6 sent below can come from section 3 of the file alone.
  eq.Input.CrestFactor = 3;
  // The identification of section 1 fits; the groups come from section 3.
  EXPECT_TRUE(Load(true, 2, 0));
  EXPECT_EQ(inst.Count(":INP:CFAC 6"), 1);
  inst.ClearLog();
  // The other way round, the identification comes from section 3, whose QX8501 does not fit, and
  // the load stops before its first query.
  EXPECT_FALSE(Load(true, 0, 2));
  EXPECT_TRUE(Sent().empty());
}

TEST_F(FilesTest, AFreshModelTakesTheFileAndSendsEveryGroup) {
  eq.Input.Elements[1].PtRatio = 2.5;
  eq.Input.Null = 1;
  eq.Measure.Functions[0].FunctionUnit = QStringLiteral("k\"W");
  eq.Rate.UpdateRate = 4;
  eq.Numeric.NormalNumber = 40;
  eq.EquipmentToFile(0, file);
  CEqQX8500 fresh;
  fresh.DeviceId = id;
  Identify(fresh);
  fresh.OptionG5 = fresh.OptionDT = fresh.OptionDA = true;
  registrytest::EditEntry(cfg, 0, [&](EquipmentEntry& e) { e.Equipment = &fresh; });
  EXPECT_TRUE(fresh.FileToEquipment(0, 0, file, true, 0));
  EXPECT_EQ(inst.Count(":INP:SCAL:PT:ELEM2 2.5000"), 1);
  // The quote inside the text k"W is doubled within the quoted argument.
  EXPECT_EQ(inst.Count(":MEAS:FUNC1:UNIT \"k\"\"W\""), 1);
  EXPECT_EQ(inst.Count(":RATE 1.00E+00"), 1);
  EXPECT_EQ(inst.Count(":NUM:NORM:NUM 40"), 1);
  // NULL goes out after every element.
  const Commands sent = Sent();
  const auto at = [&](const std::string& c) { return std::find(sent.begin(), sent.end(), c) - sent.begin(); };
  EXPECT_LT(at(":INP:SYNC:ELEM4 U1"), at(":INP:NULL ON"));
  // at() gives the log's size for a missing command, so this line shows that NULL ON was really
  // sent.
  EXPECT_LT(at(":INP:NULL ON"), static_cast<long>(sent.size()));
  // The link belongs to the fixture's instrument; the id is cleared before this object is
  // destroyed, as TearDown does for eq.
  fresh.DeviceId = -1;
}

TEST_F(FilesTest, ALostReplyEndsTheLoadAtItsGroupAndSaysSoOnce) {
  eq.EquipmentToFile(0, file);
  ASSERT_TRUE(Load());
  const Commands first = Sent();
  const long rate = std::find(first.begin(), first.end(), ":RATE?") - first.begin();
  ASSERT_LT(rate, static_cast<long>(first.size()));
  inst.ClearLog();
  // The complete load above supplied the position, counted from 0, while NoReplyTo counts from 1:
  // a command at position 4 is the fifth. It holds for this load because the same file sends the
  // same commands up to there.
  inst.NoReplyTo(static_cast<int>(rate) + 1);  // the rate group's read-back
  app.messages.clear();
  EXPECT_FALSE(Load());
  EXPECT_EQ(inst.Count(":WAV:FORM ASC"), 0);  // no group after the failed one went out
  // One fault, one report: the load's message, no communication failure
  // for the main window besides.
  EXPECT_EQ(Reports(), 0);
  EXPECT_EQ(app.messages, std::vector<int>{-1}) << "one message: the file was not fully applied";
}

// Values in the file that the instrument cannot take are skipped with a
// warning before anything is sent for them; the load goes on, nothing is
// posted as a communication failure.
TEST_F(FilesTest, ValuesTheInstrumentCannotTakeAreSkippedAndTheLoadGoesOn) {
  eq.EquipmentToFile(0, file);
  // 99999 lies outside what each of the changed settings takes, and is easy to search for in the
  // commands.
  Write("EQINPUT1", "CrestFactor", QStringLiteral("99999"));
  Write("EQINPUT1", "Independent", QStringLiteral("99999"));
  Write("EQCOMMUNICATE1", "Overlap", QStringLiteral("99999"));
  // Item counts beyond what the instrument holds are not brought into range.
  eq.OptionG5 = true;
  Write("EQNUMERIC1", "NormalNumber", QStringLiteral("99999"));
  Write("EQNUMERIC1", "ListNumber", QStringLiteral("99999"));
  inst.ClearLog();
  app.messages.clear();
  // False although the load runs to its end: unlike a lost reply, a skipped value does not stop
  // the groups that follow, but the file still counts as not fully applied.
  EXPECT_FALSE(Load()) << "not everything in the file arrived";
  for (const std::string& c : Sent()) EXPECT_EQ(c.find("99999"), std::string::npos) << c;
  EXPECT_GE(inst.Count(":WAV:FORM ASC"), 1) << "the groups after them still go out";
  EXPECT_EQ(Reports(), 0);
  EXPECT_EQ(app.messages, std::vector<int>{-1}) << "one message names the skipped values";
  for (const char* skipped :
       {"SetMiscCrestFactor::Parameter Error", "SetMiscIndependent::Parameter Error", "SetOverlap::Parameter Error",
        "SetNumericNumber::Parameter Error", "SetListNumber::Parameter Error"})
    EXPECT_EQ(testlog::Count(QString::fromLatin1(skipped)), 1) << skipped;
}

}  // namespace
