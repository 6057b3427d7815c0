#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "SimHarness.h"

namespace sim_qx7300_measure_test {

using simtest::Client;
using simtest::Exchange;
using simtest::expectExchanges;
using simtest::kNoError;
using simtest::lastError;
using simtest::LoggedIn;

// The QX7300 profiles' integration, output, computation, motor, rate and
// clock commands.
namespace {

const QString kAllOptions = QStringLiteral("/OPT:G6,DT,DA,MTR,AUX,HS,EX");

}  // namespace

TEST(SimQx7300Measure, SettingsAnswerInTheirReplyForms) {
  LoggedIn f("QX7306E", {kAllOptions, "/STRICT"});
  ASSERT_TRUE(f.started);
  expectExchanges(f.client, {
      {":INTEG:MODE rcon", ":INTEG:MODE?", "RCON"},
      {":INTEG:RTIM2:STAR 2024,5,31,13,0,0", ":INTEG:RTIM2:STAR?", "2024,5,31,13,0,0"},
      {"", ":INTEG:RTIM1:STAR?", "2001,1,1,0,0,0"},
      {":INTEG:TIM3 1,30,0", ":INTEG:TIM3?", "1,30,0"},
      {":INTEG:WPTY:ELEM2 SOLD", ":INTEG:WPTY?", "CHAR,SOLD,CHAR,CHAR,CHAR,CHAR"},
      {":INTEG:QMOD:ELEM6 rmean", ":INTEG:QMOD:ELEM6?", "RMEAN"},
      // A function without orders keeps none, as in the setup blocks.
      {":NUM:NORM:ITEM1000 urms,1,tot", ":NUM:NORM:ITEM1000?", "URMS,1"},
      {":NUM:NORM:ITEM998 uk,1,tot", ":NUM:NORM:ITEM998?", "UK,1,TOT"},
      {"", ":NUM:NORM:ITEM999?", "NONE"},
      {":NUM:NORM:NUM 15;:NUM:NORM:NUM ALL", ":NUM:NORM:NUM?", "1000"},
      {":NUM:HSP:ITEM30 TORQ", ":NUM:HSP:ITEM30?", "TORQ"},
      {":NUM:LIST:ITEM64 I,SIGMC", ":NUM:LIST:ITEM64?", "I,SIGMC"},
      {":NUM:LIST:ORD 50", ":NUM:LIST:ORD?", "50"},
      {":WAV:TRAC aux2", ":WAV:TRAC?", "AUX2"},
      {"", ":WAV:LENG?", "1602"},
      {":MEAS:EVEN3:NAME \"a\"\"b\"", ":MEAS:EVEN3:NAME?", "\"a\"\"b\""},
      {":MEAS:EVEN8:EXPR:LIM2 gr,1", ":MEAS:EVEN8:EXPR:LIM2?", "GR,1.0000E+00"},
      {"", ":MEAS:EVEN8:EXPR:LIM1?", "OFF,0.0000E+00"},
      {":MEAS:EVEN2:EXPR:COND 3,and,5", ":MEAS:EVEN2:EXPR:COND?", "3,AND,5"},
      {":MEAS:EVEN2:EXPR:TYPE COND", ":MEAS:EVEN2:EXPR:STR?", "\"E3 AND E5\""},
      {":MEAS:EVEN1:EXPR:ITEM P,SIGMA,TOT;:MEAS:EVEN1:EXPR:LIM1 LEQ,-2.5", ":MEAS:EVEN1:EXPR:STR?",
       "\"P,SIGMA,TOT <= -2.5000E+00\""},
      {":MEAS:FUNC20:UNIT \"\"\"W\"", ":MEAS:FUNC20:UNIT?", "\"\"\"W\""},
      {":MEAS:EFF:ETA4 PM,pc", ":MEAS:EFF:ETA4?", "PM,PC"},
      {":MEAS:EFF:UDEF2 P1,P2", ":MEAS:EFF:UDEF2?", "P1,P2,NONE,NONE"},
      {":MEAS:PC:P2 0.25", ":MEAS:PC:P2?", "2.5000E-01"},
      {":MEAS:SQF TYPE3", ":MEAS:SQF?", "TYPE3"},
      {":MOT:SPE:PRAN 1000,5", ":MOT:SPE:PRAN?", "1.0000E+03,5.0000E+00"},
      {":MOT:TORQ:RANG 5", ":MOT:TORQ:RANG?", "5.0E+00"},
      {":MOT:SYNC none", ":MOT:SYNC?", "NONE"},
      {":MOT:PM:UNIT \"k\"\"W\"", ":MOT:PM:UNIT?", "\"k\"\"W\""},
      {":MOT:EANG:CORR:VAL -3.456", ":MOT:EANG:CORR:VAL?", "-3.46"},
      {":MOT:TORQ:RATE:UPP 2.5,1000", ":MOT:TORQ:RATE:UPP?", "2.5000E+00,1.0000E+03"},
      {":MOT:SPE:LSC:CALC:P2Y 7", ":MOT:SPE:LSC:CALC:P2Y?", "7.0000E+00"},
      {":RATE 1", ":RATE?", "1.00E+00"},
      {":RATE:AUTO:TIM 20", ":RATE:AUTO:TIM?", "20"},
  });
  EXPECT_EQ(f.client.query(":SIM:UNKN?"), "0");
}

TEST(SimQx7300Measure, DefaultsComeBackWithReset) {
  LoggedIn f("QX7304E", {kAllOptions});
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  const QList<Exchange> defaults = {
      {"", ":INTEG:MODE?;IND?;STAT?;TIM1?;RTIM4:END?", "NORM;0;RES;0,0,0;2001,1,1,0,0,0"},
      {"", ":INTEG:WPTY?;QMOD?", "CHAR,CHAR,CHAR,CHAR;RMS,RMS,RMS,RMS"},
      {"", ":NUM:FORM?;:NUM:NORM:NUM?;:NUM:HSP:NUM?;:NUM:LIST:NUM?;ORD?", "ASC;1000;30;64;100"},
      {"", ":WAV:TRAC?;STAR?;END?;LENG?", "U1;0;0;1602"},
      {"", ":MEAS:AVER:COUN?;:MEAS:EFF:ETA1?;:MEAS:EVEN1:EXPR:STR?", "2;OFF,OFF;\"\""},
      {"", ":MEAS:EVEN5:EXPR:LIM1?;:MEAS:SAMP?;:MEAS:SYNC?", "OFF,0.0000E+00;AUTO;MAST"},
      {"", ":MOT:PM:SCAL?;:MOT:SPE:SCAL?;:MOT:TORQ:SCAL?;:MOT:POLE?", "1.0000;1.0000;1.0000;1"},
      {"", ":RATE:AUTO:TIM?", "1"},
  };
  expectExchanges(c, defaults);
  c.send(":INTEG:MODE CONT;IND 1;TIM1 1,0,0;:INTEG:STAR 2;:NUM:FORM FLO;:WAV:END 100;:MEAS:AVER:COUN 9;"
         ":MOT:POLE 4;:RATE:AUTO:TIM 5;:MEAS:EFF:ETA1 P1,P2");
  EXPECT_EQ(c.query(":INTEG:STAT?;:NUM:FORM?;:MOT:POLE?"), "RES,STAR,RES,RES;FLO;4");
  c.send("*RST");
  expectExchanges(c, defaults);
}

// What the instrument lacks (an option, its kind, an element, an event) is
// refused, counted in strict mode; values outside its lists are illegal.
TEST(SimQx7300Measure, StrictModeRefusesWhatTheInstrumentLacks) {
  testsim::SimProcess sim;
  ASSERT_TRUE(sim.start({"/EQ:QX7302,QX7304E,QX7301", "/PORT:0", "/STRICT", "/OPT:FQ,DT|G5,MTR,HS|"}));
  struct Case {
    QByteArray query;
    bool answered[3];
  };
  const Case cases[] = {
      {":MEAS:FREQ:ITEM1?", {false, false, true}},  // every frequency is measured anyway
      {":MEAS:DM:MODE?", {true, true, false}},  // the E kind has the delta computation as standard
      {":MOT:POLE?", {false, true, false}},
      {":MOT:EANG:STAT?", {false, true, false}},
      {":NUM:HSP:NUM?", {false, true, false}},
      {":NUM:LIST:ORD?", {false, true, false}},
      {":RATE:AUTO:TIM?", {false, true, false}},
      {":INTEG:MODE?", {true, true, true}},
  };
  for (int i = 0; i < 3; ++i) {
    Client c;
    ASSERT_TRUE(c.connectAndLogin(sim.simPort(i)));
    c.send(":COMM:HEAD OFF");
    int refused = 0;
    for (const Case& k : cases) {
      refused += k.answered[i] ? 0 : 1;
      c.send(k.query);
      const QByteArray first = lastError(c);
      if (k.answered[i]) {
        EXPECT_NE(first.left(4), "-113") << i << k.query.constData();
        EXPECT_EQ(c.readLine(), kNoError) << i << k.query.constData();
      } else {
        EXPECT_EQ(first, "-113,\"Undefined header\"") << i << k.query.constData();
      }
    }
    EXPECT_EQ(c.query(":SIM:UNKN?").split(',').value(0).toInt(), refused) << i;
  }

  Client c;
  ASSERT_TRUE(c.connectAndLogin(sim.simPort(0)));  // kind 7, two elements, no motor
  for (const char* beyond : {":INTEG:TIM3?", ":MEAS:EVEN9:STAT?", ":NUM:NORM:ITEM1001?", ":MEAS:FUNC21:NAME?"}) {
    c.send(beyond);
    EXPECT_EQ(lastError(c), "-114,\"Header suffix out of range\"") << beyond;
  }
  const QByteArray illegal[] = {
      ":RATE AUTO",                  // the E and R kinds only
      ":MEAS:EFF:ETA1 PM,OFF",       // the motor option
      ":MEAS:EFF:ETA1 P3,OFF",       // a third element
      ":MEAS:EFF:ETA1 PB,OFF",       // sum group B needs four elements
      ":WAV:TRAC SPE",               // the motor option
      ":MEAS:EVEN1:EXPR:COND 9",     // events 1 to 8
      ":MEAS:EVEN1:EXPR:COND 1,AND",
      ":MEAS:AVER:TYPE LIN;:MEAS:AVER:COUN 4",  // linear averaging counts from 8
      ":INTEG:STAR 1",               // element lists only in independent mode
      ":MEAS:FUNC1:NAME \"a\tb\"",
  };
  for (const QByteArray& set : illegal) {
    c.send(set);
    EXPECT_EQ(lastError(c), "-224,\"Illegal parameter value\"") << set.constData();
  }
  EXPECT_EQ(c.query(":RATE?;:MEAS:EFF:ETA1?;:WAV:TRAC?;:INTEG:STAT?"), "500.0E-03;OFF,OFF;U1;RES");
  EXPECT_EQ(c.query(":SIM:UNKN?").split(',').value(0).toInt(), 6);  // the six refusals above
}

TEST(SimQx7300Measure, IntegrationStartsStopsAndResets) {
  LoggedIn f("QX7304");
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  struct Step {
    QByteArray command, states, error;
  };
  const QByteArray conflict = "-221,\"Settings conflict\"";
  const Step steps[] = {
      {":INTEG:STOP", "RES", conflict},  // nothing runs
      {":INTEG:STAR", "STAR", kNoError},
      {":INTEG:STAR", "STAR", conflict},
      {":INTEG:RES", "STAR", conflict},  // running
      {":INTEG:STOP", "STOP", kNoError},
      {":INTEG:STAR", "STAR", kNoError},  // goes on
      {":INTEG:STOP;:INTEG:RES", "RES", kNoError},
      // Independent: per element, with element lists.
      {":INTEG:IND 1;:INTEG:STAR 1,3", "STAR,RES,STAR,RES", kNoError},
      {":INTEG:STOP 3", "STAR,RES,STOP,RES", kNoError},
      {":INTEG:RES 1,3", "STAR,RES,STOP,RES", conflict},  // element 1 runs
      {":INTEG:RES 3;:INTEG:STAR 2", "STAR,STAR,RES,RES", kNoError},
      {":INTEG:STAR 2,4", "STAR,STAR,RES,RES", conflict},
  };
  for (const Step& s : steps) {
    c.send(s.command);
    EXPECT_EQ(lastError(c), s.error) << s.command.constData();
    EXPECT_EQ(c.query(":INTEG:STAT?"), s.states) << s.command.constData();
  }
  EXPECT_EQ(c.query(":INTEG:STAT? 2;STAT? 3"), "STAR;RES");
}

// Runs end by the instrument's clock: a NORM run at its timer, an R mode
// run waits for its start point and ends at its end point.
TEST(SimQx7300Measure, IntegrationRunsEndByTheClock) {
  LoggedIn f("QX7302E");
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  struct Step {
    QByteArray command, states;
  };
  const Step steps[] = {
      {":SIM:CLOC 2024,5,31,12,0,0;:INTEG:TIM1 0,0,10;:INTEG:STAR;:SIM:CLOC:ADV 5", "STAR"},
      {":SIM:CLOC:ADV 6", "TIM"},
      {":INTEG:RES;:INTEG:MODE CONT;:INTEG:STAR;:SIM:CLOC:ADV 3600", "STAR"},  // continuous: goes on
      {":INTEG:STOP;:INTEG:RES;:INTEG:MODE RNOR;:SIM:CLOC 2024,5,31,12,0,0", "RES"},
      {":INTEG:RTIM1:STAR 2024,5,31,12,1,0;:INTEG:RTIM1:END 2024,5,31,12,2,0;:INTEG:STAR", "READ"},
      {":SIM:CLOC:ADV 60", "STAR"},
      {":SIM:CLOC:ADV 60", "TIM"},
      {":INTEG:STAR", "TIM"},  // refused: the run is over
      // A stopped run keeps its time: 4 s, stop, 4 s, then 2 more end it.
      {":INTEG:RES;:INTEG:MODE NORM;:INTEG:STAR;:SIM:CLOC:ADV 4;:INTEG:STOP;:SIM:CLOC:ADV 100;:INTEG:STAR;"
       ":SIM:CLOC:ADV 4",
       "STAR"},
      {":SIM:CLOC:ADV 3", "TIM"},
  };
  for (const Step& s : steps) {
    c.send(s.command);
    EXPECT_EQ(c.query(":INTEG:STAT?"), s.states) << s.command.constData();
  }
  EXPECT_EQ(lastError(c), "-221,\"Settings conflict\"");
  EXPECT_EQ(lastError(c), kNoError);
}

TEST(SimQx7300Measure, HooksPutElementsInErrorRaiseEventsAndFailTheNextStart) {
  LoggedIn f("QX7303");
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  c.send(":INTEG:STAR;:SIM:INTEG:ERR");
  EXPECT_EQ(c.query(":INTEG:STAT?"), "ERR");
  c.send(":INTEG:RES;:INTEG:IND 1;:SIM:INTEG:ERR 2");
  EXPECT_EQ(c.query(":INTEG:STAT?"), "RES,ERR,RES");
  c.send(":INTEG:RES");

  c.query(":STAT:EESR?");
  c.send(":SIM:EVEN 32768");
  EXPECT_EQ(c.query(":STAT:EESR?").toInt() & 0x8000, 0x8000);
  EXPECT_EQ(c.query(":STAT:EESR?").toInt() & 0x8000, 0);  // read and cleared

  // The armed error comes instead of the next start, once.
  for (const char* code : {"846", "887", "88"}) {
    c.send(QByteArray(":SIM:INTEG:FAIL ") + code);
    EXPECT_EQ(c.query(":SIM:INTEG:FAIL?"), code);
    c.send(":INTEG:STAR");
    EXPECT_EQ(lastError(c).split(',').value(0), code);
    EXPECT_EQ(c.query(":INTEG:STAT?;:SIM:INTEG:FAIL?"), "RES,RES,RES;0") << code;
    c.send(":INTEG:STAR 1");
    EXPECT_EQ(c.query(":INTEG:STAT?"), "STAR,RES,RES") << code;
    c.send(":INTEG:STOP 1;:INTEG:RES 1");
  }
  EXPECT_EQ(lastError(c), kNoError);
}

// A rate set moves the update period: with a period of ten minutes the
// update bit comes only after the rate set it to 100 ms.
TEST(SimQx7300Measure, RateSetMovesTheUpdatePeriod) {
  LoggedIn f("QX7302E", {"/UPDATE:600000"});
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  c.query(":STAT:EESR?");
  EXPECT_EQ(c.query(":STAT:EESR?").toInt() & 1, 0);
  c.send(":RATE 100.0E-03");
  EXPECT_EQ(c.query(":SIM:UPD?;:RATE?"), "100;100.0E-03");
  bool updated = false;
  QElapsedTimer waited;
  waited.start();
  while (!updated && waited.elapsed() < 10000) updated = (c.query(":STAT:EESR?").toInt() & 1) != 0;
  EXPECT_TRUE(updated);
  c.send(":RATE auto");
  EXPECT_EQ(c.query(":SIM:UPD?;:RATE?"), "1000;AUTO");
  c.send(":SIM:UPD 50");  // still sets the period directly
  EXPECT_EQ(c.query(":SIM:UPD?;:RATE?"), "50;AUTO");
  c.send(":RATE 0.05");
  EXPECT_EQ(c.query(":RATE?"), "50.0E-03");
}

// Under an AUTO rate the integration mode, auto calibration and watt-hour
// types answer their first value and the sampling clock "AUTO" runs on
// clock C; what was set comes back with another rate.
TEST(SimQx7300Measure, AutoRateAnswersLiveValues) {
  LoggedIn f("QX7302R");
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  c.send(":INTEG:MODE CONT;ACAL 1;WPTY:ELEM2 SOLD;:MEAS:SAMP AUTO");
  const QByteArray query = ":INTEG:MODE?;ACAL?;WPTY?;WPTY:ELEM2?;:MEAS:SAMP?";
  EXPECT_EQ(c.query(query), "CONT;1;CHAR,SOLD;SOLD;AUTO");
  c.send(":RATE AUTO");
  EXPECT_EQ(c.query(query), "NORM;0;CHAR,CHAR;CHAR;CLKC");
  c.send(":MEAS:SAMP CLKA;:INTEG:MODE RNOR");
  EXPECT_EQ(c.query(":MEAS:SAMP?;:INTEG:MODE?"), "CLKA;NORM");
  c.send(":RATE 500E-3;:MEAS:SAMP AUTO");
  EXPECT_EQ(c.query(query), "RNOR;1;CHAR,SOLD;SOLD;AUTO");
  EXPECT_EQ(lastError(c), kNoError);
}

TEST(SimQx7300Measure, ClockAnswersDateAndTimeAndErrorClearEmptiesTheQueue) {
  LoggedIn f("QX7301");
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  c.send(":SIM:CLOC 2024,5,31,13,45,7");
  EXPECT_EQ(c.query(":SYST:DATE?"), "\"24/05/31\"");
  // The clock runs on in real time: allow the seconds to have moved.
  EXPECT_EQ(c.query(":SYST:TIME?").left(7), "\"13:45:");
  c.send(":SIM:CLOC 2024,12,31,23,59,59;:SIM:CLOC:ADV 1");
  EXPECT_EQ(c.query(":SYST:DATE?"), "\"25/01/01\"");
  EXPECT_EQ(c.query(":SYST:TIME?").left(7), "\"00:00:");
  c.send(":SIM:CLOC 2024,2,30,0,0,0");
  c.send(":INTEG:STOP");
  c.send(":SYST:ECL");
  EXPECT_EQ(lastError(c), kNoError);
}

}  // namespace sim_qx7300_measure_test
