#pragma once

// Replay of a recording (/DATA:, sim/Replay.h) on a QX7300 instrument:
// ":NUM:PRIM?" with the recorded request mask answers the record of the
// present update (one record per update period, looping) with the
// instrument's own counter in word 0; ":WAV:SEND?" answers the recorded
// trace of the last whole wave set before that record; ":SYST:SET?" answers
// the recorded setup image. Anything the recording does not hold is
// generated as without a recording.
namespace sim::qx7300 {

class Model;

// After every other QX7300 command group; does nothing without an active
// recording.
void InstallReplay(Model& model);

}  // namespace sim::qx7300
