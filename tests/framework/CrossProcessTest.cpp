/*
 * Exercises window handles across process boundaries: publishing a handle, posting to it from
 * another process and finding out whether its window still exists. Each published handle has a
 * Unix socket in the runtime folder. Some tests run a peer program that serves, probes or posts,
 * while others write raw frames to the socket to reach cases the normal API would not produce.
 * Messages for a target in this process are delivered while the test pumps, so a test has to pump
 * before it looks at what was recorded.
 */
#include "IpcTestSupport.h"

#include "framework/CrossProcess.h"
#include "framework/Folders.h"
#include "framework/Messages.h"
#include "framework/Process.h"
#include "framework/WindowHandles.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <fstream>
#include <string>

#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using ipctest::RecordingTarget;
using ipctest::peerProgram;
using ipctest::pumpUntil;

namespace {

// A peer process serving one published window; its output is read line by line.
class Peer {
 public:
  // Capture has to be switched on before Start, because the peer reports its handle in hex on its
  // first output line. A missing or unreadable line, or a handle of zero, counts as a failed
  // start.
  bool startServing() {
    p.SetCaptureOutput(true);
    if (!p.Start(peerProgram(), {QStringLiteral("serve")})) return false;
    const QByteArray line = readLine();
    bool ok = false;
    hwnd = line.trimmed().toUInt(&ok, 16);
    return ok && hwnd != 0;
  }

  // Waits in steps of at most 50 ms until a whole line has arrived. Text after the newline stays
  // in the buffer for the next call, so two lines arriving together are returned one by one. An
  // empty result means either a timeout or an empty line.
  QByteArray readLine(int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (!buffer.contains('\n') && t.elapsed() < ms) {
      p.WaitForOutput(50);
      buffer += p.ReadOutput();
    }
    const int end = buffer.indexOf('\n');
    if (end < 0) return {};
    const QByteArray line = buffer.left(end);
    buffer.remove(0, end + 1);
    return line;
  }

  fw::Process p;
  fw::HWND hwnd = 0;
  // Output already taken from the process but not yet returned by readLine; it may end in the
  // middle of a line.
  QByteArray buffer;
};

// Returns the peer's exit code, or -1 if it could not be started or is still running after about
// 11 seconds.
int runPeer(const QStringList& args) {
  fw::Process p;
  if (!p.Start(peerProgram(), args)) return -1;
  // The peer posts into this process: keep serving while it waits.
  pumpUntil([&] { return !p.IsRunning(); }, 10000);
  return p.Wait(1000) ? p.ExitCode() : -1;
}

QString hex(fw::HWND h) { return QString::asprintf("%08X", h); }

// The threads of this process that carry `name` in the system's lists.
std::set<pid_t> ThreadsNamed(const std::string& name) {
  std::set<pid_t> named;
  for (pid_t tid : testwait::Threads()) {
    // A thread may end between being listed and being read; its file then yields no line and it is
    // skipped. Linux keeps at most 15 characters of a thread name, so a longer `name` would never
    // match.
    std::ifstream comm("/proc/self/task/" + std::to_string(tid) + "/comm");
    std::string line;
    if (std::getline(comm, line) && line == name) named.insert(tid);
  }
  return named;
}

// A connection to a handle's socket, or -1.
int connectTo(fw::HWND h) {
  // On success the caller owns the descriptor and has to close it. The address is zeroed first, so
  // the copied path is followed by a terminating zero.
  const QByteArray path = QFile::encodeName(fw::HandleSocketPath(fw::GetRuntimeFolder(), h));
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.constData(), static_cast<size_t>(path.size()));
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Sends raw bytes to a handle's socket and returns the 4-byte answer or -1.
int rawExchange(fw::HWND h, const QByteArray& bytes) {
  const QByteArray path = QFile::encodeName(fw::HandleSocketPath(fw::GetRuntimeFolder(), h));
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.constData(), static_cast<size_t>(path.size()));
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
    ::close(fd);
    return -1;
  }
  ::send(fd, bytes.constData(), static_cast<size_t>(bytes.size()), MSG_NOSIGNAL);
  ::shutdown(fd, SHUT_WR);
  // Shutting down the sending side first lets the server see the end of the data, so a short frame
  // is recognised as short. MSG_WAITALL waits for all four answer bytes, for up to 3 seconds.
  unsigned char answer[4];
  timeval tv{3, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
  const ssize_t n = ::recv(fd, answer, 4, MSG_WAITALL);
  ::close(fd);
  // Only the first answer byte is returned: 1 for an accepted frame or a successful probe, 0 for a
  // refusal. A closed connection, a timeout or a partial answer gives -1.
  return n == 4 ? answer[0] : -1;
}

