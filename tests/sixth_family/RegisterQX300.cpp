#include "RegisterQX300.h"

#include <memory>

#include "CEqQX300.h"
#include "instrument/EquipmentFactory.h"
#include "instrument/ModelKindTable.h"

void RegisterQX300Driver() {
  // The "*IDN?" model code, the name, the kind and the element count.
  static const ModelIdentRow kIdentification[] = {{"QX301", "QX301", CEqQX300::kKind, 1}};
  ModelKindRow row;
  row.Kind = CEqQX300::kKind;
  row.Name = "QX300";
  row.Family = ModelFamily::Added;
  row.FilterIndex = -1;  // no box of its own in the search windows' filter
  const int* p = kQX300Pictures;
  row.Pictures = {p[0], p[1], p[2], p[3], p[4], p[5], p[6]};
  AddModelKind(row, kIdentification);
  // The panels it offers: its two.
  RegisterPanelOffer(CEqQX300::kKind, Panels(SettingKey::UpdateRate, SettingKey::Averag));
  RegisterModelDriver(CEqQX300::kKind, [](int) -> std::unique_ptr<CEquipment> { return std::make_unique<CEqQX300>(); });
}
