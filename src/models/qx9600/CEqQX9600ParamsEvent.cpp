// The event pair: the eight user-defined events, their range tests and
// their combinations of earlier events, on the shared event rows.
#include <mutex>
#include <vector>

#include "instrument/SettingRecords.h"
#include "models/common/EventPair.h"
#include "models/qx9600/CEqQX9600.h"
#include "models/qx9600/FunctionTable.h"
#include "models/qx9600/ParamsCommon.h"

namespace qx9600::params {
namespace {

// The event list stands on event 1's field only, items found by their row
// labels; refusals name the field; event 1's terms are kept as they are.
constexpr records::events::EventRules kEventRules{.className = kClassName,
                                                  .limitKind = 11,
                                                  .limitBound = 9.9999e12,
                                                  .items = records::events::ItemForm::RowLabels,
                                                  .namesField = true,
                                                  .firstTermsFree = true,
                                                  .getOutsideFillsAll = true};

// The event items the options offer, in table order.
const std::vector<records::events::EventItem>& EventItems(const CEqQX9600& eq) {
  return PerOptions<std::vector<records::events::EventItem>>(eq, [&eq] {
    std::vector<records::events::EventItem> out;
    const auto options = eq.ItemContextNow().options;
    const auto table = qx9600::FunctionTable();
    for (std::size_t f = 0; f < table.size(); ++f) {
      if (qx9600::GetFunctionToken(static_cast<int>(f), qx9600::kEventItems, options).isEmpty()) continue;
      out.push_back({QString::fromUtf8(table[f].name), table[f].form != models::kFormNoElement,
                     table[f].form == models::kFormElementOrder, static_cast<int>(f)});
    }
    return out;
  });
}

}  // namespace
}  // namespace qx9600::params

std::vector<int> CEqQX9600::EventItemCodes() const {
  std::lock_guard<std::mutex> lock(wiringMutex_);
  return eventItemCodes_;
}

int CEqQX9600::GetEventParam(EventParam* r, int event, int, int) {
  const std::vector<records::events::EventItem>& items = qx9600::params::EventItems(*this);
  if (qx9600::params::Has(r->ExpressionMask, panel::event::ItemFunction)) {
    // The codes of the items this instrument offers.
    std::vector<int> codes;
    for (const records::events::EventItem& item : items) codes.push_back(item.function);
    std::lock_guard<std::mutex> lock(wiringMutex_);
    eventItemCodes_ = codes;
  }
  return records::events::GetEventParam(qx9600::params::kEventRules, records::events::EventModelOf(*this, items), *r,
                                        event);
}

int CEqQX9600::SetEventParam(EventParam* r, int event, int, int) {
  const std::vector<records::events::EventItem>& items = qx9600::params::EventItems(*this);
  if (event >= 0 && event <= records::EventsRecord::kEventCount) {
    std::lock_guard<std::mutex> lock(wiringMutex_);
    if (eventItemCodes_.empty())
      for (const records::events::EventItem& item : items) eventItemCodes_.push_back(item.function);
  }
  return records::events::SetEventParam(qx9600::params::kEventRules, records::events::EventModelOf(*this, items), *r,
                                        event);
}
