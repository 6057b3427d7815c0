// Definite-length blocks: headers, data in pieces, the trailing byte, the
// size cap, malformed headers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScriptedServer.h"
#include "brimlink/brimlink.h"

namespace {

using testsrv::Conn;
using testsrv::ScriptedServer;

// Serves `reply` (sent in pieces of `piece` bytes) for every command line.
testsrv::Session Replying(std::string reply, std::size_t piece = 0) {
  return [reply, piece](Conn& c) {
    std::string line;
    while (c.ReadLine(line)) {
      if (piece == 0) {
        c.Write(reply);
        continue;
      }
      for (std::size_t at = 0; at < reply.size(); at += piece) {
        c.Write(reply.substr(at, piece));
        c.Pause(20);
      }
    }
  };
}

int OpenAndAsk(ScriptedServer& s) {
  int id = -1;
  EXPECT_EQ(BLK_OK, BlkInitializeEx(8, s.address().c_str(), &id, 50));
  BlkSetTerm(id, 2, 1);
  BlkSetTimeout(id, 10);
  EXPECT_EQ(BLK_OK, BlkSend(id, ":WAV:DATA?"));
  return id;
}

// Reads the whole block the way the command layer does: header, then data
// and the trailing byte until the end flag.
int ReadBlock(int id, std::string& data) {
  int length = 0;
  const int rc = BlkReceiveBlockHeader(id, &length);
  if (rc != BLK_OK) return rc;
  std::vector<char> buf(static_cast<std::size_t>(length) + 1);
  int pos = 0, end = 0;
  while (!end) {
    int read = 0;
    const int r = BlkReceiveBlockData(id, buf.data() + pos, length + 1 - pos, &read, &end);
    if (r != BLK_OK) return r;
    pos += read;
  }
  data.assign(buf.data(), static_cast<std::size_t>(pos));
  return BLK_OK;
}

TEST(Blocks, DataArriveWholeWithTheirTrailingByte) {
  struct Case {
    std::string wire;
    std::size_t piece;
    std::string data;
  };
  const std::string big(70000, 'z');
  const Case cases[] = {
      {"#15hello\n", 0, "hello\n"},
      {"#15hello\n", 2, "hello\n"},  // header and data in pieces
      {"  #212abcdefghijkl\n", 0, "abcdefghijkl\n"},
      {"#570000" + big + "\n", 0, big + "\n"},
      {std::string("#18\x3F\x80\x00\x00\x40\x00\x00\x00\n", 12), 3, std::string("\x3F\x80\x00\x00\x40\x00\x00\x00\n", 9)},
  };
  for (const Case& c : cases) {
    ScriptedServer s(Replying(c.wire, c.piece));
    ASSERT_TRUE(s.ok());
    const int id = OpenAndAsk(s);
    std::string data;
    EXPECT_EQ(BLK_OK, ReadBlock(id, data)) << c.wire.substr(0, 12);
    EXPECT_EQ(c.data, data) << c.wire.substr(0, 12);
    BlkFinish(id);
  }
}

TEST(Blocks, HeadersBeyondTheCapOrMalformedAreRefused) {
  struct Case {
    const char* reply;
    int result;
  };
  const Case cases[] = {
      {"#816777217\n", BLK_ERR_BLOCK_TOO_LARGE},  // 16 MiB + 1
      {"#9999999999\n", BLK_ERR_BLOCK_TOO_LARGE},
      {"#0abc\n", BLK_ERR_PROTOCOL},              // indefinite length
      {"#a12\n", BLK_ERR_PROTOCOL},
      {"#31x2\n", BLK_ERR_PROTOCOL},
      {"1.5E+00\n", BLK_ERR_PROTOCOL},
  };
  for (const Case& c : cases) {
    ScriptedServer s(Replying(c.reply));
    ASSERT_TRUE(s.ok());
    const int id = OpenAndAsk(s);
    int length = -5;
    EXPECT_EQ(c.result, BlkReceiveBlockHeader(id, &length)) << c.reply;
    EXPECT_EQ(0, length);
    EXPECT_EQ(0, BlkGetLastError(id) & 1);
    // No block is in progress after a refused header.
    char b[4];
    int read = 0, end = 0;
    EXPECT_EQ(BLK_ERR_PROTOCOL, BlkReceiveBlockData(id, b, 4, &read, &end));
    BlkFinish(id);
  }
}

TEST(Blocks, ExactlySixteenMebibytesIsAccepted) {
  ScriptedServer s(Replying("#816777216"));
  ASSERT_TRUE(s.ok());
  const int id = OpenAndAsk(s);
  int length = 0;
  EXPECT_EQ(BLK_OK, BlkReceiveBlockHeader(id, &length));
  EXPECT_EQ(BLK_MAX_BLOCK, length);
  BlkFinish(id);
}

TEST(Blocks, ShortBlockTimesOutInsteadOfHanging) {
  ScriptedServer s(Replying("#210abc"));
  ASSERT_TRUE(s.ok());
  const int id = OpenAndAsk(s);
  BlkSetTimeout(id, 1);
  int length = 0;
  ASSERT_EQ(BLK_OK, BlkReceiveBlockHeader(id, &length));
  char buf[11];
  int read = 0, end = 0;
  EXPECT_EQ(BLK_OK, BlkReceiveBlockData(id, buf, 11, &read, &end));  // what came is delivered
  EXPECT_EQ(3, read);
  EXPECT_EQ(0, end);
  EXPECT_EQ(BLK_ERR_TIMEOUT, BlkReceiveBlockData(id, buf + 3, 8, &read, &end));
  EXPECT_EQ(0, read);
  BlkFinish(id);
}

}  // namespace
