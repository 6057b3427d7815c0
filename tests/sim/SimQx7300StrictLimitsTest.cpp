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
// that setting as its command would be: one -224 in the queue, the setting
// keeps its value; the block's other fields are taken. A setting of several
// fields (the lowest and the highest order) is judged whole: a new pair that
// is valid is taken even where one new half does not fit the other old half.
TEST(SimQx7300StrictLimits, BlockFieldsAreHeldToTheirCommandsLimits) {
  LoggedIn f("QX7306E", {kAllOptions, "/STRICT"});
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  struct Field {
    int offset, bytes;
    qint64 value;
  };
  struct Case {
    QList<Field> fields;
    QByteArray query, reply;  // what the setting answers after the block
    bool refused;
  };
  const Case cases[] = {
      {{{2940, 4, 99999}}, ":MOT:POLE?", "1", true},
      {{{2936, 4, -7}}, ":MOT:SPE:PULS?", "0", true},
      {{{0x69fc, 2, 5}}, ":HARM1:ORD?", "1,100", true},
      {{{0x6a00, 4, 501}}, ":HARM1:ORD?", "1,100", true},
      {{{0x6a64 + 16, 4, 34463}}, ":INTEG:RTIM1:STAR?", "0,0,0,0,0,0", true},
      {{{0x6a64 + 4, 4, 60}}, ":INTEG:TIM1?", "0,0,0", true},
      {{{0x31d0, 4, -70000}}, ":MEAS:PC:P1?", "5.0000E-01", true},
      {{{2760, 2, 3}}, ":MOT:FILT:LINE?", "OFF", true},
      {{{0x6594, 4, 491}}, ":DISP:BAR:ORD?", "1,100", true},
      // Pairs that are wrong as a whole, though each half is in range.
      {{{0x69fc, 2, 1}, {0x6a00, 4, 0}}, ":HARM1:ORD?", "1,100", true},
      {{{0x6594, 4, 300}, {0x6598, 4, 200}}, ":DISP:BAR:ORD?", "1,100", true},
      // Pairs whose new lowest lies above the old highest.
      {{{0x6594, 4, 200}, {0x6598, 4, 300}}, ":DISP:BAR:ORD?", "200,300", false},
      {{{0x69fc, 2, 0}, {0x6a00, 4, 0}}, ":HARM1:ORD?", "0,0", false},
      {{{0x69fc, 2, 1}, {0x6a00, 4, 50}}, ":HARM1:ORD?", "1,50", false},
      // A date whose every part moves.
      {{{0x6a64 + 16, 4, 2027},
        {0x6a64 + 20, 4, 12},
        {0x6a64 + 24, 4, 31},
        {0x6a64 + 28, 4, 23},
        {0x6a64 + 32, 4, 59},
        {0x6a64 + 36, 4, 58}},
       ":INTEG:RTIM1:STAR?",
       "2027,12,31,23,59,58",
       false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.query.toStdString() + " at " + std::to_string(k.fields.first().offset));
    QByteArray block = c.queryBlock(":SYST:SET?");
    ASSERT_EQ(block.size(), kSystemSize);
    for (const Field& field : k.fields) setWord(block, field.offset, field.value, field.bytes);
    // A good field beside it still goes in: THD of group 2 "FUND".
    setWord(block, 0x6a0a, 1, 2);
    sendBlock(c, ":SYST:SET", block);
    if (k.refused) EXPECT_EQ(lastError(c), kRefused);
    EXPECT_EQ(lastError(c), kNoError);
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
