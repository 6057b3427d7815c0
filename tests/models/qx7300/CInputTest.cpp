// The input group: crest factor, independent setting, wiring and NULL
// settings, the element re-reads after a set, Save by mask, the
// settings-file keys and the setup-block words of the wiring.
#include <QFile>

#include "GroupFixture.h"
#include "support/Qx7300RangeReplies.h"
#include "framework/Profile.h"
#include "models/common/SetupBlock.h"
#include "support/TestEnv.h"

namespace {

using grouptest::Commands;
using Input = CEqQX7300::CInput;

class InputTest : public grouptest::GroupTest {
 protected:
  void SetUp() override {
    GroupTest::SetUp();
    eq.IdentReply = QStringLiteral("PELMORA,QX7306E,91K000000,F2.41");
    // The harmonics group's assignment is re-read with the dual harmonics.
    eq.OptionG6 = 1;
    ReplyQx7300Ranges(inst);
  }
  Commands Sets() const {
    Commands sets;
    for (const std::string& s : Sent())
      if (s.back() != '?' && s.find("? ") == std::string::npos) sets.push_back(s);
    return sets;
  }
  int Count(const std::string& prefix) const {
    int n = 0;
    for (const std::string& s : Sent()) n += s.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }
  template <class F>
  void ExpectThrows(F f, const char* text) {
    try {
      f();
      ADD_FAILURE() << text;
    } catch (const CQxException& ex) {
      EXPECT_EQ(ex.message, QString::fromLatin1(text));
    }
  }
  Input& g = eq.Input;
};

TEST_F(InputTest, LoadQueriesTheGroupThenEveryElement) {
  eq.ElementCount = 2;
  eq.OptionMTR = eq.OptionAUX = 1;
  inst.Reply(":INP:CFAC?", "A6");
  inst.Reply(":INP:WIR?", "P1W3");
  inst.Reply(":INP:NULL:STAT?", "ON");
  inst.ReplyToEveryQuery("0");
  inst.ReplyMatching(".*\\? \\d", "0");
  EXPECT_EQ(g.Load(eq, id), 0);
  const Commands sent = Sent();
  ASSERT_GT(sent.size(), 16u);
  EXPECT_EQ(Commands(sent.begin(), sent.begin() + 16),
            (Commands{":INP:CFAC?", ":INP:IND?", ":INP:NULL:STAT?", ":INP:WIR?", ":INP:NULL:TARG:MODE?",
                      ":INP:NULL:TARG:SPE?", ":INP:NULL:TARG:TORQ?", ":INP:NULL:TARG:AUX1?", ":INP:NULL:TARG:AUX2?",
                      ":INP:NULL:TARG:U1?", ":INP:NULL:TARG:I1?", ":INP:NULL:TARG:U2?", ":INP:NULL:TARG:I2?",
                      ":INP:POV?", ":INP:MODU? 1", ":INP:CURR:TERM:ELEM1?"}));
  EXPECT_EQ(Count(":INP:MODU? "), 2);
  EXPECT_EQ(g.CrestFactor, 6);
  EXPECT_EQ(g.ExpandMode, 1);
  EXPECT_EQ(g.Null, 1);
  EXPECT_EQ(g.WiringElement[0], 1);
  EXPECT_EQ(g.WiringElement[1], 1);

  // One element: neither the independent setting nor the wiring is asked.
  inst.ClearLog();
  eq.ElementCount = 1;
  g.Independent = 1;
  g.WiringElement.fill(4);
  g.Wiring = 3;
  EXPECT_EQ(g.Load(eq, id), 0);
  EXPECT_EQ(Count(":INP:IND?"), 0);
  EXPECT_EQ(Count(":INP:WIR?"), 0);
  EXPECT_EQ(g.Independent, 1);
  EXPECT_EQ(g.WiringElement, (std::array<int, 6>{}));
  EXPECT_EQ(g.Wiring, 0);
}

TEST_F(InputTest, WiringRepliesFillTheElementsUnitByUnit) {
  eq.CreateWiringTable();
  struct Case {
    const char* reply;
    int result;
    std::array<int, 6> codes;
  };
  const Case cases[] = {
      {"P3W4,P1W2,P1W3", 0, {3, 3, 3, 0, 1, 1}},
      {"p3w3,v3a3,P1W2", 0, {2, 2, 4, 4, 4, 0}},
      {"P1W3", 1, {9, 9, 9, 9, 9, 9}},  // two elements of six: no wiring of this instrument
      // A unit of no list, or a wiring the instrument lacks: the query fails
      // and every element keeps its code.
      {"P3W4,XYZ,P1W2", 1, {9, 9, 9, 9, 9, 9}},
      {"", 1, {9, 9, 9, 9, 9, 9}},
      {"0", 1, {9, 9, 9, 9, 9, 9}},
      {"P3W4,P3W4,P3W4", 1, {9, 9, 9, 9, 9, 9}},  // nine elements of six
  };
  for (const Case& c : cases) {
    g.WiringElement.fill(9);
    g.Wiring = 5;
    inst.Reply(":INP:WIR?", c.reply);
    EXPECT_EQ(Thrown([&] { g.QueryWiring(eq, id); }).empty(), c.result == 0) << c.reply;
    EXPECT_EQ(g.WiringElement, c.codes) << c.reply;
    if (c.result != 0) EXPECT_EQ(g.Wiring, 5) << c.reply;
  }
  inst.Reply(":INP:WIR?", "p3w4,p1w2,p1w3");
  g.QueryWiring(eq, id);
  EXPECT_EQ(eq.WiringTable.at(g.Wiring), QStringLiteral("P3W4,P1W2,P1W3"));
}

TEST_F(InputTest, ACrestFactorReplyOfNoFactorFailsAndBothFieldsStay) {
  for (const char* garbled : {"7", "", "0", "NAN", "a6", "99999"}) {
    inst.Reply(":INP:CFAC?", garbled);
    g.CrestFactor = 6;
    g.ExpandMode = 1;
    EXPECT_FALSE(Thrown([&] { g.QueryCrestFactor(eq, id); }).empty()) << garbled;
    EXPECT_EQ(g.CrestFactor, 6) << garbled;
    EXPECT_EQ(g.ExpandMode, 1) << garbled;
  }
  inst.Reply(":INP:CFAC?", "3");
  g.QueryCrestFactor(eq, id);
  EXPECT_EQ(g.CrestFactor, 3);
  EXPECT_EQ(g.ExpandMode, 0);
}

TEST_F(InputTest, CrestFactorSetsAndTheRangeReload) {
  eq.ElementCount = 2;
  eq.OptionEX = 1;
  inst.Reply(":INP:CFAC?", "6");
  inst.ReplyToEveryQuery("0");
  g.CrestFactor = 6;
  g.ExpandMode = 1;
  g.SetCrestFactor(eq, id);
  EXPECT_EQ(g.ExpandMode, 0);  // the reply "6" is not the expanded one
  g.SetCrestFactor(eq, id);
  EXPECT_EQ(Sets(), (Commands{":INP:CFAC A6", ":INP:CFAC 6"}));
  const Commands sent = Sent();
  // The read-back, then ten range settings of each element.
  ASSERT_EQ(sent.size(), 2u * (2 + 2 * 10));
  EXPECT_EQ(sent[1], ":INP:CFAC?");
  EXPECT_EQ(sent[2], ":INP:VOLT:RANG:ELEM1?");
  EXPECT_EQ(sent[11], ":INP:CURR:EXTS:POJ:ELEM1?");
  EXPECT_EQ(sent[12], ":INP:VOLT:RANG:ELEM2?");
}

TEST_F(InputTest, IndependentOffAfterOnReloadsEveryElement) {
  eq.ElementCount = 2;
  NumberLists();
  inst.ReplyToEveryQuery("0");
  g.Independent = 0;
  g.PreviousIndependent = 0;
  g.SetIndependent(eq, id);
  EXPECT_EQ(Sent(), (Commands{":INP:IND 0", ":INP:IND?"}));

  inst.ClearLog();
  g.PreviousIndependent = 1;
  g.SetIndependent(eq, id);
  EXPECT_EQ(Count(":INP:CURR:TERM:ELEM"), 2);
  EXPECT_EQ(Count(":INP:SYNC:ELEM"), 2);
  EXPECT_EQ(Sent().back(), ":HARM:CONF:ELEM2?");

  inst.ClearLog();
  eq.ElementCount = 1;
  EXPECT_EQ(g.SetIndependent(eq, id), 0);
  EXPECT_EQ(g.QueryIndependent(eq, id), 0);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(InputTest, WiringSetRereadsWiringDeltaModesAndElements) {
  eq.ElementCount = 3;
  eq.OptionDT = 1;
  eq.CreateWiringTable();
  g.Wiring = static_cast<int>(eq.WiringTable.indexOf(QStringLiteral("P3W4")));
  inst.Reply(":INP:WIR?", "P3W4");
  NumberLists();
  inst.ReplyToEveryQuery("0");
  g.SetWiring(eq, id);
  const Commands sent = Sent();
  ASSERT_GT(sent.size(), 4u);
  EXPECT_EQ(Commands(sent.begin(), sent.begin() + 4),
            (Commands{":INP:WIR P3W4", ":INP:WIR?", ":MEAS:DM:SIGMA?", ":INP:CURR:TERM:ELEM1?"}));
  EXPECT_EQ(sent.back(), ":HARM:CONF:ELEM3?");
  EXPECT_EQ(g.WiringElement[2], 3);

  // A position outside the table: a direct set refuses it before sending, a
  // save skips it and reads the instrument's wiring back.
  inst.ClearLog();
  g.Wiring = 99;
  ExpectThrows([&] { g.SetWiring(eq, id); }, "SetWiring::Parameter Error");
  EXPECT_TRUE(Sent().empty());
  g.Wiring = -1;
  EXPECT_EQ(g.Save(eq, id, 0x4), 0);
  EXPECT_TRUE(Sets().empty());
  EXPECT_EQ(Sent().front(), ":INP:WIR?");
  EXPECT_EQ(g.Wiring, static_cast<int>(eq.WiringTable.indexOf(QStringLiteral("P3W4"))));
  EXPECT_EQ(Posts(), 0);
  EXPECT_EQ(testlog::Count(QStringLiteral("Skipped")), 1);
}

TEST_F(InputTest, SaveCallsTheSetsItsMaskSelects) {
  eq.ElementCount = 2;
  eq.OptionG6 = 0;
  NumberLists();
  inst.Reply(":INP:WIR?", SinglePhaseWiring(2));
  inst.ReplyToEveryQuery("0");
  struct Case {
    int mask;
    Commands sets;
  };
  const Case cases[] = {
      {0x2, {":INP:CFAC 3"}},
      {0x400, {":INP:IND 0"}},
      {0x8, {":INP:WIR P1W2,P1W2"}},
      {0x200 | 0x20, {":INP:WIR P1W2,P1W2"}},  // one set for the wiring bits
      {0x1000, {}},
      {-1, {":INP:CFAC 3", ":INP:IND 0", ":INP:WIR P1W2,P1W2"}},
  };
  for (const Case& c : cases) {
    inst.ClearLog();
    g.CrestFactor = 3;
    g.Wiring = 0;
    EXPECT_EQ(g.Save(eq, id, c.mask), 0);
    EXPECT_EQ(Sets(), c.sets) << c.mask;
  }
}

TEST_F(InputTest, NullSettings) {
  eq.ElementCount = 3;
  eq.OptionAUX = 1;
  inst.ReplyToEveryQuery("HOLD");
  inst.Reply(":INP:NULL:STAT?", "OFF");
  g.NullTargetVoltage = {2, 0, 0, 0, 0, 0};
  g.SetNullTargetVoltage(eq, id, 0);
  EXPECT_EQ(Sent(), (Commands{":INP:NULL:TARG:UALL OFF"}));  // element 1's target, no read-back
  g.NullTargetCurrent[2] = 1;
  g.SetNullTargetCurrent(eq, id, 3);
  g.NullTargetAux[1] = 0;
  g.SetNullTargetAux(eq, id, 2);
  g.Null = 1;
  g.SetNull(eq, id);
  EXPECT_EQ(Sets(), (Commands{":INP:NULL:TARG:UALL OFF", ":INP:NULL:TARG:I3 HOLD", ":INP:NULL:TARG:AUX2 ON",
                              ":INP:NULL:STAT ON"}));
  EXPECT_EQ(g.NullTargetAux[1], 1);  // read back
  EXPECT_EQ(g.Null, 0);              // read back: the instrument answers "OFF"

  inst.ClearLog();
  ExpectThrows([&] { g.SetNullTargetVoltage(eq, id, 4); }, "SetNullTargetVoltage::Parameter Error");
  ExpectThrows([&] { g.QueryNullTargetCurrent(eq, id, 0); }, "QueryNullTargetCurrent::Parameter Error");
  ExpectThrows([&] { g.QueryNullConditionAux(eq, id, 3); }, "QueryNullConditionAux::Parameter Error");
  g.NullTargetVoltage[0] = 3;
  ExpectThrows([&] { g.SetNullTargetVoltage(eq, id, 0); }, "SetNullTargetVoltage::Parameter Error");
  EXPECT_TRUE(Sent().empty());
  eq.OptionAUX = 0;
  EXPECT_EQ(g.QueryNullConditionAux(eq, id, 3), 0);  // the gate comes first
  EXPECT_EQ(g.QueryNullTargetSpeed(eq, id), 0);
  EXPECT_TRUE(Sent().empty());

  // A failed state query throws only when asked to; either way the state
  // stays as it was (no reply is no state).
  g.Null = 1;
  inst.NoReplyTo(1);
  EXPECT_NE(g.QueryNull(eq, id, false), 0);
  EXPECT_EQ(g.Null, 1);
  inst.NoReplyTo(1);
  ExpectThrows([&] { g.QueryNull(eq, id, true); }, "QueryNull::Error");
}

TEST_F(InputTest, LoadStopsAtAFailureWithOneLogLineAndOnePost) {
  NumberLists();
  inst.ReplyToEveryCommand("0");
  inst.NoReplyTo(3);  // ":INP:NULL:STAT?"
  EXPECT_EQ(g.Load(eq, id), 1);
  EXPECT_EQ(Sent().size(), 3u);
  EXPECT_EQ(testlog::Count(QStringLiteral("QueryNull::Error")), 1);
  EXPECT_EQ(Reports(), 1);

  // A failing element stops the later ones; it reports for itself.
  AppState::Get().CommFailureReported = false;
  eq.ElementCount = 2;
  inst.Reply(":INP:WIR?", SinglePhaseWiring(2));
  inst.ClearLog();
  inst.NoReplyTo(11);  // element 1's module
  EXPECT_EQ(g.Load(eq, id), 1);
  EXPECT_EQ(Sent().size(), 11u);
  EXPECT_EQ(testlog::Count(QStringLiteral("CEqQX7300::CInputElement")), 1);
  // No line of the group's own beside the first load's.
  EXPECT_EQ(testlog::Count(QStringLiteral("CEqQX7300::CInput")), 2);
}

TEST_F(InputTest, SettingsFileKeysRoundTrip) {
  g.CrestFactor = 6;
  g.ExpandMode = 1;
  g.WiringElement = {3, 3, 3, 0, 1, 1};
  g.Wiring = 17;
  g.NullTargetAux = {1, 2};
  g.NullTargetCurrent[5] = 2;
  g.PeakOver = 5;
  g.Elements[5].PtRatio = 3.0;
  const QString file = testenv::makeDir(QStringLiteral("ini")) + QStringLiteral("/i.ini");
  const QString s = QStringLiteral("EQINPUT1");
  g.EquipmentToFile(eq, file, s, nullptr);
  auto key = [&](const char* k) { return fw::GetPrivateProfileString(s, QLatin1String(k), QStringLiteral("?"), file); };
  EXPECT_EQ(key("WiringElement1"), QStringLiteral("3"));
  EXPECT_EQ(key("NullTargetAux2"), QStringLiteral("2"));
  EXPECT_EQ(key("NullTargetCurrent6"), QStringLiteral("2"));
  EXPECT_EQ(key("PtRatio6"), QStringLiteral("3.000000"));  // every entry, whatever the element count
  EXPECT_EQ(key("NullConditionSpeed"), QStringLiteral("?"));

  CEqQX7300 other;
  other.Input.FileToEquipment(other, file, s);
  EXPECT_EQ(other.Input.CrestFactor, 6);
  EXPECT_EQ(other.Input.ExpandMode, 1);
  EXPECT_EQ(other.Input.WiringElement, g.WiringElement);
  EXPECT_EQ(other.Input.Wiring, 17);
  EXPECT_EQ(other.Input.NullTargetAux, g.NullTargetAux);
  EXPECT_EQ(other.Input.PeakOver, 5);
  EXPECT_EQ(other.Input.Elements[5].PtRatio, 1.0);  // the entries read their keys themselves

  CEqQX7300 empty;
  empty.Input.CrestFactor = 6;
  empty.Input.Null = 1;
  empty.Input.FileToEquipment(empty, file, QStringLiteral("NONE"));
  EXPECT_EQ(empty.Input.CrestFactor, 3);
  EXPECT_EQ(empty.Input.Null, 0);
  EXPECT_TRUE(Sent().empty());
}

// ---- Setup-block words ------------------------------------------------------

class InputBlockTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    eq.OptionG6 = 0;
    inst.ReplyMatching(":INP:MODU\\? \\d", "50");
    inst.ReplyToEveryQuery("0");
  }
  std::vector<std::uint8_t> block = std::vector<std::uint8_t>(CEqQX7300::kSystemSetupSize, 0xAA);
  std::vector<int> Words(std::size_t at, int count) const {
    std::vector<int> w;
    const groups::BlockReader io(block);
    for (int k = 0; k < count; ++k) w.push_back(io.Word16(at + 2 * static_cast<std::size_t>(k)));
    return w;
  }
};

