#include <gtest/gtest.h>

#include <QtEndian>

#include "SimHarness.h"

using simtest::Client;
using simtest::kNoError;
using simtest::lastError;
using simtest::LoggedIn;

namespace {

const QString kAllOptions = QStringLiteral("/OPT:G6,DT,FQ,DA,MTR,AUX,HS,EX");
constexpr int kSystemSize = 48640;
constexpr int kNumericSize = 6026;

// Reads one definite-length block reply (and its LF).
QByteArray readBlock(Client& c, const QByteArray& query) {
  c.send(query);
  QByteArray head;
  QDeadlineTimer deadline(5000);
  auto need = [&](qint64 n) {
    while (c.socket.bytesAvailable() < n && !deadline.hasExpired()) c.socket.waitForReadyRead(50);
    return c.socket.bytesAvailable() >= n;
  };
  if (!need(2)) return {};
  head = c.socket.read(2);
  if (head[0] != '#') return {};
  const int digits = head[1] - '0';
  if (!need(digits)) return {};
  const qint64 len = c.socket.read(digits).toLongLong();
  if (!need(len + 1)) return {};
  QByteArray data = c.socket.read(len);
  c.socket.read(1);  // LF
  return data;
}

void sendBlock(Client& c, const QByteArray& header, const QByteArray& data) {
  const QByteArray len = QByteArray::number(data.size());
  c.sendRaw(header + " #" + QByteArray::number(len.size()) + len + data + '\n');
}

qint64 word(const QByteArray& b, int offset, int bytes = 2) {
  quint64 v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | quint8(b[offset + i]);
  const int shift = 64 - 8 * bytes;
  return qint64(v << shift) >> shift;
}

void setWord(QByteArray& b, int offset, qint64 value, int bytes = 2) {
  for (int i = bytes - 1; i >= 0; --i) {
    b[offset + i] = char(value & 0xff);
    value >>= 8;
  }
}

}  // namespace

// A text set shows in the next block, and the same field written into the
// block gives the setting's text reply.
TEST(SimQx7300Blocks, FieldsFollowTheTextSettingsBothWays) {
  LoggedIn f("QX7306E", {kAllOptions, "/STRICT"});
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  struct Case {
    QByteArray set;     // text set
    int offset, bytes;  // block field
    qint64 value;       // its value after the set
    QByteArray query;
    qint64 written;  // a value written into the block
    QByteArray reply;  // the query's reply after that write
  };
  const Case cases[] = {
      {":INP:CFAC 6", 0x0000, 2, 1, ":INP:CFAC?", 0, "3"},
      {":INP:WIR P3W4,P1W3,P1W2", 0x0004, 2, 4, ":INP:WIR?", 3, "P3W3,P3W4,P1W2"},
      {":INP:IND 1", 0x001e, 2, 1, ":INP:IND?", 0, "0"},
      {":INP:VOLT:RANG:ELEM2 15", 0x00ea + 128, 2, 5, ":INP:VOLT:RANG:ELEM2?", 12, "1.0000E+03"},
      {":INP:VOLT:AUTO:ELEM1 1", 0x00e8, 2, 1, ":INP:VOLT:AUTO:ELEM1?", 0, "0"},
      {":INP:CURR:RANG:ELEM3 2", 0x012c + 256, 2, 2, ":INP:CURR:RANG:ELEM3?", 6, "50.0E+00"},
      {":INP:SCAL:PT:ELEM4 2.5", 0x03d4 + 3 * 296, 4, 25000, ":INP:SCAL:PT:ELEM4?", 43500, "4.3500"},
      {":INP:SCAL:CT:ELEM1 10", 0x03d8, 4, 100000, ":INP:SCAL:CT:ELEM1?", 5, "0.0005"},
      {":INP:SYNC:ELEM6 EXT", 0x03d0 + 5 * 296, 2, 12, ":INP:SYNC:ELEM6?", 3, "I2"},
      {":INP:FILT:LINE:ELEM2 1000", 0x0108 + 128, 4, 1000, ":INP:FILT:LINE:ELEM2?", 100, "1.0000E+02"},
      {":INP:VOLT:POJ:ELEM1 30", 0x04a0, 2, 6, ":INP:VOLT:POJ:ELEM1?", 0, "OFF"},
      {":RATE 200E-3", 0x0e40, 2, 11, ":RATE?", 21, "20.00E+00"},
      {":RATE:AUTO:TIM 10", 0x0e4e, 2, 200, ":RATE:AUTO:TIM?", 400, "20"},
      {":DISP:MODE TVEC", 0x0e00, 2, 16, ":DISP:MODE?", 5, "NWAV"},
      {":DISP:NUM:NORM:FORM VAL16", 0x3290, 2, 2, ":DISP:NUM:NORM:FORM?", 7, "CUST"},
      {":DISP:NUM:NORM:VAL8:PAGE 3", 0x3298, 4, 17, ":DISP:NUM:NORM:VAL8:PAGE?", 41, "6"},
      {":DISP:WAVE:TRIG:SOUR I3", 0x638a, 2, 5, ":HSP:TRIG:SOUR?", 12, "EXT"},
      {":DISP:WAVE:TRIG:LEV 12.5", 0x6390, 4, 125, ":DISP:WAVE:TRIG:LEV?", -305, "-3.0500E+01"},
      {":DISP:TREN:TDIV 1,0,0", 0x6948, 2, 9, ":DISP:TREN:TDIV?", 13, "24,0,0"},
      {":DISP:BAR:ORD 3,40", 0x6598, 4, 40, ":DISP:BAR:ORD?", 77, "3,77"},
      {":NUM:NORM:ITEM1 URMS,2", 0x9b68, 2, 2, ":NUM:NORM:ITEM1?", 13, "P,2"},
  };
  for (const Case& k : cases) {
    c.send(k.set);
    QByteArray block = readBlock(c, ":SYST:SET?");
    ASSERT_EQ(block.size(), kSystemSize) << k.set.constData();
    EXPECT_EQ(word(block, k.offset, k.bytes), k.value) << k.set.constData();
    setWord(block, k.offset, k.written, k.bytes);
    sendBlock(c, ":SYST:SET", block);
    EXPECT_EQ(c.query(k.query), k.reply) << k.set.constData();
  }
  EXPECT_EQ(lastError(c), kNoError);
  EXPECT_EQ(c.query(":SIM:UNKN?"), "0");
}

