#pragma once

#include <QString>

class CEquipment;

namespace qx410 {

// The instrument's own interface settings: Ethernet ("C7"), GP-IB ("C1")
// and RS-232 ("C2"); each exists only with its interface option.
class CCommunication {
 public:
  static constexpr const char* kClassName = "CEqQX410::CCommunication";
  int Dhcp = 0;
  int IpAddress = 0;  // first number in the highest byte
  int NetMask = 0;
  int Gateway = 0;
  int GpibAddress = 0;  // the instrument's address minus 1
  int BaudRate = 0;     // 0 "9600", 1 "19200", 2 "38400", 3 "57600"

  int Load(CEquipment& eq, int id);
  void QueryDhcp(CEquipment& eq, int id);
  void SetDhcp(CEquipment& eq, int id);
  void QueryEthIpAddress(CEquipment& eq, int id);
  void SetEthIpAddress(CEquipment& eq, int id);
  void QueryEthNetMask(CEquipment& eq, int id);
  void SetEthNetMask(CEquipment& eq, int id);
  void QueryEthGateway(CEquipment& eq, int id);
  void SetEthGateway(CEquipment& eq, int id);
  void SetEthBind(CEquipment& eq, int id);
  void QueryGpibAddress(CEquipment& eq, int id);
  void SetGpibAddress(CEquipment& eq, int id);
  void QueryBaudRate(CEquipment& eq, int id);
  void SetBaudRate(CEquipment& eq, int id);

  // The reply without a command header (the text after the first blank).
  static QString WithoutHeader(const QString& reply);
  // "%d,%d,%d,%d" packed highest byte first (missing numbers 0).
  static int PackAddress(const QString& reply);
};

}  // namespace qx410
