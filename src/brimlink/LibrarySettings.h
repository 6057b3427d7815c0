#pragma once

#include <cstdint>
#include <map>
#include <string>

// Process-wide settings of the library (roots of the device trees, the
// Ethernet search range, the loopback guard, pinned serial ports). Every
// accessor is thread-safe.
namespace brimlink {

std::string SysRoot();  // "/sys" unless overridden
std::string DevRoot();  // "/dev" unless overridden
void SetDeviceRoots(const char* sysRoot, const char* devRoot);

void SetEtherSearchRange(std::uint32_t first, std::uint32_t last);
void EtherSearchRange(std::uint32_t& first, std::uint32_t& last);

bool LoopbackOnly();
void SetLoopbackOnly(bool on);

// COM pins set by the program; empty when com is not pinned.
std::string PinnedSerialPort(int com);
void PinSerialPort(int com, const std::string& path);
// Every pin, in COM order.
std::map<int, std::string> PinnedSerialPorts();

}  // namespace brimlink
