// Searches over serial ports: instruments on pseudo-terminals reached
// through their COM numbers. The probe, cancel, the cap, the selection
// flags and the classification of what answers.
#include <termios.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <memory>
#include <span>
#include <thread>

#include "SearchSupport.h"
#include "instrument/ModelKindTable.h"

namespace serial_search_test_names {

using namespace searchtest;

namespace {

// Plays instruments on pseudo-terminals and checks which ones a serial search lists, and with what
// in each record. Add ties an instrument to a COM number. Search then probes the ports, identifies
// what answered and fills the list, while the tests read the instrument's received lines, the
// record and the log. Cancel request, baud index and search option are shared program state, so a
// test sets them before the search that is to see them. In a record Port counts from 0, so COM3 is
// Port 2.
class SerialSearch : public SearchFixture {
 protected:
  // An instrument on COM com.
  PtyInstrument& Add(int com, const std::string& ident, const std::string& option = "") {
    // Each instrument is held through a pointer, so the references handed out earlier stay valid
    // when a later Add makes the vector grow.
    instruments_.push_back(std::make_unique<PtyInstrument>(ident, option));
    PtyInstrument& i = *instruments_.back();
    EXPECT_TRUE(i.ok());
    EXPECT_EQ(BLK_OK, BlkSetSerialPort(com, i.slave().c_str()));
    return i;
  }
  std::vector<std::unique_ptr<PtyInstrument>> instruments_;
};

TEST_F(SerialSearch, ProbesOnlyThePortsInRangeAtTheSelectedBaudRate) {
  PtyInstrument& com3 = Add(3, "PELMORA,QX7304,S3,F2.41", "G6");
  PtyInstrument& com12 = Add(12, "PELMORA,QX7304,S12,F2.41");
  // The index is sent as a driver code three higher: index 2 goes out as code 5, as the log check
  // below shows.
  AppState::Get().SearchBaudIndex = 2;
  CEquipment eq;
  std::vector<ConnectionSetting> list;
  ASSERT_TRUE(Search(eq, list, 3));
  ASSERT_EQ(1u, list.size());
  const ConnectionSetting& r = list[0];
  EXPECT_EQ(3, r.WireKind);
  EXPECT_EQ(2, r.Port);
  EXPECT_EQ(2, r.BaudRate);
  EXPECT_EQ(7, r.ModelKind);
  EXPECT_EQ(QStringLiteral("QX7304"), r.Model);
  EXPECT_EQ(QStringLiteral("S3"), r.Serial);
  EXPECT_EQ(QStringLiteral("PELMORA,QX7304,S3,F2.41"), r.Identification);
  EXPECT_EQ(0u, r.IP);
  EXPECT_TRUE(r.Enable);
  EXPECT_FALSE(r.Connected);
  // No device id is left in the equipment object once the search has returned.
  EXPECT_EQ(-1, eq.DeviceId);
  EXPECT_TRUE(com12.Lines().empty()) << "COM12 lies outside 1 to 10";
  EXPECT_EQ(2, com3.Count("*IDN?"));  // the probe and the identification
  // The first number is the COM port, the second the baud code.
  EXPECT_TRUE(testlog::Text().contains(QStringLiteral("BlkInitialize\t3,5,0,2")));
  // Baud code 5 is 38400 baud.
  termios t{};
  // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test process.
  const int fd = ::open(com3.slave().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(0, ::tcgetattr(fd, &t));
  ::close(fd);
  // Terminal settings belong to the pseudo-terminal and not to one descriptor, so this fresh
  // descriptor reads the speed the search has set.
  EXPECT_EQ(static_cast<speed_t>(B38400), ::cfgetospeed(&t));

  // A baud index outside 0 to 3 is sent as code 3 (9600 baud), index 0.
  AppState::Get().SearchBaudIndex = 7;
  ASSERT_TRUE(Search(eq, list, 3));
  // The same list went in again with one record in it. A count of one shows that a search replaces
  // old records and does not append to them.
  ASSERT_EQ(1u, list.size());
  EXPECT_EQ(0, list[0].BaudRate);
  EXPECT_TRUE(testlog::Text().contains(QStringLiteral("BlkInitialize\t3,3,0,2")));
}

TEST_F(SerialSearch, CancelDuringTheProbeKeepsWhatWasFoundAndClearsTheRequest) {
  Add(1, "PELMORA,QX7304,S1,F2.41");
  PtyInstrument& second = Add(2, "PELMORA,QX7304,S2,F2.41");
  PtyInstrument& third = Add(3, "PELMORA,QX7304,S3,F2.41");
  // The wait dialog's Abort, pressed while the second port is probed.
  bool pressed = false;
  const PtyInstrument::Hook abort = second.OnLine([&](const std::string& line) {
    // The second instrument is asked for its identity twice, by the probe and again when it is
    // identified. Without pressed the second question would raise the request anew after the
    // search had taken the first one, and the last check would fail.
    if (line == "*IDN?" && !pressed) pressed = AppState::Get().SearchCancelRequested = true;
  });
  CEquipment eq;
  std::vector<ConnectionSetting> list;
  ASSERT_TRUE(Search(eq, list, 3));
  // The port being probed when the request came still counts, so COM1 and COM2 are both identified
  // and listed. COM3 is not even opened for a question.
  ASSERT_EQ(2u, list.size());
  EXPECT_EQ(0, list[0].Port);
  EXPECT_EQ(1, list[1].Port);
  EXPECT_TRUE(third.Lines().empty());
  EXPECT_FALSE(AppState::Get().SearchCancelRequested.load());
}

TEST_F(SerialSearch, CancelDuringTheEntriesKeepsTheRecordsAcceptedSoFar) {
  PtyInstrument& first = Add(1, "PELMORA,QX7304,S1,F2.41");
  PtyInstrument& second = Add(2, "PELMORA,QX7304,S2,F2.41");
  // Abort while the first instrument is identified (the probe never asks
  // for options).
  const PtyInstrument::Hook abort = first.OnLine([](const std::string& line) {
    if (line == "*OPT?") AppState::Get().SearchCancelRequested = true;
  });
  std::vector<ConnectionSetting> list;
  bool result = false;
  // The wait dialog runs the search on a worker.
  std::thread worker([&] {
    // The worker has an equipment object of its own and shares only list and result with the test,
    // both by reference.
    CEquipment eq;
    result = eq.SearchEquipment(list, 3, false, UINT_MAX);
  });
  // The join must come before list and result are read, since the worker writes them without a
  // lock.
  worker.join();
  EXPECT_TRUE(result);
  // The request came in the middle of the first instrument's own identification, and that record
  // is still completed and kept. The second had answered the probe but is dropped before it is
  // asked for its options.
  ASSERT_EQ(1u, list.size());
  EXPECT_EQ(QStringLiteral("S1"), list[0].Serial);
  EXPECT_EQ(0, second.Count("*OPT?"));
  EXPECT_FALSE(AppState::Get().SearchCancelRequested.load());
}

TEST_F(SerialSearch, MaximumCountEndsTheListAndRetriesComeBackAfterwards) {
  // Starts as true, so that the false expected below can only come from the settings source having
  // run during the search.
  bool retriesDuringSearch = true;
  Add(1, "PELMORA,QX7304,S1,F2.41");
  Add(2, "PELMORA,QX7304,S2,F2.41");
  PtyInstrument& third = Add(3, "PELMORA,QX7304,S3,F2.41");
  // The search reads its settings on the thread that searches, inside its
  // pause of retries.
  SetSearchSettingsSource([&] {
    retriesDuringSearch = AppState::CommRetryEnabled();
    return SearchSettings{};
  });
  CEquipment eq;
  std::vector<ConnectionSetting> list;
  // The last argument is the cap. It limits the records and not the probe, so all three ports are
  // still asked once.
  ASSERT_TRUE(Search(eq, list, 3, 2));
  ASSERT_EQ(2u, list.size());
  EXPECT_EQ(1, third.Count("*IDN?"));  // probed, never identified
  EXPECT_TRUE(testlog::Text().contains(QStringLiteral("Search Limit\tEqList=2(Max:2)")));
  EXPECT_FALSE(retriesDuringSearch);
  EXPECT_TRUE(AppState::CommRetryEnabled());
}

TEST_F(SerialSearch, SelectionFlagsFollowTheSearchOption) {
  Add(1, "PELMORA,QX7304,S1,F2.41", "G6");
  Add(2, "PELMORA,QX7304,S2,F2.41", "G6");
  Add(3, "PELMORA,QX7304,S3,F2.41", "G5");
  Add(4, "PELMORA,QX9604,S4,F2.10", "G6");
  // Expected Enable of COM1 to COM4 under each option. Under option 1 COM3 drops out by its option
  // text G5 and COM4 by its model QX9604, though its option text matches.
  const struct {
    int option;
    std::vector<bool> enabled;
  } cases[] = {
      {0, {true, false, false, false}},
      {1, {true, true, false, false}},  // same model and option text as the first
      {2, {true, true, true, true}},
      {3, {true, true, false, false}},
  };
  for (const auto& c : cases) {
    SetOption(c.option);
    CEquipment eq;
    std::vector<ConnectionSetting> list;
    ASSERT_TRUE(Search(eq, list, 3));
    ASSERT_EQ(4u, list.size()) << "option " << c.option;
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(c.enabled[i], list[i].Enable) << "option " << c.option << " #" << i;
  }
}

TEST_F(SerialSearch, SettingsAreReadIntoEachRecordWhenAsked) {
  Add(1, "PELMORA,QX7304,S1,F2.41");
  int calls = 0;
  // SettingsOnly is already set when the reader is called, so the reader can tell from the record
  // what is wanted. What it writes, here the mask 7, must reach the caller's list.
  SetCommSettingReader([&](CEquipment&, ConnectionSetting* record, bool read) {
    ++calls;
    EXPECT_TRUE(read);
    EXPECT_TRUE(record->SettingsOnly);
    record->InterfaceMask = 7;
    return true;
  });
  CEquipment eq;
  std::vector<ConnectionSetting> list;
  ASSERT_TRUE(Search(eq, list, 3, 4, true));
  ASSERT_EQ(1u, list.size());
  // One accepted record gives one call of the reader.
  EXPECT_EQ(1, calls);
  EXPECT_TRUE(list[0].SettingsOnly);
  EXPECT_EQ(7, list[0].InterfaceMask);
}

TEST_F(SerialSearch, InstrumentsTheProgramDoesNotServeAreLeftOut) {
  const struct {
    const char* ident;
    bool automatic;  // listed by the automatic search
    bool manual;     // listed by the manual search
    // Text the automatic search must leave in the log, or null where no message is checked.
    const char* logged;
  } cases[] = {
      {"PELMORA,531401,S1,F2.00", false, false, "SearchEquipment : Other Error"},      // QX110
      {"PELMORA,531502,S1,F2.00", false, false, "SearchEquipment : Other Error"},      // QX130
      {"PELMORA,RG2600,S1,F1.00", false, false, "SearchEquipment : GetEquipmentKind Error"},
      {"PELMORA,QX9604,S1,F2.10BA", false, true, "SearchEquipment : FW Version Error"},
      {"PELMORA,QX9604,S1,F2.10BB", false, true, "SearchEquipment : FW Version Error"},
      {"PELMORA,QX9604,S1,F2.10", true, true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ident);
    // The instrument lives for one turn of the loop, so COM1 has to be pointed at the new
    // pseudo-terminal each time.
    PtyInstrument instrument(c.ident);
    ASSERT_TRUE(instrument.ok());
    ASSERT_EQ(BLK_OK, BlkSetSerialPort(1, instrument.slave().c_str()));
    CEquipment eq;
    std::vector<ConnectionSetting> list;
    ASSERT_TRUE(Search(eq, list, 3));
    EXPECT_EQ(c.automatic ? 1u : 0u, list.size()) << c.ident;
    // Checked before the manual search runs, so that this row's manual search cannot be the one
    // that wrote the message.
    if (c.logged) {
      EXPECT_TRUE(testlog::Text().contains(QString::fromLatin1(c.logged))) << c.ident;
    }

    ManualSearchParams p;
    // The mask has one bit for each wire kind: serial is kind 3, and 1 shifted left by 3 is 8.
    p.InterfaceMask = 8;
    p.ModelMask = 0xFFF;
    p.Rs232.Direct[0] = 1;
    ASSERT_TRUE(Manual(eq, list, 3, p));
    EXPECT_EQ(c.manual ? 1u : 0u, list.size()) << c.ident;
  }
}

// A family the program learns of later is searched for as its kind's row
// says: whether it is searched for at all, and which firmware the automatic
// search refuses.
TEST_F(SerialSearch, AnAddedFamilyIsSearchedAsItsRowSays) {
  // The rows refer to this array through a span, which owns nothing, so the array must outlive
  // each row added to the table. Static storage sees to that.
  static const char* const kEarlyFirmware[] = {"XA"};
  const struct {
    bool searched;
    std::span<const char* const> refused;
    const char* ident;
    bool automatic;  // listed by the automatic search
    bool manual;     // listed by the manual search
    const char* logged;
  } cases[] = {
      {true, {}, "PELMORA,QX301,S1,F1.00XA", true, true, nullptr},
      {false, {}, "PELMORA,QX301,S1,F1.00", false, false, "SearchEquipment : Other Error"},
      {true, kEarlyFirmware, "PELMORA,QX301,S1,F1.00XA", false, true, "SearchEquipment : FW Version Error"},
      {true, kEarlyFirmware, "PELMORA,QX301,S1,F1.00", true, true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.ident << (c.searched ? " searched" : " not searched"));
    ModelKindRow row;
    // The lower bound keeps the new number above None even when the table's limit lies below it.
    row.Kind = std::max(ModelKindLimit(), int(modelkind::None) + 1);  // the first number free
    row.Name = "QX300";
    row.Searched = c.searched;
    row.RefusedFirmwareEndings = c.refused;
    const ModelIdentRow ident[] = {{"QX301", "QX301", row.Kind, 1}};
    // The family must be in the table before the search starts, as the reply QX301 is resolved to
    // its kind through these rows.
    ASSERT_TRUE(AddModelKind(row, ident));
    testlog::Start();
    PtyInstrument instrument(c.ident);
    ASSERT_TRUE(instrument.ok());
    ASSERT_EQ(BLK_OK, BlkSetSerialPort(1, instrument.slave().c_str()));
    CEquipment eq;
    std::vector<ConnectionSetting> list;
    ASSERT_TRUE(Search(eq, list, 3));
    // Fatal on a wrong count, because the next line reads the first record.
    ASSERT_EQ(c.automatic ? 1u : 0u, list.size());
    if (c.automatic) EXPECT_EQ(row.Kind, list[0].ModelKind);
    if (c.logged) EXPECT_TRUE(testlog::Text().contains(QString::fromLatin1(c.logged)));

    ManualSearchParams p;
    p.InterfaceMask = 8;
    p.ModelMask = 0xFFF;
    p.Rs232.Direct[0] = 1;
    ASSERT_TRUE(Manual(eq, list, 3, p));
    EXPECT_EQ(c.manual ? 1u : 0u, list.size());
    // The kind is taken out again at the end of the turn, so the next turn can add QX301 afresh
    // with other rules.
    ClearAddedModelKinds(std::array{row.Kind});
  }
}

TEST_F(SerialSearch, ManualSerialSearchUsesTheFirstDirectPortOrTheRange) {
  PtyInstrument& com2 = Add(2, "PELMORA,QX7304,S2,F2.41");
  PtyInstrument& com4 = Add(4, "PELMORA,QX7304,S4,F2.41");
  AppState::Get().SearchBaudIndex = 1;
  CEquipment eq;
  std::vector<ConnectionSetting> list;
  ManualSearchParams p;
  p.InterfaceMask = 8;
  p.ModelMask = 0x2;
  // Mode is left at its default here, which makes the search use the direct values and not From
  // and To.
  p.Rs232.Direct[0] = 4;
  p.Rs232.Direct[1] = 2;  // only the first direct value is used
  ASSERT_TRUE(Manual(eq, list, 3, p));
  ASSERT_EQ(1u, list.size());
  EXPECT_EQ(3, list[0].Port);
  EXPECT_TRUE(com2.Lines().empty());
  // Baud index 1 gives code 4, which happens to equal the COM number 4 beside it.
  EXPECT_TRUE(testlog::Text().contains(QStringLiteral("BlkInitializeEx(2,4,4,0,2)")));

  // A range given backwards is searched from the smaller end.
  p.Mode[3] = 1;
  // Mode is indexed by wire kind, so entry 3 switches serial to the range. The direct values 4 and
  // 2 are still set and now play no part. From 3 to 1 covers COM1 to COM3, where just COM2 has an
  // instrument.
  p.Rs232.From = 3;
  p.Rs232.To = 1;
  ASSERT_TRUE(Manual(eq, list, 3, p));
  ASSERT_EQ(1u, list.size());
  EXPECT_EQ(1, list[0].Port);
  EXPECT_EQ(1, com4.Count("*IDN?"));  // only from the direct search before
}

TEST_F(SerialSearch, GpibFindsNothingAndSaysWhy) {
  CEquipment eq;
  std::vector<ConnectionSetting> list;
  EXPECT_FALSE(Search(eq, list, 2));
  EXPECT_TRUE(list.empty());
  // A copy of the log as it stands now. Later checks fetch the text again to see what was added.
  const QString log = testlog::Text();
  EXPECT_TRUE(log.contains(QStringLiteral("no GP-IB interface driver exists on this system")));
  EXPECT_TRUE(log.contains(QStringLiteral("SearchEquipment : BlkSearchDevices Error")));

  // Demo mode takes "nothing found" as no devices.
  SetOption(3);
  EXPECT_TRUE(Search(eq, list, 2));
  EXPECT_TRUE(list.empty());

  // Manual: one direct address is tried; a backwards range is a range.
  ManualSearchParams p;
  p.InterfaceMask = 4;
  p.ModelMask = 0xFFF;
  p.Gpib.Direct[0] = 5;
  p.Gpib.Direct[1] = 7;
  // A direct address that does not answer leaves the list empty and the search still succeeds,
  // unlike the range below.
  EXPECT_TRUE(Manual(eq, list, 2, p));
  EXPECT_TRUE(list.empty());
  EXPECT_TRUE(testlog::Text().contains(QStringLiteral("BlkInitializeEx(1,5)")));
  EXPECT_FALSE(testlog::Text().contains(QStringLiteral("BlkInitializeEx(1,7)")));
  p.Mode[2] = 1;
  p.Gpib.From = 30;
  p.Gpib.To = 1;
  // Option 3 is still set, yet it does not turn this failure into success as it did for the
  // automatic search.
  EXPECT_FALSE(Manual(eq, list, 2, p));
  EXPECT_TRUE(testlog::Text().contains(QStringLiteral("SearchEquipmentManual : BlkSearchDevices Error")));
}

}  // namespace

}  // namespace serial_search_test_names