// Builds a 32-byte frame with little-endian fields: a fixed number at offset 0, the kind at 4, the
// handle at 8 and the message at 12. The remaining 16 bytes stay zero. In these tests kind 1 posts
// a message and kind 2 probes; kind 2, for instance, is stored as 02 00 00 00.
QByteArray frame(fw::HWND h, quint32 kind, quint32 message) {
  QByteArray b(32, '\0');
  auto put = [&](int at, quint64 v, int n) {
    for (int i = 0; i < n; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
  };
  put(0, 0x4D575045, 4);
  put(4, kind, 4);
  put(8, h, 4);
  put(12, message, 4);
  return b;
}

}  // namespace

TEST(CrossProcess, MessageReachesAWindowOfAnotherProcessUntilItCloses) {
  Peer peer;
  ASSERT_TRUE(peer.startServing());
  EXPECT_TRUE(fw::IsWindow(peer.hwnd));

  ASSERT_TRUE(fw::PostMessage(peer.hwnd, fw::WM_DEMO_STARTED, 0x12345678u, -5));
  // The peer prints decimal numbers: 0x12345678 is 305419896. The negative lParam checks that its
  // sign survives the transfer.
  EXPECT_EQ(peer.readLine(), QByteArray("MSG 7024 305419896 -5"));

  // The path is worked out while the window lives, so the same file can be checked again after the
  // peer has exited.
  const QString socket = fw::HandleSocketPath(fw::GetRuntimeFolder(), peer.hwnd);
  EXPECT_TRUE(QFileInfo::exists(socket));
  ASSERT_TRUE(fw::PostMessage(peer.hwnd, fw::WM_CLOSE, 0, 0));
  ASSERT_TRUE(peer.p.Wait(5000));
  EXPECT_EQ(peer.p.ExitCode(), 0);

  EXPECT_FALSE(QFileInfo::exists(socket)) << "the socket goes with the window";
  EXPECT_FALSE(fw::IsWindow(peer.hwnd));
  EXPECT_TRUE(fw::IsWindowGone(peer.hwnd));
  EXPECT_FALSE(fw::PostMessage(peer.hwnd, fw::WM_USER, 0, 0));
}

TEST(CrossProcess, AnotherProcessPostsToAPublishedWindowHere) {
  RecordingTarget target;
  ASSERT_TRUE(target.Publish());
  EXPECT_TRUE(target.IsPublished());
  const fw::HWND h = target.GetSafeHwnd();

  // The peer's exit code carries the outcome: 0 when the probe or post succeeded, 1 when the
  // handle did not answer, as after unregistering below.
  EXPECT_EQ(runPeer({"probe", hex(h)}), 0);
  EXPECT_EQ(runPeer({"post", hex(h), QString::number(fw::WM_BATCH_RESULT), "2", "3"}), 0);
  ASSERT_TRUE(pumpUntil([&] { return target.count == 1; }));
  const auto got = target.snapshot()[0];
  EXPECT_EQ(got.message, fw::WM_BATCH_RESULT);
  EXPECT_EQ(got.wParam, 2u);
  EXPECT_EQ(got.lParam, 3);
  // The handler ran on the thread that pumps here, not on the thread that serves the socket.
  EXPECT_EQ(got.thread, QThread::currentThread());

  target.UnregisterHandle();
  EXPECT_FALSE(QFileInfo::exists(fw::HandleSocketPath(fw::GetRuntimeFolder(), h)));
  EXPECT_EQ(runPeer({"probe", hex(h)}), 1);
  EXPECT_EQ(runPeer({"post", hex(h), "1024", "0", "0"}), 1);
}

