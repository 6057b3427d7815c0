// The address lists of USB, GP-IB and RS-232, and the simulator's
// instruments: the library's USB search and the probes that open each
// candidate, ask "*IDN?" and close it again.
#include <QStringList>

#include <cstring>
#include <exception>

#include "brimlink/AddressText.h"
#include "brimlink/brimlink.h"
#include "base/AppState.h"
#include "base/CQxException.h"
#include "base/SystemSettings.h"
#include "framework/Numbers.h"
#include "instrument/CEquipment.h"
#include "instrument/SearchInternal.h"
#include "instrument/SearchSettings.h"

namespace {

// Both ends are included, and first > last gives an empty list. The long long counter lets the
// loop end even when last is the largest int.
std::vector<searchdetail::ProbeCandidate> Numbers(int first, int last) {
  std::vector<searchdetail::ProbeCandidate> out;
  for (long long v = first; v <= last; ++v) out.push_back({QByteArray::number(v), QByteArray::number(v)});
  return out;
}

}  // namespace

// Lists the USB instruments the library reports, without opening them. `list` and `wires` are
// filled in step and must each hold `capacity` entries; `count` may be null. Returns 0 when at
// least one entry was stored, else 1.
int CEquipment::BlkSearchDevicesUSB(char (*list)[64], int* wires, int capacity, int* count) {
  const char* method = "BlkSearchDevicesUSB";
  searchdetail::Log(method, QStringLiteral("Start"), QString(), LogDebug);
  int n = 0;
  try {
    std::vector<char> records(static_cast<std::size_t>(searchdetail::kUsbCapacity) * BLK_DEVICE_RECORD, '\0');
    int found = 0;
    // A failed search counts as nothing found, so the loop is skipped and the result is 1.
    if (BlkSearchDevicesEx(BLK_WIRE_USBTMC, records.data(), searchdetail::kUsbCapacity, &found, 0) != 0) found = 0;
    searchdetail::Log(method, QString::asprintf("wire=%d, num=%d", BLK_WIRE_USBTMC, found), QString(), LogDebug);
    // The second bound keeps the loop inside `records` should the library report more devices than
    // the buffer holds.
    for (int j = 0; j < found && j < searchdetail::kUsbCapacity; ++j) {
      const char* record = records.data() + static_cast<std::ptrdiff_t>(j) * BLK_DEVICE_RECORD;
      // A record starting with '?' is passed over without using up a slot of the output, so j can
      // run ahead of n.
      if (record[0] == '?') continue;
      if (n >= capacity) break;
      // The length is capped at kEntrySize - 1, so a text without a terminator is not read beyond
      // its field.
      searchdetail::PutEntry(list[n], QByteArray(record, static_cast<qsizetype>(strnlen(record, searchdetail::kEntrySize - 1))));
      wires[n] = BLK_WIRE_USBTMC;
      ++n;
      char serial[256] = "";
      // The entry is already counted here, so a serial number that cannot be decoded ends the
      // search but keeps this entry and those before it.
      if (BlkDecodeSerialNumber(serial, sizeof serial, list[n - 1]) != 0)
        throw CQxException(QStringLiteral("CEquipment : BlkSearchDevicesUSB Error"));
      std::uint16_t vendor = 0;
      std::uint16_t product = 0;
      // The two ids are copied bytewise from offsets 64 and 66, since a char buffer may not be
      // read directly as 16-bit integers.
      std::memcpy(&vendor, record + 64, sizeof vendor);
      std::memcpy(&product, record + 66, sizeof product);
      searchdetail::Log(method, QStringLiteral("BlkSearchDevicesEx USB Result"),
          QString::asprintf("Index = %d, Serial = %s, Vendor = %d, Product = %d", j, serial, vendor, product),
          LogDebug);
    }
  } catch (const CQxException& e) {
    searchdetail::Log(method, QStringLiteral("Exception"), e.message, LogError);
  } catch (...) {
    // No exception leaves the function; the entries stored so far are still reported below.
    searchdetail::Log(method, QStringLiteral("Exception"), QString(), LogError);
  }
  if (count) *count = n;
  return n == 0 ? 1 : 0;
}

int CEquipment::BlkSearchDevicesUSB8500(char (*list)[64], int capacity, int* count, int first, int last) {
  searchdetail::Log("BlkSearchDevicesUSB8500", QStringLiteral("Start"), QString(), LogDebug);
  static const searchdetail::ProbeKind kind{"BlkSearchDevicesUSB8500", BLK_WIRE_USB_ID, 50, 30, true, true,
                              "USB ids are not probed: USB instruments are reached by serial number on this system"};
  // One candidate per id from first to last goes to ProbeCandidates, whose result is handed on
  // unchanged.
  return ProbeCandidates(*this, kind, Numbers(first, last), list, capacity, count);
}

int CEquipment::BlkSearchDevicesGPIB(char (*list)[64], int capacity, int* count, int first, int last) {
  searchdetail::Log("BlkSearchDevicesGPIB", QStringLiteral("Start"), QString(), LogDebug);
  static const searchdetail::ProbeKind kind{"BlkSearchDevicesGPIB", BLK_WIRE_GPIB, 50, 30, true, true,
                              "GP-IB addresses are not probed: no GP-IB interface driver exists on this system"};
  return ProbeCandidates(*this, kind, Numbers(first, last), list, capacity, count);
}

