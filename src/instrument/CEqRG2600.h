#pragma once

#include "instrument/CEquipment.h"

// The model object of the RG2600 (ModelKind 16): an instrument of its own
// type that answers every operation of the model interface as the base does
// (the general function table included).
class CEqRG2600 : public CEquipment {
 public:
  CEqRG2600() = default;
  ~CEqRG2600() override;
  int GetFunctionTableIndex() const override { return kGeneralFunctionTable; }
};
