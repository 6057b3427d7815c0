#pragma once

#include <QString>

#include <cstdint>

// One instrument's connection data: the result record of every search and
// the input of every open. Copied by value; the texts are shared copies.
struct ConnectionSetting {
  bool Enable = false;        // selected for use
  bool Connected = false;     // the model object's connected state when filled from the registry
  bool SettingsOnly = false;  // open without identifying or preparing (communication settings)
  int ModelKind = 0;          // 0 to 18; 19 none
  int WireKind = 0;           // 0 USB, 1 Ethernet, 2 GP-IB, 3 RS-232
  int Wire = 0;               // USB only: 7 (by serial number) or 3 (by USB id)
  QString Serial;
  QString Model;              // display name
  QString Identification;     // the whole identification reply
  QString Option;
  QString Spare;              // copied with the record, not used by the connection
  int InterfaceMask = 0;      // communication settings the instrument offers
  bool DHCP = false;
  int USB = 0;                // USB id
  std::uint32_t IP = 0;       // IPv4, first octet in the most significant byte
  std::uint32_t SubnetMask = 0;
  std::uint32_t Gateway = 0;
  int Gpib = 0;               // GP-IB address - 1
  int Port = 0;               // COM number - 1
  int BaudRate = 0;           // 0 to 3: 9600, 19200, 38400, 57600
  int SimPort = 0;            // TCP port of the simulator

  ConnectionSetting() = default;
  ConnectionSetting(const ConnectionSetting&) = default;
  ConnectionSetting& operator=(const ConnectionSetting&) = default;
  ~ConnectionSetting() = default;
};

// The IPv4 value of 127.0.0.1 in the record's form: a record with this IP is
// always opened as the simulator.
constexpr std::uint32_t kSimulatorIp = 0x7F000001u;
