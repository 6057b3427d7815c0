// Connecting, saving and disconnecting the registered instruments, against
// two simulated instruments and a model driver of the tests' own.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "ConfigTestSupport.h"
#include "ConnectTestModel.h"
#include "base/AppServices.h"
#include "base/ConnectProgressProxy.h"
#include "core/CConfigData.h"
#include "core/ConnectRegistry.h"
#include "framework/IniFile.h"
#include "framework/ui/MessageBox.h"
#include "framework/ui/Wnd.h"
#include "instrument/CEquipment.h"
#include "instrument/ConnectionSetting.h"
#include "support/SimProcess.h"
#include "support/StandInOptionWords.h"

namespace {

// Every progress event, as text: "create <key> <id> <l,t,r,b>",
// "pos <key> <pos> <text>", "destroy <key>".
class RecordingSink : public ConnectProgressSink {
 public:
  void ProgressCreated(int key, fw::HWND, const fw::RECT& r, int id) override {
    add(QString::asprintf("create %d %d %d,%d,%d,%d", key, id, r.left, r.top, r.right, r.bottom));
  }
  void ProgressChanged(int key, const ConnectProgressState& s) override {
    add(QString::asprintf("pos %d %d ", key, s.pos) + s.text);
  }
  void ProgressDestroyed(int key) override { add(QString::asprintf("destroy %d", key)); }
  QStringList Events() {
    std::lock_guard lock(mutex_);
    return events_;
  }
  QStringList EventsOf(int key) {
    QStringList out;
    for (const QString& e : Events())
      if (e.section(QLatin1Char(' '), 1, 1) == QString::number(key)) out << e;
    return out;
  }

 private:
  void add(const QString& e) {
    std::lock_guard lock(mutex_);
    events_ << e;
  }
  std::mutex mutex_;
  QStringList events_;
};

// Runs fn on a worker, as the connect pane does, while this thread serves
// the user interface (message boxes, posted progress).
template <class Fn>
bool OnWorker(Fn fn) {
  std::atomic<bool> done{false};
  bool result = false;
  std::thread worker([&] {
    result = fn();
    done = true;
  });
  QElapsedTimer timer;
  timer.start();
  while (!done && timer.elapsed() < 90000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  worker.join();
  return result;
}

class ConnectRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sim_.ready()) << sim_.errors().toStdString();
    configtest::initStore(cfg_);
    AppServices::Get().SetConfig(&cfg_);
    AppServices::Get().SetProgressSink(sink_);
    AppServices::Get().SetConnectProgressRect(0, {10, 20, 110, 40});
  }
  void TearDown() override {
    cfg_.ClearEquipments();
    AppServices::Get().SetConfig(nullptr);
    AppServices::Get().SetProgressSink(nullptr);
    AppServices::Get().SetSaveSettingInfo(nullptr);
    AppServices::Get().SetLoadedConfigFile(QString());
    fw::SetMessageBoxHook(nullptr);
  }

  // Registers the i-th simulated instrument under a key, without objects.
  void Register(int key, int kind, int simIndex, const QString& serial = QStringLiteral("Simulator")) {
    ConnectionSetting cs;
    cs.Enable = true;
    cs.ModelKind = kind;
    cs.WireKind = 1;
    cs.IP = kSimulatorIp;
    cs.SimPort = sim_.simPort(simIndex);
    cs.Serial = serial;
    ASSERT_TRUE(cfg_.CreateEquipment(key, cs, false));
  }
  CEquipment* Model(int key) { return cfg_.GetEquipmentModel(key); }
  QString Ini(const QString& file, const char* section, const char* key) { return configtest::ini(file, section, key); }

  bool Called(const char* line) const { return drivers_.Called(QString::fromUtf8(line)); }

  connecttest::Drivers drivers_{7, 17};
  testsim::SimProcess sim_{{QStringLiteral("/EQ:QX7300,QX9603"), QStringLiteral("/EQCOUNT:2")}};
  CConfigData cfg_;
  std::shared_ptr<RecordingSink> sink_ = std::make_shared<RecordingSink>();
};

}  // namespace

