/*
 * Checks how CConfigData keeps its list of instruments: making, replacing and clearing entries,
 * handing their objects out to threads, and writing and reading the entries as EQUIPMENT sections.
 * The fixture registers a counting model under kind 7, so the tests can tell from g_modelsAlive
 * whether objects were deleted at once, held back or leaked. The threading tests depend on which
 * thread makes a call: deletion waits for the event loop of the window's thread, and a running
 * connect hides the models from the other threads.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <climits>
#include <functional>
#include <thread>

#include "ConfigTestSupport.h"
#include "base/AppServices.h"
#include "base/HandedConnectWork.h"
#include "core/CConfigData.h"
#include "instrument/CCommBase.h"
#include "instrument/CCommEther.h"
#include "instrument/CCommRs232.h"
#include "instrument/CEquipment.h"
#include "instrument/ConnectionSetting.h"
#include "instrument/EquipmentFactory.h"
#include "support/FakeEquipment.h"

namespace equipment_registry_test_names {

using namespace configtest;

namespace {

// A model object that counts its destruction.
int g_modelsAlive = 0;
// The counter is a plain int although some models are made on a second thread. That works because
// the tests join the thread before they read it; a read before the join would be a data race.
struct CountedModel : FakeEquipment {
  CountedModel() { ++g_modelsAlive; }
  ~CountedModel() override { --g_modelsAlive; }
};

class EquipmentRegistry : public testing::Test {
 protected:
  // The driver table lives outside the fixture, so it is emptied before kind 7 is registered and
  // again in TearDown; otherwise a driver could carry over into the next test.
  void SetUp() override {
    g_modelsAlive = 0;
    ClearModelDrivers();
    RegisterModelDriver(7, [](int) { return std::unique_ptr<CEquipment>(new CountedModel); });
    initStore(cfg);
  }
  // cfg is a member and goes after TearDown, so models still registered at that point are deleted
  // when the driver table is already empty.
  void TearDown() override { ClearModelDrivers(); }

  // The tests below show what the wire number does: 1 gives a CCommEther, 3 a CCommRs232, and 4 is
  // refused. Gpib is a zero-based index, so the 4 here stands as 5 in a file.
  static ConnectionSetting setting(int kind, int wire) {
    ConnectionSetting s;
    s.Enable = true;
    s.ModelKind = kind;
    s.WireKind = wire;
    s.Serial = "91K000001";
    s.Model = "QX7304";
    s.IP = 0xC0A80A14;  // 192.168.10.20
    s.SimPort = 50001;
    s.Gpib = 4;
    s.Port = 2;
    s.BaudRate = 3;
    s.SubnetMask = 0xFFFFFF00;
    return s;
  }

  CConfigData cfg;
};

// The last argument of CreateEquipment decides whether objects are made: with true the entry gets
// a model and a holder, with false it is registered with both pointers null.
TEST_F(EquipmentRegistry, CreateEquipmentBuildsTheModelAndTheHolderOfTheWire) {
  ASSERT_TRUE(cfg.CreateEquipment(0, setting(7, 1), true));
  EquipmentEntry e;
  ASSERT_TRUE(cfg.GetEquipmentEntry(0, e));
  ASSERT_NE(e.Equipment, nullptr);
  auto* ether = dynamic_cast<CCommEther*>(e.Comm);
  ASSERT_NE(ether, nullptr);
  EXPECT_EQ(ether->IP, 0xC0A80A14u);
  EXPECT_EQ(ether->SimPort, 50001);
  EXPECT_EQ(e.SubnetMask, 0xFFFFFF00u);

  ASSERT_TRUE(cfg.CreateEquipment(1, setting(7, 3), true));
  ASSERT_TRUE(cfg.GetEquipmentEntry(1, e));
  auto* serial = dynamic_cast<CCommRs232*>(e.Comm);
  ASSERT_NE(serial, nullptr);
  EXPECT_EQ(g_modelsAlive, 2);
  // Clearing on the thread that made the models deletes them at once; no event loop has to run
  // before the count drops from 2 to 0.
  cfg.ClearEquipments();
  EXPECT_EQ(g_modelsAlive, 0);
  EXPECT_EQ(cfg.GetEquipmentCount(), 0);
}

// Every pass uses index 0 again, so each kind after the first also replaces the entry of the one
// before.
TEST_F(EquipmentRegistry, AKindWithoutADriverIsRegisteredWithoutAModelObject) {
  for (int kind : {17, 16, 19, 25}) {
    ASSERT_TRUE(cfg.CreateEquipment(0, setting(kind, 0), true)) << kind;
    EquipmentEntry e;
    ASSERT_TRUE(cfg.GetEquipmentEntry(0, e));
    EXPECT_EQ(e.Equipment, nullptr) << kind;
    EXPECT_NE(e.Comm, nullptr) << kind;
    ConnectionSetting info;
    // Filled beforehand so that the empty text checked below must come from GetEquipmentInfo
    // clearing the field, not from a field it left alone.
    info.Identification = "stale";
    ASSERT_TRUE(cfg.GetEquipmentInfo(0, info));
    EXPECT_FALSE(info.Connected);
    EXPECT_TRUE(info.Identification.isEmpty());
  }
}

TEST_F(EquipmentRegistry, ReplacingAnEntryDeletesItsObjectsAndABadWireChangesNothing) {
  ASSERT_TRUE(cfg.CreateEquipment(2, setting(7, 1), true));
  EXPECT_EQ(g_modelsAlive, 1);
  EXPECT_FALSE(cfg.CreateEquipment(2, setting(7, 4), true));
  // A count of 2 would mean the refused model leaked. The entry is read as well, because the count
  // alone does not tell which of the two models is left.
  EXPECT_EQ(g_modelsAlive, 1) << "the model made for the refused entry is gone, the old one stays";
  EquipmentEntry e;
  ASSERT_TRUE(cfg.GetEquipmentEntry(2, e));
  EXPECT_NE(e.Equipment, nullptr);

  // This deletes the model that e still points to, so e must be fetched again before its pointers
  // are used.
  ASSERT_TRUE(cfg.CreateEquipment(2, setting(7, 1), false));
  EXPECT_EQ(g_modelsAlive, 0);
  ASSERT_TRUE(cfg.GetEquipmentEntry(2, e));
  EXPECT_EQ(e.Equipment, nullptr);
  EXPECT_EQ(e.Comm, nullptr);
  EXPECT_FALSE(cfg.CreateEquipment(4, setting(7, 1), false)) << "indexes are 0 to 3";
  // Index 3 is within range but was never filled, and an empty place is reported by returning
  // false.
  EXPECT_FALSE(cfg.GetEquipmentEntry(3, e));
}

// A model the window's thread took from the registry stays whole while a
// connect on another thread replaces its entry and then clears the
// registry: the objects go once the window's thread runs its event loop
// again, and whatever is left then goes with the store.
TEST_F(EquipmentRegistry, AModelTheWindowTookOutlivesItsReplacementOnAnotherThreadUntilTheLoopRuns) {
  ASSERT_TRUE(cfg.CreateEquipment(0, setting(7, 1), true));
  EquipmentEntry taken;
  ASSERT_TRUE(cfg.GetEquipmentEntry(0, taken));
  auto* model = static_cast<FakeEquipment*>(taken.Equipment);
  // A scripted value serves as a mark: reading 1200 back after the other thread has finished shows
  // that the object behind the pointer still exists.
  model->Value("GetNumNormItemMax", 1200);
  std::thread connect([this] {
    // A failed ASSERT inside the lambda leaves only the lambda, so the clear would be skipped and
    // the test would go on to the checks after the join.
    ASSERT_TRUE(cfg.CreateEquipment(0, setting(7, 1), true));
    cfg.ClearEquipments();
  });
  connect.join();
  EXPECT_EQ(cfg.GetEquipmentCount(), 0);
  EXPECT_EQ(g_modelsAlive, 2) << "the model taken and its replacement wait for the window's thread";
  EXPECT_EQ(model->GetNumNormItemMax(), 1200) << "the model taken is whole";
  // Runs the deletions queued for this thread. From here on, taken and model point to deleted
  // objects and must not be used.
  QCoreApplication::processEvents();
  EXPECT_EQ(g_modelsAlive, 0);

  // Never back in the loop: the store frees them when it goes.
  {
    CConfigData store;
    initStore(store);
    ASSERT_TRUE(store.CreateEquipment(1, setting(7, 1), true));
    std::thread clear([&store] { store.ClearEquipments(); });
    clear.join();
    EXPECT_EQ(g_modelsAlive, 1);
  }
  EXPECT_EQ(g_modelsAlive, 0);
  QCoreApplication::processEvents();  // a call still queued finds nothing to free
  EXPECT_EQ(g_modelsAlive, 0);
}

// While a connect works on the models on another thread, this thread is
// handed none of them: the entries are there, without objects, and no
// instrument is connected. The thread that carries the work sees them all
// along, and this thread sees them again once the work has ended.
TEST_F(EquipmentRegistry, WhileAConnectWorksElsewhereNoModelIsHandedOut) {
  ASSERT_TRUE(cfg.CreateEquipment(0, setting(7, 1), true));
  CEquipment* model = cfg.GetEquipmentModel(0);
  ASSERT_NE(model, nullptr);
  // Set before the work starts, so that the "not connected" answers below can only come from the
  // model being withheld, not from its own state.
  model->Connected = true;
  {
    // The tag says that the work is carried by a thread other than this one. The hold lasts to the
    // end of the block, after which the same pointer is handed out again.
    const ConnectWorkScope work{ConnectWorkScope::OnAnotherThread{}};
    EquipmentEntry e;
    ASSERT_TRUE(cfg.GetEquipmentEntry(0, e));
    EXPECT_EQ(e.Equipment, nullptr);
    EXPECT_EQ(e.Comm, nullptr);
    EXPECT_EQ(cfg.GetEquipmentModel(0), nullptr);
    EXPECT_EQ(cfg.GetEquipmentEntries().at(0).Equipment, nullptr);
    ConnectionSetting info;
    ASSERT_TRUE(cfg.GetEquipmentInfo(0, info));
    EXPECT_FALSE(info.Connected);
    EXPECT_FALSE(cfg.IsAnyEquipmentConnected());
    EXPECT_EQ(cfg.GetEquipmentCount(), 1);
    CEquipment* seenByWorker = nullptr;
    std::thread worker([&] {
      // Without the tag the scope names its own thread as the carrier, which is why this thread
      // gets the model while the starter still gets null.
      const ConnectWorkScope own;
      seenByWorker = cfg.GetEquipmentModel(0);
    });
    worker.join();
    EXPECT_EQ(seenByWorker, model);
  }
  EXPECT_EQ(cfg.GetEquipmentModel(0), model);
  EXPECT_TRUE(cfg.IsAnyEquipmentConnected());
}

// A work handed to a worker: the worker sees the models while its body
// runs; the starter sees none until it lets its own hold go, also after the
// worker has ended and told of its end, so that its view changes at one
// point of its own. A worker function that never runs holds the work
// until it goes.
TEST_F(EquipmentRegistry, AHandedWorkEndsWhenTheStarterTakesTheWorkersEnd) {
  ASSERT_TRUE(cfg.CreateEquipment(0, setting(7, 1), true));
  CEquipment* model = cfg.GetEquipmentModel(0);
  ASSERT_NE(model, nullptr);
  {
    HandedConnectWork work;
    work.Begin();
    EXPECT_EQ(cfg.GetEquipmentModel(0), nullptr);
    CEquipment* seenByWorker = nullptr;
    // Both variables start with the opposite of what is expected, null above and the model here,
    // so a callback that never ran fails its check.
    CEquipment* seenAfterBody = model;
    // The first callable is the body and runs under the worker's hold; the second runs after that
    // hold has gone, so it already sees what any outside thread sees.
    std::thread worker(work.ForWorker([&] { seenByWorker = cfg.GetEquipmentModel(0); },
                                      [&] { seenAfterBody = cfg.GetEquipmentModel(0); }));
    worker.join();
    EXPECT_EQ(seenByWorker, model);
    EXPECT_EQ(seenAfterBody, nullptr) << "the worker's own hold has gone, the starter's not yet";
    EXPECT_EQ(cfg.GetEquipmentModel(0), nullptr) << "the worker's end is not yet taken";
    work.End();
    EXPECT_EQ(cfg.GetEquipmentModel(0), model);
  }
  {
    HandedConnectWork work;
    work.Begin();
    std::function<void()> never = work.ForWorker([] {});
    work.End();
    EXPECT_EQ(cfg.GetEquipmentModel(0), nullptr) << "the worker's hold keeps the work";
    // Dropping the function destroys the hold stored in it. As the starter has already called End,
    // this was the last hold, and the models become visible.
    never = nullptr;
    EXPECT_EQ(cfg.GetEquipmentModel(0), model);
  }
}

TEST_F(EquipmentRegistry, GetEquipmentInfoCarriesTheEntryAndTheModelsState) {
  ASSERT_TRUE(cfg.CreateEquipment(0, setting(7, 1), true));
  EquipmentEntry e;
  cfg.GetEquipmentEntry(0, e);
  // Set by hand in place of a real connect; GetEquipmentInfo takes these three from the model and
  // the rest, such as Serial and Gpib, from the entry.
  e.Equipment->Connected = true;
  e.Equipment->IdentReply = "OSTRINEL,QX7304,91K000001,F1.00";
  e.Equipment->OptionText = "G5,DA";
  ConnectionSetting info;
  ASSERT_TRUE(cfg.GetEquipmentInfo(0, info));
  EXPECT_TRUE(info.Connected);
  EXPECT_EQ(info.Identification, e.Equipment->IdentReply);
  EXPECT_EQ(info.Option, "G5,DA");
  EXPECT_EQ(info.Serial, "91K000001");
  EXPECT_EQ(info.Gpib, 4);
  EXPECT_EQ(info.SubnetMask, 0xFFFFFF00u);
  EXPECT_TRUE(cfg.IsAnyEquipmentConnected());
  EXPECT_FALSE(cfg.GetEquipmentInfo(1, info));
}

TEST_F(EquipmentRegistry, UsbEntriesForATemporaryConnectionStayOutsideTheRegistry) {
  EquipmentEntry out;
  out.USB = 77;
  // The call is static and touches no store, so the caller owns both objects and has to delete
  // them, as done below. Wire 1 is asked for and a holder of wire 0 comes back.
  ASSERT_TRUE(CConfigData::CreateUsbEquipment(setting(7, 1), out));
  EXPECT_EQ(cfg.GetEquipmentCount(), 0);
  ASSERT_NE(out.Comm, nullptr);
  EXPECT_EQ(out.Comm->GetWireKind(), 0) << "always a USB holder";
  EXPECT_EQ(out.USB, 77) << "left as it was";
  delete out.Comm;
  delete out.Equipment;
  // CreateEquipment accepts kind 19 without a model, but this call refuses it. out still holds the
  // deleted pointers here, so the null Comm shows that a refusal resets it.
  EXPECT_FALSE(CConfigData::CreateUsbEquipment(setting(19, 0), out));
  EXPECT_EQ(out.Comm, nullptr);
}

TEST_F(EquipmentRegistry, SectionsRoundTripWithTheirGaps) {
  ConnectionSetting a = setting(7, 1), b = setting(8, 0), c = setting(17, 2);
  b.Enable = false;
  c.Serial = "C3";
  c.IP = 0;
  ASSERT_TRUE(cfg.CreateEquipment(0, a, false));
  ASSERT_TRUE(cfg.CreateEquipment(1, b, false));
  ASSERT_TRUE(cfg.CreateEquipment(2, c, false));
  const QString file = path("equipment.cfg");
  writeIni("equipment.cfg", {"[EQUIPMENT4]", "EqID=7", "Kind=1"});  // stale: removed by the writer
  cfg.WriteEquipmentSection(file);

  EXPECT_EQ(ini(file, "EQUIPMENT1", "EqID"), "7");
  EXPECT_EQ(ini(file, "EQUIPMENT1", "Enable"), "1");
  EXPECT_EQ(ini(file, "EQUIPMENT1", "IP"), "192.168.10.20");
  // The file holds the address and the entry the index: 4 is written as 5 and read back below as
  // 4.
  EXPECT_EQ(ini(file, "EQUIPMENT1", "Gpib"), "5");
  EXPECT_EQ(ini(file, "EQUIPMENT2", "EqID"), "<none>") << "a disabled entry leaves a gap";
  EXPECT_EQ(ini(file, "EQUIPMENT3", "Serial"), "C3");
  EXPECT_EQ(ini(file, "EQUIPMENT4", "EqID"), "<none>");
  // The lists are compared in order, so adding, dropping or moving a key in the writer fails here.
  // The subnet mask is not among the keys, hence the 0 after reading.
  EXPECT_EQ(fw::GetPrivateProfileKeyNames("EQUIPMENT1", file),
            QStringList({"EqID", "Kind", "Wire", "Enable", "Serial", "Model", "DHCP", "USB", "IP", "Gpib", "Port",
                         "BaudRate", "SimPort"}));

  CConfigData back;
  // EQUIPMENT3 is in the file, but reading stops at the missing EQUIPMENT2, so an entry behind a
  // disabled one is written and yet not read back.
  back.ReadEquipmentSection(file);
  ASSERT_EQ(back.GetEquipmentCount(), 1) << "the gap ends the list";
  EquipmentEntry e;
  ASSERT_TRUE(back.GetEquipmentEntry(0, e));
  EXPECT_TRUE(e.Enable);
  EXPECT_EQ(e.EqID, 7);
  EXPECT_EQ(e.Kind, 1);
  EXPECT_EQ(e.Serial, "91K000001");
  EXPECT_EQ(e.Model, "QX7304");
  EXPECT_EQ(e.IP, 0xC0A80A14u);
  EXPECT_EQ(e.Gpib, 4);
  EXPECT_EQ(e.Port, 2);
  EXPECT_EQ(e.BaudRate, 3);
  EXPECT_EQ(e.SimPort, 50001);
  EXPECT_EQ(e.Equipment, nullptr);
  EXPECT_EQ(e.SubnetMask, 0u) << "no file holds the mask";
}

TEST_F(EquipmentRegistry, ReadingStopsAtNoneAndTakesDefaults) {
  const QString file = writeIni("read.cfg", {"[EQUIPMENT1]", "EqID=6", "Kind=3", "Enable=0", "IP=not.an.address",
                                             "[EQUIPMENT2]", "EqID=19", "Kind=1",  //
                                             "[EQUIPMENT3]", "EqID=7", "Kind=1"});
  // The second section ends the list with EqID 19, so the valid third one is not reached and the
  // count is 1.
  cfg.ReadEquipmentSection(file);
  ASSERT_EQ(cfg.GetEquipmentCount(), 1);
  EquipmentEntry e;
  cfg.GetEquipmentEntry(0, e);
  EXPECT_TRUE(e.Enable) << "the Enable key is not read";
  EXPECT_EQ(e.IP, 0u);
  EXPECT_EQ(e.Serial, "00000");
  EXPECT_EQ(e.Model, "QXxxxx");
  EXPECT_EQ(e.USB, 1);
  EXPECT_EQ(e.Gpib, 0) << "a missing Gpib key is index 0";
  EXPECT_EQ(e.Port, 1);

  // A Gpib number that is no GP-IB address reads as the missing key does,
  // also one that wraps to the edge of the int range.
  for (const char* gpib : {"0", "31", "-5", "2147483648", "-2147483649", "4294967296"}) {
    // 0 and 31 lie just outside the valid 1 to 30. Cut to 32 bits, 2147483648 becomes the lowest
    // int, where subtracting one for the index would overflow; -2147483649 becomes the highest
    // int, and 4294967296 becomes 0.
    cfg.ReadEquipmentSection(
        writeIni("gpib.cfg", {"[EQUIPMENT1]", "EqID=7", "Kind=2", QStringLiteral("Gpib=") + gpib}));
    ASSERT_TRUE(cfg.GetEquipmentEntry(0, e));
    EXPECT_EQ(e.Gpib, 0) << gpib;
  }
  cfg.ReadEquipmentSection(writeIni("gpib.cfg", {"[EQUIPMENT1]", "EqID=7", "Kind=2", "Gpib=30"}));
  ASSERT_TRUE(cfg.GetEquipmentEntry(0, e));
  EXPECT_EQ(e.Gpib, 29);

  struct Case {
    const char* what;
    QStringList lines;
  } ends[] = {
      {"Kind 4", {"[EQUIPMENT1]", "EqID=7", "Kind=4"}},
      {"no section", {}},
      {"a model number no instrument has", {"[EQUIPMENT1]", "EqID=42", "Kind=1"}},
      {"an interface number out of range", {"[EQUIPMENT1]", "EqID=7", "Kind=-3"}},
  };
  for (const Case& c : ends) {
    // The first case starts with the entry of the Gpib=30 read still in the store, so a count of 0
    // also shows that a read without a usable section empties the registry.
    cfg.ReadEquipmentSection(writeIni("end.cfg", c.lines));
    EXPECT_EQ(cfg.GetEquipmentCount(), 0) << c.what;
  }
}

TEST_F(EquipmentRegistry, ReadingReplacesTheRegistryAndDeletesItsObjects) {
  ASSERT_TRUE(cfg.CreateEquipment(0, setting(7, 1), true));
  // The file does not exist, yet the old entry and its model go all the same: the registry is
  // replaced even when there is nothing to read.
  cfg.ReadEquipmentSection(path("missing.ini"));
  EXPECT_EQ(g_modelsAlive, 0);
  EXPECT_EQ(cfg.GetEquipmentCount(), 0);
}

TEST_F(EquipmentRegistry, DebugEquipmentsForceTheModelAndEthernet) {
  QFile::remove(cfg.SettingsFilePath);
  QFile f(cfg.SettingsFilePath);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[EQUIPMENT1]\r\nEqID=2\r\nKind=3\r\nIP=127.0.0.1\r\nSimPort=50002\r\n[EQUIPMENT2]\r\nEqID=19\r\n");
  f.close();
  // The forced kind overrides each section: the first asks for EqID 2 and Kind 3 and becomes 7 on
  // Ethernet, while its IP and SimPort are kept. EqID 19 in the second does not end the list as it
  // does in ReadEquipmentSection, and the absent third and fourth still give entries.
  cfg.DebugSetting.Equipment = 7;
  cfg.DebugSetting.EqNumber = 99;  // bounded by the four sections
  cfg.ReadDebugEquipments();
  ASSERT_EQ(cfg.GetEquipmentCount(), 4) << "no section ends the loop";
  EquipmentEntry e;
  cfg.GetEquipmentEntry(0, e);
  EXPECT_EQ(e.EqID, 7);
  EXPECT_EQ(e.Kind, 1);
  EXPECT_EQ(e.IP, 0x7F000001u);
  EXPECT_EQ(e.SimPort, 50002);
  EXPECT_NE(e.Equipment, nullptr);
  EXPECT_NE(dynamic_cast<CCommEther*>(e.Comm), nullptr);
  EXPECT_EQ(g_modelsAlive, 4);
}

TEST_F(EquipmentRegistry, SyncMeasureAndNumericItemLimits) {
  // INT_MAX stands for "no limit", the answer as long as no connected instrument sets one.
  EXPECT_EQ(cfg.GetMaxNumericItems(), INT_MAX);
  // The key is in the third section and the first two are absent, so this search, unlike the
  // reading of entries, does not stop at a gap.
  const QString file = writeIni("sync.cfg", {"[EQUIPMENT3]", "SyncMeasure=1"});
  EXPECT_TRUE(cfg.ReadSyncMeasure(file));
  EXPECT_FALSE(cfg.ReadSyncMeasure(writeIni("nosync.cfg", {"[EQUIPMENT1]", "SyncMeasure=0"})));

  ASSERT_TRUE(cfg.CreateEquipment(0, setting(7, 1), true));
  ASSERT_TRUE(cfg.CreateEquipment(1, setting(7, 1), true));
  EquipmentEntry e0, e1;
  cfg.GetEquipmentEntry(0, e0);
  cfg.GetEquipmentEntry(1, e1);
  auto* m0 = static_cast<FakeEquipment*>(e0.Equipment);
  auto* m1 = static_cast<FakeEquipment*>(e1.Equipment);
  m0->Value("GetNumNormItemMax", 1200);
  m1->Value("GetNumNormItemMax", 900);
  EXPECT_EQ(cfg.GetMaxNumericItems(), INT_MAX) << "nothing connected";
  m0->Connected = true;
  // The second model's 900 does not count until it is connected too; then the limit falls from
  // 1200 to 900.
  EXPECT_EQ(cfg.GetMaxNumericItems(), 1200);
  m1->Connected = true;
  EXPECT_EQ(cfg.GetMaxNumericItems(), 900) << "the smallest of the connected instruments";
  EXPECT_FALSE(cfg.IsSyncMeasure());
  // One connected instrument with the flag is enough; the first model has not been given it.
  m1->Value("GetSyncMeasure", 1);
  EXPECT_TRUE(cfg.IsSyncMeasure());
}

}  // namespace

}  // namespace equipment_registry_test_names
