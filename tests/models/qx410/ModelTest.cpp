// The QX410-family model object: the factory's classes, the connect check,
// what Initialize learns and sends, Load's order and the answers computed
// from the object's state.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/AppState.h"
#include "framework/Profile.h"
#include "framework/ui/MessageBox.h"
#include "instrument/EquipmentFactory.h"
#include "models/qx410/CEqQX410.h"
#include "models/qx410/RegisterQX410.h"
#include "support/ScriptedTransport.h"
#include "support/TestEnv.h"
#include "support/TestLog.h"

namespace {

using Commands = std::vector<std::string>;

// The E edition of a kind lies 7 kinds and 4 variants above the plain one: kind 5 is variant 3,
// kind 12 is variant 7. Both editions share the model bit, 1 shifted left by the variant modulo 4,
// so only the variant tells them apart.
TEST(Qx410Factory, EachKindGetsItsClassVariantAndElements) {
  RegisterQX410Driver();
  const struct {
    int kind, variant, elements, modelBit;
  } cases[] = {{2, 0, 1, 1}, {9, 4, 1, 1}, {3, 1, 1, 2}, {10, 5, 1, 2},
               {4, 2, 2, 4}, {11, 6, 2, 4}, {5, 3, 3, 8}, {12, 7, 3, 8}};
  for (const auto& c : cases) {
    std::unique_ptr<CEquipment> eq = CreateModelObject(c.kind);
    auto* model = dynamic_cast<CEqQX410*>(eq.get());
    // A fatal check, because the lines after it dereference the pointer.
    ASSERT_NE(model, nullptr) << c.kind;
    EXPECT_EQ(model->Variant, c.variant) << c.kind;
    EXPECT_EQ(model->GetElementNum(false), c.elements) << c.kind;
    EXPECT_EQ(model->ModelBit(), c.modelBit) << c.kind;
    EXPECT_EQ(model->IsEEdition(), c.variant >= 4) << c.kind;
  }
  // The registered drivers outlive the test body, so they are removed again for the tests that
  // follow.
  ClearModelDrivers();
}

// Element indexes count from 0 and keep the gap: 0 and 2 are the elements named 1 and 3, index 1
// is invalid, and index 3 is the sigma unit, valid only when the flag asks for it. Counting runs
// without the gap, so count 1 gives index 2 and count 2 gives the sigma index 3.
TEST(Qx410Model, ElementsOfTheQX422AreOneAndThree) {
  CEqQX422 eq;
  EXPECT_FALSE(eq.IsElementValid(1, false));
  EXPECT_TRUE(eq.IsElementValid(2, false));
  EXPECT_TRUE(eq.IsElementValid(3, true));
  EXPECT_FALSE(eq.IsElementValid(3, false));
  EXPECT_EQ(eq.GetElementNum(true), 3);
  EXPECT_EQ(eq.GetElementIndexByCount(1), 2);
  EXPECT_EQ(eq.GetElementIndexByCount(2), 3);
  EXPECT_EQ(eq.ElementToDisplay(2), 3);
  EXPECT_EQ(eq.DisplayToElement(3), 2);
  QStringList names;
  eq.GetElementUIName(names);
  EXPECT_EQ(names, (QStringList{"U1", "I1", "U3", "I3"}));
  names.clear();
  eq.GetElementSigmaNameList(names, true);
  EXPECT_EQ(names, (QStringList{"1", "3", "SIGMA"}));
  EXPECT_EQ(eq.GetMotorChannelName(2), QString("U3"));
}

TEST(Qx410Model, UpdateRateAnswersFollowTheEdition) {
  CEqQX410 e(4);
  e.Setup.UpdateRate = 8;  // AUTO
  double min = 0, rate = 0, step = 0;
  e.GetUpdateRateRange(&min, &rate, &step);
  // AUTO has no fixed period, and 100 is answered in its place. Rates are in milliseconds: row 5,
  // the 5 s rate, gives 5000 below.
  EXPECT_EQ(rate, 100.0);
  EXPECT_TRUE(e.IsUpdateRateAuto());
  EXPECT_EQ(e.GetUpdateRateClass(), 1);
  CEqQX410 plain(0);
  plain.Setup.UpdateRate = 5;
  plain.GetUpdateRateRange(&min, &rate, &step);
  EXPECT_EQ(rate, 5000.0);
  EXPECT_EQ(plain.GetUpdateRateClass(), 2);
  plain.Setup.UpdateRate = 8;  // no AUTO row on a non-E model
  EXPECT_FALSE(plain.IsUpdateRateAuto());
}

// The lookups answer rows of the range list, not amperes or volts. With `RangeConfig` on, the
// enabled entries bound them: 0.010 is row 1 and 0.5 is row 6, so the current limits shrink from a
// maximum of 11 to 1 through 6. For the voltage, 15 and 30 are rows 0 and 1.
TEST(Qx410Model, RangeLookupsUseTheValidRangeLists) {
  CEqQX410 eq;
  eq.Utility.CrestFactor = 3;
  EXPECT_EQ(eq.GetCurrentRangeMax(false, 0), 11);
  eq.Input.RangeConfig = 1;
  eq.Input.CurrentEnable = {"0.010E+00", "0.5"};  // a number names its row too
  EXPECT_EQ(eq.GetCurrentRangeMax(false, 0), 6);
  EXPECT_EQ(eq.GetCurrentRangeMin(false, 0), 1);
  eq.Input.VoltageEnable = {"15.0E+00", "30.0E+00"};
  EXPECT_EQ(eq.GetVoltageRangeMax(0), 1);
}

class ConnectCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    settings_ = testenv::root() + QStringLiteral("/PelmoraEfree.ini");
    AppState::Get().SetSettingsFilePath(settings_);
    // Taking the records also empties them, so boxes left by earlier tests do not enter the counts
    // below.
    fw::TakeMessageBoxRecords();
  }
  void TearDown() override { AppState::Get().SetSettingsFilePath(QString()); }
  QString settings_;
};

