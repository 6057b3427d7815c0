// The harmonics and harmonic-group panels' pairs.
#include <optional>
#include <regex>

#include "ParamsFixture.h"
#include "instrument/SettingRecords.h"

namespace {

using paramstest::Bits;
using paramstest::Commands;
using paramstest::Texts;

// Checks the harmonics and harmonic-group pairs on an instrument that remembers the orders it is
// sent. SetUp installs that memory, held in orders_, ahead of the "0" answers, so an order
// read-back returns the last pair sent and the model stays in step. Wire puts the model on a given
// element count and wiring, from which the source lists and wiring units follow. The tests then
// take a record from a Get, sometimes under another element count, and look at what the Set sends,
// skips or refuses.
class ParamsHarmonicsTest : public paramstest::ParamsTest {
 protected:
  void SetUp() override {
    ParamsTest::SetUp();
    eq.OptionG6 = 1;
    // The instrument keeps the orders it is sent.
    inst.Handle([this](const std::string& cmd) -> std::optional<std::string> {
      std::smatch m;
      static const std::regex set(":HARM(\\d):ORD (.*)");
      static const std::regex query(":HARM(\\d):ORD\\?");
      // The command's group number counts from 1 and the array from 0: ":HARM1:ORD 1,40" stores
      // "1,40" in orders_[0].
      if (std::regex_match(cmd, m, set)) orders_[std::stoi(m[1]) - 1] = m[2];
      if (std::regex_match(cmd, m, query)) return orders_[std::stoi(m[1]) - 1];
      // No value means the command is not handled here and goes on to the other scripts.
      return std::nullopt;
    });
    // Must follow the handler. The script installed first answers first, and a "0" in reply to an
    // order query would lose the stored pair.
    AnswerZero();
  }
  void Wire(int n, const char* text) {
    eq.ElementCount = n;
    // The table is built for the current element count, so the count is set first. A text missing
    // from it gives -1, which the check below catches.
    eq.CreateWiringTable();
    eq.Input.Wiring = static_cast<int>(eq.WiringTable.indexOf(QString::fromLatin1(text)));
    ASSERT_GE(eq.Input.Wiring, 0);
  }
  // What the instrument holds before any set: minimum and maximum order of group 1, then of group
  // 2.
  std::string orders_[2] = {"0,50", "1,100"};
};

TEST_F(ParamsHarmonicsTest, HarmonicsListsFollowTheElementCount) {
  struct Case {
    int n;
    int sources;
  };
  // Two sources per element plus the external clock: 2 * 4 + 1 = 9. The clock comes last, at entry
  // 2n.
  for (const Case& c : {Case{1, 3}, Case{4, 9}, Case{6, 13}}) {
    eq.ElementCount = c.n;
    eq.Harmonics.PllSource[0] = 2 * c.n;  // the external clock
    eq.Harmonics.OrderMin[0] = 1;
    eq.Harmonics.OrderMax[0] = 600;  // not in the list
    eq.Harmonics.Thd[0] = 1;
    HarmonicsParam r;
    r.Mask = -1;
    EXPECT_EQ(eq.GetHarmonicsParam(&r, 0, 0, 0), 0);
    EXPECT_EQ(r.Available, -1);
    EXPECT_EQ(r.PllSource.Count(), c.sources) << c.n;
    EXPECT_EQ(r.PllSource.CurrentText(), "Ext Clk") << c.n;
    EXPECT_EQ(Texts(r.MinOrder), (QStringList{"0", "1"}));
    EXPECT_EQ(r.MinOrder.current, 1);
    // The maximum orders run from 1 to 500, so an order sits at its number minus 1. 600 has no
    // entry and is shown at 0.
    EXPECT_EQ(r.MaxOrder.Count(), 500);
    EXPECT_EQ(r.MaxOrder.current, 0);
    EXPECT_EQ(Texts(r.ThdFormula), (QStringList{"1/Total", "1/Fundamental"}));
    EXPECT_EQ(r.ThdFormula.current, 1);
  }
  // The Get works from the model's state alone.
  EXPECT_TRUE(Sent().empty());
}

TEST_F(ParamsHarmonicsTest, BothOrdersInOneCallSendTheOrderCommandTwice) {
  eq.ElementCount = 4;
  // Loads "0,50" into the model, the starting point for the two commands expected below.
  eq.Harmonics.QueryOrder(eq, id, 1);
  inst.ClearLog();
  HarmonicsParam r;
  r.Mask = -1;
  eq.GetHarmonicsParam(&r, 0, 0, 0);
  r.Mask = Bits({2, 3});
  r.MinOrder.current = 1;
  r.MaxOrder.current = 39;  // "40"
  EXPECT_EQ(eq.SetHarmonicsParam(&r, 0, 0, 0), 0);
  // Minimum and maximum share one command, and the fields are applied one after the other. The
  // first command carries the new minimum with the old maximum, 1,50; the second carries both new
  // values, 1,40.
  EXPECT_EQ(Sets(), (Commands{":HARM1:ORD 1,50", ":HARM1:ORD 1,40"}));
  EXPECT_EQ(eq.SetHarmonicsParam(&r, 0, 0, 0), 0);  // nothing differs
  EXPECT_EQ(Sets().size(), 2u);
}

TEST_F(ParamsHarmonicsTest, PllSourceIsTakenByTextAndAForeignOneRefused) {
  Wire(6, "P1W2,P1W2,P1W2,P1W2,P1W2,P1W2");
  HarmonicsParam six;
  six.Mask = -1;
  eq.GetHarmonicsParam(&six, 0, 0, 0);
  six.Mask = Bits({1});
  Wire(4, "P1W2,P1W2,P1W2,P1W2");
  struct Case {
    int sixIndex;
    int result;
    Commands sets;
  };
  // Positions in the six-element list: 12 is the external clock, 11 is I6 and 3 is I2. The
  // four-element model knows the first and the last by text; I6 is refused and nothing is sent.
  const Case cases[] = {{12, 0, {":HARM1:PLLS EXT"}}, {11, 1, {}}, {3, 0, {":HARM1:PLLS I2"}}};
  for (const Case& c : cases) {
    inst.ClearLog();
    six.PllSource.current = c.sixIndex;
    EXPECT_EQ(eq.SetHarmonicsParam(&six, 0, 0, 0), c.result) << c.sixIndex;
    EXPECT_EQ(Sets(), c.sets) << c.sixIndex;
  }
  EXPECT_EQ(testlog::Count(QStringLiteral("SetHarmonicsParam::Parameter Error")), 1);
}

TEST_F(ParamsHarmonicsTest, GroupRecordFillsTheElementsAndTheEditionsFields) {
  struct Case {
    const char* ident;
    int n;
    bool fft;
  };
  for (const Case& c : {Case{"PELMORA,QX7304,S,F2.41", 4, false}, Case{"PELMORA,QX7306E,S,F2.41", 6, true}}) {
    eq.IdentReply = QString::fromLatin1(c.ident);
    eq.ElementCount = c.n;
    eq.Harmonics.Config = {0, 1, 1, 0, 1, 0};
    // This switch is what makes the Get report GroupLock as 1.
    eq.Rate.UpdateRateAutoOnOff = 256;
    HarmGroupParam r;
    // One element bit, one PLL source bit and one FFT bit. The Get fills by kind of field, so a
    // single bit brings in the lists for all elements or for both groups.
    r.Mask = Bits({3, 12, 19});
    EXPECT_EQ(eq.GetHarmGroupParam(&r, 0, 0, 0), 0);
    EXPECT_EQ(r.GroupLock, 1);
    for (int e = 0; e < 7; ++e) {
      // The record has seven slots. Those at or above the element count stay empty.
      EXPECT_EQ(r.ElementGroup[std::size_t(e)].Count(), e < c.n ? 2 : 0) << c.ident << " " << e;
      if (e < c.n) {
        EXPECT_EQ(r.ElementGroup[std::size_t(e)].current, eq.Harmonics.Config[std::size_t(e)]);
      }
    }
    for (int g = 0; g < 2; ++g) {
      EXPECT_EQ(r.Group[std::size_t(g)].PllSource.Count(), 2 * c.n + 1);  // either bit fills both groups
      // No bit for the orders was set, so their lists stay empty.
      EXPECT_EQ(r.Group[std::size_t(g)].MinOrder.Count(), 0);
      EXPECT_EQ(r.Group[std::size_t(g)].FftPoints.Count(), c.fft ? 2 : 0) << c.ident;
    }
    // FFT points are neither filled nor applied on a QX7300.
    r.Mask = Bits({19, 20});
    r.Group[0].FftPoints.current = 1;
    inst.ClearLog();
    EXPECT_EQ(eq.SetHarmGroupParam(&r, 1, 0, 0), 0);
    // Both groups' FFT bits are set but one entry was changed, so a single command goes out where
    // FFT points exist.
    EXPECT_EQ(Sets().size(), c.fft ? 1u : 0u) << c.ident;
  }
}

TEST_F(ParamsHarmonicsTest, AssigningAnElementRereadsItsWiringUnit) {
  // P3W4 joins elements 1 to 3 in one unit; the other three elements stand alone.
  Wire(6, "P3W4,P1W2,P1W2,P1W2");
  HarmGroupParam r;
  r.Mask = -1;
  eq.GetHarmGroupParam(&r, 0, 0, 0);
  r.Mask = Bits({2});
  r.ElementGroup[0].current = 1;
  EXPECT_EQ(eq.SetHarmGroupParam(&r, 1, 0, 0), 0);
  EXPECT_EQ(Sets(), (Commands{":HARM:CONF:ELEM1 2"}));
  // Moving element 1 affects its whole unit, so elements 2 and 3 are read again. Element 4 belongs
  // to another unit and is not queried.
  EXPECT_EQ(inst.Count(":HARM:CONF:ELEM2?"), 1);
  EXPECT_EQ(inst.Count(":HARM:CONF:ELEM3?"), 1);
  EXPECT_EQ(inst.Count(":HARM:CONF:ELEM4?"), 0);
  // Group 2's THD goes with index 2; a failed send ends the Set.
  inst.ClearLog();
  r.Mask = Bits({18, 12});
  r.Group[1].ThdFormula.current = 1;
  r.Group[1].PllSource.current = 3;
  inst.NoReplyTo(2);  // the PLL source's read-back
  // The PLL source is applied before the THD formula. With its read-back missing the Set returns
  // 1, and the THD command never goes out.
  EXPECT_EQ(eq.SetHarmGroupParam(&r, 1, 0, 0), 1);
  EXPECT_EQ(Sets(), (Commands{":HARM2:PLLS I2"}));
  EXPECT_EQ(Reports(), 1);
}

}  // namespace

namespace {

// An order the instrument holds outside the list (a settings file's) is
// shown at entry 0 and left alone by a Set of that record: the list's
// first entry is never sent in its place. A changed order still goes.
TEST_F(ParamsHarmonicsTest, AnOrderOutsideTheListIsLeftAloneNotSentAsTheFirstEntry) {
  eq.Harmonics.OrderMax[0] = 600;
  HarmonicsParam r;
  r.Mask = -1;
  ASSERT_EQ(eq.GetHarmonicsParam(&r, 0, 0, 0), 0);
  ASSERT_EQ(r.MaxOrder.current, 0);
  inst.ClearLog();
  // Entry 0 stands for order 1 here. The Set recognises it as the position the Get gave for 600
  // and sends nothing.
  EXPECT_EQ(eq.SetHarmonicsParam(&r, 0, 0, 0), 0);
  EXPECT_TRUE(inst.Commands().empty());
  EXPECT_EQ(eq.Harmonics.OrderMax[0], 600);
  r.MaxOrder.current = 49;  // "50"
  EXPECT_EQ(eq.SetHarmonicsParam(&r, 0, 0, 0), 0);
  EXPECT_EQ(eq.Harmonics.OrderMax[0], 50);
}

}  // namespace
