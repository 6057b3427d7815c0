// The QX8500 profile's identification variants and the couplings that
// follow integration and the firmware's mode.
#include <gtest/gtest.h>

#include "SimHarness.h"

using simtest::Client;
using simtest::lastError;
using simtest::LoggedIn;

// The "-MV" ending of the model name, accepted in lower case too, is what brings the motor
// commands: "/OPT:G5" names no motor option, and the plain QX8504 refuses :MOT:POLE with the same
// options. The commas around each field matter, since ",531304," cannot match inside
// ",531304-MV,".
TEST(SimQx8500Profile, AMotorModelCarriesItsMarkAndItsMotorCommands) {
  const struct {
    const char* model;
    const char* field;
    bool motor;
  } cases[] = {{"QX8504-MV", ",531304-MV,", true}, {"qx8502-mv", ",531302-MV,", true}, {"QX8504", ",531304,", false}};
  for (const auto& m : cases) {
    LoggedIn f(QString::fromLatin1(m.model), {"/OPT:G5", "/STRICT"});
    ASSERT_TRUE(f.started) << m.model;
    Client& c = f.client;
    EXPECT_TRUE(c.query("*IDN?").contains(m.field)) << m.model;
    c.send(":MOT:POLE 4");
    // A reply starting with "0," means an empty error queue, so a motor model must take the
    // command and any error will do for the plain one.
    EXPECT_EQ(lastError(c).startsWith("0,"), m.motor) << m.model;
  }
}

// The first two cases differ only in the "AD" ending of the firmware, which decides on a QX8504;
// the QX8501E takes OFF without it.
TEST(SimQx8500Profile, TriggerOffOnlyInAdvanceModeOrOnTheE) {
  const struct {
    const char* model;
    const char* firmware;
    bool off;
  } cases[] = {
      {"QX8504", "F6.11AD", true}, {"QX8504", "F6.11", false}, {"QX8501E", "F6.11", true}, {"QX8504", "F6.10AD", true}};
  for (const auto& m : cases) {
    LoggedIn f(QString::fromLatin1(m.model), {QStringLiteral("/FIRMWARE:") + QString::fromLatin1(m.firmware)});
    ASSERT_TRUE(f.started) << m.model;
    Client& c = f.client;
    EXPECT_TRUE(c.query("*IDN?").endsWith(QByteArray(",") + m.firmware)) << m.firmware;
    c.send(":DISP:WAVE:TRIG:MODE OFF");
    // A refused OFF leaves the mode at AUTO, so the query alone tells the two outcomes apart.
    EXPECT_EQ(c.query(":DISP:WAVE:TRIG:MODE?"), m.off ? "OFF" : "AUTO") << m.model << " " << m.firmware;
    lastError(c);
  }
}

TEST(SimQx8500Profile, AnIntegrationThatStartsSwitchesNullOff) {
  LoggedIn f("QX8504", {"/STRICT"});
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  // NULL goes on first, otherwise the 0 read below would prove nothing.
  c.send(":INP:NULL ON;:INTEG:STAR");
  EXPECT_EQ(c.query(":INTEG:STAT?;:INP:NULL?"), "STAR;0");
  // A start refused (already running) leaves NULL as it is.
  c.send(":INP:NULL ON;:INTEG:STAR");
  EXPECT_EQ(lastError(c), "-221,\"Settings conflict\"");
  EXPECT_EQ(c.query(":INP:NULL?"), "1");
}

TEST(SimQx8500Profile, TheCycleByCycleScreenKeepsFiveItems) {
  LoggedIn f("QX8504", {"/OPT:CC", "/STRICT"});
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  c.send(":CBC:DISP:ITEM3 P,2;:CBC:DISP:ITEM5 I,4");
  // Item 1 was not set here, so "U,1" is its starting value.
  EXPECT_EQ(c.query(":CBC:DISP:ITEM1?;:CBC:DISP:ITEM3?;:CBC:DISP:ITEM5?"), "U,1;P,2;I,4");
  c.send(":CBC:DISP:ITEM6 U,1");
  EXPECT_FALSE(lastError(c).startsWith("0,"));
}

TEST(SimQx8500Profile, UpdateRatesAreTheQX8500s) {
  LoggedIn f("QX8504", {"/STRICT"});
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  c.send(":RATE 250E-3");
  EXPECT_EQ(c.query(":RATE?"), "250.0E-03");
  c.send(":RATE 200E-3");
  EXPECT_EQ(lastError(c), "-224,\"Illegal parameter value\"");
  // The refused 200 ms must leave the accepted 250 ms in place.
  EXPECT_EQ(c.query(":RATE?"), "250.0E-03");
}
