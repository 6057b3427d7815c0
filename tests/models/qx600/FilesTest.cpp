// The QX600's settings files: version, equipment and integration checks in
// their order, golden keys, a round trip through a fresh model object and
// the answer when a group fails; the range lists and wiring look-ups.
#include <QFile>
#include <QString>

#include <map>
#include <utility>

#include "Qx600Fixture.h"
#include "base/AppServices.h"
#include "base/LangText.h"
#include "base/ShowMessageBox.h"
#include "core/CConfigData.h"
#include "framework/Profile.h"
#include "framework/UiConstants.h"
#include "models/qx600/RangeTables.h"
#include "support/FakeApp.h"
#include "support/RegistryEdit.h"
#include "support/TestEnv.h"
#include "support/TestLog.h"

namespace {

using qx600test::Commands;

class FilesTest : public qx600test::Qx600Test {
 protected:
  void SetUp() override {
    Qx600Test::SetUp();
    eq.IdentReply = QStringLiteral("PELMORA,531203,S1,F1.21");
    eq.Model = QStringLiteral("QX603");
    eq.Serial = QStringLiteral("S1");
    eq.Firmware = QStringLiteral("F1.21");
    eq.OptionText = QStringLiteral("G5,DT,EX1");
    eq.OptionG5 = eq.OptionDT = true;
    eq.OptionEX = 1;
    // The trend cursor's traces and the numeric page as an instrument holds
    // them (from 1).
    eq.Cursor.Entries[1].Trace1 = eq.Cursor.Entries[1].Trace2 = 1;
    eq.Display.NumericPage = 1;
    EquipmentEntry entry;
    entry.Enable = true;
    entry.EqID = 6;
    entry.Model = eq.Model;
    entry.Serial = eq.Serial;
    entry.Gpib = 3;
    entry.Equipment = &eq;
    cfg.PutEquipmentEntry(0, entry);
    cfg.SettingsFilePath = testenv::makeDir(QStringLiteral("cfg")) + QStringLiteral("/app.ini");
    AppServices::Get().SetConfig(&cfg);
    app.answer = [this](int, unsigned) { return answer; };
    file = testenv::makeDir(QStringLiteral("files")) + QStringLiteral("/settings.ini");
    QFile::remove(file);
    state = std::make_shared<std::string>("RES");
    auto held = std::make_shared<std::map<std::string, std::string>>();
    inst.Handle([this, s = state, held](const std::string& cmd) -> std::optional<std::string> {
      if (cmd == ":INTEG:STAT?") return *s;
      if (cmd == ":INTEG:RES") *s = "RES";
      if (cmd.find('?') == std::string::npos) {
        // The settings given as a value of a list of numbers: the
        // instrument answers with the value it was sent.
        const std::size_t blank = cmd.find(' ');
        if (blank != std::string::npos) (*held)[cmd.substr(0, blank) + "?"] = cmd.substr(blank + 1);
        return std::nullopt;
      }
      // Trend traces and numeric pages count from 1 on the instrument.
      if (cmd.rfind(":CURS:TREN:TRAC", 0) == 0 || cmd.find(":PAGE?") != std::string::npos) return "1";
      if (ScriptedTransport::AsksForText(cmd)) return "\"\"";
      if (auto range = RangeReply(cmd)) return range;
      // The crest factor, wiring and orders the instrument starts with,
      // or what it was sent.
      const std::string wiring = SinglePhaseWiring(eq.GetElementNum(false));
      for (const auto& [query, first] : {std::pair<const char*, const char*>{":RATE?", "100.0E-03"},
                                         {":DISP:WAVE:TDIV?", "1.0E-03"},
                                         {":INP:CFAC?", "3"},
                                         {":INP:WIR?", wiring.c_str()},
                                         {":DISP:BAR:ORD?", "0,10"},
                                         {":NUM:LIST:ORD?", "50"}}) {
        if (cmd != query) continue;
        const auto at = held->find(cmd);
        return at != held->end() ? at->second : first;
      }
      if (auto shape = ScriptedTransport::ZeroShapeReply(cmd)) return shape;
      if (auto lowest = ScriptedTransport::LowestReply(cmd)) return lowest;
      return "0";
    });
  }
  void TearDown() override {
    AppServices::Get().SetConfig(nullptr);
    cfg.DropEquipmentEntries();
    Qx600Test::TearDown();
  }
  QString Read(const char* section, const char* key) {
    return fw::GetPrivateProfileString(QString::fromLatin1(section), QString::fromLatin1(key), QStringLiteral("?"), file);
  }
  void Write(const char* section, const char* key, const QString& value) {
    fw::WritePrivateProfileString(QString::fromLatin1(section), QString::fromLatin1(key), value, file);
  }
  bool Load(bool interactive = true) { return eq.FileToEquipment(0, 0, file, interactive, 0); }

