// What a QX7300 does right after its connection opens: edition, element
// count and options from the identification, the status registers, a
// running integration stopped and reset, the high-speed display left.
#include <algorithm>
#include <memory>

#include "GroupFixture.h"

namespace {

using grouptest::Commands;

// Records the base operations that the model's own overrides serve.
class RecordingModel : public CEqQX7300 {
 public:
  // Logs the call as text and sends nothing, so no hold command turns up in the expected command
  // lists. The 0 tells Initialize that the step worked and lets it go on.
  int SetHold(int on) override {
    calls.push_back("SetHold " + std::to_string(on));
    return 0;
  }
  // Mask and Independent are turned into text at once, so the test needs no access to the caller's
  // record afterwards. A mask of 512 is 0x200, the bit IntegrateOpsTest uses for the independent
  // switch.
  int SetIntegrate(IntegrateGroup* record) override {
    calls.push_back("SetIntegrate mask " + std::to_string(record->Mask) + " independent " +
                    std::to_string(record->Independent));
    return 0;
  }
  // Grows over repeated Initialize calls and is not cleared between them; the failed status query
  // test counts on this when it expects two entries after two runs.
  std::vector<std::string> calls;
};

class InitializeTest : public grouptest::GroupTest {
 protected:
  // Scripts a two-element instrument at rest, on which Initialize succeeds. The tests then replace
  // single replies, since a later reply to a command takes the place of the earlier one.
  void SetUp() override {
    GroupTest::SetUp();
    model.DeviceId = id;
    Identify("MAKER,QX7302E,S1,F2.40", "");
    inst.ReplyMatching(":INP:MODU\\? \\d", "50");
    inst.Reply(":STAT:QMES?", "0");
    // 32899 is 1 + 2 + 128 + 32768, so bits 0, 1, 7 and 15 are set. Counted from one these are 1,
    // 2, 8 and 16, the numbers of the four filters scripted below.
    inst.Reply(":STAT:EESE?", "32899");
    inst.Reply(":STAT:FILT1?", "FALL");
    inst.Reply(":STAT:FILT2?", "FALL");
    inst.Reply(":STAT:FILT8?", "RISE");
    inst.Reply(":STAT:FILT16?", "RISE");
    inst.Reply(":STAT:ERR?", "0,\"No error\"");
    inst.Reply(":INTEG:IND?", "0");
    inst.Reply(":INTEG:STAT?", "RES");
    inst.Reply(":DISP:MODE?", "NUM");
  }
  // The id goes back to -1 before the base tears down, because model is a member and is destroyed
  // only after TearDown has returned.
  void TearDown() override {
    model.DeviceId = -1;
    GroupTest::TearDown();
  }
  void Identify(const std::string& idn, const std::string& options) {
    inst.Reply("*IDN?", idn);
    inst.Reply("*OPT?", options);
  }
  // The commands from the status registers on (identification and modules left out).
  Commands AfterModules() const {
    Commands out;
    bool on = false;
    for (const std::string& c : Sent()) {
      // Once on is true it stays true, so the first :STAT:QMES? and what follows it are kept. If
      // that query was not sent, the list stays empty.
      on = on || c == ":STAT:QMES?";
      if (on) out.push_back(c);
    }
    return out;
  }
  // The integration of the instrument: per-element states that the stop
  // and reset commands change, answered in both forms of the state query.
  void Integration(std::vector<std::string> states, bool independent = false) {
    // The states sit behind shared pointers that the handler copies: it is called after this
    // function has returned, and its set commands must change what later queries read.
    auto st = std::make_shared<std::vector<std::string>>(std::move(states));
    auto ind = std::make_shared<std::string>(independent ? "1" : "0");
    // An empty optional means no answer from this handler. Set commands have none, and other
    // commands fall to the fixed replies, such as the one for :DISP:MODE?.
    inst.Handle([st, ind](const std::string& cmd) -> std::optional<std::string> {
      if (cmd == ":INTEG:IND?") return *ind;
      // The trailing space tells the set command from the query. The prefix is 11 characters long,
      // so the argument starts at index 11.
      if (cmd.rfind(":INTEG:IND ", 0) == 0) {
        *ind = cmd.substr(11);
        return std::nullopt;
      }
      // Changes states when the command starts with prefix and tells whether it did. Without an
      // argument the command covers the whole vector, otherwise just the listed elements, each of
      // which must have an entry in it.
      const auto apply = [&](const std::string& prefix, const char* to) {
        if (cmd.rfind(prefix, 0) != 0) return false;
        if (cmd.size() == prefix.size()) {
          for (auto& s : *st) s = to;
        } else {
          // Element numbers are single digits with one separator between them. In ":INTEG:STOP
          // 1,3" the prefix has 11 characters, so k is 12 and then 14, which gives the vector
          // indexes 0 and 2.
          for (std::size_t k = prefix.size() + 1; k < cmd.size(); k += 2) (*st)[std::size_t(cmd[k] - '1')] = to;
        }
        return true;
      };
      if (apply(":INTEG:STOP", "STOP") || apply(":INTEG:RES", "RES")) return std::nullopt;
      if (cmd == ":INTEG:STAT?") {
        std::string all;
        for (const auto& s : *st) all += (all.empty() ? "" : ",") + s;
        return all;
      }
      // The last character is the element number: ":INTEG:STAT? 3" reads index 2.
      if (cmd.rfind(":INTEG:STAT? ", 0) == 0) return (*st)[std::size_t(cmd.back() - '1')];
      return std::nullopt;
    });
  }
  // Keeps the commands that change the integration and drops its queries; the space after
  // :INTEG:IND is what leaves out :INTEG:IND?.
  Commands IntegrationCommands() const {
    Commands out;
    for (const std::string& c : Sent())
      if (c.rfind(":INTEG:STOP", 0) == 0 || c.rfind(":INTEG:RES", 0) == 0 || c.rfind(":INTEG:IND ", 0) == 0)
        out.push_back(c);
    return out;
  }
  // The object under test, in place of the eq that the other fixtures use.
  RecordingModel model;
};

TEST_F(InitializeTest, SetsUpStatusRegistersThenStopsAndResetsARunningIntegration) {
  inst.Reply(":STAT:FILT2?", "rubbish");
  // 3 is a value that neither FALL (1) nor RISE (0) produces, so a 3 found afterwards shows that
  // the entry was not written.
  model.StatusFilter = {3, 3, 3, 3};
  Integration({"STAR"});
  ASSERT_EQ(model.Initialize(1), 0);
  // The order matters as much as the content: the registers are written before they are read back,
  // and the reset comes only after a re-read has shown the stop.
  EXPECT_EQ(AfterModules(),
            (Commands{":STAT:QMES?", ":STAT:EESE 32899", ":STAT:FILT1 FALL", ":STAT:FILT2 FALL", ":STAT:FILT8 RISE",
                      ":STAT:FILT16 RISE", ":STAT:QMES ON", ":STAT:EESE?", ":STAT:FILT1?", ":STAT:FILT2?",
                      ":STAT:FILT8?", ":STAT:FILT16?", ":STAT:ERR?", "*CLS", ":INTEG:IND?",
                      // the state, then the stop's own check, the stop and its re-read
                      ":INTEG:STAT?", ":INTEG:STAT?", ":INTEG:STOP", ":INTEG:STAT?",
                      // the state again: stopped, so reset (check, reset, re-read)
                      ":INTEG:STAT?", ":INTEG:STAT?", ":INTEG:RES", ":INTEG:STAT?", ":DISP:MODE?"}));
  EXPECT_EQ(model.StatusEnable, 32899);
  // An unknown transition word leaves the stored filter as it was.
  EXPECT_EQ(model.StatusFilter, (std::array<int, 4>{1, 3, 0, 0}));
  EXPECT_EQ(model.calls, (std::vector<std::string>{"SetHold 0", "SetIntegrate mask 512 independent 0"}));
  EXPECT_EQ(model.Input.KindQX7300ER, 1);
  EXPECT_EQ(model.ElementCount, 2);
}

// The state RES calls for neither a stop nor a reset, so the query is all that is sent for it.
TEST_F(InitializeTest, IntegrationAtRestIsLeftAlone) {
  inst.Reply(":STAT:QMES?", "1");  // already on: not sent again
  Integration({"RES"});
  ASSERT_EQ(model.Initialize(1), 0);
  EXPECT_EQ(inst.Count(":STAT:QMES ON"), 0);
  EXPECT_EQ(IntegrationCommands(), Commands{});
}

TEST_F(InitializeTest, IndependentIntegrationStopsThenResetsEachElementAlone) {
  Identify("MAKER,QX7303,S1,F2.40", "");
  inst.ReplyZeroShapes();
  // Element 2 is already reset and must be passed over. Elements 1 and 3 are both stopped before
  // the first reset, and independent integration is switched off last.
  Integration({"STAR", "RES", "STAR"}, true);
  ASSERT_EQ(model.Initialize(1), 0);
  EXPECT_EQ(IntegrationCommands(), (Commands{":INTEG:STOP 1", ":INTEG:STOP 3", ":INTEG:RES 1", ":INTEG:RES 3",
                                             ":INTEG:IND 0"}));
  EXPECT_EQ(model.Integrate.Selected, (std::array<unsigned char, 6>{1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(model.Integrate.Independent, 0);
}

TEST_F(InitializeTest, HighSpeedDisplayIsLeftForTheNumericDisplay) {
  Identify("MAKER,QX7302E,S1,F2.40", "");
  inst.Reply(":DISP:MODE?", "HSP");
  inst.Reply(":HSP:STAT?", "STAR");
  int modeQueries = 0;
  inst.Handle([&](const std::string& cmd) -> std::optional<std::string> {
    if (cmd == ":INTEG:STAT?") return std::string("RES");
    // The first query finds the high-speed display and later ones the numeric display, as if the
    // :DISP:MODE NUM between them had taken effect.
    if (cmd == ":DISP:MODE?") return std::string(++modeQueries == 1 ? "HSP" : "NUM");
    return std::nullopt;
  });
  ASSERT_EQ(model.Initialize(1), 0);
  Commands tail = AfterModules();
  // Keeps the last six commands, which are those of the display step; the list must hold at least
  // six for this iterator to be valid.
  tail.erase(tail.begin(), tail.end() - 6);
  EXPECT_EQ(tail, (Commands{":DISP:MODE?", ":HSP:STAT?", ":HSP:STOP", ":HSP:STAT?", ":DISP:MODE NUM", ":DISP:MODE?"}));
  EXPECT_EQ(model.Display.Mode, 0);
}

TEST_F(InitializeTest, OptionsFollowTheReplyTheEditionAndTheWiring) {
  struct Case {
    const char* idn;
    const char* options;
    const char* modules;  // every element's module
    const char* expected;  // flags set, in the order G5 G6 G7 B5 DT FQ DA V1 C2 CC EX EC AUX HS MTR PD AD EM
    int elements;
  };
  // G6 brings G5 with it, the E and R editions have DT, FQ and HS without naming them, and AD and
  // EM come from the letters after the firmware number.
  const Case cases[] = {
      {"M,QX7303,S,F2.40", "G6", "50", "G5 G6", 3},
      {"M,QX7303,S,F2.40", "G5,DT,FQ,HS,DA,MTR,AUX,EX", "50", "G5 DT FQ DA EX AUX HS MTR", 3},
      {"M,QX7303E,S,F2.40", "", "50", "DT FQ HS", 3},
      // One element: no wiring panel, so no delta computation.
      {"M,QX7301E,S,F2.40", "DT", "50", "FQ HS", 1},
      // Two elements of different modules: no wiring panel either.
      {"M,QX7302,S,F2.40", "DT", "modules", "", 2},
      {"M,QX7304R,S,F0.71", "V1,C2,CC,EC,PD,B5,G7", "50", "G7 B5 DT FQ V1 C2 CC EC HS PD", 4},
      {"M,QX7303,S,F2.40ADEM", "", "50", "AD EM", 3},
  };
  const char* names[] = {"G5", "G6", "G7", "B5", "DT", "FQ", "DA", "V1", "C2", "CC", "EX", "EC", "AUX", "HS",
                         "MTR", "PD", "AD", "EM"};
  for (const Case& c : cases) {
    // The object served another instrument with every option before.
    AllOptions();
    // With the flags preset to 1, an option missing from the new reply passes only if Initialize
    // clears it.
    model.OptionG5 = model.OptionG6 = model.OptionDA = model.OptionAUX = model.OptionMTR = model.OptionEX = 1;
    model.OptionV1 = model.OptionC2 = model.OptionCC = model.OptionEC = model.OptionPD = model.OptionG7 = 1;
    model.OptionB5 = model.FlagAD = model.FlagEM = 1;
    Identify(c.idn, c.options);
    // The word "modules" is a marker, not a reply: elements 1 and 2 then answer 50 and 5, and this
    // difference takes DT away.
    if (std::string(c.modules) == "modules") {
      inst.Reply(":INP:MODU? 1", "50");
      inst.Reply(":INP:MODU? 2", "5");
    }
    Integration({"RES"});
    ASSERT_EQ(model.Initialize(1), 0) << c.idn;
    // The order must match names, because the loop below pairs flag and name by index.
    unsigned char* flags[] = {&model.OptionG5, &model.OptionG6, &model.OptionG7, &model.OptionB5, &model.OptionDT,
                              &model.OptionFQ, &model.OptionDA, &model.OptionV1, &model.OptionC2, &model.OptionCC,
                              &model.OptionEX, &model.OptionEC, &model.OptionAUX, &model.OptionHS, &model.OptionMTR,
                              &model.OptionPD, &model.FlagAD, &model.FlagEM};
    std::string set;
    for (std::size_t k = 0; k < std::size(names); ++k)
      if (*flags[k] != 0) set += (set.empty() ? "" : " ") + std::string(names[k]);
    EXPECT_EQ(set, c.expected) << c.idn << " " << c.options;
    EXPECT_EQ(model.ElementCount, c.elements) << c.idn;
    // Replies outlast the loop pass, so element 2 gets its common module back; otherwise the
    // four-element case that follows would lose DT.
    inst.Reply(":INP:MODU? 2", "50");
  }
}

// The limit depends on the edition: 0.71 is enough for R but not for E, and the plain edition
// changes between 2.32 and 2.33.
TEST_F(InitializeTest, FirmwareOfTheIdentifiedEditionDecidesTheItemNumbering) {
  const struct {
    const char* idn;
    int extend;
  } cases[] = {{"M,QX7304R,S,F0.71", 1}, {"M,QX7304E,S,F0.71", 0}, {"M,QX7304,S,F2.33", 1}, {"M,QX7304,S,F2.32", 0}};
  for (const auto& c : cases) {
    // Starts from the opposite value, so a flag that Initialize left alone would fail.
    model.NumericItemExtendFlag = 1 - c.extend;
    Identify(c.idn, "");
    Integration({"RES"});
    ASSERT_EQ(model.Initialize(1), 0);
    EXPECT_EQ(model.NumericItemExtendFlag, c.extend) << c.idn;
    EXPECT_EQ(model.ElementCount, 4);
  }
}

TEST_F(InitializeTest, AFailedStatusQueryEndsItLoggedAndReportedOnce) {
  Integration({"RES"});
  ASSERT_EQ(model.Initialize(1), 0);
  const Commands first = Sent();
  // A complete run first finds where the query stands. The index counts from zero and NoReplyTo
  // from one, hence the + 1 below.
  const auto at = std::find(first.begin(), first.end(), ":STAT:FILT8?") - first.begin();
  inst.ClearLog();
  inst.NoReplyTo(int(at) + 1);
  EXPECT_EQ(model.Initialize(1), 1);
  EXPECT_EQ(Sent().back(), ":STAT:FILT8?");
  EXPECT_EQ(model.calls.size(), 2u);  // from the first run only: nothing after the failure
  EXPECT_EQ(Reports(), 1);
  EXPECT_EQ(testlog::Count(QStringLiteral(":STAT:FILT8? Error")), 1);
}

// The failure of the first query ends Initialize with nothing further sent and no log entry under
// the model's name.
TEST_F(InitializeTest, AFailedIdentificationIsReturnedAsItIs) {
  inst.NoReplyTo(1);
  EXPECT_NE(model.Initialize(1), 0);
  EXPECT_EQ(Sent(), Commands{"*IDN?"});
  EXPECT_EQ(testlog::Count(QStringLiteral("CEqQX7300")), 0);
}

}  // namespace