TEST_F(ConnectCheck, CompatibilityModeRefusesUnlessNeglected) {
  CEqQX410 eq(4);
  EXPECT_TRUE(eq.CheckEquipmentVersion("F1.01", "PELMORA,760401,S1,F1.01", 9));
  EXPECT_TRUE(fw::TakeMessageBoxRecords().empty());
  EXPECT_FALSE(eq.CheckEquipmentVersion("F1.01EM", "PELMORA,760401,S1,F1.01EM", 9));
  EXPECT_TRUE(eq.CompatibilityMode);
  EXPECT_EQ(fw::TakeMessageBoxRecords().size(), 1u);
  fw::WritePrivateProfileString(QStringLiteral("DEBUG"), QStringLiteral("NeglectEmulationMode"), QStringLiteral("1"),
                                settings_);
  // The same object passes once the setting is written, so the earlier refusal is not remembered
  // and the setting is looked up again.
  EXPECT_TRUE(eq.CheckEquipmentVersion("F1.01EM", "PELMORA,760401,S1,F1.01EM", 9));
  EXPECT_TRUE(fw::TakeMessageBoxRecords().empty());
}

class InitializeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testlog::Start();
    id = inst.Open();
    ASSERT_GE(id, 0);
    eq.DeviceId = id;
    inst.Reply("*IDN?", "PELMORA,760403,S1,F1.01");
    inst.Reply(":STAT:QMES?", "0");
    // 28035 has the bits 0, 1, 7, 8, 10, 11, 13 and 14 set (1 + 2 + 128 + 256 + 1024 + 2048 + 8192
    // + 16384). Filter n belongs to bit n - 1, which gives exactly the filters 1, 2, 8, 9, 11, 12,
    // 14 and 15 scripted here.
    inst.Reply(":STAT:EESE?", "28035");
    for (const char* f : {":STAT:FILT1?", ":STAT:FILT2?"}) inst.Reply(f, "FALL");
    for (int f : {8, 9, 11, 12, 14, 15}) inst.Reply(":STAT:FILT" + std::to_string(f) + "?", "RISE");
    inst.Reply(":STAT:ERR?", "0,\"No error\"");
    Integration("RES");
  }
  void TearDown() override { eq.DeviceId = -1; }
  // Plays an integration that obeys: stop and reset change the state that the next query reports.
  // The state is shared with the handler because that outlives this call. A test may call this
  // again after SetUp, and the latest starting state then applies.
  void Integration(const std::string& first) {
    auto state = std::make_shared<std::string>(first);
    inst.Handle([state](const std::string& cmd) -> std::optional<std::string> {
      if (cmd == ":INTEG:STAT?") return *state;
      if (cmd == ":INTEG:STOP") *state = "STOP";
      if (cmd == ":INTEG:RES") *state = "RES";
      // Only the state query is answered here; other commands are left to the fixed replies.
      return std::nullopt;
    });
  }
  // Cuts the log at the first occurrence of `first` and keeps everything from there on, later
  // repeats included. The result is empty when that command was never sent.
  Commands From(const std::string& first) const {
    Commands out;
    bool on = false;
    for (const std::string& c : inst.Commands()) {
      on = on || c == first;
      if (on) out.push_back(c);
    }
    return out;
  }
  ScriptedTransport inst;
  CEqQX423 eq{7};
  int id = -1;
};

TEST_F(InitializeTest, OptionsAreReadFromTheOptionText) {
  const struct {
    const char* options;
    int ex;
    bool g5;
    int da;
  } cases[] = {{"EX2,G5,DA12", 2, true, 12}, {"", 0, false, 0}, {"EX1,EX2", 2, false, 0}, {"DA4,DA12", 0, false, 12},
               {"EX1,DA4", 1, false, 4}};
  for (const auto& c : cases) {
    inst.Reply("*OPT?", c.options);
    ASSERT_EQ(eq.Initialize(0), 0) << c.options;
    EXPECT_EQ(eq.OptionEX, c.ex) << c.options;
    EXPECT_EQ(eq.IsHarmonicsEnable(), c.g5) << c.options;
    EXPECT_EQ(eq.GetDAOutputNum(), c.da) << c.options;
  }
}

