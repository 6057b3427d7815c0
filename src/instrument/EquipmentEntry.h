#pragma once

#include <QString>

#include <cstdint>
#include <map>

#include "instrument/ModelKinds.h"

class CCommBase;
class CEquipment;

// Interfaces (WireKind, the Kind key of the settings files).
namespace wirekind {
enum : int { USB = 0, Ethernet = 1, GPIB = 2, RS232 = 3, None = 4 };
}  // namespace wirekind

constexpr int kMaxEquipments = 4;

// One registered instrument: how it is reached, what it is, and the two
// objects the registry owns for it. A copy shares the two objects and never
// deletes them; only the registry does, after CConfigData::CreateEquipment
// or CConfigData::ClearEquipments retired them (core/CConfigData.h).
struct EquipmentEntry {
  bool Enable = false;  // in use; only enabled entries are written to files
  int EqID = 0;         // ModelKind
  int Kind = 0;         // WireKind
  int Wire = 0;         // wire code the instrument is opened with
  QString Serial;
  QString Model;                    // model name shown to the operator
  CCommBase* Comm = nullptr;        // communication parameter holder (owned by the registry)
  CEquipment* Equipment = nullptr;  // model object (owned by the registry)
  bool DHCP = false;
  int USB = 0;           // USB id
  std::uint32_t IP = 0;  // IPv4, first octet most significant
  std::uint32_t SubnetMask = 0;
  std::uint32_t Gateway = 0;
  int Gpib = 0;           // GP-IB address - 1
  int Port = 0;           // COM number - 1
  int BaudRate = 0;       // 0 to 3: 9600, 19200, 38400, 57600 baud
  int SimPort = 0;        // TCP port of the simulator; 0 for a real instrument
  std::uint8_t Flag = 0;  // copied with the entry
};

// Equipment index (0 to 3) -> entry, iterated in index order.
using EquipmentRegistryMap = std::map<int, EquipmentEntry>;
