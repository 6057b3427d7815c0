#pragma once

// What the device searches share: the address list, the log, and the entry
// loop that opens, identifies and records every address one after another.

#include <QByteArray>
#include <QString>

#include <climits>
#include <cstdint>
#include <functional>
#include <vector>

#include "base/AppLog.h"
#include "instrument/ConnectionSetting.h"

class CEquipment;
struct SearchSettings;

namespace searchdetail {

constexpr int kEntrySize = 64;
constexpr int kAutoCapacity = 127;    // entries of the automatic search
constexpr int kManualCapacity = 255;  // entries of the manual search
constexpr int kUsbCapacity = 127;     // USB entries of either search

// Entries of 64 bytes (NUL-terminated 8-bit address texts) and the wire of
// each entry (USB), zero-filled.
class AddressList {
 public:
  explicit AddressList(int capacity)
      : bytes_(static_cast<std::size_t>(capacity) * kEntrySize, '\0'), wires_(static_cast<std::size_t>(capacity), 0),
        capacity_(capacity) {}
  int capacity() const { return capacity_; }
  char (*rows())[kEntrySize] { return reinterpret_cast<char (*)[kEntrySize]>(bytes_.data()); }
  char (*rowsFrom(int i))[kEntrySize] { return rows() + i; }
  int* wires() { return wires_.data(); }
  // The text of entry i (at most 63 bytes).
  QByteArray text(int i) const;
  void set(int i, const QByteArray& text);

 private:
  std::vector<char> bytes_;
  std::vector<int> wires_;
  int capacity_;
};

// Copies a text into a 64-byte entry (cut to 63 bytes, rest zeroed).
void PutEntry(char (&entry)[kEntrySize], const QByteArray& text);

void Log(const char* method, const QString& description, const QString& details, LogLevel level);

// Host-order IPv4 value of a dotted text; false when it is not one.
bool ParseAddress(const QByteArray& text, std::uint32_t& hostOrder);
QString DottedText(std::uint32_t hostOrder);
// The sweep's range from the three octets of a mask text ("%s.1" to
// "%s.255"); false when the text does not make addresses.
bool NetworkRange(const QString& maskText, std::uint32_t& first, std::uint32_t& last);

// The RS-232 baud code of the search's baud index: 3 to 6 for 0 to 3, else 3.
int BaudCode(int baudIndex);

// The library's own Ethernet search over first to last (0, 0: the networks
// of the host's interfaces) into the list; *count is 0 on failure.
int LibraryEtherSearch(std::uint32_t first, std::uint32_t last, AddressList& addresses, int capacity, int* count);

// Empties the entries from..from+count-1 that name an instrument in use
// elsewhere (in-use markers) and packs the rest to the front of that part;
// the emptied entries stay at its end.
void RemoveInUse(AddressList& addresses, int from, int count);

// Runs a search: "Start" logged, the list emptied, every command of the
// identification tried once on every way out, then the body with the search
// settings and the Ethernet open time-out as they stand. "End" logged and
// true when it ran to its end; an exception fails the whole search (device
// closed, logged, false).
bool RunSearch(CEquipment& eq, const char* method, std::vector<ConnectionSetting>& list,
               const std::function<void(const SearchSettings& settings, int etherTimeout)>& body);

// Closes the scratch object's device when it is open.
void CloseScratch(CEquipment& eq);

// In a catch handler: closes the scratch object's device and logs the
// exception under `method` (a CQxException with its message).
void CloseAfterException(CEquipment& eq, const char* method);

// The columns in which the probe searches differ.
struct ProbeKind {
  const char* method;
  int wire;
  int openTimeout;
  int commandTimeout;
  bool remoteOff;           // BlkSetRen(id, 0) before closing
  bool clearCancel;         // a cancel request stops the probe and is cleared (else left set)
  const char* unavailable;  // what the log says when the wire has no driver here
};

struct ProbeCandidate {
  QByteArray open;   // the address text that opens it
  QByteArray entry;  // what the list receives when it answers
};

// Opens the candidates one after another, asks "*IDN?" and closes them
// again; the entries of those that answer go to list (at most capacity).
// Returns 1 when none answered, else 0; *count is the number written on
// every way out.
int ProbeCandidates(CEquipment& eq, const ProbeKind& kind, const std::vector<ProbeCandidate>& candidates,
                    char (*list)[kEntrySize], int capacity, int* count);

// First accepted model name and option text of one search.
struct FirstNames {
  QString model;
  QString option;
};

// The selection flag of a new record under [SYSTEM] SearchOption (the first
// names already include the record).
bool SelectionFlag(int searchOption, bool listEmpty, const ConnectionSetting& record, const FirstNames& first);

// How the entry loop treats the entries of one search.
struct EntryLoop {
  const char* method = "SearchEquipment";  // log method and error prefix
  int wireKind = 0;                        // 0 USB, 1 Ethernet, 2 GP-IB, 3 RS-232
  int interfaceWire = 0;                   // the wire of non-USB entries; for USB the wire logged (manual)
  bool manual = false;
  int searchOption = 0;
  int etherTimeout = 300;
  // Ethernet: entries from this index on were added by the QX8500 search
  // and open with the login at once (INT_MAX: none).
  int addedFrom = INT_MAX;
  // Ethernet: an entry whose plain socket fails is tried with the login.
  bool loginRetry = false;
  // Manual Ethernet range: an entry outside [rangeFrom, rangeTo] fails.
  bool rangeCheck = false;
  std::uint32_t rangeFrom = 0;
  std::uint32_t rangeTo = 0;
  bool readSettings = false;
  unsigned maxCount = UINT_MAX;
};

// Opens, identifies and records entries 0 to count - 1, the sequence every
// search shares: appends the accepted records to list.
void RunEntries(CEquipment& eq, AddressList& addresses, int count, std::vector<ConnectionSetting>& list,
                const EntryLoop& loop, FirstNames& first);

}  // namespace searchdetail
