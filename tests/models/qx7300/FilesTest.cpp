// The QX7300's settings files: the version and equipment checks, the
// integration guard, the setup-block and command paths, the file written
// from the model, the option codes, the user-function check and the
// numeric item reset.
#include <QDir>
#include <QString>

#include <algorithm>

#include "GroupFixture.h"
#include "support/Qx7300RangeReplies.h"
#include "base/AppServices.h"
#include "core/CConfigData.h"
#include "framework/Profile.h"
#include "framework/UiConstants.h"
#include "support/FakeApp.h"
#include "support/ScriptedTransport.h"
#include "support/TestEnv.h"

namespace {

using grouptest::Commands;

// The integration operations answer from the test's states; the resets
// asked for are recorded.
class FileModel : public CEqQX7300 {
 public:
  int GetIntegrate(IntegrateGroup* r) override {
    if (failIntegrate) return 1;
    if (r->Mask & 0x20) r->States = states;
    if (r->Mask & 0x400) r->ElementSelect = selection;
    return 0;
  }
  int SetIntegrate(IntegrateGroup* r) override {
    resets.push_back(*r);
    return 0;
  }
  std::array<int, 7> states{};
  std::array<std::uint8_t, 7> selection{};
  bool failIntegrate = false;
  std::vector<IntegrateGroup> resets;
};

class FilesTest : public grouptest::GroupTest {
 protected:
  void SetUp() override {
    GroupTest::SetUp();
    model.IdentReply = QStringLiteral("PELMORA,QX7306E,91K000000,F2.41");
    model.Model = QStringLiteral("QX7306E");
    model.Serial = QStringLiteral("91K000000");
    model.Firmware = QStringLiteral("F2.41");
    model.OptionText = QStringLiteral("G6,DA,MTR");
    model.ElementCount = 2;
    model.DeviceId = id;
    // The values an instrument holds where a fresh record holds none
    // (trend cursor traces and averaging count start at 1 and 8).
    model.Cursor.Entries[CEqQX7300::CCursor::kTrend].Trace1 = 1;
    model.Cursor.Entries[CEqQX7300::CCursor::kTrend].Trace2 = 1;
    model.MeasureCalc.AveCount = 8;
    // (Motor and AUX scalings, linear scale A values, pulse count and rated
    // frequencies start at their lowest.)
    model.Motor.SpeedScaling = model.Motor.TorqueScaling = model.Motor.PmScaling = 1.0;
    model.Motor.SpeedLscaleAvalue = model.Motor.TorqueLscaleAvalue = 1.0;
    model.Motor.SpeedPulse = 1;
    model.Motor.TorqueRateFreqUpper = model.Motor.TorqueRateFreqLower = 1.0;
    for (auto& e : model.Aux.Entries) e.Scaling = e.Avalue = 1.0;
    EquipmentEntry entry;
    entry.Enable = true;
    entry.EqID = 14;
    entry.Kind = 1;
    entry.Wire = 8;
    entry.Model = model.Model;
    entry.Serial = model.Serial;
    entry.IP = 0x7F000001;
    entry.Gpib = 3;
    entry.Equipment = &model;
    cfg.PutEquipmentEntry(0, entry);
    cfg.SettingsFilePath = testenv::makeDir(QStringLiteral("cfg")) + QStringLiteral("/app.ini");
    AppServices::Get().SetConfig(&cfg);
    app.answer = [this](int, unsigned) { return answer; };
    file = testenv::makeDir(QStringLiteral("files")) + QStringLiteral("/settings.ini");
    // Every query answers 0, or what an instrument holds where 0 is no
    // value of it (a handler: the setup block is too long a command for a
    // pattern).
    inst.Handle([](const std::string& cmd) -> std::optional<std::string> {
      if (cmd.size() > 100 || cmd == ":SYST:SET?" || cmd.find('?') == std::string::npos) return std::nullopt;
      if (cmd == ":INP:CFAC?") return "3";
      if (cmd == ":RATE?") return "1.00E+00";  // no rate is 0, nor a motor range
      if (cmd == ":MOT:SPE:RANG?" || cmd == ":MOT:TORQ:RANG?") return "1.0E+00";
      if (cmd.rfind(":HARM:CONF:ELEM", 0) == 0) return "1";  // the groups are 1 and 2
      if (cmd == ":HARM1:POIN?") return "8192";
      if (cmd == ":HSP:COUN?") return "INF";
      if (cmd == ":INP:WIR?") return SinglePhaseWiring(2);
      if (cmd == ":HSP:REC:FILE:PATH?") return "\"\"";
      if (cmd == ":MEAS:AVER:COUN?") return "8";
      if (cmd.rfind(":MEAS:PC:P", 0) == 0) return "0.5";
      if (cmd.rfind(":CURS:TREN:TRAC", 0) == 0) return "1";
      if (cmd == ":DISP:NUM:NORM:VAL4:PAGE?") return "1";  // pages count from 1
      if (auto ratio = HeldRatioReply(cmd)) return ratio;
      if (auto range = Qx7300RangeReply(cmd)) return range;
      if (auto shape = ScriptedTransport::ZeroShapeReply(cmd)) return shape;
      if (ScriptedTransport::AsksForText(cmd)) return "\"\"";
      if (auto lowest = ScriptedTransport::LowestReply(cmd)) return lowest;
      return "0";
    });
  }
  void TearDown() override {
    AppServices::Get().SetConfig(nullptr);
    cfg.DropEquipmentEntries();  // the model is the test's
    model.DeviceId = -1;
    GroupTest::TearDown();
  }
  void Write(const char* section, const char* key, const QString& value, const QString& target = QString()) {
    fw::WritePrivateProfileString(QString::fromLatin1(section), QString::fromLatin1(key), value,
                                  target.isEmpty() ? file : target);
  }
  // A file written for this instrument, with every group's section (their
  // keys left to their defaults).
  void MatchingFile() {
    Write("SYSTEM", "Version", QStringLiteral("1.01"));
    Write("EQVERSION1", "EqModel", model.Model);
    Write("EQVERSION1", "Option", model.OptionText);
    for (const char* section :
         {"EQINPUT1", "EQMOTOR1", "EQRATE1", "EQAOUTPUT1", "EQCOMMUNICATE1", "EQCURSOR1", "EQDISPLAY1", "EQHARMONICS1",
          "EQINTEGRATE1", "EQMEASURE1", "EQNUMERIC1", "EQWAVE1", "EQAUX1", "EQHSPEED1"})
      Write(section, "Present", QStringLiteral("1"));
    // The motor and AUX numbers whose missing key's 0 the instrument does
    // not take, at the lowest it does.
    for (const char* key : {"SpeedScaling", "TorqueScaling", "PmScaling", "SpeedLscaleAvalue", "TorqueLscaleAvalue",
                            "SpeedPulse", "TorqueRateFreqUpper", "TorqueRateFreqLower"})
      Write("EQMOTOR1", key, QStringLiteral("1"));
    for (const char* key : {"Scaling0", "Scaling1", "Avalue0", "Avalue1"}) Write("EQAUX1", key, QStringLiteral("1"));
  }
  // The instrument answers the setup block.
  void ServeBlock() { inst.ReplyBlock(":SYST:SET?", std::string(CEqQX7300::kSystemSetupSize, '\0')); }
  bool Load(bool interactive = true) { return model.FileToEquipment(0, 0, file, interactive, 0); }
  int CountPrefix(const std::string& prefix) const {
    int n = 0;
    for (const std::string& s : Sent()) n += s.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }

