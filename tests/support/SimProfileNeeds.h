#pragma once

// The simulator's profiles the suites that run the whole program's window
// against QXSim take (the panel sweep, the family road, the cancelled
// step): every profile whose model the simulator serves, of a kind whose
// driver registered its answers (a family registered later is taken from
// its first profile on), with what its family's test folder declares of it
// (tests/drivers/<folder>/<Folder>Profiles.cpp: the command set's spelling,
// or why the suites leave the profile out). A profile nothing declares is
// taken with the common spelling. The declarations also carry each
// family's rows of the suites that take profiles of their own (the
// settings-file values, the wave view's time per division, the
// several-instruments road, the lists of unknown settings, the numeric
// sheet, the range tree, the matrix, the strict numbers, the range
// replies, the items of no text, the copy between instruments, the D/A
// output panel): a profile is in
// such a suite when its declaration puts it there, and a family none of
// whose profiles is says why on one of them.

#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "instrument/ModelAbilities.h"
#include "instrument/ModelKindTable.h"
#include "sim/ModelProfile.h"
#include "support/FamilyCoverage.h"

namespace simprofiles {

// What a profile needs of the suites.
struct Needs {
  // The simulator's /EQ: name (and the instance's name in the tests).
  const char* profile = nullptr;
  // Why the suites leave the profile out; null: they take it.
  const char* leftOut = nullptr;
  // The update rate's command, the input settings' command root, a
  // per-element setting's element 1, and the rate's arguments for one
  // second and half a second, as the profile's command set spells them.
  const char* rate = ":RATE";
  const char* input = ":INP";
  const char* element1 = ":ELEM1";
  const char* oneSecond = " 1";
  const char* halfSecond = " 500E-3";
  // The wave time base whose record holds several periods of the 50 Hz
  // signal, so that the wave view's trace reaches its peaks; null: the
  // model has no wave view.
  const char* waveTimeBase = ":DISP:WAVE:TDIV 20.0E-03";
  // The settings-file values suite's row (tests/file_values_sim): the
  // model it serves (an /EQ: name with its element count), a query of the
  // connect's load and a reply that garbles it; no model: no row.
  struct FileValues {
    const char* model = nullptr;
    const char* query = nullptr;
    const char* garbled = nullptr;
  } fileValues;
  // The strict numbers (tests/file_values_sim/RealLimitsTest.cpp): the
  // model the suite starts (an /EQ: name with its element count), the
  // options its limited settings need, and a choice query of the connect's
  // load that a garbled reply must fail; no model: no row, and then why the
  // family is left out.
  struct RealLimits {
    const char* model = nullptr;
    const char* options = "";
    const char* choiceQuery = nullptr;
    const char* leftOut = nullptr;
  } realLimits;
  // The range replies (tests/file_values_sim/RangeRepliesTest.cpp): the
  // model the suite starts and the range and jump queries of its connect's
  // load; no model: no row, and then why the family is left out.
  struct RangeReplies {
    const char* model = nullptr;
    std::vector<const char*> queries;
    const char* leftOut = nullptr;
  } rangeReplies;
  // The items of no text (tests/file_values_sim/ItemsOfNoTextTest.cpp): the
  // model the suite starts and its options (harmonics, for the list items);
  // no model: no row, and then why the family is left out.
  struct ItemsOfNoText {
    const char* model = nullptr;
    const char* options = "";
    const char* leftOut = nullptr;
  } itemsOfNoText;
  // What a recording of the profile's model ends with after its last
  // record: the setup image its driver keeps (true), or nothing (the
  // session's end in demo mode, tests/app_fixedports).
  bool recordingSetupImage = false;
  // The wave view's time per division (tests/views_sim): whether the suite
  // takes the profile, the options the simulator starts it with, and, for a
  // model whose view labels a tenth of the observation time, the
  // observation time (ms) the instrument is set to before the connect and
  // the text expected (0 and "": the view labels the display's time per
  // division); or why the family is left out.
  struct WaveTimeDiv {
    bool taken = false;
    const char* options = "";
    int observationMs = 0;
    const char* shown = "";
    const char* leftOut = nullptr;
  } waveTimeDiv;
  // A suite that takes the profiles declared for it: whether it takes this
  // one, or why the family is left out of it.
  struct Taking {
    bool taken = false;
    const char* leftOut = nullptr;
  };
  // The several-instruments road (tests/family_road_sim): the profile is
  // measured together with others, every view read per instrument.
  Taking severalInstruments;
  // The lists of unknown settings (tests/family_road_sim): the profile's
  // setting panels have lists (the D/A outputs, the user functions, ...)
  // and its range panel steps.
  Taking unknownSettingsLists;
  // The numeric sheet's rows on a simulated instrument (tests/views_sim):
  // whether the suite takes the profile, the range queries of element n
  // ("%d"; empty: the model shows no range items), or why the family is
  // left out.
  struct NumericSheet {
    bool taken = false;
    const char* voltageRange = "";
    const char* currentRange = "";
    const char* leftOut = nullptr;
  } numericSheet;
  // The range panel's rows in the setting tree (tests/panels_sim): whether
  // the suite takes the profile, the tree column of the ranges (0: the
  // common one, 1: element 1), the range queries, the measuring-mode
  // queries of a model with mode choices (null: none), or why the family
  // is left out.
  struct RangeTree {
    bool taken = false;
    int element = 1;
    const char* voltageQuery = nullptr;
    const char* currentQuery = nullptr;
    const char* voltageModeQuery = nullptr;
    const char* currentModeQuery = nullptr;
    const char* leftOut = nullptr;
  } rangeTree;
  // The numeric matrix's sum columns (tests/views_sim): whether the suite
  // takes the profile, the wiring sent before the connection (empty: the
  // start wiring) and the elements of its first unit as the matrix names
  // them, or why the family is left out.
  struct Matrix {
    bool taken = false;
    const char* wiring = "";
    const char* unit = "";
    const char* leftOut = nullptr;
  } matrix;
  // The copy between two instruments of the profile through the batch copy
  // dialog (tests/panels_sim/CopyBetweenTest.cpp): whether the suite takes
  // the profile, the settings the source is given before the connection
  // (each the family's own command and its query), whether the model copies
  // at all (false: it says it copies nothing); or why the family is left
  // out.
  struct CopyBetween {
    bool taken = false;
    std::vector<std::pair<const char*, const char*>> changes;
    bool copies = true;
    const char* leftOut = nullptr;
  } copyBetween;
  // The D/A output panel on a simulated instrument
  // (tests/panels_sim/DAOutputOnSimTest.cpp): whether the suite takes the
  // profile, the options that give it its D/A outputs, and what channel 1
  // holds once given the first function of the list; or why the family is
  // left out.
  struct DAOutput {
    bool taken = false;
    const char* options = "";
    const char* firstItem = "";
    const char* leftOut = nullptr;
  } daOutput;
};

// Why the whole-window suites leave out a profile that has every option of
// its family: its model is swept in its plain profile, and the suites over
// the options (the damaged input, the strict numbers) take it by itself.
inline constexpr const char* kEveryOptionOfTheFamily =
    "a profile with every option of its family, for the suites over the options (the damaged input, the strict "
    "numbers); its model is swept in its plain profile";

// A test parameter's name.
inline void PrintTo(const Needs& n, std::ostream* os) { *os << n.profile; }

// Every declaration, in the order the families' folders made them.
inline std::vector<Needs>& Declared() {
  static std::vector<Needs> declared;
  return declared;
}

// A family's folder declares its profiles with one of these at file level.
struct Registration {
  Registration(std::initializer_list<Needs> needs) { Declared().insert(Declared().end(), needs); }
};

// A family the simulator serves no profile of (one that measures nothing
// and is tested on the tests' own scripted instrument): the name of one of
// its kind rows, and why the suites over the simulator's profiles leave it
// out.
struct WithoutProfile {
  const char* kind = nullptr;
  const char* why = nullptr;
};

inline std::vector<WithoutProfile>& DeclaredWithoutProfile() {
  static std::vector<WithoutProfile> declared;
  return declared;
}

// Such a family's folder says so with one of these at file level (in its
// tests/drivers/<folder>/<Folder>Profiles.cpp).
struct NoProfileRegistration {
  explicit NoProfileRegistration(WithoutProfile family) { DeclaredWithoutProfile().push_back(family); }
};

inline const Needs* Find(std::string_view profile) {
  for (const Needs& n : Declared())
    if (profile == n.profile) return &n;
  return nullptr;
}

// Whether the simulator serves a profile's setting commands (its model's
// install) for a kind the program has answers of.
inline bool Served(const sim::ModelProfile& p) { return p.install && HasModelAbilities(p.kind); }

// Every served profile, in the simulator's order, with its declaration (or
// the common spelling).
inline std::vector<Needs> OfDrivers() {
  std::vector<Needs> out;
  for (const sim::ModelProfile& p : sim::AllProfiles()) {
    if (!Served(p)) continue;
    const Needs* declared = Find(p.name.constData());
    Needs n = declared ? *declared : Needs{};
    n.profile = p.name.constData();  // the simulator's table lives as long as the program
    out.push_back(n);
  }
  return out;
}

// The profiles the suites take.
inline std::vector<Needs> Taken() {
  std::vector<Needs> out;
  for (const Needs& n : OfDrivers())
    if (!n.leftOut) out.push_back(n);
  return out;
}

// The profiles taken, by name (a suite that needs nothing but the name).
inline std::vector<const char*> TakenNames() {
  std::vector<const char*> out;
  for (const Needs& n : Taken()) out.push_back(n.profile);
  return out;
}

// The kinds of the profiles taken (for familycoverage::Missing).
inline std::vector<int> TakenKinds() {
  std::vector<int> out;
  for (const Needs& n : Taken()) out.push_back(sim::FindProfile(n.profile)->kind);
  return out;
}

// The declarations that name no served simulator profile (a profile
// renamed or gone), and those of a family without profiles that name no
// kind row: empty when every declaration holds.
inline std::vector<std::string> Stale() {
  std::vector<std::string> out;
  for (const Needs& n : Declared()) {
    const sim::ModelProfile* p = sim::FindProfile(n.profile);
    if (!p || p->name != n.profile || !Served(*p)) out.emplace_back(n.profile);
  }
  for (const WithoutProfile& w : DeclaredWithoutProfile()) {
    bool named = false;
    for (const ModelKindRow& row : ModelKindRows()) named = named || (w.kind && std::string_view(row.Name) == w.kind);
    if (!named || !w.why) out.emplace_back(w.kind ? w.kind : "(no kind)");
  }
  return out;
}

// The families of the kind table that a suite over the simulator's profiles
// taking `kinds` does not cover: familycoverage::Missing, with the families
// without profiles left out for the reason their folders give.
inline std::vector<std::string> Missing(const std::vector<int>& kinds,
                                        std::vector<familycoverage::LeftOut> leftOut = {}) {
  for (const WithoutProfile& w : DeclaredWithoutProfile())
    for (const ModelKindRow& row : ModelKindRows())
      if (w.kind && w.why && std::string_view(row.Name) == w.kind) leftOut.push_back({row.Family, w.why});
  return familycoverage::Missing(kinds, leftOut);
}

// Whether a kind's driver answers that it measures (a measuring model has
// the measure views): the families the suites over the views concern.
inline bool Measures(int kind) { return HasModelAbilities(kind) && AbilitiesOf(kind).views.measures; }

// Whether a suite's row takes its profile: its `taken`, or, for a row that
// names the model the suite starts, that it names one.
template <class Row>
bool Takes(const Row& row) {
  if constexpr (requires { row.taken; })
    return row.taken;
  else
    return row.model != nullptr;
}

// The served profiles whose declaration puts them in the suite `part`
// names, in the simulator's order.
template <class Part>
std::vector<Needs> TakenBy(Part Needs::*part) {
  std::vector<Needs> out;
  for (const Needs& n : OfDrivers())
    if (Takes(n.*part)) out.push_back(n);
  return out;
}

// The families of the kind table no kind of which `concerned` picks: a
// suite has nothing of theirs to test.
template <class Concerned>
std::vector<familycoverage::LeftOut> NotConcerned(Concerned concerned) {
  std::vector<familycoverage::LeftOut> out;
  for (const ModelKindRow& row : ModelKindRows()) {
    bool any = false;
    for (const ModelKindRow& other : ModelKindRows())
      if (other.Family == row.Family && concerned(other.Kind)) any = true;
    if (!any) out.push_back({row.Family, "not concerned"});
  }
  return out;
}

// The families of the kind table that a suite over the profiles `part`
// takes does not cover: of the families `concerned` picks (by any of their
// kinds), those none of whose profiles the suite takes and whose
// declarations do not say why they are left out (or `leftOut` does not
// name); empty when the suite covers every family it concerns.
template <class Part, class Concerned>
std::vector<std::string> Uncovered(Part Needs::*part, Concerned concerned,
                                   std::vector<familycoverage::LeftOut> leftOut = {}) {
  std::vector<int> kinds;
  for (const Needs& n : TakenBy(part)) kinds.push_back(sim::FindProfile(n.profile)->kind);
  for (const Needs& n : Declared())
    if (const sim::ModelProfile* p = sim::FindProfile(n.profile); p && (n.*part).leftOut)
      if (const ModelKindRow* row = FindModelKind(p->kind)) leftOut.push_back({row->Family, (n.*part).leftOut});
  for (const familycoverage::LeftOut& l : NotConcerned(concerned)) leftOut.push_back(l);
  return simprofiles::Missing(kinds, leftOut);
}

}  // namespace simprofiles
