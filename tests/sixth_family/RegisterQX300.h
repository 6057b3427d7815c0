#pragma once

// The QX300 family's registration: its kind row with its identification,
// what the model can do, then its model object as the driver of its kind, as the program's
// RegisterModelDrivers does for the program's families.

// The pictures the kind row names (the windows' own art for the family).
// The help menu's command of its manual: the first after the program's.
constexpr unsigned kQX300ManualCommand = 33116;

constexpr int kQX300Pictures[] = {30001, 30002, 30003, 30004, 30005, 30006, 30007, 30008};

// Answers false, registering nothing, when the kind table refuses the
// family's row.
bool RegisterQX300Driver();
