#pragma once

#include <cstdint>

// What the manual search dialog asks for: the interfaces and models ticked
// and, per interface, either direct values or a range. 30 unsigned 32-bit
// words, passed by value.
struct ManualSearchBlock {
  std::uint32_t Direct[4] = {0, 0, 0, 0};  // 0 = none
  std::uint32_t From = 0;
  std::uint32_t To = 0;
};

struct ManualSearchParams {
  // Bit 0 USB, bit 1 Ethernet, bit 2 GP-IB, bit 3 RS-232.
  std::uint32_t InterfaceMask = 0;
  // Bit n selects the models of the search windows' filter box n
  // (instrument/ModelFilterBoxes.h, CEquipment::GetModelFilterIndex).
  std::uint32_t ModelMask = 0;
  // Per interface (USB, Ethernet, GP-IB, RS-232): 0 direct values, any other
  // value the range. The Ethernet range check of the found addresses applies
  // to the value 1 only.
  std::uint32_t Mode[4] = {0, 0, 0, 0};
  ManualSearchBlock Usb;    // USB ids 1 to 127
  ManualSearchBlock Ether;  // IPv4 addresses, host byte order
  ManualSearchBlock Gpib;   // GP-IB addresses
  ManualSearchBlock Rs232;  // COM numbers
};

static_assert(sizeof(ManualSearchParams) == 30 * 4, "ManualSearchParams is 30 words");

// The model mask a manual search starts from: every box the manual search
// window offers.
std::uint32_t ManualSearchDefaultModels();
// The range of the Ethernet login sweep that needs the operator's
// confirmation first (to - from).
constexpr std::uint32_t kManualEtherConfirmRange = 10000u;
