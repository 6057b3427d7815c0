/*
 * Carries a GP-IB entry's zero-based address and reports WireKind 2.
 */
#pragma once

#include "instrument/CCommBase.h"

class CCommGpib : public CCommBase {
 public:
  CCommGpib(int registryKey, int modelKind, int gpib) : CCommBase(registryKey, modelKind, 2), Gpib(gpib) {}

  const int Gpib;  // address - 1 (0 to 29)
};
