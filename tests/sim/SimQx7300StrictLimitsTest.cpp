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
      {":DISP:BAR:ORD 0,10", ":DISP:BAR:ORD 0,9", ":DISP:BAR:ORD?", "0,10"},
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
      {{{2936, 4, -7}}, ":MOT:SPE:PULS?", "60", true},
      {{{0x69fc, 2, 5}}, ":HARM1:ORD?", "1,100", true},
      {{{0x6a00, 4, 501}}, ":HARM1:ORD?", "1,100", true},
      {{{0x6a64 + 16, 4, 34463}}, ":INTEG:RTIM1:STAR?", "2001,1,1,0,0,0", true},
      {{{0x6a64 + 4, 4, 60}}, ":INTEG:TIM1?", "0,0,0", true},
      {{{0x31d0, 4, -70000}}, ":MEAS:PC:P1?", "5.0000E-01", true},
      {{{2760, 2, 3}}, ":MOT:FILT:LINE?", "OFF", true},
      {{{0x6594, 4, 491}}, ":DISP:BAR:ORD?", "1,100", true},
      // Pairs that are wrong as a whole, though each half is in range.
      {{{0x69fc, 2, 1}, {0x6a00, 4, 0}}, ":HARM1:ORD?", "1,100", true},
      // The bar orders are each held by itself: a first above the last is
      // taken, a last below 10 is not.
      {{{0x6594, 4, 300}, {0x6598, 4, 200}}, ":DISP:BAR:ORD?", "300,200", false},
      {{{0x6598, 4, 9}}, ":DISP:BAR:ORD?", "300,200", true},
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

