// The QX9600's settings files: version, model and option checks, the
// integration guard, which sections a load reads, and the file written from
// the model with its identification and modules.
#include <QFile>
#include <QString>

#include <algorithm>

#include "GroupFixture.h"
#include "base/AppServices.h"
#include "core/CConfigData.h"
#include "framework/Profile.h"
#include "framework/UiConstants.h"
#include "support/FakeApp.h"
#include "support/ScriptedTransport.h"
#include "support/TestEnv.h"
#include "support/TestLog.h"

namespace {

using qx9600test::Commands;

// The integration states come from the test; the resets asked for are
// recorded.
class FileModel : public CEqQX9600 {
 public:
  int GetIntegrate(IntegrateGroup* r) override {
    // Only the states and the element selection are filled in; other mask bits leave the record as
    // it came. No query is sent, so integration never shows up in the command log.
    if (r->Mask & 0x20) r->States = states;
    if (r->Mask & 0x400) r->ElementSelect = {};
    return 0;
  }
  int SetIntegrate(IntegrateGroup* r) override {
    // Elements are recorded by the number in the record, which counts from 1.
    resets.push_back(r->Element);
    return 0;
  }
  std::array<int, 7> states{};
  std::vector<int> resets;
};

// Loads and saves go through `model`, not through the `eq` of the base fixture. Both the scripted
// replies and the operator's answers are read from the fixture at the moment they are needed, so a
// test can change them between loads.
class FilesTest : public qx9600test::GroupTest {
 protected:
  void SetUp() override {
    GroupTest::SetUp();
    model.Model = QStringLiteral("QX9604");
    model.Serial = QStringLiteral("S1");
    model.Firmware = QStringLiteral("F2.01");
    model.OptionText = QStringLiteral("MTR1,DA20");
    model.ElementNum = 4;
    model.DeviceId = id;
    // What an instrument holds where a fresh model holds no value of it.
    model.CreateWiringTable();
    model.Display.Mode[0] = qx9600::CDisplay::kNumeric;
    for (auto& w : model.Display.Windows) w.MathNumericPage = 1;
    model.Cursor.Entries[records::CursorRecord::kTrend].Trace1 = 1;
    model.Cursor.Entries[records::CursorRecord::kTrend].Trace2 = 1;
    model.MeasureCalc.AveCount = 8;
    // Three entries share the one model, so a load can be asked for equipment index 0, 1 or 2 and
    // differ only in the sections it reads.
    for (int k : {0, 1, 2}) {
      EquipmentEntry entry;
      entry.Enable = true;
      entry.EqID = 17;
      entry.Kind = 1;
      entry.Wire = 8;
      entry.Model = model.Model;
      entry.Serial = model.Serial;
      entry.Equipment = &model;
      cfg.PutEquipmentEntry(k, entry);
    }
    cfg.SettingsFilePath = testenv::makeDir(QStringLiteral("cfg")) + QStringLiteral("/app.ini");
    AppServices::Get().SetConfig(&cfg);
    // Reads the member at each message, so assigning `answer` in a test takes effect at once.
    app.answer = [this](int, unsigned) { return answer; };
    file = testenv::makeDir(QStringLiteral("files9600")) + QStringLiteral("/settings.ini");
    // A file left by an earlier test would add its sections to this one, since the profile writes
    // change single keys and keep the rest.
    QFile::remove(file);
    // Commands get no reply and queries fall through the list until one matches. Exact and narrow
    // cases must stay above the general ones: a plain "0" at the end would be out of range for
    // several settings the load reads back.
    inst.Handle([this](const std::string& cmd) -> std::optional<std::string> {
      if (cmd.find('?') == std::string::npos) return std::nullopt;
      if (cmd == ":MEAS:AVER:COUN?") return std::string("8");
      if (cmd == ":INP:CFAC?") return std::string("3");
      // Motor numbers within the instrument's limits.
      if (cmd.find(":SCAL?") != std::string::npos || cmd.find(":LSC:AVAL?") != std::string::npos)
        return std::string("1");
      if (cmd.find(":TORQ:RATE:") != std::string::npos) return std::string("0,1000");
      if (cmd.rfind(":MEAS:PC:P", 0) == 0) return std::string("0.5");
      if (cmd.find(":EXPR:COND?") != std::string::npos) return std::string("1");
      if (cmd.rfind(":CURS:TREN:TRAC", 0) == 0 || cmd.find(":PAGE?") != std::string::npos) return std::string("1");
      if (auto ratio = HeldRatioReply(cmd)) return ratio;
      if (cmd == ":DISP:CONF?") return std::string("NUM");
      if (ScriptedTransport::AsksForText(cmd)) return std::string("\"\"");
      if (cmd == ":UPD:RATE?") return std::string("500.0E-03");
      if (auto entry = ChoiceReply(cmd, model.ElementNum)) return entry;
      if (auto shape = ScriptedTransport::ZeroShapeReply(cmd)) return shape;
      return std::string("0");
    });
  }
  void TearDown() override {
    AppServices::Get().SetConfig(nullptr);
    // Members are destroyed in reverse order, so the model goes before the configuration. The
    // entries point at the model and are dropped while it still exists.
    cfg.DropEquipmentEntries();
    // The model outlives this function, so it gives up the device id before the base fixture is
    // torn down.
    model.DeviceId = -1;
    GroupTest::TearDown();
  }
  void Write(const char* section, const char* key, const QString& value) {
    fw::WritePrivateProfileString(QString::fromLatin1(section), QString::fromLatin1(key), value, file);
  }
  QString Read(const char* section, const char* key) {
    // The default is an empty string, so a missing key or section reads as empty. The truncation
    // test depends on that.
    return fw::GetPrivateProfileString(QString::fromLatin1(section), QString::fromLatin1(key), QString(), file);
  }
  // The identification and every group section of instruments 1 to 3
  // (their keys left to their defaults).
  void MatchingFile(const char* version = "EQVERSION1") {
    Write("SYSTEM", "Version", QStringLiteral("1.01"));
    Write(version, "EqModel", model.Model);
    Write(version, "Option", model.OptionText);
    // A section exists once it holds any key, so one "Present" key is enough for the load not to
    // count it as missing. This makes 14 sections for each of three instruments.
    for (int n = 1; n <= 3; ++n)
      for (const char* word : {"EQINPUT", "EQMOTOR", "EQRATE", "EQUPDATE", "EQAOUTPUT", "EQCOMMUNICATE", "EQCURSOR",
                               "EQDISPLAY", "EQHARMONICS", "EQINTEGRATE", "EQMEASURE", "EQNUMERIC", "EQWAVE", "EQAUX"})
        Write(QString::asprintf("%s%d", word, n).toLatin1().constData(), "Present", QStringLiteral("1"));
  }
  bool Load(int index = 0, int fileIndex = 0, bool interactive = true) {
    // The first index chooses the group sections and the second the identification section, both
    // written in the file with 1 added.
    return model.FileToEquipment(index, fileIndex, file, interactive, 0);
  }
  Commands Sets() const {
    Commands out;
    for (const std::string& c : Sent())
      if (c.find('?') == std::string::npos) out.push_back(c);
    return out;
  }

