/*
 * Reads and sets the instrument's Ethernet, GP-IB and RS-232 settings, one command exchange per
 * value. Each operation tests the interface option first: without it a query leaves its member at
 * 0 and a set sends nothing. Load runs the six queries in turn inside Guard. The GP-IB and baud
 * rate queries can also write: on a reply the member can't represent, they send the setting for
 * index 0, so loading may change the instrument.
 */
#include "models/qx410/CCommunication.h"

#include <QStringList>

#include "instrument/CEquipment.h"
#include "models/common/GroupReply.h"
#include "models/qx410/GroupFrame.h"

namespace qx410 {

namespace {

// The position is the BaudRate value; the query's loop and the range check in SetBaudRate both
// rely on exactly four entries.
constexpr const char* kBauds[] = {"9600", "19200", "38400", "57600"};

bool Has(const CEquipment& eq, const char* option) { return eq.GetOption().contains(QLatin1String(option)); }

// The inverse of PackAddress. An address with a first number of 128 or more is a negative int, so
// the bytes are taken from the unsigned value: -256 (0xFFFFFF00) gives "255,255,255,0".
QString AddressText(int value) {
  const auto v = static_cast<unsigned>(value);
  return QString::asprintf("%d,%d,%d,%d", (v >> 24) & 0xff, (v >> 16) & 0xff, (v >> 8) & 0xff, v & 0xff);
}

}  // namespace

// Trimming comes first, since a leading blank would otherwise count as the end of the header. A
// reply without a blank is returned whole.
QString CCommunication::WithoutHeader(const QString& reply) {
  const QString text = reply.trimmed();
  const qsizetype blank = text.indexOf(QLatin1Char(' '));
  return blank < 0 ? text : text.mid(blank + 1);
}

// Each round moves the earlier numbers up one byte: "1,2,3,4" goes 1, 258, 66051, 16909060
// (0x01020304). Text that is no number counts as 0, and a number above 255 keeps only its low
// byte.
int CCommunication::PackAddress(const QString& reply) {
  const QStringList parts = WithoutHeader(reply).split(QLatin1Char(','));
  unsigned value = 0;
  for (int k = 0; k < 4; ++k) {
    const unsigned byte = k < parts.size() ? parts[k].trimmed().toUInt() & 0xff : 0;
    value = value * 256 + byte;
  }
  return static_cast<int>(value);
}

// Each query clears its member before asking, so one that throws leaves that member at 0 and the
// members after it as they were.
int CCommunication::Load(CEquipment& eq, int id) {
  return Guard(kClassName, "Load", [&] {
    QueryDhcp(eq, id);
    QueryEthIpAddress(eq, id);
    QueryEthNetMask(eq, id);
    QueryEthGateway(eq, id);
    QueryGpibAddress(eq, id);
    QueryBaudRate(eq, id);
  });
}

void CCommunication::QueryDhcp(CEquipment& eq, int id) {
  Dhcp = 0;
  if (!Has(eq, "C7")) return;
  Dhcp = groups::ReplySwitch(WithoutHeader(Ask(eq, id, QStringLiteral(":SYST:COMM:ETH:DHCP?"))));
}

void CCommunication::SetDhcp(CEquipment& eq, int id) {
  if (!Has(eq, "C7")) return;
  if (Dhcp != 0 && Dhcp != 1) ThrowIndex(QStringLiteral("SetDhcp"), "Dhcp", QString::number(Dhcp));
  Send(eq, id, QStringLiteral(":SYST:COMM:ETH:DHCP %1").arg(QLatin1String(OnOff(Dhcp))));
}

void CCommunication::QueryEthIpAddress(CEquipment& eq, int id) {
  IpAddress = 0;
  if (Has(eq, "C7")) IpAddress = PackAddress(Ask(eq, id, QStringLiteral(":SYST:COMM:ETH:IPAD?")));
}
void CCommunication::SetEthIpAddress(CEquipment& eq, int id) {
  if (Has(eq, "C7")) Send(eq, id, QStringLiteral(":SYST:COMM:ETH:IPAD ") + AddressText(IpAddress));
}
void CCommunication::QueryEthNetMask(CEquipment& eq, int id) {
  NetMask = 0;
  if (Has(eq, "C7")) NetMask = PackAddress(Ask(eq, id, QStringLiteral(":SYST:COMM:ETH:NETM?")));
}
void CCommunication::SetEthNetMask(CEquipment& eq, int id) {
  if (Has(eq, "C7")) Send(eq, id, QStringLiteral(":SYST:COMM:ETH:NETM ") + AddressText(NetMask));
}
void CCommunication::QueryEthGateway(CEquipment& eq, int id) {
  Gateway = 0;
  if (Has(eq, "C7")) Gateway = PackAddress(Ask(eq, id, QStringLiteral(":SYST:COMM:ETH:GAT?")));
}
void CCommunication::SetEthGateway(CEquipment& eq, int id) {
  if (Has(eq, "C7")) Send(eq, id, QStringLiteral(":SYST:COMM:ETH:GAT ") + AddressText(Gateway));
}
// None of the address setters calls this; it is a separate step for the caller.
void CCommunication::SetEthBind(CEquipment& eq, int id) {
  if (Has(eq, "C7")) Send(eq, id, QStringLiteral(":SYST:COMM:ETH:BIND:EXEC"));
}

void CCommunication::QueryGpibAddress(CEquipment& eq, int id) {
  GpibAddress = 0;
  if (!Has(eq, "C1")) return;
  const QString reply = WithoutHeader(Ask(eq, id, QStringLiteral(":SYST:COMM:GPIB:ADDR?")));
  // Address 0 would be -1 in the member, which holds the address minus 1. The member stays 0 and
  // the instrument is moved to address 1.
  if (reply == QLatin1String("0")) {
    GpibAddress = 0;
    SetGpibAddress(eq, id);
    return;
  }
  // GP-IB addresses run from 0 to 30.
  GpibAddress = groups::ParseReply(QStringLiteral(":SYST:COMM:GPIB:ADDR? Error"),
                                   [&] { return groups::ReplyIntIn(reply, 0, 30); }) -
                1;
}

// Adds back the 1 the query took off: a member of 4 is sent as 5. The value isn't checked here, so
// callers keep it within 0 to 29.
void CCommunication::SetGpibAddress(CEquipment& eq, int id) {
  if (Has(eq, "C1")) Send(eq, id, QString::asprintf(":SYST:COMM:GPIB:ADDR %d", GpibAddress + 1));
}

void CCommunication::QueryBaudRate(CEquipment& eq, int id) {
  BaudRate = 0;
  if (!Has(eq, "C2")) return;
  const QString reply = WithoutHeader(Ask(eq, id, QStringLiteral(":SYST:COMM:RS232:BAUD?")));
  for (int k = 0; k < 4; ++k)
    if (reply == QLatin1String(kBauds[k])) {
      BaudRate = k;
      return;
    }
  // None of the four rates matched and BaudRate is still 0, so the instrument is switched to 9600.
  SetBaudRate(eq, id);
}

void CCommunication::SetBaudRate(CEquipment& eq, int id) {
  if (!Has(eq, "C2")) return;
  // Must come before the lookup below, which would read outside kBauds.
  if (BaudRate < 0 || BaudRate > 3) ThrowIndex(QStringLiteral("SetBaudRate"), "BaudRate", QString::number(BaudRate));
  Send(eq, id, QStringLiteral(":SYST:COMM:RS232:BAUD %1").arg(QLatin1String(kBauds[BaudRate])));
  // The rate never goes out alone: each call also puts data format, handshake and terminator back
  // to these fixed values.
  Send(eq, id, QStringLiteral(":SYST:COMM:RS232:FORM NO_8_1"));
  Send(eq, id, QStringLiteral(":SYST:COMM:RS232:HAND CTS_RTS"));
  Send(eq, id, QStringLiteral(":SYST:COMM:RS232:TERM LF"));
}

}  // namespace qx410