  FakeApp app;
  CConfigData cfg;
  FileModel model;
  QString file;
  int answer = fw::IDYES;
};

TEST_F(FilesTest, NewerFileVersionsAreRefusedBeforeAnything) {
  struct Case {
    const char* version;  // nullptr: no key
    bool accepted;
  };
  const Case cases[] = {{"1.02", false}, {"2", false}, {"1.01", true}, {"1.00", true}, {nullptr, true}};
  for (const Case& c : cases) {
    QFile::remove(file);
    MatchingFile();
    if (c.version)
      Write("SYSTEM", "Version", QString::fromLatin1(c.version));
    else
      fw::WritePrivateProfileString(QStringLiteral("SYSTEM"), QStringLiteral("Version"), std::nullopt, file);
    app.messages.clear();
    inst.ClearLog();
    model.states = {3};  // a refused file never asks about the integration
    EXPECT_EQ(Load(), c.accepted) << (c.version ? c.version : "none");
    if (!c.accepted) {
      EXPECT_EQ(app.messages, (std::vector<int>{501}));
      EXPECT_TRUE(Sent().empty());
      EXPECT_TRUE(model.resets.empty());
    }
  }
}

TEST_F(FilesTest, AnEmptyFileNameOnlyChecksTheVersion) {
  model.states = {3};
  EXPECT_TRUE(model.FileToEquipment(0, 0, QString(), true, 0));
  Write("SYSTEM", "Version", QStringLiteral("1.02"), cfg.SettingsFilePath);
  EXPECT_FALSE(model.FileToEquipment(0, 0, QString(), true, 0));
  EXPECT_EQ(app.messages, (std::vector<int>{501}));
  EXPECT_TRUE(Sent().empty());
  EXPECT_TRUE(model.resets.empty());
}

TEST_F(FilesTest, AnotherModelOrOptionTextIsRefused) {
  struct Case {
    const char* model;
    const char* option;
  };
  const Case cases[] = {{"QX7306E", "MTR,G6,DA"},  // the same codes in another order
                        {"QX7306E", "G6,DA"},
                        {"QX7303E", "G6,DA,MTR"},
                        {"QX7306E", ""}};
  // A stopped integration: a refused file neither asks about it nor resets it.
  model.states = {3, 3};
  for (const Case& c : cases) {
    MatchingFile();
    Write("EQVERSION1", "EqModel", QString::fromLatin1(c.model));
    Write("EQVERSION1", "Option", QString::fromLatin1(c.option));
    app.messages.clear();
    inst.ClearLog();
    EXPECT_FALSE(Load()) << c.model << " " << c.option;
    EXPECT_EQ(app.messages, (std::vector<int>{502}));
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(model.resets.empty());
  }
  EXPECT_EQ(testlog::Count(QStringLiteral("CUserException")), 4);
  // Without an operator nothing is shown.
  app.messages.clear();
  EXPECT_FALSE(Load(false));
  EXPECT_TRUE(app.messages.empty());
}

TEST_F(FilesTest, TheIntegrationGuard) {
  struct Case {
    std::array<int, 7> states;
    int answer;
    bool loads;
    bool asks;
    int resetElement;  // 0: none
  };
  const Case cases[] = {
      {{0, 0}, fw::IDYES, true, false, 0},     // reset: nothing to ask
      {{0, 3}, fw::IDYES, true, true, 2},      // stopped, reset on Yes
      {{3, 0}, fw::IDNO, false, true, 0},      // No keeps the data
      {{2, 3}, fw::IDYES, false, false, 0},    // running: never asked, never reset
      {{1, 0}, fw::IDYES, false, false, 0},    // ready counts as running
  };
  model.IdentReply = QStringLiteral("PELMORA,QX7304R,S,F1.00");  // command path: no block
  MatchingFile();
  for (const Case& c : cases) {
    model.states = c.states;
    model.selection = {1, 0};
    model.resets.clear();
    app.messages.clear();
    answer = c.answer;
    inst.ClearLog();
    EXPECT_EQ(Load(), c.loads) << c.states[0] << c.states[1];
    EXPECT_EQ(app.messages, c.asks ? std::vector<int>{603} : std::vector<int>{});
    EXPECT_EQ(Sent().empty(), !c.loads);
    ASSERT_EQ(model.resets.size(), c.resetElement != 0 ? 1u : 0u);
    if (c.resetElement != 0) {
      const IntegrateGroup& r = model.resets[0];
      EXPECT_EQ(r.Mask, 0x410);
      EXPECT_EQ(r.Element, c.resetElement);
      EXPECT_EQ(r.ElementSelect[1], 1);
      EXPECT_EQ(r.ElementSelect[0], 1);  // the others' selection stays
    }
  }
  EXPECT_GE(testlog::Count(QStringLiteral("Integration running")), 2);
  model.failIntegrate = true;
  EXPECT_FALSE(Load());
}

TEST_F(FilesTest, WithoutAnOperatorTheStoppedIntegrationIsKept) {
  // The box of the windowless run answers No (it changes nothing).
  SetMessageBoxHandler(nullptr);
  MatchingFile();
  model.states = {3};
  EXPECT_FALSE(Load(false));
  EXPECT_TRUE(model.resets.empty());
  EXPECT_TRUE(Sent().empty());
}

TEST_F(FilesTest, TheSetupBlockCarriesTheGroupsWhereTheInstrumentTakesIt) {
  MatchingFile();
  ServeBlock();
  // The file names no value: the groups keep what an instrument reports,
  // which a fresh object's zero orders and parameters are not.
  model.Harmonics.SavedOrderMax = {100, 100};
  model.Display.BarOrderEnd = 100;
  model.MeasureCalc.PcParam = {0.5, 0.5};
  EXPECT_TRUE(Load());
  const Commands sent = Sent();
  ASSERT_GE(sent.size(), 2u);
  EXPECT_EQ(sent[0], ":SYST:SET?");
  EXPECT_EQ(sent[1].rfind(":SYST:SET #548640", 0), 0u);
  EXPECT_EQ(CountPrefix(":SYST:SET #"), 1);
  // The settings the block does not carry follow it; the groups are not
  // sent one by one.
  EXPECT_EQ(CountPrefix(":INP:NULL:STAT "), 1);
  EXPECT_EQ(CountPrefix(":COMM:"), 0);
  EXPECT_EQ(CountPrefix(":INP:WIR "), 0);
}

TEST_F(FilesTest, AFailedBlockSendIsReported) {
  MatchingFile();
  ServeBlock();
  // The block is read in full; then the link is gone.
  inst.CutReply(7 + CEqQX7300::kSystemSetupSize + 1, true);
  EXPECT_FALSE(Load());
  EXPECT_EQ(CountPrefix(":SYST:SET?"), 1);
}

// A reply lost among the settings that follow the block fails the load,
// with its one message; what follows the lost step is not sent.
TEST_F(FilesTest, ALostReplyAfterTheBlockFailsTheLoad) {
  MatchingFile();
  ServeBlock();
  ASSERT_TRUE(Load());
  const Commands whole = Sent();
  const auto block = std::find_if(whole.begin(), whole.end(),
                                  [](const std::string& c) { return c.rfind(":SYST:SET #", 0) == 0; });
  const auto firstQuery = std::find_if(block, whole.end(), [](const std::string& c) { return c.back() == '?'; });
  ASSERT_NE(firstQuery, whole.end());
  const auto at = static_cast<std::size_t>(firstQuery - whole.begin());
  inst.ClearLog();
  app.messages.clear();
  inst.NoReplyTo(static_cast<int>(at) + 1);
  EXPECT_FALSE(Load());
  EXPECT_EQ(app.messages.size(), 1u);
  EXPECT_EQ(Reports(), 0) << "one fault, one report: the load's message alone";
  EXPECT_LT(Sent().size(), whole.size()) << "the steps after the lost reply are not sent";
}

TEST_F(FilesTest, TheCommandPathWhenThereIsNoBlock) {
  struct Case {
    const char* ident;
    bool blockAsked;
  };
  // The QX7300R has no setup block; a QX7300E whose block does not come
  // (no reply) takes the same path.
  const Case cases[] = {{"PELMORA,QX7304R,S,F1.00", false}, {"PELMORA,QX7306E,S,F2.41", true}};
  MatchingFile();
  Write("EQCOMMUNICATE1", "Header", QStringLiteral("1"));
  Write("EQCOMMUNICATE1", "Verbose", QStringLiteral("1"));
  for (const Case& c : cases) {
    model.IdentReply = QString::fromLatin1(c.ident);
    inst.ClearLog();
    EXPECT_TRUE(Load()) << c.ident;
    EXPECT_EQ(CountPrefix(":SYST:SET?"), c.blockAsked ? 1 : 0);
    EXPECT_EQ(CountPrefix(":SYST:SET #"), 0);
    // Replies in the program's form whatever the file says.
    EXPECT_EQ(CountPrefix(":COMM:HEAD 0"), 1);
    EXPECT_EQ(CountPrefix(":COMM:VERB 0"), 1);
    EXPECT_EQ(CountPrefix(":COMM:HEAD 1") + CountPrefix(":COMM:VERB 1"), 0);
    EXPECT_GE(CountPrefix(":INP:WIR "), 1);
  }
}

// A file whose last sections were lost: on the command path nothing of
// them is sent; on the block path the block goes out with the
// instrument's own part for them. Either way the load names them.
TEST_F(FilesTest, MissingSectionsAreNotSentAndTheLoadNamesThem) {
  MatchingFile();
  for (const char* lost : {"EQWAVE1", "EQAUX1", "EQHSPEED1"})
    fw::WritePrivateProfileString(QString::fromLatin1(lost), std::nullopt, std::nullopt, file);
  for (const bool block : {false, true}) {
    SCOPED_TRACE(block ? "block" : "commands");
    if (block) ServeBlock();
    inst.ClearLog();
    app.messages.clear();
    EXPECT_FALSE(Load());
    for (const std::string& c : Sent()) EXPECT_FALSE(c.rfind(":WAV:", 0) == 0 && c.find('?') == std::string::npos) << c;
    EXPECT_EQ(CountPrefix(":SYST:SET #"), block ? 1 : 0);
    EXPECT_GE(CountPrefix(":INP:"), 1) << "the sections still in the file go out";
    EXPECT_EQ(app.messages, std::vector<int>{-1});
  }
  EXPECT_GE(testlog::Count(QStringLiteral("Sections Missing")), 2);
}

TEST_F(FilesTest, TheWrittenFile) {
  Write("SYSTEM", "ConfigType", QStringLiteral("1"));
  model.MeasureCalc.Synchronize = 1;
  model.OptionG6 = model.OptionDA = model.OptionMTR = model.OptionAUX = model.OptionHS = 1;
  model.Hspeed.Page = 1;  // pages count from 1
  model.EquipmentToFile(0, file);
  auto text = [&](const char* section, const char* key) {
    return fw::GetPrivateProfileString(QString::fromLatin1(section), QString::fromLatin1(key), QStringLiteral("-"),
                                       file);
  };
  EXPECT_EQ(text("SYSTEM", "Version"), QStringLiteral("1.01"));
  EXPECT_EQ(text("SYSTEM", "ConfigType"), QStringLiteral("3"));
  EXPECT_EQ(text("SYSTEM", "EquipmentNum"), QStringLiteral("1"));
  EXPECT_EQ(text("EQUIPMENT1", "EqID"), QStringLiteral("14"));
  EXPECT_EQ(text("EQUIPMENT1", "IP"), QStringLiteral("127.0.0.1"));
  EXPECT_EQ(text("EQUIPMENT1", "Gpib"), QStringLiteral("4"));
  EXPECT_EQ(text("EQUIPMENT1", "SyncMeasure"), QStringLiteral("1"));
  EXPECT_EQ(text("EQVERSION1", "EqModel"), QStringLiteral("QX7306E"));
  EXPECT_EQ(text("EQVERSION1", "EqType"), QStringLiteral("14"));
  EXPECT_EQ(text("EQVERSION1", "Option"), QStringLiteral("G6,DA,MTR"));
  EXPECT_EQ(text("EQVERSION1", "Firmware"), QStringLiteral("F2.41"));
  for (const char* s : {"EQINPUT1", "EQMOTOR1", "EQRATE1", "EQAOUTPUT1", "EQCOMMUNICATE1", "EQCURSOR1", "EQDISPLAY1",
                        "EQHARMONICS1", "EQINTEGRATE1", "EQMEASURE1", "EQNUMERIC1", "EQWAVE1", "EQAUX1", "EQHSPEED1"})
    EXPECT_FALSE(fw::GetPrivateProfileKeyNames(QString::fromLatin1(s), file).isEmpty()) << s;
  EXPECT_TRUE(fw::GetPrivateProfileKeyNames(QStringLiteral("EQSYSTEM1"), file).isEmpty());
  EXPECT_TRUE(Sent().empty());

  // The file it wrote is this instrument's: it loads back.
  model.IdentReply = QStringLiteral("PELMORA,QX7304R,S,F1.00");
  EXPECT_TRUE(Load());
  EXPECT_TRUE(app.messages.empty());
}

TEST_F(FilesTest, NothingIsWrittenWithoutAFileOrAnEntry) {
  model.EquipmentToFile(0, QString());
  EXPECT_FALSE(QFile::exists(cfg.SettingsFilePath));
  model.EquipmentToFile(3, file);
  EXPECT_FALSE(QFile::exists(file));
  EXPECT_EQ(testlog::Count(QStringLiteral("GetEquipmentParam")), 1);
  model.EquipmentToFile_EqVersion(nullptr, 0, file);
  EXPECT_EQ(fw::GetPrivateProfileString(QStringLiteral("EQVERSION1"), QStringLiteral("EqSerial"), QString(), file),
            QStringLiteral("91K000000"));
}

TEST_F(FilesTest, OptionCodesInTheModelsOrder) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""}, {"AUX", "AUX"}, {"DA,MTR,G6", "G6,DA,MTR"}, {"/G5/DT/FQ/AUX/HS", "G5,DT,FQ,AUX"}, {"EX,C2", ""}};
  for (const auto& [in, out] : cases) {
    QString result = QStringLiteral("old");
    model.GetOptionText(QString::fromLatin1(in), &result);
    EXPECT_EQ(result, QString::fromLatin1(out)) << in;
  }
}

