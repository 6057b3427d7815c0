// The QX410 family's settings file against a golden file: the sections, keys
// and their order as a QX422 with four D/A channels writes them as the third
// instrument into a file of another program part, and what the golden file
// sends when it is read back.
//
// After a deliberate change of the file's format, PE_UPDATE_GOLDEN=1 writes
// the golden file from the code instead of comparing.
#include <QFile>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "GroupFixture.h"
#include "base/AppServices.h"
#include "core/CConfigData.h"
#include "core/SettingsFile.h"
#include "framework/Profile.h"
#include "framework/UiConstants.h"
#include "instrument/EquipmentEntry.h"
#include "models/qx410/CEqQX110.h"
#include "support/FakeApp.h"
#include "support/RangeReplies.h"
#include "support/RegistryEdit.h"
#include "support/TestEnv.h"
#include "support/TestFiles.h"

namespace {

using qx410test::Commands;

constexpr int kIndex = 2;  // written as instrument 3
constexpr const char* kGolden = "Qx422Settings.cfg";

QString GoldenPath() { return testenv::fixturesDir() + QStringLiteral("/golden/") + QLatin1String(kGolden); }

// The written file against the golden file; the first differing line is shown.
void ExpectGolden(const QString& written) {
  const QByteArray got = testfiles::get(written);
  if (qEnvironmentVariableIsSet("PE_UPDATE_GOLDEN")) {
    testfiles::put(GoldenPath(), got);
    return;
  }
  const QList<QByteArray> a = got.split('\n'), b = testfiles::get(GoldenPath()).split('\n');
  for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
    const QByteArray x = i < a.size() ? a[i].trimmed() : QByteArray("<end>");
    const QByteArray y = i < b.size() ? b[i].trimmed() : QByteArray("<end>");
    if (x != y) {
      ADD_FAILURE() << kGolden << " differs at line " << i + 1 << ": written \"" << x.toStdString() << "\", golden \""
                    << y.toStdString() << "\"";
      return;
    }
  }
  EXPECT_EQ(got, testfiles::get(GoldenPath())) << "line ends";
}

class Qx410SettingsFile : public qx410test::GroupTestOf<CEqQX422> {
 protected:
  void SetUp() override {
    GroupTestOf::SetUp();
    Identify(eq);
    EquipmentEntry entry;
    entry.Enable = true;
    entry.EqID = modelkind::QX422;
    entry.Kind = wirekind::Ethernet;
    entry.Wire = 8;
    entry.Model = eq.Model;
    entry.Serial = eq.Serial;
    entry.IP = 0x7F000105;  // 127.0.1.5
    entry.Gpib = 4;
    entry.BaudRate = 2;
    entry.Equipment = &eq;
    cfg.PutEquipmentEntry(kIndex, entry);
    cfg.SettingsFilePath = testenv::makeDir(QStringLiteral("cfg410")) + QStringLiteral("/app.ini");
    AppServices::Get().SetConfig(&cfg);
    file = testenv::makeDir(QStringLiteral("golden410")) + QStringLiteral("/settings.ini");
    // The integration's state; a query answers the value its header was last set
    // to (two-state words as 0 and 1), 0 before that (the resolution, which is
    // 5 or 4 digits, 5).
    inst.Handle([this, set = std::make_shared<std::map<std::string, std::string>>()](
                    const std::string& cmd) -> std::optional<std::string> {
      if (cmd == ":INTEG:STAT?") return integration;
      if (cmd == ":INTEG:RES") integration = "RES";
      const std::size_t query = cmd.find('?');
      if (query != std::string::npos) {
        const auto it = set->find(cmd.substr(0, query));
        if (it != set->end()) return it->second;
        if (cmd == ":SYST:RES?") return "5";
        if (auto range = RangeReply(cmd)) return range;
        return ScriptedTransport::LowestReply(cmd).value_or("0");
      }
      const std::size_t blank = cmd.find(' ');
      if (blank != std::string::npos) {
        const std::string value = cmd.substr(blank + 1);
        (*set)[cmd.substr(0, blank)] = value == "ON" ? "1" : value == "OFF" ? "0" : value;
      }
      return std::nullopt;
    });
  }
  void TearDown() override {
    AppServices::Get().SetConfig(nullptr);
    cfg.DropEquipmentEntries();
    GroupTestOf::TearDown();
  }
  static void Identify(CEqQX422& model) {
    model.Model = QStringLiteral("QX422");
    model.Serial = QStringLiteral("91M456");
    model.Firmware = QStringLiteral("F1.08");
    model.OptionText = QStringLiteral("G5,DA4");
    model.OptionG5 = true;
    model.DAChannelCount = 4;
  }
  // A copy of the golden file, changed by `edit`, read through a fresh model
  // object of the same instrument.
  bool LoadGolden(CEqQX422& fresh, const std::function<void()>& edit = {}) {
    testfiles::put(file, testfiles::get(GoldenPath()));
    if (edit) edit();
    Identify(fresh);
    fresh.DeviceId = id;
    registrytest::EditEntry(cfg, kIndex, [&](EquipmentEntry& e) { e.Equipment = &fresh; });
    inst.ClearLog();
    app.messages.clear();
    return fresh.FileToEquipment(kIndex, kIndex, file, true, 0);
  }
  FakeApp app;
  CConfigData cfg;
  QString file;
  std::string integration = "RES";
};