TEST_F(ConnectRegistryTest, ConnectSkipsARegistryGapAndLoadsEveryInstrumentWithItsProgressBar) {
  Register(0, 7, 0);
  Register(2, 17, 1);  // key 1 missing

  EXPECT_TRUE(OnWorker([] { return ConnectRegistry::Connect(ConnectRegistry::ModeInstrument, 1, 0); }));

  for (int key : {0, 2}) {
    ASSERT_NE(Model(key), nullptr) << key;
    EXPECT_TRUE(Model(key)->Connected) << key;
    EXPECT_EQ(Model(key)->ConnectState, 1) << key;
  }
  EquipmentEntry gap;
  EXPECT_FALSE(cfg_.GetEquipmentEntry(1, gap));
  for (const char* call : {"7 Initialize", "7 Load", "7 InitializeSetting", "17 Load", "17 InitializeSetting"})
    EXPECT_TRUE(Called(call)) << call;
  EXPECT_FALSE(Called("7 Save"));

  // The connected instruments are recorded by key + 1.
  EXPECT_EQ(Ini(cfg_.SettingsFilePath, "EQVERSION1", "EqModel").toStdString(), Model(0)->Model.toStdString());
  EXPECT_EQ(Ini(cfg_.SettingsFilePath, "EQVERSION3", "EqSerial").toStdString(), "Simulator");
  EXPECT_EQ(Ini(cfg_.SettingsFilePath, "EQVERSION2", "EqModel").toStdString(), "<none>");

  // One bar per instrument while it loads: id 100 + key, from 1 in steps of
  // 2, the driver's text, full at the end, then gone.
  const QStringList bar0 = sink_->EventsOf(0);
  ASSERT_FALSE(bar0.isEmpty());
  EXPECT_EQ(bar0.first().toStdString(), "create 0 100 10,20,110,40");
  EXPECT_TRUE(bar0.contains(QStringLiteral("pos 0 3 Input Load"))) << bar0.join(" | ").toStdString();
  EXPECT_EQ(bar0.last().toStdString(), "destroy 0");
  EXPECT_EQ(bar0[bar0.size() - 2].section(QLatin1Char(' '), 0, 2).toStdString(), "pos 0 100");
  EXPECT_EQ(sink_->EventsOf(2).first().section(QLatin1Char(' '), 0, 2).toStdString(), "create 2 102");
  EXPECT_TRUE(sink_->EventsOf(1).isEmpty());
  EXPECT_EQ(AppServices::Get().ConnectProgress.load(), nullptr);
}

TEST_F(ConnectRegistryTest, AFailingLoadDisconnectsEveryInstrumentAndRewritesTheLastCondition) {
  Register(0, 7, 0);
  Register(2, 17, 1);
  drivers_.Prepare([](connecttest::ConnectModel& m, int kind) {
    if (kind == 17) m.Result(QStringLiteral("Load"), 1);
  });
  {
    QFile old(cfg_.LastConditionFilePath);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("[OLD]\r\nx=1\r\n");
  }

  EXPECT_FALSE(OnWorker([] { return ConnectRegistry::Connect(ConnectRegistry::ModeInstrument, 1, 0); }));

  EXPECT_EQ(Model(2)->ConnectState, 2);
  EXPECT_FALSE(Model(2)->Connected);
  EXPECT_EQ(Model(0)->ConnectState, 1);
  EXPECT_FALSE(Model(0)->Connected);  // disconnected again after the loop, with its save
  EXPECT_TRUE(Called("7 EquipmentToFile 0"));
  EXPECT_TRUE(Called("7 Save"));
  EXPECT_FALSE(Called("17 Save"));

  // The last-condition file is the new one, complete, and nothing is left beside it.
  EXPECT_EQ(Ini(cfg_.LastConditionFilePath, "OLD", "x").toStdString(), "<none>");
  EXPECT_EQ(Ini(cfg_.LastConditionFilePath, "EQTEST1", "Kind").toStdString(), "7");
  EXPECT_FALSE(QFile::exists(cfg_.LastConditionFilePath + QStringLiteral(".new")));
  // The failed instrument's bar is removed too.
  EXPECT_EQ(sink_->EventsOf(2).last().toStdString(), "destroy 2");
}

