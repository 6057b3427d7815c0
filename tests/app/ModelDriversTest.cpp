#include <gtest/gtest.h>

#include "instrument/CEqRG2600.h"
#include "instrument/EquipmentFactory.h"
#include "models/qx600/CEqQX600.h"
#include "models/qx7300/CEqQX7300.h"

// The program's driver registration: the QX7300 family, the QX600 family and
// the power scope get their model objects, every other kind none.
TEST(ModelDrivers, TheProgramRegistersTheQX7300AndQX600FamiliesAndThePowerScopeOnly) {
  ClearModelDrivers();
  RegisterModelDrivers();
  for (int kind = 0; kind <= 19; ++kind) {
    SCOPED_TRACE(kind);
    const auto eq = CreateModelObject(kind);
    if (kind == 7 || kind == 14 || kind == 18) {
      EXPECT_NE(dynamic_cast<CEqQX7300*>(eq.get()), nullptr);
    } else if (kind == 6 || kind == 13) {
      EXPECT_NE(dynamic_cast<CEqQX600*>(eq.get()), nullptr);
    } else if (kind == 16) {
      EXPECT_NE(dynamic_cast<CEqRG2600*>(eq.get()), nullptr);
    } else {
      EXPECT_EQ(eq, nullptr);
    }
  }
  ClearModelDrivers();
}
