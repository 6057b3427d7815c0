// The file pane with a simulated QX7300: a saved configuration, loaded after
// the instrument's setting changed, sets it back.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QWidget>

#include "SimRunWorld.h"
#include "framework/Profile.h"
#include "framework/ui/Button.h"
#include "framework/ui/ListCtrl.h"
#include "panes/CAssistantFile.h"
#include "panes/PaneDialogTemplates.h"
#include "support/FakeApp.h"

namespace {

// Follows one setting through a save, a change and a load, with the file pane on one side and a
// simulated instrument on the other. The pane's own buttons do the saving and loading, while
// Control(0), a client of its own, changes and reads the rate, so the result does not rest on what
// the pane believes. The simulator's traffic log then shows by which command the value came back.
class FileOnSim : public SimRunWorld {
 public:
  void SetUp() override {
    SimRunWorld::SetUp();
    RegisterPaneDialogTemplates();
    location = testenv::makeDir(QStringLiteral("settings"));
    fw::WritePrivateProfileString(QStringLiteral("FILESETUP"), QStringLiteral("Location"), location,
                                  cfg.SettingsFilePath);
    // With automatic naming off, the name typed into the pane is the one used, so onsim becomes
    // onsim.cfg.
    fw::WritePrivateProfileString(QStringLiteral("FILESETUP"), QStringLiteral("AutoNaming"), QStringLiteral("0"),
                                  cfg.SettingsFilePath);
    app.answer = [](int, unsigned) { return int(fw::IDYES); };
  }
  void TearDown() override {
    // The pane goes before its parent window, while the pointer is still good; it is null if Open
    // never ran.
    if (pane) pane->DestroyWindow();
    host.DestroyWindow();
    SimRunWorld::TearDown();
  }
  void Open() {
    host.Create(0, fw::RECT{0, 0, 1100, 640}, nullptr, 0, QStringLiteral("file"));
    pane = new CAssistantFile;
    pane->CreateView(&host, 1, nullptr);
    host.ShowWindow(fw::SW_SHOW);
    pane->OnInitialUpdate();
    ASSERT_TRUE(Serve([this] { return pane->FillCount() >= 2; }));
  }
  void Click(int id) {
    auto* b = dynamic_cast<fw::Button*>(pane->GetDlgItem(id));
    ASSERT_NE(b, nullptr) << id;
    b->Click();
  }
  QByteArray Rate() { return Control(0).query(":RATE?").trimmed(); }

  FakeApp app;
  QString location;
  fw::Wnd host;
  CAssistantFile* pane = nullptr;
};

TEST_F(FileOnSim, LoadingASavedConfigurationSetsTheInstrumentBack) {
  const QString traffic = QDir(testenv::makeDir(QStringLiteral("sim"))).filePath(QStringLiteral("traffic.log"));
  ASSERT_TRUE(StartAndConnect(
      {QStringLiteral("/EQ:QX7300"), QStringLiteral("/PORT:0"), QStringLiteral("/LOG:\"%1\"").arg(traffic)}, 1,
      "100.0E-03"))
      << sim.errors().toStdString();
  Open();
  pane->SetDlgItemText(1372, QStringLiteral("onsim"));
  Click(1110);  // Save
  const QString path = QDir(location).filePath(QStringLiteral("onsim.cfg"));
  ASSERT_TRUE(QFileInfo::exists(path));
  EXPECT_TRUE(app.messages.empty()) << app.messages.size();
  const int row = pane->List().GetNextItem(-1, fw::LVNI_SELECTED);
  ASSERT_GE(row, 0);
  ASSERT_EQ(pane->List().GetItemText(row, 6), QStringLiteral("onsim"));
  ASSERT_NE(fw::LPARAM(pane->List().GetItemData(row)), -1) << "the file fits the instrument it was made with";

  const QByteArray saved = Rate();
  Control(0).send(":RATE 500.0E-03");
  // Proves that the change arrived; otherwise the final comparison would pass even if Load did
  // nothing.
  ASSERT_NE(Rate(), saved);
  Click(1111);  // Load
  EXPECT_EQ(app.messages, std::vector<int>({601, 600}));
  EXPECT_EQ(Rate(), saved);
  QFile log(traffic);
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = log.readAll().split('\n');
  // The loop does not stop at a match, so this ends as the last line with the change, or -1 if
  // there is none.
  int changed = -1;
  for (int i = 0; i < lines.size(); ++i)
    if (lines[i].contains(":RATE 500.0E-03")) changed = i;
  ASSERT_GE(changed, 0);
  // After the change the program sends the file's setup block, which holds
  // the update rate.
  bool setupSent = false;
  for (int i = changed; i < lines.size(); ++i) setupSent = setupSent || lines[i].contains("> :SYST:SET #");
  EXPECT_TRUE(setupSent);
}

}  // namespace