  FakeApp app;
  CConfigData cfg;
  QString file;
  int answer = fw::IDYES;
  std::shared_ptr<std::string> state;
};

TEST_F(FilesTest, TheFileCarriesEveryGroupAndItsGoldenKeys) {
  Write("SYSTEM", "ConfigType", QStringLiteral("1"));
  eq.MeasureCalc.EfficiencyEta = {{{1, 2}, {3, 4}}};
  eq.Cursor.Entries[1].Trace1 = 5;
  eq.Display.TriggerLevel = 2.5;
  eq.MeasureCalc.Synchronize = 1;
  eq.EquipmentToFile(0, file);
  EXPECT_EQ(Read("SYSTEM", "Version"), QStringLiteral("1.01"));
  EXPECT_EQ(Read("SYSTEM", "ConfigType"), QStringLiteral("3"));
  EXPECT_EQ(Read("SYSTEM", "EquipmentNum"), QStringLiteral("1"));
  EXPECT_EQ(Read("EQUIPMENT1", "Gpib"), QStringLiteral("4"));
  EXPECT_EQ(Read("EQUIPMENT1", "SyncMeasure"), QStringLiteral("1"));
  EXPECT_EQ(Read("EQVERSION1", "EqModel"), QStringLiteral("QX603"));
  EXPECT_EQ(Read("EQMEASURE1", "EfficiencyEta11"), QStringLiteral("2"));
  EXPECT_EQ(Read("EQMEASURE1", "EfficiencyEta02"), QStringLiteral("3"));
  EXPECT_EQ(Read("EQCURSOR1", "Trace11"), QStringLiteral("5"));
  EXPECT_EQ(Read("EQDISPLAY1", "WaveTriggerLavel"), QStringLiteral("2.500000"));
  EXPECT_EQ(Read("EQINPUT1", "CrestFactor"), QStringLiteral("3"));
  EXPECT_EQ(Read("EQRATE1", "UpdateRate"), QStringLiteral("0"));
  EXPECT_EQ(Read("EQCOMMUNICATE1", "Status"), QStringLiteral("0"));
  EXPECT_EQ(Read("EQWAVE1", "Length"), QStringLiteral("1002"));
  EXPECT_EQ(Read("EQNUMERIC1", "NormalNumber"), QStringLiteral("255"));
  EXPECT_EQ(Read("EQHARMONICS1", "Thd"), QStringLiteral("0"));
  EXPECT_EQ(Read("EQINTEGRATE1", "RTimeSecond1"), QStringLiteral("0"));
  EXPECT_EQ(Read("EQSYSTEM1", "Anything"), QStringLiteral("?"));
}

TEST_F(FilesTest, ChecksRunInOrderBeforeAnythingIsSent) {
  eq.EquipmentToFile(0, file);
  // A newer version: 501, nothing asked.
  Write("SYSTEM", "Version", QStringLiteral("1.02"));
  EXPECT_FALSE(Load());
  EXPECT_EQ(app.messages, std::vector<int>{501});
  Write("SYSTEM", "Version", QStringLiteral("1.00"));
  // Another instrument's file: refused before the integration question.
  app.messages.clear();
  *state = "STOP";
  Write("EQVERSION1", "EqModel", QStringLiteral("QX602"));
  EXPECT_FALSE(Load());
  EXPECT_EQ(app.messages, (std::vector<int>{502}));
  EXPECT_TRUE(Sent().empty());
  Write("EQVERSION1", "EqModel", QStringLiteral("QX603"));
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
  EXPECT_EQ(inst.Count(":INTEG:RES"), 0);
  answer = fw::IDYES;
  EXPECT_TRUE(Load());
  EXPECT_EQ(inst.Count(":INTEG:RES"), 1);
  EXPECT_EQ(app.messages.back(), 603);
}

TEST_F(FilesTest, WithoutAnOperatorTheStoppedIntegrationIsKept) {
  eq.EquipmentToFile(0, file);
  SetMessageBoxHandler(nullptr);
  *state = "STOP";
  EXPECT_FALSE(Load(false));
  EXPECT_EQ(inst.Count(":INTEG:RES"), 0);
}

TEST_F(FilesTest, AFreshModelTakesTheFileAndSendsEveryGroup) {
  eq.Input.CrestFactor = 6;
  eq.Input.Elements[1].PtRatio = 2.5;
  eq.MeasureCalc.Functions[0].Unit = QStringLiteral("k\"W");
  eq.Display.NumericPage = 2;
  eq.Rate.UpdateRate = 3;
  eq.EquipmentToFile(0, file);
  CEqQX600 fresh;
  fresh.DeviceId = id;
  fresh.Model = eq.Model;
  fresh.OptionText = eq.OptionText;
  fresh.OptionG5 = fresh.OptionDT = true;
  registrytest::EditEntry(cfg, 0, [&](EquipmentEntry& e) { e.Equipment = &fresh; });
  inst.ClearLog();
  EXPECT_TRUE(fresh.FileToEquipment(0, 0, file, true, 0));
  EXPECT_EQ(inst.Count(":INP:CFAC 6"), 1);
  EXPECT_EQ(inst.Count(":INP:SCAL:PT:ELEM2 2.5000"), 1);
  EXPECT_EQ(inst.Count(":MEAS:FUNC1:UNIT \"k\"\"W\""), 1);
  EXPECT_EQ(inst.Count(":RATE 1.0E+00"), 1);
  // NULL goes out after the elements.
  const Commands sent = Sent();
  const auto at = [&](const std::string& c) { return std::find(sent.begin(), sent.end(), c) - sent.begin(); };
  EXPECT_LT(at(":INP:SYNC:ELEM3 U1"), at(":INP:NULL OFF"));
  fresh.DeviceId = -1;
}

TEST_F(FilesTest, ALostReplyEndsTheLoadAtItsGroupAndSaysSoOnce) {
  eq.EquipmentToFile(0, file);
  ASSERT_TRUE(Load());
  const Commands first = Sent();
  const long rate = std::find(first.begin(), first.end(), ":RATE?") - first.begin();
  ASSERT_LT(rate, static_cast<long>(first.size()));
  inst.ClearLog();
  inst.NoReplyTo(static_cast<int>(rate) + 1);  // the rate group's read-back
  app.messages.clear();
  EXPECT_FALSE(Load());
  EXPECT_EQ(inst.Count(":WAV:FORM ASC"), 0);  // no group after the failed one went out
  // One fault, one report: the load's message, no communication failure
  // for the main window besides.
  EXPECT_EQ(Reports(), 0);
  EXPECT_EQ(app.messages, std::vector<int>{-1}) << "one message: the file was not fully applied";
}

// A file cut at half its bytes: the sections it still holds are sent (a key
// missing inside one keeps its default); the lost ones are not sent at all,
// and the load says which are missing instead of passing as a success.
TEST_F(FilesTest, ATruncatedFileSendsOnlyTheSectionsItHoldsAndNamesTheMissingOnes) {
  eq.EquipmentToFile(0, file);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  ASSERT_TRUE(f.resize(f.size() / 2));
  f.close();
  ASSERT_EQ(Read("EQWAVE1", "Format"), QStringLiteral("?")) << "the cut takes the wave section";
  for (const bool interactive : {true, false}) {
    inst.ClearLog();
    app.messages.clear();
    const int warned = testlog::Count(QStringLiteral("Sections Missing"));
    const int named = testlog::Count(QStringLiteral("EQWAVE1"));
    EXPECT_FALSE(Load(interactive));
    EXPECT_EQ(inst.Count(":WAV:FORM ASC"), 0) << "nothing of a missing section is sent";
    EXPECT_GT(inst.Count(":RATE?"), 0) << "a section before the cut still goes out";
    EXPECT_EQ(testlog::Count(QStringLiteral("Sections Missing")), warned + 1);
    EXPECT_EQ(testlog::Count(QStringLiteral("EQWAVE1")), named + 1);
    // Told once, whoever applies the file: the operator's load as much as
    // a connect that applies it.
    EXPECT_EQ(app.messages, std::vector<int>{-1});
    EXPECT_EQ(Reports(), 0);
  }
}

// The message of a file not applied whole is the text table's, in English
// as in Japanese: its first line and the line naming what was missing.
TEST_F(FilesTest, TheNotAppliedMessageSpeaksTheLanguageInUse) {
  eq.EquipmentToFile(0, file);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  ASSERT_TRUE(f.resize(f.size() / 2));
  f.close();
  for (const bool japanese : {false, true}) {
    SCOPED_TRACE(japanese ? "Japanese" : "English");
    LangTextMap texts = BuiltInLangTextMap();
    if (japanese)
      for (const LangTextRow& row : LangTextTable)
        texts[MakeLangKey(row.Group, row.Id)].Current = QString::fromUtf16(row.Japanese);
    LangTextStore::Instance().Replace(std::move(texts));
    QStringList shown;
    SetMessageBoxHandler([&](const QString& text, const QString&, fw::UINT, fw::Wnd*) {
      shown << text;
      return 1;
    });
    EXPECT_FALSE(Load(true));
    ASSERT_EQ(shown.size(), 1);
    const QStringList lines = shown.front().split(u'\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], japanese ? QString::fromUtf8("設定ファイルの一部が適用されませんでした。")
                                 : QStringLiteral("The settings file was not fully applied."));
    EXPECT_TRUE(lines[1].startsWith(japanese ? QString::fromUtf8("ファイルにない設定(送信していません): ")
                                             : QStringLiteral("Missing from the file (not sent): ")))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral("EQWAVE1")));
  }
  LangTextStore::Instance().Replace(BuiltInLangTextMap());
  testenv::installWindowMessageBoxes();
}