TEST_F(InputBlockTest, WiringWordsAndTheirInverse) {
  g.CrestFactor = 6;
  g.Independent = 1;
  g.WiringElement = {3, 3, 3, 0, 1, 1};  // "P3W4,P1W2,P1W3"
  EXPECT_EQ(g.SaveSetup(eq, id, block), 0);
  EXPECT_EQ(Words(0, 2), (std::vector<int>{1, 0}));
  EXPECT_EQ(Words(4, 6), (std::vector<int>{4, 4, 4, 1, 2, 2}));
  EXPECT_EQ(Words(16, 6), (std::vector<int>{1, 1, 1, 2, 4, 4}));
  EXPECT_EQ(Words(40, 6), (std::vector<int>{1, 1, 1, 0, 2, 2}));
  EXPECT_EQ(Words(64, 4), (std::vector<int>{4, 2, 0, 0}));
  EXPECT_EQ(Words(28, 2), (std::vector<int>{1, 1}));

  groups::BlockWriter(block).I16(39426, 12);
  groups::BlockWriter(block).I16(39428, 0);  // no target word: "OFF"
  groups::BlockWriter(block).I16(39430, 2);
  CEqQX7300 other;
  other.IdentReply = eq.IdentReply;
  other.Input.LoadSetup(other, id, block);
  EXPECT_EQ(other.Input.CrestFactor, 6);
  EXPECT_EQ(other.Input.ExpandMode, 0);
  EXPECT_EQ(other.Input.Independent, 1);
  EXPECT_EQ(other.Input.WiringElement, g.WiringElement);
  EXPECT_EQ(other.WiringTable.at(other.Input.Wiring), QStringLiteral("P3W4,P1W2,P1W3"));
  EXPECT_EQ(other.Input.NullTargetMode, 0);
  EXPECT_EQ(other.Input.NullTargetVoltage[0], 2);
  EXPECT_EQ(other.Input.NullTargetVoltage[1], 1);
  // Per element: the module, the NULL conditions, the rectifiers; then the
  // group's conditions and the peak-over information.
  const Commands sent = Sent();
  ASSERT_GE(sent.size(), 6u);
  EXPECT_EQ(Commands(sent.begin(), sent.begin() + 6),
            (Commands{":INP:MODU? 1", ":INP:SYNC:ELEM1?", ":INP:NULL:COND:U1?", ":INP:NULL:COND:I1?",
                      ":INP:SYNC:RECT:VOLT:ELEM1?", ":INP:SYNC:RECT:CURR:ELEM1?"}));
  EXPECT_EQ(sent.back(), ":INP:POV?");
}

