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

TEST(SimMessageReader, ABlockEndsItsCommandWhenTheNextOneFollowsAtOnce) {
  MessageReader r;
  QByteArray m;
  // A client that sends a block without a terminator and then its next
  // command: two messages. A separator after the block continues the line.
  r.append(":A #12xy:B?\n:C #11z;:D 1\n");
  ASSERT_EQ(r.next(&m), MessageReader::Result::Message);
  EXPECT_EQ(m, ":A #12xy");
  ASSERT_EQ(r.next(&m), MessageReader::Result::Message);
  EXPECT_EQ(m, ":B?");
  ASSERT_EQ(r.next(&m), MessageReader::Result::Message);
  EXPECT_EQ(m, ":C #11z;:D 1");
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

TEST(SimMessageReader, ALineOfTheLongestLengthArrivingWholeIsTaken) {
  // A whole line is passed over at once: the bound holds there as it does
  // byte by byte, text after a quote or a "#" included.
  for (const QByteArray& head : {QByteArray(), QByteArray("\"x\" "), QByteArray("#x ")}) {
    MessageReader r;
    QByteArray m;
    const QByteArray longest = head + QByteArray(MessageReader::kMaxLine - head.size(), 'a');
    r.append(longest + "\n" + longest + "a\n*IDN?\n");
    ASSERT_EQ(r.next(&m), MessageReader::Result::Message) << head.constData();
    EXPECT_EQ(m, longest);
    EXPECT_EQ(r.next(&m), MessageReader::Result::TooLong) << head.constData();
    ASSERT_EQ(r.next(&m), MessageReader::Result::Message) << head.constData();
    EXPECT_EQ(m, "*IDN?");
    EXPECT_EQ(r.scannedBytes(), 2 * MessageReader::kMaxLine + 9);
  }
}

TEST(SimMessageReader, AnyCuttingIntoPiecesGivesTheSameMessages) {
  const QByteArray overLong(MessageReader::kMaxLine + 5, 'a');
  struct Case {
    QByteArray stream;
    QList<QByteArray> messages;
    int tooLong;
  };
  const Case cases[] = {
      {"*IDN?\r\n\n:A 1;:B \"x\ny\"\n", {"*IDN?", ":A 1;:B \"x", "y\""}, 0},
      {":A #15\n\nxyz\n:B #210;\n;;;;;;;;\n*OPC?\n", {":A #15\n\nxyz", ":B #210;\n;;;;;;;;", "*OPC?"}, 0},
      // After an over-long line the block that follows on it is dropped whole:
      // its LF does not end the line, none of its bytes runs as a command.
      {overLong + " #213\n:SIM:FAUL D\n:C 1\n*IDN?\n", {"*IDN?"}, 1},
      {":X \"" + overLong + "#13\n:Y\n*OPC?\n", {":Y", "*OPC?"}, 1},  // inside a string, '#' is text
      {":X " + overLong + " #9000000003\n:Y 2\n*OPC?\n", {"*OPC?"}, 1},
      {":X #9016777217" + QByteArray(16777217, '\n') + ";:Y\n*IDN?\n", {"*IDN?"}, 1},
  };
  for (const Case& k : cases) {
    for (const qsizetype piece : {qsizetype(1), qsizetype(7), qsizetype(256), k.stream.size()}) {
      if (piece < 7 && k.stream.size() > 4 * MessageReader::kMaxLine) continue;  // keeps the test quick
      MessageReader r;
      QList<QByteArray> messages;
      int tooLong = 0;
      for (qsizetype at = 0; at < k.stream.size(); at += piece) {
        r.append(k.stream.mid(at, piece));
        QByteArray m;
        for (MessageReader::Result res; (res = r.next(&m)) != MessageReader::Result::None;) {
          if (res == MessageReader::Result::TooLong)
            ++tooLong;
          else
            messages.append(m);
        }
      }
      EXPECT_EQ(messages, k.messages) << k.stream.left(40).constData() << " in pieces of " << piece;
      EXPECT_EQ(tooLong, k.tooLong) << k.stream.left(40).constData() << " in pieces of " << piece;
      EXPECT_EQ(r.buffered(), 0);
    }
  }
}

TEST(SimMessageReader, ALineArrivingInSmallPiecesIsScannedOnce) {
  const QByteArray line = ":X " + QByteArray(MessageReader::kMaxLine - 100, 'q') + '\n';
  MessageReader r;
  QByteArray m;
  int messages = 0;
  for (qsizetype at = 0; at < line.size(); at += 256) {
    r.append(line.mid(at, 256));
    while (r.next(&m) == MessageReader::Result::Message) ++messages;
  }
  EXPECT_EQ(messages, 1);
  EXPECT_EQ(m.size(), line.size() - 1);
  EXPECT_LE(r.scannedBytes(), 2 * line.size());
}

// The simulator's own commands as docs/simulator.md spells them: each long
// form names the same command as its short form (the capitals of each word).
TEST(SimScpiParser, TheSimulatorsOwnCommandsTakeTheirLongForms) {
  for (const char* text :
       {":SIMulator:BLOCk", ":SIMulator:CLOCk:ADVance", ":SIMulator:COUNt", ":SIMulator:ERRor:CLEar",
        ":SIMulator:ERRor:COUNt", ":SIMulator:FAULt", ":SIMulator:INTEGrate:ERRor", ":SIMulator:REPLy",
        ":SIMulator:REPLy:CLEar", ":SIMulator:SESSions", ":SIMulator:SIGNal", ":SIMulator:STATe",
        ":SIMulator:STRict", ":SIMulator:UNKNown", ":SIMulator:UPDate:EVENt", ":SIMulator:UPDate:SKIP",
        ":SIMulator:UPDate:WITHhold", ":SIMulator:VALue"}) {
    QByteArray shortForm;
    for (const char c : QByteArray(text))
      if (c == ':' || (c >= 'A' && c <= 'Z')) shortForm += c;
    const auto longCmds = ParseMessage(QByteArray(text) + "?");
    const auto shortCmds = ParseMessage(shortForm + "?");
    ASSERT_EQ(longCmds.size(), 1);
    ASSERT_EQ(shortCmds.size(), 1);
    EXPECT_EQ(longCmds[0].key, shortCmds[0].key) << text;
  }
}
