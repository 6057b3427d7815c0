#pragma once

// What every model's settings-file transfer shares: which file, which
// registry entry, the integration guard before a file is sent to the
// instrument, and the messages only an operator's request shows.

#include <QString>

#include "framework/WinTypes.h"

class CEquipment;
struct EquipmentEntry;

namespace models::settingsfile {

// True when no element's integration stands in the way of loading a file:
// a running or ready one is left alone (false, "Integration running"
// logged under `className`); for a stopped one the operator is asked text
// 603 and each is reset on "Yes" ("No": false). The states are the
// integration group's list ("RES", "READ", "STAR", "STOP", ...), read for
// the instrument's own element count.
bool IntegrationAllowsLoad(CEquipment& eq, const char* className);

// The file named, or the configuration's settings file when none is.
QString SettingsFile(const QString& file);

// The registry entry of `index`, when it exists and holds an instrument.
bool RegistryEntry(int index, EquipmentEntry& entry);

// Shows language text `text` only when an operator asked for the transfer.
void Message(bool interactive, int text, fw::UINT flags);

}  // namespace models::settingsfile
