/*
 * Carries an RS-232 entry's port and baud choice, both fixed at construction, and reports WireKind
 * 3.
 */
#pragma once

#include "instrument/CCommBase.h"

class CCommRs232 : public CCommBase {
 public:
  CCommRs232(int registryKey, int modelKind, int port, int baudRate)
      : CCommBase(registryKey, modelKind, 3), Port(port), BaudRate(baudRate) {}

  const int Port;      // COM number - 1
  const int BaudRate;  // 0 to 3: 9600, 19200, 38400, 57600
};
