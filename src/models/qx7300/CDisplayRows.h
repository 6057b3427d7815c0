#pragma once

// The command rows of the display group, shared by its source files: Load
// and Save (CDisplay.cpp) walk the rows the page files define.

#include "models/common/DisplayPageRows.h"
#include "models/common/GroupOps.h"
#include "models/qx7300/CDisplay.h"
#include "models/qx7300/CHspeed.h"

namespace qx7300::display {

using R = CDisplay;

// The trigger rows work on the display group and the high-speed group at
// once, with the update-rate state the mode reply depends on.
struct TriggerView {
  CDisplay& d;
  CHspeed& hs;
  bool autoRate;  // the update rate is automatic
};
TriggerView MakeTriggerView(const CEquipment& eq, CDisplay& d, CHspeed& hs);
// The update-rate group reports the automatic rate.
bool IsUpdateRateAutoOn(const CEquipment& eq);

bool HasHarmonics(const CEquipment& eq);

// Reply text of one query command; throws name + "::Error" when it fails.
QString Ask(const groups::Ctx& c, const char* name, const QString& command);

// The mode row's token list, set template and parse (CDisplay.cpp).
void AddModeHooks(groups::Setting<R>& mode);

// The rows of the pages (CDisplayPages.cpp) and the trigger
// (CDisplayWave.cpp) the display commands share with the other families.
extern const models::DisplayPageRows<R> kPages;
extern const models::WaveTriggerRows<TriggerView> kTrigger;

extern const groups::Setting<R> kVectorFormat;

}  // namespace qx7300::display
