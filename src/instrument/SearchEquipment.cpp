// The automatic device search and the entry sequence every search shares:
// open each address, identify the instrument, close it, build its record.
#include <QStringList>

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "brimlink/AddressText.h"
#include "brimlink/brimlink.h"
#include "base/AppState.h"
#include "base/CQxException.h"
#include "framework/Numbers.h"
#include "instrument/CEquipment.h"
#include "instrument/Ipv4Text.h"
#include "instrument/ModelKindTable.h"
#include "instrument/SearchInternal.h"
#include "instrument/SearchSettings.h"

namespace searchdetail {

QByteArray AddressList::text(int i) const {
  const char* row = bytes_.data() + static_cast<std::ptrdiff_t>(i) * kEntrySize;
  return QByteArray(row, static_cast<qsizetype>(strnlen(row, kEntrySize - 1)));
}

void AddressList::set(int i, const QByteArray& text) { PutEntry(rows()[i], text); }

void PutEntry(char (&entry)[kEntrySize], const QByteArray& text) {
  std::memset(entry, 0, kEntrySize);
  std::memcpy(entry, text.constData(), static_cast<std::size_t>(qMin<qsizetype>(text.size(), kEntrySize - 1)));
}

void Log(const char* method, const QString& description, const QString& details, LogLevel level) {
  WriteAppLog(QString(), QStringLiteral("CEquipment"), QString::fromLatin1(method), description, details, level);
}

bool ParseAddress(const QByteArray& text, std::uint32_t& hostOrder) {
  std::uint32_t network = 0;
  if (text.isEmpty() || TextToAddress(text.constData(), &network) != 1) return false;
  // TextToAddress takes what the platform's conversion takes; the searches
  // want exactly four decimal octets.
  std::uint32_t strict = 0;
  if (!brimlink::ParseIpv4(text.toStdString(), strict)) return false;
  hostOrder = ntohl(network);
  return true;
}

QString DottedText(std::uint32_t v) { return QString::fromStdString(brimlink::Ipv4Text(v)); }

bool NetworkRange(const QString& maskText, std::uint32_t& first, std::uint32_t& last) {
  std::uint32_t a = 0;
  std::uint32_t b = 0;
  if (!ParseAddress(QString::asprintf("%s.%d", maskText.toLatin1().constData(), 1).toLatin1(), a) ||
      !ParseAddress(QString::asprintf("%s.%d", maskText.toLatin1().constData(), 255).toLatin1(), b))
    return false;
  first = a;
  last = b;
  return true;
}

int BaudCode(int baudIndex) { return (baudIndex >= 0 && baudIndex <= 3) ? 3 + baudIndex : 3; }

int LibraryEtherSearch(std::uint32_t first, std::uint32_t last, AddressList& addresses, int capacity, int* count) {
  // The library keeps one range for the process: a search on another
  // thread must not change it between setting it and searching.
  static std::mutex rangeMutex;
  std::lock_guard lock(rangeMutex);
  *count = 0;
  int rc = BlkSetEtherSearchRange(first, last);
  if (rc == 0) rc = BlkSearchDevices(BLK_WIRE_TCP, addresses.rows()[0], capacity, count, 0);
  if (rc != 0) *count = 0;
  return rc;
}

void RemoveInUse(AddressList& addresses, int from, int count) {
  // The marker check looks at up to 127 entries at a time.
  for (int done = 0; done < count; done += kAutoCapacity)
    CEquipment::ListInUseMarkers(addresses.rowsFrom(from + done), std::min(kAutoCapacity, count - done));
}

bool RunSearch(CEquipment& eq, const char* method, std::vector<ConnectionSetting>& list,
               const std::function<void(const SearchSettings& settings, int etherTimeout)>& body) {
  Log(method, QStringLiteral("Start"), QString(), LogDebug);
  list.clear();
  CommRetryPause once;
  try {
    body(CurrentSearchSettings(), searchsettings::EtherInitializeTimeout());
    Log(method, QStringLiteral("End"), QString(), LogDebug);
    return true;
  } catch (...) {
    CloseAfterException(eq, method);
  }
  return false;
}

void CloseScratch(CEquipment& eq) {
  if (eq.DeviceId < 0) return;
  BlkFinish(eq.DeviceId);
  eq.DeviceId = -1;
}

void CloseAfterException(CEquipment& eq, const char* method) {
  CloseScratch(eq);
  QString text;
  try {
    throw;
  } catch (const CQxException& e) {
    text = e.message;
  } catch (...) {
  }
  Log(method, QStringLiteral("Exception"), text, LogError);
}

bool SelectionFlag(int searchOption, bool listEmpty, const ConnectionSetting& record, const FirstNames& first) {
  switch (searchOption) {
    case 2:
      return true;
    case 1:
    case 3:
      return record.Model == first.model && record.Option == first.option;
    default:
      return listEmpty;
  }
}

int ProbeCandidates(CEquipment& eq, const ProbeKind& kind, const std::vector<ProbeCandidate>& candidates,
                    char (*list)[kEntrySize], int capacity, int* count) {
  int n = 0;
  AppState& app = AppState::Get();
  try {
    for (const ProbeCandidate& candidate : candidates) {
      if (kind.clearCancel ? app.SearchCancelRequested.exchange(false) : app.SearchCancelRequested.load()) break;
      if (n >= capacity) break;
      eq.DeviceId = -1;
      Log(kind.method, QStringLiteral("BlkInitialize"), QString::fromLatin1(candidate.open), LogDebug);
      try {
        int id = -1;
        const int rc = BlkInitializeEx(kind.wire, candidate.open.constData(), &id, kind.openTimeout);
        if (rc == BLK_ERR_NOT_SUPPORTED) {
          // No driver for this wire on this system: no other candidate can
          // answer either.
          Log(kind.method, QStringLiteral("Interface unavailable"), QString::fromLatin1(kind.unavailable),
              LogInformation);
          break;
        }
        if (rc != 0 || id < 0) continue;
        eq.DeviceId = id;
        if (BlkSetTerm(id, 2, 1) != 0) {
          CloseScratch(eq);
          continue;
        }
        BlkSetTimeout(id, kind.commandTimeout);
        QString ident;
        if (eq.QueryEquipment(ident, true) == 0) PutEntry(list[n++], candidate.entry);
        if (kind.remoteOff) BlkSetRen(id, 0);
        CloseScratch(eq);
      } catch (const CQxException&) {
        CloseScratch(eq);
      }
    }
  } catch (...) {
    CloseScratch(eq);
    Log(kind.method, QStringLiteral("Exception"), QString(), LogError);
  }
  if (count) *count = n;
  return n == 0 ? 1 : 0;
}

namespace {

// How far one open-and-identify attempt came.
enum class Step { Done, Open, Term, Ident, Reset };

struct Attempt {
  Step step = Step::Done;
  int lastError = 0;  // the library's code of the failure
  QString message;    // the identification's own failure text
};

// Opens the address, sets terminator and time-out, clears the status and
// identifies the instrument; closes it again on success. On failure the
// device may still be open (the caller closes it).
Attempt Identify(CEquipment& eq, int wire, const QByteArray& text, int timeout, QString& ident, QString& option) {
  Attempt a;
  int id = -1;
  eq.LastLibraryError.store(0);
  const int rc = BlkInitializeEx(wire, text.constData(), &id, timeout);
  if (rc != 0 || id < 0) {
    if (id >= 0) BlkFinish(id);
    a.step = Step::Open;
    a.lastError = rc;
    return a;
  }
  eq.DeviceId = id;
  if (BlkSetTerm(id, 2, 1) != 0) {
    a.step = Step::Term;
    a.lastError = BlkGetLastError(id);
    return a;
  }
  BlkSetTimeout(id, 30);
  try {
    eq.SetStatusClear();
    eq.QueryEquipment(ident, true);
    eq.QueryOption(option);
  } catch (const CQxException& e) {
    a.step = Step::Ident;
    a.lastError = eq.LastLibraryError.load();
    a.message = e.message;
    return a;
  }
  if (eq.ResetCommandType(ident) != 0) {
    a.step = Step::Reset;
    return a;
  }
  BlkFinish(id);
  eq.DeviceId = -1;
  return a;
}

// The instrument closed the plain socket: a port that wants the login
// takes the first line it gets as the user name and drops the link when
// the second is no password.
bool LinkDropped(const Attempt& a) {
  return a.step == Step::Ident && (a.lastError == BLK_ERR_CLOSED || a.lastError == BLK_ERR_IO);
}

[[noreturn]] void Fail(const EntryLoop& loop, const char* what) {
  throw CQxException(QString::fromLatin1(loop.method) + QStringLiteral(" : ") + QString::fromLatin1(what));
}

void ThrowAttempt(const EntryLoop& loop, const Attempt& a) {
  switch (a.step) {
    case Step::Done:
      return;
    case Step::Open:
      Fail(loop, "BlkInitialize Error");
    case Step::Term:
      Fail(loop, "BlkSetTerm Error");
    case Step::Ident:
      throw CQxException(a.message);
    case Step::Reset:
      Fail(loop, "ResetCommandType Error");
  }
}

bool KindAccepted(int kind) { return ModelKindOf(kind).Searched; }

// Whether the kind's row refuses the firmware (its last characters).
bool FirmwareRefused(int kind, const QString& firmware) {
  for (const char* ending : ModelKindOf(kind).RefusedFirmwareEndings)
    if (firmware.endsWith(QLatin1String(ending))) return true;
  return false;
}

// Entry i of a search: its address text and how it opens.
struct EntryAddress {
  QByteArray text;
  bool usb = false;
  int usbWire = 0;     // USB: the wire the search found it on
  bool added = false;  // Ethernet: added by the QX8500 search, opens with the login
};

EntryAddress EntryAt(const EntryLoop& loop, AddressList& addresses, int i) {
  EntryAddress entry;
  entry.text = addresses.text(i);
  entry.usb = loop.wireKind == 0;
  entry.usbWire = entry.usb ? addresses.wires()[i] : 0;
  entry.added = loop.wireKind == 1 && i >= loop.addedFrom;
  return entry;
}

void LogOpen(const EntryLoop& loop, const EntryAddress& entry) {
  const QByteArray& address = entry.text;
  if (entry.usb && !loop.manual) {
    char serial[256] = "";
    if (BlkDecodeSerialNumber(serial, sizeof serial, address.constData()) != 0) serial[0] = '\0';
    Log(loop.method, QStringLiteral("BlkInitializeEx"),
        QString::asprintf("BlkInitializeEx(%d,%s(%s))", entry.usbWire, address.constData(), serial), LogDebug);
  } else {
    Log(loop.method, QStringLiteral("BlkInitializeEx"),
        QString::asprintf("BlkInitializeEx(%d,%s)", entry.usb ? 3 : loop.interfaceWire, address.constData()), LogDebug);
  }
}

// A manual Ethernet search takes only the addresses of its range.
void CheckRange(const EntryLoop& loop, const EntryAddress& entry) {
  if (!loop.rangeCheck) return;
  std::uint32_t ip = 0;
  if (ParseAddress(entry.text, ip) && (ip < loop.rangeFrom || ip > loop.rangeTo)) Fail(loop, "IP Address Range Error");
}

// Opens and identifies the entry on its wire; an Ethernet entry that drops
// the plain socket is tried again with the login where the loop allows it.
Attempt IdentifyEntry(CEquipment& eq, const EntryLoop& loop, const EntryAddress& entry, QString& ident,
                      QString& option) {
  const QByteArray& address = entry.text;
  if (entry.usb) return Identify(eq, entry.usbWire, address, 50, ident, option);
  if (loop.wireKind != 1) return Identify(eq, loop.interfaceWire, address, 50, ident, option);
  const bool added = entry.added;
  const QByteArray login = address + ",anonymous,";
  Attempt attempt = Identify(eq, added ? BLK_WIRE_TCP_LOGIN : BLK_WIRE_TCP, added ? login : address, loop.etherTimeout,
                             ident, option);
  // Instruments of the QX8500 series want the login on their socket.
  const bool retry = !added && loop.loginRetry && (LinkDropped(attempt) || (loop.manual && attempt.step == Step::Open));
  if (retry) {
    CloseScratch(eq);
    Log(loop.method, QStringLiteral("BlkInitializeEx"),
        QString::asprintf("Retry BlkInitializeEx(%d,%s)", BLK_WIRE_TCP_LOGIN, address.constData()), LogDebug);
    ident.clear();
    option.clear();
    attempt = Identify(eq, BLK_WIRE_TCP_LOGIN, login, loop.etherTimeout, ident, option);
  }
  return attempt;
}

// The record's model from the identification and option replies; throws for
// a model the searches do not take. Gives the identification's serial, and
// whether the model is addressed by its USB id.
bool RecordModel(CEquipment& eq, const EntryLoop& loop, const QString& ident, const QString& option,
                 ConnectionSetting& record, QString& serial) {
  QString maker, model, firmware;
  eq.SplitIdentification(ident, maker, model, serial, firmware);
  QString display;
  const int kind = CEquipment::GetEquipmentKind(model, display);
  if (kind == -1) Fail(loop, "GetEquipmentKind Error");
  if (!KindAccepted(kind)) Fail(loop, "Other Error");
  const bool idAddressed = ModelKindOf(kind).UsbByNumber;
  if (!loop.manual && FirmwareRefused(kind, firmware)) Fail(loop, "FW Version Error");

  record.ModelKind = kind;
  record.Model = display;
  record.Identification = ident;
  eq.GetOptionTextByKind(kind, option, &record.Option);
  return idAddressed;
}

// The record's wire and address fields.
void RecordAddress(const EntryLoop& loop, const EntryAddress& entry, bool idAddressed, const QString& serial,
                   ConnectionSetting& record) {
  const QByteArray& address = entry.text;
  record.WireKind = loop.wireKind;
  switch (loop.wireKind) {
    case 0: {
      if (idAddressed) {
        record.Serial = serial;
        record.USB = fw::atoi(address);
      } else {
        char decoded[256] = "";
        if (BlkDecodeSerialNumber(decoded, sizeof decoded, address.constData()) != 0)
          Fail(loop, "BlkDecodeSerialNumber Error");
        record.Serial = QString::fromLatin1(decoded);
      }
      record.Wire = entry.usbWire;
      record.DHCP = false;
      record.IP = 0;
      record.SubnetMask = 0;
      record.Gateway = 0;
      record.Gpib = 0;
      record.Port = 0;
      record.BaudRate = 0;
      break;
    }
    case 1: {
      record.Serial = serial;
      record.IP = ntohl(TextToAddressValue(address));
      record.Port = 0;
      record.SimPort = 0;
      break;
    }
    case 2: {
      record.Serial = serial;
      record.IP = 0;
      record.SubnetMask = 0;
      record.Gateway = 0;
      record.Gpib = fw::atoi(address) - 1;
      record.Port = 0;
      break;
    }
    default: {
      record.Serial = serial;
      record.IP = 0;
      record.SubnetMask = 0;
      record.Gateway = 0;
      record.Gpib = 0;
      const QByteArray port = address.left(address.indexOf(',') < 0 ? address.size() : address.indexOf(','));
      record.Port = fw::atoi(port) - 1;
      // The record keeps the index the address was built from; an index
      // outside 0 to 3 was sent as 9600 baud, which is index 0.
      const int index = AppState::Get().SearchBaudIndex.load();
      record.BaudRate = (index >= 0 && index <= 3) ? index : 0;
      break;
    }
  }
}

// Ethernet finds one instrument at several addresses; only the first is kept.
void RejectDuplicate(const EntryLoop& loop, const std::vector<ConnectionSetting>& list, const EntryAddress& entry,
                     const ConnectionSetting& record) {
  if (loop.wireKind != 1 || !CEquipment::isDuplicateEquipment(list, record)) return;
  Log(loop.method, QStringLiteral("BlkSearchDevices"),
      QString::asprintf("Duplicate IP=%s Serial=%s", entry.text.constData(), record.Serial.toLatin1().constData()),
      LogError);
  Fail(loop, "Duplicate Equipment");
}

// Reads the settings where the loop asks, selects and appends the record;
// true when the list has reached the loop's limit.
bool AppendRecord(CEquipment& eq, const EntryLoop& loop, std::vector<ConnectionSetting>& list,
                  ConnectionSetting& record, FirstNames& first) {
  if (loop.readSettings) {
    record.SettingsOnly = true;
    // Its result is not used: a record whose settings could not be read
    // is still offered.
    CurrentCommSettingReader()(eq, &record, true);
    CloseScratch(eq);
  }

  if (first.model.isEmpty()) first.model = record.Model;
  if (first.option.isEmpty()) first.option = record.Option;
  record.Enable = SelectionFlag(loop.searchOption, list.empty(), record, first);
  record.Connected = false;
  list.push_back(record);
  if (list.size() < static_cast<std::size_t>(loop.maxCount)) return false;
  Log(loop.method, QStringLiteral("Search Limit"),
      QString::asprintf("EqList=%d(Max:%u)", static_cast<int>(list.size()), loop.maxCount), LogDebug);
  return true;
}

}  // namespace

void RunEntries(CEquipment& eq, AddressList& addresses, int count, std::vector<ConnectionSetting>& list,
                const EntryLoop& loop, FirstNames& first) {
  AppState& app = AppState::Get();
  for (int i = 0; i < count && i < addresses.capacity(); ++i) {
    if (!loop.manual && app.SearchCancelRequested.exchange(false)) break;
    ConnectionSetting record;
    eq.DeviceId = -1;
    bool capReached = false;
    try {
      const EntryAddress entry = EntryAt(loop, addresses, i);
      LogOpen(loop, entry);
      CheckRange(loop, entry);
      QString ident;
      QString option;
      ThrowAttempt(loop, IdentifyEntry(eq, loop, entry, ident, option));
      QString serial;
      const bool idAddressed = RecordModel(eq, loop, ident, option, record, serial);
      RecordAddress(loop, entry, idAddressed, serial, record);
      RejectDuplicate(loop, list, entry, record);
      capReached = AppendRecord(eq, loop, list, record, first);
    } catch (...) {
      CloseAfterException(eq, loop.method);
    }
    if (capReached) break;
  }
}

}  // namespace searchdetail

