#pragma once

// What every model's settings-file transfer shares: which file, which
// registry entry, the identity and integration checks before a file is sent
// to the instrument, the messages only an operator's request shows, and the
// table of a model's group sections that both directions walk.

#include <QString>

#include <cstddef>
#include <functional>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/IniFields.h"
#include "framework/WinTypes.h"
#include "models/common/GroupOps.h"

class CEquipment;
class CIniFileMap;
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

// True when `file` is a file this program can open for reading; otherwise
// logs it under `className` and, for an operator, says once that the file
// cannot be read (text 613) instead of judging its contents.
bool FileReadable(const QString& file, const char* className, bool interactive);

// One group's section of a settings file as a load sends it.
struct SectionSend {
  QString section;  // "EQINPUT1"
  // False when the instrument lacks the group's option: its writer leaves
  // the section out, so its absence is no damage.
  bool expected = true;
  // Reads the section into the group and sends it: 0 when it went out.
  std::function<int()> readAndSend;
  // A step of the load that reads no section of its own (sent whatever the
  // file holds).
  bool noSection = false;
};

// Sends the sections of a settings file in order. A section the file does
// not hold is neither read nor sent: the instrument keeps what it has (a
// key missing inside a present section still reads as its default). A
// value the instrument cannot take is skipped where it is met (counted by
// the groups::SkipScope this opens) and the load goes on. The first section
// whose group fails (non-zero or an exception) ends the load: what follows
// it is not sent. Then the load reports itself: the missing sections and
// the skipped values as Warnings, the group that stopped as an Error, and
// one message that the file was not fully applied, naming them - shown
// whoever asked (the file pane, a connect that applies the loaded file,
// the batch mode's log), so that a file not applied whole is never a plain
// success; `interactive` no longer decides it. When values were skipped, the groups had already taken them from
// the file: what the file put into the model `eq` (`modelSize` bytes) is
// given back as it was, then the settings are read back from the instrument
// (its Load), so that what the program holds, shows and saves next is what
// the instrument kept - unless a transfer failed or the operator cancelled a
// wait on the way, when nothing more is asked of it. True when every
// expected section was there and went out whole.
bool SendSectionsOf(CEquipment& eq, std::size_t modelSize, const char* className, const QString& file,
                    bool interactive, std::span<const SectionSend> sections);
template <class E>
bool SendSections(E& eq, const char* className, const QString& file, bool interactive,
                  std::span<const SectionSend> sections) {
  return SendSectionsOf(eq, sizeof(E), className, file, interactive, sections);
}

// ---- A model's group sections ---------------------------------------------

// The name of section `word` of the instrument numbered `n` ("EQINPUT1").
QString SectionName(const char* word, int n);

// One group's section of model E's settings file, in the order both
// directions handle it.
template <class E>
struct GroupSection {
  const char* word;  // "EQINPUT": the section adds the instrument's number
  // Reads the section into the group and sends it: 0 when it went out.
  std::function<int(E& eq, int id, const QString& file, const QString& section)> readAndSend;
  std::function<void(E& eq, const QString& file, const QString& section, CIniFileMap* map)> write;
  // The option without which the group writes no section (null: always).
  bool (*present)(const E& eq) = nullptr;
};

// The section of `group`: read with the group's FileToEquipment, then sent
// with `send` (none: the group has nothing to send), and written with its
// EquipmentToFile. Each file operation is given the model when the group's
// takes it.
template <class E, class G>
GroupSection<E> Section(const char* word, G E::*group, std::type_identity_t<std::function<int(E& eq, int id)>> send) {
  return {word,
          [group, send = std::move(send)](E& eq, int id, const QString& file, const QString& section) {
            G& g = eq.*group;
            // The whole group as it was, for a load that must give back
            // what it read (whatever reader the group uses).
            if constexpr (std::is_copy_assignable_v<G>) inifields::ReadJournal::Note(g);
            if constexpr (requires { g.FileToEquipment(eq, file, section); })
              g.FileToEquipment(eq, file, section);
            else
              g.FileToEquipment(file, section);
            return send ? send(eq, id) : 0;
          },
          [group](E& eq, const QString& file, const QString& section, CIniFileMap* map) {
            G& g = eq.*group;
            if constexpr (requires { g.EquipmentToFile(eq, file, section, map); })
              g.EquipmentToFile(eq, file, section, map);
            else
              g.EquipmentToFile(file, section, map);
          }};
}

// `s`, whose section the writer leaves out without `present`.
template <class E>
GroupSection<E> Gated(GroupSection<E> s, std::type_identity_t<bool (*)(const E&)> present) {
  s.present = present;
  return s;
}

// A value of a section's group that the instrument holds only with an
// option: called before the section is read, it keeps the record's value
// aside and answers the check that runs after the read
// (groups::KeepWithoutOption).
template <class E>
using OptionValue = std::function<std::function<void(E&)>(E&)>;

