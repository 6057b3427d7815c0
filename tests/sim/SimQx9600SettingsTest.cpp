#include <gtest/gtest.h>

#include "SimHarness.h"

namespace sim_qx9600_settings_test {

using simtest::Client;
using simtest::Exchange;
using simtest::expectExchanges;
using simtest::expectRefused;
using simtest::kNoError;
using simtest::lastError;
using simtest::LoggedIn;

namespace {

// A seven-element instrument with every option and mixed input modules: a
// 30 A module on elements 1 to 3, the 5 A module on 4 and 5, the
// current-sensor module on 6 and 7.
const QStringList kFull = {"/OPT:G7,DA20,MTR1,MTR2,DS",
                           "/MODULES:531901,531901,531901,531902,531902,531903,531903", "/STRICT"};

}  // namespace

TEST(SimQx9600Settings, SetsAnswerInTheInstrumentsReplyForms) {
  LoggedIn f("QX9607", kFull);
  ASSERT_TRUE(f.started);
  expectExchanges(f.client, {
      // Another spelling of a number is stored as the token of equal value.
      {":UPD:RATE 1", ":UPD:RATE?", "1.00E+00"},
      {":UPD:AUTO:TIM 10", ":UPD:AUTO:TIM?", "10"},
      {":DISP:WAVE:TDIV 0.002", ":DISP:WAVE:TDIV?", "2.00E-03"},
      {":AUX5:RANG 10", ":AUX5:RANG?", "10.0E+00"},
      {":MOT4:FILT:NOIS:TORQ 1e5", ":MOT4:FILT:NOIS:TORQ?", "100.0E+03"},
      {":HARM2:POIN 1024", ":HARM2:POIN?", "1024"},
      // Items.
      {":NUM:NORM:ITEM1000 uk,sigm,tot", ":NUM:NORM:ITEM1000?", "UK,SIGMA,TOT"},
      {":AOUT:NORM:CHAN20 P,7", ":AOUT:NORM:CHAN20?", "P,7"},
      {":DISP:TREN4:ITEM16:FUNC I,SIGMC,DC", ":DISP:TREN4:ITEM16:FUNC?", "I,SIGMC,DC"},
      {":DISP:BAR3:ITEM2 NONE", ":DISP:BAR3:ITEM2?", "NONE"},
      // Quoted texts with their quotes doubled.
      {":MEAS:FUNC20:NAME \"a\"\"b\"", ":MEAS:FUNC20:NAME?", "\"a\"\"b\""},
      {":MOT3:SPE:UNIT \"U/min\"", ":MOT3:SPE:UNIT?", "\"U/min\""},
      // Times, real times, pairs, lists.
      {":AOUT:NORM:IRT 10,5,0", ":AOUT:NORM:IRT?", "10,5,0"},
      {":INTEG:RTIM7:STAR 2026,3,4,5,6,7", ":INTEG:RTIM7:STAR?", "2026,3,4,5,6,7"},
      {":DISP:TREN:TDIV 0,30,0", ":DISP:TREN:TDIV?", "0,30,0"},
      {":MEAS:EVEN8:EXPR:LIM2 geq,1.5", ":MEAS:EVEN8:EXPR:LIM2?", "GEQ,1.5000E+00"},
      {":MEAS:EVEN1:EXPR:COND 1,and,3", ":MEAS:EVEN1:EXPR:COND?", "1,AND,3"},
      {":MEAS:EFF:ETA4 pm4,udef2", ":MEAS:EFF:ETA4?", "PM4,UDEF2"},
      {":MEAS:EFF:UDEF2 P7,PC,PM,NONE", ":MEAS:EFF:UDEF2?", "P7,PC,PM,NONE"},
      {":MOT3:TORQ:RATE:UPP 40,12E3", ":MOT3:TORQ:RATE:UPP?", "4.0000E+01,1.2000E+04"},
      {":INP:MTR2:CONF doub", ":INP:MTR2:CONF?", "DOUB"},
      {":INP:MTR1:CONF sing,anal", ":INP:MTR1:CONF?", "SING,ANAL"},
      {":DISP:CONF trend,bar3", ":DISP:CONF?", "TREN1,BAR3"},
      {":DISP:NUM2:NORM:VAL16:PAGE 12", ":DISP:NUM2:NORM:VAL16:PAGE?", "12"},
      {":INP:SYNC:ELEM3 z3", ":INP:SYNC:ELEM3?", "Z3"},
      {":UPD:TRIG:SOUR i7", ":UPD:TRIG:SOUR?", "I7"},
      {":ACQ:STR:STAT ON", ":ACQ:STR:STAT?", "1"},
      // Ranges in the crest factor's group; "A6" answers as it was set.
      {":INP:CFAC a6;:INP:VOLT:RANG:ELEM7 500", ":INP:CFAC?;:INP:VOLT:RANG:ELEM7?", "A6;500.00E+00"},
      {":INP:FILT:LINE:ELEM1 1E3", ":INP:FILT:LINE:ELEM1?", "1.0000E+03"},
  });
  Client& c = f.client;
  expectRefused(c, ":INP:VOLT:RANG:ELEM1 1000", ":INP:VOLT:RANG:ELEM1?", "750.0E-03");  // a crest-factor-3 range
  expectRefused(c, ":MOT1:PM:UNIT \"a\001\"", ":MOT1:PM:UNIT?", "\"W\"");
  expectRefused(c, ":DISP:TREN:TDIV 0,2,0", ":DISP:TREN:TDIV?", "0,30,0");
  expectRefused(c, ":AOUT:NORM:CHAN1 URMS,8", ":AOUT:NORM:CHAN1?", "NONE");
  expectRefused(c, ":MEAS:EVEN2:EXPR:COND 1,XOR,2", ":MEAS:EVEN2:EXPR:COND?", "1");
  expectRefused(c, ":MEAS:EFF:ETA1 UDEF1,PM9", ":MEAS:EFF:ETA1?", "OFF,OFF");
  EXPECT_EQ(c.query(":SIM:UNKN?").split(',').value(0), "0");
  c.send(":COMM:VERB OFF;:COMM:HEAD ON");
  EXPECT_EQ(c.query(":MEAS:FUNC20:NAME?"), ":MEAS:FUNC20:NAME \"a\"\"b\"");
}

// The frequency filter and its low-pass form are one filter; order pairs
// start ordered and a lowest above the highest is refused.
TEST(SimQx9600Settings, TheLowPassFormIsTheFrequencyFilterAndOrderPairsStayOrdered) {
  LoggedIn f("QX9607", kFull);
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  c.send(":INP:FILT:FREQ:ELEM1 100");
  EXPECT_EQ(c.query(":INP:FILT:FREQ:LPF:ELEM1?"), c.query(":INP:FILT:FREQ:ELEM1?"));
  EXPECT_NE(c.query(":INP:FILT:FREQ:LPF:ELEM1?"), "OFF");
  c.send(":INP:FILT:FREQ:LPF:ELEM1 OFF");
  EXPECT_EQ(c.query(":INP:FILT:FREQ:ELEM1?"), "OFF");
  for (const char* pair : {":HARM1:ORD", ":HARM2:ORD"}) {
    const QByteArray query = QByteArray(pair) + '?';
    const QList<QByteArray> orders = c.query(query).split(',');
    ASSERT_EQ(orders.size(), 2) << pair;
    EXPECT_LE(orders[0].toInt(), orders[1].toInt()) << pair;
    EXPECT_GE(orders[1].toInt(), 1) << pair;
    expectRefused(c, QByteArray(pair) + " 40,30", query, orders.join(','));
  }
  // The bar graph's orders are each held by itself: a first above the last
  // is taken, a last below 10 is not.
  for (const char* pair : {":DISP:BAR1:ORD", ":DISP:BAR4:ORD"}) {
    const QByteArray query = QByteArray(pair) + '?';
    c.send(QByteArray(pair) + " 40,30");
    EXPECT_EQ(c.query(query), "40,30") << pair;
    expectRefused(c, QByteArray(pair) + " 0,9", query, "40,30");
  }
  EXPECT_EQ(lastError(c), kNoError);
}

TEST(SimQx9600Settings, DefaultsComeBackWithReset) {
  LoggedIn f("QX9607", kFull);
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  const QList<Exchange> defaults = {
      {"", ":UPD:RATE?", "500.0E-03"},
      {"", ":INP:CFAC?", "3"},
      {"", ":INP:RLIN?", "1"},
      {"", ":INP:WIR?", "P1W2,P1W2,P1W2,P1W2,P1W2,P1W2,P1W2"},
      {"", ":INP:MTR1:CONF?", "SING,PULS"},
      {"", ":MOT2:POLE?", "2"},
      {"", ":MOT1:SPE:RANG?", "20.0E+00"},
      {"", ":MOT1:SSP?", "I1"},
      {"", ":MOT4:SYNC?", "I7"},  // row 13 of the source list
      {"", ":MOT1:PM:UNIT?", "\"W\""},
      {"", ":MOT3:TORQ:PRAN?", "5.0000E+01,-5.0000E+01"},
      {"", ":MOT1:EANG:TRIG?", "Z1,Z1"},
      {"", ":UPD:MODE?", "CONST"},
      {"", ":DISP:CONF?", "NUM"},
      {"", ":NUM:NORM:ITEM1?", "NONE"},
      {"", ":HARM1:ORD?", "1,100"},
      {"", ":DISP:BAR2:ORD?", "1,100"},
      {"", ":INP:CURR:TERM:ELEM6?", "SENS"},
      {"", ":INP:CURR:RANG:ELEM6?", "5.0E-03"},
      {"", ":MEAS:EVEN3:EXPR:LIM1?", "OFF,0.0000E+00"},
      {"", ":INTEG:MODE?", "NORM"},
  };
  expectExchanges(c, defaults);
  c.send(":UPD:RATE 2;:INP:CFAC 6;:INP:RLIN 0;:INP:WIR P3W4,P1W3,P1W2,P1W2;:INP:MTR1:CONF AUX;:MOT2:POLE 4;"
         ":MOT1:SPE:RANG 1;:MOT1:EANG:STAT 1;:UPD:MODE TRIG;:DISP:CONF WAVE2;:NUM:NORM:ITEM1 U,1;"
         ":INP:CURR:TERM:ELEM6 PROB;:INTEG:MODE CONT");
  EXPECT_EQ(c.query(":INP:CFAC?;:INP:WIR?;:MOT1:EANG:TRIG?;:INP:CURR:RANG:ELEM6?"),
            "6;P3W4,P1W3,P1W2,P1W2;Z1,Z1;PROB,25.0E-03");
  // The update rate sets the update period, and "*RST" brings both back.
  EXPECT_EQ(c.query(":SIM:UPD?"), "2000");
  c.send("*RST");
  expectExchanges(c, defaults);
  EXPECT_EQ(c.query(":SIM:UPD?"), "500");
}

TEST(SimQx9600Settings, ModulesDecideTerminalsRangeGroupsAndSensorCommands) {
  LoggedIn f("QX9607", kFull);
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  expectExchanges(c, {
      {"", ":INP:CURR:TERM:ELEM1?;:INP:CURR:TERM:ELEM4?;:INP:CURR:TERM:ELEM6?", "DIR;DIR;SENS"},
      // Each module's direct ranges, crest factor 3.
      {":INP:CURR:RANG:ELEM1 30", ":INP:CURR:RANG:ELEM1?", "30.0E+00"},
      {":INP:CURR:RANG:ELEM4 5", ":INP:CURR:RANG:ELEM4?", "5.000E+00"},
      // The external input: "EXT" on the others, "PROB" on the sensor module.
      {":INP:CURR:TERM:ELEM1 SENS;:INP:CURR:RANG:ELEM1 EXT,1", ":INP:CURR:RANG:ELEM1?", "EXT,1.00E+00"},
      {":INP:CURR:TERM:ELEM7 PROB;:INP:CURR:RANG:ELEM7 PROB,10", ":INP:CURR:RANG:ELEM7?", "PROB,10.00E+00"},
      // The sensor type picks the sensor module's group: KS1250 (row 2).
      {":INP:CURR:TERM:ELEM6 SENS;:INP:CURR:CT:PRES:ELEM6 KS1250;:INP:CURR:RANG:ELEM6 0.667",
       ":INP:CURR:RANG:ELEM6?", "667.0E-03"},
      // A custom sensor of 5 ohms is the third group.
      {":INP:CURR:CT:PRES:ELEM6 CUST;:INP:CURR:CT:RES:ELEM6 5", ":INP:CURR:RANG:ELEM6?", "200.0E-03"},
      {":INP:CURR:SRAT:ELEM4 10", ":INP:CURR:SRAT:ELEM4?", "10.0000"},
      {":INP:CURR:PROB:RATE:ELEM6 2.5", ":INP:CURR:PROB:RATE:ELEM6?", "2.5000"},
  });
  expectRefused(c, ":INP:CURR:TERM:ELEM6 DIR", ":INP:CURR:TERM:ELEM6?", "SENS");
  expectRefused(c, ":INP:CURR:RANG:ELEM4 30", ":INP:CURR:RANG:ELEM4?", "5.000E+00");
  expectRefused(c, ":INP:CURR:RANG:ELEM7 EXT,10", ":INP:CURR:RANG:ELEM7?", "PROB,10.00E+00");
  // Sensor commands of the other kind of module are not there.
  for (const char* absent : {":INP:CURR:CT:PRES:ELEM1?", ":INP:CURR:PROB:RATE:ELEM4?", ":INP:CURR:SRAT:ELEM6?",
                             ":INP:CURR:SPRE:ELEM7 SHUNT5"}) {
    c.send(absent);
    EXPECT_EQ(lastError(c), "-113,\"Undefined header\"") << absent;
  }
  EXPECT_EQ(c.query(":SIM:UNKN?").split(',').value(0), "4");
}

TEST(SimQx9600Settings, CrestFactorMovesRangesAndRangeSetsTurnAutoOff) {
  LoggedIn f("QX9602", {"/MODULES:531902,531902"});
  ASSERT_TRUE(f.started);
  expectExchanges(f.client, {
      {":INP:VOLT:AUTO:ELEM1 ON;:INP:CURR:AUTO:ELEM1 ON", ":INP:VOLT:AUTO:ELEM1?;:INP:CURR:AUTO:ELEM1?", "1;1"},
      {":INP:VOLT:RANG:ELEM1 15", ":INP:VOLT:AUTO:ELEM1?;:INP:CURR:AUTO:ELEM1?", "0;1"},
      {":INP:CURR:RANG:ELEM1 0.5", ":INP:CURR:AUTO:ELEM1?;:INP:CURR:RANG:ELEM1?", "0;500.0E-03"},
      {":INP:CURR:POJ:ELEM1 5", ":INP:CURR:POJ:ELEM1?", "5.000E+00"},
      // The same positions in the crest factor 6 groups.
      {":INP:CFAC 6", ":INP:VOLT:RANG:ELEM1?;:INP:CURR:RANG:ELEM1?;:INP:CURR:POJ:ELEM1?",
       "7.50E+00;250.0E-03;2.5000E+00"},
      {":INP:CFAC 3", ":INP:VOLT:RANG:ELEM1?", "15.0E+00"},
  });
}

TEST(SimQx9600Settings, WiringTakesOnlyCombinationsOfTheElementsOverLikeModules) {
  LoggedIn f("QX9607", kFull);
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  c.send(":INP:WIR P3W4,P1W3,P1W2,P1W2");
  for (const char* wiring : {":INP:WIR P3W4,P3W4",                  // six of seven elements
                             ":INP:WIR P3W4,P3W4,P1W3",             // eight
                             ":INP:WIR P1W3,P1W3,P1W3,P1W2",        // element 4 (5 A) with element 3 (30 A)
                             ":INP:WIR P1W2,P1W2,P1W2,P1W2,P3W4",   // 5 A with the sensor module
                             ":INP:WIR P1W2,P1W2,P1W2,P1W2,P1W2,P1W2,P1W2,P1W2", ":INP:WIR P2W2,P1W2"})
    expectRefused(c, wiring, ":INP:WIR?", "P3W4,P1W3,P1W2,P1W2");
  expectExchanges(c, {{":INP:WIR p1w2,p1w3,p1w2,p1w2,p3w3", ":INP:WIR?", "P1W2,P1W3,P1W2,P1W2,P3W3"}});
}

// Filters, synchronization sources and harmonic groups reach the whole wiring
// unit; range-side sets do while ranges are linked.
TEST(SimQx9600Settings, UnitSetsReachTheWholeWiringUnit) {
  LoggedIn f("QX9607", kFull);
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  c.send(":INP:WIR P3W4,P1W2,P1W2,P1W2,P1W2");
  struct Case {
    QByteArray set, query, value;  // "%1" the element
    bool linkedOnly;
  };
  const Case cases[] = {
      {":INP:FILT:LINE:ELEM%1 500", ":INP:FILT:LINE:ELEM%1?", "5.0000E+02", false},
      {":INP:FILT:FREQ:ELEM%1 100", ":INP:FILT:FREQ:ELEM%1?", "1.0000E+02", false},
      {":INP:FILT:FAUT:ELEM%1 1.6E3", ":INP:FILT:FAUT:ELEM%1?", "1.6000E+03", false},
      {":INP:SYNC:ELEM%1 I2", ":INP:SYNC:ELEM%1?", "I2", false},
      {":HARM:CONF:ELEM%1 2", ":HARM:CONF:ELEM%1?", "2", false},
      {":INP:VOLT:RANG:ELEM%1 300", ":INP:VOLT:RANG:ELEM%1?", "300.0E+00", true},
      {":INP:CURR:AUTO:ELEM%1 ON", ":INP:CURR:AUTO:ELEM%1?", "1", true},
      {":INP:VOLT:CONF:ELEM%1 600,300", ":INP:VOLT:CONF:ELEM%1?", "300.0E+00,600.0E+00", true},
  };
  for (const char* linkage : {"1", "0"}) {
    c.send(QByteArray("*RST;:INP:WIR P3W4,P1W2,P1W2,P1W2,P1W2;:INP:RLIN ") + linkage);
    for (const Case& k : cases) {
      const QByteArray before = c.query(QByteArray(k.query).replace("%1", "3"));
      c.send(QByteArray(k.set).replace("%1", "2"));
      EXPECT_EQ(c.query(QByteArray(k.query).replace("%1", "2")), k.value) << k.set.constData();
      const bool reaches = !k.linkedOnly || QByteArray(linkage) == "1";
      EXPECT_EQ(c.query(QByteArray(k.query).replace("%1", "3")), reaches ? k.value : before)
          << k.set.constData() << " linkage " << linkage;
      EXPECT_NE(c.query(QByteArray(k.query).replace("%1", "4")), k.value) << k.set.constData();
    }
  }
  EXPECT_EQ(lastError(c), kNoError);
}

TEST(SimQx9600Settings, MotorPairsAnglesAndNullTargetsCouple) {
  LoggedIn f("QX9607", kFull);
  ASSERT_TRUE(f.started);
  expectExchanges(f.client, {
      // A pair serving as AUX inputs answers the AUX token of the trace row.
      {":WAV:TRAC TORQ2", ":WAV:TRAC?", "TORQ2"},
      {":INP:MTR1:CONF AUX", ":WAV:TRAC?", "AUX4"},
      {":WAV:TRAC AUX1", ":WAV:TRAC?", "AUX1"},
      {":INP:MTR1:CONF DOUB", ":WAV:TRAC?", "SPE1"},
      // The motors' angle states pick the trigger tokens: set 0, then 1, then 2.
      {":MOT1:EANG:TRIG Z1,NONE", ":MOT1:EANG:TRIG?", "Z1,NONE"},
      {":MOT3:EANG:STAT 1", ":MOT1:EANG:TRIG?", "Z3,NONE"},
      {":MOT1:EANG:STAT 1", ":MOT1:EANG:TRIG?;:MOT3:EANG:TRIG?", "Z3,Z1;Z1,Z3"},
      // UALL and IALL set every element.
      {":INP:NULL:TARG:UALL HOLD", ":INP:NULL:TARG:U1?;:INP:NULL:TARG:U7?;:INP:NULL:TARG:I7?", "HOLD;HOLD;ON"},
      {":INP:NULL:TARG:IALL off", ":INP:NULL:TARG:I4?", "OFF"},
  });
  expectRefused(f.client, ":MOT1:EANG:TRIG Z1,NONE", ":MOT1:EANG:TRIG?", "Z3,Z1");
}

TEST(SimQx9600Settings, EventExpressionStringFollowsItsParts) {
  LoggedIn f("QX9604");
  ASSERT_TRUE(f.started);
  expectExchanges(f.client, {
      {"", ":MEAS:EVEN1:EXPR:STR?", "\"NONE\""},
      {":MEAS:EVEN1:EXPR:ITEM P,SIGMA;:MEAS:EVEN1:EXPR:LIM1 GEQ,1.5;:MEAS:EVEN1:EXPR:LIM2 LESS,2",
       ":MEAS:EVEN1:EXPR:STR?", "\"P,SIGMA >= 1.5000E+00 AND < 2.0000E+00\""},
      {":MEAS:EVEN1:EXPR:INV 1", ":MEAS:EVEN1:EXPR:STR?", "\"NOT(P,SIGMA >= 1.5000E+00 AND < 2.0000E+00)\""},
      {":MEAS:EVEN2:EXPR:TYPE COND;:MEAS:EVEN2:EXPR:COND 1,OR,3,AND,4", ":MEAS:EVEN2:EXPR:STR?",
       "\"E1 OR E3 AND E4\""},
  });
}

// In strict mode the commands of a missing option and of elements above the
// count are refused and counted.
TEST(SimQx9600Settings, StrictModeRefusesMissingOptionsAndElements) {
  LoggedIn f("QX9601", {"/OPT:G7", "/STRICT"});
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  const QByteArray refused[] = {
      ":AOUT:NORM:CHAN1?", ":AOUT:NORM:IRT 1,0,0", ":MOT1:POLE?", ":INP:MTR1:CONF?", ":AUX1:NAME?",
      ":ACQ:STR:STAT?", ":INP:VOLT:RANG:ELEM2?", ":INP:NULL:TARG:U2 ON", ":HARM:CONF:ELEM2?",
      ":INTEG:TIM2?", ":MEAS:DM:SIGMA?",
  };
  for (const QByteArray& command : refused) {
    c.send(command);
    EXPECT_NE(lastError(c), kNoError) << command.constData();
  }
  EXPECT_EQ(c.query(":SIM:UNKN?").split(',').value(0).toInt(), int(std::size(refused)) - 1);  // INTEG:TIM2: -114
  // With the options, motors 3 and 4 still need MTR2.
  LoggedIn g("QX9604", {"/OPT:MTR1,DA20", "/STRICT"});
  ASSERT_TRUE(g.started);
  EXPECT_EQ(g.client.query(":MOT2:POLE?;:AOUT:NORM:MODE20?"), "2;FIX");
  g.client.send(":MOT3:POLE?");
  EXPECT_EQ(lastError(g.client), "-113,\"Undefined header\"");
}

TEST(SimQx9600Settings, IntegrationRunsOnSevenElementsAndRefusesWith762) {
  LoggedIn f("QX9607");
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  c.send(":INTEG:IND 1;:INTEG:STAR 7");
  EXPECT_EQ(c.query(":INTEG:STAT?"), "RES,RES,RES,RES,RES,RES,STAR");
  c.send(":SIM:INTEG:FAIL 762;:INTEG:STAR 1");
  EXPECT_EQ(lastError(c).left(4), "762,");
  EXPECT_EQ(c.query(":INTEG:STAT? 1"), "RES");
}

// A test fixes what one query answers, for a number of queries or until it is
// cleared; the setting behind it stays as it was.
TEST(SimFixedReply, AQueryAnswersTheFixedReplyAsOftenAsAsked) {
  LoggedIn f("QX9604");
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  c.send(":DISP:NUM1:NORM:FORM VAL8");
  c.send(":SIM:REPL \":DISPLAY:NUMERIC1:NORMAL:FORMAT?\",\"USER\",1;:SIM:REPL \":UPD:RATE?\",\"20.0E-03\"");
  EXPECT_EQ(c.query(":DISP:NUM1:NORM:FORM?"), "USER");
  EXPECT_EQ(c.query(":DISP:NUM1:NORM:FORM?"), "VAL8");
  EXPECT_EQ(c.query(":UPD:RATE?;:UPD:RATE?"), "20.0E-03;20.0E-03");
  c.send(":SIM:REPL \":UPD:RATE?\",\"\"");
  EXPECT_EQ(c.query(":UPD:RATE?"), "500.0E-03");
  c.send(":SIM:REPL \":DISP:MODE?\",\"#junk\";:SIM:REPL:CLE");
  EXPECT_EQ(c.query(":DISP:MODE?"), "NUM");
  EXPECT_EQ(lastError(c), kNoError);
  for (const char* bad : {":SIM:REPL \":DISP:MODE\",\"IECH\"", ":SIM:REPL \":DISP:MODE?\"",
                          ":SIM:REPL \":DISP:MODE?\",\"IECH\",0"}) {
    c.send(bad);
    EXPECT_EQ(lastError(c), "-224,\"Illegal parameter value\"") << bad;
  }
}

}  // namespace sim_qx9600_settings_test
