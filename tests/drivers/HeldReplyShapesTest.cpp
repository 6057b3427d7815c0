// What a reply that names no value the instrument can hold leaves in the
// record, on every family: the query fails (or, for the replies a load goes
// on past, answers 1 and marks the value unread) and the record keeps what
// the instrument reported before, whole. One table per shape of reply (a time,
// a point in time, a switch the instrument spells one way, a colour); its
// rows are the families' settings of that shape, each read first from the
// instrument's own reply, then from every garbled one.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ContractDrivers.h"
#include "base/CQxException.h"
#include "brimlink/brimlink.h"
#include "models/common/AoutputRecord.h"
#include "models/common/IntegrateRecord.h"
#include "models/qx410/CEqQX410.h"
#include "models/qx600/CEqQX600.h"
#include "models/qx7300/CEqQX7300.h"
#include "models/qx8500/CEqQX8500.h"
#include "models/qx9600/CEqQX9600.h"
#include "support/ScriptedTransport.h"
#include "support/TestLog.h"

namespace {

using Values = std::vector<int>;

// One setting of a family: the queries whose replies are garbled, the
// queries of the same read that answer a second good value meanwhile (the
// other half of a pair: it must not be kept either), the read, and the
// record's fields it fills.
struct Held {
  const char* family;  // the contract driver's name
  const char* what;
  std::vector<const char*> garbled;
  std::vector<const char*> others;
  std::function<int(CEquipment&, int)> read;  // non-zero or a throw: failed
  std::function<Values(CEquipment&)> fields;
  Values good;  // what the instrument's own reply leaves in the fields
};

// A shape: the instrument's own reply, a second one of the other half, and
// replies that name no value of the shape.
struct Shape {
  const char* good;
  const char* other;
  std::vector<const char*> garbles;
};

template <class Model>
Model& As(CEquipment& eq) {
  return static_cast<Model&>(eq);
}

Values Words(const fw::SYSTEMTIME& t) { return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond}; }
Values Join(Values a, const Values& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The family's model with every option it knows, on a scripted instrument
// that answers every query no row scripts with "0".
struct Bench {
  explicit Bench(const char* family) {
    for (const contract::Driver& d : contract::Drivers())
      if (std::string(d.name) == family) eq = d.equipped();
    id = inst.Open();
    if (eq) eq->DeviceId = id;
    inst.ReplyToEveryQuery("0");
  }
  ~Bench() {
    if (eq && eq->DeviceId >= 0) BlkFinish(eq->DeviceId);
    if (eq) eq->DeviceId = -1;
  }
  ScriptedTransport inst;
  std::unique_ptr<CEquipment> eq;
  int id = -1;
};

bool Failed(const Held& h, Bench& b) {
  try {
    return h.read(*b.eq, b.id) != 0;
  } catch (const CQxException&) {
    return true;
  }
}

void ExpectEveryGarbleKept(const Shape& shape, const std::vector<Held>& rows) {
  testlog::Start();
  for (const Held& h : rows) {
    for (const char* garble : shape.garbles) {
      SCOPED_TRACE(std::string(h.family) + " " + h.what + " answered \"" + garble + "\"");
      Bench b(h.family);
      ASSERT_TRUE(b.eq) << "no driver " << h.family;
      for (const char* q : h.garbled) b.inst.Reply(q, shape.good);
      for (const char* q : h.others) b.inst.Reply(q, shape.good);
      ASSERT_FALSE(Failed(h, b)) << "the instrument's own reply was refused";
      ASSERT_EQ(h.fields(*b.eq), h.good);
      for (const char* q : h.garbled) b.inst.Reply(q, garble);
      for (const char* q : h.others) b.inst.Reply(q, shape.other);
      EXPECT_TRUE(Failed(h, b)) << "a reply that names no value was taken";
      EXPECT_EQ(h.fields(*b.eq), h.good) << "the record did not keep its value";
    }
  }
}

// ---- A time "h,m,s": hours to 10000, minutes and seconds to 59 ---------------------------------------

TEST(GroupReplyShapes, ATimeReplyOfNoTimeFailsAndTheRecordKeepsItsTime) {
  const Shape time{"12,34,56",
                   "",
                   {"1", "1,2", "1,2,X", "99999,0,0", "10001,0,0", "1,60,0", "1,0,60", "-1,0,0", "70000", "1,2,3,4",
                    "1.5,0,0", "NAN,NAN,NAN", "MAYBE", ""}};
  const Values good{12, 34, 56};
  const auto hms = [](const auto& h, const auto& m, const auto& s) { return Values{h, m, s}; };
  ExpectEveryGarbleKept(
      time,
      {{"QX410",
        "integration timer",
        {":INTEG:TIM?"},
        {},
        [](CEquipment& eq, int id) {
          As<CEqQX410>(eq).Integrate.QueryIntegTimer(eq, id);
          return 0;
        },
        [&](CEquipment& eq) {
          const auto& r = As<CEqQX410>(eq).Integrate;
          return hms(r.TimerHour, r.TimerMinute, r.TimerSecond);
        },
        good},
       {"QX410",
        "D/A rated time",
        {":AOUT:IRT?"},
        {},
        // (A reply of fewer than three numbers lets the load go on: the
        // time stays and is marked unread, which answers 1 here.)
        [](CEquipment& eq, int id) {
          As<CEqQX410>(eq).DAOutput.QueryIrTime(eq, id);
          return As<CEqQX410>(eq).DAOutput.IrTimeMark.Unread() ? 1 : 0;
        },
        [&](CEquipment& eq) {
          const auto& r = As<CEqQX410>(eq).DAOutput;
          return hms(r.IrHour, r.IrMinute, r.IrSecond);
        },
        good},
       {"QX600",
        "integration timer",
        {":INTEG:TIM?"},
        {},
        [](CEquipment& eq, int id) { return As<CEqQX600>(eq).Integrate.QueryTimer(eq, id); },
        [&](CEquipment& eq) {
          const auto& t = As<CEqQX600>(eq).Integrate.Timers;
          return hms(t.Hour, t.Minute, t.Second);
        },
        good},
       {"QX7300",
        "integration timer",
        {":INTEG:TIM1?"},
        {},
        [](CEquipment& eq, int id) { return records::integrate::QueryTimer(eq, id, As<CEqQX7300>(eq).Integrate, 1); },
        [&](CEquipment& eq) {
          const auto& t = As<CEqQX7300>(eq).Integrate.Timers[0];
          return hms(t.Hour, t.Minute, t.Second);
        },
        good},
       {"QX7300",
        "D/A rated time",
        {":AOUT:NORM:IRT?"},
        {},
        [](CEquipment& eq, int id) { return records::aoutput::QueryIRTime(eq, id, As<CEqQX7300>(eq).Aoutput); },
        [&](CEquipment& eq) {
          const auto& t = As<CEqQX7300>(eq).Aoutput.IrTime;
          return hms(t.wHour, t.wMinute, t.wSecond);
        },
        good},
       {"QX8500",
        "integration timer",
        {":INTEG:TIM?"},
        {},
        [](CEquipment& eq, int id) { return As<CEqQX8500>(eq).Integrate.QueryTimer(eq, id); },
        [&](CEquipment& eq) {
          const auto& r = As<CEqQX8500>(eq).Integrate;
          return hms(r.TimerHour, r.TimerMinute, r.TimerSecond);
        },
        good},
       {"QX8500",
        "D/A rated time",
        {":AOUT:NORM:IRT?"},
        {},
        [](CEquipment& eq, int id) { return As<CEqQX8500>(eq).Aoutput.QueryIRTime(eq, id); },
        [&](CEquipment& eq) {
          const auto& t = As<CEqQX8500>(eq).Aoutput.IrTime;
          return hms(t.wHour, t.wMinute, t.wSecond);
        },
        good},
       {"QX9600",
        "integration timer",
        {":INTEG:TIM1?"},
        {},
        [](CEquipment& eq, int id) { return As<CEqQX9600>(eq).Integrate.QueryTimer(eq, id, 1); },
        [&](CEquipment& eq) {
          const auto& t = As<CEqQX9600>(eq).Integrate.Timer[0];
          return hms(t.wHour, t.wMinute, t.wSecond);
        },
        good},
       {"QX9600",
        "D/A rated time",
        {":AOUT:NORM:IRT?"},
        {},
        [](CEquipment& eq, int id) { return As<CEqQX9600>(eq).Aoutput.QueryIRTime(eq, id); },
        [&](CEquipment& eq) {
          const auto& t = As<CEqQX9600>(eq).Aoutput.IrTime;
          return hms(t.wHour, t.wMinute, t.wSecond);
        },
        good}});
}

// ---- The trend's time per division "h,m,s" ----------------------------------------------------------

// Every family reads it alike: a reply that is no time, or a time of no
// division, answers 1 and throws nothing (a load goes on past it), and the
// record keeps the division the instrument reported before.
TEST(GroupReplyShapes, ATrendDivisionReplyOfNoDivisionAnswersOneAndTheDivisionStays) {
  const struct {
    const char* family;
    std::function<int(CEquipment&, int)> read;
    std::function<int(CEquipment&)> row;
  } families[] = {
      {"QX600", [](CEquipment& eq, int id) { return As<CEqQX600>(eq).Display.QueryTrendTdiv(eq, id); },
       [](CEquipment& eq) { return As<CEqQX600>(eq).Display.TrendTdiv; }},
      {"QX7300", [](CEquipment& eq, int id) { return As<CEqQX7300>(eq).Display.QueryTrendTdiv(eq, id); },
       [](CEquipment& eq) { return As<CEqQX7300>(eq).Display.TrendTdiv; }},
      {"QX8500", [](CEquipment& eq, int id) { return As<CEqQX8500>(eq).Display.QueryTrendTdiv(eq, id); },
       [](CEquipment& eq) { return As<CEqQX8500>(eq).Display.TrendTdiv; }},
      {"QX9600", [](CEquipment& eq, int id) { return As<CEqQX9600>(eq).Display.QueryTrendTdiv(eq, id); },
       [](CEquipment& eq) { return As<CEqQX9600>(eq).Display.TrendTdiv; }},
  };
  for (const auto& f : families) {
    for (const char* garble : {"0,2,0", "0,0,7", "1,0", "0,30,0,5", "0,30,0X", "2147483647,59,59", "0,1800,0",
                               "-1,0,0", "NAN,NAN,NAN", "MAYBE", ""}) {
      SCOPED_TRACE(std::string(f.family) + " answered \"" + garble + "\"");
      Bench b(f.family);
      ASSERT_TRUE(b.eq) << "no driver " << f.family;
      b.inst.Reply(":DISP:TREN:TDIV?", "0,30,0");
      ASSERT_EQ(f.read(*b.eq, b.id), 0);
      ASSERT_EQ(f.row(*b.eq), 8) << "30 minutes is the ninth division";
      b.inst.Reply(":DISP:TREN:TDIV?", garble);
      int result = 0;
      EXPECT_NO_THROW(result = f.read(*b.eq, b.id));
      EXPECT_EQ(result, 1);
      EXPECT_EQ(f.row(*b.eq), 8);
    }
  }
}

// ---- A point in time "y,mo,d,h,mi,s" of an integration's real-time window ----------------------------

// Each row twice: the start garbled, and the end garbled while the start
// answers another time (the window is kept whole, not half read).
TEST(GroupReplyShapes, APointInTimeReplyOfNoDateFailsAndTheWindowStaysWhole) {
  const Shape point{
      "2026,12,17,8,30,15",
      "2030,1,2,3,4,5",
      {"2026", "2026,12", "2026,12,17,8,30,X", "70000,12,17,8,30,15", "10000,12,17,8,30,15", "2026,13,17,8,30,15",
       "2026,12,32,8,30,15", "2026,12,17,24,30,15", "2026,12,17,8,60,15", "2026,12,17,8,30,60", "-1,12,17,8,30,15",
       "2026,12,17,8,30,15,0", "NAN,NAN,NAN,NAN,NAN,NAN", "MAYBE", ""}};
  const Values window = Join({2026, 12, 17, 8, 30, 15}, {2026, 12, 17, 8, 30, 15});
  struct Family {
    const char* family;
    const char* start;
    const char* end;
    std::function<int(CEquipment&, int)> read;
    std::function<Values(CEquipment&)> fields;
  };
  const Family families[] = {
      {"QX600", ":INTEG:RTIM:STAR?", ":INTEG:RTIM:END?",
       [](CEquipment& eq, int id) { return As<CEqQX600>(eq).Integrate.QueryRtime(eq, id); },
       [](CEquipment& eq) {
         const auto& r = As<CEqQX600>(eq).Integrate;
         return Join(Words(r.RealTimeStart), Words(r.RealTimeEnd));
       }},
      {"QX7300", ":INTEG:RTIM1:STAR?", ":INTEG:RTIM1:END?",
       [](CEquipment& eq, int id) { return records::integrate::QueryRtime(eq, id, As<CEqQX7300>(eq).Integrate, 1); },
       [](CEquipment& eq) {
         const auto& r = As<CEqQX7300>(eq).Integrate;
         return Join(Words(r.RealTimeStart[0]), Words(r.RealTimeEnd[0]));
       }},
      {"QX8500", ":INTEG:RTIM:STAR?", ":INTEG:RTIM:END?",
       [](CEquipment& eq, int id) { return As<CEqQX8500>(eq).Integrate.QueryRtime(eq, id); },
       [](CEquipment& eq) {
         const auto& r = As<CEqQX8500>(eq).Integrate;
         return Join(Words(r.RtimeStart), Words(r.RtimeEnd));
       }},
      {"QX9600", ":INTEG:RTIM1:STAR?", ":INTEG:RTIM1:END?",
       [](CEquipment& eq, int id) { return As<CEqQX9600>(eq).Integrate.QueryRtime(eq, id, 1); },
       [](CEquipment& eq) {
         const auto& w = As<CEqQX9600>(eq).Integrate.RTime[0];
         return Join(Words(w[0]), Words(w[1]));
       }},
  };
  std::vector<Held> rows;
  for (const Family& f : families) {
    rows.push_back({f.family, "real-time start", {f.start}, {f.end}, f.read, f.fields, window});
    rows.push_back({f.family, "real-time end", {f.end}, {f.start}, f.read, f.fields, window});
  }
  ExpectEveryGarbleKept(point, rows);
}

// ---- A switch the instrument answers "ON"/"OFF" (or 1/0), spelt one way ------------------------------

TEST(GroupReplyShapes, ASwitchReplyThatNamesNoStateFailsAndTheSwitchStays) {
  const Shape onOff{"ON", "", {"MAYBE", "on", "On", "2", "-1", "1.0", "ON,OFF", "NAN", ""}};
  const auto one = [](int v) { return Values{v}; };
  ExpectEveryGarbleKept(
      onOff, {{"QX600",
               "frequency filter",
               {":INP:FILT:FREQ:ELEM1?"},
               {},
               [](CEquipment& eq, int id) { return As<CEqQX600>(eq).Input.Elements[0].QueryFreqFilter(eq, id); },
               [&](CEquipment& eq) { return one(As<CEqQX600>(eq).Input.Elements[0].FreqFilter); },
               {1}},
              {"QX600",
               "voltage auto range",
               {":INP:VOLT:AUTO:ELEM1?"},
               {},
               [](CEquipment& eq, int id) { return As<CEqQX600>(eq).Input.Elements[0].QueryVoltageRangeAuto(eq, id); },
               [&](CEquipment& eq) { return one(As<CEqQX600>(eq).Input.Elements[0].VoltageRangeAuto); },
               {1}},
              {"QX7300",
               "voltage auto range",
               {":INP:VOLT:AUTO:ELEM1?"},
               {},
               [](CEquipment& eq, int id) { return As<CEqQX7300>(eq).Input.Elements[0].QueryVoltageRangeAuto(eq, id); },
               [&](CEquipment& eq) { return one(As<CEqQX7300>(eq).Input.Elements[0].VoltageRangeAuto); },
               {1}},
              {"QX7300",
               "NULL",
               {":INP:NULL:STAT?"},
               {},
               [](CEquipment& eq, int id) { return As<CEqQX7300>(eq).Input.QueryNull(eq, id, false); },
               [&](CEquipment& eq) { return one(As<CEqQX7300>(eq).Input.Null); },
               {1}},
              {"QX8500",
               "voltage auto range",
               {":INP:VOLT:AUTO:ELEM1?"},
               {},
               [](CEquipment& eq, int id) { return As<CEqQX8500>(eq).Input.Elements[0].QueryVoltageRangeAuto(eq, id); },
               [&](CEquipment& eq) { return one(As<CEqQX8500>(eq).Input.Elements[0].VoltageRangeAuto); },
               {1}},
              {"QX8500",
               "motor speed auto range",
               {":MOT:SPE:AUTO?"},
               {},
               [](CEquipment& eq, int id) { return As<CEqQX8500>(eq).Motor.QuerySpeedAuto(eq, id); },
               [&](CEquipment& eq) { return one(As<CEqQX8500>(eq).Motor.SpeedAuto); },
               {1}},
              {"QX8500",
               "NULL",
               {":INP:NULL?"},
               {},
               [](CEquipment& eq, int id) { return As<CEqQX8500>(eq).Input.QueryNull(eq, id, false); },
               [&](CEquipment& eq) { return one(As<CEqQX8500>(eq).Input.Null); },
               {1}},
              {"QX9600",
               "voltage auto range",
               {":INP:VOLT:AUTO:ELEM1?"},
               {},
               [](CEquipment& eq, int id) { return As<CEqQX9600>(eq).Input.Element[0].QueryVoltageRangeAuto(eq, id); },
               [&](CEquipment& eq) { return one(As<CEqQX9600>(eq).Input.Element[0].VoltageRangeAuto); },
               {1}},
              {"QX9600",
               "anti-aliasing filter",
               {":INP:FILT:LINE:AAF:ELEM1?"},
               {},
               [](CEquipment& eq, int id) { return As<CEqQX9600>(eq).Input.Element[0].QueryAAFilter(eq, id); },
               [&](CEquipment& eq) { return one(As<CEqQX9600>(eq).Input.Element[0].AAFilter); },
               {1}},
              {"QX9600",
               "NULL",
               {":INP:NULL:STAT?"},
               {},
               [](CEquipment& eq, int id) { return As<CEqQX9600>(eq).Input.QueryNull(eq, id, true); },
               [&](CEquipment& eq) { return one(As<CEqQX9600>(eq).Input.Null); },
               {1}},
              {"QX9600",
               "advanced line filter",
               {":INP:FILT:LINE:ADV?"},
               {},
               [](CEquipment& eq, int id) { return As<CEqQX9600>(eq).Input.QueryLineFilterAdvanced(eq, id); },
               [&](CEquipment& eq) { return one(As<CEqQX9600>(eq).Input.LineFilterAdvance); },
               {1}},
              {"QX9600",
               "AUX auto range",
               {":AUX1:AUTO?"},
               {},
               [](CEquipment& eq, int id) { return As<CEqQX9600>(eq).Aux.QueryAuto(eq, id, 1); },
               [&](CEquipment& eq) { return one(As<CEqQX9600>(eq).Aux.Channels[0].Auto); },
               {1}}});
}

// ---- A screen colour "r,g,b", each 0 to 255 ----------------------------------------------------------

// The cursor's colour garbled while the others answer another colour: no
// colour is kept, nor one cut to 8 bits.
TEST(GroupReplyShapes, AColourReplyOfNoColourFailsAndEveryColourStays) {
  const Shape colour{
      "10,20,30",
      "40,50,60",
      {"300,0,0", "0,256,0", "0,0,-1", "10,20", "10,20,X", "10,20,30,40", "10.5,20,30", "NAN,NAN,NAN", "MAYBE", ""}};
  const int rgb = 10 | 20 << 8 | 30 << 16;
  ExpectEveryGarbleKept(
      colour, {{"QX8500",
                "graph colours",
                {":SYST:LCD:COL:GRAP:CURS?"},
                {":SYST:LCD:COL:GRAP:BACK?", ":SYST:LCD:COL:GRAP:GRAT?", ":SYST:LCD:COL:GRAP:U1?",
                 ":SYST:LCD:COL:GRAP:I1?", ":SYST:LCD:COL:GRAP:U2?", ":SYST:LCD:COL:GRAP:I2?", ":SYST:LCD:COL:GRAP:U3?",
                 ":SYST:LCD:COL:GRAP:I3?", ":SYST:LCD:COL:GRAP:U4?", ":SYST:LCD:COL:GRAP:I4?"},
                [](CEquipment& eq, int id) { return As<CEqQX8500>(eq).System.QueryLcdColorGraphColor(eq, id); },
                [](CEquipment& eq) {
                  const auto& c = As<CEqQX8500>(eq).System.GraphColor;
                  return Values{c[0], c[1], c[2], c[3], c[4]};
                },
                {rgb, rgb, rgb, rgb, rgb}}});
}

}  // namespace
