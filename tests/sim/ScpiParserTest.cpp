#include <gtest/gtest.h>

#include "sim/ScpiParser.h"

using sim::MessageReader;
using sim::ParseMessage;

TEST(SimScpiParser, ResolvesChainsShortAndLongFormsAndSuffixes) {
  const auto cmds = ParseMessage(":STATus:FILTer1 fall;FILT16 RISE;:comm:head?;*IDN?;VERB 0");
  ASSERT_EQ(cmds.size(), 5);
  EXPECT_EQ(cmds[0].key, "STAT:FILT1");
  EXPECT_EQ(cmds[0].pattern, "STAT:FILT#");
  EXPECT_EQ(cmds[0].args, QList<QByteArray>{"fall"});
  EXPECT_EQ(cmds[1].key, "STAT:FILT16");  // relative to :STATus:
  EXPECT_EQ(cmds[2].key, "COMM:HEAD");
  EXPECT_TRUE(cmds[2].query);
  EXPECT_EQ(cmds[3].key, "*IDN");
  EXPECT_TRUE(cmds[3].common);
  EXPECT_EQ(cmds[4].key, "COMM:VERB");  // a common command keeps the path
  EXPECT_TRUE(cmds[4].lastInMessage);
  EXPECT_FALSE(cmds[3].lastInMessage);
  EXPECT_EQ(cmds[2].replyHeader(true), ":COMMUNICATE:HEADER");
  EXPECT_EQ(cmds[1].replyHeader(false), ":STAT:FILT16");
}

TEST(SimScpiParser, StringsAndBlocksKeepSeparatorsInside) {
  const QByteArray block = QByteArray("#15a;\n,b");
  const auto cmds = ParseMessage(":A:B \"x;y\"\"z\",'q'; :C " + block + ";:D?");
  ASSERT_EQ(cmds.size(), 3);
  EXPECT_EQ(cmds[0].args, (QList<QByteArray>{"x;y\"z", "q"}));
  EXPECT_EQ(cmds[0].argText(), "\"x;y\"\"z\",\"q\"");
  EXPECT_TRUE(cmds[1].hasBlock);
  EXPECT_EQ(cmds[1].args, QList<QByteArray>{"a;\n,b"});
  EXPECT_EQ(cmds[2].key, "D");
}

TEST(SimScpiParser, MalformedHeadersAreSyntaxErrors) {
  for (const char* text : {":A::B 1", ":A:B$ 1", ":1 2", "*ID-N?", ":A \"open"}) {
    const auto cmds = ParseMessage(text);
    ASSERT_EQ(cmds.size(), 1) << text;
    EXPECT_EQ(cmds[0].errorCode, -102) << text;
  }
}

TEST(SimMessageReader, SplitsLinesDropsEmptyOnesAndKeepsBlocksWhole) {
  MessageReader r;
  QByteArray m;
  r.append("*IDN?\r\n\n\r\n:A #15\n\nxy");
  ASSERT_EQ(r.next(&m), MessageReader::Result::Message);
  EXPECT_EQ(m, "*IDN?");
  // The block is incomplete: nothing yet, even though LFs were seen.
  EXPECT_EQ(r.next(&m), MessageReader::Result::None);
  r.append("z");
  // Complete at the block's end without a terminator.
  ASSERT_EQ(r.next(&m), MessageReader::Result::Message);
  EXPECT_EQ(m, ":A #15\n\nxyz");
  r.append("\n*OPT?\n");  // the late terminator is an empty line
  ASSERT_EQ(r.next(&m), MessageReader::Result::Message);
  EXPECT_EQ(m, "*OPT?");
  EXPECT_EQ(r.next(&m), MessageReader::Result::None);
}

TEST(SimMessageReader, OversizedLinesAndBlocksAreDroppedAndReadingGoesOn) {
  MessageReader r;
  QByteArray m;
  r.append(QByteArray(MessageReader::kMaxLine + 10, 'a'));
  EXPECT_EQ(r.next(&m), MessageReader::Result::TooLong);
  r.append(QByteArray(100, 'b') + "\n*IDN?\n");
  ASSERT_EQ(r.next(&m), MessageReader::Result::Message);
  EXPECT_EQ(m, "*IDN?");

  r.append(":X #9999999999");  // announces more than a block may hold
  EXPECT_EQ(r.next(&m), MessageReader::Result::TooLong);
  r.append(QByteArray(1000, 'c'));
  EXPECT_EQ(r.next(&m), MessageReader::Result::None);
  EXPECT_EQ(r.buffered(), 0);  // dropped as it comes, not stored
}
