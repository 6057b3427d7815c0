#pragma once

#include "instrument/CCommBase.h"

// USB: addressed by the serial number or USB id kept in the registry entry.
class CCommUsb : public CCommBase {
 public:
  CCommUsb(int registryKey, int modelKind) : CCommBase(registryKey, modelKind, 0) {}
};