TEST_F(Qx410SettingsFile, SectionsKeysAndOrderAreTheGoldenFile) {
  // A file that another part of the program began: its ConfigType is kept
  // with this part's bit added.
  fw::WritePrivateProfileString(QStringLiteral("SYSTEM"), QStringLiteral("ConfigType"), QStringLiteral("1"), file);
  eq.Scaling.State = 1;
  for (auto& slot : eq.Scaling.Values) slot.fill(1.0);
  eq.Scaling.Values[0][qx410::CScaling::kVT] = 1.5;
  eq.Scaling.Values[1][qx410::CScaling::kVT] = 7.5;  // the QX422 has no second element
  eq.Scaling.Values[2][qx410::CScaling::kCT] = 2.5;
  eq.DAOutput.Channels[3].function = 3;  // "P"
  eq.DAOutput.Channels[3].element = 2;
  eq.Range.CurrentRange = 7;  // 1 A: the QX422 has no milliampere ranges
  eq.Wave.Observe = 100;      // ms: the whole update period of 100 ms
  eq.EquipmentToFile(kIndex, file);
  EXPECT_EQ(Sent(), Commands{}) << "writing the file asks the instrument nothing";
  ExpectGolden(file);
}

TEST_F(Qx410SettingsFile, TheGoldenFileSendsTheElementsAndChannelsTheModelHas) {
  CEqQX422 fresh;
  EXPECT_TRUE(LoadGolden(fresh));
  EXPECT_TRUE(app.messages.empty());
  // Elements 1 and 3 only, each with its own ratios.
  EXPECT_EQ(SetsStarting(":INP:SCAL:VT:"),
            (Commands{":INP:SCAL:VT:ELEM1 1.500000e+00", ":INP:SCAL:VT:ELEM3 1.000000e+00"}));
  EXPECT_EQ(SetsStarting(":INP:SCAL:CT:"),
            (Commands{":INP:SCAL:CT:ELEM1 1.000000e+00", ":INP:SCAL:CT:ELEM3 2.500000e+00"}));
  // Four D/A channels, each once.
  EXPECT_EQ(SetsStarting(":AOUT:NORM:CHAN"), (Commands{":AOUT:NORM:CHAN1 NONE", ":AOUT:NORM:CHAN2 NONE",
                                                       ":AOUT:NORM:CHAN3 NONE", ":AOUT:NORM:CHAN4 P,3"}));
  fresh.DeviceId = -1;
}

TEST_F(Qx410SettingsFile, AChannelThatCannotBeSentLeavesEveryOtherChannelSentTheLastOneToo) {
  CEqQX422 fresh;
  // The first channel's function lies beyond the D/A function table: it is
  // skipped with a warning, the other channels go out, and the load says
  // that not everything arrived.
  EXPECT_FALSE(LoadGolden(fresh, [this] {
    fw::WritePrivateProfileString(QStringLiteral("EQAOUTPUT3"), QStringLiteral("ChannelFunction0"),
                                  QStringLiteral("99"), file);
  }));
  EXPECT_EQ(SetsStarting(":AOUT:NORM:CHAN"),
            (Commands{":AOUT:NORM:CHAN2 NONE", ":AOUT:NORM:CHAN3 NONE", ":AOUT:NORM:CHAN4 P,3"}));
  fresh.DeviceId = -1;
}

