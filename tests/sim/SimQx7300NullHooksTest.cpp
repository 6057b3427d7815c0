// The hooks that set what the NULL condition queries report.
#include <gtest/gtest.h>

#include "SimHarness.h"

using simtest::kNoError;
using simtest::lastError;
using simtest::LoggedIn;

TEST(SimQx7300NullHooks, AHookedConditionIsWhatTheInstrumentQueryReports) {
  LoggedIn f("QX7304", {QStringLiteral("/OPT:AUX")});
  ASSERT_TRUE(f.started);
  auto& c = f.client;
  EXPECT_EQ(c.query(":INP:NULL:COND:U2?"), "0");
  c.send(":SIM:NULL:COND:U2 1;:SIM:NULL:COND:I4 1;:SIM:NULL:COND:AUX2 1");
  EXPECT_EQ(lastError(c), kNoError);
  EXPECT_EQ(c.query(":INP:NULL:COND:U2?"), "1");
  EXPECT_EQ(c.query(":INP:NULL:COND:U1?"), "0") << "other elements keep theirs";
  EXPECT_EQ(c.query(":INP:NULL:COND:I4?"), "1");
  EXPECT_EQ(c.query(":INP:NULL:COND:U4?"), "0") << "voltage and current are apart";
  EXPECT_EQ(c.query(":INP:NULL:COND:AUX2?"), "1");
  EXPECT_EQ(c.query(":SIM:NULL:COND:I4?"), "1");
  c.send(":SIM:NULL:COND:U2 0");
  EXPECT_EQ(c.query(":INP:NULL:COND:U2?"), "0");

  // Refused: a value that is no condition, an element the model lacks, an
  // input of an option it lacks.
  const struct {
    const char* command;
    QByteArray error;
  } refused[] = {
      {":SIM:NULL:COND:U1 2", "-224,\"Illegal parameter value\""},
      {":SIM:NULL:COND:U5 1", "-114,\"Header suffix out of range\""},
      {":SIM:NULL:COND:SPE 1", ""},
  };
  for (const auto& r : refused) {
    c.send(r.command);
    const QByteArray error = lastError(c);
    if (r.error.isEmpty())
      EXPECT_NE(error, kNoError) << r.command;
    else
      EXPECT_EQ(error, r.error) << r.command;
  }
}
