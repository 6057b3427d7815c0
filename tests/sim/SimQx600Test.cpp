// The QX600 profiles: reply forms, couplings, gates and data blocks.
#include <gtest/gtest.h>

#include <QtEndian>

#include <bit>

#include "SimBlockWords.h"
#include "SimHarness.h"

using simtest::Client;
using simtest::expectExchanges;
using simtest::lastError;
using simtest::LoggedIn;
using simtest::WordAt;

namespace {

const QStringList kFull = {"/OPT:G5,DT,EX1", "/STRICT"};

qint32 IntAt(const QByteArray& block, int word) { return qFromBigEndian<qint32>(block.constData() + 4 * word); }

void ExpectRefused(Client& c, const QByteArray& set, const QByteArray& query, const QByteArray& unchanged) {
  c.send(set);
  EXPECT_NE(lastError(c), simtest::kNoError) << set.constData();
  EXPECT_EQ(c.query(query), unchanged) << set.constData();
}

TEST(SimQx600, SetsAnswerInTheInstrumentsReplyForms) {
  LoggedIn f("QX603", kFull);
  ASSERT_TRUE(f.started);
  EXPECT_EQ(f.client.query(":INP:MODU? 2"), "40");
  expectExchanges(f.client,
                  {
                      {":INP:VOLT:RANG:ELEM1 1000", ":INP:VOLT:RANG:ELEM1?", "1.0E+03"},
                      {":INP:CURR:TERM:ELEM2 SENS;:INP:CURR:RANG:ELEM2 EXT,2", ":INP:CURR:RANG:ELEM2?", "EXT,2.0E+00"},
                      {":INP:NULL ON", ":INP:NULL?", "1"},
                      {":INP:SCAL:PT:ELEM3 2.5", ":INP:SCAL:PT:ELEM3?", "2.5000E+00"},
                      {":INP:SYNC:ELEM1 ext", ":INP:SYNC:ELEM1?", "EXT"},
                      {":RATE 1", ":RATE?", "1.0E+00"},
                      {":HARM:ORD 1,40", ":HARM:ORD?", "1,40"},
                      {":MEAS:EFF:ETA1 P1,PA", ":MEAS:EFF:ETA1?", "P1,PA"},
                      {":MEAS:EFF:UDEF2 P1,P2,NONE,PA", ":MEAS:EFF:UDEF2?", "P1,P2,NONE,PA"},
                      {":MEAS:FUNC3:UNIT \"a\"\"b\"", ":MEAS:FUNC3:UNIT?", "\"a\"\"b\""},
                      {":DISP:TREN:TDIV 1,0,0", ":DISP:TREN:TDIV?", "1,0,0"},
                      {":NUM:NORM:ITEM4 URMS,1,TOT", ":NUM:NORM:ITEM4?", "URMS,1,TOT"},
                      {":INTEG:WPTY SOLD;:INTEG:QMOD AC", ":INTEG:WPTY?;:INTEG:QMOD?", "SOLD;AC"},
                  });
  EXPECT_EQ(f.client.query(":SIM:UNKN?").split(',').value(0), "0");
}

TEST(SimQx600, CouplingsFollowTheInstrument) {
  LoggedIn f("QX603", kFull);
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  // A range set reaches the wiring unit and turns auto off; the crest
  // factor keeps each range's position.
  c.send(":INP:IND 0;:INP:WIR P1W2,P3W3;:INP:VOLT:AUTO:ELEM3 ON");
  c.send(":INP:VOLT:RANG:ELEM2 150");
  EXPECT_EQ(c.query(":INP:VOLT:RANG:ELEM3?;:INP:VOLT:AUTO:ELEM3?;:INP:VOLT:RANG:ELEM1?"), "150.0E+00;0;1.0E+03");
  c.send(":INP:CFAC 6");
  EXPECT_EQ(c.query(":INP:VOLT:RANG:ELEM2?"), "75.0E+00");
  ExpectRefused(c, ":INP:WIR P3W3", ":INP:WIR?", "P1W2,P3W3");
  // The 500 Hz line filter switches the frequency filter on.
  c.send(":INP:FILT:LINE:ELEM1 500");
  EXPECT_EQ(c.query(":INP:FILT:FREQ:ELEM1?"), "1");
  // A rate leaves the wave time base at most a tenth of it.
  c.send(":RATE 500.0E-03;:DISP:WAVE:TDIV 50.0E-03;:RATE 100.0E-03");
  EXPECT_EQ(c.query(":DISP:WAVE:TDIV?"), "10.0E-03");
  // The averaging count keeps its position where the new type's row has it.
  c.send(":MEAS:AVER:COUN 16;:MEAS:AVER:TYPE LIN");
  EXPECT_EQ(c.query(":MEAS:AVER:COUN?"), "64");
  c.send("*RST");
  EXPECT_EQ(c.query(":INP:CFAC?;:INP:WIR?;:MEAS:AVER:TYPE?"), "3;P1W2,P1W2,P1W2;EXP");
}

TEST(SimQx600, OptionsAndElementsGateTheirCommands) {
  LoggedIn f("QX601", {"/OPT:", "/STRICT"});
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  for (const char* q : {":HARM:ORD?", ":DISP:BAR:FORM?", ":DISP:VECT:NUM?", ":DISP:NUM:NORM:LIST:ITEM1?",
                        ":NUM:LIST:NUM?", ":CURS:BAR:STAT?", ":MEAS:DM:MODE?", ":INP:CURR:SRAT:ELEM1?", ":INP:IND?"})
    c.send(q);  // refused without a reply, else that reply is read below as the count
  EXPECT_EQ(c.query(":SIM:UNKN?").split(',').value(0), "9");
  ExpectRefused(c, ":INP:CURR:RANG:ELEM1 EXT,5", ":INP:CURR:RANG:ELEM1?", "40.0E+00");
  ExpectRefused(c, ":DISP:MODE BAR", ":DISP:MODE?", "NUM");
}

TEST(SimQx600, BlocksCarryTheirWords) {
  LoggedIn f("QX603", kFull);
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  c.send(":NUM:FORM FLO;:NUM:NORM:NUM 3;:NUM:LIST:NUM 3;:WAV:FORM FLO");
  EXPECT_EQ(c.queryBlock(":NUM:NORM:VAL?").size(), 3 * 4);
  EXPECT_EQ(c.queryBlock(":NUM:LIST:VAL?").size(), 3 * 52 * 4);
  EXPECT_EQ(c.queryBlock(":NUM:LIST:VAL? 2").size(), 52 * 4);
  EXPECT_EQ(c.queryBlock(":WAV:SEND?").size(), 1002 * 4);

  // The range status: 21 words, ranges equal to the table values, the
  // integration code as an integer at word 19.
  c.send(":INP:CURR:RANG:ELEM2 5;:INTEG:STAR");
  const QByteArray status = c.queryBlock(":NUM:PRIM? 0");
  ASSERT_EQ(status.size(), 21 * 4);
  EXPECT_EQ(WordAt(status, 3), 1000.0f);
  EXPECT_EQ(WordAt(status, 15), 5.0f);
  EXPECT_EQ(IntAt(status, 19), 2);
  // Any other mask: the counter word, 18 range words and the groups it
  // names (three elements of 17, the sum of 17, three items, the status).
  const QByteArray block = c.queryBlock(":NUM:PRIM? " + QByteArray::number(0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x1000));
  EXPECT_EQ(block.size(), (1 + 18 + 4 * 17 + 3 + 3 * 7 + 5) * 4);
}

// The word after the three distortion groups (bit 0x800) is the fourth of
// the distortion and PLL functions, the PLL frequency, whatever the
// integration does.
TEST(SimQx600, TheWordAfterTheDistortionGroupsIsThePllFrequency) {
  LoggedIn f("QX603", kFull);
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  c.send(":INTEG:STAR");
  const QByteArray block = c.queryBlock(":NUM:PRIM? " + QByteArray::number(0x100 | 0x200 | 0x400 | 0x800));
  ASSERT_EQ(block.size(), (1 + 18 + 3 * 3 + 1) * 4);
  EXPECT_EQ(WordAt(block, 1 + 18 + 9), 50.0f);
  // Without G5 there are no such groups.
  LoggedIn plain("QX603", {"/OPT:", "/STRICT"});
  ASSERT_TRUE(plain.started);
  EXPECT_EQ(plain.client.queryBlock(":NUM:PRIM? 2048").size(), (1 + 18) * 4);
}

}  // namespace
