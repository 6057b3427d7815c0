#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "SimHarness.h"
#include "framework/CrossProcess.h"
#include "framework/Folders.h"
#include "framework/Messages.h"
#include "framework/Process.h"
#include "framework/WindowHandles.h"
#include "support/WaitUntil.h"

using simtest::Client;
using testsim::SimProcess;

namespace {

// A window of the test process that the simulator reports to.
class OwnerWindow : public QObject, public fw::MessageTarget {
 public:
  OwnerWindow() { RegisterHandle(this); }
  ~OwnerWindow() override { UnregisterHandle(); }
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override {
    if (message == fw::WM_DEMO_STARTED) {
      simHandle = fw::HWND(wParam);
      readyValue = lParam;
    }
    return 0;
  }
  fw::HWND simHandle = 0;
  fw::LPARAM readyValue = 0;
};

QString hexHandle(fw::HWND h) { return QString::asprintf("/HWD:%08X", h); }

// A main window whose program holds its socket but never answers, as a
// program does that is stopped in a debugger or too slow to answer within
// the probe's bound: it takes the connections and reads the frames. Counts
// the simulator's probes and those it gave up unanswered.
class SilentWindow {
 public:
  SilentWindow() {
    path_ = QFile::encodeName(fw::HandleSocketPath(fw::GetRuntimeFolder(), hwnd()));
    listen_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path_.constData(), static_cast<size_t>(path_.size()));
    listening_ = ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 && ::listen(listen_, 8) == 0;
    thread_ = std::thread([this] { run(); });
  }
  ~SilentWindow() { end(); }
  bool listening() const { return listening_; }
  // A number of this process (its own, never published), so the socket is
  // the only way to it.
  fw::HWND hwnd() const { return number_.GetSafeHwnd(); }
  int probes() const { return probes_.load(); }
  int probesGivenUp() const { return givenUp_.load(); }
  // The program ends: its socket goes.
  void end() {
    if (!thread_.joinable()) return;
    stop_ = true;
    thread_.join();
    ::close(listen_);
    ::unlink(path_.constData());
  }

 private:
  struct Client {
    int fd;
    QByteArray frame;
  };
  void run() {
    std::vector<Client> clients;
    while (!stop_) {
      std::vector<pollfd> fds{{listen_, POLLIN, 0}};
      for (const Client& c : clients) fds.push_back({c.fd, POLLIN, 0});
      if (::poll(fds.data(), fds.size(), 20) <= 0) continue;
      std::vector<Client> open;
      if (fds[0].revents & POLLIN) {
        const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) open.push_back({fd, {}});
      }
      for (size_t i = 0; i < clients.size(); ++i) {
        Client& c = clients[i];
        if (!(fds[i + 1].revents & (POLLIN | POLLHUP))) {
          open.push_back(c);
          continue;
        }
        char buf[64];
        const ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
        if (n > 0) {
          c.frame.append(buf, static_cast<int>(n));
          // Byte 4 is the frame's kind: 2 is a probe.
          if (c.frame.size() >= 8 && c.frame.size() - n < 8 && c.frame[4] == 2) ++probes_;
          open.push_back(c);
          continue;
        }
        // The simulator closed it without an answer.
        if (c.frame.size() >= 8 && c.frame[4] == 2) ++givenUp_;
        ::close(c.fd);
      }
      clients.swap(open);
    }
    for (const Client& c : clients) ::close(c.fd);
  }

  OwnerWindow number_;
  QByteArray path_;
  int listen_ = -1;
  bool listening_ = false;
  std::atomic<bool> stop_{false};
  std::atomic<int> probes_{0};
  std::atomic<int> givenUp_{0};
  std::thread thread_;
};

bool spinUntil(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < timeoutMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

}  // namespace

TEST(SimLifecycle, ReportsReadyToThePublishedWindowAndEndsOnClose) {
  OwnerWindow owner;
  ASSERT_TRUE(owner.Publish());
  SimProcess sim;
  ASSERT_TRUE(sim.start({"/EQ:QX7300", "/PORT:0", hexHandle(owner.GetSafeHwnd())}));
  ASSERT_TRUE(spinUntil([&] { return owner.simHandle != 0; }, 10000));
  EXPECT_EQ(owner.readyValue, 1);
  EXPECT_NE(owner.simHandle, owner.GetSafeHwnd());
  EXPECT_TRUE(fw::IsWindow(owner.simHandle));
  Client client;  // the instruments serve while it runs
  ASSERT_TRUE(client.connectAndLogin(sim.simPort()));

  ASSERT_TRUE(fw::PostMessage(owner.simHandle, fw::WM_CLOSE, 0, 0));
  EXPECT_EQ(sim.waitExit(), 0);
  EXPECT_TRUE(client.closedWithin(3000));
  EXPECT_FALSE(fw::IsWindow(owner.simHandle));
}

TEST(SimLifecycle, EndsWhenTheWindowThatStartedItIsGone) {
  auto owner = std::make_unique<OwnerWindow>();
  ASSERT_TRUE(owner->Publish());
  SimProcess sim;
  ASSERT_TRUE(sim.start({"/EQ:QX7300", "/PORT:0", hexHandle(owner->GetSafeHwnd())}));
  ASSERT_TRUE(spinUntil([&] { return owner->simHandle != 0; }, 10000));
  owner.reset();  // the program died without closing it
  EXPECT_EQ(sim.waitExit(8000), 0);
}

