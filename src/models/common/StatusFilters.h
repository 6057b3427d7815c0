#pragma once

// The status set-up after a reconnection, one order for every model: the
// status registers again (the first command that fails ends the set-up),
// the error queue read and the status cleared, the integration status read,
// the model's NULL step, the hold released, and what the model adds last.

#include <functional>
#include <span>

class CEquipment;

namespace models {

// One transition filter of the extended event register (":STAT:FILT%d %s").
struct StatusFilter {
  int reg;
  const char* transition;
  // Where SetStatusRegisters stores the filter read back: the index into
  // the stored filters (-1: the filter's own position in the list), for a
  // model whose record keeps a place for a filter it does not set.
  int slot = -1;
  // The failure of the set names the whole command (":STAT:FILT8 RISE
  // Error") rather than the register (":STAT:FILT8 Error"): the QX410
  // family's log tells its numbered filters apart so.
  bool failureNamesCommand = false;
};

// Sets the status registers as the connect step leaves them, one order for
// every model: ":STAT:QMES?", ":STAT:EESE %d" with `eventEnable`, each
// filter's ":STAT:FILT%d %s"; then, with `readBack`, ":STAT:QMES ON" when
// the query messages were off, ":STAT:EESE?" into CEquipment::StatusEnable
// and each ":STAT:FILT%d?" into `stored` (at the filter's slot): the
// position of the reply among "RISE", "FALL", "BOTH" and "NEV", compared
// exactly once the line end is cut off; a reply that is none of them leaves
// the stored value. Without `readBack` (a model's later set-up, which reads
// nothing) only the sets go out. Each failure throws CQxException with the
// command's own text ("<command> Error").
void SetStatusRegisters(CEquipment& eq, int eventEnable, std::span<const StatusFilter> filters, std::span<int> stored,
                        bool readBack = true);

// Sends ":STAT:EESE %d" with `eventEnable`, then ":STAT:FILT%d %s" for each
// filter, with CEquipment::Set; false at the first that fails (nothing
// further is sent, nothing is thrown).
bool SendStatusFilters(CEquipment& eq, int eventEnable, std::span<const StatusFilter> filters);

// A model's steps of the set-up.
struct ReconnectSteps {
  // Sets the status registers again; false (or a throw) when a command
  // failed.
  std::function<bool()> registers;
  // The model's NULL step (none: no step): false when it failed, the hold
  // is released all the same and the set-up answers false; a throw ends the
  // set-up there.
  std::function<bool()> null;
  // What the model sets after the hold (none: nothing).
  std::function<void()> last;
  // Milliseconds to wait before the registers are set (0: none).
  int settleMs = 0;
};

// True when every step succeeded. A CQxException of a step ends the set-up
// with false; the reconnect reports the failure.
bool SetStatusFilterAll(CEquipment& eq, const ReconnectSteps& steps);

// NULL acts on every input again: a selective NULL target is switched to
// "ALL" (0), with NULL off meanwhile and put back as it was. The input
// group's failures throw.
template <class Input>
void RestoreNullTargetAll(CEquipment& eq, int id, Input& input) {
  input.QueryNullTargetMode(eq, id);
  input.QueryNull(eq, id, true);
  if (input.NullTargetMode == 0) return;
  const bool on = input.Null == 1;
  if (on) {
    input.Null = 0;
    input.SetNull(eq, id);
  }
  input.NullTargetMode = 0;
  input.SetNullTargetMode(eq, id);
  if (on) {
    input.Null = 1;
    input.SetNull(eq, id);
  }
}

}  // namespace models
