/*
 * Queries and sets the auto calibration switch by wrapping the caller's int in a one-member record
 * that the shared setting functions can work on.
 */
#include "models/common/AutoCalOps.h"

#include "models/common/GroupOps.h"

namespace models::autocal {

namespace {

struct R {
  int value = 0;
};

const groups::Setting<R> kAutoCal{.queryName = "QueryAutoCal",
                                  .setName = "SetAutoCal",
                                  .query = ":INTEG:ACAL?",
                                  .set = ":INTEG:ACAL %d",
                                  .fields = {groups::SwitchField<R>(groups::Member<&R::value>)}};

}  // namespace

int QueryAutoCal(CEquipment& eq, int id, int& autoCal) {
  R r{autoCal};
  const int result = groups::Query(groups::Ctx(eq, id), r, kAutoCal);
  // Not reached when the query throws, so the caller's number then stays as it was.
  autoCal = r.value;
  return result;
}

int SetAutoCal(CEquipment& eq, int id, int& autoCal) {
  R r{autoCal};
  // The read-back's value stays even when a later step throws.
  struct Keep {
    // r is declared before keep and so outlives it: the destructor can still read r.value, on a
    // return as on a throw.
    R& r;
    int& out;
    ~Keep() { out = r.value; }
  } keep{r, autoCal};
  return groups::Set(groups::Ctx(eq, id), r, kAutoCal);
}

}  // namespace models::autocal