// `s` under the option gate of its `values`: with the option `has` the
// section is read and sent as ever (the sets hold each value to its range);
// without it nothing is sent for them, the file's value stays in the record
// where its range takes it and is refused where not (the record keeps its
// own, and the load reports it).
template <class E>
GroupSection<E> OptionGated(GroupSection<E> s, std::type_identity_t<bool (*)(const E&)> has,
                            std::vector<OptionValue<E>> values) {
  s.readAndSend = [read = std::move(s.readAndSend), has, values = std::move(values)](
                      E& eq, int id, const QString& file, const QString& section) {
    if (has(eq)) return read(eq, id, file, section);
    std::vector<std::function<void(E&)>> checks;
    for (const OptionValue<E>& value : values) checks.push_back(value(eq));
    const int result = read(eq, id, file, section);
    for (const std::function<void(E&)>& check : checks) check(eq);
    return result;
  };
  return s;
}

// A real of `entries` values (`at` of the model and the entry) that the
// option's set holds to low..high.
template <class E>
OptionValue<E> OptionReal(const char* className, const char* field, int entries,
                          std::type_identity_t<double& (*)(E&, int)> at, double low, double high) {
  return [=](E& eq) {
    std::vector<double> kept;
    for (int k = 0; k < entries; ++k) kept.push_back(at(eq, k));
    return std::function<void(E&)>([=](E& e) {
      for (int k = 0; k < entries; ++k)
        groups::KeepWithoutOption(className, field, at(e, k), kept[static_cast<std::size_t>(k)], low, high);
    });
  };
}

// A value of another type, held by `takes` (what the option's set sends).
template <class E, class T>
OptionValue<E> OptionOther(const char* className, const char* field, std::type_identity_t<T& (*)(E&)> at,
                           std::type_identity_t<bool (*)(const E&, const T&)> takes,
                           std::type_identity_t<QString (*)(const T&)> shown) {
  return [=](E& eq) {
    return std::function<void(E&)>([=, kept = at(eq)](E& e) {
      groups::KeepWithoutOption(
          className, field, at(e), kept, [&](const T& v) { return takes(e, v); }, shown(at(e)));
    });
  };
}

// Reads and sends the sections numbered `n` of `table` as SendSections
// does; true when every expected section was there and went out.
template <class E>
bool SendGroupSections(E& eq, const char* className, int id, const QString& file, bool interactive, int n,
                       const std::vector<GroupSection<E>>& table) {
  std::vector<SectionSend> sends;
  sends.reserve(table.size());
  for (const GroupSection<E>& s : table) {
    const QString section = SectionName(s.word, n);
    sends.push_back({section, !s.present || s.present(eq),
                     [&eq, &s, &file, section, id] { return s.readAndSend(eq, id, file, section); }});
  }
  return SendSections(eq, className, file, interactive, sends);
}

// Writes the sections numbered `n` of `table` through `map`.
template <class E>
void WriteGroupSections(E& eq, const QString& file, CIniFileMap& map, int n,
                        const std::vector<GroupSection<E>>& table) {
  for (const GroupSection<E>& s : table) s.write(eq, file, SectionName(s.word, n), &map);
}

// ---- The whole transfer (every step logs under `className`) ---------------

// How a model's integration group numbers the states a load asks about.
struct IntegratorStates {
  int started;
  int stopped;
  int ready = -1;  // waiting for its start (-1: the model has no such state)
};
// "RES", "READ", "STAR", "STOP", ...
inline constexpr IntegratorStates kStatesWithReady{.started = 2, .stopped = 3, .ready = 1};

// True when the one integrator lets a file be sent: a running or ready one
// refuses it ("Integration running" logged), a stopped one is reset when the
// operator answers text 603 with Yes (the default is No, the answer of a
// run without an operator). The state comes from GetIntegrate (mask 0x20),
// the reset goes through SetIntegrate (mask 0x10).
bool SingleIntegrationAllowsLoad(CEquipment& eq, const char* className,
                                 const IntegratorStates& states = kStatesWithReady);

// The class a missing registry entry is logged under by a load: the
// configuration store, where the entry was looked for.
inline constexpr const char* kRegistryClass = "CConfigData";

// Reads settings file `file` into the instrument of registry entry `index`:
// a newer file version (501), another model or other options (502, 504;
// checked before the integration, so a refused file never resets it) and
// the integration guard refuse it; then `readAndSend` reads and sends the
// group sections numbered `index` + 1 and answers whether every group
// arrived. An empty `file` reads and sends nothing (true). A missing
// registry entry is logged under `missingEntryClass`.
bool ReadIntoEquipment(CEquipment& eq, const char* className, int index, int fileIndex, const QString& file,
                       bool interactive, const std::function<bool()>& integrationAllows,
                       const std::function<bool(int sectionNumber)>& readAndSend,
                       const char* missingEntryClass = kRegistryClass);

// Writes the file's common keys, the registry entry `index` and the
// instrument's identification, then `writeSections` writes the group
// sections numbered `index` + 1 into the same map; a write that fails shows
// text 504 whoever asked. True when the file holds everything (nothing is
// written for an empty path).
bool WriteFromEquipment(CEquipment& eq, const char* className, int index, const QString& file,
                        const std::function<void(CIniFileMap& map, int sectionNumber)>& writeSections);

// The identification section EQVERSION<index + 1> of registry entry `index`;
// false (logged) when the registry holds no instrument there. `entry`, when
// given, receives the registry entry for what a model writes beside it.
bool WriteIdentification(CEquipment& eq, const char* className, CIniFileMap* map, int index, const QString& file,
                         EquipmentEntry* entry = nullptr);

}  // namespace models::settingsfile