  FakeApp app;
  CConfigData cfg;
  FileModel model;
  QString file;
  // What message boxes return unless a test says otherwise.
  int answer = fw::IDYES;
};

TEST_F(FilesTest, NewerFileVersionsAreRefusedBeforeAnything) {
  const struct {
    const char* version;
    bool accepted;
  } cases[] = {{"1.02", false}, {"1.01", true}, {"1.00", true}};
  for (const auto& c : cases) {
    // Written anew each round, and the version under test then replaces the 1.01 it puts in.
    MatchingFile();
    Write("SYSTEM", "Version", QLatin1String(c.version));
    inst.ClearLog();
    app.messages.clear();
    EXPECT_EQ(Load(), c.accepted) << c.version;
    if (!c.accepted) {
      EXPECT_EQ(app.messages, std::vector<int>{501});
      // Not even a query may go out, since the version is checked before the instrument is
      // involved.
      EXPECT_TRUE(Sent().empty());
    }
  }
}

TEST_F(FilesTest, AnEmptyFileNameSendsNothing) {
  // Having no file to load counts as success, not as a failed load.
  EXPECT_TRUE(model.FileToEquipment(0, 0, QString(), true, 0));
  EXPECT_TRUE(Sent().empty());
}

TEST_F(FilesTest, AnotherModelOrOtherOptionsAreRefusedWithNothingSent) {
  // A stopped integration: a refused file neither asks about it nor resets it.
  model.states = {3, 3};
  for (const char* key : {"EqModel", "Option"}) {
    // Restores the key spoiled in the previous round, so that each round has exactly one mismatch.
    MatchingFile();
    Write("EQVERSION1", key, QStringLiteral("other"));
    app.messages.clear();
    inst.ClearLog();
    EXPECT_FALSE(Load()) << key;
    EXPECT_EQ(app.messages, (std::vector<int>{502})) << key;
    // Only settings are ruled out here; queries would not fail this check.
    EXPECT_TRUE(Sets().empty()) << key;
    EXPECT_TRUE(model.resets.empty()) << key;
  }
}

TEST_F(FilesTest, TheVersionIndexPicksTheIdentificationAndTheEquipmentIndexTheGroups) {
  MatchingFile("EQVERSION1");
  // The two wave sections disagree on purpose. Index 2 must read EQWAVE3 and send FLO; ASC would
  // mean that the section of the first instrument was used.
  Write("EQWAVE1", "Format", QStringLiteral("0"));
  Write("EQWAVE3", "Format", QStringLiteral("1"));
  ASSERT_TRUE(Load(2, 0));
  const Commands sets = Sets();
  EXPECT_NE(std::find(sets.begin(), sets.end(), ":WAV:FORM FLO"), sets.end());
  EXPECT_EQ(std::find(sets.begin(), sets.end(), ":WAV:FORM ASC"), sets.end());
}

TEST_F(FilesTest, IntegrationGuardAsksForAStoppedOneAndRefusesARunningOne) {
  // State 3 is a stopped integration and 2 a running one. In the first case elements 1 and 3 are
  // stopped, so question 603 comes twice and both are reset. In the second case the answer no ends
  // the load with nothing reset.
  const struct {
    std::array<int, 7> states;
    int answer;
    bool loaded;
    std::vector<int> resets;
    std::vector<int> questions;
  } cases[] = {
      {{3, 0, 3, 0}, fw::IDYES, true, {1, 3}, {603, 603}},
      {{3, 0, 0, 0}, fw::IDNO, false, {}, {603}},
      {{2, 3, 0, 0}, fw::IDYES, false, {}, {}},  // running: no question, nothing reset
      {{0, 0, 0, 0}, fw::IDYES, true, {}, {}},
  };
  for (const auto& c : cases) {
    MatchingFile();
    model.states = c.states;
    model.resets.clear();
    app.messages.clear();
    answer = c.answer;
    inst.ClearLog();
    EXPECT_EQ(Load(), c.loaded);
    EXPECT_EQ(model.resets, c.resets);
    EXPECT_EQ(app.messages, c.questions);
    // A load stopped by the guard must not have changed any setting on the way.
    if (!c.loaded) {
      EXPECT_TRUE(Sets().empty());
    }
  }
}

TEST_F(FilesTest, TheFileRecordsEntryIdentificationModulesAndKeepsTheConfigType) {
  Write("SYSTEM", "ConfigType", QStringLiteral("1"));
  const int modules[] = {531901, 531902, 531903, 531901, 531901, 531901, 531901};
  for (int e = 0; e < 7; ++e) model.Input.Element[static_cast<std::size_t>(e)].Module = modules[e];
  // The quote inside the serial number tests the escaping: A"B is stored in the file with the
  // quote doubled.
  model.System.ModuleSerial[1] = QStringLiteral("A\"B");
  // The second entry is written before the first, which shows that a later write keeps the
  // sections of the other entry, while the shared EquipmentNum key is overwritten.
  model.EquipmentToFile(1, file);
  model.EquipmentToFile(0, file);
  EXPECT_EQ(Read("SYSTEM", "Version"), QStringLiteral("1.01"));
  EXPECT_EQ(Read("SYSTEM", "ConfigType"), QStringLiteral("3"));
  EXPECT_EQ(Read("SYSTEM", "EquipmentNum"), QStringLiteral("1"));  // the last one written
  EXPECT_EQ(Read("EQUIPMENT2", "EqID"), QStringLiteral("17"));
  EXPECT_EQ(Read("EQVERSION1", "EqModel"), QStringLiteral("QX9604"));
  EXPECT_EQ(Read("EQVERSION1", "Option"), QStringLiteral("MTR1,DA20"));
  // Key numbers count from 1, so Module3 is the element at index 2.
  EXPECT_EQ(Read("EQINPUT1", "Module3"), QStringLiteral("531903"));
  // The input group's own section writes all seven elements' keys.
  EXPECT_EQ(Read("EQINPUT1", "Module5"), QStringLiteral("531901"));
  EXPECT_EQ(fw::GetPrivateProfileString(QStringLiteral("EQINPUT1"), QStringLiteral("ModuleSerial2"), QString(), file),
            QStringLiteral("A\"\"B"));
  EXPECT_FALSE(Read("EQWAVE1", "Format").isEmpty());
  // The file is made from what the model already holds, so saving needs no exchange with the
  // instrument.
  EXPECT_TRUE(Sent().empty());
}

TEST_F(FilesTest, AFileWrittenFromTheModelLoadsBackIntoIt) {
  model.Wave.Format = 1;
  model.EquipmentToFile(0, file);
  // Changed back after the save, so the FLO command below can only come from the file.
  model.Wave.Format = 0;
  ASSERT_TRUE(Load());
  EXPECT_EQ(inst.Count(":WAV:FORM FLO"), 1);
}

// A file cut at half its bytes sends only the sections it still holds:
// the lost ones are not sent with the reader's defaults, and the load says
// which are missing.
TEST_F(FilesTest, ATruncatedFileSendsOnlyItsSectionsAndNamesTheMissingOnes) {
  // The wave format is set to the value that would be sent as FLO, so its absence after the cut
  // can be checked by name.
  model.Wave.Format = 1;
  model.EquipmentToFile(0, file);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  ASSERT_TRUE(f.resize(f.size() / 2));
  f.close();
  // Confirms that the cut falls before the wave format. Without this the checks below could pass
  // or fail for the wrong reason if the file layout changed.
  ASSERT_TRUE(Read("EQWAVE1", "Format").isEmpty());
  // Said once whoever applies it: the operator's load, and a connect that
  // applies the loaded file (no operator asked).
  for (const bool interactive : {true, false}) {
    SCOPED_TRACE(interactive ? "the file pane" : "a connect");
    inst.ClearLog();
    app.messages.clear();
    // The load reports failure although part of the file was applied: the missing sections do not
    // hold back the ones that are still there.
    EXPECT_FALSE(Load(0, 0, interactive));
    EXPECT_EQ(inst.Count(":WAV:FORM FLO"), 0);
    for (const std::string& c : Sets()) EXPECT_EQ(c.rfind(":WAV", 0), std::string::npos) << c;
    EXPECT_FALSE(Sets().empty()) << "the sections before the cut go out";
    EXPECT_EQ(app.messages, std::vector<int>{-1});
    EXPECT_GE(testlog::Count(QStringLiteral("Sections Missing")), 1);
    EXPECT_EQ(Reports(), 0);
  }
}

// A reply lost in the load (its retries spent) ends the load at its group
// with the load's one message; the main window is told of no communication
// failure besides.
TEST_F(FilesTest, ALostReplyIsTheLoadsOneReport) {
  model.EquipmentToFile(0, file);
  // A complete load first, to learn the order in which commands are sent. The second load is
  // expected to repeat it up to the lost reply.
  ASSERT_TRUE(Load());
  const Commands first = Sent();
  const long rate = std::find(first.begin(), first.end(), ":UPD:RATE?") - first.begin();
  // If the query were not in the log, the search would give the log's size, and the lost reply
  // would be placed behind the last command.
  ASSERT_LT(rate, static_cast<long>(first.size()));
  inst.ClearLog();
  // Clears what the first load may have left, so the report count at the end covers the failing
  // load alone.
  window.Clear();
  // The log position counts from 0 and the transport's from 1.
  inst.NoReplyTo(static_cast<int>(rate) + 1);
  app.messages.clear();
  EXPECT_FALSE(Load());
  EXPECT_EQ(app.messages, std::vector<int>{-1});
  EXPECT_EQ(Reports(), 0);
}

}  // namespace
