#pragma once

// The rows of the input group's settings that the families sending the
// same commands share: the crest factor, the independent element setting,
// the NULL function and the wiring. A row holds its names, its query and
// set templates and, where every family reads it alike, its fields; the
// family gives the rest (its checks, its parse and command, the gate on
// the element count, the reloads after a change) and renames an operation
// where its errors read otherwise.

#include "models/common/GroupOps.h"

namespace models {

template <class R>
struct InputRows {
  groups::Setting<R> crestFactor;  // fields: the crest factor
  groups::Setting<R> independent;  // fields: the switch
  groups::Setting<R> null;         // R keeps the state in Null; the family parses the reply
  groups::Setting<R> wiring;       // names and query: each family reads and forms its wiring
};

template <class R>
InputRows<R> SharedInputRows() {
  using groups::Setting;
  return {
      .crestFactor = Setting<R>{.queryName = "QueryMiscCrestFactor",
                                .setName = "SetMiscCrestFactor",
                                .query = ":INP:CFAC?",
                                .set = ":INP:CFAC %d"},
      .independent = Setting<R>{.queryName = "QueryMiscIndependent",
                                .setName = "SetMiscIndependent",
                                .query = ":INP:IND?",
                                .set = ":INP:IND %d"},
      // A failed send names the scaling, as the instrument's NULL and
      // scaling share one set operation.
      .null = Setting<R>{.queryName = "QueryNull",
                         .setName = "SetNull",
                         .query = ":INP:NULL?",
                         .set = ":INP:NULL %s",
                         .fields = {groups::OnOffField<R>(groups::Member<&R::Null>)},
                         .sendName = "SetScaling"},
      .wiring = Setting<R>{.queryName = "QueryWiring", .setName = "SetWiring", .query = ":INP:WIR?"},
  };
}

}  // namespace models
