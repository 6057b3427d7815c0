#pragma once

// brimlink: the instrument communication library.
//
// Every open, send, receive and search of the program goes through these
// functions. A device is identified by an int id (>= 0 while it is open);
// every function returns 0 on success and one of the BLK_ERR_* codes
// otherwise. The functions may be called from any thread; calls on one
// device id are serialised by the library, calls on different ids run in
// parallel. docs/protocol.md describes the wire conventions, the address
// texts, the error codes and the serial-number encoding.

// Wires (the first argument of BlkInitializeEx and of the searches).
enum : int {
  BLK_WIRE_GPIB = 1,         // not available on this system
  BLK_WIRE_RS232 = 2,        // "port,baud code,format,terminator"
  BLK_WIRE_USB_ID = 3,       // USB by id number: not available on this system
  BLK_WIRE_TCP_LOGIN = 4,    // "a.b.c.d,user,password" or "a.b.c.d,port,user,password"
  BLK_WIRE_USBTMC = 7,       // USB-TMC by encoded serial number
  BLK_WIRE_TCP = 8,          // "a.b.c.d" (raw socket on port 5025)
  BLK_WIRE_USBTMC_ALT = 12,  // the same as 7 (a wire reported by BlkGetWireInfo elsewhere)
};

// Error codes. Bit 0 set marks a failure worth retrying (a time-out); every
// other code ends the attempts.
enum : int {
  BLK_OK = 0,
  BLK_ERR_TIMEOUT = 1,           // no (further) bytes within the time-out
  BLK_ERR_INVALID_ID = 2,        // no open device has this id
  BLK_ERR_PARAM = 4,             // bad argument or malformed address text
  BLK_ERR_NOT_SUPPORTED = 6,     // wire without a driver on this system (GP-IB, USB by id)
  BLK_ERR_NO_DEVICE = 8,         // nothing answers at the address (refused, unreachable, no such device)
  BLK_ERR_LOGIN = 10,            // the instrument refused the user and password
  BLK_ERR_CLOSED = 12,           // the link was dropped by the other side
  BLK_ERR_IO = 14,               // an operating-system failure while sending or receiving
  BLK_ERR_PROTOCOL = 16,         // malformed block header, block data without a header
  BLK_ERR_BLOCK_TOO_LARGE = 18,  // a block header claims more than BLK_MAX_BLOCK bytes
  BLK_ERR_TOO_MANY = 20,         // no free device id
  BLK_ERR_RANGE_REFUSED = 22,    // search range outside what may be probed
};

// The largest block (data bytes) the library accepts from an instrument.
constexpr int BLK_MAX_BLOCK = 16 * 1024 * 1024;

// Size of the records of the searches.
constexpr int BLK_ADDRESS_RECORD = 64;
constexpr int BLK_DEVICE_RECORD = 256;

extern "C" {

// Opens a device. timeout: open time-out in units of 100 ms (connect and
// login). On success *id >= 0.
int BlkInitializeEx(int wire, const char* address, int* id, int timeout);
// Closes a device; its id becomes invalid at once (a call blocked on it in
// another thread returns within its time-out).
int BlkFinish(int id);
// Terminator: mode 0 none (replies end at the buffer end), 1 CR, 2 LF;
// sendTerm 1 appends the terminator to BlkSend. The program sets (2, 1).
int BlkSetTerm(int id, int mode, int sendTerm);
// Time-out in units of 100 ms; it bounds each wait for the next bytes, not a
// whole transfer. Values below 1 count as 1.
int BlkSetTimeout(int id, int value);
// The time-out now in force, in units of 100 ms (this library's own
// addition: a caller that waits in shorter slices puts it back afterwards).
// It leaves the device's last error as it is.
int BlkGetTimeout(int id, int* value);
// Remote (1) or local (0).
int BlkSetRen(int id, int remote);
// Device clear: drops everything received and not yet read.
int BlkDeviceClear(int id);
// One command sent with its terminator. Input left over from an earlier
// exchange is dropped first, so a late reply never answers this command.
int BlkSend(int id, const char* text);
// Exactly count bytes sent (no terminator).
int BlkSendByLength(int id, const void* bytes, int count);
// One reply: up to size bytes, ending with the terminator. *count = bytes
// stored. A reply longer than size is cut; its rest is dropped.
int BlkReceive(int id, char* buffer, int size, int* count);
// Reads a definite-length block header "#<d><length>"; *length = number of
// data bytes that follow (a trailing terminator byte follows them).
int BlkReceiveBlockHeader(int id, int* length);
// Up to size bytes of the block's data and its trailing byte; *end != 0 once
// the data and the trailing byte are in.
int BlkReceiveBlockData(int id, void* buffer, int size, int* read, int* end);
// Last error of the device (of the calling thread for an unknown id).
int BlkGetLastError(int id);
// Detail of the last error: the operating system's error number of the
// failure (0 when it was not an operating-system failure).
int BlkGetDetailLastError(int id);
// The wire the device is open on.
int BlkGetWireInfo(int id, int* wire);
// Searches. records: capacity records of BLK_ADDRESS_RECORD bytes
// (BlkSearchDevices) or BLK_DEVICE_RECORD bytes (BlkSearchDevicesEx).
// Wire 8: addresses answering a raw "*IDN?" on port 5025 in the search range;
// option: probe time-out in units of 100 ms (0: 10).
// Wire 7: USB-TMC devices (encoded serial; "?" first when unusable; in Ex
// records the vendor and product ids as 16-bit host-order words at 64 and 66).
// Wire 2: COM port numbers as decimal text.
int BlkSearchDevices(int wire, char* records, int capacity, int* count, int option);
int BlkSearchDevicesEx(int wire, char* records, int capacity, int* count, int option);
// The reversible address text of a USB serial number and back.
int BlkEncodeSerialNumber(char* out, int size, const char* serial);
int BlkDecodeSerialNumber(char* out, int size, const char* encoded);

// Library settings (this library's own additions).
// The Ethernet search range (host order, first octet most significant);
// first = last = 0: the /24 networks of the host's IPv4 interfaces.
int BlkSetEtherSearchRange(unsigned int first, unsigned int last);
// Loopback guard: while on, searches refuse any range outside 127.0.0.0/8
// (BLK_ERR_RANGE_REFUSED). Also on when BRIMLINK_LOOPBACK_ONLY=1.
void BlkSetLoopbackOnly(int on);
// Pins COM com to a device path (null or "" removes the pin).
int BlkSetSerialPort(int com, const char* path);
// Roots of the sysfs tree and of the device folder (null or "": /sys, /dev;
// also BRIMLINK_SYSFS_ROOT and BRIMLINK_DEV_ROOT).
void BlkSetDeviceRoots(const char* sysRoot, const char* devRoot);

}  // extern "C"
