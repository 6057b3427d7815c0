// The program's connect pane connecting a QX9601, a QX9604 and a QX9607
// served by the simulator in strict mode (headless clicks, a picture of
// each): the load shows its groups in order, a settings file saved from the
// instrument puts back settings changed by command, and nothing is unknown
// to the instrument.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <mutex>

#include "base/ConnectProgressProxy.h"
#include "models/qx9600/CEqQX9600.h"
#include "models/qx9600/RegisterQX9600.h"
#include "panes/ConnectPaneSupport.h"
#include "support/SimProcess.h"

namespace connect_pane_test {

using namespace panetest;

namespace {

constexpr int kOnline = 1023;

// Records the progress texts the connect shows, passing everything on to
// the pane's own progress windows.
class ProgressTexts : public ConnectProgressSink {
 public:
  // The wrapped sink is shared and may be null, so each callback checks it before passing the call
  // on.
  explicit ProgressTexts(std::shared_ptr<ConnectProgressSink> pane) : pane_(std::move(pane)) {}
  void ProgressCreated(int key, fw::HWND parent, const fw::RECT& rect, int id) override {
    if (pane_) pane_->ProgressCreated(key, parent, rect, id);
  }
  // The lock covers only the append to texts. It is released before the pane's sink is called, so
  // whatever that sink does, it does not run with this mutex held.
  void ProgressChanged(int key, const ConnectProgressState& state) override {
    {
      std::lock_guard lock(mutex);
      texts << state.text;
    }
    if (pane_) pane_->ProgressChanged(key, state);
  }
  void ProgressDestroyed(int key) override {
    if (pane_) pane_->ProgressDestroyed(key);
  }
  // Keeps the texts that end in " Load", each once and in order of first appearance, so a group
  // that reports several steps under one text counts once. The caller gets a copy taken under the
  // lock.
  QStringList Loads() {
    std::lock_guard lock(mutex);
    QStringList out;
    for (const QString& t : texts)
      if (t.endsWith(QStringLiteral(" Load")) && !out.contains(t)) out << t;
    return out;
  }
  std::mutex mutex;
  QStringList texts;

 private:
  std::shared_ptr<ConnectProgressSink> pane_;
};

// A file that cannot be opened reads as empty.
QByteArray Contents(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The status of Query is dropped, so a failed query shows only in the text the caller compares.
QString Ask(CEqQX9600& eq, const char* command) {
  QString reply;
  eq.Query(eq.DeviceId, QString::fromLatin1(command), reply);
  return reply;
}

}  // namespace

TEST(QX9600ConnectPane, EachModelConnectsLoadsAndTakesBackItsSettingsFile) {
  const struct {
    const char* model;
    const char* modules;
    const char* options;
    const char* address;
    std::uint32_t ip;
    int elements;
  } cases[] = {
      {"QX9601", "531901", "DA20", "127.23.0.96", 0x7F170060, 1},
      {"QX9604", "531901,531901,531902,531903", "MTR1,DA20", "127.23.0.97", 0x7F170061, 4},
      {"QX9607", "531901,531902,531903,531901,531902,531903,531901", "MTR1,MTR2,DS", "127.23.0.98", 0x7F170062, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    testsim::SimProcess sim({QStringLiteral("/EQ:") + QLatin1String(c.model), QStringLiteral("/STRICT"),
                             QStringLiteral("/OPT:") + QLatin1String(c.options),
                             QStringLiteral("/MODULES:") + QLatin1String(c.modules),
                             QStringLiteral("/BIND:") + QLatin1String(c.address)});
    ASSERT_TRUE(sim.ready()) << sim.errors().toStdString();
    PaneFixture f;
    // Every pass starts from an empty driver list, so the registration is not repeated on top of
    // the previous pass's.
    ClearModelDrivers();
    RegisterQX9600Driver();
    ConnectionSetting row = NetRow(c.model, CEqQX9600::kKind, c.ip, "NET9600");
    row.Enable = true;
    CAssistantConnect::NewConnectionRows = {row};
    f.app.ConnectInterface = 1;
    CAssistantConnect& pane = f.Open();
    // Taken after the pane is open, so that the sink being wrapped is the pane's own, and before
    // the click, so that no progress text is missed.
    auto progress = std::make_shared<ProgressTexts>(AppServices::Get().ProgressSink());
    AppServices::Get().SetProgressSink(progress);
    f.Click(kOnline);
    ASSERT_TRUE(f.WaitIdle());
    ASSERT_TRUE(pane.Online());
    EXPECT_EQ(pane.List().GetItemText(0, 2), QStringLiteral("Success"));
    EXPECT_TRUE(SaveScreenshot(f.host, QStringLiteral("connect-pane-") + QString::fromLatin1(c.model).toLower()));
    EXPECT_EQ(progress->Loads(),
              (QStringList{"Display Load", "Aoutput Load", "Aux Load", "Communication Load", "Cursor Load",
                           "Harmonics Load", "Input Load", "Integrate Load", "Measure Load", "Motor Load",
                           "Update Load", "Rate Load", "System Load", "Wave Load"}));

    EquipmentEntry entry;
    ASSERT_TRUE(f.cfg.GetEquipmentEntry(0, entry));
    auto* eq = dynamic_cast<CEqQX9600*>(entry.Equipment);
    ASSERT_NE(eq, nullptr);
    EXPECT_EQ(eq->ElementNum, c.elements);

    // The instrument's settings into a file; changed by command; the file
    // applied; a fresh load then reads what the first one read.
    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("saved.ini"));
    const QString again = dir.filePath(QStringLiteral("again.ini"));
    // Saved before any change, so this file is the reference for both the restore and the final
    // comparison.
    eq->EquipmentToFile(0, saved);
    const QString tdiv = Ask(*eq, ":DISP:WAVE:TDIV?");
    eq->Set(eq->DeviceId, QStringLiteral(":DISP:WAVE:TDIV 20.00E-03"));
    eq->Set(eq->DeviceId, QStringLiteral(":INP:CFAC 6"));
    // Guards the round trip: if the time base had already been 20 ms, finding the old value later
    // would prove nothing.
    ASSERT_NE(Ask(*eq, ":DISP:WAVE:TDIV?"), tdiv);
    ASSERT_TRUE(eq->FileToEquipment(0, 0, saved, false, 0));
    // Reads the settings back from the instrument, so that the second file reflects what the
    // instrument took and not just what the model kept from the first file.
    ASSERT_EQ(eq->Load(), 0);
    eq->EquipmentToFile(0, again);
    EXPECT_EQ(Ask(*eq, ":DISP:WAVE:TDIV?"), tdiv);
    EXPECT_EQ(Ask(*eq, ":INP:CFAC?"), QStringLiteral("3"));
    // Compared byte for byte, so a setting that differs anywhere in the file fails here, not only
    // the two changed above.
    EXPECT_EQ(Contents(again), Contents(saved));
    EXPECT_EQ(Ask(*eq, ":SIMulator:UNKNown?"), QStringLiteral("0"));

    // The same button ends the connection when the pane is online.
    f.Click(kOnline);
    ASSERT_TRUE(f.WaitIdle());
    EXPECT_FALSE(pane.Online());
    // Takes the recorder out of the application services before this pass's fixture goes; the next
    // pass wraps the sink of its own pane.
    AppServices::Get().SetProgressSink(nullptr);
  }
}

}  // namespace connect_pane_test