// A connect from the last-condition file that fails for one instrument
// leaves that file as it was: the instrument that connected does not write
// itself alone into it (the operator's other instruments would be lost).
TEST_F(ConnectRegistryTest, AFailedConnectFromTheLastConditionFileKeepsThatFile) {
  fw::SetMessageBoxHook([](const fw::MessageBoxRequest&) { return fw::IDOK; });
  static bool failLoad;  // the QX9600's load fails once this is set
  failLoad = false;
  drivers_.Prepare([](connecttest::ConnectModel& m, int kind) {
    if (kind == 17 && failLoad) m.Result(QStringLiteral("Load"), 1);
  });
  Register(0, 7, 0);
  Register(1, 17, 1);
  // The instruments' records, as a connect writes them, made the last
  // condition by hand.
  ASSERT_TRUE(OnWorker([] { return ConnectRegistry::Connect(ConnectRegistry::ModeInstrument, 1, 0); }));
  ConnectRegistry::DisconnectAll();
  QFile::remove(cfg_.LastConditionFilePath);
  ASSERT_TRUE(QFile::copy(cfg_.SettingsFilePath, cfg_.LastConditionFilePath));
  fw::WritePrivateProfileString(QStringLiteral("OLD"), QStringLiteral("x"), QStringLiteral("1"),
                                cfg_.LastConditionFilePath);
  QFile file(cfg_.LastConditionFilePath);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray written = file.readAll();
  file.close();
  failLoad = true;
  drivers_.ClearLog();

  EXPECT_FALSE(OnWorker([] { return ConnectRegistry::Connect(ConnectRegistry::ModeLastCondition, 1, 0); }));
  EXPECT_EQ(Model(1)->ConnectState, 2);
  EXPECT_FALSE(Model(0)->Connected);  // saved and disconnected all the same
  EXPECT_TRUE(Called("7 Save"));
  EXPECT_FALSE(Called("7 EquipmentToFile 0"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), written);
}

// A sink whose watcher cancels the connect as soon as the bar of key 0 appears.
class CancellingSink : public RecordingSink {
 public:
  void ProgressCreated(int key, fw::HWND parent, const fw::RECT& r, int id) override {
    RecordingSink::ProgressCreated(key, parent, r, id);
    if (key == 0) cancel = true;
  }
  bool CancelRequested() const override { return cancel.load(); }
  std::atomic<bool> cancel{false};
};

// A cancel during the first instrument's load fails that instrument (also
// where its load passes over what it could not do), tries no further one and
// fails the connect; nothing stays connected.
TEST_F(ConnectRegistryTest, ACancelledConnectFailsTheInstrumentAndTriesNoFurtherOne) {
  Register(0, 7, 0);
  Register(1, 17, 1);
  auto cancelling = std::make_shared<CancellingSink>();
  AppServices::Get().SetProgressSink(cancelling);

  EXPECT_FALSE(OnWorker([] { return ConnectRegistry::Connect(ConnectRegistry::ModeInstrument, 1, 0); }));

  EXPECT_EQ(Model(0)->ConnectState, 0) << "a cancel is the operator's choice, not a connect error";
  EXPECT_FALSE(Model(0)->Connected);
  EXPECT_EQ(Model(1), nullptr) << "never opened";
  EXPECT_FALSE(Called("17 Load"));
  EXPECT_TRUE(cancelling->EventsOf(1).isEmpty());
  EXPECT_EQ(cancelling->EventsOf(0).last().toStdString(), "destroy 0");
  EXPECT_EQ(AppServices::Get().ConnectProgress.load(), nullptr);

  // The batch connect has no watcher: the same instruments connect.
  AppServices::Get().SetProgressSink(nullptr);
  EXPECT_TRUE(OnWorker([] { return ConnectRegistry::Connect(1); }));
  ASSERT_NE(Model(1), nullptr);
  EXPECT_TRUE(Model(0)->Connected);
  EXPECT_TRUE(Model(1)->Connected);
  ConnectRegistry::DisconnectAll();
}