TEST_F(Qx410SettingsFile, ALaterVersionIsRefusedAndAMissingOneReadsAsTheCurrent) {
  CEqQX422 fresh;
  const auto version = [this](std::optional<QString> value) {
    return [this, value] {
      EXPECT_TRUE(fw::WritePrivateProfileString(QStringLiteral("SYSTEM"), QStringLiteral("Version"), value, file));
    };
  };
  EXPECT_FALSE(LoadGolden(fresh, version(QStringLiteral("1.02"))));
  EXPECT_EQ(app.messages, std::vector<int>{501});
  EXPECT_EQ(Sent(), Commands{});
  EXPECT_TRUE(LoadGolden(fresh, version(std::nullopt)));  // the key removed
  EXPECT_TRUE(app.messages.empty());
  EXPECT_FALSE(SetsStarting(":INP:SCAL:VT:").empty()) << "the groups are sent";
  fresh.DeviceId = -1;
}

// The integration as the family names its states ("RES", "STAR", "STOP"):
// a running one refuses the file without a question, a stopped one is reset
// when the operator agrees.
TEST_F(Qx410SettingsFile, TheIntegrationGuardReadsTheFamilysStates) {
  struct Case {
    const char* state;
    int answer;
    bool loaded;
    std::vector<int> messages;
    int resets;
  };
  const Case cases[] = {
      {"RES", fw::IDYES, true, {}, 0},
      {"STAR", fw::IDYES, false, {}, 0},
      {"STOP", fw::IDNO, false, {603}, 0},
      {"STOP", fw::IDYES, true, {603}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.state) + (c.answer == fw::IDYES ? " yes" : " no"));
    CEqQX422 fresh;
    integration = c.state;
    app.answer = [&c](int, unsigned) { return c.answer; };
    EXPECT_EQ(LoadGolden(fresh), c.loaded);
    EXPECT_EQ(app.messages, c.messages);
    EXPECT_EQ(inst.Count(":INTEG:RES"), c.resets);
    EXPECT_EQ(SetsStarting(":INP:SCAL").empty(), !c.loaded);
    fresh.DeviceId = -1;
  }
}

// Without the D/A and harmonics options the file has no section of those
// groups, and loads back whole and silently.
TEST_F(Qx410SettingsFile, AFileOfAnInstrumentWithoutOptionsLoadsWhole) {
  const auto plain = [](CEqQX422& model) {
    model.OptionText.clear();
    model.OptionG5 = false;
    model.DAChannelCount = 0;
    // Ratios as an instrument holds them (a fresh model holds 0, which no
    // instrument takes).
    for (auto& slot : model.Scaling.Values) slot.fill(1.0);
    model.Range.CurrentRange = 7;  // 1 A: the QX422 has no milliampere ranges
  };
  plain(eq);
  eq.EquipmentToFile(kIndex, file);
  const QStringList sections = fw::GetPrivateProfileSectionNames(file);
  EXPECT_FALSE(sections.contains(QStringLiteral("EQAOUTPUT1")));
  EXPECT_FALSE(sections.contains(QStringLiteral("EQHARMONICS1")));
  CEqQX422 fresh;
  plain(fresh);
  fresh.Model = eq.Model;
  fresh.DeviceId = id;
  registrytest::EditEntry(cfg, kIndex, [&](EquipmentEntry& e) { e.Equipment = &fresh; });
  app.messages.clear();
  EXPECT_TRUE(fresh.FileToEquipment(kIndex, kIndex, file, true, 0));
  EXPECT_TRUE(app.messages.empty());
  EXPECT_FALSE(SetsStarting(":INP:SCAL:VT:").empty()) << "the groups are sent";
  fresh.DeviceId = -1;
}

TEST_F(Qx410SettingsFile, ATruncatedFileSendsOnlyItsSectionsAndAMissingOneIsOneMessage) {
  CEqQX422 fresh;
  EXPECT_FALSE(LoadGolden(fresh, [this] {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.resize(f.size() / 2));
  }));
  EXPECT_TRUE(SetsStarting(":WAV:OBS").empty()) << "nothing of a missing section is sent";
  EXPECT_FALSE(SetsStarting(":RANG").empty() && SetsStarting(":INP").empty()) << "the sections before the cut go out";
  EXPECT_EQ(app.messages, std::vector<int>{-1});
  QFile::remove(file);
  inst.ClearLog();
  app.messages.clear();
  EXPECT_FALSE(fresh.FileToEquipment(kIndex, kIndex, file, true, 0));
  EXPECT_EQ(app.messages, std::vector<int>{613});
  EXPECT_TRUE(Sent().empty());
  fresh.DeviceId = -1;
}

}  // namespace

