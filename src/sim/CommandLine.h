#pragma once

#include <QString>
#include <QStringList>

#include "sim/SimServer.h"

// The simulator's command line: what demo mode passes
// (/EQ:<model> /DATA:"<file>" [/EQCOUNT:n] /HWD:%08X [/DEBUG]) and the test
// options of docs/simulator.md.
namespace sim {

// Instruments one simulator serves at most (the program's demo passes 1 to 4).
inline constexpr int kMaxInstruments = 16;

struct Options {
  ServerOptions server;   // everything but the password
  QString dataFile;
  quint32 hwnd = 0;       // 0: no ready message
  bool debug = false;
  QString logFile;
};

// args without the program name. False with *error set for an unknown switch,
// a bad value or a missing /EQ:.
bool ParseCommandLine(const QStringList& args, Options* options, QString* error);

}  // namespace sim
