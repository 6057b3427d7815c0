// The side tools' pipe pairs as a tool sees them: user-only sockets in the
// runtime folder, whole messages out of split writes, one closed notice per
// tool that goes away and the names free again after it, one server per name;
// and the monitor's shared block.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QObject>

#include <chrono>
#include <set>
#include <vector>

#include <sys/stat.h>

#include "../framework/ui/UiTestSupport.h"
#include "framework/Folders.h"
#include "framework/Messages.h"
#include "framework/WindowHandles.h"
#include "shell/CPelmoraPipe.h"
#include "shell/MonitorShare.h"
#include "support/PipeTool.h"
#include "support/WaitUntil.h"

namespace {

using pipetool::ToolEnd;

fw::LocalPipe::Message messageWithCode(int code) {
  PipeMessage m;
  m.Code = code;
  return m.Encode();
}

// What reaches the owner window: messages (through the callback) and
// WM_PIPE_CLOSED.
std::vector<int> receivedCodes;
void record(fw::HWND, const unsigned char* message) { receivedCodes.push_back(PipeMessage::CodeOf(message)); }

class Owner : public fw::MessageTarget {
 public:
  Owner() { RegisterHandle(&object_); }
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM, fw::LPARAM lParam) override {
    if (message == fw::WM_PIPE_CLOSED) closed.push_back(static_cast<int>(lParam));
    return 1;
  }
  std::vector<int> closed;

 private:
  QObject object_;
};

class PipeServer : public testing::Test {
 protected:
  void SetUp() override {
    receivedCodes.clear();
    folder_ = fw::GetRuntimeFolder();
    ASSERT_FALSE(folder_.isEmpty());
    pipe_.SetName(QStringLiteral("FTPCLIENTPELMORA"), QStringLiteral("."));
  }
  QString path(const char* suffix) const { return folder_ + QStringLiteral("/FTPCLIENTPELMORA") + suffix; }

  QString folder_;
  Owner owner_;
  CPelmoraPipe pipe_;
};

}  // namespace

TEST_F(PipeServer, AToolsSplitWriteArrivesAsOneMessageAndTheSocketsAreUserOnly) {
  ASSERT_TRUE(pipe_.Create(&record, 0, owner_.GetSafeHwnd()));
  for (const char* suffix : {"_IN", "_OUT"}) {
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path(suffix)).constData(), &st), 0) << suffix;
    EXPECT_TRUE(S_ISSOCK(st.st_mode)) << suffix;
    EXPECT_EQ(st.st_mode & 0777, 0600u) << suffix;
  }
  ToolEnd tool(path("_IN"));
  ASSERT_TRUE(tool.Connected());
  const fw::LocalPipe::Message m = messageWithCode(4);
  ASSERT_TRUE(tool.Send(m.data(), 10));
  // The first part alone is no message.
  uitest::pumpUntil([] { return !receivedCodes.empty(); }, 200);
  EXPECT_TRUE(receivedCodes.empty());
  ASSERT_TRUE(tool.Send(m.data() + 10, m.size() - 10));
  ASSERT_TRUE(uitest::pumpUntil([] { return !receivedCodes.empty(); }));
  EXPECT_EQ(receivedCodes, std::vector<int>{4});
  EXPECT_TRUE(owner_.closed.empty());
}

TEST_F(PipeServer, AToolThatGoesAwayGivesOneClosedNoticeAndTheNamesServeAgain) {
  ASSERT_TRUE(pipe_.Create(&record, 2, owner_.GetSafeHwnd()));
  {
    ToolEnd tool(path("_IN"));
    ASSERT_TRUE(tool.Connected());
    const fw::LocalPipe::Message m = messageWithCode(7);
    ASSERT_TRUE(tool.Send(m.data(), m.size()));
    ASSERT_TRUE(uitest::pumpUntil([] { return !receivedCodes.empty(); }));
  }
  ASSERT_TRUE(uitest::pumpUntil([&] { return !owner_.closed.empty(); }));
  uitest::pumpUntil([] { return false; }, 200);
  EXPECT_EQ(owner_.closed, std::vector<int>{2});

  // As the panel does on the notice: close and create again, same names.
  pipe_.Close();
  ASSERT_TRUE(pipe_.Create(&record, 2, owner_.GetSafeHwnd()));
  ToolEnd again(path("_IN"));
  ASSERT_TRUE(again.Connected());
  const fw::LocalPipe::Message m = messageWithCode(6);
  ASSERT_TRUE(again.Send(m.data(), m.size()));
  ASSERT_TRUE(uitest::pumpUntil([] { return receivedCodes.size() == 2; }));
  EXPECT_EQ(receivedCodes.back(), 6);
}

