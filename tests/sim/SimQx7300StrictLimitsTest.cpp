// A strict QX7300 takes a setting's number only within the range the
// instrument gives it, whether by command or in a setup block: a value
// outside is refused with -224 and the setting keeps what it held.
#include <gtest/gtest.h>

#include "SimHarness.h"

namespace sim_qx7300_strict_limits_test {

using simtest::Client;
using simtest::kNoError;
using simtest::lastError;
using simtest::LoggedIn;

namespace {

const QString kAllOptions = QStringLiteral("/OPT:G6,DT,FQ,DA,MTR,AUX,HS,EX");
const QByteArray kRefused = "-224,\"Illegal parameter value\"";
constexpr int kSystemSize = 48640;

void sendBlock(Client& c, const QByteArray& header, const QByteArray& data) {
  const QByteArray len = QByteArray::number(data.size());
  c.sendRaw(header + " #" + QByteArray::number(len.size()) + len + data + '\n');
}

void setWord(QByteArray& b, int offset, qint64 value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) {
    b[offset + i] = char(value & 0xff);
    value >>= 8;
  }
}

}  // namespace

// Each setting: a value at its edge is taken, one just beyond is refused
// and leaves the edge value.
TEST(SimQx7300StrictLimits, NumbersBeyondTheirRangeAreRefusedByCommand) {
  LoggedIn f("QX7306E", {kAllOptions, "/STRICT"});
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  struct Case {
    QByteArray taken, refused, query, reply;
  };
  const Case cases[] = {
      {":MEAS:PC:P1 9.9999", ":MEAS:PC:P1 1.000000e+11", ":MEAS:PC:P1?", "9.9999E+00"},
      {":MEAS:PC:P2 0.0001", ":MEAS:PC:P2 0", ":MEAS:PC:P2?", "1.0000E-04"},
      {":MOT:POLE 99", ":MOT:POLE 100", ":MOT:POLE?", "99"},
      {":MOT:SPE:PULS 9999", ":MOT:SPE:PULS 10000", ":MOT:SPE:PULS?", "9999"},
      {":MOT:SPE:PRAN 99999.9999,0", ":MOT:SPE:PRAN 100,-1", ":MOT:SPE:PRAN?", "1.0000E+05,0.0000E+00"},
      {":MOT:TORQ:PRAN 10000,-10000", ":MOT:TORQ:PRAN 10001,0", ":MOT:TORQ:PRAN?", "1.0000E+04,-1.0000E+04"},
      {":MOT:SPE:LSC:AVAL 1000000", ":MOT:SPE:LSC:AVAL 1.5E+06", ":MOT:SPE:LSC:AVAL?", "1.0000E+06"},
      {":MOT:TORQ:LSC:CALC:P1X -1E+12", ":MOT:TORQ:LSC:CALC:P1X -2E+12", ":MOT:TORQ:LSC:CALC:P1X?", "-1.0000E+12"},
      {":MOT:TORQ:RATE:UPP -10000,100000000", ":MOT:TORQ:RATE:UPP 5,-1", ":MOT:TORQ:RATE:UPP?",
       "-1.0000E+04,1.0000E+08"},
      {":MOT:TORQ:RATE:LOW 10000,1", ":MOT:TORQ:RATE:LOW 20000,1", ":MOT:TORQ:RATE:LOW?", "1.0000E+04,1.0000E+00"},
      {":MOT:EANG:CORR:VAL -180", ":MOT:EANG:CORR:VAL 180.5", ":MOT:EANG:CORR:VAL?", "-180.00"},
      {":AUX1:LSC:BVAL -1000000", ":AUX1:LSC:BVAL -2E+06", ":AUX1:LSC:BVAL?", "-1.0000E+06"},
      {":AOUT:NORM:RATE1 9.999E+12,-9.999E+12", ":AOUT:NORM:RATE1 1E+13,0", ":AOUT:NORM:RATE1?",
       "9.999E+12,-9.999E+12"},
      {":HARM1:ORD 1,500", ":HARM1:ORD 2,100", ":HARM1:ORD?", "1,500"},
      {":HARM2:ORD 0,1", ":HARM2:ORD 1,0", ":HARM2:ORD?", "0,1"},
      {":DISP:BAR:ORD 490,500", ":DISP:BAR:ORD 491,500", ":DISP:BAR:ORD?", "490,500"},
      {":DISP:BAR:ORD 0,10", ":DISP:BAR:ORD 11,10", ":DISP:BAR:ORD?", "0,10"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.refused.toStdString());
    c.send(k.taken);
    EXPECT_EQ(lastError(c), kNoError);
    c.send(k.refused);
    EXPECT_EQ(lastError(c), kRefused);
    EXPECT_EQ(c.query(k.query), k.reply);
  }
}

// A setup block whose field lies beyond its setting's range is refused for
// that field: the setting keeps its value; the block's other fields are
// taken.
TEST(SimQx7300StrictLimits, BlockFieldsBeyondTheirRangeAreRefused) {
  LoggedIn f("QX7306E", {kAllOptions, "/STRICT"});
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  struct Case {
    int offset, bytes;
    qint64 value;
    QByteArray query, reply;  // what the setting answers after the block
  };
  const Case cases[] = {
      {2940, 4, 99999, ":MOT:POLE?", "1"},
      {2936, 4, -7, ":MOT:SPE:PULS?", "0"},
      {0x69fc, 2, 5, ":HARM1:ORD?", "1,100"},
      {0x6a00, 4, 501, ":HARM1:ORD?", "1,100"},
      {0x6a64 + 16, 4, 34463, ":INTEG:RTIM1:STAR?", "0,0,0,0,0,0"},
      {0x6a64 + 4, 4, 60, ":INTEG:TIM1?", "0,0,0"},
      {0x31d0, 4, -70000, ":MEAS:PC:P1?", "5.0000E-01"},
      {2760, 2, 3, ":MOT:FILT:LINE?", "OFF"},
      {0x6594, 4, 491, ":DISP:BAR:ORD?", "1,100"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.query.toStdString() + " at " + std::to_string(k.offset));
    QByteArray block = c.queryBlock(":SYST:SET?");
    ASSERT_EQ(block.size(), kSystemSize);
    setWord(block, k.offset, k.value, k.bytes);
    // A good field beside it still goes in: THD of group 2 "FUND".
    setWord(block, 0x6a0a, 1, 2);
    sendBlock(c, ":SYST:SET", block);
    EXPECT_EQ(c.query(k.query), k.reply);
    EXPECT_EQ(c.query(":HARM2:THD?"), "FUND");
    c.send(":HARM2:THD TOT");
    EXPECT_EQ(lastError(c), kNoError);
  }
  // The block as read goes back without an error.
  sendBlock(c, ":SYST:SET", c.queryBlock(":SYST:SET?"));
  EXPECT_EQ(lastError(c), kNoError);
}

}  // namespace sim_qx7300_strict_limits_test
