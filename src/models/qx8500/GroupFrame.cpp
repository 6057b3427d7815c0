#include "models/qx8500/GroupFrame.h"

#include "models/qx8500/CEqQX8500.h"

namespace qx8500 {

CEqQX8500& Model(CEquipment& eq) { return static_cast<CEqQX8500&>(eq); }
const CEqQX8500& Model(const CEquipment& eq) { return static_cast<const CEqQX8500&>(eq); }

bool HasHarmonics(const CEquipment& eq) { return eq.IsHarmonicsEnable(); }
// The instrument options a group's commands depend on; a model object of
// another driver has none of them.
bool HasG6(const CEquipment& eq) {
  const auto* model = dynamic_cast<const CEqQX8500*>(&eq);
  return model != nullptr && model->OptionG6;
}
bool HasFL(const CEquipment& eq) {
  const auto* model = dynamic_cast<const CEqQX8500*>(&eq);
  return model != nullptr && model->OptionFL;
}

groups::Tokens Filled(groups::Tokens row) {
  std::size_t n = 0;
  while (n < row.size() && *row[n].token != '\0') ++n;
  return row.first(n);
}

bool BandWide(const CEquipment& eq) {
  const auto* model = dynamic_cast<const CEqQX8500*>(&eq);
  return model != nullptr && model->Harmonics.Fband == 1;
}

}  // namespace qx8500
