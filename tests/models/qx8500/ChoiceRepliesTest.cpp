// The QX8500's replies to a choice: a reply that names no entry of the
// instrument's list (nothing, a word of no list, a signal of an element the
// instrument lacks, a number beyond the list or in the empty cells after
// its last entry, "NAN") fails the query, and the record keeps its choice.
#include <functional>

#include "GroupFixture.h"

namespace {

class ChoiceRepliesTest : public qx8500test::GroupTest {
 protected:
  void SetUp() override {
    GroupTest::SetUp();
    eq.ElementCount = 2;  // the rows end after U2, I2 (and their EXT, NONE...)
    eq.MotorOption = true;
    eq.OptionG6 = eq.OptionCC = true;  // no harmonics: the basic numeric formats
    AnswerEveryQuery("0");
  }
  // True when the call fails: a query throws its error, a load returns it.
  static bool Fails(const std::function<int()>& call) {
    try {
      return call() != 0;
    } catch (const CQxException&) {
      return true;
    }
  }
};

TEST_F(ChoiceRepliesTest, AReplyThatNamesNoEntryFailsAndTheRecordKeepsItsChoice) {
  const struct {
    const char* query;
    std::function<int()> ask;
    std::function<int&()> field;
    const char* valid;  // a reply of the list, read as position 1
  } settings[] = {
      {":HARM:PLLS?", [&] { return eq.Harmonics.QueryPllSource(eq, id); }, [&]() -> int& { return eq.Harmonics.PllSource; }, "I1"},
      {":HARM:IEC:OBJ?", [&] { return eq.Harmonics.QueryHarmonicsObject(eq, id); },
       [&]() -> int& { return eq.Harmonics.Object; }, "ELEM2"},
      {":INP:SYNC:ELEM1?", [&] { return eq.Input.Elements[0].QuerySynchronize(eq, id); },
       [&]() -> int& { return eq.Input.Elements[0].Synchronize; }, "I1"},
      {":DISP:WAVE:TRIG:SOUR?", [&] { return eq.Display.QueryTriggerSource(eq, id); },
       [&]() -> int& { return eq.Display.WaveTriggerSource; }, "I1"},
      {":DISP:WAVE:TRIG:MODE?", [&] { return eq.Display.QueryWaveTriggerMode(eq, id); },
       [&]() -> int& { return eq.Display.WaveTriggerMode; }, "NORM"},
      {":DISP:NUM:NORM:FORM?", [&] { return eq.Display.QueryNumericFormat(eq, id); },
       [&]() -> int& { return eq.Display.MathNumericFormat; }, "VAL8"},
      {":MOT:SSP?", [&] { return eq.Motor.Load(eq, id); }, [&]() -> int& { return eq.Motor.SyncSpeed; }, "I1"},
      {":MOT:SYNC?", [&] { return eq.Motor.Load(eq, id); }, [&]() -> int& { return eq.Motor.Synchronize; }, "I1"},
      {":CBC:TRIG:MODE?", [&] { return eq.CBCycle.Load(eq, id); }, [&]() -> int& { return eq.CBCycle.TrigMode; }, "NORM"},
      {":CBC:TRIG:SOUR?", [&] { return eq.CBCycle.Load(eq, id); }, [&]() -> int& { return eq.CBCycle.TrigSource; }, "I1"},
      {":CBC:SYNC:SOUR?", [&] { return eq.CBCycle.Load(eq, id); }, [&]() -> int& { return eq.CBCycle.Source; }, "I1"},
  };
  // "9": a cell after the row's last entry (the rows hold room for four
  // elements).
  const char* const garbled[] = {"", " ", "QZXW", "U3", "9", "99999", "-1", "1.5", "NAN", "INF"};
  for (const auto& s : settings) {
    inst.Reply(s.query, s.valid);
    s.field() = 7;
    ASSERT_FALSE(Fails(s.ask)) << s.query;
    EXPECT_EQ(s.field(), 1) << s.query;
    for (const char* reply : garbled) {
      inst.Reply(s.query, reply);
      EXPECT_TRUE(Fails(s.ask)) << s.query << " '" << reply << "'";
      EXPECT_EQ(s.field(), 1) << s.query << " '" << reply << "'";
    }
    inst.Reply(s.query, s.valid);
  }
}

}  // namespace
