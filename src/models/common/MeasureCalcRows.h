#pragma once

// The command rows of the computation group that its Load and Save walk,
// shared between the group's source files.

#include "models/common/GroupOps.h"
#include "models/common/MeasureCalcRecords.h"

namespace records::measurecalc::rows {

using groups::Setting;

extern const Setting<AveragingRecord> kAveCount;
extern const Setting<AveragingRecord> kAveState;
extern const Setting<AveragingRecord> kAveType;
extern const Setting<MaxHoldRecord> kMaxHold;
extern const Setting<PcParamRecord> kPcParam;

extern const Setting<EventsRecord> kEventState;
extern const Setting<EventsRecord> kEventName;
extern const Setting<EventsRecord> kEventTlabel;
extern const Setting<EventsRecord> kEventFlabel;
extern const Setting<EventsRecord> kEventType;
extern const Setting<EventsRecord> kEventCondition;
extern const Setting<EventsRecord> kEventInverse;
extern const Setting<EventsRecord> kEventItem;
extern const Setting<EventsRecord> kEventLimit;  // set only: both limits of an event

extern const Setting<FunctionsRecord> kFunctionExpression;
extern const Setting<FunctionsRecord> kFunctionName;
extern const Setting<FunctionsRecord> kFunctionState;
extern const Setting<FunctionsRecord> kFunctionUnit;

// The longest unit text a user function's unit takes on every family.
inline constexpr int kFunctionUnitLength = 8;
// The longest name a user function takes, on the families that name them.
inline constexpr int kFunctionNameLength = 8;

}  // namespace records::measurecalc::rows