TEST(CrossProcess, WindowOfAKilledProcessIsGoneAndPostsFailPromptly) {
  Peer peer;
  ASSERT_TRUE(peer.startServing());
  ::kill(static_cast<pid_t>(peer.p.ProcessId()), SIGKILL);
  // SIGKILL can't be caught, so the peer has no chance to remove its socket file. Waiting makes
  // sure it has ended before the handle is queried.
  ASSERT_TRUE(peer.p.Wait(5000));
  // The socket file is left behind, but nobody answers on it.
  EXPECT_TRUE(QFileInfo::exists(fw::HandleSocketPath(fw::GetRuntimeFolder(), peer.hwnd)));
  QElapsedTimer t;
  t.start();
  EXPECT_FALSE(fw::IsWindow(peer.hwnd));
  EXPECT_FALSE(fw::PostMessage(peer.hwnd, fw::WM_CLOSE, 0, 0));
  // Connecting to a socket file without a listener is refused at once, so neither call should have
  // to sit out a timeout.
  EXPECT_LT(t.elapsed(), 1000);
}

// The state letter of a process in /proc/<pid>/stat ('T' when stopped).
static char StateOf(pid_t pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return '?';
  const QByteArray line = stat.readAll();
  // The process name stands in parentheses and may itself contain a closing one, so the last one
  // is searched for. In "12 (a) b) S 1" the state S is two characters after it.
  const int close = line.lastIndexOf(')');
  return close >= 0 && close + 2 < line.size() ? line.at(close + 2) : '?';
}

// A process that holds its window's socket but does not answer in time
// (stopped here, as a debugger or a loaded machine stops it) is not taken for
// gone; once it has ended, its window is.
TEST(CrossProcess, APeerThatAnswersLateIsNotGoneOneThatEndedIs) {
  Peer peer;
  ASSERT_TRUE(peer.startServing());
  const pid_t pid = static_cast<pid_t>(peer.p.ProcessId());
  EXPECT_EQ(fw::QueryForeignHandle(peer.hwnd), fw::ForeignHandle::Live);

  ASSERT_EQ(::kill(pid, SIGSTOP), 0);
  // The signal is delivered when the peer is next scheduled: until it has
  // stopped it may still answer.
  ASSERT_TRUE(pumpUntil([&] { return StateOf(pid) == 'T'; }, 10000)) << "the peer did not stop";
  // The kernel can still complete connections to the listening socket of a stopped process, so
  // connecting works but no answer comes. That is what sets this case apart from a refused
  // connection.
  EXPECT_EQ(fw::QueryForeignHandle(peer.hwnd), fw::ForeignHandle::NoAnswer);
  EXPECT_FALSE(fw::IsWindowGone(peer.hwnd));
  // IsWindow and IsWindowGone are not opposites: while a peer is silent both are false. Code that
  // cleans up after a window has to ask IsWindowGone, or it would drop a peer that is merely slow.
  EXPECT_FALSE(fw::IsWindow(peer.hwnd)) << "nothing answered";
  ASSERT_EQ(::kill(pid, SIGCONT), 0);
  EXPECT_EQ(fw::QueryForeignHandle(peer.hwnd), fw::ForeignHandle::Live);

  // Its socket file stays behind and refuses.
  ::kill(pid, SIGKILL);
  ASSERT_TRUE(peer.p.Wait(5000));
  EXPECT_EQ(fw::QueryForeignHandle(peer.hwnd), fw::ForeignHandle::Gone);
  EXPECT_TRUE(fw::IsWindowGone(peer.hwnd));

  // A number of this process is gone when no target holds it.
  RecordingTarget local;
  const fw::HWND h = local.GetSafeHwnd();
  EXPECT_FALSE(fw::IsWindowGone(h));
  local.UnregisterHandle();
  EXPECT_TRUE(fw::IsWindowGone(h));
}