TEST_F(FilesTest, AMissingFileIsOneMessageThatItCannotBeRead) {
  QFile::remove(file);
  EXPECT_FALSE(Load());
  EXPECT_EQ(app.messages, std::vector<int>{613});
  EXPECT_TRUE(Sent().empty());
}

// Values in the file that the instrument cannot take are skipped with a
// warning before anything is sent for them; the load goes on, ends with one
// message and a failure, and nothing is posted as a communication failure (the cursor group's stored row with no
// token included).
TEST_F(FilesTest, ValuesTheInstrumentCannotTakeAreSkippedAndTheLoadGoesOn) {
  eq.EquipmentToFile(0, file);
  Write("EQDISPLAY1", "BarOrder1", QStringLiteral("99999"));
  Write("EQDISPLAY1", "MathNumericPage", QStringLiteral("99999"));
  Write("EQCURSOR1", "Path0", QStringLiteral("99999"));
  inst.ClearLog();
  app.messages.clear();
  EXPECT_FALSE(Load()) << "not everything in the file arrived";
  for (const std::string& c : Sent()) EXPECT_EQ(c.find("99999"), std::string::npos) << c;
  EXPECT_EQ(inst.Count(":WAV:FORM ASC"), 1) << "the groups after them still go out";
  EXPECT_EQ(Reports(), 0);
  EXPECT_EQ(app.messages, std::vector<int>{-1}) << "one message names the skipped values";
  for (const char* skipped :
       {"SetBarOrder::Parameter Error", "SetNumericPage::Parameter Error", "SetWavePath::Parameter Error"})
    EXPECT_GE(testlog::Count(QString::fromLatin1(skipped)), 1) << skipped;
}

TEST_F(FilesTest, RangeListsAndWiringLookups) {
  std::vector<RangeEntry> rows;
  std::vector<int> indexes;
  eq.GetVoltageRangeList(rows, indexes);
  EXPECT_EQ(indexes, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  rows.clear();
  indexes.clear();
  eq.Input.Elements[0].Terminal = 1;
  eq.GetElementCurrentRangeList(0, rows, indexes, false);
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(rows[0].label, QStringLiteral("Ext 50mV"));
  EXPECT_EQ(indexes.front(), 1);
  eq.ElementCount = 3;
  eq.Input.Wiring = 2;  // "P1W2,P3W3"
  int unit = -1;
  EXPECT_EQ(eq.GetElementRange(3, &unit), 1);
  EXPECT_EQ(unit, 2);
  int a = -1, b = -1, c = -1;
  eq.ParseWiring(&a, &b, &c);
  EXPECT_EQ(a, 0x6);
  EXPECT_EQ(b, 0);
  eq.Input.Wiring = 0;  // "P1W2,P1W2,P1W2"
  EXPECT_EQ(eq.GetElementRange(3, &unit), 3);
}

}  // namespace
