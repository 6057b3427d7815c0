#pragma once

// The event panel's Get/Set pair over the shared computation record's eight
// user-defined events (`records::EventsRecord`): each event's own fields
// (state, name, labels, type), its range test (an item with its element and
// order, two comparisons with their limits) and its combination of earlier
// events (terms joined by AND/OR, inverted or not). One row table serves
// every model whose computation group embeds the record; what the model's
// instrument makes of a field differently is its `EventRules` row, and what
// it offers (the items, element count, highest order) and how its group
// sends the events it hands over in an `EventModel`.

#include <QString>

#include <functional>
#include <vector>

#include "instrument/SettingRecords.h"
#include "models/common/MeasureCalcRecords.h"

namespace records::events {

// One item a range test can watch: its label in the instrument's list,
// whether it takes an element and an order, and its function code (the
// stored `ConditionItem.function`).
struct EventItem {
  QString label;
  bool element = false;
  bool order = false;
  int function = 0;
};

// How the record shows the watched item and its element and order.
enum class ItemForm {
  // Event 1's field holds the item list, the others only their position;
  // the Set finds the item by the label of the record's item row at that
  // position (a record from an instrument with other options names its own
  // items). An element or order the item lacks shows "-----" and is kept.
  RowLabels,
  // Every event's field holds the item list; the Set finds the item by the
  // selected text. An element or order the stored item lacks shows "-----",
  // and any other text there is refused.
  EveryList,
};

// What an instrument makes of the event fields in its own way.
struct EventRules {
  const char* className;  // who logs a refusal
  // The limits' fill kind and their bound (±).
  int limitKind;
  double limitBound;
  ItemForm items;
  // A refusal names the field and its value (an event number outside 0 to
  // 8 included); else only the operation.
  bool namesField;
  // Event 1 names no earlier event: its terms are stored as they are
  // (else every term outside the earlier events is refused).
  bool firstTermsFree;
  // A Get of an event number outside 0 to 8 fills every event's own
  // fields (else none of them; the expressions are always all eight).
  bool getOutsideFillsAll;
};

// What the model hands the pair: its computation group's events, the items
// its options offer (in list order), its element count and highest
// harmonic order, and the group's save of the events the argument names
// (event 0: all) with the fields' bits.
struct EventModel {
  EventsRecord& calc;
  const std::vector<EventItem>& items;
  int elements = 0;
  int maxOrder = 0;
  std::function<int(int event, int bits)> save;
};

// The hand-over of a model whose computation group `MeasureCalc` embeds
// the events record and sends them as its part 7.
template <class Model>
EventModel EventModelOf(Model& eq, const std::vector<EventItem>& items) {
  return {.calc = eq.MeasureCalc,
          .items = items,
          .elements = eq.GetElementNum(false),
          .maxOrder = eq.GetMaxHarmonicOrder(),
          .save = [&eq](int event, int bits) { return eq.MeasureCalc.Save(eq, eq.DeviceId, 7, event, bits); }};
}

// Fills the fields the record's two masks select: event `event`'s own
// fields (0: all) and every event's expression; with the item field
// selected, the record's item rows too.
int GetEventParam(const EventRules& rules, const EventModel& model, EventParam& r, int event);

// Applies the selected fields of event `event` (0: all; another number is
// refused) in the rows' order, each field saved once for the events named.
int SetEventParam(const EventRules& rules, const EventModel& model, EventParam& r, int event);

}  // namespace records::events
