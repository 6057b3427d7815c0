#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>

// What one simulated model says about itself: its identification, element
// range, firmware, options, input modules, command sets (native first, then
// the compatibility sets it can switch to) and the default replies of its
// settings. Model work adds defaults and command tables per profile.
namespace sim {

class Instrument;

// A model token per element count: "QX730%dE" (the count replaces %d) or a
// list "531401|531502|531503" indexed by count - 1 (the last entry repeats).
struct TokenSpec {
  QByteArray spec;
  int maxDigit = 9;  // %d never exceeds this (an emulated model has fewer elements)
  QByteArray token(int elements) const;
};

struct CommandSet {
  QByteArray name;   // what ":SYST:COMM:COMM?" answers
  TokenSpec model;   // the identification's model field in this set
};

struct ModelProfile {
  QByteArray name;          // the /EQ: name
  int kind = 19;            // the program's model kind
  int minElements = 1;
  int maxElements = 1;
  int defaultElements = 1;
  QByteArray display;       // display name per element count ("QX850%d"), may be empty
  QByteArray firmware;
  QByteArray options;       // "*OPT?"
  int moduleCode = 50;      // default input module code of every element
  int moduleSlots = 0;      // fields of ":INP:MODU?" (0: one per element)
  bool moduleSerials = false;  // ":SYST:ELEM<n>:SER?" answered
  bool networkLogin = false;   // networked instrument opened with the login
  QList<CommandSet> commandSets;  // [0] native
  QHash<QByteArray, QByteArray> defaults;  // key ("RATE") -> reply value
  // Installs the model's own commands (Instrument::modelCommands) and state
  // when an instrument of this profile is made; null: none yet.
  void (*install)(Instrument&) = nullptr;

  QByteArray realModel(int elements) const { return commandSets.value(0).model.token(elements); }
};

// Every simulated model: each family's profiles, from the family's own
// folder (src/sim/<folder>/, SimProfileList.h), in the order of the
// folders' names and, within a family, in the order it lists them.
const QList<ModelProfile>& AllProfiles();
const ModelProfile* FindProfile(const QByteArray& name);

// Resolves an /EQ: name: a profile name ("QX7300E") or a model with its
// element count ("QX7304E", "531304", "QX8504", "QX9603", "QX132").
// elements is 0 when the name does not fix the count.
bool ResolveModelName(const QByteArray& name, const ModelProfile** profile, int* elements);

// What a family's folder builds its profiles with:
// - a profile of `name` and `kind` whose native command set is named after
//   it, with the model token `model` ("QX730%d", "531401|531502|531503"),
//   its element range and default, firmware and "*OPT?" answer;
ModelProfile MakeProfile(const char* name, int kind, const char* model, int minE, int maxE, int defE,
                         const char* firmware, const char* options = "");
// - a compatibility command set it can switch to;
void AddCommandSet(ModelProfile& p, const char* name, const char* model, int maxDigit = 9);
// - the profile `plain` of `all` again as `name`, with `options`: the same
//   instrument with every option of its family.
ModelProfile EveryOption(const QList<ModelProfile>& all, const char* plain, const char* name, const char* options);

}  // namespace sim
