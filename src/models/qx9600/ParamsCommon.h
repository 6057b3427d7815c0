#pragma once

// What the QX9600's panel pairs share: the choice texts that follow the
// instrument's element count and options, and the answer of a Set for an
// element this instrument lacks.

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>

#include "instrument/SettingRecords.h"
#include "models/common/PanelRows.h"
#include "models/common/ParamsFill.h"
#include "models/qx9600/CEqQX9600.h"

class CEqQX9600;
namespace qx9600 {
class CInput;
}

namespace qx9600::params {

using records::params::ElementSigmaTexts;
using records::params::ElementSources;
using records::params::FillTexts;
using records::params::FirstReal;
using records::params::Has;

// The rows log under the driver's class name.
constexpr const char* kClassName = CEqQX9600::kClassName;

// The synchronization sources the instrument offers now ("U1" .. "In",
// "Ext Clk", the Z phases of the motor units present, "None"); the list is
// built first when no load has built it yet.
QStringList SyncSourceTexts(CEqQX9600& eq);

// The element a per-element Set works on: 1 to the element count, else 0
// (a record of a larger instrument names elements this one lacks: only the
// model-wide fields apply).
int PanelElement(const CEqQX9600& eq, int element);

// The wave time/div choices the update rate allows ("0.01ms" up to a
// tenth of the rate, or up to 5 ms while the update is automatic).
QStringList WaveTdivTexts(const CEqQX9600& eq);

// The choices of a switch.
inline const QStringList kOnOff = {"OFF", "ON"};

// Whether a per-element pair's argument names an element of the instrument
// (1 to its element count), and that element.
template <class C>
bool HasElement(const C& c) {
  return c.arg >= 1 && c.arg <= c.eq.GetElementNum(false);
}
template <class C>
auto& Element(C& c) {
  return c.eq.Input.Element[static_cast<std::size_t>(c.arg - 1)];
}

// The texts "from" to "to" in steps of one, made once per range.
const QStringList& NumberTexts(int from, int to);

// A list that depends only on the options (seven switches): made once per
// set of options and kept.
int OptionsKey(const CEqQX9600& eq);
template <class T, class Build>
const T& PerOptions(const CEqQX9600& eq, Build build) {
  static std::mutex mutex;
  static std::array<std::optional<T>, 128> cache;
  const int key = OptionsKey(eq);
  std::lock_guard<std::mutex> lock(mutex);
  auto& slot = cache[static_cast<std::size_t>(key)];
  if (!slot) slot = build();
  return *slot;
}

// The number at the start of a choice text ("1.5" of "1.5", "10" of "10").
double LeadingNumber(const QString& text);

// The crest factor (3 or 6: a record's choice 0 or 1) and its 6A form,
// which the input group sends as one setting: filled into a record's item
// and flag; taken from them (Stored when either differs).
constexpr int kCrestFactorSave = 0x2;  // the input group's Save bit of the crest factor
void FillCrestFactor(ParamItem& item, std::uint8_t& expand, const qx9600::CInput& input);
panel::Change TakeCrestFactor(const ParamItem& item, std::uint8_t expand, qx9600::CInput& input);

// ---- Rows -------------------------------------------------------------------

// The usual row context of a pair: the model, the record, the argument.
template <class R>
using Ctx = panel::Context<CEqQX9600, R>;

// A list that follows the instrument, matched by the selected text (a
// value the Get could not place stays as it is); a text the instrument's
// list lacks is refused before anything is compared.
template <class C>
panel::Change TakeByText(C& c, const panel::Row<C>& row) {
  int& member = row.i(c, row.index);
  const int position = models::FindChoiceByText(row.item(c, row.index), row.list(c), member);
  if (position < 0) return panel::Change::Refused;
  if (position == member) return panel::Change::Same;
  member = position;
  return panel::Change::Stored;
}

// clang-format off
// A switch (0 or 1) whose record holds its state as the first value; a
// state outside them is refused.
template <class C>
panel::Row<C> SwitchRow(int field, ParamItem& (*item)(C&, int), int& (*i)(C&, int), const char* name) {
  return {.field = field, .take = panel::Take::Int, .item = item, .i = i, .kind = 1, .lower = 0, .upper = 1,
          .name = name, .bounded = true};
}
// clang-format on

}  // namespace qx9600::params
