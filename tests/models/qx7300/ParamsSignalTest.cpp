// The filter, averaging, update-rate, synchronization-source and utility
// panels' pairs.
#include <optional>

#include "ParamsFixture.h"
#include "instrument/SettingRecords.h"
#include "instrument/SettingRecordsGroups.h"

namespace {

using paramstest::Bits;
using paramstest::Commands;
using paramstest::Labels;
using paramstest::Texts;

// Adds three helpers to the shared fixture: one reaches an element by its number, one gives the
// model a wiring, and one takes a record through a panel's Get. The tests then alter that record
// and hand it to the matching Set, checking the result code, the commands that went out and what
// the model holds.
class ParamsSignalTest : public paramstest::ParamsTest {
 protected:
  // Elements are numbered from 1 here, as in the ELEM1 of the commands, while the array starts at
  // 0. The number must be at least 1: for 0 the cast would turn -1 into a huge index.
  qx7300::CInputElement& El(int e) { return eq.Input.Elements[std::size_t(e - 1)]; }
  // The order matters: the table is built after the element count is set, and the text is then
  // looked up in that table. indexOf gives -1 for a wiring the table lacks. ASSERT_GE then ends
  // this helper alone, so the calling test goes on with its failure recorded.
  void Wire(int n, const char* text) {
    eq.ElementCount = n;
    eq.CreateWiringTable();
    eq.Input.Wiring = static_cast<int>(eq.WiringTable.indexOf(QString::fromLatin1(text)));
    ASSERT_GE(eq.Input.Wiring, 0);
  }
  // Asks the Get for every field with a mask of -1, so the lists and current choices are filled,
  // then narrows the mask to the fields the following Set is to handle. The Get's own result is
  // not checked here.
  template <class Record, class Get>
  Record Got(Get get, int element, int mask) {
    Record r;
    r.Mask = -1;
    (eq.*get)(&r, element, 0, 0);
    r.Mask = mask;
    return r;
  }
};

// ---- Filter -------------------------------------------------------------------

TEST_F(ParamsSignalTest, FrequencyFilterListFollowsTheAutomaticRate) {
  AnswerZero();
  struct Case {
    int autoRate;
    QStringList texts;
    QStringList labels;
    Commands sets;
  };
  // The stored choice is the same in both cases, but the list differs: three entries at a fixed
  // rate, ten at the automatic one. The command differs too, FREQ for the first and FAUT for the
  // second.
  const Case cases[] = {
      {0, {"OFF", "100", "1"}, {"", "Hz", "kHz"}, {":INP:FILT:FREQ:ELEM1 1.0E+03"}},
      {1,
       {"OFF", "100", "200", "400", "800", "1.6", "3.2", "6.4", "12.8", "25.6"},
       {"", "Hz", "Hz", "Hz", "Hz", "kHz", "kHz", "kHz", "kHz", "kHz"},
       {":INP:FILT:FAUT:ELEM1 400"}},
  };
  for (const Case& c : cases) {
    eq.UpdateRateAuto = static_cast<unsigned char>(c.autoRate);
    // Both stored filters are set to 1, so the expected current index is 1 whichever of them the
    // rate selects.
    El(1).FreqFilter = 1;
    El(1).SyncSourceFilter = 1;
    FilterParam r = Got<FilterParam>(&CEqQX7300::GetFilterParam, 1, Bits({2}));
    EXPECT_EQ(r.TypedInputMask, -1);
    EXPECT_EQ(Texts(r.FreqFilter), c.texts);
    EXPECT_EQ(Labels(r.FreqFilter), c.labels);
    EXPECT_EQ(r.FreqFilter.current, 1);
    // The three results of this Set are seen in turn: -1 when nothing differs, 0 when a command
    // went out, 1 when the choice is refused.
    EXPECT_EQ(eq.SetFilterParam(&r, 1, 0, 0), -1);  // unchanged
    // Both new indexes differ from the stored 1 and exist in their list: 3 is "400" at the
    // automatic rate, 2 is "1" kHz at a fixed one.
    r.FreqFilter.current = c.autoRate ? 3 : 2;
    inst.ClearLog();
    EXPECT_EQ(eq.SetFilterParam(&r, 1, 0, 0), 0);
    ASSERT_EQ(Sets().size(), 1u);
    // Both strings are cut at the first space, so the header alone is compared; the form of the
    // number after it is left open.
    EXPECT_EQ(Sets()[0].substr(0, Sets()[0].find(' ')), c.sets[0].substr(0, c.sets[0].find(' ')));
    // A choice beyond the list in use is refused.
    r.FreqFilter.current = 10;
    // Index 10 is one past the end of the longer list, whose ten entries run from 0 to 9, so it is
    // outside both lists.
    EXPECT_EQ(eq.SetFilterParam(&r, 1, 0, 0), 1);
  }
}

TEST_F(ParamsSignalTest, LineFilterIsChosenByItsCutOff) {
  // Starts at a value no cut-off has, so a command that never arrives shows up as -1.
  double keptWhenSent = -1.0;
  // Looks at the model while the command is arriving. Reading the field after the Set would not
  // do, as a read-back may have replaced it by then. Returning nullopt leaves the answer to the
  // other replies.
  inst.Handle([&](const std::string& cmd) -> std::optional<std::string> {
    if (cmd == ":INP:FILT:LINE:ELEM1 OFF") keptWhenSent = El(1).LineFilterValue;
    return std::nullopt;
  });
  AnswerZero();
  El(1).LineFilter = 2;
  // The model holds the cut-off in Hz while the panel shows kHz.
  El(1).LineFilterValue = 1000.0;
  FilterParam r = Got<FilterParam>(&CEqQX7300::GetFilterParam, 1, Bits({1}));
  EXPECT_EQ(r.LineFilter.kind, 3);
  EXPECT_EQ(r.LineFilter.GetChoiceText(0), "OFF");
  EXPECT_EQ(r.LineFilter.GetChoiceLabel(1), "kHz");
  EXPECT_EQ(r.LineFilter.current, 2);
  double value = 0, low = 0, high = 0;
  r.LineFilterLimits.GetRealLimits(&value, &low, &high);
  // The typed value starts out as the number of the current choice, so both ways of entering a
  // cut-off agree after a Get.
  EXPECT_DOUBLE_EQ(value, r.LineFilter.CurrentText().toDouble());
  EXPECT_DOUBLE_EQ(low, 0.1);
  EXPECT_DOUBLE_EQ(high, 100.0);

  // "OFF" stores index 0 and keeps the cut-off for when it comes back on.
  r.LineFilter.current = 0;
  EXPECT_EQ(eq.SetFilterParam(&r, 1, 0, 0), 0);
  EXPECT_EQ(Sets(), (Commands{":INP:FILT:LINE:ELEM1 OFF"}));
  EXPECT_DOUBLE_EQ(keptWhenSent, 1000.0);

  // A cut-off this element does not offer (another instrument's) is refused.
  inst.ClearLog();
  // The list is replaced by one foreign text at index 0, which in the element's own list is "OFF".
  // Taking the index at its word would switch the filter off, so the refusal shows that the text
  // decides. 7.7 is within 0.1 to 100, but it does not stand after the element's own choices, as a
  // typed value does in the next test.
  r.LineFilter.Clear();
  r.LineFilter.AddText("7.7");
  r.LineFilter.current = 0;
  EXPECT_EQ(eq.SetFilterParam(&r, 1, 0, 0), 1);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(testlog::Count(QStringLiteral("SetFilterParam::Parameter Error")), 1);
}

TEST_F(ParamsSignalTest, ALineFilterCutOffTypedAfterTheElementsChoicesIsSentWithinTheFreeRange) {
  AnswerZero();
  FilterParam r = Got<FilterParam>(&CEqQX7300::GetFilterParam, 1, Bits({1}));
  // The number of choices the element itself offers; a typed cut-off must land at this index or
  // later.
  const int own = r.LineFilter.Count();
  struct Case {
    const char* text;
    Commands sent;
  };
  // Texts are in kHz and commands in Hz: 12.5 goes out as 12.5 x 1000 = 1.25e+04. The other two
  // lie just outside the limits of 0.1 and 100.
  const Case cases[] = {
      {"12.5", {":INP:FILT:LINE:ELEM1 1.250000e+04"}},
      {"100.5", {}},  // beyond the free range
      {"0.05", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    inst.ClearLog();
    // Each case starts from a fresh copy, so a text typed in one case is not still in the list for
    // the next.
    FilterParam typed = r;
    typed.LineFilter.current = typed.LineFilter.AddText(QString::fromLatin1(c.text));
    ASSERT_GE(typed.LineFilter.current, own);
    // A case with no expected command is a refusal and must return 1; the others return 0.
    EXPECT_EQ(eq.SetFilterParam(&typed, 1, 0, 0), c.sent.empty() ? 1 : 0);
    EXPECT_EQ(Sets(), c.sent);
  }
}

// ---- Averaging ----------------------------------------------------------------

TEST_F(ParamsSignalTest, AveragingCountFollowsTheType) {
  inst.Reply(":MEAS:AVER:COUN?", "8");  // the instrument keeps the count
  AnswerZero();
  // Type 1 is "Linear", whose list of 57 counts starts at "8", so a stored count of 8 is index 0.
  eq.MeasureCalc.AveType = 1;
  eq.MeasureCalc.AveCount = 8;
  AveragingParam r;
  r.Mask = -1;
  EXPECT_EQ(eq.GetAveragingParam(&r, 0, 0, 0), 0);
  EXPECT_EQ(Texts(r.AveragingType), (QStringList{"Exponent", "Linear"}));
  EXPECT_EQ(r.AveragingCount.current, 0);
  EXPECT_EQ(r.AveragingCount.Count(), 57);
  EXPECT_EQ(r.AveragingCount.GetChoiceText(0), "8");
  // Exponent and the first count in one call: the count is 2.
  r.Mask = Bits({2, 3});
  // The count index stays 0 but its meaning changes with the type: 0 is "8" under Linear and "2"
  // under Exponent. The Set must therefore send the type first and read the index in the new
  // type's list, otherwise it would find no change in the count or send 8.
  r.AveragingType.current = 0;
  r.AveragingCount.current = 0;
  EXPECT_EQ(eq.SetAveragingParam(&r, 0, 0, 0), 0);
  EXPECT_EQ(Sets(), (Commands{":MEAS:AVER:TYPE EXP", ":MEAS:AVER:COUN 2"}));
}

// ---- Update rate ------------------------------------------------------------------

TEST_F(ParamsSignalTest, RateListsAutoOnlyOnTheEditionsThatHaveIt) {
  struct Case {
    const char* ident;
    int rates;
  };
  for (const Case& c : {Case{"PELMORA,QX7303,S,F2.41", 9}, Case{"PELMORA,QX7306E,S,F2.41", 10},
                        Case{"PELMORA,QX7304R,S,F1.00", 10}}) {
    // The identification is looked at on each Get, so changing the text is enough to turn the same
    // model into another edition.
    eq.IdentReply = QString::fromLatin1(c.ident);
    UpdateRateParam r = Got<UpdateRateParam>(&CEqQX7300::GetUpdateRateParam, 0, -1);
    EXPECT_EQ(r.UpdateRate.Count(), c.rates) << c.ident;
    EXPECT_EQ(Texts(r.Timeout), (QStringList{"1s", "5s", "10s", "20s"}));
  }
  // The loop leaves the model as the QX7304R, whose list has ten rates, so index 9 is its last
  // entry, "Auto".
  eq.Rate.UpdateRate = 9;
  eq.Rate.UpdateRateAutoOnOff = 256;
  UpdateRateParam r = Got<UpdateRateParam>(&CEqQX7300::GetUpdateRateParam, 0, -1);
  EXPECT_EQ(r.UpdateRate.CurrentText(), "Auto");
  EXPECT_TRUE(Sent().empty());
}

TEST_F(ParamsSignalTest, AutoRateSetsTheAutoWordBeforeItIsSentAndIsRefusedWhereAbsent) {
  AnswerZero();
  int wordWhenSent = -1;
  // Lets the read-back after a Set agree with what was sent, for the automatic rate as well as for
  // a number.
  std::string heldRate = "1.00E+00";  // the instrument answers the rate it was last sent
  inst.Handle([&](const std::string& cmd) -> std::optional<std::string> {
    if (cmd == ":RATE AUTO") wordWhenSent = eq.Rate.UpdateRateAutoOnOff;
    // The trailing space keeps the query ":RATE?" out of this branch, and substr(6) drops the six
    // characters of ":RATE " to leave the argument.
    if (cmd.rfind(":RATE ", 0) == 0) heldRate = cmd.substr(6);
    if (cmd == ":RATE?") return heldRate;
    return std::nullopt;
  });
  eq.Rate.UpdateRate = 4;
  UpdateRateParam r = Got<UpdateRateParam>(&CEqQX7300::GetUpdateRateParam, 0, Bits({1}));
  r.UpdateRate.current = 9;
  EXPECT_EQ(eq.SetUpdateRateParam(&r, 0, 0, 0), 0);
  EXPECT_EQ(Sets().at(0), ":RATE AUTO");
  // The word was already 256 when the command arrived, so it is stored before the send and not
  // merely taken from the read-back.
  EXPECT_EQ(wordWhenSent, 256);

  // The same record on a QX7300, which has no automatic rate.
  inst.ClearLog();
  eq.IdentReply = QStringLiteral("PELMORA,QX7303,S,F2.41");
  eq.Rate.UpdateRate = 4;
  eq.Rate.UpdateRateAutoOnOff = 0;
  // The record still carries its ten-entry list with "Auto" chosen. The nine-rate model finds no
  // such text, returns 1 and leaves its stored rate at 4.
  EXPECT_EQ(eq.SetUpdateRateParam(&r, 0, 0, 0), 1);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(eq.Rate.UpdateRate, 4);
  EXPECT_EQ(testlog::Count(QStringLiteral("SetUpdateRateParam::Parameter Error")), 1);
  // A rate both have is taken by its text.
  r.UpdateRate.current = 8;
  EXPECT_EQ(eq.SetUpdateRateParam(&r, 0, 0, 0), 0);
  EXPECT_EQ(Sets().at(0).rfind(":RATE ", 0), 0u);
  EXPECT_EQ(eq.Rate.UpdateRateAutoOnOff, 0);
}

TEST_F(ParamsSignalTest, SyncLevelIsComparedAsTheGetShowsIt) {
  AnswerZero();
  // The voltage rectifier is on and the current one off, with the same stored level of -5.0, so
  // the two ways of showing a level can be compared side by side.
  El(1).VoltageSyncSource = 1;
  El(1).SyncLevelVoltage = -5.0;
  El(1).CurrentSyncSource = 0;
  El(1).SyncLevelCurrent = -5.0;
  UpdateRateParam r = Got<UpdateRateParam>(&CEqQX7300::GetUpdateRateParam, 1, Bits({5, 6, 8, 9}));
  EXPECT_DOUBLE_EQ(r.VoltageLevel.GetRealValue(), 5.0);  // its size while the rectifier is on
  EXPECT_DOUBLE_EQ(r.CurrentLevel.GetRealValue(), -5.0);
  EXPECT_EQ(Texts(r.VoltageRectifier), (QStringList{"OFF", "ON"}));
  // The record shows 5.0 where the model holds -5.0. Comparing it with the raw stored level would
  // send a command for a level nobody changed. This Set returns 0 when nothing differs, unlike the
  // filter and synchronization-source Sets, which return -1.
  EXPECT_EQ(eq.SetUpdateRateParam(&r, 1, 0, 0), 0);
  EXPECT_TRUE(Sent().empty());
  r.VoltageLevel.SetRealValue(7.0);
  EXPECT_EQ(eq.SetUpdateRateParam(&r, 1, 0, 0), 0);
  EXPECT_EQ(Sets(), (Commands{":INP:SYNC:LEV:VOLT:ELEM1 7.0"}));
  // No element (or one this instrument lacks): the element fields are left.
  inst.ClearLog();
  eq.ElementCount = 4;
  r.VoltageLevel.SetRealValue(9.0);
  // Element 5 does not exist with a count of 4. The changed level is passed over without an error:
  // the result is 0 and nothing is sent.
  EXPECT_EQ(eq.SetUpdateRateParam(&r, 5, 0, 0), 0);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(ParamsSignalTest, RectifiersGoBeforeLevelsInTheInstrumentsOrder) {
  eq.OptionEX = 1;
  AnswerZero();
  SyncSrcParam r = Got<SyncSrcParam>(&CEqQX7300::GetSyncSrcParam, 2, Bits({5, 6, 8, 9, 11, 12}));
  // The loops go over pointers so that the record's own items are changed, not copies of them.
  for (ParamItem* item : {&r.VoltageRectifier, &r.CurrentRectifier, &r.SensorRectifier}) item->current = 1;
  for (ParamItem* item : {&r.VoltageLevel, &r.CurrentLevel, &r.SensorLevel}) item->SetRealValue(10.0);
  EXPECT_EQ(eq.SetSyncSrcParam(&r, 2, 0, 0), 0);
  Commands heads;
  // Keeps the header up to the space, since the order of the commands is the subject here and not
  // their values.
  for (const std::string& s : Sets()) heads.push_back(s.substr(0, s.find(' ')));
  EXPECT_EQ(heads, (Commands{":INP:SYNC:RECT:VOLT:ELEM2", ":INP:SYNC:RECT:CURR:ELEM2", ":INP:SYNC:RECT:EXTS:ELEM2",
                             ":INP:SYNC:LEV:VOLT:ELEM2", ":INP:SYNC:LEV:CURR:ELEM2", ":INP:SYNC:LEV:EXTS:ELEM2"}));
}

// ---- Synchronization source -----------------------------------------------------------

TEST_F(ParamsSignalTest, SyncSourceIsTakenByTextFromALargerInstrument) {
  Echo();
  AnswerZero();
  // The record of a six-element instrument.
  Wire(6, "P1W2,P1W2,P1W2,P1W2,P1W2,P1W2");
  SyncSrcParam six = Got<SyncSrcParam>(&CEqQX7300::GetSyncSrcParam, 1, Bits({1}));
  EXPECT_EQ(six.SyncSource.Count(), 14);

  Wire(4, "P3W4,P1W2");
  SyncSrcParam r = Got<SyncSrcParam>(&CEqQX7300::GetSyncSrcParam, 1, Bits({1}));
  EXPECT_EQ(Texts(r.SyncSource),
            (QStringList{"U1", "I1", "U2", "I2", "U3", "I3", "U4", "I4", "Ext Clk", "None"}));
  struct Case {
    int sixIndex;
    int result;
    int stored;
  };
  // Read by text: 12 is "Ext Clk", stored as 8; 13 is "None", stored as 9; 10 is "U6", which four
  // elements lack; 3 is "I2" in both lists. The cases must stay in this order, as the refused one
  // expects the 9 left by the case before it.
  for (const Case& c : {Case{12, 0, 8}, Case{13, 0, 9}, Case{10, 1, 9}, Case{3, 0, 3}}) {
    inst.ClearLog();
    six.SyncSource.current = c.sixIndex;
    EXPECT_EQ(eq.SetSyncSrcParam(&six, 1, 0, 0), c.result) << c.sixIndex;
    EXPECT_EQ(El(1).Synchronize, c.stored) << c.sixIndex;
    EXPECT_EQ(Sets().size(), c.result == 0 ? 1u : 0u) << c.sixIndex;
    // The instrument shares the source within the 3P4W unit.
    EXPECT_EQ(inst.Count(":INP:SYNC:ELEM2?") + inst.Count(":INP:SYNC:ELEM3?"), c.result == 0 ? 2 : 0);
    // Element 4 is the P1W2 after the three-element unit, so it keeps its own source and is not
    // read again.
    EXPECT_EQ(inst.Count(":INP:SYNC:ELEM4?"), 0);
  }
  EXPECT_EQ(testlog::Count(QStringLiteral("SetSyncSrcParam::Parameter Error")), 1);
  // The last case stored index 3 and the record still asks for it.
  EXPECT_EQ(eq.SetSyncSrcParam(&six, 1, 0, 0), -1);  // nothing differs
}

// ---- Utility ------------------------------------------------------------------------------

TEST_F(ParamsSignalTest, UtilityOffersBothCrestFactors) {
  AnswerZero();
  eq.Input.CrestFactor = 6;
  UtilityParam r;
  r.Mask = -1;
  EXPECT_EQ(eq.GetUtilityParam(&r, 0, 0, 0), 0);
  EXPECT_EQ(r.Available, -1 & ~Bits({3}));
  // The index into the list of 3 and 6, not the crest factor itself.
  EXPECT_EQ(r.CrestFactor.current, 1);
  ASSERT_EQ(r.CrestFactor.Count(), 2);
  EXPECT_EQ(r.CrestFactor.IntAt(0)->value, 3);
  EXPECT_EQ(r.CrestFactor.IntAt(1)->value, 6);
  EXPECT_EQ(r.CF6AEnabled, 1);
  r.Mask = Bits({1});
  // The crest factor stays at 6; the changed CF6A flag alone makes the Set send, and both go out
  // together as A6.
  r.CF6A = 1;
  EXPECT_EQ(eq.SetUtilityParam(&r, 0, 0, 0), 0);
  EXPECT_EQ(Sets(), (Commands{":INP:CFAC A6"}));
  eq.IdentReply = QStringLiteral("PELMORA,QX7303,S,F2.41");
  EXPECT_EQ(eq.GetUtilityParam(&r, 0, 0, 0), 0);
  EXPECT_EQ(r.CF6AEnabled, 0);
}

// The instrument's reset and the reload are the instrument's: this one
// forgets its numeric items when reset.
class ResettingModel : public CEqQX7300 {
 public:
  // Empties the items, so any that are sent afterwards must have been saved by the caller before
  // the reset.
  int Load() override {
    ++loads;
    Numeric.NormalItems.fill(models::ItemCode{});
    return loadResult;
  }
  // Returns 7, a value the other steps do not give, so the test can tell that this result is the
  // one passed on.
  int InitializeSetting(int flag) override {
    settings.push_back(flag);
    return 7;
  }
  int SetNumericSetup(std::uint16_t* block, int first, int last) override {
    // Copies the words out during the call. Word 0 is the count, words 2 and 3 are the first
    // item's function and element, words 5 and 6 the second's; words 1 and 4 are not recorded.
    blocks.push_back({block[0], block[2], block[3], block[5], block[6], first, last});
    return 0;
  }
  int loads = 0;
  // Set to a nonzero value to make the reload fail.
  int loadResult = 0;
  std::vector<int> settings;
  std::vector<std::array<int, 7>> blocks;
};

TEST_F(ParamsSignalTest, InitializeGivesTheNumericItemsBack) {
  inst.ReplyMatching(":NUM:NORM:ITEM1\\?", "URMS,1");
  inst.ReplyMatching(":NUM:NORM:ITEM2\\?", "P,2");
  AnswerZero();
  struct Case {
    const char* ident;
    bool block;
  };
  for (const Case& c : {Case{"PELMORA,QX7304R,S,F1.00", false}, Case{"PELMORA,QX7306E,S,F2.41", true}}) {
    ResettingModel m;
    m.IdentReply = QString::fromLatin1(c.ident);
    m.DeviceId = id;
    m.Numeric.NormalNumber = 2;
    // Element indexes in an item start at 0, so {0, 0, -1} is sent as URMS of element 1.
    m.Numeric.NormalItems[0] = {0, 0, -1};
    m.Numeric.NormalItems[1] = {3, 1, -1};
    inst.ClearLog();
    UtilityParam r;
    r.Mask = Bits({2});
    EXPECT_EQ(m.SetUtilityParam(&r, 0, 0, 0), 7) << c.ident;  // InitializeSetting's result
    EXPECT_EQ(m.loads, 1);
    EXPECT_EQ(m.settings, (std::vector<int>{0}));
    const Commands sets = Sets();
    ASSERT_FALSE(sets.empty());
    EXPECT_EQ(sets[0], "*RST");
    if (c.block) {
      // One image with both items; nothing item by item.
      ASSERT_EQ(m.blocks.size(), 1u);
      EXPECT_EQ(m.blocks[0], (std::array<int, 7>{2, 0, 0, 3, 1, 0, 2}));
      EXPECT_EQ(sets.size(), 1u);
    } else {
      EXPECT_TRUE(m.blocks.empty());
      // The items one by one; the count is InitializeSetting's to send.
      ASSERT_EQ(sets.size(), 3u);
      EXPECT_EQ(sets[1], ":NUM:NORM:ITEM1 URMS,1");
      EXPECT_EQ(sets[2].rfind(":NUM:NORM:ITEM2 ", 0), 0u);
    }
    // The id belongs to the fixture; the model is detached from it before it goes out of scope.
    m.DeviceId = -1;
  }
  // A failed reload ends it: the items are not sent.
  ResettingModel m;
  m.IdentReply = QStringLiteral("PELMORA,QX7304R,S,F1.00");
  m.DeviceId = id;
  m.loadResult = 1;
  m.Numeric.NormalNumber = 1;
  inst.ClearLog();
  UtilityParam r;
  r.Mask = Bits({2});
  EXPECT_EQ(m.SetUtilityParam(&r, 0, 0, 0), 1);
  EXPECT_EQ(Sets(), (Commands{"*RST"}));
  // InitializeSetting was not reached either, so the failed reload's own result, 1, is what the
  // caller gets.
  EXPECT_TRUE(m.settings.empty());
  m.DeviceId = -1;
}

}  // namespace