TEST_F(PipeServer, ASecondServerOfTheSameNameIsRefusedAndNothingArrivesAfterClose) {
  ASSERT_TRUE(pipe_.Create(&record, 0, owner_.GetSafeHwnd()));
  CPelmoraPipe second;
  second.SetName(QStringLiteral("FTPCLIENTPELMORA"), QStringLiteral("."));
  EXPECT_FALSE(second.Create(&record, 0, owner_.GetSafeHwnd()));
  EXPECT_FALSE(second.Create(nullptr, 0, owner_.GetSafeHwnd()));
  // The first server is untouched by the refused one.
  ToolEnd tool(path("_IN"));
  ASSERT_TRUE(tool.Connected());
  const fw::LocalPipe::Message m = messageWithCode(2);
  ASSERT_TRUE(tool.Send(m.data(), m.size()));
  // Read by the reader, closed before the user-interface thread served the
  // message: it is dropped, and the sockets are gone.
  ASSERT_TRUE(testwait::Until([&] { return tool.Unread() == 0; }));
  pipe_.Close();
  uitest::pumpUntil([] { return !receivedCodes.empty(); }, 200);
  EXPECT_TRUE(receivedCodes.empty());
  EXPECT_FALSE(QFile::exists(path("_IN")));
  EXPECT_FALSE(pipe_.Write(PipeMessage{}));
}

TEST(MonitorShareBlock, IsAUserOnlyFileOfItsSizeAndASecondOpenSharesIt) {
  MonitorShare first;
  ASSERT_TRUE(first.Open());
  EXPECT_TRUE(first.CreatedHere());
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(first.BlockPath()).constData(), &st), 0);
  EXPECT_EQ(st.st_size, static_cast<off_t>(MonitorShare::kBlockSize));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  first.View()[MonitorShare::kBlockSize - 1] = 0x5A;

  MonitorShare second;
  ASSERT_TRUE(second.Open());
  EXPECT_FALSE(second.CreatedHere());
  EXPECT_EQ(second.View()[MonitorShare::kBlockSize - 1], 0x5A);
}

// A pipe without traffic costs nothing: its reader sleeps until a tool
// connects or writes, or the pipe is closed, and wakes on no timer.
TEST_F(PipeServer, AnIdleReaderSleepsUntilAToolOrTheClose) {
  const std::set<pid_t> reader =
      testwait::StartedAsleep([&] { ASSERT_TRUE(pipe_.Create(&record, 0, owner_.GetSafeHwnd())); });
  ASSERT_FALSE(reader.empty());
  const long long asleep = testwait::Wakeups(reader);
  EXPECT_FALSE(testwait::Until([&] { return testwait::Wakeups(reader) > asleep + 1; }, std::chrono::milliseconds(1500)))
      << "the idle reader woke " << testwait::Wakeups(reader) - asleep << " times in 1.5 s";
  ToolEnd tool(path("_IN"));
  ASSERT_TRUE(tool.Connected());
  const fw::LocalPipe::Message m = messageWithCode(5);
  ASSERT_TRUE(tool.Send(m.data(), m.size()));
  ASSERT_TRUE(uitest::pumpUntil([] { return !receivedCodes.empty(); }));
  EXPECT_EQ(receivedCodes, std::vector<int>{5});
  const auto start = std::chrono::steady_clock::now();
  pipe_.Close();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "the close wakes the reader";
}