// The block fields the instrument reads as positions, codes and switches
// (crest factor, wiring, ranges, jumps, range configuration, filters, the
// update rate, measurement items) are held to what their commands take: a
// block with the bad value queues one -224 and the setting keeps its value;
// the same block with the good value sets it. The crest factor goes in
// before the ranges, which count positions in its lists.
TEST(SimQx7300StrictLimits, CodedBlockFieldsAreHeldToTheirCommands) {
  LoggedIn f("QX7306E", {kAllOptions, "/STRICT"});
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  struct Field {
    int offset, bytes;
    qint64 value;
  };
  // Element 1's voltage, current and element records.
  constexpr int V = 208, C = 272, E = 976;
  // The range configuration of element 1's voltage with only its first
  // `on` ranges enabled (12 voltage ranges).
  const auto voltageFlags = [](int on, qint64 first) {
    QList<Field> out{{E + 18, 2, first}};
    for (int k = 1; k < 12; ++k) out.append({E + 18 + 2 * k, 2, k < on ? 1 : 0});
    return out;
  };
  struct Case {
    const char* field;
    bool numericBlock;  // ":NUM:SET" instead of ":SYST:SET"
    QList<Field> bad, good;
    QByteArray query, goodReply;
  };
  const Case cases[] = {
      {"crest factor", false, {{0, 2, 2}}, {{0, 2, 1}}, ":INP:CFAC?", "6"},
      {"expanded crest factor", false, {{2, 2, -1}}, {{0, 2, 1}, {2, 2, 1}}, ":INP:CFAC?", "A6"},
      {"wiring code", false, {{4, 2, 6}}, {{4, 2, 4}}, ":INP:WIR?", "P3W4,P1W2,P1W2,P1W2"},
      {"wiring past the last element", false, {{14, 2, 2}}, {{12, 2, 2}}, ":INP:WIR?", "P1W2,P1W2,P1W2,P1W2,P1W3"},
      {"voltage range", false, {{V + 26, 2, 13}}, {{V + 26, 2, 12}}, ":INP:VOLT:RANG:ELEM1?", "1.0000E+03"},
      {"voltage range none", false, {{V + 26, 2, 0}}, {{V + 26, 2, 2}}, ":INP:VOLT:RANG:ELEM1?", "3.0E+00"},
      {"voltage range at crest factor 6", false, {{V + 26, 2, -3}}, {{0, 2, 1}, {V + 26, 2, 12}},
       ":INP:VOLT:RANG:ELEM1?", "500.00E+00"},
      {"direct current range", false, {{C + 28, 2, 7}}, {{C + 28, 2, 6}}, ":INP:CURR:RANG:ELEM1?", "50.0E+00"},
      {"sensor range", false, {{C + 30, 2, 9}}, {{C + 22, 2, 1}, {C + 30, 2, 8}}, ":INP:CURR:RANG:ELEM1?",
       "EXT,10.00E+00"},
      {"voltage auto range", false, {{V + 24, 2, 2}}, {{V + 24, 2, 1}}, ":INP:VOLT:AUTO:ELEM1?", "1"},
      {"voltage jump", false, {{E + 208, 2, 13}}, {{E + 208, 2, 12}}, ":INP:VOLT:POJ:ELEM1?", "1.0000E+03"},
      {"current jump", false, {{E + 210, 2, -1}}, {{E + 210, 2, 6}}, ":INP:CURR:POJ:ELEM1?", "50.0E+00"},
      {"range configuration flag", false, voltageFlags(12, 2), voltageFlags(1, 1), ":INP:VOLT:CONF:ELEM1?",
       "1.5E+00"},
      {"range configuration of no range", false, voltageFlags(0, 0), voltageFlags(12, 1), ":INP:VOLT:CONF:ELEM1?",
       "ALL"},
      {"line filter cut-off", false, {{V + 32, 2, 1}, {V + 56, 4, 99}}, {{V + 32, 2, 1}, {V + 56, 4, 1000000}},
       ":INP:FILT:LINE:ELEM1?", "1.0000E+06"},
      {"line filter above 1 MHz", false, {{V + 32, 2, 1}, {V + 56, 4, 1000001}}, {{V + 32, 2, 1}, {V + 56, 4, 100}},
       ":INP:FILT:LINE:ELEM1?", "1.0000E+02"},
      {"AUTO-rate filter", false, {{E + 218, 2, 1}, {E + 220, 4, 300}}, {{E + 218, 2, 1}, {E + 220, 4, 400}},
       ":INP:FILT:FAUT:ELEM1?", "400.0E+00"},
      {"update rate", false, {{0x0e40, 2, 12}}, {{0x0e40, 2, 21}}, ":RATE?", "20.00E+00"},
      // Item 1 (URMS is function 2; elements from 0, the sum groups from 6).
      {"numeric item element", false, {{0x9b68, 2, 2}, {0x9b6a, 2, 9}}, {{0x9b68, 2, 2}, {0x9b6a, 2, 6}},
       ":NUM:NORM:ITEM1?", "URMS,SIGMA"},
      {"numeric item function", false, {{0x9b68, 2, 7}}, {{0x9b68, 2, 8}, {0x9b6a, 2, 1}}, ":NUM:NORM:ITEM1?",
       "IRMS,2"},
      {"numeric block item", true, {{4, 2, 2}, {6, 2, 6 + 3}}, {{4, 2, 2}, {6, 2, 5}}, ":NUM:NORM:ITEM1?", "URMS,6"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.field);
    c.send("*RST");
    ASSERT_EQ(lastError(c), kNoError);
    const QByteArray query = k.numericBlock ? ":NUM:SET?" : ":SYST:SET?";
    const QByteArray header = k.numericBlock ? ":NUM:SET" : ":SYST:SET";
    const QByteArray held = c.query(k.query);
    QByteArray block = c.queryBlock(query);
    for (const Field& field : k.bad) setWord(block, field.offset, field.value, field.bytes);
    sendBlock(c, header, block);
    EXPECT_EQ(lastError(c), kRefused);
    EXPECT_EQ(lastError(c), kNoError);
    EXPECT_EQ(c.query(k.query), held);
    block = c.queryBlock(query);
    for (const Field& field : k.good) setWord(block, field.offset, field.value, field.bytes);
    sendBlock(c, header, block);
    EXPECT_EQ(lastError(c), kNoError);
    EXPECT_EQ(c.query(k.query), k.goodReply);
  }
}

}  // namespace sim_qx7300_strict_limits_test
