#pragma once

#include <optional>
#include <vector>

// The instruments' manuals of the help menu, as each driver registers its
// model's with its tables: the help menu's "Equipment Manual" pop-up lists a
// pop-up per registered model, the configuration store looks for each
// document in the Manuals folder, and the assistant opens it. Nothing above
// the drivers names an instrument manual.
//
// The store's manual list (CConfigData::ManualFiles) numbers the program's
// manual 0, its alterations 1 and the demo manual 18; an instrument manual
// is numbered by its command: 2 and up from kFirstEquipmentManualCommand,
// past the demo manual's 18 (EquipmentManualIndex).

struct EquipmentManual {
  unsigned command;   // the help menu's command (kFirstEquipmentManualCommand and up)
  const char* label;  // the built-in label
  int textId;         // the language text (group 15) that relabels it
  const char* file;   // the document after the language sign ("QX600_Users Manual.pdf")
};

struct EquipmentManualSet {
  const char* model;  // the pop-up's name (it is never relabelled)
  int menuOrder;      // where the pop-up stands among the models' (lower first)
  std::vector<EquipmentManual> manuals;
};

inline constexpr unsigned kFirstEquipmentManualCommand = 33100;

// Registers a model's manuals (at start-up, with the driver's tables); a
// later registration of the same model replaces the earlier. A manual whose
// command is below kFirstEquipmentManualCommand or taken by another model's
// is left out.
void RegisterEquipmentManuals(const EquipmentManualSet& set);
// The registered sets in menu order.
std::vector<EquipmentManualSet> EquipmentManualSets();
// The registered manual of a command, if any.
std::optional<EquipmentManual> FindEquipmentManual(unsigned command);
// The store's number of an instrument manual's command; -1 below the first.
int EquipmentManualIndex(unsigned command);
// Forgets the sets of the models given (tests).
void ClearEquipmentManuals(const std::vector<const char*>& models);