TEST_F(ConnectRegistryTest, SaveAndDisconnectAllStopsAtTheFirstMissingKey) {
  Register(0, 7, 0);
  Register(2, 17, 1);
  ASSERT_TRUE(OnWorker([] { return ConnectRegistry::Connect(ConnectRegistry::ModeInstrument, 1, 0); }));
  AppServices::Get().SetSaveSettingInfo([](const QString& file) {
    return fw::WritePrivateProfileString(QStringLiteral("SETTINGINFO"), QStringLiteral("Saved"), QStringLiteral("1"),
                                         file);
  });

  EXPECT_TRUE(ConnectRegistry::SaveAndDisconnectAll(false));

  EXPECT_FALSE(Model(0)->Connected);
  EXPECT_TRUE(Called("7 Save"));
  EXPECT_TRUE(Model(2)->Connected);  // behind the gap
  EXPECT_FALSE(Called("17 Save"));
  EXPECT_EQ(Ini(cfg_.LastConditionFilePath, "EQTEST1", "Kind").toStdString(), "7");
  EXPECT_EQ(Ini(cfg_.LastConditionFilePath, "SETTINGINFO", "Saved").toStdString(), "1");

  // Without a last-condition file name the instruments write into the
  // application settings file.
  ConnectRegistry::DisconnectAll();
  EXPECT_TRUE(Model(0) && !Model(0)->Connected);
  ASSERT_TRUE(OnWorker([] { return ConnectRegistry::Connect(ConnectRegistry::ModeInstrument, 1, 0); }));
  cfg_.LastConditionFilePath.clear();
  ConnectRegistry::SaveAndDisconnectAll(false);
  EXPECT_EQ(Ini(cfg_.SettingsFilePath, "EQTEST1", "Kind").toStdString(), "7");
}

// A save that did not reach the disk (the model's own write failed, the
// setting information was not written, or the disk is read-only or full)
// never replaces the previous last-condition file, leaves nothing beside it,
// answers false and tells the operator once (a model's own failed write has
// said so itself).
TEST_F(ConnectRegistryTest, AFailedSaveKeepsThePreviousLastConditionFile) {
  struct Case {
    const char* name;
    bool modelFails;
    bool settingInfoFails;
    fw::ini::DiskLimit disk;
  };
  const Case cases[] = {
      {"the model's write failed", true, false, {}},
      {"the setting information was not written", false, true, {}},
      {"a read-only disk", false, false, {true, -1}},
      {"a full disk", false, false, {false, 8}},
  };
  const QByteArray old = "[OLD]\r\nx=1\r\n";
  std::vector<QString> boxes;
  fw::SetMessageBoxHook([&](const fw::MessageBoxRequest& r) {
    boxes.push_back(r.text);
    return fw::IDOK;
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      QFile file(cfg_.LastConditionFilePath);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write(old);
    }
    drivers_.Prepare([c](connecttest::ConnectModel& m, int) {
      if (c.modelFails) m.Result(QStringLiteral("EquipmentToFile"), 1);
    });
    AppServices::Get().SetSaveSettingInfo([c](const QString&) { return !c.settingInfoFails; });
    Register(0, 7, 0);
    ASSERT_TRUE(OnWorker([] { return ConnectRegistry::Connect(ConnectRegistry::ModeInstrument, 1, 0); }));
    boxes.clear();
    fw::ini::SetDiskLimit(c.disk);
    EXPECT_FALSE(ConnectRegistry::SaveAndDisconnectAll(false));
    fw::ini::SetDiskLimit({});
    // The scripted model's write fails on the disk too, and a model that
    // could not write has told the operator itself.
    EXPECT_EQ(boxes.size(), c.settingInfoFails ? 1u : 0u);
    EXPECT_TRUE(Called("7 EquipmentToFile 0"));
    EXPECT_FALSE(Model(0)->Connected);
    QFile file(cfg_.LastConditionFilePath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), old);
    const QFileInfo last(cfg_.LastConditionFilePath);
    EXPECT_EQ(last.absoluteDir().entryList({QLatin1Char('.') + last.fileName() + QLatin1Char('*')},
                                           QDir::Files | QDir::Hidden),
              QStringList())
        << "no work file is left beside it";
  }
}