TEST(SimQx7300Blocks, NumericItemsAreOneStoreAcrossTheGaps) {
  LoggedIn f("QX7304E", {kAllOptions});
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  struct Case {
    int item;        // from 1
    QByteArray text; // ":NUM:NORM:ITEM<n>" reply
    qint64 function, element, order;
  };
  const Case cases[] = {
      {255, "URMS,1", 2, 0, -1},   {256, "UK,SIGMA,3", 75, 6, 3}, {596, "PHIU,4,DC", 82, 3, 0},
      {597, "ETA2", 44, 0, -1},    {745, "P,SIGMB", 13, 7, -1},   {746, "IK,2,TOT", 76, 1, -1},
      {1000, "AUX2", 126, 0, -1},  {1, "NONE", 0, 0, -1},
  };
  auto systemOffset = [](int i) {
    --i;
    if (i <= 254) return 0x9b68 + 6 * i;
    if (i <= 595) return 0x6ce0 + 6 * (i - 255);
    if (i <= 744) return 0xba80 + 6 * (i - 596);
    if (i <= 888) return 0x33c4 + 6 * (i - 745);
    return 0x420a + 6 * (i - 889);
  };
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
    if (k.item == 1000) continue;
    const int w = 2 * numericWord(k.item + 1);
    setWord(moved, w, k.function);
    setWord(moved, w + 2, k.element);
    setWord(moved, w + 4, k.order);
  }
  for (int kept : {767, 771, 775, 1799, 2247}) setWord(moved, 2 * kept, 0x1234 + kept);
  sendBlock(c, ":NUM:SET", moved);
  for (const Case& k : cases) {
    if (k.item == 1000) continue;
    EXPECT_EQ(c.query(":NUM:NORM:ITEM" + QByteArray::number(k.item + 1) + '?'), k.text) << k.item;
  }
  numeric = readBlock(c, ":NUM:SET?");
  for (int kept : {767, 771, 775, 1799, 2247}) EXPECT_EQ(word(numeric, 2 * kept), 0x1234 + kept) << kept;
  EXPECT_EQ(word(readBlock(c, ":SYST:SET?"), systemOffset(746)), 13);
  EXPECT_EQ(lastError(c), kNoError);
}

TEST(SimQx7300Blocks, UnnamedBytesWrongLengthsResetAndTheRKind) {
  LoggedIn f("QX7304E", {kAllOptions});
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  QByteArray block = readBlock(c, ":SYST:SET?");
  ASSERT_EQ(block.size(), kSystemSize);
  // Bytes no setting names keep what was written.
  block[0x004c] = 'x';
  block[0xbdff] = '\x7f';
  sendBlock(c, ":SYST:SET", block);
  QByteArray again = readBlock(c, ":SYST:SET?");
  EXPECT_EQ(again[0x004c], 'x');
  EXPECT_EQ(again[0xbdff], '\x7f');
  // Wrong lengths are refused and change nothing.
  c.send(":INP:CFAC 6");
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
  EXPECT_EQ(again[0x004c], '\0');
  EXPECT_EQ(word(again, 0x0000), 0);
  EXPECT_EQ(word(again, 0x6ce0 + 6 * 44), 0);
  EXPECT_EQ(lastError(c), kNoError);

  LoggedIn r("QX7304R", {kAllOptions, "/STRICT"});
  ASSERT_TRUE(r.started);
  for (const char* query : {":SYST:SET?", ":NUM:SET?"}) {
    r.client.send(query);
    EXPECT_EQ(lastError(r.client), "-113,\"Undefined header\"") << query;
  }
  sendBlock(r.client, ":NUM:SET", QByteArray(kNumericSize, '\0'));
  EXPECT_EQ(lastError(r.client), "-113,\"Undefined header\"");
  EXPECT_EQ(r.client.query(":SIM:UNKN?").left(2), "3,");
}
