// The Blk* functions: argument checks, the table of open devices and the
// searches. The transports and the framing live in their own files.
#include "brimlink/brimlink.h"

#include <QString>

#include <atomic>
#include <climits>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "base/AppLog.h"
#include "brimlink/AddressText.h"
#include "brimlink/Device.h"
#include "brimlink/EtherSearch.h"
#include "brimlink/LibrarySettings.h"
#include "brimlink/SerialPort.h"
#include "brimlink/TcpTransport.h"
#include "brimlink/TransportRegistry.h"
#include "brimlink/UsbTmc.h"

namespace {

using brimlink::Device;

// Devices open at once at most.
constexpr std::size_t kMaxDevices = 1024;

struct DeviceTable {
  std::mutex mutex;
  std::map<int, std::shared_ptr<Device>> devices;
  int nextId = 0;
  // Counts the changes of devices (written under mutex): a thread's last
  // look-up stands while it is unchanged.
  std::atomic<std::uint64_t> changes{0};
};

DeviceTable& Table() {
  static DeviceTable* table = new DeviceTable;  // never destroyed: usable during exit
  return *table;
}

// The last error of calls that have no device (unknown id, failed open).
thread_local int t_lastError = 0;
thread_local int t_detailError = 0;

// The device a thread looked up last. A thread works one device call after
// the other (a send, its reply's reads), so the same id comes again and
// again: while the table has not changed since, the device is taken from
// here without the table's lock and search. The reference is weak: a
// finished device's link closes when its last call ends, as without it.
struct LastFound {
  int id = -1;
  std::uint64_t changes = 0;
  std::weak_ptr<Device> device;
};
thread_local LastFound t_lastFound;

std::shared_ptr<Device> Find(int id) {
  DeviceTable& t = Table();
  if (t_lastFound.id == id && t_lastFound.changes == t.changes.load(std::memory_order_acquire))
    if (std::shared_ptr<Device> d = t_lastFound.device.lock()) return d;
  std::lock_guard lock(t.mutex);
  const auto it = t.devices.find(id);
  std::shared_ptr<Device> d = it == t.devices.end() ? nullptr : it->second;
  t_lastFound = {id, t.changes.load(std::memory_order_relaxed), d};
  return d;
}

int Fail(int code, int detail = 0) {
  t_lastError = code;
  t_detailError = detail;
  return code;
}

// Records the outcome of a call on a device (also in the thread's slot, so
// BlkGetLastError answers after a device was closed).
int Note(Device& d, int code) {
  const int detail = code == BLK_OK ? 0 : d.OsError();
  d.lastError.store(code);
  d.detailError.store(detail);
  t_lastError = code;
  t_detailError = detail;
  return code;
}

void LogUnavailable(const char* method, int wire) {
  const QString why =
      wire == BLK_WIRE_GPIB
          ? QStringLiteral("GP-IB: no GP-IB interface driver exists on this system")
          : QStringLiteral("USB by id number: instruments are reached by serial number (wire 7) on this system");
  // What this system offers, not a failure: a search tries the wire as a
  // matter of course, and a connection that needs it reports its own error.
  WriteAppLog(QString(), QStringLiteral("brimlink"), QString::fromLatin1(method),
              QStringLiteral("Wire %1 unavailable").arg(wire), why, LogInformation);
}

bool Unavailable(int wire) { return wire == BLK_WIRE_GPIB || wire == BLK_WIRE_USB_ID; }

template <typename F>
int WithDevice(int id, F&& f) {
  std::shared_ptr<Device> d = Find(id);
  if (!d) return Fail(BLK_ERR_INVALID_ID);
  std::lock_guard lock(d->mutex);
  return f(*d);
}

void PutText(char* record, int size, const std::string& text) {
  std::memset(record, 0, static_cast<std::size_t>(size));
  std::memcpy(record, text.data(), std::min<std::size_t>(text.size(), static_cast<std::size_t>(size) - 1));
}

// Copies text and its terminating zero (the caller checked the room).
void CopyText(char* out, const std::string& text) {
  for (char c : text) *out++ = c;
  *out = '\0';
}

int Search(int wire, char* records, int recordSize, int capacity, int* count, int option) {
  if (!count) return Fail(BLK_ERR_PARAM);
  *count = 0;
  if (!records || capacity < 0) return Fail(BLK_ERR_PARAM);
  if (Unavailable(wire)) {
    LogUnavailable(recordSize == BLK_DEVICE_RECORD ? "BlkSearchDevicesEx" : "BlkSearchDevices", wire);
    return Fail(BLK_ERR_NOT_SUPPORTED);
  }
  int n = 0;
  if (wire == BLK_WIRE_TCP) {
    std::vector<std::uint32_t> candidates;
    const int rc = brimlink::EtherSearchCandidates(candidates);
    if (rc != BLK_OK) {
      WriteAppLog(QString(), QStringLiteral("brimlink"), QStringLiteral("BlkSearchDevices"),
                  QStringLiteral("Search range refused"),
                  brimlink::LoopbackOnly() ? QStringLiteral("outside 127.0.0.0/8 while the loopback guard is on")
                                           : QStringLiteral("more than %1 addresses").arg(brimlink::kMaxProbes),
                  LogError);
      return Fail(rc);
    }
    const int timeoutMs = (option > 0 ? std::min(option, 600) : 10) * 100;
    for (std::uint32_t ip : brimlink::ProbeInstruments(candidates, timeoutMs)) {
      if (n >= capacity) break;
      char* r = records + static_cast<std::ptrdiff_t>(n) * recordSize;
      std::memset(r, 0, static_cast<std::size_t>(recordSize));
      PutText(r, BLK_ADDRESS_RECORD, brimlink::Ipv4Text(ip));
      ++n;
    }
  } else if (wire == BLK_WIRE_USBTMC || wire == BLK_WIRE_USBTMC_ALT) {
    for (const brimlink::UsbTmcDevice& dev : brimlink::ListUsbTmcDevices()) {
      if (n >= capacity) break;
      char* r = records + static_cast<std::ptrdiff_t>(n) * recordSize;
      std::memset(r, 0, static_cast<std::size_t>(recordSize));
      std::string encoded;
      const bool usable = dev.usable && brimlink::EncodeSerial(dev.serial, encoded);
      PutText(r, BLK_ADDRESS_RECORD, usable ? encoded : std::string(1, '?'));
      if (recordSize == BLK_DEVICE_RECORD) {
        std::memcpy(r + 64, &dev.vendor, sizeof dev.vendor);
        std::memcpy(r + 66, &dev.product, sizeof dev.product);
        PutText(r + 68, 128, dev.node);
      }
      ++n;
    }
  } else if (wire == BLK_WIRE_RS232) {
    for (const auto& [com, path] : brimlink::SerialPortTable()) {
      if (n >= capacity) break;
      char* r = records + static_cast<std::ptrdiff_t>(n) * recordSize;
      std::memset(r, 0, static_cast<std::size_t>(recordSize));
      PutText(r, BLK_ADDRESS_RECORD, std::to_string(com));
      if (recordSize == BLK_DEVICE_RECORD) PutText(r + 68, 128, path);
      ++n;
    }
  } else {
    return Fail(BLK_ERR_PARAM);
  }
  *count = n;
  return Fail(BLK_OK);
}

}  // namespace