// The simulator watches its window by what ends it, not by asking it again
// and again: the window's process is not woken while it lives, and a
// program that dies without closing the simulator (its socket file left
// behind) still ends it.
TEST(SimLifecycle, WatchesItsWindowWithoutAskingAndEndsWhenItsProgramDies) {
  {
    OwnerWindow owner;
    ASSERT_TRUE(owner.Publish());
    SimProcess sim;
    ASSERT_TRUE(sim.start({"/EQ:QX7300", "/PORT:0", hexHandle(owner.GetSafeHwnd())}));
    ASSERT_TRUE(spinUntil([&] { return owner.simHandle != 0; }, 10000));
    std::set<pid_t> listener;
    for (pid_t tid : testwait::Threads()) {
      QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(tid));
      if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "CrossProcess") listener.insert(tid);
    }
    ASSERT_EQ(listener.size(), 1u);
    ASSERT_TRUE(testwait::Until([&] { return testwait::Asleep(*listener.begin()); }));
    const long long asleep = testwait::Wakeups(listener);
    EXPECT_FALSE(testwait::Until([&] { return testwait::Wakeups(listener) > asleep; }, std::chrono::milliseconds(2500)))
        << "the window's process was woken " << testwait::Wakeups(listener) - asleep << " times in 2.5 s";
    EXPECT_EQ(sim.process().state(), QProcess::Running);
  }
  // A program that is killed: its socket stays, its process goes.
  fw::Process program;
  program.SetCaptureOutput(true);
  ASSERT_TRUE(program.Start(QCoreApplication::applicationDirPath() + QStringLiteral("/pe_msgpeer"), {QStringLiteral("serve")}));
  QByteArray line;
  ASSERT_TRUE(testwait::Until([&] {
    program.WaitForOutput(50);
    line += program.ReadOutput();
    return line.contains('\n');
  }));
  bool ok = false;
  const fw::HWND window = line.left(line.indexOf('\n')).trimmed().toUInt(&ok, 16);
  ASSERT_TRUE(ok && window != 0);
  SimProcess sim;
  ASSERT_TRUE(sim.start({"/EQ:QX7300", "/PORT:0", hexHandle(window)}));
  Client client;
  ASSERT_TRUE(client.connectAndLogin(sim.simPort()));
  ASSERT_EQ(::kill(static_cast<pid_t>(program.ProcessId()), SIGKILL), 0);
  EXPECT_TRUE(QFile::exists(fw::HandleSocketPath(fw::GetRuntimeFolder(), window)));
  EXPECT_EQ(sim.waitExit(8000), 0);
}

// A program that does not answer the simulator's watch in time is slow, not
// gone: the simulator stays (a demo left without it would reconnect for
// ever to ports nobody serves), and ends once the window is really gone.
TEST(SimLifecycle, OutlivesAWindowThatAnswersLateAndEndsWhenItIsGone) {
  SilentWindow owner;
  ASSERT_TRUE(owner.listening());
  SimProcess sim;
  ASSERT_TRUE(sim.start({"/EQ:QX7300", "/PORT:0", hexHandle(owner.hwnd())}, 30000));
  // A probe came after one was given up unanswered: it did not end there.
  EXPECT_TRUE(
      testwait::Until([&] { return owner.probesGivenUp() >= 1 && owner.probes() >= 2; }, std::chrono::seconds(30)))
      << owner.probes() << " probes, " << owner.probesGivenUp() << " given up";
  EXPECT_EQ(sim.process().state(), QProcess::Running);

  owner.end();
  EXPECT_EQ(sim.waitExit(15000), 0);
}

TEST(SimLifecycle, WithoutAWindowItRunsUntilTerminated) {
  SimProcess sim;
  ASSERT_TRUE(sim.start({"/EQ:QX7300", "/PORT:0", "/HWD:00000000", "/DATA:\"/no/such/file.demo\""}));
  Client client;
  ASSERT_TRUE(client.connectAndLogin(sim.simPort()));
  EXPECT_EQ(sim.process().state(), QProcess::Running);
  EXPECT_EQ(sim.stop(), 0);
  EXPECT_TRUE(sim.process().readAllStandardError().contains("WARNING data file"));
}

TEST(SimLifecycle, BadCommandLinesEndWithAnError) {
  const QStringList cases[] = {
      {"/PORT:0"},
      {"/EQ:QX9999", "/PORT:0"},
      {"/EQ:QX7300", "/EQCOUNT:17", "/PORT:0"},
      {"/EQ:QX7300", "/PORT:0", "/SERIAL:A,B"},
      {"/EQ:QX7300", "/PORT:0", "/HWD:XYZ"},
      {"/EQ:QX7300", "/PORT:0", "/NOSUCH:1"},
      {"/EQ:QX7300", "/PORT:0", "plainword"},
      {"/EQ:QX7300", "/PORT:0", "/ELEMENTS:7"},
      {"/EQ:QX7300E,QX423", "/PORT:0", "/EMULATE:QX7300"},
      {"/EQ:QX7300", "/PORT:0", "/FAULT:EXPLODE"},
      {"/EQ:QX7300", "/PORT:65535", "/EQCOUNT:2"},
  };
  for (const QStringList& args : cases) {
    SimProcess sim;
    EXPECT_FALSE(sim.start(args)) << args.join(' ').toStdString();
    EXPECT_EQ(sim.waitExit(), 2) << args.join(' ').toStdString();
    EXPECT_TRUE(sim.process().readAllStandardError().startsWith("ERROR ")) << args.join(' ').toStdString();
  }
}

TEST(SimLifecycle, TakenPortEndsWithExitCode3) {
  SimProcess first;
  ASSERT_TRUE(first.start({"/EQ:QX7300", "/PORT:0"}));
  SimProcess second;
  // The port stays taken, so the start is not tried again for long: each
  // try ends the same way.
  EXPECT_FALSE(second.start({"/EQ:QX7300", QString("/PORT:%1").arg(first.simPort())}, 1000));
  EXPECT_EQ(second.waitExit(), 3);
}
