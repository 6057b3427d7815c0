#pragma once

// The QX300 family's registration: its kind row with its identification,
// what the model can do, then its model object as the driver of its kind, as the program's
// RegisterModelDrivers does for the program's families.

#include "instrument/ModelKindTable.h"

// The pictures the kind row names (the windows' own art for the family).
constexpr ModelPictures kQX300Pictures{.Target = 30001, .Tab = 30002, .Connect = 30003, .ConnectFallback = 30004,
                                       .FileOn = 30005, .FileOff = 30006, .BatchCopy = 30007};
// The picture the file pane shows for the family's files.
constexpr int kQX300FilePicture = 30008;

// The help menu's command of its manual: the first after the program's
// families' (taken on the first call, once they registered theirs).
unsigned QX300ManualCommand();

// Its box in the search windows' model filter: the first bit of the model
// mask the program's families leave free, in a row of its own below
// theirs (both taken on the first call, as the command).
int QX300FilterBit();
int QX300FilterRow();
constexpr int kQX300FilterBox = 30010;

// Answers false, registering nothing, when the kind table refuses the
// family's row.
bool RegisterQX300Driver();