extern "C" {

int BlkInitializeEx(int wire, const char* address, int* id, int timeout) {
  if (!id) return Fail(BLK_ERR_PARAM);
  *id = -1;
  if (!address) return Fail(BLK_ERR_PARAM);
  const int units = timeout < 1 ? 1 : (timeout > 864000 ? 864000 : timeout);
  const std::string text(address);
  std::unique_ptr<brimlink::Transport> link;
  int osError = 0;
  int rc = BLK_ERR_PARAM;
  int termMode = 2;
  // A transport that a test registered under this text stands in for the wire.
  if (const std::optional<int> registered = brimlink::OpenRegisteredTransport(text, link)) {
    rc = *registered;
  } else if (Unavailable(wire)) {
    LogUnavailable("BlkInitializeEx", wire);
    return Fail(BLK_ERR_NOT_SUPPORTED);
  } else if (wire == BLK_WIRE_TCP || wire == BLK_WIRE_TCP_LOGIN) {
    brimlink::TcpAddress a;
    if (brimlink::ParseTcpAddress(wire, text, a)) rc = brimlink::TcpTransport::Open(a, units * 100, link, osError);
  } else if (wire == BLK_WIRE_USBTMC || wire == BLK_WIRE_USBTMC_ALT) {
    rc = brimlink::UsbTmcTransport::Open(text, units * 100, link, osError);
  } else if (wire == BLK_WIRE_RS232) {
    brimlink::SerialAddress a;
    if (brimlink::ParseSerialAddress(text, a)) {
      rc = brimlink::SerialTransport::Open(a, link, osError);
      termMode = a.terminator;
    }
  }
  if (rc != BLK_OK) return Fail(rc, osError);
  auto device = std::make_shared<Device>(wire, std::move(link), units);
  device->SetTerm(termMode, 1);
  std::lock_guard lock(Table().mutex);
  DeviceTable& t = Table();
  if (t.devices.size() >= kMaxDevices) return Fail(BLK_ERR_TOO_MANY);
  // Ids are not reused soon, so a stale id does not reach another device.
  while (t.devices.count(t.nextId)) t.nextId = t.nextId == INT_MAX ? 0 : t.nextId + 1;
  *id = t.nextId;
  t.nextId = t.nextId == INT_MAX ? 0 : t.nextId + 1;
  t.devices.emplace(*id, std::move(device));
  t.changes.fetch_add(1, std::memory_order_release);
  return Fail(BLK_OK);
}

int BlkFinish(int id) {
  std::shared_ptr<Device> d;
  {
    std::lock_guard lock(Table().mutex);
    const auto it = Table().devices.find(id);
    if (it == Table().devices.end()) return Fail(BLK_ERR_INVALID_ID);
    d = it->second;
    Table().devices.erase(it);
    Table().changes.fetch_add(1, std::memory_order_release);
  }
  // A call still running on the device ends within its wait; the link is
  // closed when the last user lets go of it.
  d->Shutdown();
  return Fail(BLK_OK);
}

int BlkSetTerm(int id, int mode, int sendTerm) {
  return WithDevice(id, [&](Device& d) { return Note(d, d.SetTerm(mode, sendTerm)); });
}

int BlkSetTimeout(int id, int value) {
  return WithDevice(id, [&](Device& d) { return Note(d, d.SetTimeout(value)); });
}

int BlkGetTimeout(int id, int* value) {
  if (!value) return Fail(BLK_ERR_PARAM);
  *value = 0;
  return WithDevice(id, [&](Device& d) {
    // A question, not a transfer: the device's last error stays as it is.
    *value = d.TimeoutUnits();
    return BLK_OK;
  });
}

int BlkSetRen(int id, int remote) {
  return WithDevice(id, [&](Device& d) { return Note(d, d.SetRemote(remote != 0)); });
}

int BlkDeviceClear(int id) {
  return WithDevice(id, [&](Device& d) { return Note(d, d.Clear()); });
}

int BlkSend(int id, const char* text) {
  if (!text) return Fail(BLK_ERR_PARAM);
  return WithDevice(id, [&](Device& d) { return Note(d, d.Send(text, std::strlen(text), true)); });
}

int BlkSendByLength(int id, const void* bytes, int count) {
  if ((!bytes && count > 0) || count < 0) return Fail(BLK_ERR_PARAM);
  return WithDevice(id, [&](Device& d) {
    return Note(d, d.Send(static_cast<const char*>(bytes), static_cast<std::size_t>(count), false));
  });
}

int BlkReceive(int id, char* buffer, int size, int* count) {
  if (!buffer || !count) return Fail(BLK_ERR_PARAM);
  *count = 0;
  return WithDevice(id, [&](Device& d) { return Note(d, d.Receive(buffer, size, count)); });
}

int BlkReceiveBlockHeader(int id, int* length) {
  if (!length) return Fail(BLK_ERR_PARAM);
  *length = 0;
  return WithDevice(id, [&](Device& d) { return Note(d, d.ReceiveBlockHeader(length)); });
}

int BlkReceiveBlockData(int id, void* buffer, int size, int* read, int* end) {
  if (!read || !end || (!buffer && size > 0)) return Fail(BLK_ERR_PARAM);
  *read = 0;
  *end = 0;
  return WithDevice(id, [&](Device& d) { return Note(d, d.ReceiveBlockData(buffer, size, read, end)); });
}

int BlkGetLastError(int id) {
  std::shared_ptr<Device> d = Find(id);
  return d ? d->lastError.load() : t_lastError;
}

int BlkGetDetailLastError(int id) {
  std::shared_ptr<Device> d = Find(id);
  return d ? d->detailError.load() : t_detailError;
}

int BlkGetWireInfo(int id, int* wire) {
  if (!wire) return Fail(BLK_ERR_PARAM);
  std::shared_ptr<Device> d = Find(id);
  if (!d) return Fail(BLK_ERR_INVALID_ID);
  *wire = d->wire;
  return Fail(BLK_OK);
}

int BlkSearchDevices(int wire, char* records, int capacity, int* count, int option) {
  return Search(wire, records, BLK_ADDRESS_RECORD, capacity, count, option);
}

int BlkSearchDevicesEx(int wire, char* records, int capacity, int* count, int option) {
  return Search(wire, records, BLK_DEVICE_RECORD, capacity, count, option);
}

int BlkEncodeSerialNumber(char* out, int size, const char* serial) {
  if (!out || !serial || size <= 0) return Fail(BLK_ERR_PARAM);
  std::string encoded;
  if (!brimlink::EncodeSerial(serial, encoded) || encoded.size() >= static_cast<std::size_t>(size))
    return Fail(BLK_ERR_PARAM);
  CopyText(out, encoded);
  return Fail(BLK_OK);
}

int BlkDecodeSerialNumber(char* out, int size, const char* encoded) {
  if (!out || !encoded || size <= 0) return Fail(BLK_ERR_PARAM);
  std::string serial;
  if (!brimlink::DecodeSerial(encoded, serial) || serial.size() >= static_cast<std::size_t>(size))
    return Fail(BLK_ERR_PARAM);
  CopyText(out, serial);
  return Fail(BLK_OK);
}

int BlkSetEtherSearchRange(unsigned int first, unsigned int last) {
  if (first > last) return Fail(BLK_ERR_PARAM);
  brimlink::SetEtherSearchRange(first, last);
  return Fail(BLK_OK);
}

void BlkSetLoopbackOnly(int on) { brimlink::SetLoopbackOnly(on != 0); }

int BlkSetSerialPort(int com, const char* path) {
  if (com < 1 || com > 255) return Fail(BLK_ERR_PARAM);
  brimlink::PinSerialPort(com, path ? std::string(path) : std::string());
  return Fail(BLK_OK);
}

void BlkSetDeviceRoots(const char* sysRoot, const char* devRoot) { brimlink::SetDeviceRoots(sysRoot, devRoot); }

}  // extern "C"
