#pragma once

// The QX300 family's registration: its kind row with its identification,
// then its model object as the driver of its kind, as the program's
// RegisterModelDrivers does for the program's families.

// The pictures the kind row names (the windows' own art for the family).
constexpr int kQX300Pictures[] = {30001, 30002, 30003, 30004, 30005, 30006, 30007};

void RegisterQX300Driver();
