#pragma once

// The model drivers the contracts run over, each from its own folder
// (tests/drivers/<folder>/, the driver's src/models/<folder>): what a
// contract needs of a driver that only the driver's own code knows (its
// model object, its options). The build stops for a listed driver without
// its folder; a family of the kind table without a driver here is named by
// the contracts' coverage tests.

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "instrument/CEquipment.h"
#include "support/ScriptedTransport.h"

namespace contract {

struct Driver {
  // The name of the row of the family's first kind (the tests' names).
  const char* name;
  // The model object, no option installed.
  std::function<std::unique_ptr<CEquipment>()> make;
  // The model object with every option it knows, so that each pair offers
  // its fields.
  std::function<std::unique_ptr<CEquipment>()> equipped;
  // Gives the model its D/A output (the integration's rated time).
  std::function<void(CEquipment&)> withDAOutput;
  // Gives the model its harmonics, the instrument holding the order pair
  // 0,0 (which no panel offers); none: the model has no such pair.
  std::function<void(CEquipment&)> withZeroOrderPair;
  // Answers, on the scripted instrument, the queries whose lists hold no
  // entry a bare 0 names, as the model's instrument spells them; none: a
  // bare 0 is a value of every list the model asks for.
  std::function<void(CEquipment&, ScriptedTransport&)> spellLists;
  // The settings group lays the default display items out (it does not
  // give the operator's items back).
  bool groupLaysOutDisplayItems = false;
};

// A test parameter's name.
inline void PrintTo(const Driver& d, std::ostream* os) { *os << d.name; }

// Every driver, by name.
const std::vector<Driver>& Drivers();

// A driver's folder adds its driver with one of these at file level.
struct Registration {
  explicit Registration(Driver driver);
};

}  // namespace contract