TEST_F(ConnectRegistryTest, TheBatchConnectLoadsWhateverIdentificationSaidAndDisconnectsWithoutSavingOnFailure) {
  struct Case {
    const char* name;
    int initialize;  // scripted Initialize result
    int load;
    bool ok;
  };
  const Case cases[] = {
      {"identification failed", 1, 0, true},
      {"load failed", 0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    drivers_.ClearLog();
    drivers_.Prepare([c](connecttest::ConnectModel& m, int) {
      m.Result(QStringLiteral("Initialize"), c.initialize);
      m.Result(QStringLiteral("Load"), c.load);
    });
    Register(0, 7, 0);
    EXPECT_EQ(ConnectRegistry::Connect(1), c.ok);
    EXPECT_TRUE(Called("7 Load"));
    EXPECT_EQ(Called("7 CreateWiringTable"), c.ok);
    EXPECT_EQ(Model(0)->ConnectState, c.ok ? 1 : 2);
    EXPECT_EQ(Model(0)->Connected.load(), c.ok);
    EXPECT_FALSE(Called("7 Save"));
    EXPECT_TRUE(sink_->Events().isEmpty());  // no progress in the batch variant
    ConnectRegistry::DisconnectAll();
  }
  EXPECT_FALSE(QFile::exists(cfg_.LastConditionFilePath));
}

TEST_F(ConnectRegistryTest, SettingsFileModesCheckTheFileThenApplyIt) {
  drivers_.Prepare([](connecttest::ConnectModel& m, int) { m.Value(QStringLiteral("IsSettingFileEnable"), 0); });
  Register(0, 7, 0);
  ASSERT_TRUE(OnWorker([] { return ConnectRegistry::Connect(ConnectRegistry::ModeInstrument, 1, 0); }));
  ConnectRegistry::DisconnectAll();

  // Mode 2 without a last-condition file applies the application settings
  // file, whose instrument record the first connect wrote.
  fw::WritePrivateProfileString(QStringLiteral("EQTEST1"), QStringLiteral("Value"), QStringLiteral("64"),
                                cfg_.SettingsFilePath);
  ASSERT_FALSE(cfg_.LastIniExists());
  EXPECT_TRUE(OnWorker([] { return ConnectRegistry::Connect(ConnectRegistry::ModeLastCondition, 1, 0); }));
  EXPECT_TRUE(drivers_.Called("7 FileToEquipment 0 0 " + cfg_.SettingsFilePath));
  QString value;
  ASSERT_EQ(Model(0)->Query(Model(0)->DeviceId, QStringLiteral(":TEST:VALUE?"), value), 0);
  EXPECT_EQ(value.trimmed().toStdString(), "64");
  ConnectRegistry::DisconnectAll();

  // Mode 1 with a loaded file of another model: the warning comes from the
  // worker through the message-box service, answered on this thread, and
  // the instrument is not loaded.
  std::vector<fw::MessageBoxRequest> boxes;
  fw::SetMessageBoxHook([&](const fw::MessageBoxRequest& r) {
    boxes.push_back(r);
    return fw::IDOK;
  });
  const QString other = configtest::writeIni(QStringLiteral("other.cfg"), {"[EQVERSION1]", "EqModel=QX9999"});
  AppServices::Get().SetLoadedConfigFile(other);
  drivers_.ClearLog();
  EXPECT_FALSE(OnWorker([] { return ConnectRegistry::Connect(ConnectRegistry::ModeConfigFile, 1, 0); }));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].fromWorker);
  EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("QX9999")));
  EXPECT_EQ(Model(0)->ConnectState, 2);
  EXPECT_FALSE(Model(0)->Connected);
  EXPECT_FALSE(Called("7 Load"));
}

TEST_F(ConnectRegistryTest, PreConnectAndCommSettingsOpenOnlyForAMoment) {
  Register(0, 7, 0);
  EXPECT_TRUE(ConnectRegistry::PreConnect());
  EXPECT_EQ(Model(0)->ConnectState, 1);
  EXPECT_FALSE(Model(0)->Connected);

  Register(0, 7, 0, QStringLiteral("OTHER"));  // another instrument's serial
  EXPECT_FALSE(ConnectRegistry::PreConnect());
  EXPECT_EQ(Model(0)->ConnectState, 2);

  ConnectionSetting cs;
  cs.ModelKind = 7;
  cs.WireKind = 1;
  cs.IP = kSimulatorIp;
  cs.SimPort = sim_.simPort(0);
  cs.SettingsOnly = true;
  EXPECT_TRUE(ConnectRegistry::AccessCommSetting(&cs, true));
  EXPECT_TRUE(Called("7 GetCommSetting"));
  // A kind without a driver has nothing to open the device with.
  cs.ModelKind = 5;
  EXPECT_FALSE(ConnectRegistry::AccessCommSetting(&cs, true));
}
