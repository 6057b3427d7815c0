/*
 * Drives the motor and AUX inputs of a simulated QX9604: the range an input takes while on auto
 * range, the words that show it in the range status block, and the electrical angle correction. A
 * range chosen with :SIM:AUTO is stored at once but moves the input only while its auto range is
 * on. The exchanges of a test run in order on one instrument, so later replies depend on earlier
 * commands.
 */
#include <gtest/gtest.h>

#include <QtEndian>

#include <bit>

#include "SimHarness.h"

using simtest::Exchange;
using simtest::expectExchanges;
using simtest::kNoError;
using simtest::lastError;
using simtest::LoggedIn;

namespace {

// Motors 3 and 4 and AUX 6 belong to the second unit and need MTR2.
const QStringList kBothUnits = {"/OPT:MTR1,MTR2", "/STRICT"};

}  // namespace

TEST(SimQx9600MotorAux, AnInputOnAutoRangeMovesToTheChosenRangeAndKeepsItWhenSwitchedOff) {
  LoggedIn f("QX9604", kBothUnits);
  ASSERT_TRUE(f.started);
  // AUX 6 goes on auto range before it has a choice and reads 1.0 until 10 is chosen. Motor 1's
  // speed gets a choice but never auto range, so it stays at 20.
  expectExchanges(f.client, {
      // Off: the choice waits.
      {":SIM:AUTO:MOT3:TORQ 5", ":SIM:AUTO:MOT3:TORQ?", "5.0E+00"},
      {"", ":MOT3:TORQ:RANG?", "20.0E+00"},
      // On: the range moves at once, and with a new choice.
      {":MOT3:TORQ:AUTO 1", ":MOT3:TORQ:RANG?", "5.0E+00"},
      {":SIM:AUTO:MOT3:TORQ 2.0E+00", ":MOT3:TORQ:RANG?", "2.0E+00"},
      {"", ":MOT4:TORQ:RANG?", "20.0E+00"},
      {":AUX6:AUTO 1", ":AUX6:RANG?", "1.0E+00"},
      {":SIM:AUTO:AUX6 10", ":AUX6:RANG?", "10.0E+00"},
      {":SIM:AUTO:MOT1:SPE 1", ":MOT1:SPE:RANG?", "20.0E+00"},
      // Off keeps the range; "OFF" forgets the choice.
      {":MOT3:TORQ:AUTO 0", ":MOT3:TORQ:RANG?", "2.0E+00"},
      {":SIM:AUTO:AUX6 OFF", ":SIM:AUTO:AUX6?", "OFF"},
      {"*RST", ":SIM:AUTO:MOT3:TORQ?", "OFF"},
  });
  f.client.send(":SIM:AUTO:AUX9 1");
  EXPECT_EQ(lastError(f.client), "-114,\"Header suffix out of range\"");
  f.client.send(":SIM:AUTO:MOT2:SPE 3");
  EXPECT_EQ(lastError(f.client), "-224,\"Illegal parameter value\"");
  // A bad suffix and a bad value each queue an error, yet neither counts as an unknown command.
  EXPECT_EQ(f.client.query(":SIM:UNKN?"), "0");
}

TEST(SimQx9600MotorAux, TheRangeStatusBlockHas82WordsAndShowsWhereAnInputMoved) {
  LoggedIn f("QX9604", kBothUnits);
  ASSERT_TRUE(f.started);
  f.client.send(":MOT2:TORQ:AUTO 1");
  f.client.send(":SIM:AUTO:MOT2:TORQ 5");
  const QByteArray block = f.client.queryBlock(":NUM:PRIM? 0");
  // This must stop the test on failure, as the reads below do not check the block's length.
  ASSERT_EQ(block.size(), 4 * 82);
  const auto at = [&](int w) { return std::bit_cast<float>(qFromBigEndian<quint32>(block.constData() + 4 * w)); };
  // The first unit's channels from word 45: speed 1, torque 1, speed 2,
  // torque 2; auto flag, 0, range.
  EXPECT_EQ(at(54), 1.0f);
  // Torque 2 is the fourth channel, so its triple starts at 45 + 3 * 3 = 54 and its range is at
  // 56.
  EXPECT_EQ(at(56), 5.0f);
  EXPECT_EQ(at(45), 0.0f);
  EXPECT_EQ(at(47), 20.0f);
}

TEST(SimQx9600MotorAux, ClearingAndTheAutomaticEntrySetTheCorrectionOfTheirMotor) {
  LoggedIn f("QX9604", kBothUnits);
  ASSERT_TRUE(f.started);
  // Choosing the target I2 leaves the correction at 12.50; only the next EXEC changes it, to
  // 27.50.
  expectExchanges(f.client, {
      {":MOT1:EANG:CORR:VAL 33.3", ":MOT1:EANG:CORR:VAL?", "33.30"},
      {":MOT1:EANG:CORR:CLE", ":MOT1:EANG:CORR:VAL?", "0.00"},
      {":MOT3:EANG:CORR:AENT:EXEC", ":MOT3:EANG:CORR:VAL?", "12.50"},
      {":MOT3:EANG:CORR:AENT:TARG I2", ":MOT3:EANG:CORR:VAL?", "12.50"},
      {":MOT3:EANG:CORR:AENT:EXEC", ":MOT3:EANG:CORR:VAL?", "27.50"},
      {"", ":MOT1:EANG:CORR:VAL?", "0.00"},
  });
  // Motor 2 has no electrical angle: refused, nothing changes.
  f.client.send(":MOT2:EANG:CORR:AENT:EXEC");
  EXPECT_EQ(f.client.query(":SIM:UNKN?"), "1,\":MOT2:EANG:CORR:AENT:EXEC\"");
  EXPECT_EQ(lastError(f.client), "-113,\"Undefined header\"");
  // Reading an error removes it, so this shows that the refusal queued just one.
  EXPECT_EQ(lastError(f.client), kNoError);
}
