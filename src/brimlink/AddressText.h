#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Address texts of the library's wires (see docs/protocol.md).
namespace brimlink {

// TCP port of instruments on Ethernet.
constexpr std::uint16_t kInstrumentPort = 5025;

struct TcpAddress {
  std::uint32_t ip = 0;  // host order, first octet most significant
  std::uint16_t port = kInstrumentPort;
  bool login = false;    // wire 4: user and password lines are sent after connecting
  std::string user;
  std::string password;
};

// Wire 8: "a.b.c.d" or "a.b.c.d,port". Wire 4: "a.b.c.d,user,password" or
// "a.b.c.d,port,user,password". Returns false for anything else.
bool ParseTcpAddress(int wire, std::string_view text, TcpAddress& out);

struct SerialAddress {
  int com = 0;       // COM number, 1 and up
  int baud = 9600;   // from the baud code
  int format = 0;    // 0 8N1, 1 8E1, 2 8O1
  int terminator = 2;  // as BlkSetTerm's mode: 0 none, 1 CR, 2 LF
};

// "port[,baud code[,format[,terminator]]]"; baud codes 0..7 are 1200, 2400,
// 4800, 9600, 19200, 38400, 57600, 115200.
bool ParseSerialAddress(std::string_view text, SerialAddress& out);

// Strict dotted IPv4 text ("a.b.c.d", each 0-255) to a host-order value.
bool ParseIpv4(std::string_view text, std::uint32_t& out);
std::string Ipv4Text(std::uint32_t hostOrder);

// The address text with its password replaced by "****", for logs. Texts
// without a password come back unchanged.
std::string MaskAddress(std::string_view text);
QString MaskAddressText(const QString& text);

std::vector<std::string_view> SplitFields(std::string_view text, char separator);

}  // namespace brimlink
