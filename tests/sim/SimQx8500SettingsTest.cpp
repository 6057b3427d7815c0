/*
 * Sends settings to simulated QX8500 instruments in strict mode and reads them back, checking
 * reply forms, couplings between settings and the gating by options. Each test starts its own
 * instrument, so nothing carries over between tests, but within a test the commands build on each
 * other and their order matters. Every test but the one on wiring units ends by reading the
 * simulator's count of unknown commands.
 */
#include <gtest/gtest.h>

#include "SimHarness.h"

using simtest::Client;
using simtest::expectExchanges;
using simtest::expectRefused;
using simtest::lastError;
using simtest::LoggedIn;

namespace {

// Options for the tests whose commands must not be refused for a missing one.
const QStringList kFull = {"/OPT:G6,DA,CC,FL,MTR", "/STRICT"};

}  // namespace

TEST(SimQx8500Settings, SetsAnswerInTheInstrumentsReplyForms) {
  LoggedIn f("QX8504", kFull);
  ASSERT_TRUE(f.started);
  EXPECT_EQ(f.client.query(":INP:MODU? 3"), "30");
  // Crest factor 6 has to come first, because 7.5 V is a range only there.
  expectExchanges(f.client, {
      {":INP:CFAC 6", ":INP:CFAC?", "6"},
      {":INP:VOLT:RANG:ELEM1 7.5", ":INP:VOLT:RANG:ELEM1?", "7.5E+00"},
      {":INP:CURR:TERM:ELEM4 sens;:INP:CURR:RANG:ELEM4 EXT,50.0E-03", ":INP:CURR:RANG:ELEM4?", "EXT,50.0E-03"},
      {":INP:FILT:LINE:ELEM2 5500", ":INP:FILT:LINE:ELEM2?", "5.5E+03"},
      {":INP:SCAL:PT:ELEM2 2.5", ":INP:SCAL:PT:ELEM2?", "2.5000E+00"},
      {":INP:SYNC:ELEM1 i4", ":INP:SYNC:ELEM1?", "I4"},
      {":SYST:LCD:COL:GRAP:I4 255,128,0", ":SYST:LCD:COL:GRAP:I4?", "255,128,0"},
      {":AOUT:NORM:CHAN20 P,3,TOT", ":AOUT:NORM:CHAN20?", "P,3,TOT"},
      {":AOUT:NORM:IRT 10,5,0", ":AOUT:NORM:IRT?", "10,5,0"},
      {":HARM:ORD 1,50", ":HARM:ORD?", "1,50"},
      {":HARM:FBAN wide", ":HARM:FBAN?", "WIDE"},
      {":DISP:MODE flic", ":DISP:MODE?", "FLIC"},
      {":FLICK:RES", ":FLICK:STAT?", "RES"},
  });
  Client& c = f.client;
  // The crest factor keeps each range's position: 7.5 V is 15 V at 3.
  c.send(":INP:CFAC 3");
  EXPECT_EQ(c.query(":INP:VOLT:RANG:ELEM1?"), "15.0E+00");
  expectRefused(c, ":INP:VOLT:RANG:ELEM1 7.5", ":INP:VOLT:RANG:ELEM1?", "15.0E+00");
  // P3W4 takes three elements, so alone it leaves element 4 without a wiring.
  expectRefused(c, ":INP:WIR P3W4", ":INP:WIR?", "P3W4,P1W2");
  // Refused values are not unknown commands, so the count stays 0 after both refusals.
  EXPECT_EQ(c.query(":SIM:UNKN?").split(',').value(0), "0");
}

TEST(SimQx8500Settings, RangesReachTheWiringUnitUnlessIndependent) {
  LoggedIn f("QX8504", kFull);
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  c.send(":INP:IND 0;:INP:WIR P3W4,P1W2;:INP:VOLT:AUTO:ELEM3 ON");
  c.send(":INP:VOLT:RANG:ELEM1 600");
  // Elements 1 to 3 form the P3W4 unit and follow to 600 V; element 4 is a unit of its own and
  // stays at 15 V.
  EXPECT_EQ(c.query(":INP:VOLT:RANG:ELEM2?;:INP:VOLT:RANG:ELEM3?;:INP:VOLT:RANG:ELEM4?"),
            "600.0E+00;600.0E+00;15.0E+00");
  EXPECT_EQ(c.query(":INP:VOLT:AUTO:ELEM3?"), "0");  // a range set turns auto off
  c.send(":INP:IND 1;:INP:VOLT:RANG:ELEM1 30");
  EXPECT_EQ(c.query(":INP:VOLT:RANG:ELEM2?"), "600.0E+00");
  c.send("*RST");
  EXPECT_EQ(c.query(":INP:VOLT:RANG:ELEM1?;:INP:WIR?"), "15.0E+00;P1W2,P1W2,P1W2,P1W2");
}

TEST(SimQx8500Settings, OptionsGateTheirCommands) {
  LoggedIn f("QX8501E", {"/OPT:", "/STRICT"});
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  EXPECT_EQ(c.query(":CBC:STAT?"), "RES");  // a QX8500E has cycle-by-cycle
  // Refused without a reply: a reply to any of them would be read below in
  // place of the count.
  for (const char* q : {":AOUT:NORM:IRT?", ":HARM:FBAN?", ":ACQ:BYT?", ":FLICK:STAT?", ":HARM:ORD?"}) {
    c.send(q);
  }
  // One for each query in the loop; :CBC:STAT? was answered and adds nothing.
  EXPECT_EQ(c.query(":SIM:UNKN?").split(',').value(0), "5");
}
