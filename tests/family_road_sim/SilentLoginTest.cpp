// An instrument that takes the connection and then never answers its login:
// the connect pane's notice and Cancel cover that first exchange as they
// cover every later reply; a cancel ends the connect as the operator's
// choice (one Information entry in the log, no box, no error), and a connect
// that runs out of time says why in one box.
#include <gtest/gtest.h>

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>
#include <vector>

#include "StartupTestSupport.h"
#include "base/AppLog.h"
#include "base/LangText.h"
#include "core/CConfigData.h"
#include "framework/ui/Button.h"
#include "instrument/EquipmentFactory.h"
#include "instrument/ModelKinds.h"
#include "panes/CAssistantConnect.h"
#include "panes/CConnectWaitDlg.h"
#include "shell/CMainFrame.h"
#include "support/TestLog.h"

namespace silent_login_test {

using namespace startuptest;

namespace {

constexpr int kOnline = 1023;  // the connect pane's online button

class SilentLogin : public testing::Test {
 protected:
  void TearDown() override {
    CAssistantConnect::NewConnectionRows.clear();
    if (w_) w_->Exit();
    w_.reset();
    ClearModelDrivers();
  }

  // The program with one Ethernet row on a port that takes connections and
  // never answers (the sockets are kept open, unread).
  void Start() {
    ASSERT_TRUE(silent_.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&silent_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* s = silent_.nextPendingConnection()) held_.push_back(s);
    });
    ConnectionSetting row;
    row.Enable = true;
    row.ModelKind = modelkind::QX9600;
    row.WireKind = 1;
    row.IP = 0x7F000001;
    row.SimPort = silent_.serverPort();
    row.Serial = QStringLiteral("Silent");
    row.Model = QStringLiteral("QX9600");
    CAssistantConnect::NewConnectionRows = {row};
    ClearModelDrivers();
    RegisterModelDrivers();
    w_ = std::make_unique<WindowedApp>();
    w_->app.ConnectInterface = 1;
    ASSERT_TRUE(w_->Start());
    testlog::Start(LogInformation);
    deliverPosted();
    pane_ = dynamic_cast<CAssistantConnect*>(w_->app.GetModeView(AppModeConnect, 0));
    ASSERT_NE(pane_, nullptr);
  }
  // Clicks online and serves the events until the connect has ended;
  // `whileBusy` runs meanwhile.
  bool Online(const std::function<void()>& whileBusy) {
    auto* online = dynamic_cast<fw::Button*>(pane_->GetDlgItem(kOnline));
    if (!online) return false;
    online->Click();
    pumpUntil(
        [&] {
          whileBusy();
          return !pane_->Busy();
        },
        60000);
    deliverPosted();
    return pane_->Online();
  }
  QStringList Boxes(std::size_t from) const {
    QStringList out;
    for (std::size_t b = from; b < script_.boxes.size(); ++b) out << script_.boxes[b].text;
    return out;
  }
  // The log's entries of a level since the log was started.
  static QStringList Entries(const QString& level) {
    QStringList out;
    for (const QString& line : testlog::Text().split(QStringLiteral("\r\n")))
      if (line.section(QLatin1Char('\t'), 2, 2).trimmed() == QLatin1Char('(') + level + QLatin1Char(')')) out << line;
    return out;
  }

  QTcpServer silent_;
  std::vector<QTcpSocket*> held_;
  Script script_;
  std::unique_ptr<WindowedApp> w_;
  CAssistantConnect* pane_ = nullptr;
};

}  // namespace

TEST_F(SilentLogin, TheNoticeCoversTheLoginAndItsCancelIsTheOperatorsChoice) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const std::size_t boxes = script_.boxes.size();
  bool cancelled = false;
  const bool online = Online([&] {
    if (cancelled || !pane_->WaitNotice()) return;
    cancelled = true;
    if (auto* cancel = dynamic_cast<fw::Button*>(pane_->WaitNotice()->GetDlgItem(fw::IDCANCEL))) cancel->Click();
  });
  EXPECT_TRUE(cancelled) << "the silent login was not told";
  EXPECT_FALSE(online);
  EXPECT_EQ(Boxes(boxes), QStringList()) << "a cancel is no failure to explain";
  EXPECT_NE(pane_->List().GetItemText(0, 2), QStringLiteral("Connect Error")) << "a cancel is no connect error";
  EXPECT_EQ(Entries(QStringLiteral("Error")), QStringList());
  EXPECT_EQ(Entries(QStringLiteral("Warning")), QStringList());
  const QStringList information = Entries(QStringLiteral("Information")).filter(QStringLiteral("\tCancel\t"));
  EXPECT_EQ(information.size(), 1) << information.join(QLatin1Char('\n')).toStdString();
}

TEST_F(SilentLogin, AConnectThatRunsOutOfTimeSaysWhyInOneBox) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const std::size_t boxes = script_.boxes.size();
  bool told = false;
  const bool online = Online([&] { told = told || pane_->WaitNotice() != nullptr; });
  EXPECT_TRUE(told) << "the silent login was not told";
  EXPECT_FALSE(online);
  EXPECT_EQ(pane_->List().GetItemText(0, 2), QStringLiteral("Connect Error"));
  const QStringList shown = Boxes(boxes);
  ASSERT_EQ(shown.size(), 1) << shown.join(QStringLiteral(" | ")).toStdString();
  const QString text = GetLangText(17, kConnectNoAnswerTextId);
  EXPECT_TRUE(shown.front().startsWith(text.left(text.indexOf(QStringLiteral("%s"))))) << shown.front().toStdString();
  EXPECT_TRUE(shown.front().contains(QStringLiteral("QX9600 Silent"))) << shown.front().toStdString();
}

}  // namespace silent_login_test
