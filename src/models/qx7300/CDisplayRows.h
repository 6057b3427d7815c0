#pragma once

// The command rows of the display group, shared by its source files: Load
// and Save (CDisplay.cpp) walk the rows the page files define.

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

extern const groups::Setting<R> kMode;

extern const groups::Setting<R> kBarFormat;

extern const groups::Setting<R> kNumericFormat;

extern const groups::Setting<R> kTrendFormat;
extern const groups::Setting<R> kTrendTdiv;

extern const groups::Setting<R> kVectorFormat;
extern const groups::Setting<R> kVectorNumeric;

extern const groups::Setting<R> kWaveFormat;
extern const groups::Setting<R> kWaveGraticule;
extern const groups::Setting<R> kWaveInterpolate;
extern const groups::Setting<R> kWaveScaleValue;
extern const groups::Setting<R> kWaveTdiv;
extern const groups::Setting<R> kWaveTraceLabel;

extern const groups::Setting<TriggerView> kTriggerLevel;
extern const groups::Setting<TriggerView> kTriggerMode;
extern const groups::Setting<TriggerView> kTriggerSlope;
extern const groups::Setting<TriggerView> kTriggerSource;

}  // namespace qx7300::display