TEST_F(InitializeTest, SetsUpRegistersAndStopsAndResetsARunningIntegration) {
  inst.Reply("*OPT?", "G5");
  Integration("STAR");
  eq.Numeric.NormalItems[4] = {1, 2, 3};
  ASSERT_EQ(eq.Initialize(1), 0);
  // The order matters: the registers are written before QMES goes on, then read back, and the
  // error queue is read before "*CLS". A running integration is stopped first, and the reset
  // follows only after the state has been read as stopped. The hold is released last.
  EXPECT_EQ(From(":STAT:QMES?"),
            (Commands{":STAT:QMES?", ":STAT:EESE 28035", ":STAT:FILT1 FALL", ":STAT:FILT2 FALL", ":STAT:FILT8 RISE",
                      ":STAT:FILT9 RISE", ":STAT:FILT11 RISE", ":STAT:FILT12 RISE", ":STAT:FILT14 RISE",
                      ":STAT:FILT15 RISE", ":STAT:QMES ON", ":STAT:EESE?", ":STAT:FILT1?", ":STAT:FILT2?",
                      ":STAT:FILT8?", ":STAT:FILT9?", ":STAT:FILT11?", ":STAT:FILT12?", ":STAT:FILT14?",
                      ":STAT:FILT15?", ":STAT:ERR?", "*CLS", ":INTEG:STAT?", ":INTEG:STOP", ":INTEG:STAT?",
                      ":INTEG:STAT?", ":INTEG:RES", ":INTEG:STAT?", ":HOLD 0"}));
  EXPECT_TRUE(eq.EEdition);
  // "FALL" reads as 1, and filter 2 is stored at index 1.
  EXPECT_EQ(eq.StatusFilters[1], 1);
  EXPECT_EQ(eq.Numeric.NormalItems[4], (qx410::Item{0, 0, 0}));
}

TEST_F(InitializeTest, FullZeroKeepsItemsAndQmesOnIsNotResent) {
  inst.Reply("*OPT?", "");
  inst.Reply(":STAT:QMES?", "1");
  // A reply that names no filter edge does not fail the initialization; the stored value 3 stays.
  inst.Reply(":STAT:FILT2?", "SOMETHING");
  Integration("STOP");
  eq.StatusFilters[1] = 3;
  eq.Numeric.NormalItems[4] = {1, 2, 3};
  ASSERT_EQ(eq.Initialize(0), 0);
  const Commands sent = inst.Commands();
  EXPECT_EQ(std::count(sent.begin(), sent.end(), ":STAT:QMES ON"), 0);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), ":INTEG:STOP"), 0);
  // An integration that is already stopped needs no stop command, but it still has to be reset.
  EXPECT_EQ(std::count(sent.begin(), sent.end(), ":INTEG:RES"), 1);
  EXPECT_EQ(eq.StatusFilters[1], 3);
  EXPECT_EQ(eq.Numeric.NormalItems[4], (qx410::Item{1, 2, 3}));
}

TEST_F(InitializeTest, AFailedRegisterCommandAnswersOneAndKeepsTheOptions) {
  inst.Reply("*OPT?", "EX1");
  inst.NoReplyTo(3);  // "*IDN?", "*OPT?", then ":STAT:QMES?"
  EXPECT_EQ(eq.Initialize(0), 1);
  // The options are taken over before the first register command, so they hold even though the
  // result is 1.
  EXPECT_EQ(eq.OptionEX, 1);
}

TEST_F(InitializeTest, StatusFiltersAgainAnswerFalseWhenACommandFails) {
  // Unlike `Initialize`, this neither touches QMES nor reads the registers back. The integration
  // is already reset, so one state query is enough and no stop or reset follows.
  ASSERT_TRUE(eq.SetStatusFilterAll());
  EXPECT_EQ(inst.Commands(),
            (Commands{":STAT:EESE 28035", ":STAT:FILT1 FALL", ":STAT:FILT2 FALL", ":STAT:FILT8 RISE",
                      ":STAT:FILT9 RISE", ":STAT:FILT11 RISE", ":STAT:FILT12 RISE", ":STAT:FILT14 RISE",
                      ":STAT:FILT15 RISE", ":STAT:ERR?", "*CLS", ":INTEG:STAT?", ":HOLD 0"}));
  // A command that cannot be sent ends it with false, without throwing and
  // without the error queue, the integration state or the hold.
  inst.ClearLog();
  eq.DeviceId = -1;
  EXPECT_FALSE(eq.SetStatusFilterAll());
  EXPECT_TRUE(inst.Commands().empty());
}

}  // namespace
