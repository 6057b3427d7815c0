#include "models/qx8500/GroupFrame.h"

#include "models/qx8500/CEqQX8500.h"

namespace qx8500 {

CEqQX8500& Model(CEquipment& eq) { return static_cast<CEqQX8500&>(eq); }
const CEqQX8500& Model(const CEquipment& eq) { return static_cast<const CEqQX8500&>(eq); }

bool HasHarmonics(const CEquipment& eq) { return eq.IsHarmonicsEnable(); }
bool HasG6(const CEquipment& eq) { return eq.IsOptionQX8500B(); }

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
