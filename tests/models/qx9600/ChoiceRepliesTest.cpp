// The QX9600's replies to a choice: a reply that names no entry of the
// instrument's list (nothing, a word of no list, a signal of an element the
// instrument lacks, a number the list lacks or beyond it, "NAN") fails the
// query, and the record keeps its choice.
#include <functional>

#include "GroupFixture.h"

namespace {

class ChoiceRepliesTest : public qx9600test::GroupTest {
 protected:
  void SetUp() override {
    GroupTest::SetUp();
    eq.ElementNum = 2;  // the signals end at U2, I2
    eq.OptG5 = eq.OptDualHarmonics = eq.OptMotor = true;
    eq.SyncSourceList.Rebuild(eq);
    eq.Integrate.Independent = 0;
  }
};

TEST_F(ChoiceRepliesTest, AReplyThatNamesNoEntryFailsAndTheRecordKeepsItsChoice) {
  CEqQX9600::CHarmonics& h = eq.Harmonics;
  CEqQX9600::CIntegrate& in = eq.Integrate;
  const struct {
    const char* query;
    std::function<void()> ask;
    std::function<int&()> field;
    const char* valid;  // a reply of the list, read as position 1
  } settings[] = {
      {":HARM:CONF:ELEM1?", [&] { h.QueryConfig(eq, id, 1); }, [&]() -> int& { return h.Config[0]; }, "2"},
      {":HARM1:PLLS?", [&] { h.QueryPllSource(eq, id, 1); }, [&]() -> int& { return h.PllSource0; }, "I1"},
      {":HARM1:THD?", [&] { h.QueryThd(eq, id, 1); }, [&]() -> int& { return h.Thd0; }, "FUND"},
      {":HARM1:POIN?", [&] { h.QueryFftPoints(eq, id, 1); }, [&]() -> int& { return h.FftPoints0; }, "1024"},
      {":INTEG:MODE?", [&] { in.QueryMode(eq, id); }, [&]() -> int& { return in.AutoMode; }, "CONT"},
      {":INTEG:QMOD:ELEM1?", [&] { in.QueryQMode(eq, id, 1); }, [&]() -> int& { return in.QMode[0]; }, "MEAN"},
      {":INTEG:WPTY:ELEM1?", [&] { in.QueryWPType(eq, id, 1); }, [&]() -> int& { return in.WPType[0]; }, "SOLD"},
      {":INTEG:ACAL?", [&] { in.QueryAutoCal(eq, id); }, [&]() -> int& { return in.AutoCal; }, "1"},
      {":INTEG:STAT?", [&] { in.QueryState(eq, id, 0); }, [&]() -> int& { return in.State[0]; }, "READ"},
      {":INP:SYNC:ELEM1?", [&] { eq.Input.Element[0].QuerySynchronize(eq, id); },
       [&]() -> int& { return eq.Input.Element[0].Synchronize; }, "I1"},
      {":MOT1:SYNC?", [&] { eq.Motor.QuerySynchronize(eq, id, 1); },
       [&]() -> int& { return eq.Motor.Motors[0].Synchronize; }, "I1"},
      {":INP:RLIN?", [&] { eq.Input.QueryRangeLinkage(eq, id); }, [&]() -> int& { return eq.Input.RangeLinkage; }, "1"},
      {":INP:SCAL:STAT:ELEM1?", [&] { eq.Input.Element[0].QueryScaling(eq, id); },
       [&]() -> int& { return eq.Input.Element[0].Scaling; }, "ON"},
      {":DISP:VECT1:ITEM1:OBJ?", [&] { eq.Display.QueryVectorObject(eq, id, 1, 1); },
       [&]() -> int& { return eq.Display.Pages[0].VectorItemObject[0]; }, "2"},
  };
  const char* const garbled[] = {"", " ", "QZXW", "U3", "99999", "-1", "1.5", "NAN", "INF", "7"};
  // The crest factor is 3 or 6, read as its value.
  inst.Reply(":INP:CFAC?", "6");
  eq.Input.CrestFactor = 3;
  ASSERT_EQ(Thrown([&] { eq.Input.QueryCrestFactor(eq, id); }), "");
  EXPECT_EQ(eq.Input.CrestFactor, 6);
  for (const char* reply : {"", "QZXW", "4", "0", "NAN", "99999"}) {
    inst.Reply(":INP:CFAC?", reply);
    EXPECT_NE(Thrown([&] { eq.Input.QueryCrestFactor(eq, id); }), "") << reply;
    EXPECT_EQ(eq.Input.CrestFactor, 6) << reply;
  }
  for (const auto& s : settings) {
    inst.Reply(s.query, s.valid);
    s.field() = 5;
    ASSERT_EQ(Thrown(s.ask), "") << s.query;
    EXPECT_EQ(s.field(), 1) << s.query;
    for (const char* reply : garbled) {
      inst.Reply(s.query, reply);
      EXPECT_NE(Thrown(s.ask), "") << s.query << " '" << reply << "'";
      EXPECT_EQ(s.field(), 1) << s.query << " '" << reply << "'";
    }
  }
}

}  // namespace