// Unlike the USB id and GP-IB searches, this one builds candidates only from ports the library
// reports, and first and last merely filter them.
int CEquipment::BlkSearchDevicesRS232Ex(char (*list)[64], int capacity, int* count, int first, int last) {
  searchdetail::Log("BlkSearchDevicesRS232Ex", QStringLiteral("Start"), QString(), LogDebug);
  static const searchdetail::ProbeKind kind{"BlkSearchDevicesRS232Ex", BLK_WIRE_RS232, 50, 10, false, true, ""};
  // Read once before the loop, so every candidate of this search carries the same baud code.
  const int baud = searchdetail::BaudCode(AppState::Get().SearchBaudIndex.load());
  constexpr int kRecords = 10;
  std::vector<char> records(static_cast<std::size_t>(kRecords) * BLK_DEVICE_RECORD, '\0');
  int found = 0;
  if (BlkSearchDevicesEx(BLK_WIRE_RS232, records.data(), kRecords, &found, 0) != 0) found = 0;
  std::vector<searchdetail::ProbeCandidate> candidates;
  for (int j = 0; j < found && j < kRecords; ++j) {
    const char* record = records.data() + static_cast<std::ptrdiff_t>(j) * BLK_DEVICE_RECORD;
    const int port = fw::atoi(QByteArray(record, static_cast<qsizetype>(strnlen(record, searchdetail::kEntrySize - 1))));
    if (port < first || port > last) continue;
    // Port 3 with baud code 5 becomes "3,5,0,2".
    const QByteArray text = QString::asprintf("%d,%d,0,2", port, baud).toLatin1();
    candidates.push_back({text, text});
  }
  return ProbeCandidates(*this, kind, candidates, list, capacity, count);
}

// Tries four local ports in turn and appends a record for each one that identifies itself as a
// known model. Entries already in `list` stay and count towards maxCount. The object's DeviceId is
// overwritten along the way.
void CEquipment::BlkSearchDevicesSimulator(std::vector<ConnectionSetting>& list, unsigned maxCount,
                                           QString firstModel, QString firstOption) {
  const char* method = "BlkSearchDevicesSimulator";
  searchdetail::Log(method, QStringLiteral("Start"), QString(), LogDebug);
  const int searchOption = CurrentSearchSettings().SearchOption;
  const QString password = systemsettings::SimulatorPassword(AppState::Get().SettingsFilePath());
  searchdetail::FirstNames first{firstModel, firstOption};
  try {
    for (int k = 0; k < 4 && list.size() < static_cast<std::size_t>(maxCount); ++k) {
      // k from 0 to 3 gives ports 50001 to 50004.
      const int port = 50001 + k;
      const QString address = QStringLiteral("127.0.0.1,%1,anonymous,%2").arg(port).arg(password);
      // Cleared first so that an id from the previous port cannot remain if opening this one
      // throws.
      DeviceId = -1;
      // The address contains the password, so only its masked form goes to the log.
      searchdetail::Log(method, QStringLiteral("BlkInitialize"), brimlink::MaskAddressText(address), LogDebug);
      int id = -1;
      BlkInitializeEx(BLK_WIRE_TCP_LOGIN, address.toLatin1().constData(), &id, 50);
      // The id must be in the member before the queries below, which take no id argument.
      DeviceId = id;
      if (BlkSetTerm(id, 2, 1) != 0) {
        searchdetail::CloseScratch(*this);
        continue;
      }
      BlkSetTimeout(id, 30);
      QString ident;
      QString option;
      QueryEquipment(ident, true);
      QueryOption(option);
      // Closing comes before the answer is examined, so skipping an unknown model further down
      // leaves no connection open.
      searchdetail::CloseScratch(*this);

      QString maker, model, serial, firmware;
      SplitIdentification(ident, maker, model, serial, firmware);
      QString display;
      const int kind = GetEquipmentKind(model, display);
      if (kind == -1) continue;
      ConnectionSetting record;
      record.Enable = false;
      record.Connected = false;
      record.ModelKind = kind;
      record.WireKind = 1;
      record.Serial = QStringLiteral("Simulator");
      record.Model = display;
      record.Identification = ident;
      GetOptionTextByKind(kind, option, &record.Option);
      record.InterfaceMask = 2;
      record.DHCP = false;
      record.IP = kSimulatorIp;
      record.SubnetMask = 0xFFFFFF00u;
      record.Gateway = 0;
      record.Gpib = 0;
      record.BaudRate = 0;
      record.SimPort = port;
      // Empty names are filled from the first accepted instrument and then stay fixed for the
      // remaining ports. This must come before SelectionFlag, which receives them.
      if (first.model.isEmpty()) first.model = record.Model;
      if (first.option.isEmpty()) first.option = record.Option;
      // Must run before push_back, because list.empty() tells whether this is the first entry.
      record.Enable = SelectionFlag(searchOption, list.empty(), record, first);
      list.push_back(record);
    }
  } catch (const CQxException&) {
    // The try block surrounds the whole loop, so an exception ends the search for the remaining
    // ports too. Records already appended stay in the list, and this kind of exception is not
    // logged here.
    searchdetail::CloseScratch(*this);
  } catch (...) {
    searchdetail::CloseScratch(*this);
    searchdetail::Log(method, QStringLiteral("Exception"), QString(), LogError);
  }
}