TEST_F(InputBlockTest, AnUnknownCodeWordLoadsAsASingleElementAndFlagsTheLoad) {
  eq.ElementCount = 3;
  g.WiringElement = {1, 1, 0, 0, 0, 0};
  // The sensor jumps of an instrument with the sensor input, off.
  eq.OptionEX = 1;
  for (auto& element : g.Elements) element.ExSensorJump = -1;
  g.SaveSetup(eq, id, block);
  g.LoadSetup(eq, id, block);
  EXPECT_FALSE(eq.GetLoadFlag());
  groups::BlockWriter(block).I16(8, 0);  // element 3's code word
  g.LoadSetup(eq, id, block);
  EXPECT_EQ(eq.WiringTable.at(g.Wiring), QStringLiteral("P1W3,P1W2"));
  EXPECT_TRUE(eq.GetLoadFlag());
}

TEST_F(InputBlockTest, TheWiringWalksStopAtTheSixthElement) {
  // A three-element unit from element 6 on, beyond a five-element
  // instrument's elements.
  eq.ElementCount = 5;
  g.WiringElement = {0, 0, 0, 0, 0, 3};
  g.SaveSetup(eq, id, block);
  EXPECT_EQ(Words(40, 6), (std::vector<int>{0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(Words(52, 2), (std::vector<int>{-21846, -21846}));  // the words after element 6 are kept
  EXPECT_EQ(Words(16, 6), (std::vector<int>{1, 2, 4, 8, 16, 32}));
  EXPECT_EQ(Words(28, 2), (std::vector<int>{1, 0}));

  // On six elements that unit runs past the last: no wiring of the
  // instrument, so every wiring word keeps the instrument's own, whether the
  // unit is the file's or met at the instrument's word of a code the file
  // does not have.
  eq.ElementCount = 6;
  for (const auto& codes : {std::array<int, 6>{0, 0, 0, 0, 0, 3}, std::array<int, 6>{0, 0, 0, 0, 0, 9}}) {
    std::fill(block.begin(), block.end(), std::uint8_t{0xAA});
    groups::BlockWriter(block).I16(14, 4);  // the instrument's code of element 6: P3W4
    g.WiringElement = codes;
    EXPECT_EQ(g.SaveSetup(eq, id, block), 0);
    EXPECT_EQ(Words(4, 6), (std::vector<int>{-21846, -21846, -21846, -21846, -21846, 4})) << codes[5];
    EXPECT_EQ(Words(16, 6), std::vector<int>(6, -21846)) << codes[5];
    EXPECT_EQ(Words(40, 6), std::vector<int>(6, -21846)) << codes[5];
    EXPECT_EQ(Words(64, 4), std::vector<int>(4, -21846)) << codes[5];
  }
  eq.ElementCount = 5;

  // A code outside the five kinds (from a file) leaves its word.
  std::fill(block.begin(), block.end(), std::uint8_t{0xAA});
  g.WiringElement = {9, 0, 0, 0, 0, 0};
  EXPECT_EQ(g.SaveSetup(eq, id, block), 0);
  EXPECT_EQ(Words(4, 2), (std::vector<int>{-21846, 1}));
  EXPECT_EQ(testlog::Count(QStringLiteral("WiringElement1")), 1);
}

TEST_F(InputBlockTest, SaveSetupReportsAFailureWithoutPosting) {
  std::vector<std::uint8_t> small(64);
  EXPECT_EQ(g.SaveSetup(eq, id, small), 1);
  EXPECT_EQ(testlog::Count(QStringLiteral("CEqQX7300::CInput")), 1);
  EXPECT_EQ(Posts(), 0);
}

}  // namespace