TEST_F(FilesTest, UserFunctionsUseTheNumericFunctionNames) {
  const std::pair<const char*, bool> cases[] = {
      {"URMS(E1)*IRMS(E1)", true}, {"P(E6)+P(E7)", true},  {"SQRT(URMS(E1))", true}, {"LAMB(E2)", true},
      {"FU(E1)", true},            {"UK(E1,OR3)*ETA1()", true}, {"NONE(E1)", false}, {"URMS(E1", false},      {"XYZ(E1)", false},       {"E1*2", false},
      {"", false},
  };
  for (const auto& [text, valid] : cases)
    EXPECT_EQ(model.CheckUserFunction(0, QString::fromLatin1(text)), valid) << text;
  EXPECT_TRUE(model.CheckUserFunction(19, QStringLiteral("URMS(E1)")));
  EXPECT_FALSE(model.CheckUserFunction(20, QStringLiteral("URMS(E1)")));
  EXPECT_FALSE(model.CheckUserFunction(-1, QStringLiteral("URMS(E1)")));
}

TEST_F(FilesTest, AvailableFunctionsFollowTheOptions) {
  std::map<int, int> noneMap, allMap;
  std::vector<int> none, all;
  model.GetAvailableFunctionList(noneMap, none);
  model.OptionG5 = model.OptionG6 = model.OptionDT = model.OptionMTR = model.OptionAUX = 1;
  model.GetAvailableFunctionList(allMap, all);
  EXPECT_EQ(all.size(), 121u);
  EXPECT_LT(none.size(), all.size());
  for (std::size_t p = 0; p < none.size(); ++p) EXPECT_EQ(noneMap[none[p]], static_cast<int>(p));
}

TEST_F(FilesTest, ResetItemStopsAtTheItemMaximum) {
  for (const bool extended : {false, true}) {
    model.NumericItemExtendFlag = extended ? 1 : 0;
    model.Numeric.NormalItems.fill(models::ItemCode{1, 0, 0});
    model.ResetItem(0);
    const int max = extended ? 900 : 200;
    EXPECT_EQ(model.Numeric.NormalItems[0], models::ItemCode{});
    EXPECT_EQ(model.Numeric.NormalItems[static_cast<std::size_t>(max - 1)], models::ItemCode{});
    EXPECT_EQ(model.Numeric.NormalItems[static_cast<std::size_t>(max)], (models::ItemCode{1, 0, 0}));
  }
  model.Numeric.NormalItems.fill(models::ItemCode{1, 0, 0});
  model.ResetItem(5);
  EXPECT_EQ(model.Numeric.NormalItems[4], (models::ItemCode{1, 0, 0}));
}

}  // namespace