bool CEquipment::isDuplicateEquipment(const std::vector<ConnectionSetting>& list, const ConnectionSetting& record) {
  for (const ConnectionSetting& r : list)
    if (r.Model == record.Model && r.IP == record.IP && r.Serial == record.Serial) return true;
  return false;
}

bool CEquipment::SearchEquipment(std::vector<ConnectionSetting>& list, int wireKind, bool readSettings,
                                 unsigned maxCount) {
  const char* method = "SearchEquipment";
  AppState& app = AppState::Get();
  return searchdetail::RunSearch(*this, method, list, [&](const SearchSettings& settings, int etherTimeout) {
    // Ethernet: the network of the sweep and of the library's search.
    QString mask;
    std::uint32_t netFirst = 0, netLast = 0;
    std::uint32_t sweepStart = 1, sweepEnd = 0;  // nothing to sweep
    if (wireKind == 1) {
      const QString override = searchsettings::QX8500Ip();
      mask = createMaskOption();
      if (!mask.isEmpty() && !searchdetail::NetworkRange(mask, netFirst, netLast)) {
        searchdetail::Log(method, QStringLiteral("MaskOption"), QStringLiteral("not the first three octets of a network: ") + mask,
            LogError);
        mask.clear();
      }
      if (!mask.isEmpty()) {
        if (override.isEmpty()) {
          sweepStart = netFirst;
          sweepEnd = netLast;
        } else if (searchdetail::ParseAddress(override.toLatin1(), sweepStart)) {
          sweepEnd = sweepStart;
        } else {
          searchdetail::Log(method, QStringLiteral("QX8500Ip"), QStringLiteral("not an address: ") + override, LogError);
          sweepStart = 1;
          sweepEnd = 0;
        }
      }
    }

    searchdetail::AddressList addresses(searchdetail::kAutoCapacity);
    int count = 0;
    int added = 0;
    bool failed = false;
    int interfaceWire = 0;
    switch (wireKind) {
      case 0: {
        BlkSearchDevicesUSB(addresses.rows(), addresses.wires(), searchdetail::kUsbCapacity, &count);
        int ids = 0;
        BlkSearchDevicesUSB8500(addresses.rowsFrom(count), searchdetail::kUsbCapacity - count, &ids, 1, 4);
        for (int j = count; j < count + ids; ++j) addresses.wires()[j] = BLK_WIRE_USB_ID;
        count += ids;
        failed = count == 0;
        break;
      }
      case 1: {
        interfaceWire = BLK_WIRE_TCP;
        // The library's search probes the network of the sweep; without one,
        // the networks of the host's interfaces.
        const int rc = LibraryEtherSearch(mask.isEmpty() ? 0 : netFirst, mask.isEmpty() ? 0 : netLast, addresses,
                                          searchdetail::kAutoCapacity, &count);
        if (mask.isEmpty()) {
          failed = rc != 0;
        } else {
          const int rcEther = BlkSearchDevicesEther(addresses.rows(), count, searchdetail::kAutoCapacity, &added, sweepStart,
                                                    sweepEnd);
          count += added;
          failed = count == 0 && rcEther != 0;
          app.SearchCancelRequested = false;
          // Instruments in use elsewhere are emptied; the two parts of the
          // list are packed each on its own, so that the added entries stay
          // where the login part begins and no entry changes its wire.
          RemoveInUse(addresses, 0, count - added);
          RemoveInUse(addresses, count - added, added);
        }
        break;
      }
      case 2:
        interfaceWire = BLK_WIRE_GPIB;
        failed = BlkSearchDevicesGPIB(addresses.rows(), searchdetail::kAutoCapacity, &count, 1, 30) != 0;
        break;
      case 3:
        interfaceWire = BLK_WIRE_RS232;
        failed = BlkSearchDevicesRS232Ex(addresses.rows(), searchdetail::kAutoCapacity, &count, 1, 10) != 0;
        break;
      default:
        searchdetail::Log(method, QStringLiteral("Interface"), QString::asprintf("no interface %d", wireKind), LogError);
        failed = true;
        break;
    }
    if (failed) {
      if (settings.SearchOption != 3) throw CQxException(QStringLiteral("SearchEquipment : BlkSearchDevices Error"));
      count = 0;
    }
    searchdetail::Log(method, QStringLiteral("BlkSearchDevices"), QString::asprintf("Number=%d", count), LogDebug);

    searchdetail::EntryLoop loop;
    loop.method = method;
    loop.wireKind = wireKind;
    loop.interfaceWire = interfaceWire;
    loop.searchOption = settings.SearchOption;
    loop.etherTimeout = etherTimeout;
    loop.addedFrom = count - added;
    loop.loginRetry = wireKind == 1;
    loop.readSettings = readSettings;
    loop.maxCount = maxCount;
    searchdetail::FirstNames first;
    RunEntries(*this, addresses, count, list, loop, first);

    if (wireKind == 1 && settings.SearchOption == 3 && list.size() < static_cast<std::size_t>(maxCount))
      BlkSearchDevicesSimulator(list, maxCount, first.model, first.option);
  });
}
