// The QX9600's connect road: firmware and command-mode checks, the
// identification that sets element count and options, the known state the
// instrument is put into, the status set-up after a reconnect, the whole
// load with its progress texts, and the registration in the factory.
#include <memory>
#include <optional>

#include "GroupFixture.h"
#include "base/AppServices.h"
#include "base/ConnectProgressProxy.h"
#include "base/LangText.h"
#include "framework/Profile.h"
#include "framework/ui/MessageBox.h"
#include "instrument/EquipmentFactory.h"
#include "models/qx9600/RegisterQX9600.h"
#include "support/TestEnv.h"

namespace {

using qx9600test::Commands;

// The settings file's DEBUG keys and the boxes shown.
class ConnectCheck : public ::testing::Test {
 protected:
  // Gives each test known DEBUG keys, no leftover boxes and recognisable texts. The keys live in a
  // file and the boxes and texts in shared stores, so values from an earlier test would otherwise
  // still apply.
  void SetUp() override {
    settings_ = testenv::root() + QStringLiteral("/PelmoraEfree.ini");
    AppState::Get().SetSettingsFilePath(settings_);
    Debug("NeglectEmulationMode", "0");
    Debug("DsFWVersion", "");
    // Taking the records also empties the list; the result is dropped so that the first Boxes()
    // call sees boxes of its own test alone.
    fw::TakeMessageBoxRecords();
    // Each command-mode text told apart by its id.
    std::vector<std::pair<LangKey, QString>> texts;
    // Ids 1026 to 1030 under equipment kind 17 become "mode 1026" to "mode 1030", so a box shows
    // which text the check picked, whatever the wording is.
    for (int id = 1026; id <= 1030; ++id) texts.emplace_back(MakeLangKey(17, id), QStringLiteral("mode %1").arg(id));
    LangTextStore::Instance().SetCurrentTexts(texts);
  }
  // The text store and the settings path are shared by the whole process, so both are put back for
  // the tests that follow.
  void TearDown() override {
    LangTextStore::Instance().Replace(BuiltInLangTextMap());
    AppState::Get().SetSettingsFilePath(QString());
  }
  void Debug(const char* key, const char* value) {
    fw::WritePrivateProfileString(QStringLiteral("DEBUG"), QLatin1String(key), QLatin1String(value), settings_);
  }
  // Returns the texts shown since the last call and clears them, which lets the table loops
  // compare the boxes of one case exactly.
  static QStringList Boxes() {
    QStringList texts;
    for (const fw::MessageBoxRecord& r : fw::TakeMessageBoxRecords()) texts.append(r.request.text);
    return texts;
  }
  const QString firmwareText = QStringLiteral("The firmware of connected QX9600 is non-correspondence.");
  QString settings_;
};

TEST_F(ConnectCheck, FirmwareNumberIsTheDigitsAfterTheLetter) {
  // One leading letter is skipped and the number is read up to the first character that does not
  // fit, so "F2.03EM" gives 2.03. With no digits straight after the letter, as in "Fx2", the
  // result is 0.
  const struct {
    const char* firmware;
    double version;
  } cases[] = {{"F2.03EM", 2.03}, {"F2.10BA", 2.10}, {"F0.02", 0.02}, {"F", 0.0}, {"", 0.0}, {"Fx2", 0.0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(CEqQX9600::FirmwareVersion(c.firmware), c.version) << c.firmware;
}

TEST_F(ConnectCheck, VersionCheckRefusesOldFirmwareAndCompatibilityModes) {
  // The lowest accepted firmware lies between 0.02 and 0.03, and neglecting the mode check does
  // not lift that limit, as the second row shows. For newer firmware the model in the
  // identification picks the mode text. A QX9604 with the EM suffix is refused too, with text
  // 1030, so the model name alone does not decide.
  const struct {
    const char* firmware;
    const char* identification;
    bool neglect;
    bool accepted;
    const char* box;  // "" none, "fw" the firmware text, else the mode text
  } cases[] = {
      {"F0.02", "PELMORA,QX9604,1,F0.02", false, false, "fw"},
      {"F0.02", "PELMORA,QX9604,1,F0.02", true, false, "fw"},
      {"F0.03", "PELMORA,QX9604,1,F0.03", false, true, ""},
      {"F2.01EM", "PELMORA,QX7304,1,F2.01EM", false, false, "mode 1029"},
      {"F2.01EM", "PELMORA,QX7304E,1,F2.01EM", false, false, "mode 1028"},
      {"F2.01EM", "PELMORA,QX8504E,1,F2.01EM", false, false, "mode 1026"},
      {"F2.01EM", "PELMORA,531302,1,F2.01EM", false, false, "mode 1027"},
      {"F2.01EM", "PELMORA,QX9604,1,F2.01EM", false, false, "mode 1030"},
      {"F2.01EM", "PELMORA,QX7304,1,F2.01EM", true, true, ""},
  };
  for (const auto& c : cases) {
    Debug("NeglectEmulationMode", c.neglect ? "1" : "0");
    CEqQX9600 eq;
    // The call goes through the base class, so the QX9600's own check has to be reached from a
    // CEquipment reference.
    CEquipment& asInterface = eq;
    EXPECT_EQ(asInterface.CheckEquipmentVersion(c.firmware, c.identification, 17), c.accepted) << c.identification;
    const QString box = QLatin1String(c.box);
    EXPECT_EQ(Boxes(), box.isEmpty() ? QStringList() : QStringList{box == "fw" ? firmwareText : box})
        << c.identification << " neglect " << c.neglect;
  }
}

TEST_F(ConnectCheck, VersionCheckSetsTheFirmwareFlagsUnlessNeglected) {
  CEqQX9600 eq;
  EXPECT_TRUE(eq.CheckEquipmentVersion("F2.01AD", "PELMORA,QX9604,1,F2.01AD", 17));
  EXPECT_TRUE(eq.IsAdFirmware());
  EXPECT_FALSE(eq.IsEmulationMode());
  // With the key set, the check accepts the instrument without working the flags out again. That
  // is why the AD flag from the first call survives firmware that ends in EM.
  Debug("NeglectEmulationMode", "1");
  EXPECT_TRUE(eq.CheckEquipmentVersion("F2.01EM", "PELMORA,QX7304,1,F2.01EM", 17));
  EXPECT_TRUE(eq.IsAdFirmware());  // left as it was
}

TEST_F(ConnectCheck, ConnectCheckWantsFirmware201WithoutABetaSuffix) {
  // 2.01 is the lowest accepted number, and a BA or BB suffix refuses even 2.10. A DsFWVersion of
  // 9.99 lets both F1.00 and F2.10BA through, while 2.10BA lets through F2.10BA but not F2.00.
  // "BA" holds no number to compare and is refused.
  const struct {
    const char* firmware;
    const char* forced;  // DsFWVersion
    bool accepted;
  } cases[] = {
      {"F2.00", "", false},     {"F2.01", "", true},       {"F2.10BA", "", false},    {"F2.10BB", "", false},
      {"F1.00", "9.99", true},  {"F2.10BA", "9.99", true}, {"F2.10BA", "2.10BA", true}, {"F2.00", "2.10BA", false},
      {"BA", "", false},
  };
  for (const auto& c : cases) {
    Debug("DsFWVersion", c.forced);
    CEqQX9600 eq;
    EXPECT_EQ(eq.IsConnectEnable(c.firmware, "", "", 17), c.accepted) << c.firmware << " / " << c.forced;
    EXPECT_EQ(Boxes(), c.accepted ? QStringList() : QStringList{firmwareText}) << c.firmware;
  }
}

TEST_F(ConnectCheck, ThePlaceholderOfTheFirmwareTextIsFilledNotFormatted) {
  // The text holds two places to fill and a %n, which a printf-style call would take as a request
  // for a pointer argument.
  LangTextStore::Instance().SetCurrentTexts({{MakeLangKey(17, 1031), QStringLiteral("%s %n %s")}});
  CEqQX9600 eq;
  EXPECT_FALSE(eq.IsConnectEnable("F1.00", "", "", 17));
  const QStringList boxes = Boxes();
  // The size is asserted first because the next line indexes the list.
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_FALSE(boxes[0].contains(QLatin1String("%n")) && boxes[0].startsWith(QLatin1String("QX9600 QX9600")));
}

TEST(QX9600Driver, TheFactoryGivesAQX9600ForKind17) {
  // The driver registry is shared between tests. Clearing it first makes the QX9600 the one known
  // driver, so kind 7 gives a null object, and clearing it at the end leaves nothing registered.
  ClearModelDrivers();
  RegisterQX9600Driver();
  EXPECT_NE(dynamic_cast<CEqQX9600*>(CreateModelObject(17).get()), nullptr);
  EXPECT_EQ(CreateModelObject(7), nullptr);
  ClearModelDrivers();
}

// ---- Initialize -----------------------------------------------------------

class InitializeTest : public qx9600test::GroupTest {
 protected:
  // Scripts a healthy four-element QX9604 without options: like modules, an empty error queue, the
  // numeric display, streaming off and integration reset. A test then overrides just the replies
  // it is about, since a later Reply for the same command replaces the earlier one.
  void SetUp() override {
    GroupTest::SetUp();
    Identify("PELMORA,QX9604,S1,F2.01", "");
    inst.ReplyMatching(":INP:MODU\\? \\d", "531901");
    inst.ReplyMatching(":SYST:ELEM\\d:SER\\?", "\"M1\"");
    inst.Reply(":STAT:QMES?", "0");
    inst.Reply(":STAT:EESE?", "32899");
    inst.Reply(":STAT:FILT1?", "FALL");
    inst.Reply(":STAT:FILT2?", "FALL");
    inst.Reply(":STAT:FILT8?", "RISE");
    inst.Reply(":STAT:FILT16?", "RISE");
    inst.Reply(":STAT:ERR?", "0,\"No error\"");
    inst.Reply(":DISP:MODE?", "NUM");
    inst.Reply(":DISP:CONF?", "NUM");
    inst.Reply("*ESR?", "0");
    inst.Reply(":ACQ:STR:STAT?", "OFF");
    inst.ReplyZeroShapes();
    Integration({"RES"});
  }
  void Identify(const std::string& idn, const std::string& options) {
    inst.Reply("*IDN?", idn);
    inst.Reply("*OPT?", options);
  }
  // Per-element integration states that stop and reset change, answered in
  // both forms of the state query.
  void Integration(std::vector<std::string> states, bool independent = false) {
    // The handler outlives this function and has to change the states between commands, so both
    // values sit behind shared pointers that the lambda copies.
    auto st = std::make_shared<std::vector<std::string>>(std::move(states));
    auto ind = std::make_shared<std::string>(independent ? "1" : "0");
    inst.Handle([st, ind, this](const std::string& cmd) -> std::optional<std::string> {
      // Looked up when a command arrives, not when the handler is installed, so a test can fill it
      // after SetUp and have its answers go before the integration model.
      if (extra) {
        if (auto r = extra(cmd)) return r;
      }
      if (cmd == ":INTEG:IND?") return *ind;
      if (cmd.rfind(":INTEG:IND ", 0) == 0) {
        *ind = cmd.substr(11);
        return std::nullopt;
      }
      // Plays a stop or reset. The bare command changes every element. With a list, reading starts
      // after the space and moves two characters at a time over digit and comma: ":INTEG:RES 2"
      // changes index 1. This needs single-digit element numbers no higher than the number of
      // states given.
      const auto apply = [&](const std::string& prefix, const char* to) {
        if (cmd.rfind(prefix, 0) != 0) return false;
        if (cmd.size() == prefix.size()) {
          for (auto& s : *st) s = to;
        } else {
          for (std::size_t k = prefix.size() + 1; k < cmd.size(); k += 2) (*st)[std::size_t(cmd[k] - '1')] = to;
        }
        return true;
      };
      // Both are sets, so a match changes the states and gives no reply.
      if (apply(":INTEG:STOP", "STOP") || apply(":INTEG:RES", "RES")) return std::nullopt;
      if (cmd == ":INTEG:STAT?") {
        std::string all;
        for (const auto& s : *st) all += (all.empty() ? "" : ",") + s;
        return all;
      }
      // The one-element form ends in the element number, so its last digit picks the state.
      if (cmd.rfind(":INTEG:STAT? ", 0) == 0) return (*st)[std::size_t(cmd.back() - '1')];
      return std::nullopt;
    });
  }
  Commands Matching(const std::string& prefix) const {
    Commands out;
    for (const std::string& c : Sent())
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
  }
  // Gives the log from the first exact match of the command to its end, or an empty list when it
  // was never sent. Tests cut the result to the part whose order they check.
  Commands From(const std::string& first) const {
    Commands out;
    bool on = false;
    for (const std::string& c : Sent()) {
      on = on || c == first;
      if (on) out.push_back(c);
    }
    return out;
  }
  std::function<std::optional<std::string>(const std::string&)> extra;
};

TEST_F(InitializeTest, SetsUpTheStatusRegistersAndReleasesTheHold) {
  // 3 is neither of the codes the replies give (FALL is 1, RISE is 0), so a filter that is not
  // understood shows by keeping it.
  eq.StatusFilter = {3, 3, 3, 3};
  inst.Reply(":STAT:FILT2?", "fall");  // matched exactly: left as it was
  ASSERT_EQ(eq.Initialize(1), 0);
  Commands status = From(":STAT:QMES?");
  // Cuts the log to the status block. Should fewer commands follow, resize pads with empty
  // strings, and the comparison fails without reading past the end.
  status.resize(14);
  // The registers are all set before they are read back. The error queue is then read and *CLS
  // goes last, clearing what the set-up itself may have raised.
  EXPECT_EQ(status, (Commands{":STAT:QMES?", ":STAT:EESE 32899", ":STAT:FILT1 FALL", ":STAT:FILT2 FALL",
                              ":STAT:FILT8 RISE", ":STAT:FILT16 RISE", ":STAT:QMES ON", ":STAT:EESE?",
                              ":STAT:FILT1?", ":STAT:FILT2?", ":STAT:FILT8?", ":STAT:FILT16?", ":STAT:ERR?", "*CLS"}));
  EXPECT_EQ(eq.StatusEnable, 32899);
  EXPECT_EQ(eq.StatusFilter, (std::array<int, 4>{1, 3, 0, 0}));
  EXPECT_EQ(inst.Count(":HOLD 0"), 1);
  EXPECT_EQ(eq.ElementNum, 4);
  EXPECT_EQ(Matching(":INP:MODU?"), (Commands{":INP:MODU? 1", ":INP:MODU? 2", ":INP:MODU? 3", ":INP:MODU? 4"}));
  EXPECT_EQ(eq.System.ModuleSerial[3].isEmpty(), false);
  // Independent integration ends switched off, and element 1's windows and
  // timer are read back.
  EXPECT_EQ(Matching(":INTEG:IND "), Commands{":INTEG:IND 0"});
  // From() starts at the first match, so the five entries are the switch-off, its read-back and
  // the three questions for element 1.
  Commands after = From(":INTEG:IND 0");
  after.resize(5);
  EXPECT_EQ(after,
            (Commands{":INTEG:IND 0", ":INTEG:IND?", ":INTEG:RTIM1:STAR?", ":INTEG:RTIM1:END?", ":INTEG:TIM1?"}));
  // A QX9600 in its own command mode offers the crest factor's "A6" form.
  UtilityGroup utility;
  utility.Mask = 0x1;
  eq.GetUtility(&utility);
  EXPECT_EQ(utility.CrestFactorAAvailable, 1);
}

TEST_F(InitializeTest, AQmesAlreadyOnIsNotSentAgain) {
  // Other tests answer "0" here and see ":STAT:QMES ON" go out; with "1" the set is left out.
  inst.Reply(":STAT:QMES?", "1");
  ASSERT_EQ(eq.Initialize(1), 0);
  EXPECT_EQ(inst.Count(":STAT:QMES ON"), 0);
}

TEST_F(InitializeTest, OptionTextsBecomeFlagsAndAReconnectKeepsNoOldOnes) {
  // MTR2 counts only together with MTR1: alone, in the first row, it enables neither motor input.
  // The AUX inputs follow the motor flags in each row.
  const struct {
    const char* options;
    bool da, motor, motor2, ds, g7;
  } cases[] = {
      {"MTR2,DA20", true, false, false, false, false},
      {"MTR1,MTR2", false, true, true, false, false},
      {"MTR1", false, true, false, false, false},
      {"DS,G7", false, false, false, true, true},
      {"", false, false, false, false, false},
  };
  for (const auto& c : cases) {
    // The object served an instrument with every option before.
    eq.OptDAOutput = eq.OptMotor = eq.OptMotor2 = eq.OptAux = eq.OptAux2 = eq.OptDS = eq.OptG7 = eq.OptCC = true;
    Identify("PELMORA,QX9604,S1,F2.01", c.options);
    ASSERT_EQ(eq.Initialize(1), 0) << c.options;
    EXPECT_EQ(eq.IsDAOutputEnable(), c.da) << c.options;
    EXPECT_EQ(eq.IsMotorEnable(), c.motor) << c.options;
    EXPECT_EQ(eq.IsAuxEnable(), c.motor) << c.options;
    EXPECT_EQ(eq.IsMotorEnable2(), c.motor2) << c.options;
    EXPECT_EQ(eq.IsAuxEnable2(), c.motor2) << c.options;
    EXPECT_EQ(eq.IsDataStreamEnable(), c.ds) << c.options;
    EXPECT_EQ(eq.IsOptionG7(), c.g7) << c.options;
    EXPECT_FALSE(eq.IsOptionCC()) << c.options;
    // These three hold in every row, even with an empty option text, so they do not depend on it.
    EXPECT_TRUE(eq.IsHarmonicsEnable() && eq.IsNumericItemExtend() && eq.IsAddFrequencyEnable());
  }
}

TEST_F(InitializeTest, DeltaNeedsAWiringOfLikeModules) {
  // A QX9601 has no second element to pair with, and 531901 beside 531902 is not a like pair. The
  // QX9602 appears with both module types, so there the module alone makes the difference.
  const struct {
    const char* idn;
    const char* module2;
    bool delta;
  } cases[] = {{"PELMORA,QX9604,S1,F2.01", "531901", true},
               {"PELMORA,QX9601,S1,F2.01", "531901", false},
               {"PELMORA,QX9602,S1,F2.01", "531902", false},
               {"PELMORA,QX9602,S1,F2.01", "531901", true}};
  for (const auto& c : cases) {
    Identify(c.idn, "");
    inst.Reply(":INP:MODU? 2", c.module2);
    ASSERT_EQ(eq.Initialize(1), 0) << c.idn;
    EXPECT_EQ(eq.IsDeltaEnable(), c.delta) << c.idn << " " << c.module2;
  }
}

TEST_F(InitializeTest, IndependentIntegrationRunningOnTwoElementsIsStoppedResetAndSwitchedOff) {
  Identify("PELMORA,QX9607,S1,F2.01", "");
  // Elements 2 and 5 are running and 3 is already stopped. Stops go to 2 and 5, after which 2, 3
  // and 5 all read STOP and are reset; the elements already in reset get no command.
  Integration({"RES", "STAR", "STOP", "RES", "STAR", "RES", "RES"}, true);
  ASSERT_EQ(eq.Initialize(1), 0);
  Commands integ;
  for (const std::string& c : Sent())
    if (c.rfind(":INTEG:STOP", 0) == 0 || c.rfind(":INTEG:RES", 0) == 0 || c.rfind(":INTEG:IND ", 0) == 0)
      integ.push_back(c);
  EXPECT_EQ(integ, (Commands{":INTEG:STOP 2", ":INTEG:STOP 5", ":INTEG:RES 2", ":INTEG:RES 3", ":INTEG:RES 5",
                             ":INTEG:IND 0", ":INTEG:IND 0"}));
  // Working through single elements must not leave a partial selection behind: all are selected
  // again at the end.
  for (bool selected : eq.Integrate.ElementSelect) EXPECT_TRUE(selected);
  EXPECT_EQ(eq.Integrate.Independent, 0);
}

TEST_F(InitializeTest, AHighSpeedDisplayEndsAsTheNumericDisplayAlone) {
  int confQueries = 0;
  extra = [&](const std::string& cmd) -> std::optional<std::string> {
    // HSP stands in the second window, so a check of the first one alone would miss it. Later
    // questions get "NUM", as if the set had taken effect.
    if (cmd == ":DISP:CONF?") return std::string(++confQueries == 1 ? "WAVE1,HSP" : "NUM");
    return std::nullopt;
  };
  ASSERT_EQ(eq.Initialize(1), 0);
  // The set reads the configuration back; then it is asked once more.
  EXPECT_EQ(Matching(":DISP:CONF"), (Commands{":DISP:CONF?", ":DISP:CONF NUM", ":DISP:CONF?", ":DISP:CONF?"}));
  EXPECT_EQ(eq.Display.Mode[0], CEqQX9600::CDisplay::kNumeric);
  EXPECT_EQ(eq.Display.Mode[1], CEqQX9600::CDisplay::kNone);
}

TEST_F(InitializeTest, StreamingIsSwitchedOffOnAnInstrumentWithTheOption) {
  Identify("PELMORA,QX9604,S1,F2.01", "DS");
  int streamQueries = 0;
  extra = [&](const std::string& cmd) -> std::optional<std::string> {
    // The first answer makes the driver switch streaming off, and the second confirms it.
    // StreamStatus comes from that second answer.
    if (cmd == ":ACQ:STR:STAT?") return std::string(++streamQueries == 1 ? "ON" : "OFF");
    return std::nullopt;
  };
  ASSERT_EQ(eq.Initialize(1), 0);
  EXPECT_EQ(Matching(":ACQ:STR:STAT"), (Commands{":ACQ:STR:STAT?", ":ACQ:STR:STAT OFF", ":ACQ:STR:STAT?"}));
  EXPECT_EQ(eq.ACQuisition.StreamStatus, 0);
}

TEST_F(InitializeTest, AFailedCommandEndsWithOneReportAndKeepsTheElementCount) {
  // A stale 7 from an earlier instrument: identification has already replaced it with 4 when the
  // failure comes, and the failure does not undo that.
  eq.ElementNum = 7;
  // *IDN? and *OPT? are commands 1 and 2. Initialize ends at the third, so the status block is
  // never reached.
  inst.NoReplyTo(3);  // the first module question, after identification and options
  EXPECT_EQ(eq.Initialize(1), 1);
  EXPECT_EQ(Reports(), 1);
  EXPECT_EQ(eq.ElementNum, 4);
  EXPECT_EQ(inst.Count(":STAT:QMES?"), 0);
}

// ---- After a reconnect -------------------------------------------------------

TEST_F(InitializeTest, StatusFilterAllPutsASelectiveNullBackOnEveryInput) {
  // The target SEL together with an active NULL starts the restore: NULL is switched off, the
  // target is set to ALL and NULL is switched on again. The hold is released after that.
  inst.Reply(":INP:NULL:TARG:MODE?", "SEL");
  inst.Reply(":INP:NULL:STAT?", "ON");
  EXPECT_TRUE(eq.SetStatusFilterAll());
  // Each set reads its setting back through the input group.
  EXPECT_EQ(Sent(), (Commands{":STAT:EESE 32899", ":STAT:FILT1 FALL", ":STAT:FILT2 FALL", ":STAT:FILT8 RISE",
                              ":STAT:FILT16 RISE", ":STAT:ERR?", "*CLS", ":INTEG:STAT?", ":INP:NULL:TARG:MODE?",
                              ":INP:NULL:STAT?", ":INP:NULL:STAT OFF", ":INP:NULL:STAT?", ":INP:NULL:TARG:MODE ALL",
                              ":INP:NULL:TARG:MODE?", ":INP:NULL:STAT ON", ":INP:NULL:STAT?", ":HOLD 0"}));
}

TEST_F(InitializeTest, StatusFilterAllLeavesNullAloneWhenItAppliesToEveryInput) {
  inst.Reply(":INP:NULL:TARG:MODE?", "ALL");
  // NULL is on here as well, so the target mode alone decides that nothing has to be restored.
  inst.Reply(":INP:NULL:STAT?", "ON");
  EXPECT_TRUE(eq.SetStatusFilterAll());
  EXPECT_EQ(inst.Count(":INP:NULL:STAT?"), 1);
  EXPECT_EQ(inst.Count(":INP:NULL:STAT OFF") + inst.Count(":INP:NULL:TARG:MODE ALL"), 0);
}

TEST_F(InitializeTest, StatusFilterAllReportsAFailedNullRestore) {
  inst.Reply(":INP:NULL:TARG:MODE?", "SEL");
  // The count includes sets: five register sets, the error query, *CLS, the integration state and
  // the target mode make nine, so the tenth command is the NULL state. Without that answer the
  // target is left as it is.
  inst.NoReplyTo(10);  // the NULL state question
  EXPECT_FALSE(eq.SetStatusFilterAll());
  EXPECT_EQ(inst.Count(":INP:NULL:TARG:MODE ALL"), 0);
}

TEST_F(InitializeTest, StatusFilterAllStopsAtTheFirstFailedSend) {
  // The link drops at the second command, which is still logged; the remaining filters and the
  // hold release are not tried.
  inst.DropLink(2);
  EXPECT_FALSE(eq.SetStatusFilterAll());
  EXPECT_EQ(Sent(), (Commands{":STAT:EESE 32899", ":STAT:FILT1 FALL"}));
}

// ---- Load and Save ----------------------------------------------------------------

// Records each progress text shown.
class ProgressTexts : public ConnectProgressSink {
 public:
  void ProgressCreated(int, fw::HWND, const fw::RECT&, int) override {}
  // Keeps the text of each change in order; creating and destroying the bar adds none, so the list
  // can be compared directly with the load steps.
  void ProgressChanged(int, const ConnectProgressState& state) override { texts << state.text; }
  void ProgressDestroyed(int) override {}
  QStringList texts;
};

TEST_F(InitializeTest, LoadStepsTheProgressThroughEveryGroupInOrder) {
  // The test holds the sink as well as the bar, so the texts can still be read after the bar is
  // gone.
  auto sink = std::make_shared<ProgressTexts>();
  {
    ConnectProgressProxy bar(sink, 1, 0, fw::RECT{}, 0);
    // AppServices keeps a plain pointer to a local object, so it is set back to null before the
    // block ends and the bar is destroyed.
    AppServices::Get().ConnectProgress = &bar;
    // Every query is answered: the load goes through every group.
    inst.Handle([this](const std::string& cmd) -> std::optional<std::string> {
      // Special forms come before the general fallback because a bare "0" would not do for them: a
      // configuration reply that names no display kind, for one, makes its query fail.
      if (cmd == ":DISP:CONF?") return std::string("NUM");
      if (ScriptedTransport::AsksForText(cmd)) return std::string("\"\"");
      if (cmd == ":UPD:RATE?") return std::string("500.0E-03");
      if (auto shape = ScriptedTransport::ZeroShapeReply(cmd)) return shape;
      if (ScriptedTransport::CountsFromOne(cmd)) return std::string("1");
      return ChoiceReply(cmd, eq.ElementNum).value_or("0");
    });
    EXPECT_EQ(eq.Load(), 0);
    AppServices::Get().ConnectProgress = nullptr;
  }
  EXPECT_EQ(sink->texts, CEqQX9600::LoadProgressTexts());
  // The first check ties the shown texts to the published list; this one fixes the list itself, so
  // that changing both together does not go unnoticed.
  EXPECT_EQ(CEqQX9600::LoadProgressTexts(),
            (QStringList{"Display Load", "Aoutput Load", "Aux Load", "Communication Load", "Cursor Load",
                         "Harmonics Load", "Input Load", "Integrate Load", "Measure Load", "Motor Load",
                         "Update Load", "Rate Load", "System Load", "Wave Load"}));
  // The flag must be down once the load is over.
  EXPECT_FALSE(eq.GetLoadFlag());
}

TEST_F(InitializeTest, ALostReplyEndsTheLoadAtItsGroupAsAFailure) {
  auto sink = std::make_shared<ProgressTexts>();
  {
    ConnectProgressProxy bar(sink, 1, 0, fw::RECT{}, 0);
    AppServices::Get().ConnectProgress = &bar;
    inst.Handle([this](const std::string& cmd) -> std::optional<std::string> {
      // Returning nothing leaves these questions unanswered, while the groups before them load
      // normally.
      if (cmd.rfind(":COMM", 0) == 0) return std::nullopt;  // the communication settings never answer
      if (cmd == ":DISP:CONF?") return std::string("NUM");
      if (ScriptedTransport::AsksForText(cmd)) return std::string("\"\"");
      if (cmd == ":UPD:RATE?") return std::string("500.0E-03");
      if (auto shape = ScriptedTransport::ZeroShapeReply(cmd)) return shape;
      return ChoiceReply(cmd, eq.ElementNum).value_or("0");
    });
    EXPECT_EQ(eq.Load(), 1);
    AppServices::Get().ConnectProgress = nullptr;
  }
  // A group's text is shown before its first question, so the failing group is the last one
  // listed.
  EXPECT_EQ(sink->texts, (QStringList{"Display Load", "Aoutput Load", "Aux Load", "Communication Load"}));
  for (const std::string& c : Sent()) EXPECT_NE(c.rfind(":CURS", 0), 0u) << "a group after the failed one: " << c;
}

TEST_F(InitializeTest, SaveSendsNothing) {
  // Saving the whole object returns success without talking to the instrument; the group saves are
  // what send settings.
  EXPECT_EQ(eq.Save(), 0);
  EXPECT_TRUE(Sent().empty());
}

}  // namespace
