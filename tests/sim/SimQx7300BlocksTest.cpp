/*
 * Checks that the simulated QX7300's two binary settings blocks, ":SYST:SET" and ":NUM:SET", and
 * its text commands act on the same settings. The helpers wrap data as a block message and read or
 * write big-endian fields at byte offsets. The tests set a value by text, look for it in a block,
 * patch the block, send it back and ask for the setting by text. Each test starts its own
 * simulator, and what one step leaves behind is still there for the next, so the order within a
 * test matters. The offsets only hold for a block of the full size.
 */
#include <gtest/gtest.h>

#include <QtEndian>

#include <bit>

#include "SimHarness.h"

namespace sim_qx7300_blocks_test {

using simtest::Client;
using simtest::kNoError;
using simtest::lastError;
using simtest::LoggedIn;

namespace {

const QString kAllOptions = QStringLiteral("/OPT:G6,DT,FQ,DA,MTR,AUX,HS,EX");
// Equal to 0xbe00, so the last valid offset is 0xbdff. The simulator refuses a block of another
// length.
constexpr int kSystemSize = 48640;
// 3013 words of two bytes: item 1000 starts at word 3010 and fills the last three.
constexpr int kNumericSize = 6026;

// Reads one definite-length block reply (and its LF).
QByteArray readBlock(Client& c, const QByteArray& query) { return c.queryBlock(query); }

// Builds "#", the number of length digits, the length and then the data, so 48640 bytes go out
// behind "#548640". The stated length is what allows LF or ";" inside the data. The digit count is
// a single digit, which limits the length to nine digits.
void sendBlock(Client& c, const QByteArray& header, const QByteArray& data) {
  const QByteArray len = QByteArray::number(data.size());
  c.sendRaw(header + " #" + QByteArray::number(len.size()) + len + data + '\n');
}

// Reads a big-endian integer of 1 to 8 bytes and extends its sign: the shift up puts the field's
// top bit at bit 63 and the shift down copies it, so ff ff gives -1 and not 65535. The offset must
// leave enough bytes in the block.
qint64 word(const QByteArray& b, int offset, int bytes = 2) {
  quint64 v = 0;
  // The cast to quint8 matters where char is signed: a byte of 0x80 or more would otherwise turn
  // negative and set all the higher bits of v.
  for (int i = 0; i < bytes; ++i) v = (v << 8) | quint8(b[offset + i]);
  const int shift = 64 - 8 * bytes;
  return qint64(v << shift) >> shift;
}

// Writes from the last byte to the first, taking the low eight bits each time. A negative value
// comes out in two's complement: -305 in four bytes is ff ff fe cf. Bits that do not fit are
// dropped.
void setWord(QByteArray& b, int offset, qint64 value, int bytes = 2) {
  for (int i = bytes - 1; i >= 0; --i) {
    b[offset + i] = char(value & 0xff);
    value >>= 8;
  }
}

// A field's number: an integer of 2 or 4 bytes, a float (-4) or a double
// (-8), big-endian.
double fieldValue(const QByteArray& b, int offset, int bytes) {
  if (bytes > 0) return double(word(b, offset, bytes));
  // A four-byte float arrives here sign-extended to 64 bits; the quint32 cast below cuts that off
  // again before the bits are taken as a float.
  const quint64 bits = quint64(word(b, offset, -bytes));
  if (bytes == -8) return std::bit_cast<double>(bits);
  return std::bit_cast<float>(quint32(bits));
}

void setFieldValue(QByteArray& b, int offset, int bytes, double v) {
  // Drops any fraction, so values for integer fields have to be given in the field's own unit.
  if (bytes > 0) return setWord(b, offset, qint64(v), bytes);
  if (bytes == -8) return setWord(b, offset, qint64(std::bit_cast<quint64>(v)), 8);
  setWord(b, offset, std::bit_cast<quint32>(float(v)), 4);
}

}  // namespace

// A text set shows in the next block, and the same field written into the
// block gives the setting's text reply; a block written back as read
// changes no reply.
TEST(SimQx7300Blocks, FieldsFollowTheTextSettingsBothWays) {
  // The six-element model, since rows below address element 6. With /STRICT an unknown header is
  // counted, which the last check of this test relies on.
  LoggedIn f("QX7306E", {kAllOptions, "/STRICT"});
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  // Many short exchanges: no waiting for acknowledgements between them.
  c.socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
  struct Case {
    QByteArray set;     // text set
    int offset, bytes;  // block field (bytes < 0: float or double)
    double value;       // its value after the set
    QByteArray query;
    double written;    // a value written into the block
    QByteArray reply;  // the query's reply after that write
  };
  // Fields hold codes or scaled numbers. A PT ratio of 2.5 is stored as 25000 and 43500 answers
  // 4.3500; page 3 of the eight-value display is stored as its first item, 17, and 41 is page 6.
  // P2 is rounded (2.71828 to 27183), while the cursor position is cut (123.7 to 123). The wiring
  // word codes the whole combination: changing it alone changes two units in the reply. Rows run
  // in order in one session, and each leaves its written value behind.
  const Case cases[] = {
      // Input: crest factor, wiring, ranges, ratios, filters.
      {":INP:CFAC 6", 0x0000, 2, 1, ":INP:CFAC?", 0, "3"},
      {":INP:WIR P3W4,P1W3,P1W2", 0x0004, 2, 4, ":INP:WIR?", 3, "P3W3,P3W4,P1W2"},
      {":INP:IND 1", 0x001e, 2, 1, ":INP:IND?", 0, "0"},
      {":INP:VOLT:RANG:ELEM2 15", 0x00ea + 128, 2, 5, ":INP:VOLT:RANG:ELEM2?", 12, "1.0000E+03"},
      {":INP:VOLT:AUTO:ELEM1 1", 0x00e8, 2, 1, ":INP:VOLT:AUTO:ELEM1?", 0, "0"},
      {":INP:CURR:RANG:ELEM3 2", 0x012c + 256, 2, 2, ":INP:CURR:RANG:ELEM3?", 6, "50.0E+00"},
      {":INP:CURR:TERM:ELEM6 SENS", 0x0126 + 640, 2, 1, ":INP:CURR:RANG:ELEM6?", 0, "1.0E+00"},
      {":INP:VOLT:CONF:ELEM2 3,1.5", 0x03e2 + 296 + 4, 2, 0, ":INP:VOLT:CONF:ELEM2?", 1,
       "1.5E+00,3.0E+00,6.0E+00"},
      {":INP:VOLT:POJ:ELEM1 30", 0x04a0, 2, 6, ":INP:VOLT:POJ:ELEM1?", 0, "OFF"},
      {":INP:SCAL:PT:ELEM4 2.5", 0x03d4 + 3 * 296, 4, 25000, ":INP:SCAL:PT:ELEM4?", 43500, "4.3500"},
      {":INP:SCAL:CT:ELEM1 10", 0x03d8, 4, 100000, ":INP:SCAL:CT:ELEM1?", 5, "0.0005"},
      {":INP:CURR:SRAT:ELEM1 0.5", 0x0138, 4, 5000, ":INP:CURR:SRAT:ELEM1?", 100, "0.0100"},
      {":INP:SYNC:ELEM6 EXT", 0x03d0 + 5 * 296, 2, 12, ":INP:SYNC:ELEM6?", 3, "I2"},
      {":INP:FILT:LINE:ELEM2 1000", 0x0108 + 128, 4, 1000, ":INP:FILT:LINE:ELEM2?", 100, "1.0000E+02"},
      {":INP:FILT:FAUT:ELEM1 800", 0x04ac, 4, 800, ":INP:FILT:FAUT:ELEM1?", 25600, "25.6000E+03"},
      {":INP:NULL:TARG:I3 HOLD", 0x9a14, 2, 2, ":INP:NULL:TARG:I3?", 0, "OFF"},
      // Update rate: code, AUTO time-out, the AUTO word.
      {":RATE 200E-3", 0x0e40, 2, 11, ":RATE?", 21, "20.00E+00"},
      {":RATE:AUTO:TIM 10", 0x0e4e, 2, 200, ":RATE:AUTO:TIM?", 400, "20"},
      // Display, trigger, numeric items.
      {":DISP:MODE TVEC", 0x0e00, 2, 16, ":DISP:MODE?", 5, "NWAV"},
      {":DISP:NUM:NORM:FORM VAL16", 0x3290, 2, 2, ":DISP:NUM:NORM:FORM?", 7, "CUST"},
      {":DISP:NUM:NORM:VAL8:PAGE 3", 0x3298, 4, 17, ":DISP:NUM:NORM:VAL8:PAGE?", 41, "6"},
      {":DISP:NUM:NORM:VAL4:ITEM2 P,SIGMB", 0x32a4 + 6, 2, 13, ":DISP:NUM:NORM:VAL4:ITEM2?", 14, "S,SIGMB"},
      {":DISP:WAVE:TRIG:SOUR I3", 0x638a, 2, 5, ":HSP:TRIG:SOUR?", 12, "EXT"},
      {":DISP:WAVE:TRIG:LEV 12.5", 0x6390, 4, 125, ":DISP:WAVE:TRIG:LEV?", -305, "-3.0500E+01"},
      {":DISP:WAVE:VZ:I2 2", 0x0134 + 128, 2, 15, ":DISP:WAVE:VZ:I2?", 31, "1.0000E+02"},
      {":DISP:WAVE:MAPP:AUX2 3", 0x63f8 + 60, 4, 3, ":DISP:WAVE:MAPP:AUX2?", 5, "5"},
      {":DISP:TREN:TDIV 1,0,0", 0x6948, 2, 9, ":DISP:TREN:TDIV?", 13, "24,0,0"},
      {":DISP:TREN:ITEM3:FUNC ITHD,2", 0x6648 + 96 + 12, 2, 93, ":DISP:TREN:ITEM3:FUNC?", 92, "UTHD,2"},
      {":DISP:BAR:ORD 3,40", 0x6598, 4, 40, ":DISP:BAR:ORD?", 77, "3,77"},
      {":DISP:BAR:ITEM3:SCAL:VAL 0.5", 0x64a8 + 112 + 12, -4, 0.5, ":DISP:BAR:ITEM3:SCAL:VAL?", 0.25,
       "2.5000E-01"},
      {":DISP:VECT:ITEM2:IMAG 2.5", 0x6620, 4, 2500, ":DISP:VECT:ITEM2:IMAG?", 125, "1.2500E-01"},
      {":NUM:NORM:ITEM1 URMS,2", 0x9b68, 2, 2, ":NUM:NORM:ITEM1?", 13, "P,2"},
      // AUX and motor.
      {":AUX2:RANG 20", 0x0c76, 2, 1, ":AUX2:RANG?", 9, "50.0E-03"},
      {":AUX1:SCAL 2.5", 0x0c78, 4, 25000, ":AUX1:SCAL?", 12345, "1.2345"},
      {":AUX2:LSC:CALC:P2Y -3.5", 0x0c40 + 40, -8, -3.5, ":AUX2:LSC:CALC:P2Y?", 7.25, "7.2500E+00"},
      {":MOT:SPE:RANG 20", 2756, 2, 1, ":MOT:SPE:RANG?", 5, "1.0E+00"},
      {":MOT:POLE 4", 2940, 4, 4, ":MOT:POLE?", 8, "8"},
      {":MOT:TORQ:LSC:AVAL 2.5", 2824, -8, 2.5, ":MOT:TORQ:LSC:AVAL?", 1.5, "1.5000E+00"},
      {":MOT:TORQ:RATE:UPP 1.5,50", 2956, 4, 50, ":MOT:TORQ:RATE:UPP?", 60, "1.5000E+00,6.0000E+01"},
      {":MOT:SYNC NONE", 2932, 2, 13, ":MOT:SYNC?", 1, "I1"},
      // Computation.
      {":MEAS:AVER:TYPE LIN;:MEAS:AVER:COUN 16", 0x0e86, 2, 16, ":MEAS:AVER:COUN?", 32, "32"},
      {":MEAS:DM:SIGMB ST_DT", 0x31c2, 2, 4, ":MEAS:DM:SIGMB?", 3, "DT_ST"},
      {":MEAS:PC:P2 2.71828", 0x31d4, 4, 27183, ":MEAS:PC:P2?", 27182, "2.7182E+00"},
      {":MEAS:EFF:ETA3 PB,UDEF1", 0x006a, 2, 11, ":MEAS:EFF:ETA3?", 10, "PB,PM"},
      {":MEAS:SAMP CLKB", 0x31dc, 2, 2, ":MEAS:SAMP?", 3, "CLKC"},
      {":MEAS:FUNC3:STAT 1", 0x0eb8 + 256, 2, 1, ":MEAS:FUNC3:STAT?", 0, "0"},
      {":MEAS:EVEN2:EXPR:COND 3,AND,5", 0x22c0 + 192 + 0x40, 2, 1, ":MEAS:EVEN2:EXPR:COND?", 2, "3,OR,5"},
      {":MEAS:EVEN1:EXPR:LIM2 GR,2.5", 0x22c0 + 0x2e, 2, 3, ":MEAS:EVEN1:EXPR:LIM2?", 6, "LEQ,2.5000E+00"},
      {":MEAS:EVEN1:EXPR:ITEM P,SIGMA", 0x22c0 + 0x24, 2, 13, ":MEAS:EVEN1:EXPR:ITEM?", 2, "URMS,SIGMA"},
      // Integration.
      {":INTEG:MODE RNOR", 0x6a60, 2, 2, ":INTEG:MODE?", 1, "CONT"},
      {":INTEG:TIM2 1,30,0", 0x6a64 + 80 + 4, 4, 30, ":INTEG:TIM2?", 45, "1,45,0"},
      {":INTEG:WPTY:ELEM3 SOLD", 0x6c64 + 4, 2, 1, ":INTEG:WPTY:ELEM3?", 0, "CHAR"},
      // Output: numeric list and high-speed items, waveform, D/A.
      {":NUM:HSP:ITEM3 P,SIGMA", 0xba08 + 8, 2, 3, ":NUM:HSP:ITEM3?", 4, "SPE"},
      {":NUM:LIST:ITEM1 LAMB,2", 0xa78c, 2, 6, ":NUM:LIST:ITEM1?", 17, "PHDF,2"},
      {":WAV:TRAC TORQ", 0xa8a4, 2, 13, ":WAV:TRAC?", 15, "AUX2"},
      {":WAV:END 1601", 0xa8b0, 4, 1601, ":WAV:END?", 800, "800"},
      {":AOUT:NORM:CHAN2 UK,3,5", 0x8de8 + 32, 2, 75, ":AOUT:NORM:CHAN2?", 77, "PK,3,5"},
      {":AOUT:NORM:RATE2 1.5,-0.5", 0x8df0 + 32, -4, 1.5, ":AOUT:NORM:RATE2?", 2.25, "2.250E+00,-5.000E-01"},
      {":AOUT:NORM:IRT 2,3,4", 0x9078, 4, 3, ":AOUT:NORM:IRT?", 59, "2,59,4"},
      // Cursors, harmonics, high-speed capture.
      {":CURS:WAVE:TRAC2 SPE", 0x6966, 2, 12, ":CURS:WAVE:TRAC2?", 1, "I1"},
      {":CURS:TREN:TRAC1 5", 0x699c, 2, 4, ":CURS:TREN:TRAC1?", 15, "16"},
      {":CURS:WAVE:POS1 123.7", 0x697c, 4, 123, ":CURS:WAVE:POS1?", 200, "2.0000E+02"},
      {":HARM2:ORD 1,50", 0x69fe, 2, 1, ":HARM2:ORD?", 0, "0,50"},
      {":HARM1:PLLS I2", 0x69e4, 2, 3, ":HARM1:PLLS?", 12, "EXT"},
      {":HARM1:POIN 1024", 0x6a2c, 2, 3, ":HARM1:POIN?", 0, "8192"},
      {":HSP:COUN 50", 0xb604, 4, 50, ":HSP:COUN?", 0, "INF"},
      {":HSP:DISP:COL:ITEM2 SIGMA", 0xb954, 2, 6, ":HSP:DISP:COL:ITEM2?", -1, "NONE"},
      {":HSP:FILT:HS 1000", 0xb638, 4, 1000000, ":HSP:FILT:HS?", 5000, "5.0000E+00"},
      {":HSP:MEAS:I2 DC", 0xb61a, 2, 2, ":HSP:MEAS:I2?", 3, "RMEAN"},
      {":HSP:REC:ITEM:PB 1", 0xb68c + 14, 2, 1, ":HSP:REC:ITEM:PB?", 0, "0"},
      // Last, since an AUTO rate changes what some settings answer.
      {":RATE 1", 0x0e54, 2, 0, ":RATE?", 256, "AUTO"},
  };
  // Crest factor 6 must read 1 at offset 0; after 0 is written there the query must answer 3.
  for (const Case& k : cases) {
    c.send(k.set);
    // Read anew for each row: sending an older block would put back the settings that earlier rows
    // have changed.
    QByteArray block = readBlock(c, ":SYST:SET?");
    // Stops the test here, because the field access below does not check its offsets.
    ASSERT_EQ(block.size(), kSystemSize) << k.set.constData();
    EXPECT_EQ(fieldValue(block, k.offset, k.bytes), k.value) << k.set.constData();
    setFieldValue(block, k.offset, k.bytes, k.written);
    sendBlock(c, ":SYST:SET", block);
    EXPECT_EQ(c.query(k.query), k.reply) << k.set.constData();
  }
  EXPECT_EQ(lastError(c), kNoError);

  // Texts: zero-terminated, cut to their field.
  struct Text {
    // The size is the whole field with its closing zero: a ten-byte field keeps nine characters,
    // so "abcdefghijkl" is stored as "abcdefghi".
    QByteArray set;
    int offset, size;
    QByteArray inBlock, query, written, reply;
  };
  const Text texts[] = {
      {":AUX1:NAME \"Pump\"", 0x0c80, 10, "Pump", ":AUX1:NAME?", "Fan", "\"Fan\""},
      {":MOT:SPE:UNIT \"abcdefghijkl\"", 2900, 10, "abcdefghi", ":MOT:SPE:UNIT?", "rpm", "\"rpm\""},
      {":MEAS:FUNC3:EXPR \"URMS(E1)*2\"", 0x0eb8 + 256 + 0x0e, 64, "URMS(E1)*2", ":MEAS:FUNC3:EXPR?", "P(E2)",
       "\"P(E2)\""},
      {":HSP:REC:FILE:NAME \"rec1\"", 0x773a, 258, "rec1", ":HSP:REC:FILE:NAME?", "", "\"\""},
  };
  for (const Text& t : texts) {
    c.send(t.set);
    QByteArray block = readBlock(c, ":SYST:SET?");
    // Compares the full width, so that remains of a longer earlier text behind the zero would show
    // as well.
    EXPECT_EQ(block.mid(t.offset, t.size), t.inBlock.leftJustified(t.size, '\0')) << t.set.constData();
    // Padding to the exact field size keeps the block's length; a shorter replacement would shift
    // every later field and have the block refused.
    block.replace(t.offset, t.size, t.written.leftJustified(t.size, '\0'));
    sendBlock(c, ":SYST:SET", block);
    EXPECT_EQ(c.query(t.query), t.reply) << t.set.constData();
  }

  // Written back as read, the block leaves every reply as it was.
  QList<QByteArray> before;
  // All replies are collected before the block is sent, so a change in one setting that disturbs
  // another is caught too.
  for (const Case& k : cases) before.append(c.query(k.query));
  sendBlock(c, ":SYST:SET", readBlock(c, ":SYST:SET?"));
  for (qsizetype i = 0; i < before.size(); ++i)
    EXPECT_EQ(c.query(cases[i].query), before[i]) << cases[i].query.constData();
  EXPECT_EQ(lastError(c), kNoError);
  // No header used in the tables above was unknown to the simulator.
  EXPECT_EQ(c.query(":SIM:UNKN?"), "0");
}

// The 1000 items lie in five separate runs in the system block and four in the numeric block. The
// cases take the items on both sides of the first three breaks (255 and 256, 596 and 597, 745 and
// 746) and the first and last item.
TEST(SimQx7300Blocks, NumericItemsAreOneStoreAcrossTheGaps) {
  LoggedIn f("QX7304E", {kAllOptions});
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  struct Case {
    int item;        // from 1
    QByteArray text; // ":NUM:NORM:ITEM<n>" reply
    qint64 function, element, order;
  };
  // Elements count from 0, with 6 for SIGMA and 7 for SIGMB; an item without an element has 0. The
  // order is the harmonic's number, 0 for DC, and -1 for TOT or no order.
  const Case cases[] = {
      {255, "URMS,1", 2, 0, -1},   {256, "UK,SIGMA,3", 75, 6, 3}, {596, "PHIU,4,DC", 82, 3, 0},
      {597, "ETA2", 44, 0, -1},    {745, "P,SIGMB", 13, 7, -1},   {746, "IK,2,TOT", 76, 1, -1},
      {1000, "AUX2", 126, 0, -1},  {1, "NONE", 0, 0, -1},
  };
  // Byte offset of an item counted from 1; each takes three words, six bytes. The runs are not in
  // item order: item 1 is at 0x9b68, item 256 at 0x6ce0. Item 1000 gives 0x420a + 6 * 110 =
  // 0x449e.
  auto systemOffset = [](int i) {
    --i;
    if (i <= 254) return 0x9b68 + 6 * i;
    if (i <= 595) return 0x6ce0 + 6 * (i - 255);
    if (i <= 744) return 0xba80 + 6 * (i - 596);
    if (i <= 888) return 0x33c4 + 6 * (i - 745);
    return 0x420a + 6 * (i - 889);
  };
  // Gives a word index, which callers double for the byte offset. Item 255 fills words 764 to 766
  // and item 256 starts at 776, leaving nine words between them; one word each is left at 1799 and
  // 2247.
  auto numericWord = [](int i) {
    --i;
    return i <= 254 ? 2 + 3 * i : i <= 595 ? 11 + 3 * i : i <= 744 ? 12 + 3 * i : 13 + 3 * i;
  };
  // Text sets show in both blocks.
  for (const Case& k : cases) c.send(":NUM:NORM:ITEM" + QByteArray::number(k.item) + ' ' + k.text);
  const QByteArray system = readBlock(c, ":SYST:SET?");
  QByteArray numeric = readBlock(c, ":NUM:SET?");
  ASSERT_EQ(system.size(), kSystemSize);
  ASSERT_EQ(numeric.size(), kNumericSize);
  EXPECT_EQ(word(numeric, 0), 1000);
  for (const Case& k : cases) {
    const int o = systemOffset(k.item), w = 2 * numericWord(k.item);
    EXPECT_EQ(word(system, o), k.function) << k.item;
    EXPECT_EQ(word(system, o + 2), k.element) << k.item;
    EXPECT_EQ(word(system, o + 4), k.order) << k.item;
    EXPECT_EQ(word(numeric, w), k.function) << k.item;
    EXPECT_EQ(word(numeric, w + 2), k.element) << k.item;
    EXPECT_EQ(word(numeric, w + 4), k.order) << k.item;
  }
  // A numeric block moves the items up by one; the kept words stay as sent.
  QByteArray moved(kNumericSize, '\0');
  for (const Case& k : cases) {
    // Item 1000 has no next place: its offset would be 2 * 3013 = 6026, just past the block's end.
    if (k.item == 1000) continue;
    const int w = 2 * numericWord(k.item + 1);
    setWord(moved, w, k.function);
    setWord(moved, w + 2, k.element);
    setWord(moved, w + 4, k.order);
  }
  // These words lie in the gaps between the item runs. Each gets a different value, so that a
  // mix-up of two of them shows.
  for (int kept : {767, 771, 775, 1799, 2247}) setWord(moved, 2 * kept, 0x1234 + kept);
  sendBlock(c, ":NUM:SET", moved);
  for (const Case& k : cases) {
    if (k.item == 1000) continue;
    EXPECT_EQ(c.query(":NUM:NORM:ITEM" + QByteArray::number(k.item + 1) + '?'), k.text) << k.item;
  }
  numeric = readBlock(c, ":NUM:SET?");
  for (int kept : {767, 771, 775, 1799, 2247}) EXPECT_EQ(word(numeric, 2 * kept), 0x1234 + kept) << kept;
  // Item 746 now holds what was item 745, "P,SIGMB", whose function code is 13. The system block
  // shows it although only the numeric block was written.
  EXPECT_EQ(word(readBlock(c, ":SYST:SET?"), systemOffset(746)), 13);
  EXPECT_EQ(lastError(c), kNoError);
}

TEST(SimQx7300Blocks, UnnamedBytesWrongLengthsResetAndTheKinds) {
  LoggedIn f("QX7304E", {kAllOptions});
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  QByteArray block = readBlock(c, ":SYST:SET?");
  ASSERT_EQ(block.size(), kSystemSize);
  // Bytes no setting names keep what was written.
  block[0x004c] = 'x';
  // The very last byte of the block.
  block[0xbdff] = '\x7f';
  sendBlock(c, ":SYST:SET", block);
  QByteArray again = readBlock(c, ":SYST:SET?");
  EXPECT_EQ(again[0x004c], 'x');
  EXPECT_EQ(again[0xbdff], '\x7f');
  // Wrong lengths are refused and change nothing.
  c.send(":INP:CFAC 6");
  // One byte too short and one too long. Taken in, the zeros would put the crest factor back to 3,
  // hence the 6 set before and asked for below.
  for (int size : {kSystemSize - 1, kSystemSize + 1}) {
    sendBlock(c, ":SYST:SET", QByteArray(size, '\0'));
    EXPECT_EQ(lastError(c), "-224,\"Illegal parameter value\"") << size;
  }
  sendBlock(c, ":NUM:SET", QByteArray(kNumericSize - 2, '\0'));
  EXPECT_EQ(lastError(c), "-224,\"Illegal parameter value\"");
  EXPECT_EQ(c.query(":INP:CFAC?"), "6");
  // "*RST": defaults, numeric items included, and no kept bytes.
  c.send(":NUM:NORM:ITEM300 P,1");
  c.send("*RST");
  EXPECT_EQ(c.query(":NUM:NORM:ITEM300?"), "NONE");
  again = readBlock(c, ":SYST:SET?");
  // The 'x' written at the start is gone.
  EXPECT_EQ(again[0x004c], '\0');
  EXPECT_EQ(word(again, 0x0000), 0);
  // The function word of item 300: it is the 45th of the run that starts with item 256, and 0
  // stands for NONE.
  EXPECT_EQ(word(again, 0x6ce0 + 6 * 44), 0);
  EXPECT_EQ(lastError(c), kNoError);

  // The plain kind has no AUTO rate: it takes the rate code whatever the
  // AUTO word says.
  LoggedIn plain("QX7304", {kAllOptions});
  ASSERT_TRUE(plain.started);
  block = readBlock(plain.client, ":SYST:SET?");
  ASSERT_EQ(block.size(), kSystemSize);
  setWord(block, 0x0e54, 1);
  // Code 14 in the rate field is the "1.00E+00" expected below.
  setWord(block, 0x0e40, 14);
  sendBlock(plain.client, ":SYST:SET", block);
  EXPECT_EQ(plain.client.query(":RATE?"), "1.00E+00");
  EXPECT_EQ(lastError(plain.client), kNoError);

  LoggedIn r("QX7304R", {kAllOptions, "/STRICT"});
  ASSERT_TRUE(r.started);
  for (const char* query : {":SYST:SET?", ":NUM:SET?"}) {
    // Sent without waiting for a block, since a refused query gives no reply; the error queue
    // shows the refusal instead.
    r.client.send(query);
    EXPECT_EQ(lastError(r.client), "-113,\"Undefined header\"") << query;
  }
  // The length is right, so the error must be about the header and not the -224 of a wrong length.
  sendBlock(r.client, ":NUM:SET", QByteArray(kNumericSize, '\0'));
  EXPECT_EQ(lastError(r.client), "-113,\"Undefined header\"");
  // The two queries and the one block set make three unknown headers; the reply starts with that
  // count.
  EXPECT_EQ(r.client.query(":SIM:UNKN?").left(2), "3,");
}

}  // namespace sim_qx7300_blocks_test