namespace {

// The QX110's file: its identity and its groups, given back by a load.
class Qx110SettingsFile : public qx410test::GroupTestOf<CEqQX110> {
 protected:
  void SetUp() override {
    GroupTestOf::SetUp();
    eq.Model = QStringLiteral("531401");
    eq.Serial = QStringLiteral("S110");
    EquipmentEntry entry;
    entry.Enable = true;
    entry.EqID = modelkind::QX110;
    entry.Model = QStringLiteral("QX110");
    entry.Serial = eq.Serial;
    entry.Equipment = &eq;
    cfg.PutEquipmentEntry(0, entry);
    cfg.SettingsFilePath = testenv::makeDir(QStringLiteral("cfg110")) + QStringLiteral("/app.ini");
    AppServices::Get().SetConfig(&cfg);
    file = testenv::makeDir(QStringLiteral("file110")) + QStringLiteral("/settings.cfg");
    // A query answers the value its header was last set to (two-state
    // words as 0 and 1, the rate without its unit), before that what the
    // instrument holds when it starts, spelled as it answers: its switches
    // off, the first word of each list (the lowest rate), a D/A channel OFF,
    // a time "h,m,s", the highest ranges of the crest factor it holds (a new
    // crest factor moves the ranges to its own); a query of `unanswered`
    // gets no reply.
    inst.Handle([this, set = std::make_shared<std::map<std::string, std::string>>()](
                    const std::string& cmd) -> std::optional<std::string> {
      if (unanswered.count(cmd) != 0) return std::nullopt;
      const std::size_t query = cmd.find('?');
      if (query != std::string::npos) {
        const std::string header = cmd.substr(0, query);
        const auto it = set->find(header);
        if (it != set->end()) return it->second;
        const bool six = set->count(":CONF:CFAC") != 0 && set->at(":CONF:CFAC") == "6";
        static const std::map<std::string, std::string> kStarting = {
            {":CONF:MODE", "RMS"},      {":CONF:WIR", "P1W2"},      {":SAMP:RATE", "0.10E+00"},
            {":CONF:SYNC", "VOLT"},     {":MATH:TYPE", "EFF"},      {":MATH:ARIT", "ADD"},
            {":MATH:CFAC", "V,1"},      {":MATH:AVER", "W,1"},      {":CONF:AVER:TYPE", "LIN,8"},
            {":CONF:CFAC", "3"},        {":STOR:INT", "0,0,0"},     {":AOUT:IRT", "1,0,0"},
            {":HARM:ELEM", "1"},        {":HARM:DISP:ORD", "1"},    {":HARM:SYNC", "V,1"},
            {":HARM:THD", "IEC"},       {":DISP1:MODE", "VAL"},     {":DISP1:RES", "HIGH"}};
        if (const auto start = kStarting.find(header); start != kStarting.end()) return start->second;
        if (header == ":CONF:VOLT:RANG") return six ? "300.0E+00" : "600.0E+00";
        if (header == ":CONF:CURR:RANG") return six ? "10.0E+00" : "20.000E+00";
        if (header.rfind(":AOUT:CHAN", 0) == 0) return "OFF";
        if (header.rfind(":DISP", 0) == 0 && header.find(":FUNC") != std::string::npos) return "V";
        if (header.rfind(":DISP", 0) == 0 && header.find(":ELEM") != std::string::npos) return "1";
        if (header.rfind(":CONF:SCAL:", 0) == 0 || header.rfind(":CONF:CURR:ESC:", 0) == 0) return "1.0000E+00";
        return "0";
      }
      const std::size_t blank = cmd.find(' ');
      if (blank != std::string::npos) {
        const std::string header = cmd.substr(0, blank);
        std::string value = cmd.substr(blank + 1);
        if (header == ":SAMP:RATE" && !value.empty()) value.pop_back();
        if (header == ":CONF:CFAC" && set->count(header) != 0 && set->at(header) != value) {
          set->erase(":CONF:VOLT:RANG");
          set->erase(":CONF:CURR:RANG");
        }
        (*set)[header] = value == "ON" ? "1" : value == "OFF" ? "0" : value;
      }
      return std::nullopt;
    });
  }
  void TearDown() override {
    AppServices::Get().SetConfig(nullptr);
    cfg.DropEquipmentEntries();
    GroupTestOf::TearDown();
  }
  FakeApp app;
  CConfigData cfg;
  QString file;
  std::set<std::string> unanswered;
};

TEST_F(Qx110SettingsFile, TheFileNamesTheInstrumentAndALoadSendsItsSettings) {
  eq.Setup.RateRow = 3;  // 1 s
  eq.Filter.Line = 1;
  eq.Range.VoltageRow = 4;  // 300 V
  ASSERT_TRUE(eq.EquipmentToFile(0, file));
  EXPECT_EQ(ReadEqModel(0, file), QStringLiteral("531401"));
  EXPECT_EQ(ReadEqSerial(0, file), QStringLiteral("S110"));
  EXPECT_EQ(ReadEqType(0, file), modelkind::QX110);
  EXPECT_EQ(Sent(), Commands{}) << "writing the file asks the instrument nothing";

  eq.Setup.RateRow = 0;
  eq.Filter.Line = 0;
  eq.Range.VoltageRow = 5;
  EXPECT_TRUE(eq.FileToEquipment(0, 0, file, true, 0));
  EXPECT_TRUE(app.messages.empty());
  const Commands sent = Sent();
  for (const char* command : {":SAMP:RATE 1.00E+00S", ":CONF:LFIL ON", ":CONF:VOLT:RANG 300.0E+00"})
    EXPECT_NE(std::find(sent.begin(), sent.end(), command), sent.end()) << command;
  EXPECT_EQ(eq.Setup.RateRow, 3);
  EXPECT_EQ(eq.Range.VoltageRow, 4);
}

// A section the file lacks is neither read nor sent: the instrument keeps
// what it has, the sections the file holds go out, and the load says once
// that the file was not fully applied.
TEST_F(Qx110SettingsFile, ASectionTheFileLacksIsNotSent) {
  struct Case {
    const char* section;
    std::vector<std::string> headers;  // the group's settings
  };
  const Case cases[] = {
      {"EQUTILITY1", {":CONF:CFAC"}},
      {"EQRANGE1", {":CONF:VOLT:RANG", ":CONF:CURR:RANG", ":CONF:VOLT:AUTO", ":CONF:CURR:AUTO"}},
      {"EQSETUP1", {":CONF:MODE", ":CONF:WIR", ":SAMP:RATE", ":CONF:SYNC", ":CONF:MHOL"}},
      {"EQAVERAGING1", {":CONF:AVER"}},
      {"EQFILTER1", {":CONF:LFIL", ":CONF:FILT"}},
  };
  eq.Utility.CrestFactor = 6;
  eq.Range.VoltageRow = 7;   // 7.5 V and 2.5 mA, ranges of crest factor 6
  eq.Range.CurrentRow = 19;
  ASSERT_TRUE(eq.EquipmentToFile(0, file));
  const QByteArray whole = testfiles::get(file);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section);
    testfiles::put(file, whole);
    ASSERT_TRUE(fw::WritePrivateProfileString(QLatin1String(c.section), std::nullopt, std::nullopt, file));
    inst.ClearLog();
    app.messages.clear();
    EXPECT_FALSE(eq.FileToEquipment(0, 0, file, true, 0));
    EXPECT_EQ(app.messages, std::vector<int>{-1});
    for (const Case& other : cases)
      for (const std::string& header : other.headers) EXPECT_EQ(SetsStarting(header).empty(), &other == &c) << header;
  }
}

// A group the instrument does not take ends the load: the groups after it
// are not sent, and the load says so even without an operator.
TEST_F(Qx110SettingsFile, AGroupThatFailsEndsTheLoad) {
  ASSERT_TRUE(eq.EquipmentToFile(0, file));
  unanswered = {":CONF:CURR:AUTO?"};  // asked before a current range is set
  inst.ClearLog();
  EXPECT_FALSE(eq.FileToEquipment(0, 0, file, false, 0));
  EXPECT_EQ(app.messages, std::vector<int>{-1});
  EXPECT_FALSE(SetsStarting(":CONF:CFAC").empty());
  for (const char* header : {":CONF:MODE", ":CONF:AVER", ":CONF:LFIL"})
    EXPECT_TRUE(SetsStarting(header).empty()) << header;
}

}  // namespace
