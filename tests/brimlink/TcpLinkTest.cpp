// The library over TCP against an in-test instrument: replies and their
// terminators, the login, time-outs, dropped links, stale replies, closing
// from another thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "ScriptedServer.h"
#include "brimlink/brimlink.h"
#include "support/WaitUntil.h"

namespace tcp_link_test {

namespace {

using namespace std::chrono;
using testsrv::Conn;
using testsrv::LineSession;
using testsrv::ScriptedServer;

// An empty result can also mean a failure; rc tells which. size is the buffer size the library is
// told, so a small one forces a cut reply.
std::string Receive(int id, int size = 8192, int* rc = nullptr) {
  std::string buf(static_cast<std::size_t>(size), '\0');
  int count = 0;
  const int r = BlkReceive(id, buf.data(), size, &count);
  if (rc) *rc = r;
  return r == BLK_OK ? buf.substr(0, static_cast<std::size_t>(count)) : std::string();
}

// Uses EXPECT because ASSERT cannot return from a function with a result. If opening fails, the
// caller gets an id that the next call refuses. The time-out counts in units of 100 ms, so the
// default of 10 is one second.
int Open(const ScriptedServer& s, int timeoutUnits = 10) {
  int id = -1;
  EXPECT_EQ(BLK_OK, BlkInitializeEx(8, s.address().c_str(), &id, 50));
  EXPECT_GE(id, 0);
  EXPECT_EQ(BLK_OK, BlkSetTerm(id, 2, 1));
  EXPECT_EQ(BLK_OK, BlkSetTimeout(id, timeoutUnits));
  return id;
}

TEST(TcpLink, QueryRoundTripKeepsTheTerminatorInTheCount) {
  // Declared before the server and so destroyed after it; the session thread writes to it until
  // the server has stopped.
  testsrv::LineLog log;
  ScriptedServer s(LineSession(
      [](const std::string& cmd) -> std::optional<std::string> {
        if (cmd == "*IDN?") return "MAKER,QX7303,91K000001,F1.01";
        if (cmd == "ONE?") return "1";
        return std::nullopt;
      },
      &log));
  ASSERT_TRUE(s.ok());
  const int id = Open(s);
  ASSERT_EQ(BLK_OK, BlkSend(id, "*IDN?"));
  EXPECT_EQ("MAKER,QX7303,91K000001,F1.01\n", Receive(id));
  // Gets no reply, so the test goes straight on to the next command. The log below shows that it
  // still arrived in its place.
  ASSERT_EQ(BLK_OK, BlkSend(id, ":COMM:HEAD OFF"));
  ASSERT_EQ(BLK_OK, BlkSend(id, "ONE?"));
  EXPECT_EQ("1\n", Receive(id));
  int wire = 0;
  EXPECT_EQ(BLK_OK, BlkGetWireInfo(id, &wire));
  EXPECT_EQ(8, wire);
  EXPECT_EQ(BLK_OK, BlkFinish(id));
  EXPECT_EQ((std::vector<std::string>{"*IDN?", ":COMM:HEAD OFF", "ONE?"}), log.Lines());
  // A finished id is invalid for every call tried here, the error query included: it reports the
  // invalid id instead of an earlier error.
  EXPECT_EQ(BLK_ERR_INVALID_ID, BlkSend(id, "*IDN?"));
  EXPECT_EQ(BLK_ERR_INVALID_ID, BlkGetLastError(id));
}

// A TCP link has no remote line: remote and local go as program messages
// without a reply, in step with the traffic around them.
TEST(TcpLink, RemoteAndLocalTravelAsProgramMessages) {
  testsrv::LineLog log;
  ScriptedServer s(LineSession(
      [](const std::string& cmd) -> std::optional<std::string> {
        if (cmd == "ONE?") return "1";
        return std::nullopt;
      },
      &log));
  ASSERT_TRUE(s.ok());
  const int id = Open(s);
  ASSERT_EQ(BLK_OK, BlkSetRen(id, 1));
  // The answered query also serves as a marker: once its reply is here, the server has logged the
  // message sent before it.
  ASSERT_EQ(BLK_OK, BlkSend(id, "ONE?"));
  EXPECT_EQ("1\n", Receive(id));
  ASSERT_EQ(BLK_OK, BlkSetRen(id, 0));
  ASSERT_EQ(BLK_OK, BlkSend(id, "ONE?"));
  EXPECT_EQ("1\n", Receive(id));
  EXPECT_EQ(BLK_OK, BlkFinish(id));
  EXPECT_EQ((std::vector<std::string>{":COMMunicate:REMote ON", "ONE?", ":COMMunicate:REMote OFF", "ONE?"}),
            log.Lines());
}

TEST(TcpLink, LoginSendsUserAndPasswordLinesAndNeedsOk) {
  struct Case {
    const char* address;
    const char* expectUser;
    const char* expectPassword;
    bool accept;
    int result;
  };
  // The address is "ip,user,password" or "ip,port,user,password"; %s stands for the server's
  // address. An empty password is still sent, as an empty line.
  const Case cases[] = {
      {"%s,anonymous,40617395", "anonymous", "40617395", true, BLK_OK},
      {"%s,5025,admin,secret", "admin", "secret", true, BLK_OK},
      {"%s,anonymous,", "anonymous", "", true, BLK_OK},
      {"%s,anonymous,wrong", "anonymous", "wrong", false, BLK_ERR_LOGIN},
  };
  for (const Case& c : cases) {
    std::string user, password;
    // When a login is refused the function just returns, which closes the socket. The client then
    // sees the link end where it expected OK and reports a login error.
    ScriptedServer s([&](Conn& conn) {
      conn.ReadLine(user);
      conn.ReadLine(password);
      if (c.accept) {
        conn.Write("OK\n");
        std::string line;
        while (conn.ReadLine(line))
          if (line == "*IDN?") conn.Write("M,QX8501,S1,F1\n");
      }
      // refused: the connection is closed
    });
    ASSERT_TRUE(s.ok());
    char address[128];
    std::snprintf(address, sizeof address, c.address, s.address().c_str());
    int id = -1;
    EXPECT_EQ(c.result, BlkInitializeEx(4, address, &id, 20)) << address;
    if (c.result == BLK_OK) {
      EXPECT_EQ(BLK_OK, BlkSend(id, "*IDN?"));
      EXPECT_EQ("M,QX8501,S1,F1\n", Receive(id));
      BlkFinish(id);
    } else {
      EXPECT_EQ(-1, id);
      // A failed open leaves id at -1, and its error is read under that id.
      EXPECT_EQ(c.result, BlkGetLastError(id));
    }
    // Joins the session thread, which writes user and password; only after that may this thread
    // read them.
    s.Stop();
    EXPECT_EQ(c.expectUser, user) << address;
    EXPECT_EQ(c.expectPassword, password) << address;
  }
}

TEST(TcpLink, TimeOutIsRetryableAndALateReplyIsReadByTheNextReceive) {
  ScriptedServer s([](Conn& c) {
    std::string line;
    c.ReadLine(line);
    // Longer than the 100 ms time-out, so the first receive gives up. The reply is then about 250
    // ms away, which the ten further tries of 100 ms cover.
    c.Pause(350);
    c.Write("LATE\n");
    // Holds the connection open until the client closes it; returning here would close it right
    // behind the reply.
    c.ReadLine(line);
  });
  ASSERT_TRUE(s.ok());
  const int id = Open(s, 1);  // 100 ms
  ASSERT_EQ(BLK_OK, BlkSend(id, "SLOW?"));
  const auto t0 = steady_clock::now();
  int rc = 0;
  Receive(id, 8192, &rc);
  const auto waited = steady_clock::now() - t0;
  EXPECT_EQ(BLK_ERR_TIMEOUT, rc);
  // Bit 0 of the last error marks a failure that may be retried. It is set after a time-out and
  // clear after a dropped link.
  EXPECT_EQ(1, BlkGetLastError(id) & 1);
  EXPECT_GE(waited, milliseconds(90));
  EXPECT_LT(waited, milliseconds(1000));
  std::string reply;
  for (int i = 0; i < 10 && reply.empty(); ++i) reply = Receive(id);
  EXPECT_EQ("LATE\n", reply);
  BlkFinish(id);
}

TEST(TcpLink, AReplyThatArrivesAfterGivingUpNeverAnswersTheNextCommand) {
  std::atomic<bool> staleSent{false};
  ScriptedServer s([&staleSent](Conn& c) {
    std::string line;
    c.ReadLine(line);  // FIRST?
    c.Pause(250);
    c.Write("STALE\n");
    staleSent = true;
    c.ReadLine(line);  // SECOND?
    c.Write("FRESH\n");
    c.ReadLine(line);
  });
  ASSERT_TRUE(s.ok());
  const int id = Open(s, 1);
  ASSERT_EQ(BLK_OK, BlkSend(id, "FIRST?"));
  int rc = 0;
  Receive(id, 8192, &rc);
  EXPECT_EQ(BLK_ERR_TIMEOUT, rc);
  // SECOND? may go out only after STALE has been written. Otherwise the stale line could arrive
  // behind the new command and the test would check a different situation.
  ASSERT_TRUE(testwait::Until([&] { return staleSent.load(); }));  // the stale reply is in
  // The next answer may take its time: only the stale one must not count.
  ASSERT_EQ(BLK_OK, BlkSetTimeout(id, 50));
  ASSERT_EQ(BLK_OK, BlkSend(id, "SECOND?"));
  EXPECT_EQ("FRESH\n", Receive(id));
  BlkFinish(id);
}

// Whatever put the link out of step, bytes that arrive afterwards (the rest
// of an earlier reply, output nobody asked for) never answer the next query.
TEST(TcpLink, OutOfStepInputNeverAnswersTheNextQuery) {
  enum class Action { Receive, ReceiveCut, BlockHeader, DeviceClear, None };
  struct Case {
    const char* name;
    const char* first;    // what the client sends first
    std::string initial;  // written at once in answer to it
    Action action;        // what the client does with it
    int expect;           // the result of that
    std::string late;     // written once the client is done with it
  };
  // In the cut case 20 characters meet a buffer of 8: eight are returned with BLK_OK, and the
  // other twelve, TAIL and STALE are left over. In the last case R1 is read, while EXTRA is
  // already in the link and STALE follows later.
  const Case cases[] = {
      {"time-out", "FIRST?", "", Action::Receive, BLK_ERR_TIMEOUT, "STALE\n"},
      {"cut reply", "FIRST?", std::string(20, 'x'), Action::ReceiveCut, BLK_OK, "TAIL\nSTALE\n"},
      {"block error", "FIRST?", "#0", Action::BlockHeader, BLK_ERR_PROTOCOL, "abc\nSTALE\n"},
      {"device clear", "FIRST?", "", Action::DeviceClear, BLK_OK, "STALE\n"},
      {"unsolicited output after a non-query", "SET 1", "", Action::None, BLK_OK, "JUNK\n"},
      {"bytes left after a reply", "FIRST?", "R1\nEXTRA\n", Action::Receive, BLK_OK, "STALE\n"},
  };
  for (const Case& k : cases) {
    std::atomic<bool> clientDone{false}, lateWritten{false};
    ScriptedServer s([&](Conn& c) {
      std::string line;
      if (!c.ReadLine(line) || !c.Write(k.initial)) return;
      // Waits up to 5 s (1000 times 5 ms) for the client. Pause returns at once when the server is
      // stopping, so a failed test does not hang here.
      for (int i = 0; i < 1000 && !clientDone.load(); ++i) c.Pause(5);
      c.Write(k.late);
      lateWritten.store(true);
      while (c.ReadLine(line))
        if (line == "SECOND?") c.Write("FRESH\n");
    });
    ASSERT_TRUE(s.ok());
    const int id = Open(s, 1);
    ASSERT_EQ(BLK_OK, BlkSend(id, k.first)) << k.name;
    // Stays BLK_OK for Action::None, which makes no call, and so matches that case's expected
    // result.
    int rc = BLK_OK;
    int length = 0;
    switch (k.action) {
      case Action::Receive: Receive(id, 8192, &rc); break;
      case Action::ReceiveCut: Receive(id, 8, &rc); break;
      case Action::BlockHeader: rc = BlkReceiveBlockHeader(id, &length); break;
      case Action::DeviceClear: rc = BlkDeviceClear(id); break;
      case Action::None: break;
    }
    EXPECT_EQ(k.expect, rc) << k.name;
    // The two flags fix the order: the client's action, then the late bytes, then SECOND?. Each
    // side waits for the other's flag before its next step.
    clientDone.store(true);
    for (int i = 0; i < 1000 && !lateWritten.load(); ++i) std::this_thread::sleep_for(milliseconds(5));
    ASSERT_TRUE(lateWritten.load()) << k.name;
    // Raises the time-out from 100 ms to 2 s, so a slow machine does not fail the query that must
    // succeed.
    BlkSetTimeout(id, 20);
    ASSERT_EQ(BLK_OK, BlkSend(id, "SECOND?")) << k.name;
    EXPECT_EQ("FRESH\n", Receive(id)) << k.name;
    BlkFinish(id);
  }
}

TEST(TcpLink, DroppedLinkFailsAtOnceAndIsNotRetryable) {
  std::atomic<bool> closed{false};
  ScriptedServer s([&closed](Conn& c) {
    std::string line;
    c.ReadLine(line);
    c.Close();
    closed = true;
  });
  ASSERT_TRUE(s.ok());
  const int id = Open(s, 300);  // 30 s: the drop must not wait for it
  ASSERT_EQ(BLK_OK, BlkSend(id, "*IDN?"));
  const auto t0 = steady_clock::now();
  int rc = 0;
  Receive(id, 8192, &rc);
  EXPECT_EQ(BLK_ERR_CLOSED, rc);
  EXPECT_EQ(0, BlkGetLastError(id) & 1);
  EXPECT_LT(steady_clock::now() - t0, seconds(2));
  // The server sets the flag after closing its end, so the send that follows is certain to meet a
  // dropped link.
  ASSERT_TRUE(testwait::Until([&] { return closed.load(); }));
  EXPECT_NE(BLK_OK, BlkSend(id, "*IDN?"));
  BlkFinish(id);
}

TEST(TcpLink, ReplyLongerThanTheBufferIsCutAndTheNextReplyStaysInStep) {
  ScriptedServer s(LineSession([](const std::string& cmd) -> std::optional<std::string> {
    if (cmd == "LONG?") return std::string(100, 'x');
    return "SHORT";
  }));
  ASSERT_TRUE(s.ok());
  const int id = Open(s);
  ASSERT_EQ(BLK_OK, BlkSend(id, "LONG?"));
  // The 16 bytes are all data, with no terminator. The other 84 characters and the LF must be gone
  // before the next reply is read.
  EXPECT_EQ(std::string(16, 'x'), Receive(id, 16));
  ASSERT_EQ(BLK_OK, BlkSend(id, "NEXT?"));
  EXPECT_EQ("SHORT\n", Receive(id));
  BlkFinish(id);
}

TEST(TcpLink, FinishFromAnotherThreadEndsABlockedReceive) {
  ScriptedServer s([](Conn& c) {
    std::string line;
    while (c.ReadLine(line)) {
    }
  });
  ASSERT_TRUE(s.ok());
  const int id = Open(s, 300);
  ASSERT_EQ(BLK_OK, BlkSend(id, "NEVER?"));
  int rc = BLK_OK;
  const auto t0 = steady_clock::now();
  std::atomic<pid_t> readerId{0};
  std::thread reader([&] {
    // Published before the blocking call, so the main thread can wait until this very thread
    // sleeps in the receive and only then finish the id.
    readerId = testwait::ThreadId();
    Receive(id, 8192, &rc);
  });
  // Finished while the reader waits for the reply.
  ASSERT_TRUE(testwait::Until([&] { return readerId.load() && testwait::Asleep(readerId.load()); }));
  EXPECT_EQ(BLK_OK, BlkFinish(id));
  // rc is a plain int written by the reader, so it is read only after the join. The 5 s limit
  // against a 30 s time-out shows that the finish ended the receive.
  reader.join();
  EXPECT_EQ(BLK_ERR_CLOSED, rc);
  EXPECT_LT(steady_clock::now() - t0, seconds(5));
}

TEST(TcpLink, DevicesOnDifferentIdsRunInParallel) {
  std::atomic<bool> slowHeard{false};
  auto session = LineSession([&slowHeard](const std::string& cmd) -> std::optional<std::string> {
    if (cmd == "SLOW?") {
      slowHeard = true;
      std::this_thread::sleep_for(milliseconds(1500));
      return "S";
    }
    return "F";
  });
  // Both servers copy the same session, but only a is sent SLOW?, so the flag tells that a's query
  // is being served.
  ScriptedServer a(session), b(session);
  ASSERT_TRUE(a.ok() && b.ok());
  const int ida = Open(a, 50), idb = Open(b, 50);
  std::thread slow([&] {
    BlkSend(ida, "SLOW?");
    EXPECT_EQ("S\n", Receive(ida));
  });
  ASSERT_TRUE(testwait::Until([&] { return slowHeard.load(); }));  // the slow query is under way
  const auto t0 = steady_clock::now();
  ASSERT_EQ(BLK_OK, BlkSend(idb, "FAST?"));
  EXPECT_EQ("F\n", Receive(idb));
  // SLOW? holds its link for 1.5 s. If the ids shared one lock for the whole query, FAST? would
  // wait for most of that and miss the limit.
  EXPECT_LT(steady_clock::now() - t0, milliseconds(1000));  // not behind the slow one
  slow.join();
  BlkFinish(ida);
  BlkFinish(idb);
}

TEST(TcpLink, OpenFailuresAreReported) {
  int id = 7;
  // Nothing listens there (the address is within the tests' own range).
  EXPECT_EQ(BLK_ERR_NO_DEVICE, BlkInitializeEx(8, "127.21.250.254", &id, 10));
  EXPECT_EQ(-1, id);
  EXPECT_EQ(BLK_ERR_NO_DEVICE, BlkGetLastError(-1));
  // In turn: nothing, three numbers, a number above 255, port 0, a host name, and a field too
  // many. These are parameter errors, unlike the well-formed address above.
  for (const char* bad : {"", "127.0.0", "127.0.0.256", "127.0.0.1,0", "localhost", "127.0.0.1,5025,x"}) {
    EXPECT_EQ(BLK_ERR_PARAM, BlkInitializeEx(8, bad, &id, 10)) << bad;
  }
  // Wire 4 needs the login fields, so a bare address that would do for wire 8 is refused.
  EXPECT_EQ(BLK_ERR_PARAM, BlkInitializeEx(4, "127.0.0.1", &id, 10));
  EXPECT_EQ(BLK_ERR_PARAM, BlkInitializeEx(99, "127.0.0.1", &id, 10));
  // The id -1 serves to read the error of a failed open, but it is no link that can be set up.
  EXPECT_EQ(BLK_ERR_INVALID_ID, BlkSetTerm(-1, 2, 1));
  EXPECT_EQ(BLK_ERR_INVALID_ID, BlkFinish(123456));
}

}  // namespace

}  // namespace tcp_link_test
