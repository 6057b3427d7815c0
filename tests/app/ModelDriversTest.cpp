#include <gtest/gtest.h>

#include "instrument/CEqRG2600.h"
#include "instrument/EquipmentFactory.h"
#include "models/qx600/CEqQX600.h"
#include "models/qx7300/CEqQX7300.h"
#include "models/qx8500/CEqQX8500.h"
#include "models/qx410/CEqQX110.h"
#include "models/qx410/CEqQX410.h"
#include "models/qx9600/CEqQX9600.h"

// The program's driver registration: the QX7300, QX600, QX410 and QX110 families, the QX8500, the QX9600
// and the power scope get their model objects, every other kind none.
TEST(ModelDrivers, TheProgramRegistersEveryBuiltModelFamilyAndThePowerScopeOnly) {
  ClearModelDrivers();
  RegisterModelDrivers();
  for (int kind = 0; kind <= 19; ++kind) {
    SCOPED_TRACE(kind);
    const auto eq = CreateModelObject(kind);
    if (kind == 7 || kind == 14 || kind == 18) {
      EXPECT_NE(dynamic_cast<CEqQX7300*>(eq.get()), nullptr);
    } else if (kind == 17) {
      EXPECT_NE(dynamic_cast<CEqQX9600*>(eq.get()), nullptr);
    } else if (kind == 0 || kind == 1) {
      // The QX110 and the QX130 series.
      EXPECT_NE(dynamic_cast<CEqQX110*>(eq.get()), nullptr);
      EXPECT_EQ(dynamic_cast<CEqQX130*>(eq.get()) != nullptr, kind == 1);
    } else if ((kind >= 2 && kind <= 5) || (kind >= 9 && kind <= 12)) {
      // The QX410 family.
      EXPECT_NE(dynamic_cast<CEqQX410*>(eq.get()), nullptr);
    } else if (kind == 6 || kind == 13) {
      EXPECT_NE(dynamic_cast<CEqQX600*>(eq.get()), nullptr);
    } else if (kind == 8 || kind == 15) {
      EXPECT_NE(dynamic_cast<CEqQX8500*>(eq.get()), nullptr);
    } else if (kind == 16) {
      EXPECT_NE(dynamic_cast<CEqRG2600*>(eq.get()), nullptr);
    } else {
      EXPECT_EQ(eq, nullptr);
    }
  }
  ClearModelDrivers();
}