TEST(CrossProcess, SocketsLiveInAUserOnlyFolder) {
  RecordingTarget target;
  ASSERT_TRUE(target.Publish());
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(fw::GetRuntimeFolder()).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  const QString socket = fw::HandleSocketPath(fw::GetRuntimeFolder(), target.GetSafeHwnd());
  EXPECT_EQ(QFileInfo(socket).fileName(), QString::asprintf("wnd-%08X", target.GetSafeHwnd()));
  // lstat looks at the entry itself, so a symbolic link to a socket would not pass.
  ASSERT_EQ(::lstat(QFile::encodeName(socket).constData(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0077, 0u);
}

TEST(CrossProcess, MalformedOrMisaddressedFramesAreRefusedAndServingGoesOn) {
  RecordingTarget target;
  ASSERT_TRUE(target.Publish());
  const fw::HWND h = target.GetSafeHwnd();
  // The frame arrives on the socket of h but names h + 1, so the socket path alone does not decide
  // the recipient.
  EXPECT_EQ(rawExchange(h, frame(h + 1, 1, fw::WM_USER)), 0) << "frame for another handle";
  QByteArray badMagic = frame(h, 1, fw::WM_USER);
  badMagic[0] = 'X';
  EXPECT_EQ(rawExchange(h, badMagic), 0);
  EXPECT_EQ(rawExchange(h, frame(h, 9, fw::WM_USER)), 0) << "unknown kind";
  EXPECT_EQ(rawExchange(h, QByteArray("short")), -1) << "a short frame gets no answer";
  EXPECT_EQ(rawExchange(h, frame(h, 2, 0)), 1) << "probe";
  EXPECT_EQ(rawExchange(h, frame(h, 1, fw::WM_USER + 9)), 1);
  ASSERT_TRUE(pumpUntil([&] { return target.count == 1; }));
  // The first recorded message is that of the accepted frame, so none of the refused ones was
  // delivered before it.
  EXPECT_EQ(target.snapshot()[0].message, fw::WM_USER + 9);
}

TEST(CrossProcess, LeftoverSocketOfADeadProcessIsReplacedOnPublish) {
  RecordingTarget target;
  // The target has its handle before it is published, which lets the test occupy the socket path
  // first.
  const QByteArray path =
      QFile::encodeName(fw::HandleSocketPath(fw::GetRuntimeFolder(), target.GetSafeHwnd()));
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.constData(), static_cast<size_t>(path.size()));
  // bind creates the file in the file system, and closing the descriptor does not remove it.
  // Publish therefore meets an existing path, on which a plain bind would fail with EADDRINUSE.
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
  ::close(fd);  // the file stays, nobody listens

  ASSERT_TRUE(target.Publish());
  EXPECT_EQ(runPeer({"post", hex(target.GetSafeHwnd()), "1030", "0", "0"}), 0);
  ASSERT_TRUE(pumpUntil([&] { return target.count == 1; }));
}

// Neither a target built without registration nor a bare number that no target here holds can be
// published.
TEST(CrossProcess, UnregisteredTargetCannotBePublished) {
  RecordingTarget target(false);
  EXPECT_FALSE(target.Publish());
  EXPECT_FALSE(fw::PublishHandle(0x00000400u));
}

// The listener sleeps while no other process talks to this one; a client
// that stops half-way through its frame is still dropped at its deadline,
// and the listener answers the next one.
TEST(CrossProcess, TheListenerSleepsWhileNobodyTalksAndStillDropsAStalledClient) {
  RecordingTarget target;
  ASSERT_TRUE(target.Publish());
  const fw::HWND h = target.GetSafeHwnd();
  // An answered probe proves that the listener thread is running before it is looked up by name.
  ASSERT_EQ(rawExchange(h, frame(h, 2, 0)), 1) << "probe";
  const std::set<pid_t> listener = ThreadsNamed("CrossProcess");
  ASSERT_EQ(listener.size(), 1u);
  ASSERT_TRUE(testwait::Until([&] { return testwait::Asleep(*listener.begin()); }));
  const long long asleep = testwait::Wakeups(listener);
  // Here the wait is meant to run out: false means the wakeup count stayed at its starting value
  // for the whole 1.5 seconds. The thread had to be asleep before that value was taken, or the
  // tail of the probe would be counted.
  EXPECT_FALSE(testwait::Until([&] { return testwait::Wakeups(listener) > asleep; }, std::chrono::milliseconds(1500)))
      << "the idle listener woke " << testwait::Wakeups(listener) - asleep << " times in 1.5 s";

  const int stalled = connectTo(h);
  ASSERT_GE(stalled, 0);
  // Only 4 of a frame's 32 bytes are sent and the connection stays open, so the listener can't
  // tell from an end of data that no more will come.
  ASSERT_EQ(::send(stalled, "PEWM", 4, MSG_NOSIGNAL), 4);
  timeval tv{10, 0};
  ::setsockopt(stalled, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
  char byte = 0;
  // recv returns 0 only when the other side has closed. If the test's own 10-second limit ran out
  // first, it would return -1 and the check would fail.
  EXPECT_EQ(::recv(stalled, &byte, 1, 0), 0) << "the listener closes a client whose frame does not come";
  ::close(stalled);
  EXPECT_EQ(rawExchange(h, frame(h, 1, fw::WM_USER + 3)), 1);
  ASSERT_TRUE(pumpUntil([&] { return target.count == 1; }));
}
